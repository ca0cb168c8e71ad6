// The convert-or-new page: the script handed over by the host, the open
// dialog, the quick check's messages, and what a second run keeps.
#include "WizardFixture.h"

#include <new>

using P = TWizardFrm;

namespace {

// Shown as a warning that does not stop the conversion; the script is still taken when nothing
// else is wrong with it.
const std::wstring Converted = L"Symbol \"LUMORA_PROJECT_UID\" was found in this file!\r\nAdditional convertion of this "
                               L"script may bring unexpected results!";
// The one quick-check message here that refuses the script: the mode falls back to enNone.
const std::wstring NoMui = L"MUI.nsh or \"MUI2.nsh\" was not found in the script file!\r\nOnly Modern UI scripts can "
                           L"be converted!";
const std::wstring InstallOptions = L"The InstallOptions plug-in is deprecated. It is recommended to use the "
                                    L"nsDialogs plug-in.\r\nYou may need to adjust lines with InstallOptions code "
                                    L"manually.";

// Writes the text as the bytes given and returns the full path, ready to be handed to Open or to
// the dialog's answers.
std::wstring Script(const TTempDir& Dir, const std::string& Name, const std::string& Text)
{
    const std::wstring F = Dir.File(Name);
    platform::WriteFileBytes(F, Text);
    return F;
}

// Enough to pass the quick check without a message. Other scripts are made by adding lines to it.
const std::string Mui2 = "!include \"MUI2.nsh\"\r\nName \"Demo\"\r\nOutFile \"Setup.exe\"\r\n";
// The symbol stands in a script comment, and the quick check reports it all the same.
const std::string Marker = "; LUMORA_PROJECT_UID (was defined): {x}\r\n";

} // namespace

// Rows with two faults show the order of the checks. The project symbol is reported first and the
// check goes on; a missing Modern UI include then ends it. That is why nomui-io.nsi yields NoMui
// alone, although it uses InstallOptions too.
TEST_F(WizardWindow, PageOneTakesTheHostsScriptThroughTheQuickCheck)
{
    TTempDir Dir;
    struct {
        const char* Name;
        std::string Text;
        std::vector<std::wstring> Boxes;
        TConvertMode Mode;
    } Cases[] = {
        {"plain.nsi", Mui2, {}, enOpenFile},
        {"converted.nsi", Marker + Mui2, {Converted}, enOpenFile},
        {"nomui.nsi", "Name \"Demo\"\r\n", {NoMui}, enNone},
        {"io.nsi", Mui2 + "!insertmacro MUI_INSTALLOPTIONS_EXTRACT \"a.ini\"\r\n", {InstallOptions}, enOpenFile},
        {"converted-nomui.nsi", Marker, {Converted, NoMui}, enNone},
        {"nomui-io.nsi", "InstallOptions::dialog a.ini\r\n", {NoMui}, enNone},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::wstring File = Script(Dir, C.Name, C.Text);
        Open(File);
        // Moves from the welcome page to the convert page, where the script given to Open is
        // checked without further input.
        Next();
        EXPECT_EQ(BoxTexts(*Boxes), C.Boxes);
        EXPECT_EQ(UWizard::ScriptFile.ConvertMode, C.Mode);
        EXPECT_EQ(UWizard::ScriptFile.FileName, File) << "kept also when refused";
        EXPECT_EQ(Frm->RadioButtonOpen.Checked(), C.Mode == enOpenFile);
        EXPECT_EQ(Frm->EditOpenFile.Text(), C.Mode == enOpenFile ? File : L"");
        EXPECT_EQ(Frm->StaticTextNotOpen.Visible(), C.Mode == enOpenFile);
        EXPECT_TRUE(Dialogs->Calls.empty()) << "no open dialog for the host's script";
        // The last box tells the outcome. For converted-nomui.nsi the list is a warning followed
        // by an error, and the error decides.
        if (!C.Boxes.empty()) {
            EXPECT_EQ(Boxes->Boxes.back().Flags,
                      static_cast<UINT>(C.Mode == enNone ? MB_OK | MB_ICONERROR : MB_OK | MB_ICONWARNING));
            EXPECT_EQ(Boxes->Boxes.back().Caption, C.Mode == enNone ? L"Error" : L"Warning");
        }
        // An accepted script goes straight to the project settings page, past the pages a new
        // script walks through. A refused one leaves no option selected, so the page stays and one
        // more box appears.
        Next();
        EXPECT_EQ(Page(), C.Mode == enOpenFile ? P::pgUninstOptions : P::pgConvertType);
        // The recorded boxes outlast the wizard, and the next row compares the whole list, so the
        // box from a refused Next must not remain.
        Boxes->Boxes.clear();
        Close();
    }
}

