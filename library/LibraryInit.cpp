// What the library does when it is loaded and unloaded. Inside the loader
// lock only light work runs; the "qued" switch (registry writes, the shell's
// notification, the end of the process) runs on a thread of its own, which
// starts once the load is complete. Every export waits for that thread, so
// no command runs in a process that is about to end.
#include "Library.h"
#include "wizard/UWizard.h"
#include "win/UtilsWin.h"

namespace {

HANDLE SwitchThread = nullptr;

DWORD WINAPI SwitchProc(void*)
{
    CheckRegisterSwitch(); // ends the process
    return 0;
}

} // namespace

void WaitForLibraryStartup()
{
    if (SwitchThread) WaitForSingleObject(SwitchThread, INFINITE);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID Reserved)
{
    switch (Reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(Instance);
        try {
            UtilsStartup();
            ConnectAnalyzerMessages();
            if (HasSwitch(L"qued")) {
                // The thread outlives a FreeLibrary of the host: it holds the module until the process ends.
                HMODULE Pin = nullptr;
                GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                   reinterpret_cast<LPCWSTR>(&SwitchProc), &Pin);
                SwitchThread = CreateThread(nullptr, 0, SwitchProc, nullptr, 0, nullptr);
            }
        } catch (...) {
        }
        return TRUE;
    case DLL_PROCESS_DETACH:
        // At process end the system frees everything; freeing other modules then is unsafe.
        if (!Reserved) {
            try {
                UtilsShutdown();
            } catch (...) {
            }
        }
        return TRUE;
    }
    return TRUE;
}
