// The wizard through the real DLL, as the editor runs it: demo-host.exe
// makes one WizardClick call in a process of its own, and this test plays
// the user on the wizard window and on the boxes that process shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "TestFiles.h"
#include "WinTestSupport.h"

namespace {

struct TFound {
    DWORD Pid;
    std::wstring Class, Caption;
    HWND Window = nullptr;
};

BOOL CALLBACK FindTop(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TFound*>(L);
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    wchar_t Buf[512] = {};
    if (P != F->Pid || !IsWindowVisible(W)) return TRUE;
    GetClassNameW(W, Buf, 512);
    if (!F->Class.empty() && F->Class != Buf) return TRUE;
    GetWindowTextW(W, Buf, 512);
    if (!F->Caption.empty() && F->Caption != Buf) return TRUE;
    F->Window = W;
    return FALSE;
}

std::wstring TextOf(HWND W)
{
    wchar_t Buf[4096] = {};
    SendMessageTimeoutW(W, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(Buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return Buf;
}

BOOL CALLBACK CollectChild(HWND W, LPARAM L)
{
    reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
    return TRUE;
}

std::vector<HWND> Children(HWND Parent)
{
    std::vector<HWND> R;
    if (Parent) EnumChildWindows(Parent, CollectChild, reinterpret_cast<LPARAM>(&R));
    return R;
}

bool Visible(HWND W) { return IsWindowVisible(W) != FALSE; }

// One run of demo-host.exe /call WizardClick FILE from a folder of its own.
class THostRun {
public:
    THostRun(const std::wstring& Folder, const std::wstring& Script) : FOut(Folder + L"\\out.txt")
    {
        // The host's windows take the display's foreground: window tests take turns.
        FTurn = CreateMutexW(nullptr, FALSE, L"Local\\LumoraForegroundInput");
        WaitForSingleObject(FTurn, 60000);
        const std::wstring Build = BuildDir();
        for (const wchar_t* F : {L"demo-host.exe", L"LumoraWizard.dll"})
            CopyFileW((Build + L"\\" + F).c_str(), (Folder + L"\\" + F).c_str(), FALSE);
        const std::wstring Ini = Folder + L"\\demo-host.ini";
        WritePrivateProfileStringW(L"Lumora", L"NSIS", L"C:\\Program Files\\NSIS\\makensis.exe", Ini.c_str());
        WritePrivateProfileStringW(L"Lumora", L"Directory", L"C:\\Program Files\\Lumora", Ini.c_str());
        // The update check that leaving the welcome page starts fails silently on a closed port.
        WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", L"http://127.0.0.1:9/version.xml", Ini.c_str());
        SECURITY_ATTRIBUTES Sa{sizeof Sa, nullptr, TRUE};
        HANDLE Out = CreateFileW(FOut.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Sa, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW Si{};
        Si.cb = sizeof Si;
        Si.dwFlags = STARTF_USESTDHANDLES;
        Si.hStdOutput = Si.hStdError = Out;
        std::wstring Cmd = L"\"" + Folder + L"\\demo-host.exe\" /call WizardClick \"" + Script + L"\"";
        PROCESS_INFORMATION Pi{};
        FStarted = CreateProcessW(nullptr, Cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, Folder.c_str(), &Si, &Pi);
        CloseHandle(Out);
        if (FStarted) {
            FProcess = Pi.hProcess;
            FPid = Pi.dwProcessId;
            CloseHandle(Pi.hThread);
        }
    }
    ~THostRun()
    {
        if (FProcess) {
            if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess, 9);
            CloseHandle(FProcess);
        }
        ReleaseMutex(FTurn);
        CloseHandle(FTurn);
    }
    bool Started() const { return FStarted; }

    // A visible top-level window of the host process.
    HWND WaitWindow(const std::wstring& Class, const std::wstring& Caption, DWORD Ms = 20000)
    {
        for (DWORD T0 = GetTickCount();; Sleep(50)) {
            TFound F{FPid, Class, Caption};
            EnumWindows(FindTop, reinterpret_cast<LPARAM>(&F));
            if (F.Window || GetTickCount() - T0 >= Ms) return F.Window;
        }
    }
    HWND Wizard() { return WaitWindow(L"", L"Lumora Wizard for NSIS"); }

    // The visible button of the wizard with this caption.
    HWND Button(const std::wstring& Caption)
    {
        for (DWORD T0 = GetTickCount(); GetTickCount() - T0 < 10000; Sleep(50)) {
            HWND W = Wizard();
            for (HWND C : Children(W))
                if (Visible(C) && TextOf(C) == Caption) return C;
        }
        return nullptr;
    }
    // Presses a button and waits until the wizard has handled it.
    void Press(const std::wstring& Caption)
    {
        HWND B = Button(Caption);
        ASSERT_NE(B, nullptr) << platform::WideToUtf8(Caption);
        PostMessageW(B, BM_CLICK, 0, 0);
        Settle();
    }
    void Settle()
    {
        Sleep(150);
        // A message through the window's queue returns once the click has been handled.
        if (HWND W = WaitWindow(L"", L"Lumora Wizard for NSIS", 0)) SendMessageTimeoutW(W, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    }
    // The visible label text of the page header.
    bool Shows(const std::wstring& Text)
    {
        for (HWND C : Children(Wizard()))
            if (Visible(C) && TextOf(C) == Text) return true;
        return false;
    }
    // The visible empty edits of the page, in the order the window made them.
    std::vector<HWND> EmptyEdits()
    {
        std::vector<HWND> R;
        for (HWND C : Children(Wizard())) {
            wchar_t Cls[64] = {};
            GetClassNameW(C, Cls, 64);
            if (Visible(C) && std::wstring(Cls).find(L"Edit") != std::wstring::npos && TextOf(C).empty())
                R.push_back(C);
        }
        return R;
    }
    // Answers the next message box of the host process and returns its text.
    std::wstring AnswerBox(int Button)
    {
        HWND Box = WaitWindow(L"#32770", L"", 10000);
        if (!Box) return L"(no box)";
        std::wstring Text = TextOf(GetDlgItem(Box, 0xFFFF));
        PostMessageW(Box, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Box, Button)));
        Settle();
        return Text;
    }
    bool NoBox() { return WaitWindow(L"#32770", L"", 300) == nullptr; }

    // Waits for the call to return; the host prints result= and path=.
    std::string Finish()
    {
        if (WaitForSingleObject(FProcess, 30000) != WAIT_OBJECT_0) return "(still running)";
        return ReadUtf8(FOut);
    }

private:
    std::wstring FOut;
    bool FStarted = false;
    HANDLE FProcess = nullptr;
    DWORD FPid = 0;
    HANDLE FTurn = nullptr;
};

std::wstring Fixture(const std::string& Name) { return NativeSourcePath("tests/wizard/fixtures/" + Name); }

// Where the end-to-end run leaves its script for the makensis step, when asked to.
std::wstring WorkFolder(const TTempDir& Dir)
{
    if (const char* Out = getenv("LUMORA_CONVERT_OUT")) {
        const std::wstring W = WinPath(Out);
        std::filesystem::remove_all(std::filesystem::path(W));
        std::filesystem::create_directories(std::filesystem::path(W));
        return W;
    }
    return Dir.File("");
}

} // namespace

// Walk: welcome, the host's script on page 1, project settings, graphics, finish.
TEST(WizardThroughHost, ConvertsACopyOfBasicNsiKeepingTheOriginalAsBak)
{
    TTempDir Dir;
    std::wstring Work = WorkFolder(Dir);
    if (!Work.empty() && Work.back() == L'\\') Work.pop_back();
    // Named as NSIS ships it: its licence page shows the script itself, "Basic.nsi".
    const std::wstring Script = Work + L"\\Basic.nsi";
    const std::string Original = ReadUtf8(L"Z:\\usr\\share\\doc\\nsis\\Examples\\Modern UI\\Basic.nsi");
    ASSERT_FALSE(Original.empty());
    platform::WriteFileBytes(Script, Original);

    THostRun Host(Dir.File(""), Script);
    ASSERT_TRUE(Host.Started());
    ASSERT_NE(Host.Wizard(), nullptr) << "the wizard window shows";
    Host.Press(L"Next >");
    EXPECT_TRUE(Host.Shows(L"Lumora project"));
    EXPECT_TRUE(Host.NoBox()) << "Basic.nsi passes the quick check without a message";
    Host.Press(L"Next >");
    EXPECT_TRUE(Host.Shows(L"Lumora project settings"));
    Host.Press(L"Next >");
    ASSERT_TRUE(Host.Shows(L"Graphic settings"));
    auto Edits = Host.EmptyEdits();
    ASSERT_EQ(Edits.size(), 2u) << "background and buttons picture";
    SendMessageW(Edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Fixture("pictures/background-690x496.bmp").c_str()));
    SendMessageW(Edits[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Fixture("pictures/buttons-83x104.bmp").c_str()));
    Host.Press(L"Next >");
    ASSERT_NE(Host.Button(L"Finish"), nullptr);
    Host.Press(L"Finish");
    const std::string Out = Host.Finish();
    EXPECT_NE(Out.find("result=-1"), std::string::npos) << Out;
    EXPECT_NE(Out.find("path=" + platform::WideToUtf8(Script)), std::string::npos) << Out;
    EXPECT_EQ(ReadUtf8(Script + L".bak"), Original);
    const std::string Converted = ReadUtf8(Script);
    EXPECT_NE(Converted.find("; LUMORA_PROJECT_UID (was defined): {"), std::string::npos);
    EXPECT_NE(Converted.find("Lumora_functions.nsh"), std::string::npos);
}

