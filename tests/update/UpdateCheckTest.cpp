// The update check end to end: real WinInet against a feed served on
// 127.0.0.1, Wine's registry, real threads. Message boxes and shell opens go
// through the seams, answered and recorded here from whichever thread shows them.
#include "update/ApplicationUpdater.h"
#include "LoopbackServer.h"
#include "core/UGlobals.h"
#include "core/Platform.h"
#include "WinTestSupport.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wininet.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// One call of the message box seam. The thread is kept because the tests tell the worker's own
// questions from reports handed to the user interface thread.
struct TBox {
    std::wstring Text, Caption;
    UINT Flags = 0;
    DWORD Thread = 0;
};

struct TOpen {
    std::wstring File;
    HRESULT Apartment = E_FAIL; // CoInitializeEx(STA) on the opening thread: S_FALSE when COM was set up there
};

// Seams safe for the worker thread: answers from a script (IDCANCEL when it runs out).
class TRecorder {
public:
    // Puts lambdas that hold this object's address into the global seams. The recorder must
    // therefore outlive the checks that may call them, and a test waits for its checks to end
    // before the recorder goes out of scope.
    explicit TRecorder(std::vector<int> Answers = {}) : FAnswers(Answers.begin(), Answers.end())
    {
        Seams().MessageBox = [this](HWND, const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
            std::lock_guard<std::mutex> G(FLock);
            FBoxes.push_back(TBox{Text, Caption, Flags, GetCurrentThreadId()});
            int A = IDCANCEL;
            if (!FAnswers.empty()) {
                A = FAnswers.front();
                FAnswers.pop_front();
            }
            return A;
        };
        Seams().ShellOpen = [this](const TShellOpen& R) {
            // Calling CoInitializeEx is a way to ask about the thread. S_OK means this call was
            // the first, S_FALSE that the thread already had a single-threaded apartment, and a
            // failure that it has another kind. The first two raise a count and must be paired
            // with CoUninitialize; a failure must not be.
            TOpen O{R.File, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)};
            if (SUCCEEDED(O.Apartment)) CoUninitialize();
            std::lock_guard<std::mutex> G(FLock);
            FOpens.push_back(O);
            // ShellExecute reports success with a value above 32, so 42 stands for an open that
            // worked.
            return static_cast<INT_PTR>(42);
        };
    }
    ~TRecorder() { ResetSeams(); }
    // Returns a copy taken under the lock, so that a test can look through it while a worker may
    // still be adding boxes.
    std::vector<TBox> Boxes()
    {
        std::lock_guard<std::mutex> G(FLock);
        return FBoxes;
    }
    std::vector<TOpen> Opens()
    {
        std::lock_guard<std::mutex> G(FLock);
        return FOpens;
    }

private:
    // Guards the three containers below, which the worker changes from its own thread while the
    // test reads them.
    std::mutex FLock;
    std::deque<int> FAnswers;
    std::vector<TBox> FBoxes;
    std::vector<TOpen> FOpens;
};

// Runs this thread's messages until Done holds, as the library's modal loops do.
template <class F> bool PumpUntil(F Done, DWORD TimeoutMs)
{
    // The elapsed time is an unsigned difference of tick counts, which stays right when the
    // counter wraps to zero in between.
    const DWORD Start = GetTickCount();
    for (;;) {
        MSG M;
        // Messages are served before Done is asked, because Done may depend on them: a worker's
        // report to this thread shows its box only when the message is dispatched here.
        while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&M);
            DispatchMessageW(&M);
        }
        if (Done()) return true;
        if (GetTickCount() - Start > TimeoutMs) return false;
        // Wakes at once for a message and otherwise after 10 ms. The timeout is needed because
        // conditions such as a thread count or an unloaded module change without any message
        // arriving.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Must be called on the thread that started the check, since a worker may be waiting for that
// thread to serve its report. It is also true when no check was started, so the tests assert the
// start separately.
bool ChecksEnded(DWORD TimeoutMs = 15000)
{
    return PumpUntil([] { return UpdateChecksRunning() == 0; }, TimeoutMs);
}

// The text goes in unescaped. Records therefore carry entities or a CDATA section of their own
// where the text holds markup.
std::string Element(const std::string& Name, const std::string& Text) { return "<" + Name + ">" + Text + "</" + Name + ">"; }

// One record of the feed; the elements from Stop on are left out.
struct TRecord {
    // Product, Nsis and Inno below fill these members by position, so changing their order would
    // silently put values into the wrong elements.
    std::string Version, Url, Email = "info@lumora.example", Installer, Date = "2022-06-01", Text, Detail = "faster",
                                 Release = "final";
    // The name of the first element to leave out. Empty matches no name, which gives a complete
    // record.
    std::string Stop;

    std::string Xml(const std::string& Tag) const
    {
        // The order here is the order in the feed, and Stop cuts everything from its element on.
        // With Stop at "installer" the record has version, url and email and then closes, so it is
        // still well-formed XML but incomplete.
        const std::pair<const char*, const std::string*> Parts[] = {
            {"version", &Version}, {"url", &Url},   {"email", &Email},   {"installer", &Installer},
            {"date", &Date},       {"text", &Text}, {"detail", &Detail}, {"release", &Release}};
        std::string S = "<" + Tag + ">";
        for (const auto& [Name, Value] : Parts) {
            if (Stop == Name) break;
            S += Element(Name, *Value);
        }
        return S + "</" + Tag + ">";
    }
};

// The text mixes the case of its placeholders and writes its line break as an escaped <br>.
// ProductQuestion is what must come of it, so each test that expects that question also checks
// that case is ignored and that the break becomes "\r\n".
TRecord Product(const std::string& Version)
{
    return TRecord{Version, "https://www.lumora.example/news", "info@lumora.example",
                   "https://dl.lumora.example/LumoraSetup.exe", "2022-06-01", "%name% %LATEST_VERSION%&lt;br&gt;%Url%"};
}

// Email and installer are present but empty, which an NSIS record may have; leaving email out
// altogether makes it unusable. The line break is written here as a backslash and letter, four
// characters in all, and has to come out as a real one. %NSIS_%NAME% gives "NSIS", plain %NAME%
// the product's name.
TRecord Nsis(const std::string& Version)
{
    return TRecord{Version, "https://nsis.example/download", "", "", "2022-07-01",
                   "<![CDATA[%NSIS_%NAME% %nsis_%current_version% -> %NSIS_%LATEST_VERSION%\\r\\nfor %NAME%]]>"};
}

TRecord Inno(const std::string& Version)
{
    return TRecord{Version, "https://inno.example/", "", "", "2022-08-01",
                   "%INNO_%NAME% %INNO_%CURRENT_VERSION% -> %INNO_%LATEST_VERSION% for %NAME%"};
}

// The two defaulted records belong to the Inno Setup edition. The checks of the NSIS edition pass
// over them, so most tests give only the first two.
std::string Feed(const TRecord& P, const TRecord& N, const TRecord& I = Inno("6.2.2.0"),
                 const TRecord& InnoProduct = Product("20.22.1.0"))
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<appinfo>" + P.Xml("lm-nsis") + N.Xml("nsis") +
           I.Xml("inno") + InnoProduct.Xml("lm-inno") + "</appinfo>";
}

const std::wstring ProductQuestion = L"Lumora for NSIS 20.22.1.1\r\nhttps://www.lumora.example/news";
// Yes leads to the installer, No to the news page and Cancel to nothing.
const UINT Question3 = MB_ICONQUESTION | MB_YESNOCANCEL;
const UINT ErrorOk = MB_ICONERROR | MB_OK;

