#include "ui/Dialogs.h"

#include <algorithm>

namespace {

// "|"-separated filter text to the dialog's pairs of zero-terminated strings.
std::wstring DialogFilter(const std::wstring& Filter)
{
    std::wstring F = Filter;
    for (auto& C : F)
        if (C == L'|') C = L'\0';
    F.push_back(L'\0');
    F.push_back(L'\0');
    return F;
}

} // namespace

BOOL TOpenDialog::Show(OPENFILENAMEW& O) { return IsSave() ? GetSaveFileNameW(&O) : GetOpenFileNameW(&O); }

bool TOpenDialog::Execute(HWND Owner)
{
    // Room for a selection of a whole program folder: 20,000 names and more.
    std::vector<wchar_t> Buf(MultiSelect ? 1 << 20 : 4 * MAX_PATH, L'\0');
    FileName.copy(Buf.data(), std::min(FileName.size(), Buf.size() - 1));
    const std::wstring F = DialogFilter(Filter);
    OPENFILENAMEW O{};
    O.lStructSize = sizeof O;
    O.hwndOwner = Owner;
    O.lpstrFilter = Filter.empty() ? nullptr : F.c_str();
    O.nFilterIndex = 1;
    O.lpstrFile = Buf.data();
    O.nMaxFile = static_cast<DWORD>(Buf.size());
    O.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    O.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    O.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (IsSave()) {
        if (OverwritePrompt) O.Flags |= OFN_OVERWRITEPROMPT;
    } else {
        O.Flags |= OFN_FILEMUSTEXIST;
        if (MultiSelect) O.Flags |= OFN_ALLOWMULTISELECT;
    }
    if (!Show(O)) return false;
    Files.clear();
    const wchar_t* P = Buf.data();
    std::wstring First = P;
    P += First.size() + 1;
    if (MultiSelect && *P) {
        // A folder followed by the names chosen in it.
        std::wstring Dir = First;
        if (!Dir.empty() && Dir.back() != L'\\') Dir += L'\\';
        while (*P) {
            std::wstring Name = P;
            Files.push_back(Dir + Name);
            P += Name.size() + 1;
        }
    } else {
        Files.push_back(First);
    }
    FileName = Files.front();
    return true;
}

BOOL TColorDialog::Show(CHOOSECOLORW& C) { return ChooseColorW(&C); }

bool TColorDialog::Execute(HWND Owner)
{
    CHOOSECOLORW C{};
    C.lStructSize = sizeof C;
    C.hwndOwner = Owner;
    C.rgbResult = Color;
    C.lpCustColors = FCustom;
    C.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!Show(C)) return false;
    Color = C.rgbResult;
    return true;
}
