// A stand-in for the product library: starts a check from inside a DLL that
// the test loads and unloads as a host does.
#include "update/ApplicationUpdater.h"
#include "win/Seam.h"

extern "C" __declspec(dllexport) BOOL ProbeStartCheck()
{
    Seams().MessageBox = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDCANCEL; };
    Seams().ShellOpen = [](const TShellOpen&) -> INT_PTR { return 42; };
    return StartUpdateCheck();
}

extern "C" __declspec(dllexport) void ProbeSetBound(DWORD Ms) { SetDownloadTimeBound(Ms); }

// A check of the feed at Url, as the wizard starts one but for a given address.
extern "C" __declspec(dllexport) BOOL ProbeStartCheckAt(const wchar_t* Url)
{
    Seams().MessageBox = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDCANCEL; };
    Seams().ShellOpen = [](const TShellOpen&) -> INT_PTR { return 42; };
    return TApplicationUpdater::Create(rmCheckForUpdate, true, false, Url);
}