// Swaps the extension of the running test program for ".ini", so "C:\t\tests.exe" gives
// "C:\t\tests.ini". The check looks for its settings beside the host program, and here the host is
// the test.
std::wstring IniPath()
{
    wchar_t Buf[MAX_PATH * 4];
    std::wstring P(Buf, GetModuleFileNameW(nullptr, Buf, MAX_PATH * 4));
    return P.substr(0, P.rfind(L'.')) + L".ini";
}

void SetDword(HKEY Root, const wchar_t* Key, const wchar_t* Name, DWORD V)
{
    RegSetKeyValueW(Root, Key, Name, REG_DWORD, &V, sizeof V);
}

// The size is in bytes and includes the closing zero: "6.2" is stored as (3 + 1) * 2 = 8 bytes. A
// null Name writes the key's default value.
void SetString(HKEY Root, const wchar_t* Key, const wchar_t* Name, const std::wstring& V)
{
    RegSetKeyValueW(Root, Key, Name, REG_SZ, V.c_str(), static_cast<DWORD>((V.size() + 1) * sizeof(wchar_t)));
}

// Each test gets a temporary folder of its own and a HKEY_LOCAL_MACHINE of its own:
// a scratch key of Wine's registry that this process sees in its place, holding
// NSIS as the prefix registers it (3.8.0.0).
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        Temp = UseOwnTempFolder(L"update-temp");
        // The process id keeps test programs that run at the same time out of each other's keys.
        Scratch = L"Software\\LumoraUpdateTests\\" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Machine,
                                  nullptr),
                  ERROR_SUCCESS);
        // From here on HKEY_LOCAL_MACHINE means the scratch key for the whole process, worker
        // threads included. This has to succeed before InstallNsis writes, or the values would go
        // to the real machine's key.
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, Machine), ERROR_SUCCESS);
        InstallNsis(3, 8, 0, 0);
    }

    void TearDown() override
    {
        // Comes first, because a check that still runs reads the registry and writes into the
        // folder that the next steps take away.
        EXPECT_TRUE(ChecksEnded()) << "a check still runs";
        // Gives the process its real HKEY_LOCAL_MACHINE back before the key that stood in for it
        // is closed and deleted.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(Machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, Scratch.c_str());
        DeleteFileW(IniPath().c_str());
        DeleteFileW((Temp + L"\\version.xml").c_str());
        // Removes the folder only when it is empty, so the feed file must be deleted before. A
        // test that leaves other files there has to delete them itself.
        RemoveDirectoryW(Temp.c_str());
    }

    // Writes whatever it is given without a range check, since some tests need parts above 255.
    // Calling it again overwrites the four numbers and puts back a value that a test has deleted.
    static void InstallNsis(DWORD Major, DWORD Minor, DWORD Build, DWORD Revision)
    {
        const wchar_t* Key = L"SOFTWARE\\NSIS";
        SetString(HKEY_LOCAL_MACHINE, Key, nullptr, L"C:\\Program Files\\NSIS");
        SetDword(HKEY_LOCAL_MACHINE, Key, L"VersionMajor", Major);
        SetDword(HKEY_LOCAL_MACHINE, Key, L"VersionMinor", Minor);
        SetDword(HKEY_LOCAL_MACHINE, Key, L"VersionBuild", Build);
        SetDword(HKEY_LOCAL_MACHINE, Key, L"VersionRevision", Revision);
    }

    // The feed as the wizard finds it: through the setting beside the host program.
    static void PointSettingAt(const std::wstring& Url)
    {
        // The port differs from server to server, so each new server needs the setting written
        // again before a check starts.
        WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", Url.c_str(), IniPath().c_str());
    }

    // One check of the given feed, started as the wizard starts it, to its end.
    void RunCheck(TLoopbackServer& Server, const std::string& Body)
    {
        // A failed ASSERT in here returns only from RunCheck, and the calling test goes on with
        // its own checks. The recorder must already exist, because boxes can appear as soon as the
        // check has started.
        Server.Serve("version.xml", Body);
        PointSettingAt(Server.Url("version.xml"));
        ASSERT_TRUE(StartUpdateCheck());
        ASSERT_TRUE(ChecksEnded());
    }

    std::wstring Temp, Scratch;
    // The open handle of the scratch key, used for the override in SetUp and closed in TearDown.
    HKEY Machine = nullptr;
};

// ---- the product record ----

TEST_F(UpdateCheck, NewerProductAsksAndTheAnswerOpensItsAddress)
{
    struct TCase {
        int Answer;
        const wchar_t* Opened; // nullptr: nothing
    } Cases[] = {
        {IDYES, L"https://dl.lumora.example/LumoraSetup.exe"},
        {IDNO, L"https://www.lumora.example/news"},
        {IDCANCEL, nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Answer);
        TLoopbackServer Server;
        TRecorder R({C.Answer});
        RunCheck(Server, Feed(Product("20.22.1.1"), Nsis("3.8.0.0")));
        const auto Boxes = R.Boxes();
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, ProductQuestion);
        EXPECT_EQ(Boxes[0].Caption, ProductName);
        EXPECT_EQ(Boxes[0].Flags, Question3);
        EXPECT_NE(Boxes[0].Thread, GetCurrentThreadId()) << "the worker asks, the wizard stays usable";
        const auto Opens = R.Opens();
        ASSERT_EQ(Opens.size(), C.Opened ? 1u : 0u);
        if (C.Opened) {
            EXPECT_EQ(Opens[0].File, C.Opened);
            EXPECT_EQ(Opens[0].Apartment, S_FALSE) << "COM is set up on the worker for the shell";
        }
        EXPECT_EQ(Server.Requests().size(), 1u);
    }
}

TEST_F(UpdateCheck, VersionsThatAreNotNewerAskNothing)
{
    // 20.22.1.0 is this product; three parts read as 0.0.0.0.
    for (const char* Version : {"20.22.1.0", "20.22.0.9", "1.0.0.0", "20.23.1"}) {
        SCOPED_TRACE(Version);
        TLoopbackServer Server;
        TRecorder R;
        RunCheck(Server, Feed(Product(Version), Nsis("3.8.0.0")));
        // Version "20.23.1" would be newer if its three parts were compared as they stand, yet it
        // asks nothing. The request count below shows that the silence comes from the comparison
        // and not from a feed that never arrived.
        EXPECT_TRUE(R.Boxes().empty());
        EXPECT_TRUE(R.Opens().empty());
        EXPECT_EQ(Server.Requests().size(), 1u) << "the feed was fetched";
    }
}

TEST_F(UpdateCheck, UnusableProductRecordsAreReportedAndOpenNothing)
{
    // Every version here is newer than this product or cannot be read. The last five rows have a
    // complete record and fail only through an address that is no web address; a bad page address
    // is enough, even beside a good installer.
    struct TCase {
        const char* Name;
        TRecord P;
    } Cases[] = {
        {"no installer", [] { auto P = Product("20.22.1.1"); P.Stop = "installer"; return P; }()},
        {"empty installer", [] { auto P = Product("20.22.1.1"); P.Installer = ""; return P; }()},
        {"part above 255", Product("20.22.256.1")},
        {"not a number", Product("20.22.one.1")},
        {"local program", [] { auto P = Product("20.22.1.1"); P.Installer = "C:\\Windows\\System32\\calc.exe"; return P; }()},
        {"network share", [] { auto P = Product("20.22.1.1"); P.Installer = "\\\\server\\share\\setup.exe"; return P; }()},
        {"file scheme", [] { auto P = Product("20.22.1.1"); P.Installer = "file:///C:/Windows/notepad.exe"; return P; }()},
        {"page is a program", [] { auto P = Product("20.22.1.1"); P.Url = "cmd.exe"; return P; }()},
        {"other scheme", [] { auto P = Product("20.22.1.1"); P.Url = "ms-settings:network"; return P; }()},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        // With Yes as the scripted answer, a question shown by mistake would also open something,
        // and the check on Opens would catch it.
        TRecorder R({IDYES, IDYES});
        RunCheck(Server, Feed(C.P, Nsis("3.8.0.0")));
        const auto Boxes = R.Boxes();
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, L"Error while looking for the newest version!");
        EXPECT_EQ(Boxes[0].Caption, ProductName);
        EXPECT_EQ(Boxes[0].Flags, ErrorOk);
        EXPECT_TRUE(R.Opens().empty());
    }
}

