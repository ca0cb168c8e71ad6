// The Windows helpers of the host: registry, NSIS folder, folder picker, HTML
// help, file tests and the write probe, the settings store at start-up.
#include "win/UtilsWin.h"
#include "core/Platform.h"
#include "core/UGlobals.h"
#include "WinTestSupport.h"
#include "ui/Controls.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <shlobj.h>

namespace {

// The path is relative to HKEY_CURRENT_USER. The fixture below deletes the whole tree under it
// around each of its tests, so it must name a key that holds nothing else.
const wchar_t* const ScratchKey = L"Software\\LumoraHostTests";

class Registry : public ::testing::Test {
protected:
    // The delete before the test clears what an interrupted run may have left behind. When the key
    // is absent the call just fails, and that result is ignored on purpose.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKey); }
    // Sub is appended to ScratchKey as it is, so it must be empty or begin with a backslash:
    // L"\\S" gives the subkey S. A null Name writes the key's default value. Size counts bytes,
    // not characters.
    static void Put(const std::wstring& Sub, const wchar_t* Name, DWORD Type, const void* Data, DWORD Size)
    {
        HKEY K;
        // A failed ASSERT leaves only this helper, not the calling test, so K is never used unset
        // but the test itself runs on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(ScratchKey) + Sub).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &K, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(K, Name, 0, Type, static_cast<const BYTE*>(Data), Size);
        RegCloseKey(K);
    }
    static void PutString(const std::wstring& Sub, const wchar_t* Name, const std::wstring& V)
    {
        // A REG_SZ size includes the terminating null, with two bytes per character: "12" is
        // stored as (2 + 1) * 2 = 6 bytes.
        Put(Sub, Name, REG_SZ, V.c_str(), static_cast<DWORD>((V.size() + 1) * 2));
    }
};

TEST_F(Registry, ReadsStringsAndReportsOtherTypesWithItsMessage)
{
    PutString(L"", nullptr, L"default text");
    PutString(L"", L"Named", L"named text");
    DWORD N = 5;
    Put(L"", L"Number", REG_DWORD, &N, sizeof N);
    TScriptedSeams S;
    EXPECT_EQ(ReadStringFromRegistry(HKEY_CURRENT_USER, ScratchKey, L""), L"default text");
    EXPECT_EQ(ReadStringFromRegistry(HKEY_CURRENT_USER, ScratchKey, L"Named"), L"named text");
    EXPECT_EQ(ReadStringFromRegistry(HKEY_CURRENT_USER, ScratchKey, L"Missing"), L"");
    EXPECT_EQ(ReadStringFromRegistry(HKEY_CURRENT_USER, std::wstring(ScratchKey) + L"\\NoKey", L""), L"");
    // A missing value and a missing key both give an empty string quietly. Checking here pins the
    // one box counted below to the read of the REG_DWORD value.
    EXPECT_TRUE(S.Boxes.empty());
    EXPECT_EQ(ReadStringFromRegistry(HKEY_CURRENT_USER, ScratchKey, L"Number"), L"");
    ASSERT_EQ(S.Boxes.size(), 1u);
    EXPECT_EQ(S.Boxes[0].Text, L"Exception in ToolsAPIUtils.ReadStringFromRegistry()!");
    EXPECT_EQ(S.Boxes[0].Caption, L"Quillon");
    EXPECT_EQ(S.Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(Registry, SafeRegistryStoreNeverFailsAndKeepsIntegersAsText)
{
    DWORD N = 5;
    Put(L"\\S", L"Number", REG_DWORD, &N, sizeof N);
    PutString(L"\\S", L"Twelve", L"12");
    PutString(L"\\S", L"Word", L"x");
    TSafeRegistryIniFile Ini(ScratchKey);
    // A value of another type gives the caller's default, neither "5" nor an error.
    EXPECT_EQ(Ini.ReadString(L"S", L"Number", L"dflt"), L"dflt");
    EXPECT_EQ(Ini.ReadInteger(L"S", L"Twelve", 3), 12);
    EXPECT_EQ(Ini.ReadInteger(L"S", L"Word", 3), 3);
    EXPECT_EQ(Ini.ReadInteger(L"S", L"Missing", 4), 4);
    Ini.WriteInteger(L"T", L"Seven", 7);
    // The type is proved by reading back: as the first check shows, a REG_DWORD would have come
    // back as the default, here an empty string.
    EXPECT_EQ(Ini.ReadString(L"T", L"Seven", L""), L"7") << "written as a string";
}

// NSIS as its installer registers it, and the Unicode build's own key; read
// under the current user's root here, so the machine's keys stay as they are.
TEST_F(Registry, NsisFolderFromTheMainKeyElseTheUnicodeKeyWithAFinalBackslash)
{
    // This check depends on the machine: NSIS must be registered there with exactly this folder.
    EXPECT_EQ(GetNSISDir(), L"C:\\Program Files\\NSIS\\") << "the prefix's NSIS";
    // This key lies outside ScratchKey, so SetUp and TearDown do not touch it. The test has to
    // delete it itself, here and again at its end.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\NSIS");
    EXPECT_EQ(GetNSISDir(HKEY_CURRENT_USER), L"");
    HKEY K;
    // Creating the subkey also creates SOFTWARE\NSIS above it, without a default value. The next
    // lookup therefore also covers a main key that exists but names no folder.
    RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\NSIS\\Unicode", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr);
    const std::wstring Uni = L"C:\\NSIS Unicode\\";
    RegSetValueExW(K, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Uni.c_str()), static_cast<DWORD>((Uni.size() + 1) * 2));
    RegCloseKey(K);
    EXPECT_EQ(GetNSISDir(HKEY_CURRENT_USER), Uni) << "no second backslash";
    // The key exists by now, so this call merely opens it. The Unicode value stays in place, which
    // is what makes the last expectation a test of precedence.
    RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\NSIS", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr);
    const std::wstring Main = L"D:\\NSIS";
    RegSetValueExW(K, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Main.c_str()), static_cast<DWORD>((Main.size() + 1) * 2));
    RegCloseKey(K);
    EXPECT_EQ(GetNSISDir(HKEY_CURRENT_USER), L"D:\\NSIS\\") << "the main key first";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\NSIS");
}

struct TFileCase {
    const char* Name;
    std::wstring Path;
    bool IsDir, IsReadOnlyFile;
};

TEST(Files, DirectoryAndAttributeTests)
{
    const std::wstring Dir = ExeDir() + L"\\attr-dir";
    const std::wstring Ro = ExeDir() + L"\\attr-ro.txt";
    CreateDirectoryW(Dir.c_str(), nullptr);
    // The attribute is given at creation, and the handle is closed at once because its share mode
    // of 0 would keep others from opening the file.
    HANDLE H = CreateFileW(Ro.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, nullptr);
    CloseHandle(H);
    const TFileCase Cases[] = {
        {"folder", Dir, true, false},
        {"folder with backslash", Dir + L"\\", true, false},
        {"read-only file", Ro, false, true},
        {"missing", Dir + L"\\nothing", false, false},
        {"empty", L"", false, false},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(DirectoryExists(C.Path), C.IsDir) << C.Name;
        // GetFileAttributesW reports a failure as a value with all bits set. The "missing" and
        // "empty" cases make sure that this is not taken for a read-only file.
        EXPECT_EQ(FileHasAttr(C.Path, FILE_ATTRIBUTE_READONLY), C.IsReadOnlyFile) << C.Name;
    }
    // The file has the read-only bit but not the hidden one, so a test for any common bit would
    // wrongly answer true.
    EXPECT_FALSE(FileHasAttr(Ro, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) << "all bits must be set";
    // DeleteFileW refuses a read-only file, so the attribute has to go first.
    SetFileAttributesW(Ro.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Ro.c_str());
    RemoveDirectoryW(Dir.c_str());
}

// The attempt in the name of the probe ("chk-PROCESS-ATTEMPT.tmp") that one
// write test of Dir makes, as the folder's change notices name it; 0 when the
// test fails or no probe was seen.
unsigned ProbeAttemptOfOneTest(const std::wstring& Dir)
{
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS. The overlapped mode lets the watch be
    // started first and the write test run while it is pending.
    HANDLE D = CreateFileW(Dir.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (D == INVALID_HANDLE_VALUE) return 0;
    OVERLAPPED O{};
    O.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // ReadDirectoryChangesW requires a DWORD-aligned buffer.
    alignas(DWORD) char Buf[8192];
    unsigned Attempt = 0;
    if (ReadDirectoryChangesW(D, Buf, sizeof Buf, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &O, nullptr)) {
        const bool Writable = CanWriteToFolder(Dir);
        DWORD Got = 0;
        // The write test's result comes first, since a failed one may cause no notice and the wait
        // would then last its full ten seconds. Got is 0 when the changes did not fit the buffer,
        // and then there is no record to read.
        if (Writable && WaitForSingleObject(O.hEvent, 10000) == WAIT_OBJECT_0 &&
            GetOverlappedResult(D, &O, &Got, FALSE) && Got) {
            // Reading the first record is enough: an attempt at a name already taken creates
            // nothing and so gives no notice, which leaves the probe that succeeded as the first
            // file added.
            const auto* N = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(Buf);
            // The name in the record has no terminating null, and its length is in bytes.
            const std::wstring Name(N->FileName, N->FileNameLength / sizeof(wchar_t));
            const std::wstring Start = L"chk-" + std::to_wstring(GetCurrentProcessId()) + L"-";
            // In process 1234, "chk-1234-7.tmp" begins with the nine characters of Start; _wtoi
            // then reads "7.tmp" up to the dot and gives 7.
            if (N->Action == FILE_ACTION_ADDED && Name.rfind(Start, 0) == 0) Attempt = _wtoi(Name.c_str() + Start.size());
        } else {
            // The pending request writes to O and Buf, which live on this stack frame. It is
            // cancelled and waited for so that it ends before they do.
            CancelIo(D);
            WaitForSingleObject(O.hEvent, 10000);
        }
    }
    CloseHandle(O.hEvent);
    CloseHandle(D);
    return Attempt;
}

// The probe has a name of its own: neither a file under another probe's name
// nor a probe held open under a name it tries makes a writable folder look
// read-only, and none of them is touched.
TEST(WriteProbe, LeavesNoProbeAndNeverMeetsAFileItDidNotMake)
{
    // The process number keeps test programs that run at the same time out of each other's folder,
    // where a foreign file would upset both the listings and the notices.
    const std::wstring Dir = ExeDir() + L"\\probe-dir-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(Dir.c_str(), nullptr);
    auto Names = [&Dir] {
        std::vector<std::wstring> R;
        for (const auto& E : std::filesystem::directory_iterator(Dir)) R.push_back(E.path().filename().wstring());
        std::sort(R.begin(), R.end());
        return R;
    };
    EXPECT_TRUE(CanWriteToFolder(Dir));
    EXPECT_TRUE(CanWriteToFolder(Dir + L"\\"));
    EXPECT_TRUE(Names().empty()) << "no probe is left";
    // The names the next test tries, in order: someone else's files under the
    // first and third, and the second held open as a probe is while it probes.
    const unsigned Last = ProbeAttemptOfOneTest(Dir);
    // With 0 the names predicted below would be wrong, so the test stops here.
    ASSERT_NE(Last, 0u);
    const auto ProbeName = [](unsigned Attempt) {
        return L"chk-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(Attempt) + L".tmp";
    };
    std::vector<std::wstring> Theirs{L"chk.tmp", ProbeName(Last + 1), ProbeName(Last + 3)};
    for (const auto& T : Theirs) ASSERT_TRUE(platform::WriteFileBytes(Dir + L"\\" + T, "not mine"));
    // The share mode of 0 makes another open of this file fail, and the file deletes itself when
    // the handle is closed.
    HANDLE Held = CreateFileW((Dir + L"\\" + ProbeName(Last + 2)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    // If Last is 3, files occupy 4 and 6 and the held probe occupies 5, so the test must end at 7.
    EXPECT_EQ(ProbeAttemptOfOneTest(Dir), Last + 4) << "past both kinds, to the next free name";
    // This removes the held probe, which would otherwise appear in the listing compared below.
    CloseHandle(Held);
    std::sort(Theirs.begin(), Theirs.end());
    EXPECT_EQ(Names(), Theirs);
    // The names alone would not show a file that was opened and emptied, so the contents are
    // compared too.
    for (const auto& T : Theirs) {
        std::string Kept;
        EXPECT_TRUE(platform::ReadFileBytes(Dir + L"\\" + T, Kept));
        EXPECT_EQ(Kept, "not mine");
        DeleteFileW((Dir + L"\\" + T).c_str());
    }
    EXPECT_FALSE(CanWriteToFolder(Dir + L"\\missing"));
    RemoveDirectoryW(Dir.c_str());
}

TEST(WriteProbe, AdminWarningShowsOnceWithItsThreeLines)
{
    TScriptedSeams S;
    CheckAdminRights(ExeDir());
    EXPECT_TRUE(S.Boxes.empty());
    CheckAdminRights(ExeDir() + L"\\no-such-folder");
    ASSERT_EQ(S.Boxes.size(), 1u);
    EXPECT_EQ(S.Boxes[0].Text,
              L"You need an Administrator rights to write into specific folders (e.g. C:\\Program Files (x86)\\).\r\n"
              L"Without it some operations (like copying the files, etc.) may fail!\r\n"
              L"If some error occurs try to run this app as Administrator.");
    EXPECT_EQ(S.Boxes[0].Caption, L"Warning");
    // MB_OK is 0, so it is the mask with MB_TYPEMASK that proves no other set of buttons was asked
    // for.
    EXPECT_EQ(S.Boxes[0].Flags & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONWARNING | MB_OK));
}

TEST(HtmlHelp, LoadsOnlyTheSystemCopyEvenWithOnePlantedBesideTheHost)
{
    const std::wstring Planted = ExeDir() + L"\\HHCTRL.OCX";
    ASSERT_TRUE(platform::WriteFileBytes(Planted, "planted, not a library"));
    // A copy loaded earlier would make the call below succeed without any search for the file.
    FreeHtmlHelp();
    const bool Loaded = LoadHtmlHelp();
    // The lookup goes by file name whatever the folder, so only the full path tells which copy was
    // loaded. It adds no reference, hence M is not freed.
    HMODULE M = GetModuleHandleW(L"hhctrl.ocx");
    wchar_t Path[MAX_PATH] = {}, Sys[MAX_PATH] = {};
    if (M) GetModuleFileNameW(M, Path, MAX_PATH);
    GetSystemDirectoryW(Sys, MAX_PATH);
    DeleteFileW(Planted.c_str());
    EXPECT_TRUE(Loaded);
    EXPECT_NE(HtmlHelpFunc, nullptr);
    // Case is ignored because the loader may report the path in another case. If nothing was
    // loaded, Path stays empty and the comparison fails.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Path, -1,
                             (std::wstring(Sys) + L"\\hhctrl.ocx").c_str(), -1),
              CSTR_EQUAL)
        << Path;
    EXPECT_TRUE(LoadHtmlHelp()) << "a second call keeps the loaded one";
    FreeHtmlHelp();
    EXPECT_EQ(HtmlHelpFunc, nullptr);
}

class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replacement stands in for the shell's dialog, so no test waits for a user. It
        // captures this fixture, which is why TearDown must reset the seams before the object is
        // gone.
        Seams().BrowseForFolder = [this](BROWSEINFOW* B) -> PIDLIST_ABSOLUTE {
            Flags = B->ulFlags;
            Title = B->lpszTitle ? B->lpszTitle : L"";
            Preselect = B->lpfn && B->lParam ? reinterpret_cast<const wchar_t*>(B->lParam) : L"";
            if (B->lpfn) {
                // The picker's first notification, to a window that records the selection request.
                HWND W = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
                auto Old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Record)));
                B->lpfn(W, BFFM_INITIALIZED, 0, B->lParam);
                SetWindowLongPtrW(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Old));
                DestroyWindow(W);
                // The window is already destroyed here, so the callback must have sent its
                // selection request directly; a posted one would be lost.
                Selected = LastSelection;
            }
            // A null result means that the user cancelled. ILCreateFromPathW also gives null for a
            // path that does not exist, so a test must create the folder it puts in Answer.
            return Answer.empty() ? nullptr : ILCreateFromPathW(Answer.c_str());
        };
    }
    void TearDown() override { ResetSeams(); }
    static LRESULT CALLBACK Record(HWND W, UINT Msg, WPARAM WP, LPARAM LP)
    {
        // A nonzero WP says that LP is a path string; with zero it would be an item list and must
        // not be read as text.
        if (Msg == BFFM_SETSELECTIONW && WP) LastSelection = reinterpret_cast<const wchar_t*>(LP);
        return DefWindowProcW(W, Msg, WP, LP);
    }
    // Static because a window procedure has no object to reach. It therefore outlives each test,
    // and a test that checks Selected has to clear it first.
    static inline std::wstring LastSelection;
    UINT Flags = 0;
    std::wstring Title, Preselect, Selected, Answer;
};

