// The configuration and the file-type switch as the host meets them: the
// demo host started as a program of its own, in a folder of its own, driven
// from this test through its real windows.
#include "WinTestSupport.h"
#include "WindowDriver.h"

#include "core/Platform.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

// Owns one started host process and its two handles. Pi stays zeroed until Start succeeds, so a
// host that never started has nothing to end or close.
struct THost {
    PROCESS_INFORMATION Pi{};
    ~THost()
    {
        if (Pi.hProcess) {
            // A wait of 0 only polls: WAIT_TIMEOUT means the process still runs. It is then ended
            // here, so a test that leaves early through a failed ASSERT leaves no host behind.
            if (WaitForSingleObject(Pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Pi.hProcess, 99);
            CloseHandle(Pi.hProcess);
            CloseHandle(Pi.hThread);
        }
    }
    DWORD Wait(DWORD TimeoutMs = 20000)
    {
        // 0xFFFFFFFF stands for "not ended in time", so the tests' comparison with 0 or 3 fails
        // instead of hanging. The process itself is left running for the destructor to end.
        if (WaitForSingleObject(Pi.hProcess, TimeoutMs) != WAIT_OBJECT_0) return 0xFFFFFFFF;
        DWORD Code = 0;
        GetExitCodeProcess(Pi.hProcess, &Code);
        return Code;
    }
};

// A demo host with the product beside it and no settings file yet.
std::wstring InstallHost(const std::wstring& Folder)
{
    // Makes missing parent folders too. Its result is ignored because the folder usually exists
    // from an earlier call: the QuedSwitch fixture installs the same host again for each test.
    SHCreateDirectoryExW(nullptr, Folder.c_str(), nullptr);
    CopyFileW((BuildDir() + L"\\demo-host.exe").c_str(), (Folder + L"\\demo-host.exe").c_str(), FALSE);
    CopyFileW((BuildDir() + L"\\LumoraWizard.dll").c_str(), (Folder + L"\\LumoraWizard.dll").c_str(), FALSE);
    // A settings file left by an earlier run would count as a finished configuration, and the host
    // would not ask the questions the tests wait for.
    DeleteFileW((Folder + L"\\demo-host.ini").c_str());
    return Folder + L"\\demo-host.exe";
}

// The program path is quoted because the test folders contain spaces. CreateProcessW may write
// into the command line, hence the modifiable Line.data(). The host starts in its own folder: for
// C:\Config Host\demo-host.exe that is C:\Config Host.
bool Start(THost& H, const std::wstring& Exe, const std::wstring& Args)
{
    std::wstring Line = L"\"" + Exe + L"\" " + Args;
    STARTUPINFOW Si{sizeof Si};
    const std::wstring Dir = Exe.substr(0, Exe.find_last_of(L'\\'));
    return CreateProcessW(Exe.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, Dir.c_str(), &Si, &H.Pi);
}

struct TBoxFind {
    DWORD Pid;
    HWND Found;
};

// EnumWindows callback: FALSE stops the search at the first match, TRUE goes on. #32770 is the
// system's dialog class, shared by message boxes of all programs, so the process id has to match
// as well.
BOOL CALLBACK FindBox(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TBoxFind*>(L);
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    if (P == F->Pid && ClassOf(W) == L"#32770" && IsWindowVisible(W)) {
        F->Found = W;
        return FALSE;
    }
    return TRUE;
}

// A message box of that process: its text, answered with OK.
std::wstring AnswerBox(DWORD Pid, DWORD TimeoutMs = 10000)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    for (DWORD Start = GetTickCount(); GetTickCount() - Start < TimeoutMs; Sleep(20)) {
        TBoxFind F{Pid, nullptr};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&F));
        if (F.Found) {
            Sleep(100);
            std::wstring Text;
            // The icon of a message box is a Static control too, but without text. Skipping empty
            // ones leaves the message.
            for (HWND C : AllChildren(F.Found))
                if (ClassOf(C) == L"Static" && !WindowText(C).empty()) Text = WindowText(C);
            PostMessageW(F.Found, WM_COMMAND, IDOK, 0);
            // Without this wait a second AnswerBox for the same process could find the box just
            // answered and report its text again.
            WaitUntilGone(F.Found);
            return Text;
        }
    }
    // A visible text instead of an empty one, so that a failed comparison says that no box came
    // up.
    return L"(no box)";
}