TEST_F(UpdateCheck, NotInteractiveAsksNothingAboutTheProduct)
{
    TLoopbackServer Server;
    TRecorder R({IDYES});
    // The product is newer and the NSIS record ends before its url, so this feed gives occasion
    // for a question as well as for an error box. Neither may appear.
    Server.Serve("version.xml", Feed(Product("20.22.1.1"), [] { auto N = Nsis("3.8.0.0"); N.Stop = "url"; return N; }()));
    // Create is called directly to choose what StartUpdateCheck fixes: the first flag makes the
    // check interactive, the second selects the Inno Setup edition, and the address is passed
    // instead of read from the setting.
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, false, false, Server.Url("version.xml")));
    ASSERT_TRUE(ChecksEnded());
    EXPECT_TRUE(R.Boxes().empty());
    EXPECT_TRUE(R.Opens().empty());
}

// ---- the NSIS record ----

TEST_F(UpdateCheck, NewerNsisNoticeOpensItsPageOnOk)
{
    for (int Answer : {IDOK, IDCANCEL}) {
        TLoopbackServer Server;
        TRecorder R({Answer});
        RunCheck(Server, Feed(Product("20.22.1.0"), Nsis("3.9.0.0")));
        const auto Boxes = R.Boxes();
        ASSERT_EQ(Boxes.size(), 1u);
        // The old version comes from the registry and the new one from the feed. The text names
        // both NSIS and the product, which shows that prefixed and plain placeholders are filled
        // from different sources.
        EXPECT_EQ(Boxes[0].Text, L"NSIS 3.8.0.0 -> 3.9.0.0\r\nfor Lumora for NSIS");
        EXPECT_EQ(Boxes[0].Caption, ProductName);
        EXPECT_EQ(Boxes[0].Flags, static_cast<UINT>(MB_ICONQUESTION | MB_OKCANCEL));
        const auto Opens = R.Opens();
        ASSERT_EQ(Opens.size(), Answer == IDOK ? 1u : 0u);
        if (Answer == IDOK) EXPECT_EQ(Opens[0].File, L"https://nsis.example/download");
    }
}

TEST_F(UpdateCheck, NsisNotInstalledCountsAsZero)
{
    // A null name deletes only the key's default value, the install folder. The four version
    // numbers are still there, so it is the folder that decides whether NSIS counts as installed.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NSIS", nullptr);
    TLoopbackServer Server;
    TRecorder R;
    RunCheck(Server, Feed(Product("20.22.1.0"), Nsis("3.8.0.0")));
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, L"NSIS 0.0.0.0 -> 3.8.0.0\r\nfor Lumora for NSIS");
}

TEST_F(UpdateCheck, UnusableNsisRecordIsReportedAfterTheProductQuestion)
{
    struct TCase {
        const char* Stop;
        const char* Url;
    } Cases[] = {{"url", ""}, {"email", ""}, {"release", ""}, {"", "C:\\Program Files\\NSIS\\makensis.exe"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Stop) + C.Url);
        auto N = Nsis("3.9.0.0");
        // An empty Stop leaves the record complete. The last row then fails only because its url
        // is a program on the local disk.
        N.Stop = C.Stop;
        if (*C.Url) N.Url = C.Url;
        TLoopbackServer Server;
        // The first answer turns the product question down, and the second goes to the error box.
        // Since that box has just an OK button, its answer must not open the page.
        TRecorder R({IDCANCEL, IDOK});
        RunCheck(Server, Feed(Product("20.22.1.1"), N));
        const auto Boxes = R.Boxes();
        ASSERT_EQ(Boxes.size(), 2u);
        EXPECT_EQ(Boxes[0].Text, ProductQuestion);
        EXPECT_EQ(Boxes[1].Text, L"Error while looking for the NSIS details!");
        EXPECT_EQ(Boxes[1].Flags, ErrorOk);
        EXPECT_TRUE(R.Opens().empty());
    }
}

// ---- the Inno Setup edition ----

TEST_F(UpdateCheck, InnoSetupEditionReadsItsOwnRecords)
{
    const wchar_t* Key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1";
    SetString(HKEY_LOCAL_MACHINE, Key, L"InstallLocation", L"C:\\Program Files\\Inno Setup 6\\");
    SetString(HKEY_LOCAL_MACHINE, Key, L"DisplayVersion", L"6.2.1");
    TLoopbackServer Server;
    TRecorder R({IDYES, IDOK});
    // The NSIS records are broken and must not matter here.
    auto N = Nsis("3.9.0.0");
    N.Stop = "url";
    Server.Serve("version.xml", Feed(Product("1.0.0.0"), N, Inno("6.2.2.0"), Product("20.22.1.1")));
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, true, true, Server.Url("version.xml")));
    ASSERT_TRUE(ChecksEnded());
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, ProductQuestion) << "from lm-inno";
    EXPECT_EQ(Boxes[1].Text, L"Inno Setup 6.2.1.0 -> 6.2.2.0 for Lumora for NSIS");
    EXPECT_EQ(Boxes[1].Flags, static_cast<UINT>(MB_ICONQUESTION | MB_OKCANCEL));
    const auto Opens = R.Opens();
    ASSERT_EQ(Opens.size(), 2u);
    EXPECT_EQ(Opens[0].File, L"https://dl.lumora.example/LumoraSetup.exe");
    EXPECT_EQ(Opens[1].File, L"https://inno.example/");
}

TEST_F(UpdateCheck, InnoSetupEditionReportsItsUnusableRecord)
{
    TLoopbackServer Server;
    TRecorder R;
    auto I = Inno("6.2.2.0");
    // Leaves out text, detail and release. The product records both hold the current version, so
    // the error box is the only one expected.
    I.Stop = "text";
    Server.Serve("version.xml", Feed(Product("20.22.1.0"), Nsis("3.8.0.0"), I));
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, true, true, Server.Url("version.xml")));
    ASSERT_TRUE(ChecksEnded());
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, L"Error while looking for the Inno Setup details!");
}

// ---- the installed versions in the registry ----

