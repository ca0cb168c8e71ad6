#pragma once
// The Windows side of Utils: registry, NSIS folder, folder picker, HTML help,
// file tests and the write probe, the enabled look of controls, and what
// the library prepares at load (settings store, check-box size, the switch
// that registers the script file types).
#include <windows.h>

#include "ui/Form.h"
#include "ui/IniFiles.h"

#include <memory>
#include <string>

class TControl;

// --- Registry, NSIS, folders ---

// The string value Name (empty: the default value) of Key in the 32-bit view; empty when absent.
std::wstring ReadStringFromRegistry(HKEY RootKey, const std::wstring& Key, const std::wstring& Name);
// The NSIS installation folder with a final "\", or empty. (Root: for tests.)
std::wstring GetNSISDir(HKEY Root = HKEY_LOCAL_MACHINE);
bool BrowseForFolder(const std::wstring& Caption, std::wstring& Directory);
bool DirectoryExists(const std::wstring& Name);
bool FileHasAttr(const std::wstring& Name, DWORD Attr);
bool FileExists(const std::wstring& Name);
// Creates and at once removes a probe file "chk-PROCESS-ATTEMPT.tmp" in Folder.
bool CanWriteToFolder(const std::wstring& Folder);
void CheckAdminRights(const std::wstring& Folder);
void EnableControl(TControl& Control, bool Enabled);

// --- HTML help ---

using THtmlHelpFunc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
extern THtmlHelpFunc HtmlHelpFunc;
// Loads HHCTRL.OCX from the system folder (never from the search path) on first use.
bool LoadHtmlHelp();
void FreeHtmlHelp();

// --- Start-up ---

// Reads what a registry value holds without ever failing: the default when
// it cannot be read; integers are kept as text.
class TSafeRegistryIniFile : public TRegistryIniFile {
public:
    using TRegistryIniFile::TRegistryIniFile;
    std::wstring ReadString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Default) override;
    int ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default) override;
    void WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value) override;
};

// The library's hints: from Windows XP on they cast a shadow.
class TShadowedHintWindow : public THintWindow {
public:
    void CreateParams(TCreateParams& P) const override;
};

extern std::wstring SettingsFile; // the host program's path with ".ini"
extern std::unique_ptr<TCustomIniFile> SettingsIni;
extern bool IsWinXP;
extern int CheckWidth, CheckHeight; // one check-box glyph of the system

inline constexpr const wchar_t* SettingsRegistryKey = L"Software\\Zell Software\\VER Avev";

// The module that holds this code (the DLL, or a test program).
HMODULE LibModule();
std::wstring HostExePath();
std::wstring SettingsIniPath(); // the host program's path with ".ini"
// The host's command line holds Switch after "-" or "/", in any case.
bool HasSwitch(const std::wstring& Switch);
void GetCheckSize();
// Writes the .nsi and .nsh file types for the host program; throws "Can't register extension.".
void RegisterFileAssociations();
// With the switch "qued": registers the file types (a failure is shown) and ends the process with 0.
void CheckRegisterSwitch();

// What the library prepares when it is loaded, and releases when unloaded
// (the switch is handled apart, see LibraryInit).
void UtilsStartup();
void UtilsShutdown();