TEST(WizardThroughHost, CancelAsksAndReturnsNoScript)
{
    TTempDir Dir;
    THostRun Host(Dir.File(""), L"");
    ASSERT_TRUE(Host.Started());
    ASSERT_NE(Host.Wizard(), nullptr);
    Host.Press(L"Cancel");
    EXPECT_EQ(Host.AnswerBox(IDNO), L"The Lumora Wizard is not complete. If you quit now, the new script file will "
                                    L"not be generated.\r\n\r\nExit the Lumora Wizard?");
    ASSERT_NE(Host.Wizard(), nullptr) << "No keeps the wizard open";
    Host.Press(L"Next >");
    EXPECT_TRUE(Host.Shows(L"Lumora project"));
    Host.Press(L"Cancel");
    Host.AnswerBox(IDYES);
    const std::string Out = Host.Finish();
    EXPECT_NE(Out.find("result=0"), std::string::npos) << Out;
    EXPECT_NE(Out.find("path=\r\n"), std::string::npos) << Out;
}

TEST(WizardThroughHost, AnExistingBackupIsReportedAndNothingIsWritten)
{
    TTempDir Dir;
    const std::wstring Script = Dir.File("setup.nsi");
    const std::string Original = ReadUtf8(L"Z:\\usr\\share\\doc\\nsis\\Examples\\Modern UI\\Basic.nsi");
    platform::WriteFileBytes(Script, Original);
    platform::WriteFileBytes(Script + L".bak", "older");
    THostRun Host(Dir.File(""), Script);
    ASSERT_NE(Host.Wizard(), nullptr);
    Host.Press(L"Next >");
    Host.Press(L"Next >");
    Host.Press(L"Next >");
    auto Edits = Host.EmptyEdits();
    ASSERT_EQ(Edits.size(), 2u);
    SendMessageW(Edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Fixture("pictures/background-690x496.bmp").c_str()));
    SendMessageW(Edits[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Fixture("pictures/buttons-83x104.bmp").c_str()));
    Host.Press(L"Next >");
    Host.Press(L"Finish");
    const std::wstring Box = Host.AnswerBox(IDOK);
    EXPECT_NE(Box.find(L"setup.nsi.bak already exists"), std::wstring::npos) << platform::WideToUtf8(Box);
    const std::string Out = Host.Finish();
    EXPECT_NE(Out.find("result=0"), std::string::npos) << Out;
    EXPECT_EQ(ReadUtf8(Script), Original);
    EXPECT_EQ(ReadUtf8(Script + L".bak"), "older");
    EXPECT_FALSE(platform::FileExists(Dir.File("setup.graphics.nsh")));
}

// The language file cannot be written: the wizard command reports the failure and no window shows.
TEST(WizardThroughHost, AFailedSetUpIsReportedAndReturnsNoScript)
{
    TTempDir Dir;
    wchar_t Saved[1024] = {};
    GetEnvironmentVariableW(L"TEMP", Saved, 1024);
    SetEnvironmentVariableW(L"TEMP", L"C:\\no\\such\\folder");
    THostRun Host(Dir.File(""), L"");
    SetEnvironmentVariableW(L"TEMP", Saved);
    ASSERT_TRUE(Host.Started());
    EXPECT_EQ(Host.AnswerBox(IDOK), L"Error occured in Lumora Wizard for NSIS!");
    const std::string Out = Host.Finish();
    EXPECT_NE(Out.find("result=0"), std::string::npos) << Out;
    EXPECT_NE(Out.find("path=\r\n"), std::string::npos) << Out;
}