TEST_F(UpdateCheck, RegistryReads)
{
    TRecorder R;
    using U = TApplicationUpdater;
    const wchar_t* Key = L"SOFTWARE\\LumoraProbe";
    SetString(HKEY_LOCAL_MACHINE, Key, L"Text", L"value");
    SetString(HKEY_LOCAL_MACHINE, Key, nullptr, L"default");
    SetDword(HKEY_LOCAL_MACHINE, Key, L"Number", 77);
    EXPECT_EQ(U::ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Text"), L"value");
    // An empty name reads the key's default value, the same one that the null name wrote above.
    EXPECT_EQ(U::ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L""), L"default");
    EXPECT_EQ(U::ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Missing"), L"");
    EXPECT_EQ(U::ReadStringFromRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nowhere", L"Text"), L"");
    EXPECT_EQ(U::ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Number"), 77);
    EXPECT_EQ(U::ReadIntFromRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nowhere", L"Number"), 0);
    EXPECT_TRUE(R.Boxes().empty()) << "missing keys and strings are no errors";

    // From here the reads are errors: a number read as a string, a string read as a number, and a
    // number missing from a key that exists. Each shows one box and still returns a value, empty
    // or 0. A missing string or a missing key gave no box above.
    EXPECT_EQ(U::ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Number"), L"");
    EXPECT_EQ(U::ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Text"), 0);
    EXPECT_EQ(U::ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"Missing"), 0);
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 3u);
    EXPECT_EQ(Boxes[0].Text, L"Exception in ToolsAPIUtils.ReadStringFromRegistry()!");
    EXPECT_EQ(Boxes[1].Text, L"Exception in ToolsAPIUtils.ReadIntFromRegistry()!");
    EXPECT_EQ(Boxes[2].Text, L"Exception in ToolsAPIUtils.ReadIntFromRegistry()!");
    for (const auto& B : Boxes) {
        EXPECT_EQ(B.Caption, L"Quillon");
        EXPECT_EQ(B.Flags, ErrorOk);
    }
}

TEST_F(UpdateCheck, InstalledVersions)
{
    TRecorder R;
    using U = TApplicationUpdater;
    EXPECT_EQ(U::GetNsisVersion(), MakeVersion(3, 8, 0, 0));
    InstallNsis(3, 10, 1, 2);
    EXPECT_EQ(U::GetNsisVersion(), MakeVersion(3, 10, 1, 2));
    // A part holds at most 255, so 256 throws instead of being cut down to some other version.
    InstallNsis(3, 256, 0, 0);
    EXPECT_THROW(U::GetNsisVersion(), EVersionError);

    const wchar_t* Inno = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1";
    EXPECT_EQ(U::GetInnoSetupVersion(), TVersion{});
    SetString(HKEY_LOCAL_MACHINE, Inno, L"DisplayVersion", L"6.2.1");
    EXPECT_EQ(U::GetInnoSetupVersion(), TVersion{}) << "no InstallLocation";
    SetString(HKEY_LOCAL_MACHINE, Inno, L"InstallLocation", L"C:\\Program Files\\Inno Setup 6\\");
    EXPECT_EQ(U::GetInnoSetupVersion(), MakeVersion(6, 2, 1, 0));
    // Two parts are too few and read as version zero without an error, whereas a part that is too
    // large, as in "6.2.300", throws.
    SetString(HKEY_LOCAL_MACHINE, Inno, L"DisplayVersion", L"6.2");
    EXPECT_EQ(U::GetInnoSetupVersion(), TVersion{});
    SetString(HKEY_LOCAL_MACHINE, Inno, L"DisplayVersion", L"6.2.300");
    EXPECT_THROW(U::GetInnoSetupVersion(), EVersionError);
    EXPECT_TRUE(R.Boxes().empty());
}

TEST_F(UpdateCheck, InstalledVersionOutOfRangeEndsTheCheckBeforeTheDownload)
{
    // The revision is out of range, so reading the installed version throws. The feed offers newer
    // versions of both products, and the check must end before it even asks for it.
    InstallNsis(3, 8, 0, 300);
    TLoopbackServer Server;
    TRecorder R;
    RunCheck(Server, Feed(Product("20.22.1.1"), Nsis("3.9.0.0")));
    EXPECT_TRUE(Server.Requests().empty());
    EXPECT_TRUE(R.Boxes().empty());
}

TEST_F(UpdateCheck, MissingVersionValueShowsItsBoxAndReadsAsZero)
{
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NSIS", L"VersionMinor");
    TLoopbackServer Server;
    TRecorder R;
    RunCheck(Server, Feed(Product("20.22.1.0"), Nsis("3.8.0.0")));
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, L"Exception in ToolsAPIUtils.ReadIntFromRegistry()!");
    EXPECT_EQ(Boxes[0].Caption, L"Quillon");
    EXPECT_EQ(Boxes[1].Text, L"NSIS 3.0.0.0 -> 3.8.0.0\r\nfor Lumora for NSIS");
}

// ---- the download ----

TEST_F(UpdateCheck, EachCheckFetchesAfreshIntoTheTemporaryFolder)
{
    TLoopbackServer Server;
    TRecorder R;
    RunCheck(Server, Feed(Product("20.22.1.0"), Nsis("3.8.0.0")));
    EXPECT_TRUE(R.Boxes().empty());
    const std::string Newer = Feed(Product("20.22.1.1"), Nsis("3.8.0.0"));
    // Same server and same address with another body, so an answer taken from the Internet cache
    // would still show the old version and ask nothing.
    RunCheck(Server, Newer);
    ASSERT_EQ(R.Boxes().size(), 1u) << "the second check saw the new feed, not a cached one";
    EXPECT_EQ(R.Boxes()[0].Text, ProductQuestion);
    EXPECT_EQ(Server.Requests().size(), 2u);
    EXPECT_EQ(TApplicationUpdater::GetTempDir(), Temp + L"\\");
    EXPECT_EQ(ReadUtf8(Temp + L"\\version.xml"), Newer) << "the feed stays in the temporary folder";
}

TEST_F(UpdateCheck, DownloadReplacesAnOldFeedFile)
{
    TLoopbackServer Server;
    Server.Serve("feed", "<appinfo/>");
    const std::wstring Old = Temp + L"\\version.xml";
    // The old content has 26 characters and the new 10. A file that was overwritten but not
    // shortened would keep a tail, which the comparison below would show.
    ASSERT_TRUE(platform::WriteFileBytes(Old, "old content that is longer"));
    std::wstring FileName;
    ASSERT_TRUE(TApplicationUpdater::DownloadFile(Server.Url("feed"), FileName));
    EXPECT_EQ(FileName, Old);
    EXPECT_EQ(ReadUtf8(Old), "<appinfo/>");
    // What the Internet cache kept of it is found, so the next check can remove it.
    const std::wstring Cached = TApplicationUpdater::GetUrlCacheFile(Server.Url("feed"));
    ASSERT_FALSE(Cached.empty());
    EXPECT_EQ(ReadUtf8(Cached), "<appinfo/>");
    EXPECT_EQ(TApplicationUpdater::GetUrlCacheFile(Server.Url("never-fetched")), L"");
}

TEST_F(UpdateCheck, FailuresOtherThanNameResolutionAreSilent)
{
    TLoopbackServer Server;
    // The newer version stands complete before the text breaks off. Nothing may be asked from a
    // feed that is not well-formed, however much of it could be read.
    Server.Serve("broken.xml", "<appinfo><lm-nsis><version>20.22.1.1</version>");
    Server.Serve("page.html", "<html><body><p>maintenance</body></html>");
    const std::wstring Urls[] = {
        L"http://127.0.0.1:" + std::to_wstring(ClosedLoopbackPort()) + L"/version.xml", // nobody listens
        Server.Url("missing.xml"),                                                     // 404 page
        Server.Url("broken.xml"),
        Server.Url("page.html"),
    };
    for (const auto& Url : Urls) {
        SCOPED_TRACE(platform::WideToUtf8(Url));
        TRecorder R({IDYES});
        PointSettingAt(Url);
        ASSERT_TRUE(StartUpdateCheck());
        ASSERT_TRUE(ChecksEnded());
        EXPECT_TRUE(R.Boxes().empty());
        EXPECT_TRUE(R.Opens().empty());
    }
}

// ---- feeds too large or hostile, and failures inside the check ----

std::string Repeat(const std::string& S, size_t Times)
{
    std::string Out;
    for (size_t I = 0; I < Times; ++I) Out += S;
    return Out;
}

TEST_F(UpdateCheck, TableOfFeeds)
{
    // Newer and well-formed: only its size makes it unusable.
    auto Oversized = Product("20.22.1.1");
    // The product's record comes first in the feed and its detail alone is three times the bound.
    // The cut falls inside it, so neither record arrives whole and both are reported.
    Oversized.Detail = std::string(3 * MaxFeedBytes, 'x');
    // Under the bound, but each placeholder brings in more placeholders.
    auto Heavy = Product("20.22.1.1");
    // Filling each of the 40000 placeholders with its 6000 characters would make 240 million. The
    // text must stop at MaxMessageLength, and the %NAME% that the detail brings in must stay
    // unfilled.
    Heavy.Text = Repeat("%DETAIL%", 40000);
    Heavy.Detail = Repeat("%NAME%", 1000);
    auto HeavyNsis = Nsis("3.9.0.0");
    HeavyNsis.Text = Repeat("%NSIS_%DETAIL%%DETAIL%", 20000);
    HeavyNsis.Detail = Repeat("%DETAIL%", 1000);
    struct TCase {
        const char* Name;
        std::string Body;
        // One entry for each box expected, in order. With Cut set they are compared as beginnings,
        // because the whole text has MaxMessageLength characters.
        std::vector<std::wstring> Boxes; // their texts; of a cut text, how it begins
        bool Cut;
        bool Kept; // the whole feed stays on disk; a cut one does not
    } Cases[] = {
        {"over the bound", Feed(Oversized, Nsis("3.9.0.0")),
         {L"Error while looking for the newest version!", L"Error while looking for the NSIS details!"}, false,
         false},
        {"placeholders that bring in placeholders", Feed(Heavy, HeavyNsis), {L"%NAME%%NAME%", L"%DETAIL%%DETAIL%"}, true,
         true},
        {"white space around the version", Feed(Product("\n    20.22.1.1\n  "), Nsis("\r\n\t3.8.0.0 ")),
         {ProductQuestion}, false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        TRecorder R;
        RunCheck(Server, C.Body);
        EXPECT_EQ(UpdateChecksRunning(), 0) << "the thread came to its end";
        const auto Boxes = R.Boxes();
        ASSERT_EQ(Boxes.size(), C.Boxes.size());
        for (size_t I = 0; I < Boxes.size(); ++I) {
            if (!C.Cut) {
                EXPECT_EQ(Boxes[I].Text, C.Boxes[I]);
                continue;
            }
            EXPECT_EQ(Boxes[I].Text.size(), MaxMessageLength) << "the text is cut, not grown";
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the text begins with the expected words.
            EXPECT_EQ(Boxes[I].Text.rfind(C.Boxes[I], 0), 0u) << "no placeholder is filled inside a value";
        }
        EXPECT_TRUE(R.Opens().empty());
        const std::wstring Stored = Temp + L"\\version.xml";
        if (C.Kept)
            EXPECT_EQ(ReadUtf8(Stored).size(), C.Body.size());
        else
            EXPECT_EQ(GetFileAttributesW(Stored.c_str()), INVALID_FILE_ATTRIBUTES) << "the feed's beginning is not kept";
        if (C.Body.size() > MaxFeedBytes) {
            std::wstring FileName;
            ASSERT_TRUE(TApplicationUpdater::DownloadFile(Server.Url("version.xml"), FileName));
            // The one byte too many is what distinguishes a feed over the bound from one that fits
            // it exactly. DownloadFile still succeeds and leaves the file; it is the check that
            // throws such a feed away.
            EXPECT_EQ(ReadUtf8(FileName).size(), MaxFeedBytes + 1) << "the download stops past the bound";
        }
    }
}

TEST_F(UpdateCheck, AFailureInsideTheCheckEndsItQuietly)
{
    // A box that fails as the memory of a crowded editor can: before the download
    // (a registry value that is missing), at the product question, at the NSIS notice.
    struct TCase {
        const char* Name;
        bool MissingValue;
        // The box at which the seam throws. A missing registry value puts the registry's box
        // first; without it the product question is box 1 and the NSIS notice box 2.
        int FailingBox; // 1-based
        bool StdException;
        size_t Boxes, Requests;
    } Cases[] = {
        {"registry box, out of memory", true, 1, true, 1, 0},
        {"registry box, not a std::exception", true, 1, false, 1, 0},
        {"product question, out of memory", false, 1, true, 1, 1},
        {"product question, not a std::exception", false, 1, false, 1, 1},
        {"NSIS notice, out of memory", false, 2, true, 2, 1},
        {"NSIS notice, not a std::exception", false, 2, false, 2, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The row before may have deleted VersionMinor, so each row starts from a complete
        // registration.
        InstallNsis(3, 8, 0, 0);
        if (C.MissingValue) RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NSIS", L"VersionMinor");
        TLoopbackServer Server;
        TRecorder R;
        std::atomic<int> Shown{0};
        // Takes the place of the recorder's own lambda, so boxes are counted in Shown and R
        // records just the opens. The recorder's destructor resets this seam too. It refers to
        // Shown, which RunCheck keeps in scope by waiting for the check to end.
        Seams().MessageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
            if (++Shown == C.FailingBox) {
                if (C.StdException) throw std::bad_alloc();
                // An int is no std::exception, so a worker that caught only those would let this
                // one escape and bring the process down.
                throw 42;
            }
            return IDCANCEL;
        };
        RunCheck(Server, Feed(Product("20.22.1.1"), Nsis("3.9.0.0")));
        EXPECT_EQ(UpdateChecksRunning(), 0) << "the thread came to its end";
        EXPECT_EQ(static_cast<size_t>(Shown), C.Boxes) << "nothing more is asked after the failure";
        EXPECT_EQ(Server.Requests().size(), C.Requests);
        EXPECT_TRUE(R.Opens().empty());
    }
}

// ---- the report of a name that cannot be resolved ----

const wchar_t* const Unresolvable = L"http://lumora-update.invalid/version.xml";

TEST_F(UpdateCheck, UnresolvableNameIsReportedOnTheUserInterfaceThread)
{
    TRecorder R;
    PointSettingAt(Unresolvable);
    ASSERT_TRUE(StartUpdateCheck());
    ASSERT_TRUE(ChecksEnded());
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text.rfind(L"Checking for Update: ", 0), 0u) << platform::WideToUtf8(Boxes[0].Text);
    // 12007 is WinInet's ERROR_INTERNET_NAME_NOT_RESOLVED. Names under .invalid are reserved and
    // do not resolve, so the test needs no server.
    EXPECT_NE(Boxes[0].Text.find(L"12007"), std::wstring::npos);
    EXPECT_EQ(Boxes[0].Caption, ProductName);
    EXPECT_EQ(Boxes[0].Flags, ErrorOk);
    EXPECT_EQ(Boxes[0].Thread, GetCurrentThreadId()) << "served by this thread's message loop";
}

TEST_F(UpdateCheck, ReportIsServedByAMessageBoxLoop)
{
    TRecorder R;
    PointSettingAt(Unresolvable);
    ASSERT_TRUE(StartUpdateCheck());
    // A real message box holds this thread in its modal loop until the check has ended.
    std::atomic<bool> Ended{false};
    // MessageBoxW below blocks the test's thread, so another thread has to watch the check and
    // close the box. It waits for the report to be recorded as well, and gives up after a time so
    // that the join cannot hang on it.
    std::thread Closer([&] {
        const DWORD Start = GetTickCount();
        while ((UpdateChecksRunning() != 0 || R.Boxes().empty()) && GetTickCount() - Start < 10000) Sleep(20);
        // Read before the box is closed. If it is true, the report was served by the box's own
        // modal loop and not by a loop that ran later.
        Ended = UpdateChecksRunning() == 0;
        HWND Box = nullptr;
        while (!(Box = FindWindowW(L"#32770", L"UpdateTestHold")) && GetTickCount() - Start < 15000) Sleep(20);
        if (Box) PostMessageW(Box, WM_COMMAND, IDOK, 0);
    });
    // Calls Windows directly and not the seam, so that a real modal loop runs and the recorder
    // does not count this box.
    MessageBoxW(nullptr, L"Waiting for the update check", L"UpdateTestHold", MB_OK);
    Closer.join();
    EXPECT_TRUE(Ended.load());
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].Text.find(L"12007"), std::wstring::npos);
    EXPECT_EQ(Boxes[0].Thread, GetCurrentThreadId());
}

TEST_F(UpdateCheck, ReportDoesNotWaitForAThreadThatIsGone)
{
    TRecorder R;
    // The join ends the starting thread at once, long before a wait of 20000 ms for it would be
    // over. Ending in under 5000 ms shows that the worker noticed the thread was gone.
    std::thread([] { TApplicationUpdater::Create(rmCheckForUpdate, true, false, Unresolvable, 20000); }).join();
    const DWORD Start = GetTickCount();
    ASSERT_TRUE(ChecksEnded(10000));
    EXPECT_LT(GetTickCount() - Start, 5000u) << "no wait for the bound when the window's thread has ended";
    EXPECT_TRUE(R.Boxes().empty());
}

TEST_F(UpdateCheck, ReportGivesUpOnAThreadThatDoesNotPump)
{
    TRecorder R;
    // The last argument limits how long the worker waits for its report to be served. ChecksEnded
    // cannot be used to wait here, since it would pump messages and so serve the report.
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, true, false, Unresolvable, 300));
    // This thread is busy: no message loop runs while the worker reports.
    const DWORD Start = GetTickCount();
    while (UpdateChecksRunning() != 0 && GetTickCount() - Start < 10000) Sleep(20);
    EXPECT_EQ(UpdateChecksRunning(), 0) << "the worker ended on its own";
    // The abandoned report comes in late and shows nothing.
    PumpUntil([] { return false; }, 200);
    // The messages pumped just before could include the late report. By now nobody waits for it,
    // so it must not show a box.
    EXPECT_TRUE(R.Boxes().empty());
}

