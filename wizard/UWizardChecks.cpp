// The checks Next runs on the page it leaves. A failed check shows what is
// missing, puts the focus on the field concerned and keeps the page.
#include "UWizard.h"

#include "win/MsgDlg.h"
#include "Pictures.h"
#include "core/Utils.h"

using namespace UWizard;

namespace {

// WarnFlags goes with the messages that only inform; AskFlags with the one question whose answer
// decides whether the page is left.
constexpr UINT WarnFlags = MB_OK | MB_ICONWARNING;
constexpr UINT AskFlags = MB_YESNO | MB_ICONQUESTION;

// The two background texts are kept apart because the missing-file message repeats only the size,
// while the empty-field message and the size question use both.
const std::wstring BackgroundFormat = L"Required format: .bmp, .jpg or .gif file.";
const std::wstring BackgroundSize = L"Picture dimensions should be 690px (width) x 496px (height).";
const std::wstring ButtonsFormat = L"Required format: .bmp file (83 x 104 px) with 4 image states - normal, "
                                   L"focused, pressed, disabled, each state is 83 x 26 px.";

std::wstring EndsInEscapeMessage(const std::wstring& Name)
{
    return L"The " + Name + L" cannot end in $\\: NSIS would read it as an escaped quote, so the script would "
                            L"lose the final backslash.";
}

} // namespace

// Puts the folder of NSISPath in place of ${NSISDIR}, so that a path meant for the script can be
// tested on this machine. The folder keeps its last separator: C:\NSIS\makensis.exe gives
// C:\NSIS\.
std::wstring ExpandNsisDir(const std::wstring& Path)
{
    // With no symbol to replace, or no known NSISPath, the path comes back as it was typed.
    if (Path.find(L"${NSISDIR}") == std::wstring::npos || NSISPath.empty()) return Path;
    auto Slash = NSISPath.find_last_of(L"\\/:");
    // An NSISPath that is a bare file name has no folder, so the symbol is then replaced by
    // nothing.
    const std::wstring Folder = Slash == std::wstring::npos ? std::wstring() : NSISPath.substr(0, Slash + 1);
    return ReplaceAll(Path, L"${NSISDIR}", Folder);
}

// The result is false in every case, so a check can show its message and refuse the page in one
// return statement. Key is looked up by GetLangString; callers pass either a short key such as
// NoAppName or the whole sentence. A null Control leaves the focus where it is.
bool TWizardFrm::WarnAndAbort(const std::wstring& Key, TControl* Control)
{
    WarningDlg(GetLangString(Key), WarnFlags);
    if (Control) Control->SetFocus();
    return false;
}

// Stops at the first checked language. An empty list gives false, which the setup options page
// reports as no language.
bool TWizardFrm::AnyLanguageChecked()
{
    for (int I = 0; I < LangList.Count(); ++I)
        if (LangList.Checked(I)) return true;
    return false;
}

// True lets the page go. An empty field, a missing file, a file that cannot be opened and a wrong
// size that the user does not confirm all give false and return the focus to Field. The caller
// supplies the texts, so one routine serves both pictures.
bool TWizardFrm::CheckPicture(TEdit& Field, int Width, int Height, const std::wstring& EmptyMsg,
                              const std::wstring& SizeQuestion, const std::wstring& UnreadableMsg,
                              const std::wstring& MissingMsg)
{
    const std::wstring Path = Field.Text();
    if (Path.empty()) {
        WarningDlg(EmptyMsg, WarnFlags);
        Field.SetFocus();
        return false;
    }
    // Tested before loading, so that a wrong path gets its own message instead of the open error
    // further down.
    if (!NamesFile(Path)) {
        WarningDlg(MissingMsg, WarnFlags);
        Field.SetFocus();
        return false;
    }
    TPicture Picture;
    switch (Picture.LoadFromFile(Path)) {
    case TPictureStatus::Ok:
        // One differing side is enough to ask: a picture of 690 x 500 is questioned when 690 x 496
        // is expected.
        if (Picture.Width() != Width || Picture.Height() != Height) {
            // The size is advice and not a hard limit: Yes accepts the picture as it is, and any
            // other answer keeps the page.
            if (QuestionDlg(SizeQuestion, AskFlags) != IDYES) {
                Field.SetFocus();
                return false;
            }
        }
        return true;
    case TPictureStatus::CannotOpen:
        // The file is there but cannot be read (locked): say why and keep the page.
        ErrorDlg(Picture.ErrorText(), MB_OK | MB_ICONERROR);
        Field.SetFocus();
        return false;
    // Both cases leave the switch for the shared warning below it.
    case TPictureStatus::UnknownFormat:
    case TPictureStatus::Damaged:
        break;
    }
    // Not a picture that can be measured: reported, but accepted.
    WarningDlg(UnreadableMsg, WarnFlags);
    return true;
}

