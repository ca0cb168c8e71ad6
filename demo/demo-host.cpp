// Plays the script editor that loads the wizard library: loads the DLL,
// finds the seven exports by name and calls them the way the editor does.
//   demo-host.exe [/dll PATH] [/script FILE]         window with a button per command
//   demo-host.exe [/dll PATH] /call EXPORT [FILE]     one call, result on stdout
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using TWizardClick = BOOL(__stdcall*)(HWND, wchar_t**, const wchar_t*);
using TBlockFree = void(__stdcall*)(void*);
using TCommand = void(__stdcall*)(HWND);

struct TLibrary {
    HMODULE Module = nullptr;
    TWizardClick WizardClick = nullptr;
    TBlockFree BlockFree = nullptr;
    TCommand Commands[5] = {};
};

const wchar_t* const CommandNames[5] = {L"ConfigureClick", L"ManualClick", L"RunSplicerClick", L"AboutClick",
                                        L"WebsiteClick"};
const wchar_t* const CommandCaptions[5] = {L"Configure...", L"Manual", L"Picture tool", L"About...", L"Web site"};

TLibrary Lib;
std::wstring CurrentScript;
HWND ScriptEdit, ResultLabel;

bool LoadProduct(const std::wstring& Path)
{
    Lib.Module = LoadLibraryW(Path.c_str());
    if (!Lib.Module) return false;
    Lib.WizardClick = reinterpret_cast<TWizardClick>(GetProcAddress(Lib.Module, "WizardClick"));
    Lib.BlockFree = reinterpret_cast<TBlockFree>(GetProcAddress(Lib.Module, "BlockFree"));
    bool Ok = Lib.WizardClick && Lib.BlockFree;
    for (int I = 0; I < 5; ++I) {
        char Name[32];
        WideCharToMultiByte(CP_ACP, 0, CommandNames[I], -1, Name, sizeof Name, nullptr, nullptr);
        Lib.Commands[I] = reinterpret_cast<TCommand>(GetProcAddress(Lib.Module, Name));
        Ok = Ok && Lib.Commands[I];
    }
    return Ok;
}

// As the editor does: pass the open script, take the path back, free the block.
std::wstring RunWizard(HWND Owner, const std::wstring& Script, BOOL& Result)
{
    wchar_t* Block = nullptr;
    Result = Lib.WizardClick(Owner, &Block, Script.empty() ? nullptr : Script.c_str());
    std::wstring Path = Block ? Block : L"";
    Lib.BlockFree(Block);
    return Path;
}

LRESULT CALLBACK MainProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP)
{
    switch (Msg) {
    case WM_COMMAND:
        if (HIWORD(WP) == BN_CLICKED) {
            int Id = LOWORD(WP);
            if (Id == 100) {
                wchar_t Buf[4096];
                GetWindowTextW(ScriptEdit, Buf, 4096);
                BOOL R = FALSE;
                std::wstring Path = RunWizard(W, Buf, R);
                std::wstring Shown = L"WizardClick returned " + std::to_wstring(R) + L": " + Path;
                SetWindowTextW(ResultLabel, Shown.c_str());
                if (!Path.empty()) SetWindowTextW(ScriptEdit, Path.c_str());
            } else if (Id > 100 && Id <= 105) {
                Lib.Commands[Id - 101](W);
            }
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(W, Msg, WP, LP);
}

int RunWindow(HINSTANCE Inst)
{
    WNDCLASSW C{};
    C.lpfnWndProc = MainProc;
    C.hInstance = Inst;
    C.hCursor = LoadCursor(nullptr, IDC_ARROW);
    C.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    C.lpszClassName = L"QuillonDemoHost";
    RegisterClassW(&C);
    HWND W = CreateWindowW(L"QuillonDemoHost", L"Quillon (demo host)", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           560, 260, nullptr, nullptr, Inst, nullptr);
    HFONT Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto Make = [&](const wchar_t* Cls, const wchar_t* Text, DWORD Style, int X, int Y, int Cx, int Cy, int Id) {
        HWND H = CreateWindowW(Cls, Text, WS_CHILD | WS_VISIBLE | Style, X, Y, Cx, Cy, W,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), Inst, nullptr);
        SendMessageW(H, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
        return H;
    };
    Make(L"STATIC", L"Current script:", 0, 12, 14, 90, 18, 0);
    ScriptEdit = Make(L"EDIT", CurrentScript.c_str(), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 104, 12, 430, 22, 99);
    Make(L"BUTTON", L"Wizard...", BS_DEFPUSHBUTTON | WS_TABSTOP, 12, 48, 100, 28, 100);
    for (int I = 0; I < 5; ++I)
        Make(L"BUTTON", CommandCaptions[I], BS_PUSHBUTTON | WS_TABSTOP, 12 + (I % 4) * 106,
             I < 4 ? 84 : 120, 100, 28, 101 + I);
    ResultLabel = Make(L"STATIC", L"", 0, 12, 160, 520, 40, 0);
    ShowWindow(W, SW_SHOWNORMAL);
    MSG M;
    while (GetMessageW(&M, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(W, &M)) continue;
        TranslateMessage(&M);
        DispatchMessageW(&M);
    }
    return 0;
}

} // namespace

int wmain(int Argc, wchar_t** Argv)
{
    std::wstring Dll, Call, CallFile;
    {
        wchar_t Exe[MAX_PATH * 4];
        DWORD N = GetModuleFileNameW(nullptr, Exe, MAX_PATH * 4);
        std::wstring P(Exe, N);
        Dll = P.substr(0, P.find_last_of(L'\\') + 1) + L"LumoraWizard.dll";
    }
    for (int I = 1; I < Argc; ++I) {
        std::wstring A = Argv[I];
        if (A == L"/dll" && I + 1 < Argc) Dll = Argv[++I];
        else if (A == L"/script" && I + 1 < Argc) CurrentScript = Argv[++I];
        else if (A == L"/call" && I + 1 < Argc) {
            Call = Argv[++I];
            if (I + 1 < Argc) CallFile = Argv[++I];
        }
    }
    if (!LoadProduct(Dll)) {
        std::fwprintf(stderr, L"demo-host: cannot load %ls or its exports\n", Dll.c_str());
        return 2;
    }
    if (Call.empty()) return RunWindow(GetModuleHandleW(nullptr));

    // One call, owned by a plain window as in the editor.
    HWND Owner = CreateWindowW(L"STATIC", L"Quillon (demo host)", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    int Exit = 0;
    if (Call == L"WizardClick") {
        BOOL R = FALSE;
        std::wstring Path = RunWizard(Owner, CallFile, R);
        std::wprintf(L"result=%d\npath=%ls\n", static_cast<int>(R), Path.c_str());
    } else {
        Exit = 3;
        for (int I = 0; I < 5; ++I)
            if (Call == CommandNames[I]) {
                Lib.Commands[I](Owner);
                Exit = 0;
            }
    }
    std::fflush(stdout);
    DestroyWindow(Owner);
    FreeLibrary(Lib.Module);
    return Exit;
}
