#include "UtilsWin.h"

#include "Seam.h"
#include "core/UGlobals.h"
#include "core/Utils.h"
#include "ui/Control.h"
#include "ui/Form.h"

#include <shlobj.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

THtmlHelpFunc HtmlHelpFunc = nullptr;
std::wstring SettingsFile;
std::unique_ptr<TCustomIniFile> SettingsIni;
bool IsWinXP = false;
int CheckWidth = 0, CheckHeight = 0;

namespace {

HMODULE HtmlHelpModule = nullptr;

std::wstring WithBackslash(const std::wstring& S) { return !S.empty() && S.back() == L'\\' ? S : S + L'\\'; }

} // namespace

std::wstring HostExePath()
{
    std::vector<wchar_t> Buf(MAX_PATH);
    DWORD N;
    while ((N = GetModuleFileNameW(nullptr, Buf.data(), static_cast<DWORD>(Buf.size()))) >= Buf.size())
        Buf.resize(Buf.size() * 2);
    return std::wstring(Buf.data(), N);
}

HMODULE LibModule()
{
    HMODULE M = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LibModule), &M);
    return M;
}

std::wstring SettingsIniPath()
{
    std::wstring Path = HostExePath();
    if (auto Dot = Path.find_last_of(L".\\/:"); Dot != std::wstring::npos && Path[Dot] == L'.') Path.erase(Dot);
    return Path + L".ini";
}

// --- Registry, NSIS, folders ---

std::wstring ReadStringFromRegistry(HKEY RootKey, const std::wstring& Key, const std::wstring& Name)
{
    HKEY K = nullptr;
    if (RegOpenKeyExW(RootKey, Key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &K) != ERROR_SUCCESS) return {};
    std::wstring Result;
    bool Failed = false;
    DWORD Type = 0, Size = 0;
    const wchar_t* Value = Name.empty() ? nullptr : Name.c_str();
    LONG R = RegQueryValueExW(K, Value, nullptr, &Type, nullptr, &Size);
    if (R == ERROR_SUCCESS) {
        if (Type != REG_SZ && Type != REG_EXPAND_SZ) {
            Failed = true;
        } else {
            std::vector<wchar_t> Buf(Size / sizeof(wchar_t) + 1, L'\0');
            Size = static_cast<DWORD>(Buf.size() * sizeof(wchar_t));
            if (RegQueryValueExW(K, Value, nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Size) == ERROR_SUCCESS)
                Result = Buf.data();
            else
                Failed = true;
        }
    }
    RegCloseKey(K);
    if (Failed) {
        ShowMessageBox(GetActiveWindow(), L"Exception in ToolsAPIUtils.ReadStringFromRegistry()!", L"Quillon",
                       MB_ICONERROR | MB_OK);
        return {};
    }
    return Result;
}

std::wstring GetNSISDir(HKEY Root)
{
    std::wstring Dir = ReadStringFromRegistry(Root, L"SOFTWARE\\NSIS", L"");
    if (Dir.empty()) Dir = ReadStringFromRegistry(Root, L"SOFTWARE\\NSIS\\Unicode", L"");
    return Dir.empty() ? Dir : WithBackslash(Dir);
}

namespace {

int CALLBACK BrowseCallback(HWND W, UINT Msg, LPARAM, LPARAM Data)
{
    if (Msg == BFFM_INITIALIZED && Data) SendMessageW(W, BFFM_SETSELECTIONW, TRUE, Data);
    return 0;
}

} // namespace