TEST_F(WizardWindow, OnlyANameWithLowerCaseNsiIsOffered)
{
    TTempDir Dir;
    // All three files hold a script that would pass the quick check, so only their names can be
    // the reason for not taking them.
    for (const char* Name : {"UPPER.NSI", "notes.txt", "x"}) {
        Open(Script(Dir, Name, Mui2));
        Next();
        EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enNone) << Name;
        EXPECT_FALSE(Frm->RadioButtonOpen.Checked());
        EXPECT_EQ(GetFocus(), Frm->SiguienteBtn.Handle());
        Close();
    }
}

TEST_F(WizardWindow, OpenDialogCancelledIsNotShownAgainUntilNewIsChosen)
{
    TTempDir Dir;
    // The first script includes Modern UI 1 on its second line, which its converter object notes.
    const std::wstring A = Script(Dir, "a.nsi", "; first\r\n!include \"MUI.nsh\"\r\nName \"A\"\r\n"),
                       B = Script(Dir, "b.nsi", Mui2);
    Open();
    Next();
    // Answers are used up one per dialog: the empty one stands for Cancel, then A and B are
    // picked. A click that opens no dialog uses none, so the suppressed click below does not shift
    // the order.
    Dialogs->OpenAnswers = {L"", A, B};
    Click(Frm->RadioButtonOpen); // cancelled
    EXPECT_EQ(Dialogs->Calls.size(), 1u);
    EXPECT_EQ(Dialogs->Calls[0].Filter, L"NSIS script files (*.nsi)|*.NSI");
    EXPECT_TRUE(Dialogs->Calls[0].Flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(UWizard::OpenDialogCancelled);
    EXPECT_FALSE(Frm->RadioButtonOpen.Checked());
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enNone);
    Click(Frm->RadioButtonOpen); // suppressed
    EXPECT_EQ(Dialogs->Calls.size(), 1u);
    EXPECT_FALSE(Frm->RadioButtonOpen.Checked());

    // Choosing a new script clears the cancelled flag, which lets the next click on Open show the
    // dialog again.
    Click(Frm->RadioButtonNew);
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enNewFile);
    EXPECT_TRUE(Frm->StaticTextNote.Visible());
    EXPECT_FALSE(UWizard::OpenDialogCancelled);
    Click(Frm->RadioButtonOpen);
    EXPECT_EQ(Dialogs->Calls.size(), 2u);
    EXPECT_EQ(UWizard::ScriptFile.FileName, A);
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enOpenFile);
    EXPECT_FALSE(Frm->RadioButtonNew.Checked());
    EXPECT_EQ(Frm->EditOpenFile.Text(), A);
    ASSERT_NE(UWizard::WizardAnalyzer, nullptr);
    EXPECT_EQ(UWizard::WizardAnalyzer->GetMUInshLine(), 1);

    // Another script: a new converter object in place of the first, with nothing of it.
    Click(Frm->RadioButtonNew);
    Click(Frm->RadioButtonOpen);
    EXPECT_EQ(UWizard::ScriptFile.FileName, B);
    ASSERT_NE(UWizard::WizardAnalyzer, nullptr);
    // b.nsi includes only MUI2.nsh, so the value is -1. A 1 here would have been left over from
    // a.nsi.
    EXPECT_EQ(UWizard::WizardAnalyzer->GetMUInshLine(), -1);
    EXPECT_TRUE(BoxTexts(*Boxes).empty());
}

TEST_F(WizardWindow, AScriptThatCannotBeReadIsReportedAndTheChoiceStays)
{
    Open(L"C:\\nowhere\\gone.nsi");
    Next();
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Caption, L"Error");
    EXPECT_NE(Boxes->Boxes[0].Text.find(L"gone.nsi"), std::wstring::npos);
    // An unreadable file leaves the conversion mode set, in contrast to a script without Modern
    // UI, which resets it to enNone.
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enOpenFile);
}

// A script that does not fit into memory is named and refused at once.
TEST_F(WizardWindow, AScriptTooLargeForMemoryIsNamedAndRefused)
{
    TTempDir Dir;
    const std::wstring File = Script(Dir, "large.nsi", Mui2);
    // Throws the out-of-memory exception when this one file is read, so no huge script is needed.
    // Comparing the path keeps the fault away from other files the wizard reads.
    TFileFaults Faults([File](platform::TFileOp Op, const std::wstring& P) -> bool {
        if (Op == platform::TFileOp::Read && P == File) throw std::bad_alloc();
        return false;
    });
    Open(File);
    Next();
    EXPECT_EQ(BoxTexts(*Boxes), std::vector<std::wstring>{L"The script " + File + L" is too large to be converted in memory."});
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enNone);
    EXPECT_FALSE(Frm->RadioButtonOpen.Checked());
}

