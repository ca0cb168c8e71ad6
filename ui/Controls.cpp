#include "ui/Controls.h"

#include "ui/Action.h"
#include "ui/Form.h"

#include <algorithm>
#include <cwchar>

namespace {

void EnsureCommonControls()
{
    static bool Done = false;
    if (Done) return;
    INITCOMMONCONTROLSEX I{sizeof I, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                         ICC_UPDOWN_CLASS | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    Done = InitCommonControlsEx(&I);
}

// Labels and check boxes are drawn on their container's background.
HBRUSH ContainerBrush(TControl* Parent, HDC Dc)
{
    for (TControl* P = Parent; P; P = P->Parent())
        if (P->Color()) {
            SetBkColor(Dc, ColorToRGB(*P->Color()));
            return P->BackBrush();
        }
    return GetSysColorBrush(COLOR_BTNFACE);
}

} // namespace

// --- TEdit ---

void TEdit::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Edit", WC_EDITW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    if (Multiline) P.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL;
    if (Password) P.Style |= ES_PASSWORD;
    P.ExStyle = WS_EX_CLIENTEDGE;
}

void TEdit::AfterCreate()
{
    if (FReadOnly) SendMessageW(FHandle, EM_SETREADONLY, TRUE, 0);
    if (!FCue.empty()) SendMessageW(FHandle, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(FCue.c_str()));
    if (FMaxLength) SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TEdit::SetReadOnly(bool R)
{
    FReadOnly = R;
    if (FHandle) SendMessageW(FHandle, EM_SETREADONLY, R, 0);
}

void TEdit::SetCueBanner(const std::wstring& Text)
{
    FCue = Text;
    if (FHandle) SendMessageW(FHandle, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(FCue.c_str()));
}

void TEdit::SetMaxLength(int N)
{
    FMaxLength = N;
    if (FHandle) SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(N), 0);
}

void TEdit::SelectAll()
{
    if (FHandle) SendMessageW(FHandle, EM_SETSEL, 0, -1);
}

bool TEdit::CNCommand(WORD Code, WORD)
{
    if (Code != EN_CHANGE) return false;
    if (OnChange) OnChange(this);
    return true;
}

bool TEdit::CNCtlColor(HDC Dc, HBRUSH& Brush)
{
    if (TControl::CNCtlColor(Dc, Brush)) return true;
    // A read-only edit keeps the window colour, as the form library draws it.
    if (!FReadOnly) return false;
    SetBkColor(Dc, GetSysColor(COLOR_WINDOW));
    Brush = GetSysColorBrush(COLOR_WINDOW);
    return true;
}

// --- TLabel ---

void TLabel::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Label", WC_STATICW);
    P.Style = WS_CHILD | WS_VISIBLE | (AlignRight ? SS_RIGHT : WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
    if (!ShowAccelChar) P.Style |= SS_NOPREFIX;
}

bool TLabel::CNCtlColor(HDC Dc, HBRUSH& Brush)
{
    if (FColor) return TControl::CNCtlColor(Dc, Brush);
    if (FTextColor) ::SetTextColor(Dc, ColorToRGB(*FTextColor));
    SetBkMode(Dc, TRANSPARENT);
    Brush = ContainerBrush(FParent, Dc);
    return true;
}

// --- TButton ---

void TButton::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Button", WC_BUTTONW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
}

void TButton::SetDefault(bool D)
{
    TForm* F = Form();
    if (!F) return;
    if (D) F->SetDefaultButton(this);
    else if (F->DefaultButton() == this) F->SetDefaultButton(nullptr);
}

void TButton::SetCancel(bool C)
{
    TForm* F = Form();
    if (!F) return;
    if (C) F->SetCancelButton(this);
    else if (F->CancelButton() == this) F->SetCancelButton(nullptr);
}

void TButton::Click()
{
    if (ModalResult != mrNone)
        if (TForm* F = Form()) F->ModalResult = ModalResult;
    if (FAction) FAction->Execute();
    else if (OnClick) OnClick(this);
}