bool BrowseForFolder(const std::wstring& Caption, std::wstring& Directory)
{
    if (!DirectoryExists(Directory)) Directory.clear();
    IMalloc* Malloc = nullptr;
    if (FAILED(SHGetMalloc(&Malloc)) || !Malloc) return false;
    auto* Buffer = static_cast<wchar_t*>(Malloc->Alloc(MAX_PATH * sizeof(wchar_t)));
    bool Result = false;
    if (Buffer) {
        Buffer[0] = L'\0';
        BROWSEINFOW Bi{};
        TForm* Active = Screen().ActiveForm();
        Bi.hwndOwner = Active ? Active->Handle() : GetActiveWindow();
        Bi.pszDisplayName = Buffer;
        Bi.lpszTitle = Caption.c_str();
        Bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_UAHINT;
        if (!Directory.empty()) {
            Bi.lpfn = BrowseCallback;
            Bi.lParam = reinterpret_cast<LPARAM>(Directory.c_str());
        }
        // The picker is modal to its owner only; keep the library's other forms out of reach.
        std::vector<HWND> Disabled;
        for (TForm* F : Screen().Forms())
            if (F->Handle() != Bi.hwndOwner && IsWindowEnabled(F->Handle()) && IsWindowVisible(F->Handle())) {
                EnableWindow(F->Handle(), FALSE);
                Disabled.push_back(F->Handle());
            }
        PIDLIST_ABSOLUTE List = nullptr;
        try {
            List = Seams().BrowseForFolder(&Bi);
        } catch (...) {
            for (HWND W : Disabled) EnableWindow(W, TRUE);
            Malloc->Free(Buffer);
            Malloc->Release();
            throw;
        }
        for (HWND W : Disabled) EnableWindow(W, TRUE);
        if (List) {
            // A pick that has no file-system path is not a folder choice.
            Result = SHGetPathFromIDListW(List, Buffer) != FALSE;
            Malloc->Free(List);
            if (Result) Directory = Buffer;
        }
        Malloc->Free(Buffer);
    }
    Malloc->Release();
    return Result;
}

