// The wizard's text fields take at most MaxFieldLength characters, so that no
// line written from them passes makensis's length; a longer text that a
// program sets is refused on its page with the field's name.
#include "WizardFixture.h"

#include "wizard/UEditDirectory.h"
#include "wizard/UEditFile.h"
#include "wizard/UEditLink.h"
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
