// The exports the host editor calls. Each one runs on the host's thread with
// the library's activation context, and no failure passes back into the host.
#include "Library.h"

#include "wizard/UWizard.h"
#include "win/Seam.h"
#include "win/UConfigForm.h"
#include "core/UGlobals.h"
#include "win/UtilsWin.h"

#include <memory>
#include <vector>

std::wstring NSISPath;
std::wstring LMDir;

namespace {

HANDLE ActCtx = INVALID_HANDLE_VALUE;

// Runs Body; any failure shows Text (when given) owned by ParentWnd.
template <class F> void Guarded(HWND ParentWnd, const wchar_t* Text, F&& Body)
{
    try {
        Body();
    } catch (...) {
        if (Text) {
            try {
                ShowMessageBox(ParentWnd, Text, nullptr, MB_ICONERROR | MB_OK);
            } catch (...) {
            }
        }
    }
}

// The library's comctl32 v6 manifest for the span of one export.
class TContextScope {
public:
    TContextScope()
    {
        WaitForLibraryStartup();
        ActivateLibraryContext(FCookie);
    }
    ~TContextScope() { DeactivateLibraryContext(FCookie); }
    TContextScope(const TContextScope&) = delete;
    TContextScope& operator=(const TContextScope&) = delete;

private:
    ULONG_PTR FCookie = 0;
};

std::wstring ReadIni(const std::wstring& File, const wchar_t* Key)
{
    std::vector<wchar_t> Buf(1024);
    for (;;) {
        DWORD N = GetPrivateProfileStringW(L"Lumora", Key, L"", Buf.data(), static_cast<DWORD>(Buf.size()), File.c_str());
        if (N + 1 < Buf.size()) return std::wstring(Buf.data(), N);
        Buf.resize(Buf.size() * 4);
    }
}

// The configured start of the wizard, manual and picture-tool commands.
bool ConfiguredStart(HWND ParentWnd)
{
    return LoadConfiguration(ParentWnd) || (ShowConfigDialog() && LoadConfiguration(ParentWnd));
}

} // namespace

void ActivateLibraryContext(ULONG_PTR& Cookie)
{
    if (ActCtx == INVALID_HANDLE_VALUE) {
        ACTCTXW Ctx{};
        Ctx.cbSize = sizeof Ctx;
        Ctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        Ctx.hModule = LibModule();
        Ctx.lpResourceName = MAKEINTRESOURCEW(2);
        ActCtx = CreateActCtxW(&Ctx);
    }
    Cookie = 0;
    if (ActCtx != INVALID_HANDLE_VALUE) ActivateActCtx(ActCtx, &Cookie);
}

void DeactivateLibraryContext(ULONG_PTR Cookie)
{
    if (Cookie) DeactivateActCtx(0, Cookie);
}

bool LoadConfiguration(HWND ParentWnd)
{
    const std::wstring Ini = SettingsIniPath();
    NSISPath = ReadIni(Ini, L"NSIS");
    LMDir = ReadIni(Ini, L"Directory");
    if (NSISPath.empty() || LMDir.empty()) {
        ShowMessageBox(ParentWnd, std::wstring(WizardName) + L" is not configured correctly!", nullptr,
                       MB_ICONERROR | MB_OK);
        return false;
    }
    return true;
}

bool ShowConfigDialog()
{
    TConfigForm Form;
    Form.GetSettings(NSISPath, LMDir);
    Form.InitializeDragAndDropControls();
    return Form.ShowModal() == mrOk;
}

