// The update check at its end: nothing it started may run on in freed memory
// or unloaded code, and no wait outlasts the bound. A host without WinInet of
// its own (update_unload_host) frees the library during a check and lives on;
// its heap is checked by Wine's heap checker and by HeapValidate.
#include "update/ApplicationUpdater.h"
#include "LoopbackServer.h"
#include "core/Platform.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

struct THostRun {
    bool Started = false, Exited = false;
    DWORD Code = 0;
    std::string Output; // its standard output and Wine's messages
    int Ended = -1, Probe = -1, Wininet = -1, Heap = -1;
    long long Grown = -1; // KiB
};

// Runs the host on the feed at Url with the given bound; WineDebug is its WINEDEBUG.
THostRun RunHost(const std::wstring& Url, DWORD Bound, DWORD Watch, const wchar_t* WineDebug = L"-all")
{
    THostRun R;
    SECURITY_ATTRIBUTES Sa{sizeof Sa, nullptr, TRUE};
    HANDLE Read = nullptr, Write = nullptr;
    if (!CreatePipe(&Read, &Write, &Sa, 0)) return R;
    SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0);
    const std::wstring Exe = ExeDir() + L"\\" UPDATE_UNLOAD_HOST;
    std::wstring Line = L"\"" + Exe + L"\" \"" + ExeDir() + L"\\" UPDATE_PROBE_DLL + L"\" " + Url + L" " +
                        std::to_wstring(Bound) + L" " + std::to_wstring(Watch);
    STARTUPINFOW Si{};
    Si.cb = sizeof Si;
    Si.dwFlags = STARTF_USESTDHANDLES;
    Si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    Si.hStdOutput = Si.hStdError = Write;
    PROCESS_INFORMATION Pi{};
    wchar_t Old[256] = {};
    const DWORD HadOld = GetEnvironmentVariableW(L"WINEDEBUG", Old, 256);
    SetEnvironmentVariableW(L"WINEDEBUG", WineDebug);
    R.Started = CreateProcessW(nullptr, Line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Si, &Pi);
    SetEnvironmentVariableW(L"WINEDEBUG", HadOld ? Old : nullptr);
    CloseHandle(Write);
    if (!R.Started) {
        CloseHandle(Read);
        return R;
    }
    std::thread Reader([&] {
        char Buf[4096];
        DWORD N = 0;
        while (ReadFile(Read, Buf, sizeof Buf, &N, nullptr) && N) R.Output.append(Buf, N);
    });
    R.Exited = WaitForSingleObject(Pi.hProcess, Bound + Watch + 60000) == WAIT_OBJECT_0;
    if (!R.Exited) TerminateProcess(Pi.hProcess, 1);
    WaitForSingleObject(Pi.hProcess, 10000);
    GetExitCodeProcess(Pi.hProcess, &R.Code);
    Reader.join();
    CloseHandle(Read);
    CloseHandle(Pi.hThread);
    CloseHandle(Pi.hProcess);
    const size_t At = R.Output.find("ended=");
    if (At != std::string::npos)
        std::sscanf(R.Output.c_str() + At, "ended=%d probe=%d wininet=%d grown=%lld heap=%d", &R.Ended, &R.Probe,
                    &R.Wininet, &R.Grown, &R.Heap);
    return R;
}

// Runs this thread's messages (the check's report window lives here) until Done holds.
template <class F> bool PumpFor(F Done, DWORD Ms)
{
    for (const ULONGLONG End = GetTickCount64() + Ms;;) {
        MSG M;
        while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&M);
            DispatchMessageW(&M);
        }
        if (Done()) return true;
        if (GetTickCount64() >= End) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A temporary folder of this process's own, which the host inherits.
class UpdateUnload : public ::testing::Test {
protected:
    void SetUp() override
    {
        Temp = UseOwnTempFolder(L"update-unload");
    }
    void TearDown() override
    {
        DeleteFileW((Temp + L"\\version.xml").c_str());
        RemoveDirectoryW(Temp.c_str());
    }
    std::wstring Temp;
};

// Far longer than WinInet takes to let go of a transfer that has ended; a host
// that crashed shows it within this.
constexpr DWORD Watch = 3000;
constexpr DWORD ShortBound = 2000;

