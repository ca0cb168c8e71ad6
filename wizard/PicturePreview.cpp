/*
 * Builds a small child dialog template in memory, hangs it on an explorer-style open dialog and
 * refills its picture and size controls when the selection changes. The constructor writes the
 * template once, and Attach puts it, the hook and the object's address into the OPENFILENAMEW. The
 * system then calls Hook, which finds the object through the dialog's user data and passes
 * selection changes on to Show. Show loads the file as a TPicture, scales it with FitInto and
 * keeps the result in FShown until the next selection replaces it.
 */
#include "PicturePreview.h"

#include "Pictures.h"

#include <dlgs.h>

#include <algorithm>
#include <cstring>

namespace {

// Appends to a dialog template in the layout the dialog manager reads.
class TTemplateWriter {
public:
    // Bytes collect in FBytes; the caller's vector stays untouched until Finish.
    explicit TTemplateWriter(std::vector<DWORD>& Out) : FOut(Out) {}

    void Word(WORD W) { FBytes.insert(FBytes.end(), reinterpret_cast<BYTE*>(&W), reinterpret_cast<BYTE*>(&W) + 2); }
    void Dword(DWORD D)
    {
        Word(LOWORD(D));
        Word(HIWORD(D));
    }
    void Text(const wchar_t* S)
    {
        for (; *S; ++S) Word(*S);
        Word(0);
    }
    void Align()
    {
        while (FBytes.size() % 4) FBytes.push_back(0);
    }
    // Items has to equal the number of Static calls that follow, because the dialog manager reads
    // that many entries.
    void Header(DWORD Style, WORD Items, short Cx, short Cy)
    {
        Dword(Style);
        Dword(0);
        Word(Items);
        Word(0);
        Word(0);
        Word(static_cast<WORD>(Cx));
        Word(static_cast<WORD>(Cy));
        Word(0); // no menu
        Word(0); // the default class
        Word(0); // no title
        Word(8); // DS_SETFONT: point size and face
        Text(L"MS Shell Dlg");
    }
    void Static(DWORD Style, short X, short Y, short Cx, short Cy, WORD Id)
    {
        // An item entry must start on a DWORD boundary, and the texts before it can end halfway
        // through one.
        Align();
        Dword(WS_CHILD | WS_VISIBLE | Style);
        Dword(0);
        Word(static_cast<WORD>(X));
        Word(static_cast<WORD>(Y));
        Word(static_cast<WORD>(Cx));
        Word(static_cast<WORD>(Cy));
        Word(Id);
        // 0xFFFF announces a class number in place of a class name.
        Word(0xFFFF);
        Word(0x0082); // static
        Word(0);      // no text
        Word(0);      // no creation data
    }
    void Finish()
    {
        // Padding first makes the size a multiple of four, so the division below drops no bytes.
        Align();
        FOut.assign(FBytes.size() / 4, 0);
        std::memcpy(FOut.data(), FBytes.data(), FBytes.size());
    }

private:
    std::vector<DWORD>& FOut;
    std::vector<BYTE> FBytes;
};

// The picture scaled into W x H, centred, on the dialog's face colour.
HBITMAP FitInto(HBITMAP Picture, int PicW, int PicH, int W, int H)
{
    BITMAPINFO Bi{};
    Bi.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HBITMAP B = CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!B) return nullptr;
    HDC Dst = CreateCompatibleDC(nullptr), Src = CreateCompatibleDC(nullptr);
    HGDIOBJ OldDst = SelectObject(Dst, B), OldSrc = SelectObject(Src, Picture);
    RECT All{0, 0, W, H};
    FillRect(Dst, &All, GetSysColorBrush(COLOR_BTNFACE));
    // The 1.0 keeps small pictures at their own size. A 196 x 100 picture in a 98 x 74 box gives
    // min(1, 0.5, 0.74) = 0.5, so it is drawn 98 x 50 at (0, 12). PicW and PicH must not be zero.
    const double Scale = std::min({1.0, static_cast<double>(W) / PicW, static_cast<double>(H) / PicH});
    const int Cx = std::max(1, static_cast<int>(PicW * Scale)), Cy = std::max(1, static_cast<int>(PicH * Scale));
    SetStretchBltMode(Dst, HALFTONE);
    StretchBlt(Dst, (W - Cx) / 2, (H - Cy) / 2, Cx, Cy, Src, 0, 0, PicW, PicH, SRCCOPY);
    GdiFlush();
    SelectObject(Src, OldSrc);
    SelectObject(Dst, OldDst);
    DeleteDC(Src);
    DeleteDC(Dst);
    return B;
}

} // namespace