// ---- threads, COM and the module ----

TEST_F(UpdateCheck, ComOfTheStartingThreadIsLeftAlone)
{
    TLoopbackServer Server;
    TRecorder R({IDYES});
    RunCheck(Server, Feed(Product("20.22.1.1"), Nsis("3.8.0.0")));
    ASSERT_EQ(R.Opens().size(), 1u);
    // Not initialised here by the check: a single-threaded apartment can still be chosen.
    const HRESULT H = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_OK means this is the thread's first initialisation. S_FALSE or a failure would mean that
    // COM had already been set up here, although only the worker needs it for the shell.
    EXPECT_EQ(H, S_OK);
    if (SUCCEEDED(H)) CoUninitialize();
}

TEST_F(UpdateCheck, TwoChecksAtOnceEndCleanly)
{
    TLoopbackServer Server;
    TRecorder R;
    Server.Serve("version.xml", Feed(Product("20.22.1.0"), Nsis("3.8.0.0")));
    // Create does not refuse a second check as StartUpdateCheck does, so two workers can be made
    // to run side by side on the same feed.
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, true, false, Server.Url("version.xml")));
    ASSERT_TRUE(TApplicationUpdater::Create(rmCheckForUpdate, true, false, Server.Url("version.xml")));
    EXPECT_TRUE(ChecksEnded());
    EXPECT_TRUE(R.Boxes().empty());
}