TEST_F(FolderPicker, MissingStartFolderOpensWithoutSelectionAndCancelLeavesItEmpty)
{
    std::wstring Dir = L"C:\\no\\such\\folder";
    // Dir works both ways: the start folder on entry, the choice on return.
    EXPECT_FALSE(BrowseForFolder(L"Pick one", Dir));
    EXPECT_EQ(Dir, L"");
    EXPECT_EQ(Flags, 0x141u);
    EXPECT_EQ(Title, L"Pick one");
    EXPECT_EQ(Preselect, L"");
}

TEST_F(FolderPicker, PreselectsAnExistingFolderAndReturnsALongChoiceWhole)
{
    // From a shorter start, steps of ten characters end between 240 and 249, long but still below
    // MAX_PATH (260).
    std::wstring Long = ExeDir() + L"\\";
    while (Long.size() < 240) Long += L"abcdefghij";
    SHCreateDirectoryExW(nullptr, Long.c_str(), nullptr);
    LastSelection.clear();
    std::wstring Dir = ExeDir();
    Answer = Long;
    EXPECT_TRUE(BrowseForFolder(L"Pick", Dir));
    EXPECT_EQ(Preselect, ExeDir());
    EXPECT_EQ(Selected, ExeDir());
    EXPECT_EQ(Dir, Long);
    RemoveDirectoryW(Long.c_str());
}

