// The wizard's text fields take at most MaxFieldLength characters, so that no
// line written from them passes makensis's length; a longer text that a
// program sets is refused on its page with the field's name.
#include "WizardFixture.h"
#include "FilesTestSupport.h"
#include "TestText.h"

#include "wizard/UEditDirectory.h"
#include "wizard/UEditFile.h"
#include "wizard/UEditLink.h"
#include "win/UInputQuery.h"
#include "core/Utils.h"

using P = TWizardFrm;

namespace {

// The edit window of a field: the field itself, or the edit of a combo box.
HWND EditOf(TControl& C)
{
    COMBOBOXINFO Info{};
    Info.cbSize = sizeof Info;
    if (GetComboBoxInfo(C.Handle(), &Info) && Info.hwndItem) return Info.hwndItem;
    return C.Handle();
}

size_t LimitOf(TControl& C) { return static_cast<size_t>(SendMessageW(EditOf(C), EM_GETLIMITTEXT, 0, 0)); }

// Pasted into the field as the keyboard would: the limit holds.
size_t PastedLength(TControl& C, const std::wstring& Text)
{
    HWND E = EditOf(C);
    SendMessageW(E, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(E, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text.c_str()));
    return static_cast<size_t>(GetWindowTextLengthW(E));
}

} // namespace

TEST_F(WizardWindow, EveryTypedFieldCarriesTheLimit)
{
    Open();
    const std::wstring Long(3 * MaxFieldLength, L'x');
    const auto Fields = Frm->TypedFields();
    EXPECT_EQ(Fields.size(), 23u);
    for (const auto& F : Fields) {
        SCOPED_TRACE(platform::WideToUtf8(F.Name));
        EXPECT_EQ(LimitOf(*F.Field), static_cast<size_t>(MaxFieldLength));
        EXPECT_EQ(PastedLength(*F.Field, Long), static_cast<size_t>(MaxFieldLength));
    }
    Close();

    // The typed fields of the file, folder and shortcut dialogs.
    TEditFileFrm File;
    EXPECT_EQ(LimitOf(File.DestinoEdt), static_cast<size_t>(MaxFieldLength));
    TEditDirectoryFrm Directory;
    EXPECT_EQ(LimitOf(Directory.DestinoEdt), static_cast<size_t>(MaxFieldLength));
    TEditLinkFrm Link;
    EXPECT_EQ(LimitOf(Link.LinkEdt), static_cast<size_t>(MaxFieldLength));
    EXPECT_EQ(PastedLength(Link.LinkEdt, Long), static_cast<size_t>(MaxFieldLength));
}

TEST_F(WizardWindow, ATextSetPastTheLimitIsRefusedWithTheFieldsName)
{
    struct TCase {
        int Page;
        TControl& (*Field)(TWizardFrm&);
        const wchar_t* Name;
    };
    const TCase Cases[] = {
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.NombreEdt; }, L"application name"},
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.WebEdt; }, L"web site"},
        {P::pgInstOptions, [](TWizardFrm& F) -> TControl& { return F.ExeEdt; }, L"setup file name"},
        {P::pgDirectorio, [](TWizardFrm& F) -> TControl& { return F.DirEdt; }, L"default directory"},
        {P::pgArchivos, [](TWizardFrm& F) -> TControl& { return F.ComentGrp; }, L"section description"},
        {P::pgMenuInicio, [](TWizardFrm& F) -> TControl& { return F.GrupoEdt; }, L"start menu folder"},
        {P::pgPostExec, [](TWizardFrm& F) -> TControl& { return F.ParamsEdt; }, L"program parameters"},
        {P::pgUninstOptions, [](TWizardFrm& F) -> TControl& { return F.UninstIconEdt; }, L"uninstaller icon"},
        {P::pgGraphics, [](TWizardFrm& F) -> TControl& { return F.EditButtonsDownColor; }, L"buttons pressed color"},
    };
    const std::wstring TooLong(MaxFieldLength + 1, L'n');
    for (const auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.Name));
        Open();
        WalkNewTo(C.Page);
        ASSERT_EQ(Page(), C.Page);
        if (C.Page == P::pgGraphics) {
            Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
            Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
        }
        TControl& Field = C.Field(*Frm);
        Boxes->Boxes.clear();
        Type(Field, TooLong);
        ASSERT_EQ(Field.Text().size(), TooLong.size()) << "a program's text passes the field's limit";
        Next();
        EXPECT_EQ(Page(), C.Page) << "the page stays";
        ASSERT_EQ(Boxes->Boxes.size(), 1u) << testing::PrintToString(BoxTexts(*Boxes));
        EXPECT_EQ(Boxes->Boxes[0].Text,
                  L"The " + std::wstring(C.Name) + L" is too long: a field holds at most 1024 characters.");
        EXPECT_EQ(Boxes->Boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        HWND Got = GetFocus();
        EXPECT_TRUE(Got == Field.Handle() || IsChild(Field.Handle(), Got)) << "focus";

        // At the bound the page is left.
        Boxes->Boxes.clear();
        Type(Field, TooLong.substr(1));
        Next();
        EXPECT_NE(Page(), C.Page) << testing::PrintToString(BoxTexts(*Boxes));
        Close();
    }
}

