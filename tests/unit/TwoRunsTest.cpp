// Two wizard runs on one script at once, as two editors on one file make
// them: two processes, this test program started twice as one side each.
// Whatever the order of their steps, nothing is lost, every staged write goes
// through, and what a run is told is true.
#include "core/ScriptBackup.h"
#include "core/StagedFile.h"
#include "TestFiles.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

// "FOLDER|SIDE" in the environment of a side.
const char* const SideVariable = "LUMORA_TWO_RUNS";
constexpr int Rounds = 40;
constexpr auto Patience = std::chrono::seconds(60);

std::wstring Mark(const std::wstring& Folder, const std::string& Name)
{
    return Folder + platform::Utf8ToWide(std::string(1, std::filesystem::path::preferred_separator) + Name);
}

std::wstring Script(const std::wstring& Folder, const char* Kind, int I)
{
    return Mark(Folder, Kind + std::to_string(I) + ".nsi");
}

bool WaitFor(const std::wstring& File)
{
    for (auto End = std::chrono::steady_clock::now() + Patience; std::chrono::steady_clock::now() < End;) {
        if (platform::FileExists(File)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string Text(char Side, int I) { return std::string("converted by ") + Side + " " + std::to_string(I) + "\r\n"; }

// A side started with SideVariable; its own process ends when it has run.
class TSide {
public:
    explicit TSide(const std::wstring& Folder, char Side)
    {
        const std::string Value = platform::WideToUtf8(Folder) + "|" + Side;
#ifdef _WIN32
        SetEnvironmentVariableA(SideVariable, Value.c_str());
        wchar_t Exe[MAX_PATH];
        GetModuleFileNameW(nullptr, Exe, MAX_PATH);
        std::wstring Line = L"\"" + std::wstring(Exe) +
                            L"\" --gtest_filter=TwoRuns.DISABLED_OneSide --gtest_also_run_disabled_tests";
        STARTUPINFOW Si{};
        Si.cb = sizeof(Si);
        PROCESS_INFORMATION Pi{};
        if (CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi)) {
            CloseHandle(Pi.hThread);
            FProcess = Pi.hProcess;
        }
        SetEnvironmentVariableA(SideVariable, nullptr);
#else
        setenv(SideVariable, Value.c_str(), 1);
        char Exe[] = "/proc/self/exe", Filter[] = "--gtest_filter=TwoRuns.DISABLED_OneSide",
             Disabled[] = "--gtest_also_run_disabled_tests";
        char* Argv[] = {Exe, Filter, Disabled, nullptr};
        if (posix_spawn(&FPid, Exe, nullptr, nullptr, Argv, environ) != 0) FPid = -1;
        unsetenv(SideVariable);
#endif
    }
    ~TSide()
    {
#ifdef _WIN32
        if (FProcess) {
            TerminateProcess(FProcess, 1); // without effect once it has ended
            CloseHandle(FProcess);
        }
#else
        if (FPid > 0 && !FEnded) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
#endif
    }
    TSide(const TSide&) = delete;
    TSide& operator=(const TSide&) = delete;

    bool Started() const
    {
#ifdef _WIN32
        return FProcess != nullptr;
#else
        return FPid > 0;
#endif
    }
    // Whether the side ended well within the patience of the test.
    bool Ended()
    {
#ifdef _WIN32
        DWORD Code = 1;
        const auto Ms = static_cast<DWORD>(std::chrono::milliseconds(Patience).count());
        return WaitForSingleObject(FProcess, Ms) == WAIT_OBJECT_0 && GetExitCodeProcess(FProcess, &Code) && Code == 0;
#else
        for (auto End = std::chrono::steady_clock::now() + Patience; std::chrono::steady_clock::now() < End;) {
            int Status = 0;
            if (waitpid(FPid, &Status, WNOHANG) == FPid) {
                FEnded = true;
                return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
#endif
    }

private:
#ifdef _WIN32
    HANDLE FProcess = nullptr;
#else
    pid_t FPid = -1;
    bool FEnded = false;
#endif
};

} // namespace

// One side: once both are ready, for each round a look whether the script may
// be converted, its conversion, and a new script staged under a name both
// write; a line per round of what it was told.
TEST(TwoRuns, DISABLED_OneSide)
{
    const char* Value = std::getenv(SideVariable);
    if (!Value) GTEST_SKIP() << "started by the two-run test only";
    const std::string V = Value;
    const std::wstring Folder = platform::Utf8ToWide(V.substr(0, V.size() - 2));
    const char Side = V.back();
    ASSERT_TRUE(platform::WriteNewFile(Mark(Folder, std::string("ready-") + Side), ""));
    ASSERT_TRUE(WaitFor(Mark(Folder, "go")));
    std::string Log;
    for (int I = 0; I < Rounds; ++I) {
        const TBackupResult Check = BackupCheck(Script(Folder, "r", I));
        const TBackupResult Saved = SaveWithBackup(Script(Folder, "r", I), Text(Side, I));
        TStagedFile New(Script(Folder, "w", I));
        const bool Staged = New.Write(Text(Side, I)) && New.Replace(true);
        Log += std::to_string(static_cast<int>(Check)) + std::to_string(static_cast<int>(Saved)) + (Staged ? "1" : "0");
    }
    ASSERT_TRUE(platform::WriteNewFile(Mark(Folder, std::string("log-") + Side), Log));
}

TEST(TwoRuns, TwoConversionsOfOneScriptAtOnceLoseNothingAndSayOnlyTheTruth)
{
    TTempDir Dir;
    const std::wstring Folder = Dir.File("x").substr(0, Dir.File("x").size() - 2);
    for (int I = 0; I < Rounds; ++I)
        ASSERT_TRUE(platform::WriteFileBytes(Script(Folder, "r", I), "original " + std::to_string(I) + "\r\n"));
    TSide A(Folder, 'A'), B(Folder, 'B');
    ASSERT_TRUE(A.Started() && B.Started());
    ASSERT_TRUE(WaitFor(Mark(Folder, "ready-A")) && WaitFor(Mark(Folder, "ready-B")));
    ASSERT_TRUE(platform::WriteNewFile(Mark(Folder, "go"), ""));
    ASSERT_TRUE(A.Ended());
    ASSERT_TRUE(B.Ended());
    const std::string LogA = ReadBytes(Mark(Folder, "log-A")), LogB = ReadBytes(Mark(Folder, "log-B"));
    ASSERT_EQ(LogA.size(), 3u * Rounds);
    ASSERT_EQ(LogB.size(), 3u * Rounds);
    const char Saved = '0' + static_cast<int>(TBackupResult::Saved);
    const char Exists = '0' + static_cast<int>(TBackupResult::BackupExists);
    auto Files = Snapshot(Dir);
    for (int I = 0; I < Rounds; ++I) {
        const std::string R = "r" + std::to_string(I) + ".nsi", W = "w" + std::to_string(I) + ".nsi";
        const std::string a = LogA.substr(3 * I, 3), b = LogB.substr(3 * I, 3);
        // One conversion wins; the other finds the backup it made, which
        // exists: the only thing the loser may be told.
        EXPECT_TRUE((a[1] == Saved && b[1] == Exists) || (a[1] == Exists && b[1] == Saved))
            << R << ": " << a << " " << b;
        // A look that finds the backup finds the one the other side made.
        EXPECT_TRUE(a[0] == Saved || (a[0] == Exists && a[1] == Exists)) << R << ": " << a;
        EXPECT_TRUE(b[0] == Saved || (b[0] == Exists && b[1] == Exists)) << R << ": " << b;
        EXPECT_EQ(Files[R], Text(a[1] == Saved ? 'A' : 'B', I)) << R;
        EXPECT_EQ(Files[R + ".bak"], "original " + std::to_string(I) + "\r\n") << R;
        EXPECT_EQ(a[2], '1') << W << ": the staged write of A";
        EXPECT_EQ(b[2], '1') << W << ": the staged write of B";
        EXPECT_TRUE(Files[W] == Text('A', I) || Files[W] == Text('B', I)) << W;
        Files.erase(R);
        Files.erase(R + ".bak");
        Files.erase(W);
    }
    for (const char* Own : {"ready-A", "ready-B", "go", "log-A", "log-B"}) Files.erase(Own);
    EXPECT_TRUE(Files.empty()) << "left behind: " << (Files.empty() ? "" : Files.begin()->first);
}