// A prepared NSIS folder: the compiler and, in Lumora\, the skin and a manual.
const std::wstring PreparedNsis = L"C:\\Prepared NSIS";

// The recorder takes the compiler's place under the name makensis.exe. The tests drop it as
// MAKENSIS.EXE, which names the same file because Windows ignores case in file names.
void PrepareNsis()
{
    SHCreateDirectoryExW(nullptr, (PreparedNsis + L"\\Lumora").c_str(), nullptr);
    CopyFileW((BuildDir() + L"\\tests\\recorder.exe").c_str(), (PreparedNsis + L"\\makensis.exe").c_str(), FALSE);
    platform::WriteFileBytes(PreparedNsis + L"\\Lumora\\Lumora_functions.nsh", "; stand-in\r\n");
    platform::WriteFileBytes(PreparedNsis + L"\\Lumora\\LumoraManual.chm", "stand-in manual\r\n");
}

TEST(HostConfiguration, FromNothingToTheManualThroughTheDialogAndADrop)
{
    PrepareNsis();
    const std::wstring Exe = InstallHost(L"C:\\Config Host");
    const std::wstring Ini = L"C:\\Config Host\\demo-host.ini";
    THost H;
    ASSERT_TRUE(Start(H, Exe, L"/call ConfigureClick"));
    // The warning comes first and holds the host until it is answered; only then does the
    // configuration dialog open.
    EXPECT_EQ(AnswerBox(H.Pi.dwProcessId), L"Lumora Wizard for NSIS is not configured correctly!");
    HWND Dlg = WaitForWindow(ConfigCaption, 10000, H.Pi.dwProcessId);
    ASSERT_NE(Dlg, nullptr);
    HWND Compiler = ChildOfClass(Dlg, L"Lumora.Edit", 0), Folder = ChildOfClass(Dlg, L"Lumora.Edit", 1);
    ASSERT_NE(Compiler, nullptr);
    EXPECT_EQ(WindowText(Compiler), L"");
    // The drop arrives from another process, as one from the shell does.
    ASSERT_TRUE(PostRemoteDrop(H.Pi.hProcess, Compiler, {PreparedNsis + L"\\MAKENSIS.EXE"}));
    // The drop is posted, so its effect has to be polled for. Only the compiler was dropped: the
    // folder field fills itself from the Lumora folder beside it, and both texts are checked after
    // that.
    for (DWORD Start = GetTickCount(); WindowText(Folder).empty() && GetTickCount() - Start < 5000;) Sleep(20);
    EXPECT_EQ(WindowText(Compiler), PreparedNsis + L"\\MAKENSIS.EXE");
    EXPECT_EQ(WindowText(Folder), PreparedNsis + L"\\Lumora");
    PostClick(ChildByText(Dlg, L"&OK"));
    EXPECT_EQ(H.Wait(), 0u);
    // The whole file is compared, so the order of the keys and the CRLF line ends count. The
    // compiler keeps the upper case in which it was dropped.
    EXPECT_EQ(ReadUtf8(Ini), "[Lumora]\r\nNSIS=C:\\Prepared NSIS\\MAKENSIS.EXE\r\nDirectory=C:\\Prepared NSIS\\Lumora\r\n");

    const std::wstring Log = L"C:\\Program Files\\Lumora\\ManualViewer.exe.log";
    // Removed before the start, so that whatever is read later was written by this run.
    DeleteFileW(Log.c_str());
    // A second process has only the settings file to go by, which proves that what the dialog
    // saved is read back.
    THost Manual;
    ASSERT_TRUE(Start(Manual, Exe, L"/call ManualClick"));
    // A warning box or dialog would keep the host open, and Wait would return 0xFFFFFFFF instead
    // of 0.
    EXPECT_EQ(Manual.Wait(), 0u) << "no question on the way";
    // The whole record, so that nothing of it arrives after this test.
    std::string Text;
    EXPECT_TRUE(WaitForFileText(Log, L"cwd=", 10000, &Text)) << Text;
    EXPECT_NE(Text.find("C:\\Prepared NSIS\\Lumora\\LumoraManual.chm"), std::string::npos) << Text;
}