// --- The section question and the default directory at the bound ---

// The warning of a field whose text ends in "$\\".
static std::wstring EscapeWarning(const std::wstring& Name)
{
    return L"The " + Name + L" cannot end in $\\: NSIS would read it as an escaped quote, so the script would "
                            L"lose the final backslash.";
}

// Runs a section command whose question is answered with Pasted, as a paste
// would put it; gives the limit the question's field carried.
static size_t AskSection(TAction& Cmd, const wchar_t* Caption, const std::wstring& Pasted)
{
    size_t Limit = 0;
    TModalScript Script;
    Script.When(Caption, [&](HWND W) {
        auto* Q = dynamic_cast<TInputQueryFrm*>(TControl::FromHandle(W));
        ASSERT_NE(Q, nullptr);
        Limit = LimitOf(Q->Edit1);
        PastedLength(Q->Edit1, Pasted);
        Q->Button2.Click();
    });
    // The command's enable rule runs when the window is idle.
    Application().ProcessMessages();
    Application().DoIdle();
    EXPECT_TRUE(Cmd.Enabled());
    Cmd.Execute();
    EXPECT_TRUE(Script.Done());
    return Limit;
}

TEST_F(WizardWindow, TheSectionQuestionTakesAtMostTheBound)
{
    Open();
    WalkNewTo(P::pgArchivos);
    ASSERT_EQ(Page(), P::pgArchivos);
    const std::wstring Pasted(3 * MaxFieldLength, L's');
    EXPECT_EQ(AskSection(Frm->NuevoGrupoCmd, L"New section", Pasted), static_cast<size_t>(MaxFieldLength));
    ASSERT_EQ(Frm->Groups().size(), 2u);
    EXPECT_EQ(Frm->Groups()[1].Name, Pasted.substr(0, MaxFieldLength));
    EXPECT_EQ(AskSection(Frm->EditarGrupoCmd, L"Change name", L"r" + Pasted),
              static_cast<size_t>(MaxFieldLength));
    EXPECT_EQ(Frm->Groups()[1].Name, L"r" + Pasted.substr(0, MaxFieldLength - 1));
    Boxes->Boxes.clear();
    Next();
    EXPECT_EQ(Page(), P::pgArchivos + 1) << testing::PrintToString(BoxTexts(*Boxes));
}

// The directory page fills its field with "$PROGRAMFILES\" and the name: with
// a name at the bound that default fits the field, and the page takes it.
TEST_F(WizardWindow, TheDefaultDirectoryOfANameAtTheBoundFits)
{
    const std::wstring Emoji = L"\xD83D\xDE00";
    const std::wstring Prefix = L"$PROGRAMFILES\\";
    const struct {
        const char* Name;
        std::wstring AppName, Dir;
    } Cases[] = {
        {"AtTheBound", std::wstring(MaxFieldLength, L'n'), Prefix + std::wstring(MaxFieldLength - Prefix.size(), L'n')},
        {"JustPastWhatFits", std::wstring(MaxFieldLength - Prefix.size() + 1, L'n'),
         Prefix + std::wstring(MaxFieldLength - Prefix.size(), L'n')},
        {"CutBeforeAnEmoji", std::wstring(MaxFieldLength - Prefix.size() - 1, L'n') + Emoji,
         Prefix + std::wstring(MaxFieldLength - Prefix.size() - 1, L'n')},
        {"FitsWhole", std::wstring(MaxFieldLength - Prefix.size() - 2, L'n') + Emoji,
         Prefix + std::wstring(MaxFieldLength - Prefix.size() - 2, L'n') + Emoji},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open();
        WalkNewTo(P::pgAppInfo);
        ASSERT_EQ(Page(), P::pgAppInfo);
        Type(Frm->NombreEdt, C.AppName);
        for (int I = 0; I < 3 && Page() < P::pgDirectorio; ++I) Next();
        ASSERT_EQ(Page(), P::pgDirectorio);
        EXPECT_EQ(Frm->DirEdt.Text(), C.Dir);
        ASSERT_FALSE(Frm->DirEdt.Items().empty());
        EXPECT_EQ(Frm->DirEdt.Items()[0], C.Dir);
        EXPECT_FALSE(HasLoneSurrogate(Frm->DirEdt.Text()));
        Boxes->Boxes.clear();
        Next();
        EXPECT_EQ(Page(), P::pgDirectorio + 1) << testing::PrintToString(BoxTexts(*Boxes));
        Close();
    }
}

// --- Texts that end in "$\" ---

