// Both runs of the wizard command as a user makes them: the demo host
// (C:\Quillon\demo-host.exe /call WizardClick) loads the product DLL and
// calls WizardClick; this test drives the real wizard window from outside,
// as a person would, and answers the real file, colour and message dialogs.
// The written scripts stay in the Wine prefix (C:\Work\e2e-new,
// C:\Work\e2e-convert) for tests/endtoend/run-endtoend, which compiles them
// with makensis and runs the new installer. Run only by that step
// (LUMORA_E2E_OUT names where the page picture goes).
#include "core/Platform.h"
#include "core/TextFile.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::wstring Host = L"C:\\Quillon\\demo-host.exe";
const std::wstring SplicerLog = L"C:\\Program Files\\Lumora\\Splicer.exe.log";
const std::wstring NewDir = L"C:\\Work\\e2e-new";
const std::wstring ConvertDir = L"C:\\Work\\e2e-convert";

std::wstring Fixture(const std::string& Name)
{
    return WinPath(std::string(LUMORA_SOURCE_DIR) + "/tests/wizard/fixtures/" + Name);
}

std::string Bytes(const std::wstring& Path)
{
    std::string B;
    platform::ReadFileBytes(Path, B);
    return B;
}

FILETIME WriteTime(const std::wstring& Path)
{
    WIN32_FILE_ATTRIBUTE_DATA D{};
    GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &D);
    return D.ftLastWriteTime;
}

std::vector<std::wstring> Lines(const std::wstring& Path)
{
    std::vector<std::wstring> L;
    TTextEncoding E;
    LoadTextFile(Path, L, E);
    return L;
}

bool HasLine(const std::vector<std::wstring>& L, const std::wstring& Line)
{
    return std::find(L.begin(), L.end(), Line) != L.end();
}

void Fresh(const std::wstring& Dir)
{
    std::error_code E;
    std::filesystem::remove_all(std::filesystem::path(Dir), E);
    std::filesystem::create_directories(std::filesystem::path(Dir));
}