TEST_F(UpdateCheck, RunningCheckKeepsItsLibraryLoaded)
{
    TLoopbackServer Server;
    Server.Serve("version.xml", Feed(Product("20.22.1.1"), Nsis("3.9.0.0")));
    // Keeps the answer back, so the worker is surely still in its download when the library is let
    // go. The server holds it for a few seconds at most, so Release must follow soon.
    Server.Hold();
    PointSettingAt(Server.Url("version.xml"));
    // The probe library has its own copy of the check. UpdateChecksRunning in this program does
    // not count its thread, and the module leaving the process is the sign that the check is over.
    HMODULE Probe = LoadLibraryW((ExeDir() + L"\\" UPDATE_PROBE_DLL).c_str());
    ASSERT_NE(Probe, nullptr);
    auto Start = reinterpret_cast<BOOL (*)()>(GetProcAddress(Probe, "ProbeStartCheck"));
    ASSERT_NE(Start, nullptr);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Server.WaitForRequests(1, 5000)) << "the worker is inside the download";
    FreeLibrary(Probe); // the host lets the library go while the check runs
    // GetModuleHandleW adds no reference of its own, so asking does not keep the library loaded.
    // What still holds it after FreeLibrary is the running check.
    EXPECT_NE(GetModuleHandleW(L"" UPDATE_PROBE_DLL), nullptr);
    Server.Release();
    EXPECT_TRUE(PumpUntil([] { return GetModuleHandleW(L"" UPDATE_PROBE_DLL) == nullptr; }, 10000))
        << "the check gave its reference back";
}

// ---- servers that redirect without end, trickle or fall silent ----

// A bound of a couple of seconds for the tests; the shipped one is DownloadTimeBound.
struct TShortBound {
    static constexpr DWORD Ms = 2000;
    TShortBound() { SetDownloadTimeBound(Ms); }
    // Passing 0 ends the override. Being in a destructor, it also happens when an ASSERT leaves
    // the test early, so the short bound does not reach the next test.
    ~TShortBound() { SetDownloadTimeBound(0); }
};

// Waits well past the short bound, but far less than the shipped one.
constexpr DWORD PastTheShortBound = TShortBound::Ms + 15000;
// If the wait were as long as the shipped bound, a check that ignored the short one could still
// end in time and pass.
static_assert(PastTheShortBound < TApplicationUpdater::DownloadTimeBound);

TEST_F(UpdateCheck, NoServerKeepsTheCheckPastTheBound)
{
    // A check asks for the first address and then for each redirect it follows, which makes
    // MaxRedirects + 1 requests. The redirect in the last of these answers is not followed.
    const size_t Bound = TApplicationUpdater::MaxRedirects;
    struct TCase {
        const char* Name;
        // A plain function pointer, so these lambdas cannot capture. That is why they name
        // TApplicationUpdater::MaxRedirects instead of using Bound.
        void (*Setup)(TLoopbackServer&);
        size_t MinRequests, MaxRequests;
    } Cases[] = {
        {"redirect to itself", [](TLoopbackServer& S) { S.Redirect("version.xml", platform::WideToUtf8(S.Url("version.xml"))); },
         Bound + 1, Bound + 1},
        {"relative redirect to itself", [](TLoopbackServer& S) { S.Redirect("version.xml", "/version.xml"); }, Bound + 1,
         Bound + 1},
        {"two addresses redirecting to each other",
         [](TLoopbackServer& S) {
             S.Redirect("version.xml", "other.xml");
             S.Redirect("other.xml", "version.xml");
         },
         Bound + 1, Bound + 1},
        {"one redirect too many before the feed",
         [](TLoopbackServer& S) {
             // Makes one redirect more than is followed: version.xml leads to hop1, and the last,
             // from hop MaxRedirects, to the feed. The feed is complete and newer, so reaching it
             // would show boxes.
             for (size_t I = 0; I <= TApplicationUpdater::MaxRedirects; ++I)
                 S.Redirect(I ? "hop" + std::to_string(I) : "version.xml", "hop" + std::to_string(I + 1));
             S.Serve("hop" + std::to_string(TApplicationUpdater::MaxRedirects + 1),
                     Feed(Product("20.22.1.1"), Nsis("3.9.0.0")));
         },
         Bound + 1, Bound + 1},
        {"redirect to a local file", [](TLoopbackServer& S) { S.Redirect("version.xml", "file:///C:/windows/win.ini"); }, 1, 1},
        // Something answers there: only the check on the target keeps the download from it.
        {"redirect to ftp",
         [](TLoopbackServer& S) {
             S.Redirect("version.xml", "ftp://127.0.0.1:" + std::to_string(S.Port()) + "/feed.xml");
             S.Serve("feed.xml", Feed(Product("20.22.1.1"), Nsis("3.9.0.0")));
         },
         1, 1},
        {"redirect without a target", [](TLoopbackServer& S) { S.Redirect("version.xml", ""); }, 1, 1},
        {"a byte a second", [](TLoopbackServer& S) { S.Trickle("version.xml"); }, 1, 1},
        // Faster than any wait of WinInet's own: only the bound ends these.
        {"a byte every 200 ms", [](TLoopbackServer& S) { S.Trickle("version.xml", 200); }, 1, 1},
        {"headers, then silence", [](TLoopbackServer& S) { S.Silent("version.xml"); }, 1, 1},
        {"headers a byte a second", [](TLoopbackServer& S) { S.TrickleHeaders("version.xml"); }, 1, 1},
        {"headers a byte every 200 ms, without end", [](TLoopbackServer& S) { S.TrickleHeaders("version.xml", 200); },
         1, 1},
        {"66 header bytes a byte every 200 ms, then the feed",
         [](TLoopbackServer& S) { S.TrickleHeaders("version.xml", 200, 6, Feed(Product("20.22.1.1"), Nsis("3.9.0.0"))); },
         1, 1},
    };
    // Bounds each of the slow answers below at 2 seconds. The one that does reach a feed needs 66
    // * 200 ms = 13.2 seconds for its headers alone, so the bound must end it before the body.
    TShortBound Short;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The default of 8 requests might stop the server before the check stops itself, and the
        // test would then pass for the wrong reason.
        TLoopbackServer Server(50);
        C.Setup(Server);
        // Yes and OK would open both addresses if a feed were accepted after all, so a mistake
        // shows up in Boxes and in Opens.
        TRecorder R({IDYES, IDOK});
        PointSettingAt(Server.Url("version.xml"));
        ASSERT_TRUE(StartUpdateCheck());
        ASSERT_TRUE(ChecksEnded(PastTheShortBound)) << "the check outlived its bound";
        EXPECT_TRUE(R.Boxes().empty());
        EXPECT_TRUE(R.Opens().empty());
        EXPECT_FALSE(platform::FileExists(Temp + L"\\version.xml")) << "no part of the feed is left";
        const size_t Seen = Server.Requests().size();
        EXPECT_GE(Seen, C.MinRequests);
        EXPECT_LE(Seen, C.MaxRequests);
    }
}

