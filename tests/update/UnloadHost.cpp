// A host that lets the library go while its update check runs, as an editor
// does, and then lives on for a while. It imports nothing of WinInet, so that
// only the library's hold keeps wininet.dll in the process.
//   update_unload_host PROBE URL BOUND_MS WATCH_MS
// prints "ended=E probe=P wininet=W grown=KIB heap=H": whether the check's
// thread ended, whether the library and wininet.dll were still loaded then,
// how much the private memory grew in the WATCH_MS after it, and whether the
// process heap was whole at the end.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

std::set<DWORD> ThreadsOfThisProcess()
{
    std::set<DWORD> Ids;
    HANDLE Snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (Snap == INVALID_HANDLE_VALUE) return Ids;
    THREADENTRY32 E{};
    E.dwSize = sizeof E;
    for (BOOL More = Thread32First(Snap, &E); More; More = Thread32Next(Snap, &E))
        if (E.th32OwnerProcessID == GetCurrentProcessId()) Ids.insert(E.th32ThreadID);
    CloseHandle(Snap);
    return Ids;
}

// The committed private memory of this process (Wine's counters leave it at 0).
unsigned long long PrivateBytes()
{
    unsigned long long Sum = 0;
    MEMORY_BASIC_INFORMATION M{};
    for (const char* P = nullptr; VirtualQuery(P, &M, sizeof M) == sizeof M;) {
        if (M.State == MEM_COMMIT && M.Type == MEM_PRIVATE) Sum += M.RegionSize;
        const char* Next = static_cast<const char*>(M.BaseAddress) + M.RegionSize;
        if (Next <= P) break; // the top of the address space
        P = Next;
    }
    return Sum;
}

// Waits for H as a host does: serving its window messages meanwhile.
bool PumpUntil(HANDLE H, DWORD Ms)
{
    for (const ULONGLONG End = GetTickCount64() + Ms;;) {
        const ULONGLONG Now = GetTickCount64();
        if (Now >= End) return H && WaitForSingleObject(H, 0) == WAIT_OBJECT_0;
        const DWORD R = MsgWaitForMultipleObjects(H ? 1 : 0, &H, FALSE, static_cast<DWORD>(End - Now), QS_ALLINPUT);
        if (H && R == WAIT_OBJECT_0) return true;
        MSG Msg;
        while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&Msg);
            DispatchMessageW(&Msg);
        }
    }
}

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

} // namespace

int wmain(int Argc, wchar_t** Argv)
{
    if (Argc != 5) return 2;
    // A crash ends this host with its code instead of starting a debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    const DWORD Bound = wcstoul(Argv[3], nullptr, 10), Watch = wcstoul(Argv[4], nullptr, 10);
    HMODULE Probe = LoadLibraryW(Argv[1]);
    if (!Probe) return 3;
    auto SetBound = reinterpret_cast<void (*)(DWORD)>(GetProcAddress(Probe, "ProbeSetBound"));
    auto Start = reinterpret_cast<BOOL (*)(const wchar_t*)>(GetProcAddress(Probe, "ProbeStartCheckAt"));
    if (!SetBound || !Start) return 4;
    SetBound(Bound);
    const std::set<DWORD> Before = ThreadsOfThisProcess();
    if (!Start(Argv[2])) return 5;
    // The check's thread is the one its start made; WinInet starts none before it runs.
    HANDLE Worker = nullptr;
    for (DWORD Id : ThreadsOfThisProcess())
        if (!Before.count(Id)) Worker = OpenThread(SYNCHRONIZE, FALSE, Id);
    if (!Worker) return 6;
    FreeLibrary(Probe); // the host lets the library go while the check runs

    // The check gives up at its bound and waits a little for WinInet to let go.
    const bool Ended = PumpUntil(Worker, Bound + 30000);
    PumpUntil(nullptr, 200); // the loader's unload follows the thread's end
    const bool ProbeLoaded = GetModuleHandleW(Argv[1]) != nullptr;
    const bool WininetLoaded = GetModuleHandleW(L"wininet.dll") != nullptr;
    const unsigned long long First = PrivateBytes();
    PumpUntil(nullptr, Watch);
    const unsigned long long Last = PrivateBytes();
    const long long Grown = (static_cast<long long>(Last) - static_cast<long long>(First)) / 1024;
    const bool HeapWhole = HeapValidate(GetProcessHeap(), 0, nullptr) != FALSE;
    std::printf("ended=%d probe=%d wininet=%d grown=%lld heap=%d\n", Ended, ProbeLoaded, WininetLoaded, Grown,
                HeapWhole);
    std::fflush(stdout);
    // What WinInet still does ends with the process.
    ExitProcess(0);
}
