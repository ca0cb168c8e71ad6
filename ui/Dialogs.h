#pragma once
// The common dialogs as small objects: the caller fills the fields, calls
// Execute and reads the result. Showing the prepared dialog is a virtual
// step, so a caller can route it elsewhere (tests script the dialogs) or add
// a pane to it.
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

// Filters are written "Text|*.a;*.b|Text|*.c", as the language file gives them.
class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;
    std::wstring Filter;
    std::wstring FileName;     // in: the proposal; out: the (first) chosen file
    std::wstring DefaultExt;   // without the dot
    std::wstring Title;
    bool MultiSelect = false;
    bool OverwritePrompt = false; // save dialogs: ask before replacing a file
    std::vector<std::wstring> Files; // out: every chosen file, in the dialog's order
    // True when the user chose a file.
    bool Execute(HWND Owner);

protected:
    virtual bool IsSave() const { return false; }
    // The system's open or save dialog.
    virtual BOOL Show(OPENFILENAMEW& O);
};

class TSaveDialog : public TOpenDialog {
protected:
    bool IsSave() const override { return true; }
};

class TColorDialog {
public:
    virtual ~TColorDialog() = default;
    COLORREF Color = 0; // the colour last chosen, black at first
    bool Execute(HWND Owner);

protected:
    // The system's colour dialog.
    virtual BOOL Show(CHOOSECOLORW& C);

private:
    COLORREF FCustom[16] = {};
};
