// What the pages do when they are shown: defaults that follow earlier pages
// until the user changes them, lists that follow the sections, and the
// small handlers that keep a page consistent.
#include "WizardFixture.h"

using P = TWizardFrm;

namespace {

// Typing into a combo box with free text, as the keyboard does.
void TypeInCombo(TComboBox& Box, wchar_t C)
{
    // A drop-down combo box keeps its text in a child window of class Edit, and that child is what
    // handles typed characters. A box without such a child gets the message itself. SendMessageW
    // returns only after the character has been handled, so a test can read the text on its next
    // line.
    HWND Edit = FindWindowExW(Box.Handle(), nullptr, L"Edit", nullptr);
    SendMessageW(Edit ? Edit : Box.Handle(), WM_CHAR, C, 0);
}

// Puts a test's own files into the selected section. Each entry reads source path, destination
// folder and mode, separated by bars. The assignment goes past the page's own controls, so the
// section's click handler is called and the flag for the dependent lists is raised by hand.
void SetFiles(TWizardFrm& F, TStrings Files)
{
    F.CurrentSection()->Files = std::move(Files);
    F.GrupoLstClick(nullptr);
    F.NeedUpdateLists = true;
}

} // namespace

TEST_F(WizardWindow, FrameShowsTheHeaderOnlyBetweenWelcomeAndFinish)
{
    Open();
    EXPECT_FALSE(Frm->PnlMain.Visible());
    EXPECT_FALSE(Frm->AtrasBtn.Visible());
    EXPECT_EQ(Frm->SiguienteBtn.Caption(), L"Next >");
    EXPECT_EQ(Frm->Caption(), L"Lumora Wizard for NSIS");
    EXPECT_EQ(Frm->WelcomeLabel5.Caption(), L"Please note that this wizard is intended only for\r\nLumora for NSIS (Build "
                                            L"2022.1).\r\nSee the product`s documentation or visit it`s homepage\r\nat "
                                            L"www.lumora-nsis.example for more info.");
    Next();
    EXPECT_TRUE(Frm->PnlMain.Visible());
    EXPECT_TRUE(Frm->AtrasBtn.Visible());
    EXPECT_EQ(Frm->PageNameLabel.Caption(), L"Lumora project");
    EXPECT_EQ(Frm->PageDescriptionLabel.Caption(),
              L"Please select an option how to create you Lumora Powered Installer.");
    // The choice made here decides the route: the table below lists the pages of a new script in
    // the order in which one Next each reaches them.
    Click(Frm->RadioButtonNew);
    struct {
        int Page;
        const wchar_t *Title, *Subtitle;
    } Headers[] = {
        {P::pgAppInfo, L"Application Information", L"Please specify some basic information about your application."},
        {P::pgInstOptions, L"Setup options", L"Please specify the options for your setup."},
        {P::pgDirectorio, L"Application directory and license",
         L"Please specify directory and license information about your application."},
        {P::pgArchivos, L"Application Files", L"Please specify the files that are part of your application."},
        {P::pgMenuInicio, L"Application Icons",
         L"Please specify which icons should be created for your application."},
        // The language file's text has no final stop: one is added.
        {P::pgPostExec, L"Execute after setup", L"Please specify the actions to execute when the setup finish."},
        {P::pgUninstOptions, L"Uninstaller", L"Please specify the uninstaller attributes."},
        {P::pgGraphics, L"Graphic settings", L"Please specify visual style options."},
    };
    for (const auto& H : Headers) {
        Next();
        // An assertion that ends the test, because after one wrong page every later row would be
        // compared with the wrong header.
        ASSERT_EQ(Page(), H.Page);
        EXPECT_EQ(Frm->PageNameLabel.Caption(), H.Title);
        EXPECT_EQ(Frm->PageDescriptionLabel.Caption(), H.Subtitle);
    }
    WalkNewTo(P::pgFinish);
    EXPECT_FALSE(Frm->PnlMain.Visible());
    EXPECT_EQ(Frm->SiguienteBtn.Caption(), L"Finish");
}