// The transfer's handles stay with WinInet (it reads on without end), so the
// library and wininet.dll stay in the host, which lives on.
TEST_F(UpdateUnload, AHostThatFreesTheLibraryDuringEndlessHeadersLivesOn)
{
    struct TCase {
        const char* Name;
        void (*Setup)(TLoopbackServer&);
    } Cases[] = {
        {"header lines of 200 characters, as fast as taken", [](TLoopbackServer& S) { S.FloodHeaders("version.xml"); }},
        {"one endless header line, as fast as taken", [](TLoopbackServer& S) { S.FloodHeaders("version.xml", true); }},
        {"headers a byte every 200 ms", [](TLoopbackServer& S) { S.TrickleHeaders("version.xml", 200); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        C.Setup(Server);
        const THostRun R = RunHost(Server.Url("version.xml"), ShortBound, Watch);
        ASSERT_TRUE(R.Started);
        EXPECT_TRUE(R.Exited);
        EXPECT_EQ(R.Code, 0u) << R.Output;
        EXPECT_EQ(R.Ended, 1) << "the check gave up at its bound";
        EXPECT_EQ(R.Probe, 1) << "the library stays while WinInet may still call it";
        EXPECT_EQ(R.Wininet, 1) << "wininet.dll stays while its threads still run";
        EXPECT_EQ(R.Heap, 1);
        EXPECT_EQ(Server.Requests().size(), 1u);
    }
}

// A call given up on completes later into the check's state: Wine's heap
// checker and HeapValidate see a write into a freed block.
TEST_F(UpdateUnload, NoCallGivenUpOnWritesIntoFreedMemory)
{
    struct TCase {
        const char* Name;
        void (*Setup)(TLoopbackServer&);
        int Probe; // 0: WinInet ends the call soon after the bound, and the library goes
    } Cases[] = {
        {"headers, then silence", [](TLoopbackServer& S) { S.Silent("version.xml"); }, 0},
        {"a byte every 200 ms", [](TLoopbackServer& S) { S.Trickle("version.xml", 200); }, 0},
        {"headers a byte every 200 ms", [](TLoopbackServer& S) { S.TrickleHeaders("version.xml", 200); }, 1},
        // The answer's headers end after the check has stopped waiting for WinInet.
        {"55 header bytes a byte every 100 ms, then an answer",
         [](TLoopbackServer& S) { S.TrickleHeaders("version.xml", 100, 5, "<appinfo/>"); }, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        C.Setup(Server);
        const THostRun R = RunHost(Server.Url("version.xml"), ShortBound, Watch, L"-all,warn+heap");
        ASSERT_TRUE(R.Started);
        EXPECT_EQ(R.Code, 0u) << R.Output;
        EXPECT_EQ(R.Ended, 1);
        EXPECT_EQ(R.Heap, 1) << R.Output;
        EXPECT_EQ(R.Output.find(":heap:"), std::string::npos) << R.Output;
        EXPECT_EQ(R.Probe, C.Probe);
        // Nothing of the check runs on once WinInet has let go.
        if (!C.Probe) EXPECT_LT(R.Grown, 1024) << "KiB";
    }
}

// Data that has already arrived is read without waits; the bound passes
// meanwhile, and no wait may begin after it.
TEST_F(UpdateUnload, TheBoundHoldsWhileArrivedDataIsRead)
{
    for (DWORD Bound : {20, 40, 20, 40}) {
        SCOPED_TRACE(Bound);
        bool Ended = false;
        ULONGLONG Took = 0;
        {
            TLoopbackServer Server;
            Server.Burst("version.xml", 900 * 1024, 2700 * 1024, 5);
            SetDownloadTimeBound(Bound);
            const ULONGLONG Start = GetTickCount64();
            ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, false, false, Server.Url("version.xml")));
            // The check's own pauses, its bound, and WinInet's letting go of a byte that comes every 5 ms.
            Ended = PumpFor([] { return UpdateChecksRunning() == 0; }, 5000);
            Took = GetTickCount64() - Start;
            SetDownloadTimeBound(0);
        }
        // A check run wild ends with its server.
        ASSERT_TRUE(PumpFor([] { return UpdateChecksRunning() == 0; }, 30000));
        ASSERT_TRUE(Ended) << "the check ran on past its bound";
        EXPECT_LT(Took, 5000u);
    }
}

// A wait that begins before the bound gets the time left, not the whole bound.
TEST_F(UpdateUnload, AWaitBeforeTheBoundGetsOnlyTheTimeLeft)
{
    constexpr DWORD Bound = 12000, Every = 10000; // the second byte comes well before the bound
    // Given the whole bound, the wait after the second byte would last until the third, at 2 * Every.
    constexpr DWORD Within = Bound + TApplicationUpdater::ClosingWait + 2000;
    static_assert(Within + 2000 < 2 * Every);
    bool Ended = false;
    ULONGLONG Took = 0;
    {
        TLoopbackServer Server;
        Server.Trickle("version.xml", Every);
        SetDownloadTimeBound(Bound);
        const ULONGLONG Start = GetTickCount64();
        ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, false, false, Server.Url("version.xml")));
        Ended = PumpFor([] { return UpdateChecksRunning() == 0; }, Within);
        Took = GetTickCount64() - Start;
        SetDownloadTimeBound(0);
    }
    ASSERT_TRUE(PumpFor([] { return UpdateChecksRunning() == 0; }, 30000));
    EXPECT_TRUE(Ended) << "a wait outlasted the bound";
    EXPECT_GE(Took, Bound) << "the bound was kept, not cut short";
}

} // namespace