std::wstring TextOf(HWND W)
{
    wchar_t Buf[1024] = {};
    SendMessageTimeoutW(W, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(Buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return Buf;
}

std::wstring ClassOf(HWND W)
{
    wchar_t Buf[128] = {};
    GetClassNameW(W, Buf, 128);
    return Buf;
}

bool Contains(const std::wstring& S, const std::wstring& Part) { return S.find(Part) != std::wstring::npos; }

// A caption as shown: without the "&" marks.
std::wstring Shown(std::wstring S)
{
    std::wstring R;
    for (size_t I = 0; I < S.size(); ++I)
        if (S[I] != L'&' || (I + 1 < S.size() && S[I + 1] == L'&')) R += S[I];
    return R;
}

struct TBox {
    std::wstring Caption, Text;
};

struct TFindTop {
    DWORD Pid;
    std::wstring Class;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectTop(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TFindTop*>(L);
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    if (P == F->Pid && IsWindowVisible(W) && (F->Class.empty() || ClassOf(W) == F->Class)) F->Found.push_back(W);
    return TRUE;
}

BOOL CALLBACK CollectVisible(HWND W, LPARAM L)
{
    if (IsWindowVisible(W)) reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
    return TRUE;
}

// The demo host running one WizardClick, and the person in front of it.
class TPerson {
public:
    explicit TPerson(const std::wstring& HostFile)
    {
        SECURITY_ATTRIBUTES Sa{sizeof Sa, nullptr, TRUE};
        FOutFile = ExeDir() + L"\\e2e-host-" + std::to_wstring(GetTickCount()) + L".txt";
        HANDLE Out = CreateFileW(FOutFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &Sa, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW Si{};
        Si.cb = sizeof Si;
        Si.dwFlags = STARTF_USESTDHANDLES;
        Si.hStdOutput = Si.hStdError = Out;
        std::wstring Cmd = L"\"" + Host + L"\" /call WizardClick";
        if (!HostFile.empty()) Cmd += L" \"" + HostFile + L"\"";
        FOk = CreateProcessW(Host.c_str(), Cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, L"C:\\Quillon", &Si, &FPi);
        CloseHandle(Out);
    }
    ~TPerson()
    {
        if (FOk && WaitForSingleObject(FPi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FPi.hProcess, 9);
        if (FOk) {
            CloseHandle(FPi.hProcess);
            CloseHandle(FPi.hThread);
        }
        DeleteFileW(FOutFile.c_str());
    }
    bool Started() const { return FOk; }

    // What the message boxes get: the first answer whose text part matches; IDOK or IDYES else.
    std::vector<std::pair<std::wstring, int>> Answers;
    std::vector<TBox> Boxes;

    // --- Windows of the host process ---
    std::vector<HWND> TopWindows(const std::wstring& Class = {}) const
    {
        TFindTop F{FPi.dwProcessId, Class, {}};
        EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&F));
        return F.Found;
    }
    static std::vector<HWND> Children(HWND Parent)
    {
        std::vector<HWND> R;
        EnumChildWindows(Parent, CollectVisible, reinterpret_cast<LPARAM>(&R));
        return R;
    }

    // Answers the message boxes that are up; true when one was answered.
    bool AnswerBoxes()
    {
        bool Any = false;
        for (HWND W : TopWindows(L"#32770")) {
            // A message box: its text static, and none of the file or colour dialogs' fields.
            HWND Text = GetDlgItem(W, 0xFFFF);
            if (!Text || ClassOf(Text) != L"Static" || GetDlgItem(W, 1148) || GetDlgItem(W, 706)) continue;
            if (std::find(FAnswered.begin(), FAnswered.end(), W) != FAnswered.end()) continue;
            TBox B{TextOf(W), TextOf(Text)};
            Boxes.push_back(B);
            int Answer = GetDlgItem(W, IDYES) ? IDYES : IDOK;
            for (const auto& [Part, A] : Answers)
                if (Contains(B.Text, Part)) {
                    Answer = A;
                    break;
                }
            FAnswered.push_back(W);
            PostMessageW(W, WM_COMMAND, MAKEWPARAM(Answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(W, Answer)));
            Any = true;
        }
        return Any;
    }

    // Waits (answering boxes) until Found gives a window; null after the time.
    HWND WaitFor(const std::function<HWND()>& Found, DWORD Ms = 15000)
    {
        for (DWORD Start = GetTickCount(); GetTickCount() - Start < Ms;) {
            AnswerBoxes();
            if (HWND W = Found()) return W;
            if (WaitForSingleObject(FPi.hProcess, 40) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }

    HWND Wizard()
    {
        for (HWND W : TopWindows())
            if (TextOf(W) == L"Lumora Wizard for NSIS") return W;
        return nullptr;
    }

    // A visible control of the wizard by its shown caption (or its start).
    HWND Control(const std::wstring& Caption, bool Start = false)
    {
        HWND W = Wizard();
        if (!W || !IsWindowEnabled(W)) return nullptr;
        for (HWND C : Children(W)) {
            const std::wstring T = Shown(TextOf(C));
            if ((Start ? T.rfind(Caption, 0) == 0 : T == Caption) && !Contains(ClassOf(C), L"Edit")) return C;
        }
        return nullptr;
    }
    // The control of kind Kind ("Edit", "Button") on the row of the label
    // Label, the first to its right (with Caption when given).
    HWND OnRowOf(const std::wstring& Label, const std::wstring& Kind, const std::wstring& Caption = {})
    {
        HWND L = Control(Label, true);
        if (!L) return nullptr;
        RECT Lr;
        GetWindowRect(L, &Lr);
        HWND Best = nullptr;
        LONG BestX = LONG_MAX;
        for (HWND C : Children(Wizard())) {
            if (C == L || !Contains(ClassOf(C), Kind) || Contains(ClassOf(C), L"Combo")) continue;
            if (!Caption.empty() && Shown(TextOf(C)) != Caption) continue;
            RECT R;
            GetWindowRect(C, &R);
            const LONG Mid = (R.top + R.bottom) / 2;
            if (Mid < Lr.top - 6 || Mid > Lr.bottom + 6 || R.left <= Lr.left || R.left >= BestX) continue;
            Best = C;
            BestX = R.left;
        }
        return Best;
    }

    // Clicks what the caption names, once it is there and enabled.
    bool Click(const std::wstring& Caption)
    {
        HWND C = WaitFor([&] { return Control(Caption); });
        return C && Press(C);
    }
    bool Press(HWND C)
    {
        if (!C) return false;
        PostMessageW(C, BM_CLICK, 0, 0);
        Settle();
        return true;
    }
    bool Type(HWND Edit, const std::wstring& Text)
    {
        if (!Edit) return false;
        SendMessageTimeoutW(Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
        Settle();
        return true;
    }
    // Next until the page that shows Marker is up.
    bool NextUntil(const std::wstring& Marker, int MaxClicks = 12)
    {
        for (int I = 0; I < MaxClicks; ++I) {
            if (Control(Marker)) return true;
            HWND N = WaitFor([&] { return Control(L"Next >"); }, 5000);
            if (!N) return false;
            // One page at a time: wait until the click has changed the page
            // (or a page check has answered it) before looking again.
            const std::vector<HWND> Before = Children(Wizard());
            Press(N);
            WaitFor([&]() -> HWND {
                HWND W = Wizard();
                return W && IsWindowEnabled(W) && Children(W) != Before ? W : nullptr;
            }, 5000);
        }
        return WaitFor([&] { return Control(Marker); }, 3000) != nullptr;
    }
    void Settle()
    {
        for (int I = 0; I < 6; ++I) {
            AnswerBoxes();
            Sleep(40);
        }
    }

    // A common dialog with this caption: types File (or the three colour
    // parts) and presses OK.
    bool AnswerFileDialog(const std::wstring& Caption, const std::wstring& File)
    {
        HWND D = WaitFor([&]() -> HWND {
            for (HWND W : TopWindows(L"#32770"))
                if (TextOf(W) == Caption && GetDlgItem(W, 1148)) return W;
            return nullptr;
        });
        if (!D) return false;
        HWND Name = GetDlgItem(D, 1148);
        if (HWND Inner = FindWindowExW(Name, nullptr, L"ComboBox", nullptr)) Name = Inner;
        if (HWND Edit = FindWindowExW(Name, nullptr, L"Edit", nullptr)) Name = Edit;
        SendMessageW(Name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(File.c_str()));
        PostMessageW(D, WM_COMMAND, IDOK, 0);
        return Gone(D);
    }
    // True once the dialog has closed (the run may end with it).
    bool Gone(HWND D)
    {
        for (DWORD Start = GetTickCount(); GetTickCount() - Start < 10000; Sleep(40))
            if (!IsWindow(D) || !IsWindowVisible(D)) return true;
        return false;
    }
    bool AnswerColorDialog(int R, int G, int B)
    {
        HWND D = WaitFor([&]() -> HWND {
            for (HWND W : TopWindows(L"#32770"))
                if (GetDlgItem(W, 706) && GetDlgItem(W, 708)) return W;
            return nullptr;
        });
        if (!D) return false;
        SetDlgItemInt(D, 706, R, FALSE);
        SetDlgItemInt(D, 707, G, FALSE);
        SetDlgItemInt(D, 708, B, FALSE);
        PostMessageW(D, WM_COMMAND, IDOK, 0);
        return Gone(D);
    }

    // What the host shows now, for failure messages.
    std::string Windows()
    {
        std::wstring R;
        for (HWND W : TopWindows()) {
            R += L"{" + ClassOf(W) + L" [" + TextOf(W) + L"]";
            if (W == Wizard())
                for (HWND C : Children(W))
                    if (!TextOf(C).empty()) R += L" <" + TextOf(C) + L">";
            R += L"} ";
        }
        DWORD Code = 0;
        GetExitCodeProcess(FPi.hProcess, &Code);
        R += L" exit " + std::to_wstring(Code) + L" out [" + platform::AnsiToWide(Bytes(FOutFile)) + L"]";
        R += L" boxes: ";
        for (const auto& B : Boxes) R += L"[" + B.Text + L"] ";
        return platform::WideToUtf8(R);
    }

    // Waits for the host to end and reads what it printed.
    bool Finish(int& Result, std::wstring& Path, DWORD Ms = 30000)
    {
        for (DWORD Start = GetTickCount(); WaitForSingleObject(FPi.hProcess, 40) == WAIT_TIMEOUT;) {
            AnswerBoxes();
            if (GetTickCount() - Start > Ms) return false;
        }
        const std::wstring Out = platform::AnsiToWide(Bytes(FOutFile));
        const auto R = Out.find(L"result="), P = Out.find(L"path=");
        if (R == std::wstring::npos || P == std::wstring::npos) return false;
        Result = std::stoi(Out.substr(R + 7));
        Path = Out.substr(P + 5);
        while (!Path.empty() && (Path.back() == L'\n' || Path.back() == L'\r')) Path.pop_back();
        return true;
    }

    // The wizard as the screen shows it, as a bitmap file.
    void Picture(const std::wstring& File)
    {
        HWND W = Wizard();
        if (!W) return;
        RedrawWindow(W, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Settle();
        SaveWindowBitmap(W, File);
    }

private:
    PROCESS_INFORMATION FPi{};
    bool FOk = false;
    std::wstring FOutFile;
    std::vector<HWND> FAnswered;
};

std::wstring BoxList(const std::vector<TBox>& Boxes)
{
    std::wstring R;
    for (const auto& B : Boxes) R += L"[" + B.Text + L"] ";
    return R;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* Out = std::getenv("LUMORA_E2E_OUT");
        if (!Out || !*Out) GTEST_SKIP() << "run by tests/endtoend/run-endtoend";
        OutDir = WinPath(Out);
        ASSERT_TRUE(platform::FileExists(Host)) << "the prefix has no demo host";
    }
    std::wstring OutDir;
};

// The pages of a conversion (0, 1, 8, 9, 10) with pictures typed in.
void ConvertPages(TPerson& P, const std::wstring& Pics)
{
    ASSERT_TRUE(P.WaitFor([&] { return P.Control(L"Next >"); })) << "no wizard window";
    ASSERT_TRUE(P.NextUntil(L"Use splash image ")) << platform::WideToUtf8(BoxList(P.Boxes));
    ASSERT_TRUE(P.NextUntil(L"Background picture:"));
    ASSERT_TRUE(P.Type(P.OnRowOf(L"Background picture:", L"Edit"), Pics + L"\\bg.bmp"));
    ASSERT_TRUE(P.Type(P.OnRowOf(L"Buttons picture:", L"Edit"), Pics + L"\\buttons.bmp"));
    ASSERT_TRUE(P.NextUntil(L"Finish"));
    ASSERT_TRUE(P.Click(L"Finish"));
}

} // namespace

TEST_F(EndToEnd, NewScriptWithPicturesColoursSplashAndLicenceButtons)
{
    Fresh(NewDir);
    const std::wstring Pics = NewDir + L"\\My Pictures";
    CreateDirectoryW(Pics.c_str(), nullptr);
    for (const auto& [From, To] : std::vector<std::pair<std::string, std::wstring>>{
             {"pictures/background-690x496.jpg", L"bg.jpg"},
             {"pictures/buttons-83x104.bmp", L"buttons.bmp"},
             {"pictures/splash-200x120.bmp", L"splash.bmp"}})
        ASSERT_TRUE(CopyFileW(Fixture(From).c_str(), (Pics + L"\\" + To).c_str(), FALSE));
    // The files the wizard's default section names.
    std::filesystem::create_directories(std::filesystem::path(L"C:\\path\\to\\file"));
    ASSERT_TRUE(CopyFileW((BuildDir() + L"\\tests\\recorder.exe").c_str(), L"C:\\path\\to\\file\\AppMainExe.exe", FALSE));
    platform::WriteFileBytes(L"C:\\path\\to\\file\\Example.file", "example\r\n");
    const std::wstring Script = NewDir + L"\\Demo Setup.nsi";
    // Other tests may start the tool too: only this run's part of its log counts.
    const size_t LogStart = Bytes(SplicerLog).size();

    TPerson P(L"");
    ASSERT_TRUE(P.Started());
    ASSERT_TRUE(P.WaitFor([&] { return P.Control(L"Next >"); })) << "no wizard window";
    ASSERT_TRUE(P.NextUntil(L"Create new script file", 1));
    ASSERT_TRUE(P.Click(L"Create new script file"));
    // Licence page: acceptance by check box, print and save buttons.
    ASSERT_TRUE(P.NextUntil(L"Add Print button to License page")) << platform::WideToUtf8(BoxList(P.Boxes));
    ASSERT_TRUE(P.Click(L"Check box"));
    ASSERT_TRUE(P.Click(L"Add Print button to License page"));
    ASSERT_TRUE(P.Click(L"Add Save button to License page"));
    // Splash, its time, right-to-left pictures.
    ASSERT_TRUE(P.NextUntil(L"Use splash image ")) << platform::WideToUtf8(BoxList(P.Boxes));
    ASSERT_TRUE(P.Click(L"Use splash image "));
    ASSERT_TRUE(P.Press(P.OnRowOf(L"Splash picture:", L"Button", L"...")));
    ASSERT_TRUE(P.AnswerFileDialog(L"Open", Pics + L"\\splash.bmp"));
    ASSERT_TRUE(P.Type(P.OnRowOf(L"Show splash for:", L"Edit"),
                       L"500"));
    ASSERT_TRUE(P.Click(L"Add support for RTL languages (Note that some RTL languages require Unicode NSIS.)"));
    // Pictures through the browse buttons, colours through the dialog and typed.
    ASSERT_TRUE(P.NextUntil(L"Background picture:"));
    ASSERT_TRUE(P.Press(P.OnRowOf(L"Background picture:", L"Button", L"...")));
    ASSERT_TRUE(P.AnswerFileDialog(L"Open", Pics + L"\\bg.jpg"));
    ASSERT_TRUE(P.Press(P.OnRowOf(L"Buttons picture:", L"Button", L"...")));
    ASSERT_TRUE(P.AnswerFileDialog(L"Open", Pics + L"\\buttons.bmp"));
    ASSERT_TRUE(P.Press(P.OnRowOf(L"Texts color:", L"Button", L"...")));
    ASSERT_TRUE(P.AnswerColorDialog(18, 52, 86));
    ASSERT_TRUE(P.Type(P.OnRowOf(L"Headers color:", L"Edit"), L"00FF00"));
    EXPECT_EQ(TextOf(P.OnRowOf(L"Texts color:", L"Edit")), L"0x123456");
    P.Picture(OutDir + L"\\page9.bmp");
    // Finish: the save dialog names the script.
    ASSERT_TRUE(P.NextUntil(L"Finish")) << platform::WideToUtf8(BoxList(P.Boxes));
    ASSERT_TRUE(P.Click(L"Finish"));
    ASSERT_TRUE(P.AnswerFileDialog(L"Save As", Script)) << P.Windows();
    int Result = 0;
    std::wstring Path;
    ASSERT_TRUE(P.Finish(Result, Path));
    EXPECT_EQ(Result, -1);
    EXPECT_EQ(Path, Script);
    // Only the update check may have spoken (it cannot reach the feed here).
    for (const auto& B : P.Boxes) EXPECT_TRUE(Contains(B.Text, L"12007")) << platform::WideToUtf8(B.Text);

    // The script: ANSI, CR LF, including its graphics include by name.
    const std::string Text = Bytes(Script);
    ASSERT_FALSE(Text.empty());
    EXPECT_NE(static_cast<unsigned char>(Text[0]), 0xEF) << "no byte-order mark";
    EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n");
    EXPECT_EQ(Text.find("\n"), Text.find("\r\n") + 1);
    const auto S = Lines(Script);
    EXPECT_TRUE(HasLine(S, L"!include \"Demo Setup.graphics.nsh\""));
    // The include: every setting of the pages, paths relative to the script.
    const std::wstring Include = NewDir + L"\\Demo Setup.graphics.nsh";
    const auto G = Lines(Include);
    for (const wchar_t* Line : {
             L"SetCompressor zlib",
             L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"",
             L"!define MUI_LICENSEPAGE_CHECKBOX true",
             L"!define LUMORA_PRINT_LICENSE \"${NSISDIR}\\Docs\\makensisw\\License.txt\"",
             L"!define LUMORA_SAVE_LICENSE \"${NSISDIR}\\Docs\\makensisw\\License.txt\"",
             L"!define LUMORA_SPLASH_BITMAP \"My Pictures\\splash.bmp\"",
             L"!define LUMORA_SPLASH_BITMAP_TIME 500 ; Time in miliseconds",
             L"!define LUMORA_BACKGROUND_BITMAP \"My Pictures\\bg.jpg\" ; 690x496 px",
             L"!define LUMORA_SMALL_BITMAP \"My Pictures\\bg-inner.jpg\" ; 450x228 px",
             L"!define LUMORA_SMALL_BITMAP_RTL \"My Pictures\\bg-inner-rtl.jpg\" ; 450x228 px",
             L"!define LUMORA_LABELS_TEXT_COLOR \"0x123456\"",
             L"!define LUMORA_HEADER_TEXT_COLOR \"00FF00\"",
             L"!define LUMORA_BUTTON_BITMAP \"My Pictures\\buttons.bmp\" ; 83x104 px - 4 states: normal, focused, "
             L"pressed, disabled",
         })
        EXPECT_TRUE(HasLine(G, Line)) << platform::WideToUtf8(Line);
    EXPECT_EQ(Bytes(Include).substr(Bytes(Include).size() - 21), "; End of file (EOF)\r\n");

    // The picture tool: started hidden on the background, then for right-to-left.
    std::string Log;
    EXPECT_TRUE(WaitForFileText(SplicerLog, L"-r \"" + Pics + L"\\bg.jpg\"", 5000, &Log)) << Log;
    Log = Log.substr(std::min(LogStart, Log.size()));
    const auto C = Log.find(" -c \"" + platform::WideToUtf8(Pics) + "\\bg.jpg\"");
    const auto R = Log.find(" -r \"" + platform::WideToUtf8(Pics) + "\\bg.jpg\"");
    EXPECT_NE(C, std::string::npos) << Log;
    EXPECT_LT(C, R) << Log;
}

TEST_F(EndToEnd, ConversionWithItsIncludeBackupAndTheOverwriteQuestion)
{
    Fresh(ConvertDir);
    const std::wstring Script = ConvertDir + L"\\tally.nsi", Bak = Script + L".bak",
                       Include = ConvertDir + L"\\tally.graphics.nsh", Pics = ConvertDir + L"\\Pics";
    CreateDirectoryW(Pics.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(Fixture("endtoend/tally.nsi").c_str(), Script.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Fixture("endtoend/License.txt").c_str(), (ConvertDir + L"\\License.txt").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Fixture("pictures/background-690x496.bmp").c_str(), (Pics + L"\\bg.bmp").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Fixture("pictures/buttons-83x104.bmp").c_str(), (Pics + L"\\buttons.bmp").c_str(), FALSE));
    const std::string Original = Bytes(Script);

    const size_t LogStart = Bytes(SplicerLog).size();
    // First run: the host's script is offered for conversion.
    {
        TPerson P(Script);
        ASSERT_TRUE(P.Started());
        ConvertPages(P, Pics);
        int Result = 0;
        std::wstring Path;
        ASSERT_TRUE(P.Finish(Result, Path));
        EXPECT_EQ(Result, -1);
        EXPECT_EQ(Path, Script);
    }
    EXPECT_EQ(Bytes(Bak), Original) << "the script as it was";
    const auto S = Lines(Script);
    EXPECT_TRUE(HasLine(S, L"    !include \"${__FILEDIR__}\\tally.graphics.nsh\""));
    EXPECT_TRUE(HasLine(S, L"  !include \"tally.graphics.nsh\"")) << "NSIS 2's";
    EXPECT_FALSE(std::any_of(S.begin(), S.end(), [](const std::wstring& L) { return L.rfind(L"SetCompressor", 0) == 0; }));
    const auto G = Lines(Include);
    EXPECT_TRUE(HasLine(G, L"SetCompressor /SOLID lzma")) << "the installer keeps its compression";
    EXPECT_TRUE(HasLine(G, L"!define MUI_LICENSEPAGE_CHECKBOX true"));
    EXPECT_TRUE(HasLine(G, L"!define LUMORA_BACKGROUND_BITMAP \"Pics\\bg.bmp\" ; 690x496 px"));
    // The picture tool on the background, once: no right-to-left pictures here.
    std::string Log;
    EXPECT_TRUE(WaitForFileText(SplicerLog, L" -c \"" + Pics + L"\\bg.bmp\"", 5000, &Log)) << Log;
    Log = Log.substr(std::min(LogStart, Log.size()));
    EXPECT_EQ(Log.find(" -r \"" + platform::WideToUtf8(Pics)), std::string::npos) << Log;
    const std::string FirstInclude = Bytes(Include);
    const FILETIME FirstTime = WriteTime(Include);

    // An older backup stops the run before anything is written, include too.
    ASSERT_TRUE(platform::WriteFileBytes(Script, Original));
    {
        TPerson P(Script);
        ConvertPages(P, Pics);
        int Result = 0;
        std::wstring Path;
        ASSERT_TRUE(P.Finish(Result, Path));
        EXPECT_EQ(Result, 0);
        EXPECT_EQ(Path, L"");
        ASSERT_FALSE(P.Boxes.empty());
        EXPECT_TRUE(Contains(P.Boxes.back().Text, L"already exists")) << platform::WideToUtf8(BoxList(P.Boxes));
        for (const auto& B : P.Boxes) EXPECT_FALSE(Contains(B.Text, L"overwrite"));
    }
    EXPECT_EQ(Bytes(Script), Original);
    EXPECT_EQ(Bytes(Include), FirstInclude);

    // The backup moved away, the same conversion again: the include exists,
    // the question comes, No keeps the old file untouched.
    ASSERT_TRUE(DeleteFileW(Bak.c_str()));
    Sleep(1100); // a rewrite would show in the file time
    {
        TPerson P(Script);
        P.Answers = {{L"Do you want to overwrite file " + Include + L"?", IDNO}};
        ConvertPages(P, Pics);
        int Result = 0;
        std::wstring Path;
        ASSERT_TRUE(P.Finish(Result, Path));
        EXPECT_EQ(Result, -1);
        EXPECT_EQ(Path, Script);
        bool Asked = false;
        for (const auto& B : P.Boxes) Asked = Asked || B.Text == L"Do you want to overwrite file " + Include + L"?";
        EXPECT_TRUE(Asked) << platform::WideToUtf8(BoxList(P.Boxes));
    }
    EXPECT_EQ(Bytes(Include), FirstInclude);
    const FILETIME Now = WriteTime(Include);
    EXPECT_EQ(CompareFileTime(&Now, &FirstTime), 0) << "No leaves the file untouched";
    EXPECT_NE(Bytes(Script), Original);
    EXPECT_TRUE(HasLine(Lines(Script), L"    !include \"${__FILEDIR__}\\tally.graphics.nsh\""));
    EXPECT_EQ(Bytes(Bak), Original);
}