TEST_F(WizardWindow, DefaultsOfSetForm)
{
    Open();
    EXPECT_EQ(Frm->NombreEdt.Text(), L"My application");
    EXPECT_EQ(Frm->ExeEdt.Text(), L"lmwSetup.exe");
    EXPECT_EQ(Frm->GuiEdt.Items(), (std::vector<std::wstring>{L"Modern"}));
    EXPECT_EQ(Frm->GuiEdt.ItemIndex(), 0);
    EXPECT_EQ(Frm->CompressEdt.Items(), (std::vector<std::wstring>{L"bzip2", L"zlib", L"LZMA", L"None"}));
    EXPECT_EQ(Frm->CompressEdt.ItemIndex(), 1) << "DefaultCompress zlib";
    EXPECT_TRUE(Frm->LicenseForceSelectionBtns1.Checked()) << "DefaultLFS Classic button";
    EXPECT_EQ(Frm->LicFileEdt.Text(), L"${NSISDIR}\\Docs\\makensisw\\License.txt");
    ASSERT_GT(Frm->LangList.Count(), 10) << "the .nlf files below the compiler's folder";
    std::vector<std::wstring> Checked;
    // Collects the caption of every checked language, so the comparison also fails when a second
    // one is checked beside English.
    for (int I = 0; I < Frm->LangList.Count(); ++I)
        if (Frm->LangList.Checked(I)) Checked.push_back(Frm->LangList.ItemCaption(I));
    EXPECT_EQ(Checked, (std::vector<std::wstring>{L"English"}));
    // Must hold before caption 0 and the current section are read below.
    ASSERT_EQ(Frm->GrupoLst.Count(), 1);
    EXPECT_EQ(Frm->GrupoLst.ItemCaption(0), L"MainSection");
    EXPECT_EQ(Frm->CurrentSection()->Files,
              (TStrings{L"c:\\path\\to\\file\\AppMainExe.exe|$INSTDIR|4", L"c:\\path\\to\\file\\Example.file|$INSTDIR|4"}))
        << "stored with their mode written out";
    EXPECT_EQ(Frm->FileLst.Count(), 2);
    EXPECT_EQ(Frm->AgregarArchivoCmd.Caption(), L"&Add file");
    EXPECT_EQ(Frm->AgregarLinkCmd.Hint(), L"New Shortcut|");
    EXPECT_EQ(Frm->Button1.Hint(), L"Browse...");
    EXPECT_TRUE(Frm->SaveChk.Checked());
    EXPECT_FALSE(Frm->SaveChk.Enabled());
}

TEST_F(WizardWindow, InstallDirectoryFollowsTheNameUntilTheUserChangesIt)
{
    Open();
    WalkNewTo(P::pgAppInfo);
    Type(Frm->NombreEdt, L"Tally");
    WalkNewTo(P::pgDirectorio);
    EXPECT_EQ(Frm->DirEdt.Text(), L"$PROGRAMFILES\\Tally");
    EXPECT_EQ(Frm->DirEdt.Items().front(), L"$PROGRAMFILES\\Tally");
    // Two steps back lead from the directory page over the setup options to the application
    // information, where the name is edited.
    Back(), Back();
    Type(Frm->NombreEdt, L"Abacus");
    WalkNewTo(P::pgDirectorio);
    EXPECT_EQ(Frm->DirEdt.Text(), L"$PROGRAMFILES\\Abacus");
    EXPECT_EQ(Frm->DirEdt.Items().front(), L"$PROGRAMFILES\\Abacus");

    // Typed through a window message so that the box reports a change by the user. Tag turns to 1
    // with it, and from then on the field no longer takes the name.
    TypeInCombo(Frm->DirEdt, L'2');
    // Read back instead of spelled out, since the caret decides where the character lands.
    const std::wstring Typed = Frm->DirEdt.Text();
    EXPECT_EQ(Frm->DirEdt.Tag, 1);
    Back(), Back();
    Type(Frm->NombreEdt, L"Counter");
    WalkNewTo(P::pgDirectorio);
    EXPECT_EQ(Frm->DirEdt.Text(), Typed) << "the user's text stays";
    EXPECT_EQ(Frm->DirEdt.Items().front(), L"$PROGRAMFILES\\Counter") << "the list still follows";
}

TEST_F(WizardWindow, LicenceOptionsFollowTheLicenceField)
{
    Open();
    WalkNewTo(P::pgDirectorio);
    auto States = [&] {
        std::vector<bool> R;
        for (TControl* C : Frm->LicenseForceSelectionChildren()) R.push_back(C->Enabled());
        return R;
    };
    EXPECT_EQ(States(), std::vector<bool>(5, true));
    // Empty text is what disables the five controls. The single letter typed further down enables
    // them again although it names no complete path.
    Type(Frm->LicFileEdt, L"");
    EXPECT_EQ(States(), std::vector<bool>(5, false));
    Type(Frm->LicFileEdt, L"C");
    EXPECT_EQ(States(), std::vector<bool>(5, true));
    EXPECT_EQ(*Frm->LicFileEdt.Color(), clInfoBk) << "the field takes dropped files";
}