// Each row ties a field to its page and to the name used in messages. The last value, Text, marks
// the fields that must not end in $\. ValidatePage goes through these rows, so a new edit needs
// one here to get the length test. The pointers lead to members of this form and are valid only
// while it lives.
std::vector<TWizardFrm::TTypedField> TWizardFrm::TypedFields()
{
    return {
        {&NombreEdt, pgAppInfo, L"application name", true},
        {&VersionEdt, pgAppInfo, L"application version", true},
        {&PublisherEdt, pgAppInfo, L"publisher", true},
        {&WebEdt, pgAppInfo, L"web site", true},
        {&InstIconEdt, pgInstOptions, L"setup icon"},
        {&ExeEdt, pgInstOptions, L"setup file name"},
        {&DirEdt, pgDirectorio, L"default directory"},
        {&LicFileEdt, pgDirectorio, L"license file"},
        {&ComentGrp, pgArchivos, L"section description"},
        {&GrupoEdt, pgMenuInicio, L"start menu folder", true},
        {&ProgramaEdt, pgPostExec, L"program to run"},
        {&ParamsEdt, pgPostExec, L"program parameters", true},
        {&LeameEdt, pgPostExec, L"readme file"},
        {&UninstIconEdt, pgUninstOptions, L"uninstaller icon"},
        {&EditSplashBitmap, pgUninstOptions, L"splash picture"},
        {&EditBackground, pgGraphics, L"background picture"},
        {&EditTextColor, pgGraphics, L"texts color"},
        {&EditHeadersColor, pgGraphics, L"headers color"},
        {&EditButtonsPicture, pgGraphics, L"buttons picture"},
        {&EditButtonsTextColor, pgGraphics, L"buttons normal color"},
        {&EditButtonsFocusedColor, pgGraphics, L"buttons focused color"},
        {&EditButtonsDownColor, pgGraphics, L"buttons pressed color"},
        {&EditButtonsDisabledColor, pgGraphics, L"buttons disabled color"},
    };
}

