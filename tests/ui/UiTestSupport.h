#pragma once
// Driving real forms from a test: steps run one per idle pass of the modal
// loop, keys are posted to the focused window as the keyboard would.
#include "ui/UI.h"

#include <functional>
#include <vector>

class TIdleScript {
public:
    explicit TIdleScript(std::vector<std::function<void()>> Steps)
        : FSteps(std::move(Steps)), FHook([this] {
              if (FNext < FSteps.size()) FSteps[FNext++]();
          })
    {
    }
    bool Done() const { return FNext == FSteps.size(); }

private:
    std::vector<std::function<void()>> FSteps;
    size_t FNext = 0;
    TIdleHook FHook;
};

// To: the focused control (by default the one that has the focus now).
inline void PostKey(WORD Key, bool Sys = false, HWND To = nullptr)
{
    HWND F = To ? To : GetFocus();
    PostMessageW(F, Sys ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1);
    PostMessageW(F, Sys ? WM_SYSKEYUP : WM_KEYUP, Key, static_cast<LPARAM>(0xC0000001u));
}

// A key through the system's input queue, as a keyboard gives it (F1 becomes WM_HELP only this way).
inline void SendRealKey(WORD Key)
{
    INPUT In[2]{};
    In[0].type = INPUT_KEYBOARD;
    In[0].ki.wVk = Key;
    In[1] = In[0];
    In[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, In, sizeof(INPUT));
}

// Other test programs share the display and may have taken the activation.
inline void Activate(TForm& F)
{
    SetForegroundWindow(F.Handle());
    SetActiveWindow(F.Handle());
}

// A click as the button reports it. BM_CLICK needs the mouse capture, which an
// inactive window may not get while other test programs share the display.
inline void ClickButton(TControl& B)
{
    HWND W = B.Handle();
    const LONG Kind = GetWindowLongW(W, GWL_STYLE) & BS_TYPEMASK;
    if (Kind == BS_AUTOCHECKBOX)
        SendMessageW(W, BM_SETCHECK, SendMessageW(W, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(GetParent(W), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(W), BN_CLICKED), reinterpret_cast<LPARAM>(W));
}