TEST(EnableControl, GivesTheEnabledOrDisabledColour)
{
    TForm F;
    TEdit E;
    F.Layout({{&E, nullptr, {0, 0, 50, 21}}});
    EnableControl(E, false);
    EXPECT_FALSE(E.Enabled());
    EXPECT_EQ(E.Color(), clBtnFace);
    EnableControl(E, true);
    EXPECT_TRUE(E.Enabled());
    EXPECT_EQ(E.Color(), clWindow);
}

TEST(Startup, HintsCastAShadowOnlyFromWindowsXPOn)
{
    // IsWinXP is shared by the whole program, so the value found here is put back for the tests
    // that follow.
    const bool Saved = IsWinXP;
    for (bool Xp : {true, false}) {
        IsWinXP = Xp;
        // A new P for each pass keeps the style bit of the first from showing up in the second.
        TShadowedHintWindow::TCreateParams P;
        TShadowedHintWindow().CreateParams(P);
        EXPECT_EQ((P.ClassStyle & CS_DROPSHADOW) != 0, Xp) << "IsWinXP " << Xp;
    }
    IsWinXP = Saved;
}

TEST(Startup, TitleSettingsStoreAndCheckBoxSize)
{
    const std::wstring Ini = ExeDir() + L"\\host_form_tests.ini";
    // With neither an INI file nor the registry key left, the first start-up has to choose its
    // store from nothing.
    DeleteFileW(Ini.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsRegistryKey);
    UtilsStartup();
    EXPECT_EQ(Application().Title, L"Lumora Wizard for NSIS v1.17.01");
    EXPECT_EQ(SettingsFile, Ini);
    EXPECT_NE(dynamic_cast<TSafeRegistryIniFile*>(SettingsIni.get()), nullptr) << "no INI: the registry store";
    HKEY K;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, SettingsRegistryKey, 0, KEY_READ, &K), ERROR_SUCCESS);
    RegCloseKey(K);
    EXPECT_TRUE(IsWinXP);
    EXPECT_NE(dynamic_cast<const TShadowedHintWindow*>(&Application().HintWindowClass()), nullptr);
    WNDCLASSEXW Hint{sizeof Hint};
    ASSERT_TRUE(GetClassInfoExW(LayerInstance(), HintWindowClass(), &Hint));
    EXPECT_TRUE(Hint.style & CS_DROPSHADOW) << "hints cast a shadow";
    EXPECT_GT(CheckWidth, 0);
    EXPECT_GT(CheckHeight, 0);

    ASSERT_TRUE(platform::WriteFileBytes(Ini, "[Lumora]\r\n"));
    // Start-up is run again without a shutdown between, and it chooses the store anew each time.
    UtilsStartup();
    EXPECT_NE(dynamic_cast<TIniFile*>(SettingsIni.get()), nullptr) << "a writable INI";
    SetFileAttributesW(Ini.c_str(), FILE_ATTRIBUTE_READONLY);
    UtilsStartup();
    EXPECT_NE(dynamic_cast<TSafeRegistryIniFile*>(SettingsIni.get()), nullptr) << "a read-only INI";
    SetFileAttributesW(Ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Ini.c_str());
    UtilsShutdown();
    EXPECT_EQ(SettingsIni, nullptr);
}

} // namespace