TEST_F(WizardWindow, ShortcutPageDefaultsFollowTheFilesAndTheName)
{
    struct {
        const char* Name;
        TStrings Files;
        std::vector<std::pair<std::wstring, std::wstring>> Rows;
    } Cases[] = {
        {"an exe", {L"C:\\a\\App.exe|$INSTDIR|4"},
         {{L"$StartMenuFolder\\My application.lnk", L"$INSTDIR\\App.exe"},
          {L"$DESKTOP\\My application.lnk", L"$INSTDIR\\App.exe"}}},
        {"no exe, a chm", {L"C:\\a\\Guide.chm|$INSTDIR\\doc|4"}, {{L"$StartMenuFolder\\Help.lnk", L"$INSTDIR\\doc\\Guide.chm"}}},
        {"hlp before chm", {L"C:\\a\\Guide.chm|$INSTDIR|4", L"C:\\a\\Old.HLP|$INSTDIR|4"},
         {{L"$StartMenuFolder\\Help.lnk", L"$INSTDIR\\Old.HLP"}}},
        {"neither", {L"C:\\a\\readme.txt|$INSTDIR|4"}, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open();
        // Has to come before the walk, because the rows are filled in when the shortcut page is
        // shown. A target is the entry's destination folder plus the file's name:
        // "C:\a\Guide.chm|$INSTDIR\doc|4" gives "$INSTDIR\doc\Guide.chm".
        SetFiles(*Frm, C.Files);
        WalkNewTo(P::pgMenuInicio);
        std::vector<std::pair<std::wstring, std::wstring>> Rows;
        for (int I = 0; I < Frm->IconLst.Count(); ++I)
            Rows.push_back({Frm->IconLst.ItemText(I, 0), Frm->IconLst.ItemText(I, 1)});
        EXPECT_EQ(Rows, C.Rows);
        EXPECT_EQ(Frm->HaveFiles, true);
        // Each case gets a fresh window, as rows left from the case before would keep the new
        // defaults from appearing.
        Close();
    }

    // A remaining row keeps the defaults away; the folder name follows the name until typed.
    Open();
    WalkNewTo(P::pgMenuInicio);
    ASSERT_EQ(Frm->IconLst.Count(), 2);
    EXPECT_EQ(Frm->GrupoEdt.Text(), L"My application");
    // One of the two default rows goes. If coming back to the page filled in the defaults again,
    // the count below would not be 1.
    Frm->IconLst.DeleteItem(0);
    SendMessageW(Frm->GrupoEdt.Handle(), WM_CHAR, L'!', 0);
    const std::wstring Typed = Frm->GrupoEdt.Text();
    // Leaving the page and entering it again runs its show code a second time, now with a row left
    // and a folder name that was typed.
    Back();
    Next();
    EXPECT_EQ(Frm->IconLst.Count(), 1);
    EXPECT_EQ(Frm->GrupoEdt.Text(), Typed);

    // The web shortcut needs a web site.
    for (int I = P::pgMenuInicio; I > P::pgAppInfo; --I) Back();
    // The loop above takes one Back per page number, so it relies on the pages from the
    // application information to the shortcuts being numbered without a gap.
    Type(Frm->WebEdt, L"");
    WalkNewTo(P::pgMenuInicio);
    EXPECT_FALSE(Frm->WebIconChk.Enabled());
}

TEST_F(WizardWindow, RunPageListsTheInstalledFiles)
{
    Open();
    // The upper-case extension checks that programs are recognised whatever their case, and the
    // order checks that the lists keep the section's order instead of sorting.
    SetFiles(*Frm, {L"C:\\a\\Tool.EXE|$INSTDIR\\bin|4", L"C:\\a\\read.txt|$INSTDIR|4", L"C:\\a\\App.exe|$INSTDIR|4"});
    WalkNewTo(P::pgPostExec);
    EXPECT_EQ(Frm->ProgramaEdt.Items(), (std::vector<std::wstring>{L"$INSTDIR\\bin\\Tool.EXE", L"$INSTDIR\\App.exe"}));
    EXPECT_EQ(Frm->LeameEdt.Items(), (std::vector<std::wstring>{L"$INSTDIR\\bin\\Tool.EXE", L"$INSTDIR\\read.txt",
                                                                L"$INSTDIR\\App.exe"}));
    // The first program is preselected, while the readme field stays blank although its list has
    // entries.
    EXPECT_EQ(Frm->ProgramaEdt.Text(), L"$INSTDIR\\bin\\Tool.EXE");
    EXPECT_EQ(Frm->LeameEdt.Text(), L"");
    // Building the lists clears the flag. That is why it is set again below before the page is
    // entered a second time.
    EXPECT_FALSE(Frm->NeedUpdateLists);

    // The user picks another program: it stays when the lists are built again.
    Frm->ProgramaEdt.SetItemIndex(1);
    // Windows sends CBN_SELCHANGE when the user picks an entry, not when code sets the selection.
    // The notification is therefore sent by hand, and its handling sets Tag to 1.
    SendMessageW(Frm->Handle(), WM_COMMAND, MAKEWPARAM(Frm->ProgramaEdt.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Frm->ProgramaEdt.Handle()));
    EXPECT_EQ(Frm->ProgramaEdt.Tag, 1);
    Back();
    Frm->NeedUpdateLists = true;
    Next();
    // The first entry, Tool.EXE, is the default, so finding App.exe here shows that the rebuild
    // kept the choice.
    EXPECT_EQ(Frm->ProgramaEdt.Text(), L"$INSTDIR\\App.exe");
}

TEST_F(WizardWindow, UninstallerBoxGreysItsFields)
{
    Open();
    WalkNewTo(P::pgUninstOptions);
    // Clicked once to clear the box and once more to set it, so both directions are covered,
    // including the background colour that changes with the enabled state.
    Click(Frm->UseUninstChk);
    EXPECT_FALSE(Frm->UseUninstChk.Checked());
    EXPECT_FALSE(Frm->UninstIconEdt.Enabled());
    EXPECT_EQ(*Frm->UninstIconEdt.Color(), clBtnFace);
    EXPECT_FALSE(Frm->BUIBtn.Enabled());
    EXPECT_FALSE(Frm->Label20.Enabled());
    Click(Frm->UseUninstChk);
    EXPECT_TRUE(Frm->UninstIconEdt.Enabled());
    EXPECT_EQ(*Frm->UninstIconEdt.Color(), clInfoBk);
    EXPECT_TRUE(Frm->BUIBtn.Enabled());
    EXPECT_TRUE(Frm->Label20.Enabled());
}

// Convert mode on page 10, back to page 1, a new script: Save is checked again and
// the two boxes get their remembered states.
TEST_F(WizardWindow, FinishPageRemembersRelativeAndCompileStates)
{
    TTempDir Dir;
    const std::wstring Script = Dir.File("a.nsi");
    // One line is enough of a script here: it includes Modern UI, without which a conversion is
    // refused.
    platform::WriteFileBytes(Script, "!include \"MUI2.nsh\"\r\n");
    Open(Script);
    Next();
    Next();
    Next();
    Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
    Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
    Next();
    ASSERT_EQ(Page(), P::pgFinish);
    // In convert mode Save is unchecked. This is the state that must not carry over to the new
    // script further down.
    EXPECT_FALSE(Frm->SaveChk.Checked());
    EXPECT_TRUE(Frm->RelativeChk.Enabled());
    // Four steps forward led from the welcome page to the finish page, so three back stop at the
    // first page after the welcome, where the mode is chosen.
    for (int I = 0; I < 3; ++I) Back();
    ASSERT_EQ(Page(), P::pgConvertType);
    Click(Frm->RadioButtonNew);
    WalkNewTo(P::pgFinish);
    EXPECT_TRUE(Frm->SaveChk.Visible());
    EXPECT_TRUE(Frm->SaveChk.Checked());
    EXPECT_TRUE(Frm->RelativeChk.Checked()) << "SaveRelative starts checked";
    EXPECT_FALSE(Frm->CompChk.Checked()) << "SaveComp starts unchecked";
}

TEST_F(WizardWindow, GraphicsPageBuildsTheIdentifierAgain)
{
    Open();
    // Set before the page is shown, so a page that kept existing text would fail the check below.
    Frm->EditLM_UID.SetText(L"stale");
    WalkNewTo(P::pgGraphics);
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. "My application" is the default product name, and whatever follows the prefix is left
    // unchecked.
    EXPECT_EQ(Frm->EditLM_UID.Text().rfind(L"{My application-1.0-", 0), 0u);
}
