#pragma once
// The library unit: exports, the configured paths and the wizard command.
#include <windows.h>

#include <string>

extern std::wstring NSISPath; // full path of makensis.exe
extern std::wstring LMDir;    // the product folder

bool LoadConfiguration(HWND ParentWnd);
bool ShowConfigDialog();
void RunWizard(HWND ParentWnd, const std::wstring& NSISPath, const std::wstring& LMDir, const std::wstring& HostFile,
               std::wstring& ScriptFileName);
std::wstring AboutText();

// Returns once the library's start-up is complete (it never returns in a
// process started with the switch that registers the file types).
void WaitForLibraryStartup();

// The library's comctl32 v6 activation context, around every export.
void ActivateLibraryContext(ULONG_PTR& Cookie);
void DeactivateLibraryContext(ULONG_PTR Cookie);

extern "C" {
BOOL __stdcall WizardClick(HWND ParentWnd, wchar_t** ResultFile, const wchar_t* HostFile);
void __stdcall BlockFree(void* P);
void __stdcall ConfigureClick(HWND ParentWnd);
void __stdcall ManualClick(HWND ParentWnd);
void __stdcall RunSplicerClick(HWND ParentWnd);
void __stdcall AboutClick(HWND ParentWnd);
void __stdcall WebsiteClick(HWND ParentWnd);
}