// makensis reads "$\" before a closing quote as an escaped quote, so a text
// field refuses such an ending and says why; a path loses its final
// backslash in the writers instead, and its page takes it.
TEST_F(WizardWindow, ATextEndingInDollarBackslashIsRefusedWithWhy)
{
    struct TCase {
        int Page;
        TControl& (*Field)(TWizardFrm&);
        const wchar_t* Name;
        bool Refused;
    };
    const TCase Cases[] = {
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.NombreEdt; }, L"application name", true},
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.VersionEdt; }, L"application version", true},
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.PublisherEdt; }, L"publisher", true},
        {P::pgAppInfo, [](TWizardFrm& F) -> TControl& { return F.WebEdt; }, L"web site", true},
        {P::pgMenuInicio, [](TWizardFrm& F) -> TControl& { return F.GrupoEdt; }, L"start menu folder", true},
        {P::pgPostExec, [](TWizardFrm& F) -> TControl& { return F.ParamsEdt; }, L"program parameters", true},
        {P::pgDirectorio, [](TWizardFrm& F) -> TControl& { return F.DirEdt; }, L"default directory", false},
        {P::pgPostExec, [](TWizardFrm& F) -> TControl& { return F.ProgramaEdt; }, L"program to run", false},
        {P::pgPostExec, [](TWizardFrm& F) -> TControl& { return F.LeameEdt; }, L"readme file", false},
    };
    for (const auto& C : Cases)
        for (const std::wstring Value : {L"C:\\Tools\\run$\\", L"x\"$$\\"}) {
            SCOPED_TRACE(platform::WideToUtf8(std::wstring(C.Name) + L" = " + Value));
            Open();
            WalkNewTo(C.Page);
            ASSERT_EQ(Page(), C.Page);
            TControl& Field = C.Field(*Frm);
            Type(Field, Value);
            Boxes->Boxes.clear();
            Next();
            if (!C.Refused) {
                EXPECT_EQ(Page(), C.Page + 1) << testing::PrintToString(BoxTexts(*Boxes));
                Close();
                continue;
            }
            EXPECT_EQ(Page(), C.Page) << "the page stays";
            ASSERT_EQ(Boxes->Boxes.size(), 1u) << testing::PrintToString(BoxTexts(*Boxes));
            EXPECT_EQ(Boxes->Boxes[0].Text, EscapeWarning(C.Name));
            EXPECT_EQ(Boxes->Boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
            HWND Got = GetFocus();
            EXPECT_TRUE(Got == Field.Handle() || IsChild(Field.Handle(), Got)) << "focus";
            // Ending in an escape that closes, the text is taken.
            Boxes->Boxes.clear();
            Type(Field, Value + L"\\");
            Next();
            EXPECT_EQ(Page(), C.Page + 1) << testing::PrintToString(BoxTexts(*Boxes));
            Close();
        }
}

// The names and descriptions of every section are checked, not only the one
// shown: the page shows the section concerned with the focus on the field.
TEST_F(WizardWindow, ASectionNameOrDescriptionEndingInDollarBackslashIsRefused)
{
    Open();
    WalkNewTo(P::pgArchivos);
    ASSERT_EQ(Page(), P::pgArchivos);
    AskSection(Frm->NuevoGrupoCmd, L"New section", L"Tools $\\");
    ASSERT_EQ(Frm->Groups().size(), 2u);
    Frm->GrupoLst.SetSelected(0);
    Pump();
    Boxes->Boxes.clear();
    Next();
    EXPECT_EQ(Page(), P::pgArchivos);
    ASSERT_EQ(Boxes->Boxes.size(), 1u) << testing::PrintToString(BoxTexts(*Boxes));
    EXPECT_EQ(Boxes->Boxes[0].Text, EscapeWarning(L"section name"));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 1) << "the section concerned is shown";
    EXPECT_EQ(GetFocus(), Frm->GrupoLst.Handle());

    // The description of a section that is not shown.
    Frm->GrupoLst.SetItemText(1, 0, L"Tools");
    Frm->GrupoLst.SetSelected(0);
    Pump();
    Frm->ComentGrp.SetFocus();
    for (wchar_t Ch : std::wstring(L"Costs $$\\")) SendMessageW(Frm->ComentGrp.Handle(), WM_CHAR, Ch, 1);
    Pump();
    ASSERT_EQ(Frm->Groups()[0].Section->Comment, L"Costs $$\\");
    Frm->GrupoLst.SetSelected(1);
    Pump();
    Boxes->Boxes.clear();
    Next();
    EXPECT_EQ(Page(), P::pgArchivos);
    ASSERT_EQ(Boxes->Boxes.size(), 1u) << testing::PrintToString(BoxTexts(*Boxes));
    EXPECT_EQ(Boxes->Boxes[0].Text, EscapeWarning(L"section description"));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 0);
    EXPECT_EQ(Frm->ComentGrp.Text(), L"Costs $$\\");
    EXPECT_EQ(GetFocus(), Frm->ComentGrp.Handle());

    SendMessageW(Frm->ComentGrp.Handle(), EM_SETSEL, 9, 9);
    SendMessageW(Frm->ComentGrp.Handle(), WM_CHAR, L'.', 1);
    Pump();
    Boxes->Boxes.clear();
    Next();
    EXPECT_EQ(Page(), P::pgArchivos + 1) << testing::PrintToString(BoxTexts(*Boxes));
}
