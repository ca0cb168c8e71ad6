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

inline void PostKey(WORD Key, bool Sys = false)
{
    HWND F = GetFocus();
    PostMessageW(F, Sys ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1);
    PostMessageW(F, Sys ? WM_SYSKEYUP : WM_KEYUP, Key, static_cast<LPARAM>(0xC0000001u));
}

inline void ClickButton(TControl& B) { SendMessageW(B.Handle(), BM_CLICK, 0, 0); }
