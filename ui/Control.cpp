#include "ui/Control.h"

#include "ui/Action.h"
#include "ui/Form.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace {

// Which control a window belongs to. Every message of every control asks, so
// the answer is kept here: under Wine a window property costs a round trip
// to the server on each look-up.
class THandleMap {
public:
    void Set(HWND W, TControl* C)
    {
        std::lock_guard<std::mutex> L(FLock);
        FMap[W] = C;
    }
    void Remove(HWND W)
    {
        std::lock_guard<std::mutex> L(FLock);
        FMap.erase(W);
    }
    TControl* Get(HWND W)
    {
        std::lock_guard<std::mutex> L(FLock);
        auto It = FMap.find(W);
        return It == FMap.end() ? nullptr : It->second;
    }

private:
    std::mutex FLock;
    std::unordered_map<HWND, TControl*> FMap;
};
// Never destroyed: windows may go after static objects did.
THandleMap& ControlOfWindow()
{
    static auto* M = new THandleMap;
    return *M;
}
THandleMap& HintOwnerOfWindow() // tooltips of a control point to it
{
    static auto* M = new THandleMap;
    return *M;
}

// The control whose window is being created: its first message binds it.
thread_local TControl* Creating = nullptr;
int NextId = 1000;

struct TLayerClass {
    std::wstring Name;
    WNDPROC BaseProc = nullptr;
};
std::vector<TLayerClass>& Classes()
{
    static std::vector<TLayerClass> C;
    return C;
}

WNDPROC BaseProcOf(const wchar_t* ClassName)
{
    for (const auto& C : Classes())
        if (C.Name == ClassName) return C.BaseProc;
    return DefWindowProcW;
}

} // namespace

LRESULT CALLBACK ControlProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP)
{
    auto* C = ControlOfWindow().Get(W);
    if (!C && Creating) {
        C = Creating;
        Creating = nullptr;
        C->FHandle = W;
        ControlOfWindow().Set(W, C);
    }
    if (!C) {
        wchar_t Name[256];
        GetClassNameW(W, Name, 256);
        return CallWindowProcW(BaseProcOf(Name), W, Msg, WP, LP);
    }
    TMessage M{Msg, WP, LP, 0};
    try {
        C->WindowProc(M);
    } catch (...) {
        // Nothing may unwind through the system's window procedure.
        HandleWindowException();
    }
    if (Msg == WM_NCDESTROY) {
        ControlOfWindow().Remove(W);
        if (C->FHandle == W) C->FHandle = nullptr;
    }
    return M.Result;
}

HINSTANCE LayerInstance()
{
    HMODULE M = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LayerInstance), &M);
    return M;
}

const wchar_t* LayerClass(const wchar_t* Name, const wchar_t* Base, UINT ExtraStyle)
{
    for (const auto& C : Classes())
        if (C.Name == Name) return C.Name.c_str();
    WNDCLASSEXW Wc{};
    Wc.cbSize = sizeof Wc;
    if (Base) {
        if (!GetClassInfoExW(nullptr, Base, &Wc)) throw std::runtime_error("Unknown window class");
    } else {
        Wc.lpfnWndProc = DefWindowProcW;
        Wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        Wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        Wc.style = CS_DBLCLKS;
    }
    TLayerClass L{Name, Wc.lpfnWndProc};
    Wc.cbSize = sizeof Wc;
    Wc.lpfnWndProc = ControlProc;
    Wc.hInstance = LayerInstance();
    Wc.lpszClassName = Name;
    Wc.style = (Wc.style & ~CS_GLOBALCLASS) | ExtraStyle;
    // A class left behind by an earlier load of this module would call into freed code.
    UnregisterClassW(Name, Wc.hInstance);
    if (!RegisterClassExW(&Wc)) throw std::runtime_error("Cannot register window class");
    Classes().push_back(L);
    return Classes().back().Name.c_str();
}