bool DirectoryExists(const std::wstring& Name)
{
    if (Name.empty()) return false;
    DWORD A = GetFileAttributesW(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileHasAttr(const std::wstring& Name, DWORD Attr)
{
    DWORD A = GetFileAttributesW(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & Attr) == Attr;
}

bool FileExists(const std::wstring& Name)
{
    DWORD A = GetFileAttributesW(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

bool CanWriteToFolder(const std::wstring& Folder)
{
    // A probe name of this process and attempt: two runs probing one folder at
    // once never meet, and neither a probe of another run nor a file the user
    // keeps under a probe name says the folder cannot be written.
    static std::atomic<unsigned> Attempt{0};
    for (int Tries = 0; Tries < 100; ++Tries) {
        const std::wstring F = WithBackslash(Folder) + L"chk-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++Attempt) + L".tmp";
        HANDLE H = CreateFileW(F.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (H != INVALID_HANDLE_VALUE) {
            // Closing removes the probe; nothing is deleted by name, so a file of someone else is never touched.
            CloseHandle(H);
            return true;
        }
        const DWORD E = GetLastError();
        if (E != ERROR_FILE_EXISTS && E != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

void CheckAdminRights(const std::wstring& Folder)
{
    if (CanWriteToFolder(Folder)) return;
    ShowMessageBox(GetActiveWindow(),
                   L"You need an Administrator rights to write into specific folders (e.g. C:\\Program Files (x86)\\).\r\n"
                   L"Without it some operations (like copying the files, etc.) may fail!\r\n"
                   L"If some error occurs try to run this app as Administrator.",
                   L"Warning", MB_ICONWARNING | MB_OK);
}

void EnableControl(TControl& Control, bool Enabled)
{
    Control.SetEnabled(Enabled);
    Control.SetColor(Enabled ? clWindow : clBtnFace);
}

// --- HTML help ---

bool LoadHtmlHelp()
{
    if (!HtmlHelpModule) {
        wchar_t Sys[MAX_PATH];
        UINT N = GetSystemDirectoryW(Sys, MAX_PATH);
        if (N == 0 || N >= MAX_PATH) return false;
        // A full path, and its dependencies from the system folder too: a file planted beside the host is never used.
        const std::wstring Path = WithBackslash(Sys) + L"HHCTRL.OCX";
        HtmlHelpModule = LoadLibraryExW(Path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (HtmlHelpModule && !HtmlHelpFunc)
        HtmlHelpFunc = reinterpret_cast<THtmlHelpFunc>(reinterpret_cast<void*>(GetProcAddress(HtmlHelpModule, "HtmlHelpW")));
    return HtmlHelpFunc != nullptr;
}

void FreeHtmlHelp()
{
    HtmlHelpFunc = nullptr;
    if (HtmlHelpModule) FreeLibrary(HtmlHelpModule);
    HtmlHelpModule = nullptr;
}

// --- Start-up ---

std::wstring TSafeRegistryIniFile::ReadString(const std::wstring& Section, const std::wstring& Ident,
                                              const std::wstring& Default)
{
    try {
        return TRegistryIniFile::ReadString(Section, Ident, Default);
    } catch (...) {
        return Default;
    }
}

int TSafeRegistryIniFile::ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default)
{
    int V = Default;
    return TryStrToInt(ReadString(Section, Ident, std::to_wstring(Default)), V) ? V : Default;
}

void TSafeRegistryIniFile::WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value)
{
    WriteString(Section, Ident, std::to_wstring(Value));
}

bool HasSwitch(const std::wstring& Switch)
{
    // The command line split as the host's runtime splits it: blanks separate, quotes group.
    const std::wstring Line = GetCommandLineW();
    std::vector<std::wstring> Args;
    std::wstring Cur;
    bool Quoted = false, Any = false;
    for (wchar_t C : Line) {
        if (C == L'"') {
            Quoted = !Quoted;
            Any = true;
        } else if (!Quoted && (C == L' ' || C == L'\t')) {
            if (Any) Args.push_back(Cur);
            Cur.clear();
            Any = false;
        } else {
            Cur += C;
            Any = true;
        }
    }
    if (Any) Args.push_back(Cur);
    for (size_t I = 1; I < Args.size(); ++I) {
        const std::wstring& A = Args[I];
        if (A.size() < 2 || (A[0] != L'-' && A[0] != L'/')) continue;
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.c_str() + 1, -1, Switch.c_str(), -1) == CSTR_EQUAL)
            return true;
    }
    return false;
}

void GetCheckSize()
{
    HBITMAP B = LoadBitmapW(nullptr, MAKEINTRESOURCEW(32759)); // OBM_CHECKBOXES: 4 columns, 3 rows
    if (!B) return;
    BITMAP Bm{};
    GetObjectW(B, sizeof Bm, &Bm);
    CheckWidth = Bm.bmWidth / 4;
    CheckHeight = Bm.bmHeight / 3;
    DeleteObject(B);
}

namespace {

class TClassesKey {
public:
    ~TClassesKey() { Close(); }
    void Close()
    {
        if (FKey) RegCloseKey(FKey);
        FKey = nullptr;
    }
    void Open(const std::wstring& Key)
    {
        Close();
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, Key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr) !=
            ERROR_SUCCESS) {
            FKey = nullptr;
            throw std::runtime_error("Can't register extension.");
        }
    }
    std::wstring ReadDefault()
    {
        DWORD Type = 0, Size = 0;
        if (RegQueryValueExW(FKey, nullptr, nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS ||
            (Type != REG_SZ && Type != REG_EXPAND_SZ))
            return {};
        std::vector<wchar_t> Buf(Size / sizeof(wchar_t) + 1, L'\0');
        Size = static_cast<DWORD>(Buf.size() * sizeof(wchar_t));
        if (RegQueryValueExW(FKey, nullptr, nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Size) != ERROR_SUCCESS)
            return {};
        return Buf.data();
    }
    void WriteDefault(const std::wstring& V)
    {
        if (RegSetValueExW(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(V.c_str()),
                           static_cast<DWORD>((V.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            throw std::runtime_error("Can't register extension.");
    }
    std::wstring GetKeyDefault(const std::wstring& Key, const std::wstring& Default)
    {
        Open(Key);
        std::wstring V = ReadDefault();
        if (V.empty()) {
            WriteDefault(Default);
            V = Default;
        }
        return V;
    }
    void SetKeyDefault(const std::wstring& Key, const std::wstring& Value)
    {
        Open(Key);
        WriteDefault(Value);
    }

private:
    HKEY FKey = nullptr;
};

void RegisterFileType(TClassesKey& Reg, const std::wstring& Type, const std::wstring& Description)
{
    const std::wstring Host = HostExePath();
    Reg.GetKeyDefault(Type, Description);
    Reg.GetKeyDefault(Type + L"\\DefaultIcon", Host + L",1");
    // The path quoted, so a host in a folder with blanks opens the file and nothing else.
    Reg.SetKeyDefault(Type + L"\\Shell\\open\\Command", L"\"" + Host + L"\" \"%1\"");
}

} // namespace

void RegisterFileAssociations()
{
    TClassesKey Reg;
    RegisterFileType(Reg, Reg.GetKeyDefault(L".nsi", L"NSIS.Script"), L"NSIS Script File");
    RegisterFileType(Reg, Reg.GetKeyDefault(L".nsh", L"NSIS.Header"), L"NSIS Header File");
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

void CheckRegisterSwitch()
{
    if (!HasSwitch(L"qued")) return;
    try {
        RegisterFileAssociations();
    } catch (const std::exception& E) {
        std::wstring Msg;
        for (const char* P = E.what(); *P; ++P) Msg += static_cast<wchar_t>(static_cast<unsigned char>(*P));
        try {
            ShowMessageBox(nullptr, Msg, Application().Title.c_str(), MB_ICONSTOP | MB_OK);
        } catch (...) {
        }
    } catch (...) {
    }
    ExitProcess(0);
}

void TShadowedHintWindow::CreateParams(TCreateParams& P) const
{
    THintWindow::CreateParams(P);
    if (IsWinXP) P.ClassStyle |= CS_DROPSHADOW;
}

void UtilsStartup()
{
    Application().Title = std::wstring(WizardName) + L" v" + WizardVersion;
    SettingsFile = SettingsIniPath();
    try {
        if (FileExists(SettingsFile) && !FileHasAttr(SettingsFile, FILE_ATTRIBUTE_READONLY))
            SettingsIni = std::make_unique<TIniFile>(SettingsFile);
        else
            SettingsIni = std::make_unique<TSafeRegistryIniFile>(SettingsRegistryKey);
    } catch (...) {
        SettingsIni.reset(); // nothing reads through it; a key that cannot be made leaves it empty
    }
    OSVERSIONINFOW V{};
    V.dwOSVersionInfoSize = sizeof V;
    IsWinXP = GetVersionExW(&V) && V.dwPlatformId == VER_PLATFORM_WIN32_NT &&
              ((V.dwMajorVersion == 5 && V.dwMinorVersion >= 1) || V.dwMajorVersion > 5);
    Application().SetHintWindowClass<TShadowedHintWindow>();
    GetCheckSize();
    // A failure stopped in a window procedure: the application's exception box.
    Application().OnException = [] {
        try {
            throw;
        } catch (const std::exception& E) {
            std::wstring Msg;
            for (const char* P = E.what(); *P; ++P) Msg += static_cast<wchar_t>(static_cast<unsigned char>(*P));
            ShowMessageBox(GetActiveWindow(), Msg, Application().Title.c_str(), MB_ICONSTOP | MB_OK);
        } catch (...) {
        }
    };
}

void UtilsShutdown()
{
    // Runs inside the loader lock: freeing another library there can deadlock or
    // leave it running code of its own; the help control stays until the process ends.
    HtmlHelpFunc = nullptr;
    HtmlHelpModule = nullptr;
    ReleaseLanguageFile();
    SettingsIni.reset();
    SettingsFile.clear();
}