TPicturePreview::TPicturePreview()
{
    // The standard controls take the place of stc32; the pane stands to its right.
    TTemplateWriter T(FTemplate);
    T.Header(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT, 3, 118, 110);
    T.Static(SS_LEFT, 0, 0, 8, 110, stc32);
    T.Static(SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN, 14, 16, 100, 76, PictureId);
    T.Static(SS_CENTER | SS_NOPREFIX, 14, 96, 100, 10, SizeId);
    T.Finish();
}

TPicturePreview::~TPicturePreview()
{
    // The static control does not own the bitmap set with STM_SETIMAGE, so it is released by this
    // object.
    if (FShown) DeleteObject(FShown);
}

void TPicturePreview::Attach(OPENFILENAMEW& O)
{
    O.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    // With OFN_ENABLETEMPLATEHANDLE this field carries the template's memory instead of a module
    // handle.
    O.hInstance = reinterpret_cast<HINSTANCE>(FTemplate.data());
    O.lpfnHook = &TPicturePreview::Hook;
    O.lCustData = reinterpret_cast<LPARAM>(this);
}

void TPicturePreview::Detach(OPENFILENAMEW& O)
{
    O.Flags &= ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE);
    O.hInstance = nullptr;
    O.lpfnHook = nullptr;
    O.lCustData = 0;
}

UINT_PTR CALLBACK TPicturePreview::Hook(HWND Dlg, UINT Msg, WPARAM, LPARAM LP)
{
    // Nothing may leave a dialog procedure: a failed preview just stays empty.
    try {
        if (Msg == WM_INITDIALOG) {
            // At WM_INITDIALOG the parameter points to the OPENFILENAMEW, whose lCustData is the
            // object stored by Attach. Messages that come earlier find zero here and are skipped
            // by the Self test.
            SetWindowLongPtrW(Dlg, DWLP_USER, reinterpret_cast<const OPENFILENAMEW*>(LP)->lCustData);
            return 0;
        }
        auto* Self = reinterpret_cast<TPicturePreview*>(GetWindowLongPtrW(Dlg, DWLP_USER));
        if (Self && Msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(LP)->code == CDN_SELCHANGE) Self->Show(Dlg);
    } catch (...) {
    }
    return 0;
}

void TPicturePreview::Show(HWND Dlg)
{
    wchar_t Path[4 * MAX_PATH] = {};
    // The hook gets the child dialog; the file dialog that answers CDM messages is its parent.
    const LRESULT N = SendMessageW(GetParent(Dlg), CDM_GETFILEPATH, 4 * MAX_PATH, reinterpret_cast<LPARAM>(Path));
    std::wstring Size;
    HBITMAP Shown = nullptr;
    const DWORD Attr = N > 0 ? GetFileAttributesW(Path) : INVALID_FILE_ATTRIBUTES;
    if (Attr != INVALID_FILE_ATTRIBUTES && !(Attr & FILE_ATTRIBUTE_DIRECTORY)) {
        TPicture P;
        if (P.LoadFromFile(Path) == TPictureStatus::Ok) {
            Size = std::to_wstring(P.Width()) + L" x " + std::to_wstring(P.Height()) + L" px";
            HWND Box = GetDlgItem(Dlg, PictureId);
            RECT R{};
            GetClientRect(Box, &R);
            // Two pixels are left for the sunken edge. A picture without a bitmap still shows its
            // size.
            if (P.Bitmap() && R.right > 2 && R.bottom > 2)
                Shown = FitInto(P.Bitmap(), P.Width(), P.Height(), R.right - 2, R.bottom - 2);
        } else {
            Size = L"No preview";
        }
    }
    SetDlgItemTextW(Dlg, SizeId, Size.c_str());
    SendDlgItemMessageW(Dlg, PictureId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Shown));
    // The old bitmap goes after the control has received the new one, so the control is not left
    // with a deleted handle.
    if (FShown) DeleteObject(FShown);
    FShown = Shown;
}
