// The configuration dialog in-process: real windows, real drops, scripted
// open-file dialog and message boxes, the real INI file beside this program.
#include "win/UConfigForm.h"
#include "UiTestSupport.h"
#include "win/UtilsWin.h"
#include "WinTestSupport.h"
#include "WindowDriver.h"

#include "core/Platform.h"

#include <gtest/gtest.h>

#include <commdlg.h>

namespace {

// Exercises the configuration dialog through real window messages and checks the stored paths,
// edit texts, colours, message boxes and INI file. The fixture replaces the open-file call with a
// function that logs each request in Asked and replies with Answer, while message boxes end up in
// Boxes. Tests that end the dialog go through Run, which plays a step inside ShowModal; drops and
// browse clicks work on the form without showing it. Each test starts from empty paths and no INI
// file, both set up by the fixture.
const std::wstring NsisDir = L"C:\\Program Files\\NSIS";
const std::wstring Makensis = NsisDir + L"\\makensis.exe";
const std::wstring SkinDir = NsisDir + L"\\Lumora";

// Copies of the request's fields, since the pointers in OPENFILENAMEW belong to the caller and
// need not stay valid after the call.
struct TOpenAsked {
    std::wstring Filter, File, InitialDir;
    DWORD Flags = 0;
};

class ConfigForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application().Title = L"Lumora Wizard for NSIS v1.17.01";
        Ini = ExeDir() + L"\\host_form_tests.ini";
        // DeleteFileW fails on a read-only file, so the attribute is cleared first. Both calls
        // simply fail when no file is there.
        SetFileAttributesW(Ini.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Ini.c_str());
        Seams().GetOpenFileName = [this](OPENFILENAMEW* O) -> BOOL {
            TOpenAsked A;
            // The filter is a run of zero-terminated strings closed by an empty one. Each step
            // jumps past one terminator, and the zeros become bars, so a description and its
            // pattern read as "NSIS compiler (*.exe)|makensis.EXE|".
            for (const wchar_t* P = O->lpstrFilter; *P; P += wcslen(P) + 1) A.Filter += std::wstring(P) + L"|";
            A.File = O->lpstrFile;
            A.InitialDir = O->lpstrInitialDir ? O->lpstrInitialDir : L"";
            A.Flags = O->Flags;
            Asked.push_back(A);
            // An empty Answer plays the user cancelling. The request has been logged by then, so
            // cancelled browses count in Asked too.
            if (Answer.empty()) return FALSE;
            wcscpy(O->lpstrFile, Answer.c_str());
            return TRUE;
        };
        Form.GetSettings(L"", L"");
        Form.InitializeDragAndDropControls();
    }
    void TearDown() override
    {
        SetFileAttributesW(Ini.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Ini.c_str());
    }
    void Drop(TEdit& E, const std::vector<std::wstring>& Files)
    {
        // Sent, not posted: the drop has been handled when this returns, so a test can check the
        // form at once.
        SendMessageW(E.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Files)), 0);
    }
    // Runs the dialog; Act runs on its first idle pass.
    int Run(std::function<void()> Act)
    {
        // Script has to live until ShowModal returns, because its step runs from the idle passes
        // of that modal loop.
        TIdleScript Script({std::move(Act)});
        return Form.ShowModal();
    }
    TScriptedSeams Boxes;
    TConfigForm Form;
    std::wstring Ini, Answer;
    std::vector<TOpenAsked> Asked;
};

