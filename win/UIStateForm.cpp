#include "UIStateForm.h"

void TUIStateForm::DialogKey(WORD Key)
{
    switch (Key) {
    case VK_TAB: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        SendMessageW(FHandle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        break;
    case VK_MENU:
        SendMessageW(FHandle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        break;
    }
    TForm::DialogKey(Key);
}

void TUIStateForm::ShowingChanged()
{
    // The system picks the cue state from the last input device.
    if (IsWindowVisible(FHandle)) SendMessageW(FHandle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    TForm::ShowingChanged();
}