void UnregisterLayerClasses()
{
    for (const auto& C : Classes()) UnregisterClassW(C.Name.c_str(), LayerInstance());
    Classes().clear();
}

COLORREF ColorToRGB(TColor C)
{
    if ((C & 0xFF000000u) == clSystem) return GetSysColor(static_cast<int>(C & 0xFF));
    return C & 0xFFFFFF;
}

HFONT CreateFontFrom(const TFont& Font)
{
    int Height = Font.Height;
    if (!Height) {
        HDC Dc = GetDC(nullptr);
        Height = -MulDiv(Font.Size, GetDeviceCaps(Dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, Dc);
    }
    return CreateFontW(Height, 0, 0, 0, Font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Font.Name.c_str());
}

TControl::TControl()
{
    WindowProc = [this](TMessage& M) { WndProc(M); };
}

TControl::~TControl()
{
    auto Notes = std::move(FFreeNotes);
    for (auto& N : Notes) N.Removed();
    if (FAction) FAction->RemoveClient(this);
    for (TControl* C : FChildren) C->FParent = nullptr;
    FChildren.clear();
    if (FHandle) {
        // Our handler must not run for a half-destroyed object.
        WindowProc = nullptr;
        HWND W = FHandle;
        ControlOfWindow().Remove(W);
        FHandle = nullptr;
        SetWindowLongPtrW(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefProc ? FDefProc : DefWindowProcW));
        DestroyWindow(W);
    }
    if (FParent) FParent->RemoveChild(this);
}

TControl* TControl::FromHandle(HWND W)
{
    if (!W) return nullptr;
    if (auto* C = ControlOfWindow().Get(W)) return C;
    return HintOwnerOfWindow().Get(W);
}

TForm* TControl::Form() const
{
    for (const TControl* C = this; C; C = C->FParent)
        if (auto* F = dynamic_cast<const TForm*>(C)) return const_cast<TForm*>(F);
    return nullptr;
}

void TControl::RemoveChild(TControl* C) { std::erase(FChildren, C); }

void TControl::Create(TControl& Parent, const TBounds& B, const std::wstring& Caption)
{
    Place(Parent, B, Caption);
    HandleNeeded();
}

void TControl::Place(TControl& Parent, const TBounds& B, const std::wstring& Caption)
{
    if (FHandle || FParent) throw std::logic_error("Control created twice");
    FParent = &Parent;
    Parent.AddChild(this);
    FCreateBounds = B;
    FCreateText = Caption;
}

void TControl::HandleNeeded()
{
    if (FHandle) return;
    if (!FParent) throw std::logic_error("Control has no parent window");
    FParent->HandleNeeded();
    CreateHandle(FParent->Handle(), FCreateBounds, FCreateText);
}

