#include "Seam.h"

#include <shellapi.h>

namespace {

TSeams RealSeams()
{
    TSeams S;
    S.MessageBox = [](HWND Owner, const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
        return ::MessageBoxW(Owner, Text.c_str(), Caption.empty() ? nullptr : Caption.c_str(), Flags);
    };
    S.ShellOpen = [](const TShellOpen& R) {
        return reinterpret_cast<INT_PTR>(::ShellExecuteW(R.Owner, R.Verb.empty() ? nullptr : R.Verb.c_str(),
                                                         R.File.c_str(), R.Params.empty() ? nullptr : R.Params.c_str(),
                                                         R.Dir.empty() ? nullptr : R.Dir.c_str(), R.Show));
    };
    S.GetOpenFileName = [](OPENFILENAMEW* O) { return ::GetOpenFileNameW(O); };
    S.GetSaveFileName = [](OPENFILENAMEW* O) { return ::GetSaveFileNameW(O); };
    S.ChooseColor = [](CHOOSECOLORW* C) { return ::ChooseColorW(C); };
    S.BrowseForFolder = [](BROWSEINFOW* B) { return ::SHBrowseForFolderW(B); };
    return S;
}

} // namespace

TSeams& Seams()
{
    static TSeams S = RealSeams();
    return S;
}

void ResetSeams() { Seams() = RealSeams(); }

int ShowMessageBox(HWND Owner, const std::wstring& Text, const wchar_t* Caption, UINT Flags)
{
    return Seams().MessageBox(Owner, Text, Caption ? Caption : L"", Flags);
}

INT_PTR ShellOpen(HWND Owner, const std::wstring& File, const std::wstring& Params, const std::wstring& Dir, int Show)
{
    return Seams().ShellOpen(TShellOpen{Owner, L"open", File, Params, Dir, Show});
}
