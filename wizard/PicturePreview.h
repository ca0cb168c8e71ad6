#pragma once
// A preview pane for the wizard's picture open dialog: beside the standard
// controls of the explorer-style dialog, the picture that is selected in
// the list, scaled to fit, and its size in pixels.
#include <windows.h>
#include <commdlg.h>
#include <cderr.h>

#include <string>
#include <vector>

class TPicturePreview {
public:
    TPicturePreview();
    ~TPicturePreview();
    TPicturePreview(const TPicturePreview&) = delete;
    TPicturePreview& operator=(const TPicturePreview&) = delete;

    // Adds the pane to O for one run of the dialog; this object must outlive the run.
    void Attach(OPENFILENAMEW& O);
    // Takes it off again (for a second try without it).
    static void Detach(OPENFILENAMEW& O);

    // Ids of the pane's controls in the dialog's child template.
    static constexpr int PictureId = 0x4A0, SizeId = 0x4A1;

private:
    static UINT_PTR CALLBACK Hook(HWND Dlg, UINT Msg, WPARAM WP, LPARAM LP);
    void Show(HWND Dlg);

    std::vector<DWORD> FTemplate; // DWORD-aligned dialog template
    HBITMAP FShown = nullptr;     // what the picture control shows
};