// The longest address WinInet takes: its limit counts the closing zero.
constexpr size_t Longest = INTERNET_MAX_URL_LENGTH - 1;

// An address of Length characters naming a path on Server.
std::string LongAddress(TLoopbackServer& Server, size_t Length)
{
    // The server's address contains its port, which may have four or five digits, so the filling
    // is computed from the real prefix. Length must not be less than that prefix.
    std::string A = platform::WideToUtf8(Server.Url("longloc/"));
    return A + std::string(Length - A.size(), 'y');
}

TEST_F(UpdateCheck, OnlyAWholeFeedFromAnAddressTheServerNamedCounts)
{
    const std::string Newer = Feed(Product("20.22.1.1"), Nsis("3.9.0.0"));
    struct TCase {
        const char* Name;
        std::function<void(TLoopbackServer&)> Setup;
        size_t Requests;
    } Cases[] = {
        {"a body cut short of its length", [&](TLoopbackServer& S) { S.Cut("version.xml", Newer, Newer.size() + 4000); },
         1},
        {"a Location longer than an address",
         [&](TLoopbackServer& S) {
             const std::string Long = LongAddress(S, Longest + 1);
             S.Redirect("version.xml", Long);
             // The complete feed waits at the very path that the Location names. A request count
             // of 1 then proves that the target was refused, not that it was missing.
             S.Serve(Long.substr(Long.find("longloc/")), Newer);
         },
         1},
        {"a relative Location whose target is longer than an address",
         [&](TLoopbackServer& S) {
             const std::string Long = LongAddress(S, Longest + 1);
             // The path without its leading slash, the form in which the server's answers are
             // registered.
             const std::string Path = Long.substr(Long.find("longloc/"));
             S.Redirect("version.xml", "/" + Path);
             S.Serve(Path, Newer);
         },
         1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        C.Setup(Server);
        TRecorder R({IDYES, IDOK});
        PointSettingAt(Server.Url("version.xml"));
        ASSERT_TRUE(StartUpdateCheck());
        ASSERT_TRUE(ChecksEnded());
        EXPECT_TRUE(R.Boxes().empty());
        EXPECT_FALSE(platform::FileExists(Temp + L"\\version.xml")) << "no part of the feed is left";
        EXPECT_EQ(Server.Requests().size(), C.Requests);
    }
}

TEST_F(UpdateCheck, ALocationAsLongAsAnAddressCanBeIsFollowedAsGiven)
{
    TLoopbackServer Server;
    TRecorder R;
    const std::string Long = LongAddress(Server, Longest);
    const std::string Path = Long.substr(Long.find("longloc/"));
    Server.Redirect("version.xml", Long);
    Server.Serve(Path, Feed(Product("20.22.1.1"), Nsis("3.8.0.0")));
    PointSettingAt(Server.Url("version.xml"));
    ASSERT_TRUE(StartUpdateCheck());
    ASSERT_TRUE(ChecksEnded());
    const auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 2u);
    // A request line ends with a space and the protocol version. Cutting at the last space leaves
    // the method and the whole path, which must have arrived without losing a character.
    EXPECT_EQ(Requests[1].substr(0, Requests[1].rfind(' ')), "GET /" + Path);
    ASSERT_EQ(R.Boxes().size(), 1u);
    EXPECT_EQ(R.Boxes()[0].Text, ProductQuestion);
}

TEST_F(UpdateCheck, RedirectTargets)
{
    const std::wstring Https = L"https://feed.example/d/version.xml", Http = L"http://feed.example/d/version.xml";
    const std::wstring LongestAddress = L"https://feed.example/" + std::wstring(Longest - 21, L'y');
    struct TCase {
        std::wstring Current, Location, Target; // an empty target: not followed
    } Cases[] = {
        {Https, L"http://feed.example/d/version.xml", L""},
        {Https, L"HTTP://other.example/version.xml", L""},
        {Https, L"https://other.example/version.xml", L"https://other.example/version.xml"},
        {Https, L"//other.example/version.xml", L"https://other.example/version.xml"},
        {Https, L"../feed.xml", L"https://feed.example/feed.xml"},
        {Https, L"/feed.xml?v=2", L"https://feed.example/feed.xml?v=2"},
        {Http, L"https://other.example/version.xml", L"https://other.example/version.xml"},
        {Http, L"http://other.example/version.xml", L"http://other.example/version.xml"},
        {Http, L"ftp://feed.example/version.xml", L""},
        {Https, L"file:///C:/windows/win.ini", L""},
        {Http, L"", L""},
        {Https, LongestAddress, LongestAddress},
        {Https, LongestAddress + L"y", L""},
        {Https, L"/" + std::wstring(Longest - 20, L'y'), L""}, // resolved, one past the longest
    };
    for (const auto& C : Cases) {
        // The longest addresses run to thousands of characters, so the trace shows just the first
        // 80 of the Location.
        SCOPED_TRACE(platform::WideToUtf8(C.Current + L" -> " + C.Location.substr(0, 80)));
        EXPECT_EQ(TApplicationUpdater::RedirectTarget(C.Current, C.Location), C.Target);
    }
}

