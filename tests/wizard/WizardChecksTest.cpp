// Every check Next runs: its exact message, the field that gets the focus,
// and that the page stays.
#include "WizardFixture.h"

#include "MetafileFixtures.h"
#include "TestLinks.h"

#include <functional>

using P = TWizardFrm;

namespace {
// The tests compare these texts whole, so the line breaks, the spacing and the punctuation all
// count. A change of wording in the wizard needs the same change here.
const std::wstring BgEmpty = L"Picture with background image must be specified!\r\nRequired format: .bmp, .jpg or "
                             L".gif file.\r\nPicture dimensions should be 690px (width) x 496px (height).";
const std::wstring BgSize = L"Is Background picture in correct format? Rather check it twice.\r\nRequired format: "
                            L".bmp, .jpg or .gif file.\r\nPicture dimensions should be 690px (width) x 496px "
                            L"(height).";
// Unlike the three other background texts, this one has no line break and puts the format in
// brackets.
const std::wstring BgUnreadable = L"Could not get Background picture dimensions! Is picture in correct format? (.bmp, "
                                  L".jpg or .gif file, 690px (width) x 496px (height)).";
const std::wstring BgMissing = L"Selected file does not exist or cannot be read! Use valid path to .bmp, .jpg or .gif "
                               L"file.\r\nPicture dimensions should be 690px (width) x 496px (height).";
// Shared ending of BtnEmpty and BtnSize. It has to stand above both, because globals of one file
// are initialised in the order they are defined and the two are built from it at start-up.
// BtnUnreadable and BtnMissing word the same facts differently and so spell them out.
const std::wstring BtnFormat = L"Required format: .bmp file (83 x 104 px) with 4 image states - normal, focused, "
                               L"pressed, disabled, each state is 83 x 26 px.";
const std::wstring BtnEmpty = L"Bitmap with button picture must be specified!\r\n" + BtnFormat;
const std::wstring BtnSize = L"Is Buttons picture in correct format? Rather check it twice.\r\n" + BtnFormat;
const std::wstring BtnUnreadable = L"Could not get Buttons picture dimensions! Is picture in correct format? (.bmp "
                                   L"file (83 x 104 px) with 4 image states - normal, focused, pressed, disabled, "
                                   L"each state is 83 x 26 px).";
const std::wstring BtnMissing = L"Selected file does not exist or cannot be read!\r\nUse valid path to .bmp file (83 "
                                L"x 104 px) with 4 image states - normal, focused, pressed, disabled, each state is "
                                L"83 x 26 px.";
} // namespace