TEST_F(WizardWindow, ProjectSettingsPageShowsTheConvertedScriptsIdentifier)
{
    TTempDir Dir;
    const std::wstring File = Script(Dir, "demo.nsi",
                                     "!define PRODUCT_NAME \"Demo\"\r\n!define PRODUCT_VERSION \"1.2\"\r\n"
                                     "!define PRODUCT_PUBLISHER \"Pub\"\r\n!define PRODUCT_WEB_SITE \"Web\"\r\n" +
                                         Mui2);
    Open(File);
    Next();
    Next();
    ASSERT_EQ(Page(), P::pgUninstOptions);
    EXPECT_EQ(Frm->PageNameLabel.Caption(), L"Lumora project settings");
    EXPECT_EQ(Frm->PageDescriptionLabel.Caption(), L"Please specify options for your project.");
    const std::wstring Uid = Frm->EditLM_UIDConvert.Text();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The values Demo, 1.2, Setup.exe, Pub and Web come from the script above; what follows the @
    // is left unchecked.
    EXPECT_EQ(Uid.rfind(L"{DemoDemo-1.2Setup.exe-Pub-Web @ ", 0), 0u) << platform::WideToUtf8(Uid);
    EXPECT_EQ(Frm->EditLM_UID.Text(), Uid);
    EXPECT_TRUE(Frm->GroupBoxLM_UIDConvert.Visible());
    EXPECT_FALSE(Frm->GroupBox4.Visible());
    EXPECT_FALSE(Frm->UseUninstChk.Visible());

    // Back to page 1, choose a new script: page 8 shows the uninstaller again.
    Back();
    Click(Frm->RadioButtonNew);
    // One Next for each page between the two, so the walk arrives only if the shortcut for
    // converted scripts is no longer taken.
    for (int I = P::pgConvertType; I < P::pgUninstOptions; ++I) Next();
    ASSERT_EQ(Page(), P::pgUninstOptions);
    EXPECT_TRUE(Frm->GroupBox4.Visible());
    EXPECT_TRUE(Frm->UseUninstChk.Visible());
    EXPECT_FALSE(Frm->GroupBoxLM_UIDConvert.Visible());
}

TEST_F(WizardWindow, ASecondRunKeepsTheScriptTheConverterAndTheCancelledDialog)
{
    TTempDir Dir;
    const std::wstring File = Script(Dir, "a.nsi", Mui2);
    Open(File);
    Next();
    ASSERT_EQ(UWizard::ScriptFile.ConvertMode, enOpenFile);
    Dialogs->OpenAnswers = {L""};
    // Open is already selected through the host's script. Going over New first makes the next
    // click a fresh choice that shows the dialog.
    Click(Frm->RadioButtonNew);
    Click(Frm->RadioButtonOpen); // the user opens the dialog himself and cancels it
    ASSERT_TRUE(UWizard::OpenDialogCancelled);
    // Kept only to compare addresses after the second Open; it owns nothing and is not
    // dereferenced.
    const TAnalyzer* Analyzer = UWizard::WizardAnalyzer.get();
    UWizard::LastDestDir = L"$INSTDIR\\bin";
    Close();

    // Started without a script. The choice of mode is reset, while the file name, the converter
    // object, the cancelled flag and the last destination folder are carried over.
    Open();
    EXPECT_EQ(Page(), P::pgWelcome);
    EXPECT_EQ(UWizard::ScriptFile.ConvertMode, enNone);
    EXPECT_EQ(UWizard::ScriptFile.FileName, File);
    EXPECT_EQ(UWizard::WizardAnalyzer.get(), Analyzer);
    EXPECT_TRUE(UWizard::OpenDialogCancelled);
    EXPECT_EQ(UWizard::LastDestDir, L"$INSTDIR\\bin");
    Next();
    Click(Frm->RadioButtonOpen);
    EXPECT_EQ(Dialogs->Calls.size(), 1u) << "still suppressed in the second run";
    // This value outlives a wizard, as checked above, so it is set again to keep the changed
    // folder out of later tests.
    UWizard::LastDestDir = L"$INSTDIR";
}