bool TButton::CNCommand(WORD Code, WORD)
{
    if (Code != BN_CLICKED) return false;
    Click();
    return true;
}

// --- TCheckButton, TCheckBox ---

void TCheckButton::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(FClassName, WC_BUTTONW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | FKind;
}

void TCheckButton::AfterCreate() { SendMessageW(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0); }

bool TCheckButton::Checked() const
{
    return FHandle ? SendMessageW(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED : FChecked;
}

bool TCheckButton::Store(bool C)
{
    if (C == Checked()) return false;
    FChecked = C;
    if (FHandle) SendMessageW(FHandle, BM_SETCHECK, C ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

void TCheckBox::SetChecked(bool C)
{
    if (Store(C) && OnClick) OnClick(this);
}

bool TCheckBox::CNCommand(WORD Code, WORD)
{
    if (Code != BN_CLICKED) return false;
    FChecked = Checked();
    if (OnClick) OnClick(this);
    return true;
}

// --- TRadioButton ---

void TRadioButton::SetChecked(bool C)
{
    if (!Store(C) || !C) return;
    if (FParent)
        for (TControl* S : FParent->Controls())
            if (auto* R = dynamic_cast<TRadioButton*>(S); R && R != this) R->SetChecked(false);
    if (OnClick) OnClick(this);
}

bool TRadioButton::CNCommand(WORD Code, WORD)
{
    if (Code != BN_CLICKED) return false;
    SetChecked(true);
    return true;
}

// --- TGroupBox, TRadioGroup ---

void TGroupBox::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.GroupBox", WC_BUTTONW);
    P.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    P.ExStyle = WS_EX_CONTROLPARENT;
}

void TGroupBox::WndProc(TMessage& M)
{
    // The button class leaves a group box's inside to its parent, which clips its children.
    if (M.Msg == WM_ERASEBKGND) {
        RECT R;
        GetClientRect(FHandle, &R);
        HDC Dc = reinterpret_cast<HDC>(M.WParam);
        FillRect(Dc, &R, FColor ? BackBrush() : ContainerBrush(FParent, Dc));
        M.Result = 1;
        return;
    }
    TControl::WndProc(M);
}

void TRadioGroup::AfterCreate() { Arrange(); }

void TRadioGroup::SetItems(const std::vector<std::wstring>& Items)
{
    FItems = Items;
    FIndex = -1;
    if (FHandle) Arrange();
}

void TRadioGroup::Arrange()
{
    FButtons.clear();
    const int Cols = std::max(1, Columns);
    const int Rows = std::max<int>(1, (static_cast<int>(FItems.size()) + Cols - 1) / Cols);
    const int W = ClientWidth(), H = ClientHeight();
    const int Top = 16, ColW = (W - 16) / Cols, RowH = std::max(17, (H - Top - 4) / Rows);
    for (size_t I = 0; I < FItems.size(); ++I) {
        auto R = std::make_unique<TRadioButton>();
        const int Col = static_cast<int>(I) / Rows, Row = static_cast<int>(I) % Rows;
        R->Create(*this, {8 + Col * ColW, Top + Row * RowH, ColW - 4, 17}, FItems[I]);
        const int Index = static_cast<int>(I);
        R->OnClick = [this, Index](TObject*) {
            FIndex = Index;
            if (OnClick) OnClick(this);
        };
        FButtons.push_back(std::move(R));
    }
}

int TRadioGroup::ItemIndex() const { return FIndex; }

void TRadioGroup::SetItemIndex(int I)
{
    if (I < 0 || I >= Count()) {
        for (auto& B : FButtons) B->SetChecked(false);
        FIndex = -1;
        return;
    }
    FButtons[static_cast<size_t>(I)]->SetChecked(true);
}

// --- TComboBox ---

void TComboBox::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.ComboBox", WC_COMBOBOXW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
              (DropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | (Sorted ? CBS_SORT : 0);
}

void TComboBox::CreateHandle(HWND ParentWnd, const TBounds& B, const std::wstring& Caption)
{
    // The height given to a combo box is that of its field and dropped list together.
    TBounds Full = B;
    Full.Height += 200;
    TControl::CreateHandle(ParentWnd, Full, Caption);
}

void TComboBox::AfterCreate()
{
    for (const auto& S : FItems) SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (FMaxLength) SendMessageW(FHandle, CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TComboBox::SetMaxLength(int N)
{
    FMaxLength = N;
    if (FHandle) SendMessageW(FHandle, CB_LIMITTEXT, static_cast<WPARAM>(N), 0);
}

void TComboBox::SaveState() { FItems = Items(); }

void TComboBox::SetItems(const std::vector<std::wstring>& Items)
{
    ClearItems();
    if (!FHandle) {
        FItems = Items;
        return;
    }
    // Thousands of items (every file of a large project): room for all at once, one repaint.
    size_t Chars = 0;
    for (const auto& S : Items) Chars += S.size() + 1;
    SendMessageW(FHandle, CB_INITSTORAGE, Items.size(), static_cast<LPARAM>(Chars * sizeof(wchar_t)));
    SendMessageW(FHandle, WM_SETREDRAW, FALSE, 0);
    FItems = Items;
    for (const auto& S : Items) SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    SendMessageW(FHandle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FHandle, nullptr, TRUE);
}

std::vector<std::wstring> TComboBox::Items() const
{
    if (!FHandle) return FItems;
    std::vector<std::wstring> R;
    const int N = Count();
    for (int I = 0; I < N; ++I) {
        LRESULT Len = SendMessageW(FHandle, CB_GETLBTEXTLEN, I, 0);
        std::wstring S(static_cast<size_t>(std::max<LRESULT>(Len, 0)) + 1, L'\0');
        SendMessageW(FHandle, CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(S.data()));
        S.resize(static_cast<size_t>(std::max<LRESULT>(Len, 0)));
        R.push_back(S);
    }
    return R;
}

int TComboBox::AddItem(const std::wstring& S)
{
    FItems.push_back(S);
    if (!FHandle) return static_cast<int>(FItems.size()) - 1;
    return static_cast<int>(SendMessageW(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

void TComboBox::ClearItems()
{
    FItems.clear();
    if (FHandle) SendMessageW(FHandle, CB_RESETCONTENT, 0, 0);
}

int TComboBox::Count() const
{
    return FHandle ? static_cast<int>(SendMessageW(FHandle, CB_GETCOUNT, 0, 0)) : static_cast<int>(FItems.size());
}

int TComboBox::ItemIndex() const { return FHandle ? static_cast<int>(SendMessageW(FHandle, CB_GETCURSEL, 0, 0)) : -1; }

void TComboBox::SetItemIndex(int I)
{
    if (FHandle) SendMessageW(FHandle, CB_SETCURSEL, static_cast<WPARAM>(I), 0);
}

bool TComboBox::CNCommand(WORD Code, WORD)
{
    if (Code != CBN_SELCHANGE && Code != CBN_EDITCHANGE) return false;
    if (OnChange) OnChange(this);
    return true;
}

// --- TListView ---

void TListView::CreateParams(TCreateParams& P)
{
    EnsureCommonControls();
    P.ClassName = LayerClass(L"Lumora.ListView", WC_LISTVIEWW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | (MultiSelect ? 0 : LVS_SINGLESEL) |
              (ShowColumnHeaders ? 0 : LVS_NOCOLUMNHEADER) | (ColumnClick ? 0 : LVS_NOSORTHEADER);
    P.ExStyle = WS_EX_CLIENTEDGE;
}

void TListView::AfterCreate()
{
    DWORD Ex = (CheckBoxes ? LVS_EX_CHECKBOXES : 0) | (RowSelect ? LVS_EX_FULLROWSELECT : 0);
    SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, Ex, Ex);
}

void TListView::AddColumn(const std::wstring& Caption, int Width)
{
    LVCOLUMNW C{};
    C.mask = LVCF_TEXT | LVCF_WIDTH;
    std::wstring T = Caption;
    C.pszText = T.data();
    C.cx = Width;
    const int N = static_cast<int>(SendMessageW(reinterpret_cast<HWND>(
        SendMessageW(FHandle, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    SendMessageW(FHandle, LVM_INSERTCOLUMNW, static_cast<WPARAM>(std::max(N, 0)), reinterpret_cast<LPARAM>(&C));
}

int TListView::Count() const { return FHandle ? static_cast<int>(SendMessageW(FHandle, LVM_GETITEMCOUNT, 0, 0)) : 0; }

int TListView::AddItem(const std::wstring& Caption, const std::vector<std::wstring>& SubItems, LPARAM Data)
{
    return InsertItem(Count(), Caption, SubItems, Data);
}

int TListView::InsertItem(int Index, const std::wstring& Caption, const std::vector<std::wstring>& SubItems,
                          LPARAM Data)
{
    FFilling = true;
    LVITEMW It{};
    It.mask = LVIF_TEXT | LVIF_PARAM;
    It.iItem = Index;
    std::wstring T = Caption;
    It.pszText = T.data();
    It.lParam = Data;
    const int I = static_cast<int>(SendMessageW(FHandle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&It)));
    for (size_t S = 0; S < SubItems.size(); ++S) SetItemText(I, static_cast<int>(S) + 1, SubItems[S]);
    FFilling = false;
    return I;
}

void TListView::DeleteItem(int I) { SendMessageW(FHandle, LVM_DELETEITEM, static_cast<WPARAM>(I), 0); }
void TListView::Clear() { SendMessageW(FHandle, LVM_DELETEALLITEMS, 0, 0); }

std::wstring TListView::ItemText(int I, int Column) const
{
    std::wstring Buf(1024, L'\0');
    for (;;) {
        LVITEMW It{};
        It.iSubItem = Column;
        It.pszText = Buf.data();
        It.cchTextMax = static_cast<int>(Buf.size());
        const int N = static_cast<int>(SendMessageW(FHandle, LVM_GETITEMTEXTW, static_cast<WPARAM>(I),
                                                    reinterpret_cast<LPARAM>(&It)));
        if (N + 1 < static_cast<int>(Buf.size())) return std::wstring(Buf.data(), static_cast<size_t>(std::max(N, 0)));
        Buf.resize(Buf.size() * 4);
    }
}

void TListView::SetItemText(int I, int Column, const std::wstring& S)
{
    LVITEMW It{};
    It.iSubItem = Column;
    std::wstring T = S;
    It.pszText = T.data();
    SendMessageW(FHandle, LVM_SETITEMTEXTW, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&It));
}

LPARAM TListView::ItemData(int I) const
{
    LVITEMW It{};
    It.mask = LVIF_PARAM;
    It.iItem = I;
    SendMessageW(FHandle, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&It));
    return It.lParam;
}

bool TListView::Checked(int I) const
{
    const auto S = SendMessageW(FHandle, LVM_GETITEMSTATE, static_cast<WPARAM>(I), LVIS_STATEIMAGEMASK);
    return ((S & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TListView::SetChecked(int I, bool C)
{
    LVITEMW It{};
    It.stateMask = LVIS_STATEIMAGEMASK;
    It.state = INDEXTOSTATEIMAGEMASK(C ? 2 : 1);
    SendMessageW(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&It));
}

int TListView::Selected() const
{
    return static_cast<int>(SendMessageW(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::SetSelected(int I)
{
    LVITEMW It{};
    It.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    It.state = 0;
    SendMessageW(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&It));
    if (I < 0) return;
    It.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&It));
    SendMessageW(FHandle, LVM_ENSUREVISIBLE, static_cast<WPARAM>(I), FALSE);
}

bool TListView::CNNotify(NMHDR* N, LRESULT& Result)
{
    Result = 0;
    if (N->code == NM_DBLCLK) {
        if (OnDblClick) OnDblClick(this);
        return true;
    }
    if (N->code != LVN_ITEMCHANGED || FFilling) return false;
    auto* L = reinterpret_cast<NMLISTVIEW*>(N);
    if (!(L->uChanged & LVIF_STATE) || L->iItem < 0) return false;
    const UINT OldImage = (L->uOldState & LVIS_STATEIMAGEMASK) >> 12, NewImage = (L->uNewState & LVIS_STATEIMAGEMASK) >> 12;
    if (OldImage && NewImage && OldImage != NewImage && OnItemChecked) OnItemChecked(this, L->iItem);
    if ((L->uOldState ^ L->uNewState) & LVIS_SELECTED)
        if (OnSelectItem) OnSelectItem(this);
    return true;
}

// --- TPanel, TPageControl ---

void TPanel::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Panel", nullptr);
    P.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    P.ExStyle = WS_EX_CONTROLPARENT;
}

void TPanel::WndProc(TMessage& M)
{
    if (M.Msg == WM_PAINT) {
        PAINTSTRUCT Ps;
        HDC Dc = BeginPaint(FHandle, &Ps);
        RECT R;
        GetClientRect(FHandle, &R);
        if (BevelOuter != bvNone) DrawEdge(Dc, &R, BevelOuter == bvRaised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
        const std::wstring T = Text();
        if (!T.empty()) {
            SetBkMode(Dc, TRANSPARENT);
            HGDIOBJ Old = SelectObject(Dc, FontHandle());
            DrawTextW(Dc, T.c_str(), static_cast<int>(T.size()), &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(Dc, Old);
        }
        EndPaint(FHandle, &Ps);
        M.Result = 0;
        return;
    }
    TControl::WndProc(M);
}

void TPageControl::AddPage(TPage& Page, const std::wstring& Name)
{
    Page.Create(*this, {0, 0, ClientWidth(), ClientHeight()});
    Page.Hide();
    FPages.push_back(&Page);
    FNames.push_back(Name);
    if (FActive < 0) SetActivePageIndex(0);
}

void TPageControl::SetActivePageIndex(int I)
{
    if (I < 0 || I >= PageCount()) return;
    FActive = I;
    for (int P = 0; P < PageCount(); ++P)
        if (P != I) FPages[static_cast<size_t>(P)]->Hide();
    FPages[static_cast<size_t>(I)]->Show();
}

// --- TImage ---

TImage::~TImage()
{
    if (FBitmap) DeleteObject(FBitmap);
}

void TImage::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Image", nullptr);
    P.Style = WS_CHILD | WS_VISIBLE;
}

void TImage::SetBitmap(HBITMAP Bitmap)
{
    if (FBitmap && FBitmap != Bitmap) DeleteObject(FBitmap);
    FBitmap = Bitmap;
    Invalidate();
}

bool TImage::LoadFromFile(const std::wstring& BmpFile)
{
    auto* B = static_cast<HBITMAP>(LoadImageW(nullptr, BmpFile.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!B) return false;
    SetBitmap(B);
    return true;
}

void TImage::WndProc(TMessage& M)
{
    if (M.Msg == WM_ERASEBKGND) {
        RECT R;
        GetClientRect(FHandle, &R);
        HDC Dc = reinterpret_cast<HDC>(M.WParam);
        FillRect(Dc, &R, ContainerBrush(FParent, Dc));
        M.Result = 1;
        return;
    }
    if (M.Msg == WM_PAINT) {
        PAINTSTRUCT Ps;
        HDC Dc = BeginPaint(FHandle, &Ps);
        if (FBitmap) {
            BITMAP Bm{};
            GetObjectW(FBitmap, sizeof Bm, &Bm);
            HDC Mem = CreateCompatibleDC(Dc);
            HGDIOBJ Old = SelectObject(Mem, FBitmap);
            RECT R;
            GetClientRect(FHandle, &R);
            if (Stretch) {
                SetStretchBltMode(Dc, HALFTONE);
                StretchBlt(Dc, 0, 0, R.right, R.bottom, Mem, 0, 0, Bm.bmWidth, Bm.bmHeight, SRCCOPY);
            } else {
                const int X = Center ? (R.right - Bm.bmWidth) / 2 : 0, Y = Center ? (R.bottom - Bm.bmHeight) / 2 : 0;
                BitBlt(Dc, X, Y, Bm.bmWidth, Bm.bmHeight, Mem, 0, 0, SRCCOPY);
            }
            SelectObject(Mem, Old);
            DeleteDC(Mem);
        }
        EndPaint(FHandle, &Ps);
        M.Result = 0;
        return;
    }
    TControl::WndProc(M);
}

// --- TBevel ---

void TBevel::CreateParams(TCreateParams& P)
{
    P.ClassName = LayerClass(L"Lumora.Bevel", nullptr);
    P.Style = WS_CHILD | WS_VISIBLE | WS_DISABLED; // never takes the mouse or the focus
}

void TBevel::WndProc(TMessage& M)
{
    if (M.Msg == WM_PAINT) {
        PAINTSTRUCT Ps;
        HDC Dc = BeginPaint(FHandle, &Ps);
        RECT R;
        GetClientRect(FHandle, &R);
        static constexpr UINT Flags[] = {BF_RECT, BF_RECT, BF_TOP, BF_BOTTOM, BF_LEFT, BF_RIGHT};
        DrawEdge(Dc, &R, Shape == bsBox ? BDR_SUNKENOUTER : EDGE_ETCHED, Flags[Shape]);
        EndPaint(FHandle, &Ps);
        M.Result = 0;
        return;
    }
    if (M.Msg == WM_ERASEBKGND) {
        RECT R;
        GetClientRect(FHandle, &R);
        HDC Dc = reinterpret_cast<HDC>(M.WParam);
        FillRect(Dc, &R, ContainerBrush(FParent, Dc));
        M.Result = 1;
        return;
    }
    TControl::WndProc(M);
}

// --- TToolBar ---

TToolBar::~TToolBar()
{
    for (TAction* A : FLinked) A->RemoveClient(this);
    if (FTips) SetHintOwner(FTips, nullptr);
}

void TToolBar::CreateParams(TCreateParams& P)
{
    EnsureCommonControls();
    P.ClassName = LayerClass(L"Lumora.ToolBar", TOOLBARCLASSNAMEW);
    P.Style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
              CCS_NOPARENTALIGN | (ShowCaptions ? TBSTYLE_LIST : 0);
}

void TToolBar::AfterCreate()
{
    SendMessageW(FHandle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (ShowCaptions) SendMessageW(FHandle, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    FTips = reinterpret_cast<HWND>(SendMessageW(FHandle, TB_GETTOOLTIPS, 0, 0));
    if (FTips) SetHintOwner(FTips, this);
}

void TToolBar::WndProc(TMessage& M)
{
    if (M.Msg == WM_DESTROY && FTips) {
        SetHintOwner(FTips, nullptr);
        FTips = nullptr;
    }
    TControl::WndProc(M);
}

void TToolBar::SetImages(HIMAGELIST Images) { SendMessageW(FHandle, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Images)); }

void TToolBar::AddButton(TAction* A)
{
    TBBUTTON B{};
    const int Command = 100 + static_cast<int>(FButtons.size());
    B.idCommand = Command;
    std::wstring Caption;
    if (!A) {
        B.fsStyle = BTNS_SEP;
        B.iBitmap = 6;
    } else {
        B.iBitmap = A->ImageIndex >= 0 ? A->ImageIndex : I_IMAGENONE;
        B.fsState = A->Enabled() ? TBSTATE_ENABLED : 0;
        B.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | (ShowCaptions ? BTNS_SHOWTEXT : 0);
        Caption = A->Caption();
        B.iString = ShowCaptions ? reinterpret_cast<INT_PTR>(Caption.c_str()) : -1;
        if (std::find(FLinked.begin(), FLinked.end(), A) == FLinked.end()) {
            FLinked.push_back(A);
            A->AddClient(this);
        }
    }
    SendMessageW(FHandle, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&B));
    FButtons.push_back({A, Command});
}

bool TToolBar::ButtonEnabled(int I) const
{
    return SendMessageW(FHandle, TB_ISBUTTONENABLED, static_cast<WPARAM>(FButtons.at(static_cast<size_t>(I)).Command), 0) != 0;
}

void TToolBar::ActionChanged()
{
    for (const auto& B : FButtons)
        if (B.Action) SendMessageW(FHandle, TB_ENABLEBUTTON, static_cast<WPARAM>(B.Command), MAKELONG(B.Action->Enabled(), 0));
}

void TToolBar::ClickButton(int I)
{
    const auto& B = FButtons.at(static_cast<size_t>(I));
    if (ButtonEnabled(I))
        SendMessageW(GetParent(FHandle), WM_COMMAND, MAKEWPARAM(B.Command, BN_CLICKED), reinterpret_cast<LPARAM>(FHandle));
}

bool TToolBar::CNCommand(WORD, WORD Id)
{
    for (const auto& B : FButtons)
        if (B.Command == Id && B.Action) {
            B.Action->Execute();
            return true;
        }
    return false;
}

bool TToolBar::CNNotify(NMHDR* N, LRESULT& Result)
{
    Result = 0;
    if (N->code != TTN_GETDISPINFOW) return false;
    auto* D = reinterpret_cast<NMTTDISPINFOW*>(N);
    for (const auto& B : FButtons)
        if (B.Command == static_cast<int>(N->idFrom) && B.Action) {
            const std::wstring H = B.Action->Hint();
            FTipText = H.substr(0, H.find(L'|'));
            D->lpszText = FTipText.data();
            return true;
        }
    return false;
}

// --- TSpinEdit ---

TSpinEdit::~TSpinEdit()
{
    if (FUpDown && IsWindow(FUpDown)) DestroyWindow(FUpDown);
}

void TSpinEdit::CreateParams(TCreateParams& P)
{
    EnsureCommonControls();
    P.ClassName = LayerClass(L"Lumora.SpinEdit", WC_EDITW);
    P.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    P.ExStyle = WS_EX_CLIENTEDGE;
}

void TSpinEdit::AfterCreate()
{
    if (FUpDown && IsWindow(FUpDown)) DestroyWindow(FUpDown);
    FUpDown = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                              WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_NOTHOUSANDS,
                              0, 0, 0, 0, GetParent(FHandle), nullptr, LayerInstance(), nullptr);
    SendMessageW(FUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(FHandle), 0);
    SendMessageW(FUpDown, UDM_SETRANGE32, static_cast<WPARAM>(MinValue), MaxValue);
    // One step at any speed: the control's own acceleration would jump by other amounts.
    UDACCEL Step{0, static_cast<UINT>(std::max(Increment, 1))};
    SendMessageW(FUpDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&Step));
    const std::wstring T = Text();
    SetValue(T.empty() ? MinValue : Value());
}

int TSpinEdit::Value() const
{
    const std::wstring T = Text();
    wchar_t* End = nullptr;
    long V = std::wcstol(T.c_str(), &End, 10);
    if (T.empty() || (End && *End)) V = MinValue;
    return static_cast<int>(std::clamp<long>(V, MinValue, MaxValue));
}

void TSpinEdit::SetValue(int V)
{
    V = std::clamp(V, MinValue, MaxValue);
    SetText(std::to_wstring(V));
    if (FUpDown) SendMessageW(FUpDown, UDM_SETPOS32, 0, V);
}

void TSpinEdit::SetEnabled(bool E)
{
    TControl::SetEnabled(E);
    if (FUpDown) EnableWindow(FUpDown, E);
}

bool TSpinEdit::CNCommand(WORD Code, WORD)
{
    if (Code != EN_CHANGE) return false;
    if (OnChange) OnChange(this);
    return true;
}