void TControl::CreateHandle(HWND ParentWnd, const TBounds& B, const std::wstring& Caption)
{
    TCreateParams P;
    CreateParams(P);
    FDefProc = BaseProcOf(P.ClassName);
    if (!FId) FId = NextId++;
    Creating = this;
    HWND W = CreateWindowExW(P.ExStyle, P.ClassName, Caption.c_str(), P.Style, B.Left, B.Top, B.Width, B.Height,
                             ParentWnd, (P.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(FId)) : nullptr,
                             LayerInstance(), nullptr);
    Creating = nullptr;
    if (!W) throw std::runtime_error("Cannot create window");
    FHandle = W;
    SendMessageW(W, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
    AfterCreate();
    UpdateToolTip();
}

void TControl::DestroyHandle()
{
    if (FHandle) DestroyWindow(FHandle);
    FHandle = nullptr;
}

void TControl::RecreateWnd()
{
    if (!FHandle) return;
    if (!FChildren.empty()) throw std::logic_error("Containers are not re-created");
    SaveState();
    const TBounds B = Bounds();
    const std::wstring T = Text();
    const bool Vis = Visible(), En = Enabled();
    HWND Prev = GetWindow(FHandle, GW_HWNDPREV);
    HWND ParentWnd = GetParent(FHandle);
    DestroyHandle();
    CreateHandle(ParentWnd, B, T);
    SetWindowPos(FHandle, Prev ? Prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EnableWindow(FHandle, En);
    ShowWindow(FHandle, Vis ? SW_SHOWNA : SW_HIDE);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WP, LPARAM LP)
{
    TMessage M{Msg, WP, LP, 0};
    WindowProc(M);
    return M.Result;
}

void TControl::WndProc(TMessage& M)
{
    switch (M.Msg) {
    case WM_COMMAND:
        if (M.LParam)
            if (TControl* C = FromHandle(reinterpret_cast<HWND>(M.LParam)); C && C != this)
                if (C->CNCommand(HIWORD(M.WParam), LOWORD(M.WParam))) {
                    M.Result = 0;
                    return;
                }
        break;
    case WM_NOTIFY: {
        auto* N = reinterpret_cast<NMHDR*>(M.LParam);
        if (TControl* C = FromHandle(N->hwndFrom); C && C != this) {
            LRESULT R = 0;
            if (C->CNNotify(N, R)) {
                M.Result = R;
                return;
            }
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        auto* C = FromHandle(reinterpret_cast<HWND>(M.LParam));
        HBRUSH B = nullptr;
        if (C && C != this && C->CNCtlColor(reinterpret_cast<HDC>(M.WParam), B)) {
            M.Result = reinterpret_cast<LRESULT>(B);
            return;
        }
        // Children without a colour of their own show the container's.
        if (FColor && M.Msg != WM_CTLCOLOREDIT && M.Msg != WM_CTLCOLORLISTBOX) {
            SetBkColor(reinterpret_cast<HDC>(M.WParam), ColorToRGB(*FColor));
            M.Result = reinterpret_cast<LRESULT>(BackBrush());
            return;
        }
        if (FParent && !dynamic_cast<TForm*>(this)) {
            M.Result = SendMessageW(GetParent(FHandle), M.Msg, M.WParam, M.LParam);
            return;
        }
        break;
    }
    case WM_ERASEBKGND:
        if (FColor && FDefProc == DefWindowProcW) {
            RECT R;
            GetClientRect(FHandle, &R);
            FillRect(reinterpret_cast<HDC>(M.WParam), &R, BackBrush());
            M.Result = 1;
            return;
        }
        break;
    }
    DefaultHandler(M);
}

void TControl::DefaultHandler(TMessage& M)
{
    if (FHandle) M.Result = CallWindowProcW(FDefProc ? FDefProc : DefWindowProcW, FHandle, M.Msg, M.WParam, M.LParam);
}

bool TControl::CNCtlColor(HDC Dc, HBRUSH& Brush)
{
    if (!FColor && !FTextColor) return false;
    if (FTextColor) ::SetTextColor(Dc, ColorToRGB(*FTextColor));
    if (FColor) {
        SetBkColor(Dc, ColorToRGB(*FColor));
        Brush = BackBrush();
        return true;
    }
    // Only a text colour: the background of the container.
    SetBkMode(Dc, TRANSPARENT);
    Brush = GetSysColorBrush(COLOR_BTNFACE);
    if (FParent && FParent->FColor) Brush = FParent->BackBrush();
    return true;
}

HBRUSH TControl::BackBrush()
{
    const TColor C = FColor.value_or(clBtnFace);
    if (!FBrush.Get() || FBrushColor != C) {
        FBrush.Reset(CreateSolidBrush(ColorToRGB(C)));
        FBrushColor = C;
    }
    return FBrush.Get();
}

std::wstring TControl::Text() const
{
    if (!FHandle) return FCreateText;
    int N = GetWindowTextLengthW(FHandle);
    std::wstring S(static_cast<size_t>(N) + 1, L'\0');
    N = GetWindowTextW(FHandle, S.data(), N + 1);
    S.resize(static_cast<size_t>(std::max(N, 0)));
    return S;
}

void TControl::SetText(const std::wstring& S)
{
    FCreateText = S;
    if (FHandle) SetWindowTextW(FHandle, S.c_str());
}

bool TControl::Enabled() const { return FHandle && IsWindowEnabled(FHandle); }
void TControl::SetEnabled(bool E)
{
    if (FHandle) EnableWindow(FHandle, E);
}
bool TControl::Visible() const { return FHandle && (GetWindowLongW(FHandle, GWL_STYLE) & WS_VISIBLE); }
void TControl::SetVisible(bool V)
{
    if (FHandle) ShowWindow(FHandle, V ? SW_SHOWNA : SW_HIDE);
}
void TControl::SetFocus()
{
    if (FHandle) ::SetFocus(FHandle);
}
bool TControl::Focused() const { return FHandle && GetFocus() == FHandle; }
bool TControl::CanFocus() const { return FHandle && IsWindowVisible(FHandle) && IsWindowEnabled(FHandle); }

TBounds TControl::Bounds() const
{
    if (!FHandle) return FCreateBounds;
    RECT R;
    GetWindowRect(FHandle, &R);
    if (HWND P = GetParent(FHandle); P && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, P, reinterpret_cast<POINT*>(&R), 2);
    return {R.left, R.top, R.right - R.left, R.bottom - R.top};
}

void TControl::SetBounds(const TBounds& B)
{
    FCreateBounds = B;
    if (FHandle) SetWindowPos(FHandle, nullptr, B.Left, B.Top, B.Width, B.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TControl::ClientWidth() const
{
    RECT R{};
    if (FHandle) GetClientRect(FHandle, &R);
    return R.right;
}
int TControl::ClientHeight() const
{
    RECT R{};
    if (FHandle) GetClientRect(FHandle, &R);
    return R.bottom;
}

void TControl::SetColor(TColor C)
{
    FColor = C;
    Invalidate();
}
void TControl::ResetColor()
{
    FColor.reset();
    Invalidate();
}
void TControl::SetTextColor(TColor C)
{
    FTextColor = C;
    Invalidate();
}

void TControl::SetFont(const TFont& F)
{
    FOwnFont = std::make_unique<TGdiObject<HFONT>>(CreateFontFrom(F));
    if (FHandle) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FOwnFont->Get()), TRUE);
}

HFONT TControl::FontHandle() const
{
    if (FOwnFont) return FOwnFont->Get();
    if (TForm* F = Form(); F && F != this) return F->FontHandle();
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TControl::SetHint(const std::wstring& H)
{
    FHint = H;
    UpdateToolTip();
}

void TControl::UpdateToolTip()
{
    if (!FHandle) return;
    if (TForm* F = Form(); F && F != this) F->SetToolHint(*this, FHint.substr(0, FHint.find(L'|')));
}

void TControl::SetAction(TAction* A)
{
    if (FAction == A) return;
    if (FAction) FAction->RemoveClient(this);
    FAction = A;
    if (A) {
        A->AddClient(this);
        ActionChanged();
    }
}

void TControl::ActionChanged()
{
    if (!FAction) return;
    SetText(FAction->Caption());
    SetEnabled(FAction->Enabled());
    SetHint(FAction->Hint());
}

void TControl::Repaint()
{
    if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void TControl::Invalidate()
{
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TControl::FreeNotification(TObject* Who, std::function<void()> Removed)
{
    RemoveFreeNotification(Who);
    FFreeNotes.push_back({Who, std::move(Removed)});
}

void TControl::RemoveFreeNotification(TObject* Who)
{
    std::erase_if(FFreeNotes, [Who](const TFreeNote& N) { return N.Who == Who; });
}

void SetHintOwner(HWND Tip, TControl* Owner)
{
    if (Owner) HintOwnerOfWindow().Set(Tip, Owner);
    else HintOwnerOfWindow().Remove(Tip);
}