TEST(HostConfiguration, ThePictureToolStartsRightAfterTheDialogSetTheFolder)
{
    const std::wstring Exe = InstallHost(L"C:\\Config Host 3");
    const std::wstring Log = L"C:\\Program Files\\Lumora\\SplicerGUI.exe.log";
    DeleteFileW(Log.c_str());
    THost H;
    ASSERT_TRUE(Start(H, Exe, L"/call RunSplicerClick"));
    EXPECT_EQ(AnswerBox(H.Pi.dwProcessId), L"Lumora Wizard for NSIS is not configured correctly!");
    HWND Dlg = WaitForWindow(ConfigCaption, 10000, H.Pi.dwProcessId);
    ASSERT_NE(Dlg, nullptr);
    HWND Compiler = ChildOfClass(Dlg, L"Lumora.Edit", 0), Folder = ChildOfClass(Dlg, L"Lumora.Edit", 1);
    // Here the compiler and the product lie in different folders, so each field gets its own drop.
    // Dropping Lumora_functions.nsh on the second field enters the folder that holds it.
    ASSERT_TRUE(PostRemoteDrop(H.Pi.hProcess, Compiler, {L"C:\\Program Files\\NSIS\\makensis.exe"}));
    ASSERT_TRUE(PostRemoteDrop(H.Pi.hProcess, Folder, {L"C:\\Program Files\\Lumora\\Lumora_functions.nsh"}));
    // Waits for the exact path, not just for some text, so that a value filled in by the
    // compiler's drop cannot end the wait too early.
    for (DWORD Start = GetTickCount(); WindowText(Folder) != L"C:\\Program Files\\Lumora" && GetTickCount() - Start < 5000;)
        Sleep(20);
    PostClick(ChildByText(Dlg, L"&OK"));
    // One process shows the warning, takes the settings and goes on with the command that was
    // asked for, without a second start.
    EXPECT_EQ(H.Wait(), 0u);
    std::string Text;
    EXPECT_TRUE(WaitForFileText(Log, L"cwd=", 10000, &Text)) << Text;
    EXPECT_NE(Text.find("SplicerGUI.exe"), std::string::npos) << Text;
    EXPECT_NE(Text.find("cwd=C:\\Program Files\\Lumora"), std::string::npos) << "started in the product folder: " << Text;
}

TEST(HostConfiguration, CancelAndFailedChecksEndWithoutSettings)
{
    // Installed once for both cases: the first must leave no settings file, or the second would
    // start configured and show no warning.
    const std::wstring Exe = InstallHost(L"C:\\Config Host 2");
    const std::wstring Ini = L"C:\\Config Host 2\\demo-host.ini";
    struct TCase {
        const char* Name;
        const wchar_t* Button;
        const wchar_t* Message; // null: none
    } Cases[] = {{"Cancel", L"&Cancel", nullptr}, {"OK with empty paths", L"&OK", L"Paths are not set correctly!"}};
    for (const auto& C : Cases) {
        THost H;
        ASSERT_TRUE(Start(H, Exe, L"/call ManualClick"));
        EXPECT_EQ(AnswerBox(H.Pi.dwProcessId), L"Lumora Wizard for NSIS is not configured correctly!") << C.Name;
        HWND Dlg = WaitForWindow(ConfigCaption, 10000, H.Pi.dwProcessId);
        ASSERT_NE(Dlg, nullptr) << C.Name;
        PostClick(ChildByText(Dlg, C.Button));
        // Only the empty paths bring up a second box. Cancel closes the dialog silently, so
        // waiting for a box there would use up the whole timeout.
        if (C.Message) EXPECT_EQ(AnswerBox(H.Pi.dwProcessId), C.Message) << C.Name;
        EXPECT_EQ(H.Wait(), 0u) << C.Name << ": the manual command ends without a further question";
        EXPECT_EQ(GetFileAttributesW(Ini.c_str()), INVALID_FILE_ATTRIBUTES) << C.Name;
    }
}

// --- The switch that registers the script file types ---

std::wstring ClassesDefault(const std::wstring& Key)
{
    wchar_t Buf[1024] = {};
    // The size is in bytes, not characters: 1024 characters make 2048.
    LONG Size = sizeof Buf;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, Key.c_str(), Buf, &Size) != ERROR_SUCCESS) return L"(none)";
    return Buf;
}

// RegSetValueW creates the key with all missing parents, so a path such as
// MyEditor.nsi\Shell\open\Command needs no preparation.
void SetClassesDefault(const std::wstring& Key, const std::wstring& V)
{
    RegSetValueW(HKEY_CLASSES_ROOT, Key.c_str(), REG_SZ, V.c_str(), static_cast<DWORD>(V.size() * 2));
}