void RunWizard(HWND ParentWnd, const std::wstring& NSISPath, const std::wstring& LMDir, const std::wstring& HostFile,
               std::wstring& ScriptFileName)
{
    ScriptFileName.clear();
    std::unique_ptr<TWizardFrm> Frm;
    try {
        Frm = std::make_unique<TWizardFrm>();
        UWizard::WizardFrm = Frm.get();
        Frm->SetForm(NSISPath, LMDir, HostFile);
        if (Frm->ShowModal() == mrOk) {
            switch (UWizard::ScriptFile.ConvertMode) {
            case enOpenFile:
                ConvertScript(ParentWnd, *Frm, ScriptFileName);
                break;
            case enNewFile:
                WriteNewScript(ParentWnd, *Frm, ScriptFileName);
                break;
            case enNone:
                break;
            }
        }
    } catch (...) {
        ScriptFileName.clear();
        try {
            ShowMessageBox(ParentWnd, L"Error occured in Lumora Wizard for NSIS!", nullptr, MB_ICONERROR | MB_OK);
        } catch (...) {
        }
    }
    UWizard::WizardFrm = nullptr;
    Frm.reset();
}

std::wstring AboutText()
{
    const std::wstring Lines[] = {
        WizardName,
        L"",
        L"Version:",
        std::wstring(L"- ") + WizardVersion + L" (" + HostEdition + L")",
        L"",
        L"Required components: ",
        std::wstring(L"- ") + ProductName + L" (" + ProductBuild + L")",
        std::wstring(L"- ") + RequiredNsis,
        std::wstring(L"- ") + HostName + L" " + HostVersions,
        L"",
        MakerCopyright,
        L"",
        MakerWebSite,
        ProductWebSite,
    };
    std::wstring Text = Lines[0];
    for (size_t I = 1; I < std::size(Lines); ++I) Text += L"\r\n" + Lines[I];
    return Text;
}

extern "C" {

BOOL __stdcall WizardClick(HWND ParentWnd, wchar_t** ResultFile, const wchar_t* HostFile)
{
    TContextScope Ctx;
    std::wstring Path;
    Guarded(ParentWnd, nullptr, [&] {
        std::wstring Host = HostFile ? HostFile : L"";
        if (ConfiguredStart(ParentWnd)) RunWizard(ParentWnd, NSISPath, LMDir, Host, Path);
    });
    // The host gets a block on every call, an empty path as one zero unit.
    const SIZE_T Bytes = (Path.size() + 1) * sizeof(wchar_t);
    auto* Block = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, Bytes));
    if (Block) Path.copy(Block, Path.size());
    else Path.clear();
    if (ResultFile) *ResultFile = Block;
    return Path.empty() ? 0 : -1;
}

void __stdcall BlockFree(void* P)
{
    if (P) HeapFree(GetProcessHeap(), 0, P);
}

void __stdcall ConfigureClick(HWND ParentWnd)
{
    TContextScope Ctx;
    Guarded(ParentWnd, L"Error occured during configuration!", [&] {
        LoadConfiguration(ParentWnd);
        ShowConfigDialog();
    });
}

void __stdcall ManualClick(HWND ParentWnd)
{
    TContextScope Ctx;
    Guarded(ParentWnd, L"Error occured at Manual!", [&] {
        if (ConfiguredStart(ParentWnd)) ShellOpen(ParentWnd, LMDir + L"\\LumoraManual.chm", L"", LMDir);
    });
}

void __stdcall RunSplicerClick(HWND ParentWnd)
{
    TContextScope Ctx;
    Guarded(ParentWnd, L"Error occured at Splicer!", [&] {
        if (ConfiguredStart(ParentWnd)) ShellOpen(ParentWnd, LMDir + L"\\SplicerGUI.exe", L"", LMDir);
    });
}

void __stdcall AboutClick(HWND ParentWnd)
{
    TContextScope Ctx;
    Guarded(ParentWnd, nullptr, [&] { ShowMessageBox(ParentWnd, AboutText(), L"About... ", MB_ICONINFORMATION | MB_OK); });
}

void __stdcall WebsiteClick(HWND ParentWnd)
{
    TContextScope Ctx;
    Guarded(ParentWnd, nullptr, [&] { ShellOpen(ParentWnd, ProductWebSite, L"", L""); });
}

} // extern "C"
