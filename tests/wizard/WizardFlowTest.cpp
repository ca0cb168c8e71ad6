// The page flow of the real wizard window: both paths forwards and back, the
// finish step with its save dialog, and the exit question.
#include "WizardFixture.h"

#include "update/ApplicationUpdater.h"
#include "LoopbackServer.h"

using P = TWizardFrm;

// Steps through the pages itself instead of using WalkNewTo, so that the page number is checked
// after every single move and a picture can be taken on the way.
TEST_F(WizardWindow, NewScriptWalksEveryPageForwardsAndBack)
{
    Open();
    EXPECT_EQ(Page(), P::pgWelcome);
    Shot("page00");
    Next();
    EXPECT_EQ(Page(), P::pgConvertType);
    Click(Frm->RadioButtonNew);
    Shot("page01");
    // Expected is the page that Next must reach, so at the top of the loop the window still stands
    // one page earlier. The pictures are therefore typed in the last round, when Expected is
    // already pgFinish.
    for (int Expected = P::pgAppInfo; Expected <= P::pgFinish; ++Expected) {
        if (Page() == P::pgGraphics) {
            Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
            Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
        }
        Next();
        // A failed check holds the wizard on its page with a message box, so the texts of the
        // boxes are printed to tell which check it was. The test stops here, as the later steps
        // count on the page.
        ASSERT_EQ(Page(), Expected) << testing::PrintToString(BoxTexts(*Boxes));
        char Name[16];
        // Two digits keep the pictures in page order by name: page02 up to page10.
        snprintf(Name, sizeof Name, "page%02d", Expected);
        Shot(Name);
    }
    EXPECT_TRUE(Boxes->Boxes.empty()) << testing::PrintToString(BoxTexts(*Boxes));
    // Going back needs no input: the pages come in falling order down to the welcome page, where
    // the Back button is hidden.
    for (int Expected = P::pgGraphics; Expected >= P::pgWelcome; --Expected) {
        Back();
        EXPECT_EQ(Page(), Expected);
    }
    EXPECT_FALSE(Frm->AtrasBtn.Visible());
}

namespace {
std::wstring CopyOfBasic(const TTempDir& Dir, const std::string& Name = "setup.nsi")
{
    const std::wstring To = Dir.File(Name);
    // Z: is the drive under which Wine shows the Unix root. FALSE lets the copy replace a file of
    // the same name.
    CopyFileW(L"Z:\\usr\\share\\doc\\nsis\\Examples\\Modern UI\\Basic.nsi", To.c_str(), FALSE);
    return To;
}
} // namespace

TEST_F(WizardWindow, ConversionWalksZeroOneEightNineTenAndBack)
{
    TTempDir Dir;
    const std::wstring Script = CopyOfBasic(Dir);
    // The script handed over here is what selects conversion on page 1; no radio button is clicked
    // in this test.
    Open(Script);
    Next();
    ASSERT_EQ(Page(), P::pgConvertType);
    EXPECT_TRUE(Frm->RadioButtonOpen.Checked()) << "the host's script is offered for conversion";
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enOpenFile);
    Next();
    EXPECT_EQ(Page(), P::pgUninstOptions);
    // Conversion shares page 8 with the new script path but shows another group box there.
    EXPECT_FALSE(Frm->GroupBox4.Visible());
    EXPECT_TRUE(Frm->GroupBoxLM_UIDConvert.Visible());
    Shot("page08-convert");
    Next();
    EXPECT_EQ(Page(), P::pgGraphics);
    Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
    Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
    Next();
    EXPECT_EQ(Page(), P::pgFinish);
    EXPECT_FALSE(Frm->SaveChk.Visible());
    EXPECT_FALSE(Frm->SaveChk.Checked());
    // Back must retrace the conversion path, 9, 8, 1, 0, and not enter pages 2 to 7, which were
    // skipped on the way forward.
    for (int Expected : {P::pgGraphics, P::pgUninstOptions, P::pgConvertType, P::pgWelcome}) {
        Back();
        EXPECT_EQ(Page(), Expected);
    }
    // Finish in convert mode closes at once, without a save dialog.
    for (int I = 0; I < 3; ++I) Next();
    // The three steps led from page 0 through 1 and 8 to 9, the graphics page, which is filled in
    // again before it is left.
    Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
    Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
    Next();
    ASSERT_EQ(Page(), P::pgFinish);
    Next();
    EXPECT_EQ(Frm->ModalResult, mrOk);
    EXPECT_TRUE(Dialogs->Calls.empty());
    EXPECT_TRUE(Frm->SaveDlg.FileName.empty());
    EXPECT_TRUE(Boxes->Boxes.empty()) << testing::PrintToString(BoxTexts(*Boxes));
}