class QuedSwitch : public ::testing::Test {
protected:
    // The class keys belong to the whole system and not to the host's folder, so they are cleared
    // on both sides of a test: before it against leftovers of an aborted run, after it for
    // whatever runs next.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        // The tree delete empties a key with its subkeys, and the plain delete takes the key
        // itself if it still stands. Errors for missing keys are ignored.
        for (const wchar_t* K : {L".nsi", L".nsh", L"NSIS.Script", L"NSIS.Header", L"MyEditor.nsi"})
            RegDeleteTreeW(HKEY_CLASSES_ROOT, K), RegDeleteKeyW(HKEY_CLASSES_ROOT, K);
    }
    const std::wstring Exe = InstallHost(L"C:\\Qued Host");
};

TEST_F(QuedSwitch, RegistersBothTypesForTheHostAndEndsItWithZero)
{
    for (const wchar_t* Switch : {L"/qued", L"-QUED"}) {
        // Without this the second spelling would pass on the values that the first one registered.
        Clear();
        THost H;
        ASSERT_TRUE(Start(H, Exe, Switch));
        EXPECT_EQ(H.Wait(), 0u) << Switch;
        // The shell puts the file's path in place of %1. Both parts are quoted because either may
        // contain spaces.
        const std::wstring Open = L"\"" + Exe + L"\" \"%1\"";
        EXPECT_EQ(ClassesDefault(L".nsi"), L"NSIS.Script");
        EXPECT_EQ(ClassesDefault(L".nsh"), L"NSIS.Header");
        EXPECT_EQ(ClassesDefault(L"NSIS.Script"), L"NSIS Script File");
        EXPECT_EQ(ClassesDefault(L"NSIS.Header"), L"NSIS Header File");
        EXPECT_EQ(ClassesDefault(L"NSIS.Script\\DefaultIcon"), Exe + L",1");
        EXPECT_EQ(ClassesDefault(L"NSIS.Script\\Shell\\open\\Command"), Open) << Switch;
        EXPECT_EQ(ClassesDefault(L"NSIS.Header\\Shell\\open\\Command"), Open);
    }
}

TEST_F(QuedSwitch, AnExistingTypeKeepsItsDescriptionAndIconAndGetsTheHostsCommand)
{
    // The extension already points to another program's type. The switch has to follow that link
    // and change only the open command there.
    SetClassesDefault(L".nsi", L"MyEditor.nsi");
    SetClassesDefault(L"MyEditor.nsi", L"My editor's script");
    SetClassesDefault(L"MyEditor.nsi\\DefaultIcon", L"C:\\MyEditor\\me.exe,3");
    SetClassesDefault(L"MyEditor.nsi\\Shell\\open\\Command", L"C:\\MyEditor\\me.exe %1");
    THost H;
    ASSERT_TRUE(Start(H, Exe, L"/qued"));
    EXPECT_EQ(H.Wait(), 0u);
    EXPECT_EQ(ClassesDefault(L".nsi"), L"MyEditor.nsi");
    EXPECT_EQ(ClassesDefault(L"MyEditor.nsi"), L"My editor's script");
    EXPECT_EQ(ClassesDefault(L"MyEditor.nsi\\DefaultIcon"), L"C:\\MyEditor\\me.exe,3");
    EXPECT_EQ(ClassesDefault(L"MyEditor.nsi\\Shell\\open\\Command"), L"\"" + Exe + L"\" \"%1\"");
    // Since .nsi kept its own type, the default script type is not created at all.
    EXPECT_EQ(ClassesDefault(L"NSIS.Script"), L"(none)");
}

TEST_F(QuedSwitch, TheWordWithoutASwitchMarkDoesNothing)
{
    THost H;
    ASSERT_TRUE(Start(H, Exe, L"qued /call NoSuchExport"));
    EXPECT_EQ(H.Wait(), 3u) << "the host ran to its own end";
    EXPECT_EQ(ClassesDefault(L".nsi"), L"(none)");
}

TEST_F(QuedSwitch, AnExportCalledAtOnceNeverRuns)
{
    THost H;
    ASSERT_TRUE(Start(H, Exe, L"/qued /call AboutClick"));
    // A modal box would keep the process alive until Wait gives up with 0xFFFFFFFF.
    EXPECT_EQ(H.Wait(), 0u) << "ended by the switch, not by an About box left open";
    EXPECT_EQ(ClassesDefault(L".nsi"), L"NSIS.Script");
}

} // namespace
