#include "ui/Form.h"

#include "ui/Action.h"
#include "ui/Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

TApplication& Application()
{
    static TApplication A;
    return A;
}

TScreen& Screen()
{
    static TScreen S;
    return S;
}

void HandleWindowException()
{
    try {
        if (Application().OnException) Application().OnException();
    } catch (...) {
    }
}

const wchar_t* HintWindowClass()
{
    InitCommonControls();
    THintWindow::TCreateParams P;
    Application().HintWindowClass().CreateParams(P);
    if (!P.ClassStyle) return TOOLTIPS_CLASSW;
    return LayerClass(L"Lumora.ShadowHint", TOOLTIPS_CLASSW, P.ClassStyle);
}

TForm* TScreen::ActiveForm() const
{
    HWND A = GetActiveWindow();
    for (TForm* F : FForms)
        if (F->Handle() == A) return F;
    return nullptr;
}

int TApplication::AddIdleHandler(std::function<void()> Handler)
{
    FIdle.push_back({FNextIdle, std::move(Handler)});
    return FNextIdle++;
}

void TApplication::RemoveIdleHandler(int Id)
{
    std::erase_if(FIdle, [Id](const TIdle& I) { return I.Id == Id; });
}

void TApplication::DoIdle()
{
    // A handler may add or remove handlers; run those present at the start that are still there.
    std::vector<int> Ids;
    for (const auto& I : FIdle) Ids.push_back(I.Id);
    for (int Id : Ids) {
        auto It = std::find_if(FIdle.begin(), FIdle.end(), [Id](const TIdle& I) { return I.Id == Id; });
        if (It == FIdle.end()) continue;
        auto H = It->Handler;
        try {
            H();
        } catch (...) {
            HandleWindowException();
        }
    }
}

void TApplication::ProcessMessages()
{
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(Msg.wParam));
            return;
        }
        if (!PreTranslateMessage(Msg)) {
            TranslateMessage(&Msg);
            DispatchMessageW(&Msg);
        }
    }
}

bool TApplication::PreTranslateMessage(MSG& Msg)
{
    if (!Msg.hwnd) return false;
    auto* F = dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(Msg.hwnd, GA_ROOT)));
    return F && F->PreTranslate(Msg);
}

TForm::TForm()
{
    FFont.Reset(CreateFontFrom(Font));
    CreateHandle(nullptr, {0, 0, 320, 240}, L"");
    ApplyStyle();
    Screen().FForms.push_back(this);
}

TForm::~TForm()
{
    std::erase(Screen().FForms, this);
    if (FToolTip) {
        SetHintOwner(FToolTip, nullptr);
        DestroyWindow(FToolTip);
    }
}

void TForm::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Form", nullptr);
    P.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    P.ExStyle = WS_EX_CONTROLPARENT;
}

void TForm::SetBorder(TBorderStyle Style, TBorderIcons Icons)
{
    FBorderStyle = Style;
    FIcons = Icons;
    ApplyStyle();
}

void TForm::ApplyStyle()
{
    DWORD Style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    DWORD Ex = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;
    switch (FBorderStyle) {
    case bsDialog: Ex |= WS_EX_DLGMODALFRAME; break;
    case bsSingle: Style |= WS_BORDER; break;
    case bsSizeable: Style |= WS_THICKFRAME; break;
    case bsToolWindow: Ex |= WS_EX_TOOLWINDOW; break;
    }
    if (FIcons.SystemMenu) Style |= WS_SYSMENU;
    if (FIcons.SystemMenu && FBorderStyle != bsDialog) {
        if (FIcons.Minimize) Style |= WS_MINIMIZEBOX;
        if (FIcons.Maximize) Style |= WS_MAXIMIZEBOX;
    }
    if (FIcons.Help && FIcons.SystemMenu) Ex |= WS_EX_CONTEXTHELP;
    const bool Vis = Visible();
    SetWindowLongW(FHandle, GWL_STYLE, static_cast<LONG>(Style | (Vis ? WS_VISIBLE : 0)));
    SetWindowLongW(FHandle, GWL_EXSTYLE, static_cast<LONG>(Ex));
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (FClientW) SetClientSize(FClientW, FClientH);
}