TEST_F(WizardWindow, FinishAsksForTheScriptNameAndACancelKeepsThePage)
{
    Open();
    WalkNewTo(P::pgFinish);
    ASSERT_EQ(Page(), P::pgFinish);
    EXPECT_EQ(Frm->SiguienteBtn.Caption(), L"Finish");
    EXPECT_TRUE(Frm->SaveChk.Visible() && Frm->SaveChk.Checked());
    // One answer is used up per dialog: the empty one cancels the first, the path accepts the
    // second.
    Dialogs->SaveAnswers = {L"", L"C:\\Work\\new.nsi"};
    Next(); // cancelled
    EXPECT_EQ(Page(), P::pgFinish);
    EXPECT_EQ(Frm->ModalResult, mrNone);
    Next();
    EXPECT_EQ(Frm->ModalResult, mrOk);
    // The fixture records cancelled dialogs too, so index 1 is the accepted one.
    ASSERT_EQ(Dialogs->Calls.size(), 2u);
    const auto& Call = Dialogs->Calls[1];
    EXPECT_TRUE(Call.Save);
    EXPECT_EQ(Call.DefaultExt, L"nsi");
    // The fixture joins the null-separated filter list with bars, which gives pairs of a label and
    // its patterns.
    EXPECT_EQ(Call.Filter, L"NSIS files (*.nsi, *.nsh, *.ini)|*.nsi;*.nsh;*.ini|All files (*.*)|*.*");
    EXPECT_TRUE(Call.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(Frm->SaveDlg.FileName, L"C:\\Work\\new.nsi");
}

// Cancel, Escape and the close box all ask; No keeps the window on its page.
TEST_F(WizardWindow, CancelAsksTheExitQuestion)
{
    Open();
    WalkNewTo(P::pgAppInfo);
    ShowWindow(Frm->Handle(), SW_HIDE);
    Boxes->Answers = {IDNO, IDYES};
    // Both clicks are posted, so they wait in the queue until ShowModal runs its message loop. The
    // first is answered No and the loop goes on; the second is answered Yes and ends it.
    PostMessageW(Frm->CancelarBtn.Handle(), BM_CLICK, 0, 0);
    PostMessageW(Frm->CancelarBtn.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Frm->ShowModal(), mrCancel);
    ASSERT_EQ(Boxes->Boxes.size(), 2u);
    for (const auto& B : Boxes->Boxes) {
        EXPECT_EQ(B.Text, L"The Lumora Wizard is not complete. If you quit now, the new script file will not be "
                          L"generated.\r\n\r\nExit the Lumora Wizard?");
        EXPECT_EQ(B.Caption, L"Confirmation");
        EXPECT_EQ(B.Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(Page(), P::pgAppInfo) << "the No kept the page";

    // The close box, answered No: the window stays; then Escape, answered Yes.
    Boxes->Boxes.clear();
    Boxes->Answers = {IDNO, IDYES};
    PostMessageW(Frm->Handle(), WM_CLOSE, 0, 0);
    // Posted messages keep their order, so the close box takes the No and Escape takes the Yes.
    PostMessageW(Frm->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Frm->ShowModal(), mrCancel);
    EXPECT_EQ(Boxes->Boxes.size(), 2u);
}

// Each Next on the welcome page starts an update check once the last one has
// ended; the wizard does not wait for it.
TEST_F(WizardWindow, LeavingTheWelcomePageStartsAnUpdateCheckEachTime)
{
    TLoopbackServer Feed;
    const std::wstring Ini = ExeDir() + L"\\wizard_tests.ini";
    // Replaces the closed port that SetUp wrote. It has to happen before Next, which starts the
    // check.
    WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", Feed.Url("version.xml").c_str(), Ini.c_str());
    Open();
    Next();
    // The first check must have ended, or the second Next would start none and the count of two
    // would not be reached.
    EXPECT_TRUE(WaitForUpdateChecks());
    Back();
    EXPECT_EQ(Feed.Requests().size(), 1u);
    Next();
    EXPECT_TRUE(Feed.WaitForRequests(2, 15000));
    const auto Seen = Feed.Requests();
    ASSERT_GE(Seen.size(), 2u);
    EXPECT_NE(Seen[0].find("/version.xml"), std::string::npos) << Seen[0];
    // Feed is destroyed at the end of this body, before TearDown waits for checks, so the last
    // check is waited for here.
    EXPECT_TRUE(WaitForUpdateChecks());
    WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", L"http://127.0.0.1:9/version.xml", Ini.c_str());
}

// A feed server that falls silent holds the first check: leaving the welcome
// page again meanwhile starts no second one on the same file.
TEST_F(WizardWindow, LeavingTheWelcomePageAgainWhileACheckRunsStartsNone)
{
    // Bounds the download that the silent server never completes, well below the 20000 ms the test
    // waits for the check to end.
    SetDownloadTimeBound(2000);
    TLoopbackServer Feed;
    Feed.Silent("version.xml");
    const std::wstring Ini = ExeDir() + L"\\wizard_tests.ini";
    WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", Feed.Url("version.xml").c_str(), Ini.c_str());
    Open();
    Next();
    // Once the request has arrived the first check is surely under way, so the steps below do meet
    // a running check.
    ASSERT_TRUE(Feed.WaitForRequests(1, 10000)) << "the first check waits on the server";
    for (int I = 0; I < 2; ++I) {
        Back();
        EXPECT_EQ(Page(), TWizardFrm::pgWelcome);
        Next();
        EXPECT_EQ(Page(), TWizardFrm::pgConvertType) << "the page flow goes on as always";
        // Holds as long as both rounds finish before the download bound ends the first check.
        EXPECT_EQ(UpdateChecksRunning(), 1);
    }
    EXPECT_TRUE(WaitForUpdateChecks(20000)) << "the check ends within its bound";
    // Counted after the check has ended. The welcome page was left three times, once above and
    // twice in the loop, yet the server saw one request.
    EXPECT_EQ(Feed.Requests().size(), 1u) << "one check ran, not three";
    EXPECT_TRUE(Boxes->Boxes.empty());
    SetDownloadTimeBound(0);
    WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", L"http://127.0.0.1:9/version.xml", Ini.c_str());
}