TEST_F(ConfigForm, LayoutCaptionsAndEmptyEditsWithCues)
{
    EXPECT_EQ(Form.Caption(), L"Lumora Wizard for NSIS - Configuration");
    EXPECT_EQ(Form.GroupBox8.Caption(), L"Paths");
    EXPECT_EQ(Form.ClientWidth(), 480);
    EXPECT_EQ(Form.ClientHeight(), 129);
    EXPECT_TRUE(GetWindowLongW(Form.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(Form.CopilEdt.Bounds().Left, 104);
    EXPECT_EQ(Form.HTMLEdt.Bounds().Top, 48);
    EXPECT_TRUE(Form.CopilEdt.ReadOnly());
    EXPECT_EQ(Form.CopilEdt.CueBanner(), L"Drag a 'makensis.exe' here");
    EXPECT_EQ(Form.HTMLEdt.CueBanner(), L"Drag a 'Lumora_functions.nsh' file here");
    EXPECT_EQ(Form.CopilEdt.Color(), clInfoBk);
    EXPECT_EQ(Form.HTMLEdt.Color(), clInfoBk);
    EXPECT_EQ(Form.CopilEdt.Hint(), L"Path to NSIS compiler (makensis.exe)");
    // Tab order: both browse buttons, both edits, OK, Cancel.
    std::vector<HWND> Order{GetNextDlgTabItem(Form.Handle(), nullptr, FALSE)};
    // A null start gives the first tab stop, and each call then continues from the previous
    // handle: one plus five steps gives the six controls compared below.
    for (int I = 0; I < 5; ++I) Order.push_back(GetNextDlgTabItem(Form.Handle(), Order.back(), FALSE));
    EXPECT_EQ(Order, (std::vector<HWND>{Form.ExaminarExeBtn.Handle(), Form.ExaminarHtmlBtn.Handle(), Form.CopilEdt.Handle(),
                                         Form.HTMLEdt.Handle(), Form.AgregarBtn.Handle(), Form.EditarBtn.Handle()}));
}

struct TSaveCase {
    const char* Name;
    std::wstring Nsis, Dir;
    std::wstring Message;
};

TEST_F(ConfigForm, OkWithPathsThatDoNotCheckOutSaysWhyAndCancels)
{
    // An empty path gives the short message, whichever of the two it is. Two filled paths of which
    // one leads nowhere give the longer one.
    const TSaveCase Cases[] = {
        {"both empty", L"", L"", L"Paths are not set correctly!"},
        {"folder empty", Makensis, L"", L"Paths are not set correctly!"},
        {"no compiler", NsisDir + L"\\nothing.exe", SkinDir, L"Paths are not set correctly! NSIS or Lumora was not found!"},
        {"no skin file", Makensis, NsisDir, L"Paths are not set correctly! NSIS or Lumora was not found!"},
    };
    for (const auto& C : Cases) {
        // All cases share one fixture, so the boxes of the previous case must go before exactly
        // one is expected.
        Boxes.Boxes.clear();
        Form.GetSettings(C.Nsis, C.Dir);
        // Enter in an edit presses the default button, OK.
        EXPECT_EQ(Run([&] { Form.CopilEdt.SetFocus(); PostKey(VK_RETURN, false, Form.CopilEdt.Handle()); }), mrCancel) << C.Name;
        ASSERT_EQ(Boxes.Boxes.size(), 1u) << C.Name;
        EXPECT_EQ(Boxes.Boxes[0].Text, C.Message) << C.Name;
        EXPECT_EQ(Boxes.Boxes[0].Caption, L"Lumora Wizard for NSIS v1.17.01");
        EXPECT_EQ(Boxes.Boxes[0].Flags, static_cast<UINT>(MB_OK));
        // Invalid attributes mean that no file exists: a refused OK must not even leave an empty
        // one.
        EXPECT_EQ(GetFileAttributesW(Ini.c_str()), INVALID_FILE_ATTRIBUTES) << C.Name;
    }
}

TEST_F(ConfigForm, OkWritesNsisThenDirectoryBesideTheProgram)
{
    Form.GetSettings(Makensis, SkinDir);
    EXPECT_EQ(Run([&] { ClickButton(Form.AgregarBtn); }), mrOk);
    EXPECT_TRUE(Boxes.Boxes.empty());
    // Compares the whole file, so key order, line ends and the absence of anything else are
    // checked together.
    EXPECT_EQ(ReadUtf8(Ini), "[Lumora]\r\nNSIS=C:\\Program Files\\NSIS\\makensis.exe\r\nDirectory=C:\\Program Files\\NSIS\\Lumora\r\n");
}

TEST_F(ConfigForm, ASettingsFileThatCannotBeWrittenIsReported)
{
    // A folder where the file should be: nothing can write it, not even an administrator.
    ASSERT_TRUE(CreateDirectoryW(Ini.c_str(), nullptr));
    Form.GetSettings(Makensis, SkinDir);
    EXPECT_EQ(Run([&] { ClickButton(Form.AgregarBtn); }), mrCancel);
    // Removed before the assertions: a failing ASSERT leaves the test at once, and the DeleteFileW
    // in TearDown cannot remove a folder, which would then block the following tests.
    RemoveDirectoryW(Ini.c_str());
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, L"Could not write settings!");
    EXPECT_EQ(Boxes.Boxes[0].Caption, L"Lumora Wizard for NSIS v1.17.01");
}

TEST_F(ConfigForm, CancelEscAndTheCloseBoxWriteNothing)
{
    // The same paths with which OK does write the file, so only the way of closing can keep it
    // from appearing.
    Form.GetSettings(Makensis, SkinDir);
    std::function<void()> Ways[] = {
        [&] { ClickButton(Form.EditarBtn); },
        [&] { Form.CopilEdt.SetFocus(); PostKey(VK_ESCAPE, false, Form.CopilEdt.Handle()); },
        [&] { PostMessageW(Form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    // Run receives a copy of each function, and the same form is shown three times in a row.
    for (auto& W : Ways) EXPECT_EQ(Run(W), mrCancel);
    EXPECT_EQ(GetFileAttributesW(Ini.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(ConfigForm, DroppedCompilerInCapitalsFillsBothPathsFromItsFolder)
{
    Drop(Form.CopilEdt, {NsisDir + L"\\MAKENSIS.EXE", L"C:\\other\\makensis.exe"});
    EXPECT_EQ(Form.NSISPath, NsisDir + L"\\MAKENSIS.EXE") << "the first file only";
    EXPECT_EQ(Form.CopilEdt.Text(), Form.NSISPath);
    // The skin folder is derived from the compiler's: "C:\Program Files\NSIS\MAKENSIS.EXE" loses
    // its file name and gains "\Lumora".
    EXPECT_EQ(Form.Lumora, SkinDir);
    EXPECT_EQ(Form.HTMLEdt.Text(), SkinDir);
    EXPECT_EQ(Form.CopilEdt.Color(), clMoneyGreen);
    EXPECT_EQ(Form.HTMLEdt.Color(), clInfoBk) << "the folder edit keeps its colour";
}

TEST_F(ConfigForm, DropsAreCheckedByNameOnly)
{
    struct TCase {
        const char* Name;
        bool OnCompiler;
        std::wstring File;
        bool Accepted;
        std::wstring NSIS, Lumora;
    } Cases[] = {
        {"any path holding the name", true, L"C:\\x\\old-makensis.exe.bak", true, L"C:\\x\\old-makensis.exe.bak", L""},
        {"another program", true, L"C:\\x\\notepad.exe", false, L"", L""},
        {"skin header", false, L"C:\\Skins\\LUMORA_FUNCTIONS.NSH", true, L"", L"C:\\Skins"},
        {"another header", false, L"C:\\Skins\\Lumora_StartMenu.nsh", false, L"", L""},
    };
    for (const auto& C : Cases) {
        // Clears what the previous case accepted, so that a refused drop can be seen to leave both
        // paths empty.
        Form.GetSettings(L"", L"");
        TEdit& E = C.OnCompiler ? Form.CopilEdt : Form.HTMLEdt;
        Drop(E, {C.File});
        EXPECT_EQ(Form.NSISPath, C.NSIS) << C.Name;
        EXPECT_EQ(Form.Lumora, C.Lumora) << C.Name;
        // An accepted drop turns the edit money green, a refused one 0x5555E5. Only the edit that
        // took the drop is checked.
        EXPECT_EQ(E.Color(), C.Accepted ? clMoneyGreen : TColor{0x5555E5}) << C.Name;
    }
    Drop(Form.CopilEdt, {});
    EXPECT_EQ(Form.NSISPath, L"") << "an empty drop changes nothing";
}

TEST_F(ConfigForm, BrowsingForTheCompilerAsksForMakensisInTheNsisFolder)
{
    // A refused drop first gives the edit a colour that a cancelled browse could wrongly reset.
    Drop(Form.CopilEdt, {L"C:\\wrong.txt"});
    ClickButton(Form.ExaminarExeBtn); // cancelled
    EXPECT_EQ(Form.CopilEdt.Color(), TColor{0x5555E5}) << "a cancelled browse changes nothing";
    EXPECT_EQ(Form.NSISPath, L"");
    Answer = Makensis;
    ClickButton(Form.ExaminarExeBtn);
    // The cancelled browse is entry 0, so the successful one is entry 1.
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[1].Filter, L"NSIS compiler (*.exe)|makensis.EXE|");
    EXPECT_EQ(Asked[1].File, L"makensis.exe");
    EXPECT_EQ(Asked[1].InitialDir, NsisDir);
    const DWORD Want = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    // Masked, so the dialog may pass further flags without failing the test.
    EXPECT_EQ(Asked[1].Flags & Want, Want);
    EXPECT_EQ(Form.NSISPath, Makensis);
    EXPECT_EQ(Form.CopilEdt.Text(), Makensis);
    // A successful browse takes the refusal colour away again, but does not turn the edit green as
    // a drop does.
    EXPECT_EQ(Form.CopilEdt.Color(), clInfoBk);
    EXPECT_EQ(Form.Lumora, L"") << "browsing does not fill the other path";
}

TEST_F(ConfigForm, BrowsingForTheSkinTakesTheFolderOfTheChosenHeader)
{
    Answer = SkinDir + L"\\Lumora_functions.nsh";
    ClickButton(Form.ExaminarHtmlBtn);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Filter, L"Lumora headers (*.nsh)|Lumora_functions.NSH|");
    EXPECT_EQ(Asked[0].File, L"Lumora_functions.nsh");
    EXPECT_EQ(Asked[0].InitialDir, SkinDir);
    // Only the folder is kept: the header's file name is cut from the answer.
    EXPECT_EQ(Form.Lumora, SkinDir);
    EXPECT_EQ(Form.HTMLEdt.Text(), SkinDir);
}

// Does without the fixture, whose own form registers its edits as well and would upset the count
// of two. The inner block ends the form's life before the list is checked for being empty.
TEST(ConfigFormLife, FreeingTheDialogReleasesItsDropTargets)
{
    {
        TConfigForm F;
        F.InitializeDragAndDropControls();
        ASSERT_EQ(ConfigDropTargets.size(), 2u);
        EXPECT_EQ(ConfigDropTargets[0]->TargetControl(), &F.CopilEdt);
        EXPECT_EQ(ConfigDropTargets[1]->TargetControl(), &F.HTMLEdt);
    }
    EXPECT_TRUE(ConfigDropTargets.empty());
}

} // namespace
