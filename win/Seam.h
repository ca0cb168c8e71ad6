#pragma once
// Everything that would wait for a person or leave the process goes through
// here: message boxes, the shell's open verb and the common dialogs. The
// library uses the real calls; tests replace them and script the answers.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <functional>
#include <string>

struct TShellOpen {
    HWND Owner = nullptr;
    std::wstring Verb, File, Params, Dir;
    int Show = SW_SHOWNORMAL;
};

struct TSeams {
    std::function<int(HWND Owner, const std::wstring& Text, const std::wstring& Caption, UINT Flags)> MessageBox;
    std::function<INT_PTR(const TShellOpen&)> ShellOpen; // ShellExecuteW's result
    std::function<BOOL(OPENFILENAMEW*)> GetOpenFileName;
    std::function<BOOL(OPENFILENAMEW*)> GetSaveFileName;
    std::function<BOOL(CHOOSECOLORW*)> ChooseColor;
    std::function<PIDLIST_ABSOLUTE(BROWSEINFOW*)> BrowseForFolder;
};

TSeams& Seams();
void ResetSeams(); // back to the real calls

// A message box with a caption; a null caption gives the system's default.
int ShowMessageBox(HWND Owner, const std::wstring& Text, const wchar_t* Caption, UINT Flags);
INT_PTR ShellOpen(HWND Owner, const std::wstring& File, const std::wstring& Params, const std::wstring& Dir,
                  int Show = SW_SHOWNORMAL);