void TForm::SetClientSize(int Width, int Height)
{
    FClientW = Width;
    FClientH = Height;
    RECT R{0, 0, Width, Height};
    AdjustWindowRectEx(&R, static_cast<DWORD>(GetWindowLongW(FHandle, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(FHandle, GWL_EXSTYLE)));
    SetWindowPos(FHandle, nullptr, 0, 0, R.right - R.left, R.bottom - R.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame may wrap differently than AdjustWindowRectEx thinks; correct once.
    RECT C;
    GetClientRect(FHandle, &C);
    if (C.right != Width || C.bottom != Height) {
        RECT W;
        GetWindowRect(FHandle, &W);
        SetWindowPos(FHandle, nullptr, 0, 0, (W.right - W.left) + Width - C.right, (W.bottom - W.top) + Height - C.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

void SendFont(TControl& C, HFONT F)
{
    for (TControl* Child : C.Controls()) {
        if (Child->Handle() && Child->FontHandle() == F)
            SendMessageW(Child->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(F), TRUE);
        SendFont(*Child, F);
    }
}

// The control Tab or Shift+Tab moves to from From. A group box whose
// accelerator took the focus asks for the next control; the dialog manager
// would step over the controls it holds, so forward goes into it.
HWND NextTabItem(HWND Dlg, HWND From, bool Previous)
{
    if (From && !Previous && (GetWindowLongW(From, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
        if (HWND Inner = GetNextDlgTabItem(From, nullptr, FALSE); Inner && IsChild(From, Inner)) return Inner;
    return GetNextDlgTabItem(Dlg, From, Previous);
}

} // namespace

void TForm::FontChanged()
{
    FFont.Reset(CreateFontFrom(Font));
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), FALSE);
    SendFont(*this, FFont.Get());
}

void TForm::Layout(std::initializer_list<TLayoutItem> Items)
{
    for (const auto& I : Items) I.Control->Create(I.Parent ? *I.Parent : *this, I.Bounds, I.Caption);
}

void TForm::SetDefaultButton(TButton* B)
{
    if (FDefault && FDefault != B && FDefault->Handle())
        SendMessageW(FDefault->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    FDefault = B;
    if (B && B->Handle()) SendMessageW(B->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void TForm::SetCancelButton(TButton* B) { FCancel = B; }

TControl* TForm::ActiveControl() const
{
    HWND F = GetFocus();
    return F && IsChild(FHandle, F) ? FromHandle(F) : nullptr;
}

void TForm::SetToolHint(TControl& C, const std::wstring& Text)
{
    if (!C.Handle()) return;
    if (!FToolTip) {
        if (Text.empty()) return;
        FToolTip = CreateWindowExW(WS_EX_TOPMOST, HintWindowClass(), nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                                   LayerInstance(), nullptr);
        if (!FToolTip) return;
        SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TTTOOLINFOW Ti{};
    Ti.cbSize = TTTOOLINFOW_V2_SIZE;
    Ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Ti.hwnd = FHandle;
    Ti.uId = reinterpret_cast<UINT_PTR>(C.Handle());
    SendMessageW(FToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&Ti));
    if (Text.empty() || !C.ShowHint || !ShowHint) return;
    std::wstring T = Text;
    Ti.lpszText = T.data();
    SendMessageW(FToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Ti));
}

void TForm::ApplyPosition(HWND Owner)
{
    RECT W;
    GetWindowRect(FHandle, &W);
    const int Cx = W.right - W.left, Cy = W.bottom - W.top;
    RECT Area{};
    bool OnOwner = (Position == poMainFormCenter || Position == poOwnerFormCenter) && Owner && IsWindowVisible(Owner);
    if (Position == poDesigned) return;
    MONITORINFO Mi{};
    Mi.cbSize = sizeof Mi;
    GetMonitorInfoW(MonitorFromWindow(Owner ? Owner : FHandle, MONITOR_DEFAULTTOPRIMARY), &Mi);
    if (OnOwner) GetWindowRect(Owner, &Area);
    else Area = Mi.rcWork;
    int X = Area.left + (Area.right - Area.left - Cx) / 2;
    int Y = Area.top + (Area.bottom - Area.top - Cy) / 2;
    X = std::max<int>(Mi.rcWork.left, std::min<int>(X, Mi.rcWork.right - Cx));
    Y = std::max<int>(Mi.rcWork.top, std::min<int>(Y, Mi.rcWork.bottom - Cy));
    SetWindowPos(FHandle, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ShowModal()
{
    if (FModal || Visible()) throw std::logic_error("Cannot make a visible window modal");
    HWND Owner = GetActiveWindow();
    if (Owner == FHandle) Owner = nullptr;
    SetWindowLongPtrW(FHandle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    const bool OwnerWasEnabled = Owner && IsWindowEnabled(Owner);
    if (OwnerWasEnabled) EnableWindow(Owner, FALSE);
    ApplyPosition(Owner);
    ModalResult = mrNone;
    FModal = true;
    try {
        ShowWindow(FHandle, SW_SHOWNORMAL);
        SetForegroundWindow(FHandle);
        if (!ActiveControl())
            if (HWND First = GetNextDlgTabItem(FHandle, nullptr, FALSE)) ::SetFocus(First);
        ShowingChanged();
        if (OnShow) OnShow(this);
        while (true) {
            if (ModalResult == mrNone) {
                MSG Msg;
                if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
                    Application().DoIdle();
                    if (ModalResult == mrNone && FHandle) WaitMessage();
                } else if (Msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(Msg.wParam));
                    ModalResult = mrCancel;
                    break;
                } else if (!Application().PreTranslateMessage(Msg)) {
                    TranslateMessage(&Msg);
                    DispatchMessageW(&Msg);
                }
            }
            if (!FHandle) {
                ModalResult = mrCancel;
                break;
            }
            if (ModalResult != mrNone) {
                if (CloseQuery()) break;
                ModalResult = mrNone;
            }
        }
    } catch (...) {
        FModal = false;
        if (OwnerWasEnabled) EnableWindow(Owner, TRUE);
        if (FHandle) ShowWindow(FHandle, SW_HIDE);
        throw;
    }
    FModal = false;
    // The owner first, so that activation returns to it when the form hides.
    if (OwnerWasEnabled) EnableWindow(Owner, TRUE);
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
    return ModalResult;
}

void TForm::Close()
{
    if (FModal) {
        ModalResult = mrCancel;
        return;
    }
    if (CloseQuery()) Hide();
}

bool TForm::CloseQuery()
{
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}

bool TForm::EnterOrEscape(const MSG& Msg)
{
    // The key belongs to the control that had the focus when it was pressed.
    HWND Focus = Msg.hwnd;
    if (Focus) {
        MSG Copy = Msg;
        LRESULT Code = SendMessageW(Focus, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Copy));
        if (Code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
        // A dropped-down list closes first.
        for (HWND W = Focus; W && W != FHandle; W = GetParent(W))
            if (SendMessageW(W, CB_GETDROPPEDSTATE, 0, 0) && dynamic_cast<TComboBox*>(FromHandle(W))) return false;
    }
    if (Msg.wParam == VK_RETURN) {
        if (auto* B = dynamic_cast<TButton*>(FromHandle(Focus))) {
            B->Click();
            return true;
        }
        if (FDefault && FDefault->Enabled() && IsWindowVisible(FDefault->Handle())) {
            FDefault->Click();
            return true;
        }
        return false;
    }
    if (FCancel && FCancel->Enabled() && IsWindowVisible(FCancel->Handle())) {
        FCancel->Click();
        return true;
    }
    return false;
}

bool TForm::PreTranslate(MSG& Msg)
{
    if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) {
        const WORD Key = static_cast<WORD>(Msg.wParam);
        TShortCut Sc = Key;
        if (GetKeyState(VK_SHIFT) < 0) Sc |= scShift;
        if (GetKeyState(VK_CONTROL) < 0) Sc |= scCtrl;
        if (GetKeyState(VK_MENU) < 0) Sc |= scAlt;
        for (TAction* A : FActions)
            if (A->ShortCut() == Sc && A->Execute()) return true;
        switch (Key) {
        case VK_TAB: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        case VK_MENU: case VK_RETURN: case VK_ESCAPE:
            DialogKey(Key);
            break;
        }
        if (Msg.message == WM_KEYDOWN && (Key == VK_RETURN || Key == VK_ESCAPE) && EnterOrEscape(Msg)) return true;
    }
    return FHandle && IsDialogMessageW(FHandle, &Msg);
}

void TForm::WndProc(TMessage& M)
{
    switch (M.Msg) {
    case WM_CLOSE:
        Close();
        M.Result = 0;
        return;
    case WM_COMMAND:
        // IsDialogMessage's own Enter and Esc when no button takes them.
        if (!M.LParam && (LOWORD(M.WParam) == IDOK || LOWORD(M.WParam) == IDCANCEL)) {
            M.Result = 0;
            return;
        }
        break;
    case WM_NEXTDLGCTL: {
        // What the dialog manager asks of a dialog for Tab, Shift+Tab and accelerators.
        HWND From = GetFocus();
        if (!From || !IsChild(FHandle, From)) From = FLastFocus && IsWindow(FLastFocus) ? FLastFocus : nullptr;
        HWND Target = LOWORD(M.LParam) ? reinterpret_cast<HWND>(M.WParam) : NextTabItem(FHandle, From, M.WParam != 0);
        if (Target) {
            ::SetFocus(Target);
            if (!LOWORD(M.LParam) && (SendMessageW(Target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
                SendMessageW(Target, EM_SETSEL, 0, -1);
        }
        M.Result = 0;
        return;
    }
    case DM_GETDEFID:
        M.Result = FDefault && FDefault->Handle() ? MAKELRESULT(FDefault->Id(), DC_HASDEFID) : 0;
        return;
    case WM_ACTIVATE:
        if (LOWORD(M.WParam) == WA_INACTIVE) {
            HWND F = GetFocus();
            if (F && IsChild(FHandle, F)) FLastFocus = F;
        } else if (FLastFocus && IsWindow(FLastFocus) && IsChild(FHandle, FLastFocus)) {
            ::SetFocus(FLastFocus);
            M.Result = 0;
            return;
        }
        break;
    case WM_HELP:
        // Help stays with the library's forms; it never reaches the host's window.
        M.Result = 1;
        return;
    }
    TControl::WndProc(M);
}