// The tests run from general to particular: length, then the ending, then the sections, then the
// rules of the page itself. The first failure ends the call, so the user sees one problem at a
// time.
bool TWizardFrm::ValidatePage()
{
    // The fields take no more by typing or pasting, but a program can set
    // any text: the page says which field is too long rather than writing it.
    for (const auto& F : TypedFields())
        if (F.Page == CurrentPage() && F.Field->Text().size() > static_cast<size_t>(MaxFieldLength))
            return WarnAndAbort(L"The " + std::wstring(F.Name) + L" is too long: a field holds at most " +
                                    std::to_wstring(MaxFieldLength) + L" characters.",
                                F.Field);
    // A second pass, so that a field that is too long is reported before a bad ending in another
    // field of the page.
    for (const auto& F : TypedFields())
        if (F.Text && F.Page == CurrentPage() && EndsInDollarBackslash(F.Field->Text()))
            return WarnAndAbort(EndsInEscapeMessage(F.Name), F.Field);
    // The description box has no Text mark in the table because it shows one section at a time.
    // The loop reads the sections' own comments instead, which ComentGrpChange keeps equal to the
    // box.
    if (CurrentPage() == pgArchivos) {
        // Every section, not only the one shown: its name and its description.
        const TGroupList Sections = Groups();
        for (size_t I = 0; I < Sections.size(); ++I) {
            const bool Name = EndsInDollarBackslash(Sections[I].Name);
            // A group may come without a section object, and then only its name is tested.
            if (!Name && !(Sections[I].Section && EndsInDollarBackslash(Sections[I].Section->Comment))) continue;
            // The section at fault is selected and loaded first, so that the focus lands on its
            // own name or description and not on those of the section shown before.
            GrupoLst.SetSelected(static_cast<int>(I));
            GrupoLstClick(&GrupoLst);
            return Name ? WarnAndAbort(EndsInEscapeMessage(L"section name"), &GrupoLst)
                        : WarnAndAbort(EndsInEscapeMessage(L"section description"), &ComentGrp);
        }
    }
    switch (CurrentPage()) {
    case pgConvertType:
        if (ScriptFile.ConvertMode == enNone) return WarnAndAbort(L"Please select one option to continue!", nullptr);
        // The open mode alone is not enough, since the conversion needs a file name as well.
        if (ScriptFile.ConvertMode == enOpenFile && ScriptFile.FileName.empty())
            return WarnAndAbort(L"Please select valid NSIS script file (*.nsi)!", nullptr);
        return true;
    case pgAppInfo:
        if (NombreEdt.Text().empty()) return WarnAndAbort(L"NoAppName", &NombreEdt);
        if (VersionEdt.Text().empty()) return WarnAndAbort(L"NoVersion", &VersionEdt);
        return true;
    case pgInstOptions:
        if (ExeEdt.Text().empty()) return WarnAndAbort(L"NoExeInst", &ExeEdt);
        if (!AnyLanguageChecked()) return WarnAndAbort(L"NoLang", &LangList);
        // A negative index means that nothing is selected in the box.
        if (GuiEdt.ItemIndex() < 0) return WarnAndAbort(L"NoGUI", &GuiEdt);
        if (CompressEdt.ItemIndex() < 0) return WarnAndAbort(L"NoCompress", &CompressEdt);
        return true;
    case pgDirectorio:
        if (DirEdt.Text().empty()) return WarnAndAbort(L"NoDir", &DirEdt);
        // The license is optional, so an empty field passes. The symbol is expanded first because
        // ${NSISDIR} is no folder that the file test could find.
        if (!LicFileEdt.Text().empty() && !NamesFile(ExpandNsisDir(LicFileEdt.Text()))) {
            WarningDlg(L"Please select valid License file (.rtf or .txt file)! Leave this field empty to skip "
                       L"License page.",
                       WarnFlags);
            return false;
        }
        return true;
    case pgUninstOptions:
        // The path counts only while the box is checked; text left in the field does not hold up
        // the page otherwise.
        if (CheckBoxUseSplash.Checked() && !NamesFile(EditSplashBitmap.Text())) {
            WarningDlg(L"Please select valid Splash picture (.bmp file)! Uncheck the box to disable Splash picture.",
                       WarnFlags);
            return false;
        }
        return true;
    case pgGraphics:
        // The buttons picture is looked at only once the background has passed. Its height follows
        // from the four states: 4 x 26 = 104 pixels.
        return CheckPicture(EditBackground, 690, 496,
                            L"Picture with background image must be specified!\r\n" + BackgroundFormat + L"\r\n" +
                                BackgroundSize,
                            L"Is Background picture in correct format? Rather check it twice.\r\n" +
                                BackgroundFormat + L"\r\n" + BackgroundSize,
                            L"Could not get Background picture dimensions! Is picture in correct format? (.bmp, .jpg "
                            L"or .gif file, 690px (width) x 496px (height))",
                            L"Selected file does not exist or cannot be read! Use valid path to .bmp, .jpg or .gif "
                            L"file.\r\n" +
                                BackgroundSize) &&
               CheckPicture(EditButtonsPicture, 83, 104,
                            L"Bitmap with button picture must be specified!\r\n" + ButtonsFormat,
                            L"Is Buttons picture in correct format? Rather check it twice.\r\n" + ButtonsFormat,
                            L"Could not get Buttons picture dimensions! Is picture in correct format? (.bmp file (83 "
                            L"x 104 px) with 4 image states - normal, focused, pressed, disabled, each state is 83 x "
                            L"26 px)",
                            L"Selected file does not exist or cannot be read!\r\nUse valid path to .bmp file (83 x "
                            L"104 px) with 4 image states - normal, focused, pressed, disabled, each state is 83 x 26 "
                            L"px.");
    default:
        return true; // pages 0, 5, 6, 7 and 10 have no check
    }
}