// Each row takes a fresh wizard to one page, spoils one thing there and presses Next twice. A row
// therefore depends on WalkNewTo leaving the page in a state that would pass, apart from what
// Break does. The graphics page is the exception: its fields start empty, so the rows for the
// buttons picture first have to fill in a good background.
TEST_F(WizardWindow, EveryCheckShowsItsMessageFocusesItsFieldAndKeepsThePage)
{
    struct TCase {
        const char* Name;
        int Page;
        // A std::function and not a plain function pointer, because many rows capture the fixture
        // to call Type, and a capturing lambda does not convert to a pointer.
        std::function<void(TWizardFrm&)> Break;
        std::wstring Message;
        std::function<TControl*(TWizardFrm&)> Focus; // null: the focus is not moved
    };
    // For the rows whose check shows a message but leaves the focus alone. The null it returns
    // makes the loop expect the focus on the Next button.
    auto None = [](TWizardFrm&) -> TControl* { return nullptr; };
    const TCase Cases[] = {
        {"no name", P::pgAppInfo, [this](TWizardFrm& F) { Type(F.NombreEdt, L""); },
         L"Please specify the application name.", [](TWizardFrm& F) -> TControl* { return &F.NombreEdt; }},
        {"no version", P::pgAppInfo, [this](TWizardFrm& F) { Type(F.VersionEdt, L""); },
         L"Please specify the application version.", [](TWizardFrm& F) -> TControl* { return &F.VersionEdt; }},
        {"no setup file", P::pgInstOptions, [this](TWizardFrm& F) { Type(F.ExeEdt, L""); },
         L"Please specify the setup file name.", [](TWizardFrm& F) -> TControl* { return &F.ExeEdt; }},
        {"no language and no GUI: only the language message", P::pgInstOptions,
         [](TWizardFrm& F) {
             // Both the language and the GUI type are now wrong. As exactly one box is expected,
             // the row proves that the language is checked first and that the first failure ends
             // the checks.
             for (int I = 0; I < F.LangList.Count(); ++I) F.LangList.SetChecked(I, false);
             F.GuiEdt.SetItemIndex(-1);
         },
         L"Please specify the setup lang.", [](TWizardFrm& F) -> TControl* { return &F.LangList; }},
        {"no GUI", P::pgInstOptions, [](TWizardFrm& F) { F.GuiEdt.SetItemIndex(-1); },
         L"Please specify the GUI type.", [](TWizardFrm& F) -> TControl* { return &F.GuiEdt; }},
        {"no compression (a full stop added)", P::pgInstOptions, [](TWizardFrm& F) { F.CompressEdt.SetItemIndex(-1); },
         L"Please specify the compress type.", [](TWizardFrm& F) -> TControl* { return &F.CompressEdt; }},
        {"no directory", P::pgDirectorio, [this](TWizardFrm& F) { Type(F.DirEdt, L""); },
         L"Please specify the default directory.", [](TWizardFrm& F) -> TControl* { return &F.DirEdt; }},
        {"a licence that does not exist", P::pgDirectorio,
         [this](TWizardFrm& F) { Type(F.LicFileEdt, L"C:\\nowhere\\License.txt"); },
         L"Please select valid License file (.rtf or .txt file)! Leave this field empty to skip License page.", None},
        {"splash checked without a picture", P::pgUninstOptions,
         [](TWizardFrm& F) { F.CheckBoxUseSplash.SetChecked(true); },
         L"Please select valid Splash picture (.bmp file)! Uncheck the box to disable Splash picture.", None},
        {"both pictures empty: only the background", P::pgGraphics, [](TWizardFrm&) {}, BgEmpty,
         [](TWizardFrm& F) -> TControl* { return &F.EditBackground; }},
        {"background missing", P::pgGraphics, [this](TWizardFrm& F) { Type(F.EditBackground, L"C:\\no\\bg.bmp"); },
         BgMissing, [](TWizardFrm& F) -> TControl* { return &F.EditBackground; }},
        {"buttons empty", P::pgGraphics,
         [this](TWizardFrm& F) { Type(F.EditBackground, Fixture("pictures/background-690x496.jpg")); }, BtnEmpty,
         [](TWizardFrm& F) -> TControl* { return &F.EditButtonsPicture; }},
        {"buttons missing", P::pgGraphics,
         [this](TWizardFrm& F) {
             // A background that passes is needed to get as far as the buttons check. With an
             // empty one Next would stop at BgEmpty, as in the row where both pictures are empty.
             Type(F.EditBackground, Fixture("pictures/background-690x496.gif"));
             Type(F.EditButtonsPicture, L"C:\\no\\b.bmp");
         },
         BtnMissing, [](TWizardFrm& F) -> TControl* { return &F.EditButtonsPicture; }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open();
        WalkNewTo(C.Page);
        ASSERT_EQ(Page(), C.Page);
        // Drops whatever was shown on the way to the page, so that the counts below are those of
        // Next alone.
        Boxes->Boxes.clear();
        C.Break(*Frm);
        // Gives the focus a known starting place. Without it a row with None could not tell a
        // focus left alone from one that was moved.
        SetFocus(Frm->SiguienteBtn.Handle());
        Next();
        EXPECT_EQ(Page(), C.Page) << "the page stays";
        // Has to be an ASSERT: the lines below read the first box, which would not exist if the
        // check had let the page go.
        ASSERT_EQ(Boxes->Boxes.size(), 1u) << testing::PrintToString(BoxTexts(*Boxes));
        EXPECT_EQ(Boxes->Boxes[0].Text, C.Message);
        EXPECT_EQ(Boxes->Boxes[0].Caption, L"Warning");
        EXPECT_EQ(Boxes->Boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        TControl* F = C.Focus(*Frm);
        // A combo box gives the focus to the edit window inside it, so the control's own handle
        // would not match. Any child window of the wanted control counts as well.
        HWND Want = F ? F->Handle() : Frm->SiguienteBtn.Handle();
        HWND Got = GetFocus();
        EXPECT_TRUE(Got == Want || IsChild(Want, Got)) << "focus";
        // Each Next checks again from the first row.
        Next();
        // The list was not cleared after the first Next, so one box from each press makes two. A
        // count of 1 would mean that the second press was let through or stayed silent.
        EXPECT_EQ(Boxes->Boxes.size(), 2u);
        Close();
    }
}

// Covers the two refusals of the convert-or-new page: nothing chosen, and conversion chosen with
// no script named. The boxes are left to pile up and are compared at the end, which checks their
// order too.
TEST_F(WizardWindow, PageOneRefusesNoChoiceAndConvertWithoutAFile)
{
    Open();
    Next();
    // The first Next only leaves the welcome page; this one is refused, since neither option is
    // selected.
    Next();
    EXPECT_EQ(Page(), P::pgConvertType);
    // The state is set directly instead of clicking the radio button, which would bring up the
    // open dialog.
    UWizard::ScriptFile.ConvertMode = enOpenFile;
    UWizard::ScriptFile.FileName.clear();
    Next();
    EXPECT_EQ(Page(), P::pgConvertType);
    EXPECT_EQ(BoxTexts(*Boxes), (std::vector<std::wstring>{L"Please select one option to continue!",
                                                            L"Please select valid NSIS script file (*.nsi)!"}));
}

TEST_F(WizardWindow, LicenceCheckExpandsTheNsisFolderAndSkipsAnEmptyField)
{
    struct {
        std::wstring Nsis, Licence;
        // Whether Next gets from the directory page to the files page.
        bool Leaves;
    } Cases[] = {
        {Makensis, L"${NSISDIR}\\Docs\\makensisw\\License.txt", true}, // two backslashes after the folder
        {L"", L"${NSISDIR}\\Docs\\makensisw\\License.txt", false},      // no compiler: tested as typed
        {Makensis, L"", true},
    };
    for (const auto& C : Cases) {
        Open();
        WalkNewTo(P::pgDirectorio);
        // Set only after the walk, so the pages before are passed with the path that Open gave.
        // With an empty path the placeholder stays in the text, which then names no file, and the
        // page is kept.
        UWizard::NSISPath = C.Nsis; // the compiler path as configured
        Type(Frm->LicFileEdt, C.Licence);
        Next();
        EXPECT_EQ(Page() == P::pgArchivos, C.Leaves) << platform::WideToUtf8(C.Nsis + L" " + C.Licence);
        Close();
    }
    // ExpandNsisDir is given only the text, so the compiler path has to be in place first. The
    // folder goes in with its final backslash and the one typed after the placeholder stays:
    // ${NSISDIR}\a becomes C:\Program Files\NSIS\\a. Each occurrence is replaced, but the
    // lower-case spelling is not.
    UWizard::NSISPath = Makensis;
    EXPECT_EQ(ExpandNsisDir(L"${NSISDIR}\\a;${NSISDIR}\\b;${nsisdir}"),
              L"C:\\Program Files\\NSIS\\\\a;C:\\Program Files\\NSIS\\\\b;${nsisdir}");
}

// A wrong size is a question the user may answer with Yes, and an unreadable picture is a warning
// that does not hold the page. Only a No keeps it. The background comes first: with 640x480 and
// 80x100 pictures, Yes then No shows both questions and ends on the buttons field.
TEST_F(WizardWindow, PictureChecksMeasureDecodeAndAsk)
{
    TTempDir Dir;
    const std::wstring Metafile = Dir.File("background.emf");
    // The metafile is written at run time with the wanted size, 690 by 496, so its row must pass
    // without any box.
    ASSERT_TRUE(WriteEnhMetafile(Metafile, 690, 496));
    auto Pic = [](const char* Name) { return Fixture(std::string("pictures/") + Name); };
    struct {
        const char* Name;
        std::wstring Background, Buttons;
        // Replies to the Yes/No questions in the order they are asked. Rows that expect only
        // warnings, or nothing, leave the list empty.
        std::vector<int> Answers;
        std::vector<std::wstring> Seen;
        bool Leaves;
        bool FocusBackground; // when it stays
    } Cases[] = {
        {"right sizes", Pic("background-690x496.bmp"), Pic("buttons-83x104.bmp"), {}, {}, true, false},
        {"JPEG and GIF backgrounds are measured", Pic("background-690x496.jpg"), Pic("buttons-83x104.bmp"), {}, {},
         true, false},
        {"wrong background size, No", Pic("background-640x480.bmp"), Pic("buttons-83x104.bmp"), {IDNO}, {BgSize},
         false, true},
        {"wrong background size, Yes, then wrong buttons, No", Pic("background-640x480.bmp"), Pic("buttons-80x100.bmp"),
         {IDYES, IDNO}, {BgSize, BtnSize}, false, false},
        {"both sizes accepted", Pic("background-640x480.bmp"), Pic("buttons-80x100.bmp"), {IDYES, IDYES},
         {BgSize, BtnSize}, true, false},
        {"a text file named .bmp is reported and accepted", Pic("not-a-picture.bmp"), Pic("buttons-83x104.bmp"), {},
         {BgUnreadable}, true, false},
        {"damaged GIF and JPEG are reported and accepted", Pic("truncated.gif"), Pic("not-a-picture.bmp"), {},
         {BgUnreadable, BtnUnreadable}, true, false},
        {"an icon has its size", Pic("icon-32.ico"), Pic("buttons-83x104.bmp"), {IDNO}, {BgSize}, false, true},
        {"an enhanced metafile is measured", Metafile, Pic("buttons-83x104.bmp"), {}, {}, true, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open();
        WalkNewTo(P::pgGraphics);
        Boxes->Boxes.clear();
        // Filled after the walk, so that the replies are there for the questions of the Next
        // below.
        Boxes->Answers.assign(C.Answers.begin(), C.Answers.end());
        Type(Frm->EditBackground, C.Background);
        Type(Frm->EditButtonsPicture, C.Buttons);
        Next();
        EXPECT_EQ(Page() == P::pgFinish, C.Leaves);
        EXPECT_EQ(BoxTexts(*Boxes), C.Seen);
        if (!C.Leaves) {
            // FocusBackground is read only for rows that stay; its value in the other rows has no
            // effect.
            TEdit& F = C.FocusBackground ? Frm->EditBackground : Frm->EditButtonsPicture;
            EXPECT_EQ(GetFocus(), F.Handle());
        }
        // Ties the kind of box to its text: the two size messages offer Yes and No, and the others
        // in this test have just an OK button.
        for (const auto& B : Boxes->Boxes)
            EXPECT_EQ(B.Flags, B.Text == BgSize || B.Text == BtnSize ? static_cast<UINT>(MB_YESNO | MB_ICONQUESTION)
                                                                     : static_cast<UINT>(MB_OK | MB_ICONWARNING));
        Close();
    }
}

TEST_F(WizardWindow, ALockedPictureIsReportedAndKeepsThePage)
{
    TTempDir Dir;
    const std::wstring Locked = Dir.File("locked.bmp");
    // Works on a copy, so that the shared fixture file is never the one held open.
    CopyFileW(Fixture("pictures/background-690x496.bmp").c_str(), Locked.c_str(), FALSE);
    // Share mode 0 makes further attempts to open the file fail while this handle lives. The
    // picture exists and has the right size, so the lock is the sole reason for the refusal.
    HANDLE H = CreateFileW(Locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(H, INVALID_HANDLE_VALUE);
    Open();
    WalkNewTo(P::pgGraphics);
    Boxes->Boxes.clear();
    Type(Frm->EditBackground, Locked);
    Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
    Next();
    // Released before the checks, because a failing ASSERT leaves the function at once and would
    // keep the handle open.
    CloseHandle(H);
    EXPECT_EQ(Page(), P::pgGraphics);
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    // Caption Error, where the checks on missing or empty fields use Warning. Of the text only the
    // file name is looked for.
    EXPECT_EQ(Boxes->Boxes[0].Caption, L"Error");
    EXPECT_NE(Boxes->Boxes[0].Text.find(L"locked.bmp"), std::wstring::npos) << platform::WideToUtf8(Boxes->Boxes[0].Text);
}

TEST_F(WizardWindow, WithoutNsisLanguageFilesTheOptionsPageCannotBeLeft)
{
    // With a compiler path that leads nowhere the language list stays empty, so there is nothing
    // to tick and the language check fails on every press.
    Open(L"", L"C:\\nowhere\\makensis.exe");
    EXPECT_EQ(Frm->LangList.Count(), 0);
    WalkNewTo(P::pgInstOptions);
    Boxes->Boxes.clear();
    Next();
    Next();
    EXPECT_EQ(Page(), P::pgInstOptions);
    EXPECT_EQ(BoxTexts(*Boxes),
              (std::vector<std::wstring>{L"Please specify the setup lang.", L"Please specify the setup lang."}));
}

// A plain TEST, since NamesFile works on paths alone and needs no wizard window.
TEST(WizardFiles, ExistenceFollowsLinksAndRefusesFolders)
{
    TLinkDir Dir;
    const std::wstring File = Dir.File("License.txt"), Link = Dir.File("link.txt"), Dangling = Dir.File("gone.txt");
    platform::WriteFileBytes(File, "x");
    EXPECT_TRUE(NamesFile(File));
    // An empty name gives the path of the directory itself, which exists but is not a file.
    EXPECT_FALSE(NamesFile(Dir.File("")));
    EXPECT_FALSE(NamesFile(L""));
    EXPECT_FALSE(NamesFile(Dir.File("missing.txt")));
    ASSERT_TRUE(MakeSymlink("License.txt", Link));
    // The target is never created. The ASSERT matters here: if the link could not be made, the
    // check that it is refused would pass for the wrong reason.
    ASSERT_TRUE(MakeSymlink("nothing.txt", Dangling));
    EXPECT_TRUE(NamesFile(Link));
    EXPECT_FALSE(NamesFile(Dangling)) << "a link counts by its target";
}
