#pragma once
// Keeps the library's forms repainted after keyboard-cue changes (themed
// controls lose parts of their drawing on WM_UPDATEUISTATE) and answers F1
// in any of them with the wizard's help function. Works by polling the open
// forms whenever the modal loop runs idle.
#include "ui/Form.h"

#include <memory>
#include <string>
#include <vector>

using TFunctionPtr = bool (*)(const std::wstring& Command);

inline constexpr const wchar_t* PagesHelpTopic = L"html/Using - Pages.html";

// The hook on one form.
class TFormObj : public TObject {
public:
    TFormObj(TForm* aForm, bool aRepaintAll, TFunctionPtr Func);
    ~TFormObj() override; // gives a form that still exists its handler back
    TForm* Form;          // null once the form is gone
    TWndMethod OrgProc;
    bool Used = true;
    bool NeedRepaint = false;
    bool RepaintAll;
    TFunctionPtr FFunc;
    void DoRepaint();
    void WndProc(TMessage& Message);
};

class TVistaAltFix : public TObject {
public:
    TVistaAltFix(TObject* AOwner, TFunctionPtr Func);
    ~TVistaAltFix() override;
    static bool IsThemedXPOrLater();
    bool RepaintAll() const { return FRepaintAll; }
    bool Active() const { return FList != nullptr; }
    int HookCount() const { return FList ? static_cast<int>(FList->size()) : 0; }

private:
    void ApplicationEventsIdle();
    std::unique_ptr<std::vector<std::unique_ptr<TFormObj>>> FList;
    std::unique_ptr<TIdleHook> FApplicationEvents;
    bool FRepaintAll = true;
    TFunctionPtr FFunc;
};