TEST_F(UpdateCheck, RedirectsWithinTheBoundReachTheFeed)
{
    TLoopbackServer Server(50);
    TRecorder R({IDCANCEL});
    const size_t Hops = TApplicationUpdater::MaxRedirects;
    // Relative, absolute and rooted targets, each resolved against the address that gave it.
    Server.Redirect("version.xml", "hop1");
    // Together with the redirect above this makes exactly MaxRedirects of them, the most that are
    // followed. Odd hops give an absolute address and even ones a rooted path, while the first
    // redirect gave a bare name.
    for (size_t I = 1; I < Hops; ++I) {
        const std::string Next = "hop" + std::to_string(I + 1);
        Server.Redirect("hop" + std::to_string(I), I % 2 ? platform::WideToUtf8(Server.Url(Next)) : "/" + Next);
    }
    Server.Serve("hop" + std::to_string(Hops), Feed(Product("20.22.1.1"), Nsis("3.8.0.0")));
    PointSettingAt(Server.Url("version.xml"));
    TShortBound Short;
    ASSERT_TRUE(StartUpdateCheck());
    ASSERT_TRUE(ChecksEnded(PastTheShortBound));
    const auto Boxes = R.Boxes();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, ProductQuestion);
    EXPECT_EQ(Server.Requests().size(), Hops + 1);
}

TEST_F(UpdateCheck, WhileACheckRunsNoOtherStarts)
{
    TShortBound Short;
    TLoopbackServer Server;
    TRecorder R;
    // The server sends headers and then nothing, so the check keeps running until its bound. That
    // leaves about 2 seconds in which the second start must be refused.
    Server.Silent("version.xml");
    PointSettingAt(Server.Url("version.xml"));
    ASSERT_TRUE(StartUpdateCheck());
    ASSERT_TRUE(Server.WaitForRequests(1, 10000));
    EXPECT_FALSE(StartUpdateCheck());
    EXPECT_EQ(UpdateChecksRunning(), 1);
    ASSERT_TRUE(ChecksEnded(PastTheShortBound));
    // The refused start must not have sent anything, so the count is still 1 after the first check
    // has ended.
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_TRUE(StartUpdateCheck()) << "once it has ended, the next may start";
    ASSERT_TRUE(ChecksEnded(PastTheShortBound));
    EXPECT_EQ(Server.Requests().size(), 2u);
    // Running into the bound is a silent failure for both checks.
    EXPECT_TRUE(R.Boxes().empty());
}

TEST_F(UpdateCheck, ASilentServerLetsTheLibraryGoWithinTheBound)
{
    struct TCase {
        const char* Name;
        void (*Setup)(TLoopbackServer&);
    } Cases[] = {
        {"headers, then silence", [](TLoopbackServer& S) { S.Silent("version.xml"); }},
        {"a byte every 200 ms", [](TLoopbackServer& S) { S.Trickle("version.xml", 200); }},
        // Headers without end keep WinInet reading, and so the library: UpdateUnloadTest.cpp.
    };
    TShortBound Short; // the probe's own copy of the check keeps the shipped bound
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        C.Setup(Server);
        PointSettingAt(Server.Url("version.xml"));
        HMODULE Probe = LoadLibraryW((ExeDir() + L"\\" UPDATE_PROBE_DLL).c_str());
        ASSERT_NE(Probe, nullptr);
        auto SetBound = reinterpret_cast<void (*)(DWORD)>(GetProcAddress(Probe, "ProbeSetBound"));
        auto Start = reinterpret_cast<BOOL (*)()>(GetProcAddress(Probe, "ProbeStartCheck"));
        ASSERT_TRUE(SetBound && Start);
        // Has to come before the start, and has to go through the export: the Short object above
        // sets the bound in this program's copy of the check, not in the probe's.
        SetBound(TShortBound::Ms);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(Server.WaitForRequests(1, 5000)) << "the worker is inside the download";
        FreeLibrary(Probe);
        EXPECT_TRUE(PumpUntil([] { return GetModuleHandleW(L"" UPDATE_PROBE_DLL) == nullptr; }, PastTheShortBound))
            << "the check ended and gave its reference back";
    }
}

// ---- the product library in a host ----

TEST_F(UpdateCheck, TheProductLibraryLeavesTheHostWithinTheBound)
{
    using TWizardClick = BOOL(__stdcall*)(HWND, wchar_t**, const wchar_t*);
    using TBlockFree = void(__stdcall*)(void*);
    // The shipped bound: the library's own copy of the check is out of the tests' reach.
    // A body without end, each byte well within any wait of WinInet's own. (Headers
    // without end keep WinInet reading, and so the library: UpdateUnloadTest.cpp.)
    TLoopbackServer Server;
    Server.Trickle("version.xml");
    PointSettingAt(Server.Url("version.xml"));
    WritePrivateProfileStringW(L"Lumora", L"NSIS", L"C:\\Program Files\\NSIS\\makensis.exe", IniPath().c_str());
    WritePrivateProfileStringW(L"Lumora", L"Directory", L"C:\\Program Files\\Lumora", IniPath().c_str());
    HMODULE Dll = LoadLibraryW((BuildDir() + L"\\LumoraWizard.dll").c_str());
    ASSERT_NE(Dll, nullptr);
    auto WizardClick = reinterpret_cast<TWizardClick>(GetProcAddress(Dll, "WizardClick"));
    auto BlockFree = reinterpret_cast<TBlockFree>(GetProcAddress(Dll, "BlockFree"));
    ASSERT_TRUE(WizardClick && BlockFree);

    // The user: Next on the welcome page, then Cancel, and Yes to leave.
    std::atomic<bool> Walked{false};
    // WizardClick keeps the test's thread until the wizard closes, so a second thread plays the
    // user by posting messages to its windows.
    std::thread User([&] {
        HWND W = WaitForWindow(L"Lumora Wizard for NSIS", 20000);
        HWND Next = W ? ChildByText(W, L"Next >") : nullptr;
        if (!Next) return;
        PostClick(Next);
        // Cancel must wait until the feed has been asked for, so that the check is certainly
        // running when the wizard closes and the library is let go.
        if (!Server.WaitForRequests(1, 10000)) return;
        PostClick(ChildByText(W, L"Cancel"));
        HWND Box = WaitForWindow(L"Confirmation", 10000);
        if (!Box) return;
        PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Box, IDYES)));
        // Set at the very end, so it tells that every window was found and the whole walk was
        // made. The returns above leave it false.
        Walked = true;
    });
    HWND Owner = CreateWindowW(L"STATIC", L"Host", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    wchar_t* Block = nullptr;
    const BOOL Result = WizardClick(Owner, &Block, nullptr);
    User.join();
    // The block is given back through the library's own function, which must happen before
    // FreeLibrary while that code is sure to be there.
    BlockFree(Block);
    DestroyWindow(Owner);
    EXPECT_TRUE(Walked.load());
    EXPECT_EQ(Result, FALSE);
    EXPECT_EQ(Server.Requests().size(), 1u) << "the check waits on the endless body";

    FreeLibrary(Dll); // the host lets the library go while the check runs
    // This copy of the check runs under the shipped bound, so the wait is that bound and 20
    // seconds more for the thread to end and the module to unload.
    EXPECT_TRUE(PumpUntil([] { return GetModuleHandleW(L"LumoraWizard.dll") == nullptr; },
                          TApplicationUpdater::DownloadTimeBound + 20000))
        << "the check ended within its bound and the library left the process";
    // TearDown can remove the temporary folder only when it is empty, and it deletes no file there
    // but the feed.
    DeleteFileW((Temp + L"\\English.lng").c_str());
}

// ---- the setting ----

TEST_F(UpdateCheck, FeedAddressIsASettingWithTheBuiltInDefault)
{
    // Without the settings file there is no address to read, so the built-in one must be returned.
    // It has to be https, which also means that redirects from it to plain http are refused.
    DeleteFileW(IniPath().c_str());
    EXPECT_EQ(UpdateFeedUrl(), UpdateUrl);
    EXPECT_EQ(std::wstring(UpdateUrl).rfind(L"https://", 0), 0u);
    // Only the setting is read here and no check starts, so it does not matter whether anything
    // answers at this address.
    PointSettingAt(L"http://127.0.0.1:1/feed.xml");
    EXPECT_EQ(UpdateFeedUrl(), L"http://127.0.0.1:1/feed.xml");
}

} // namespace
