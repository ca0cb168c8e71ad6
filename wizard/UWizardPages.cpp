// What every page does when it is shown, and the small handlers that keep
// the pages consistent while the user works on them.
#include "UWizard.h"

#include <new>

#include "converter/Analyzer.h"
#include "win/MsgDlg.h"
#include "converter/ScriptLines.h"
#include "core/Utils.h"

using namespace UWizard;

namespace {

bool EndsWithExeIgnoringCase(const std::wstring& Path)
{
    // Compared in place: no temporary string, which GCC 12 misreads as freeing the literal.
    static constexpr wchar_t Ext[] = L".exe";
    // The length without the terminating zero, which the array also holds.
    constexpr size_t N = 4;
    // Without this test the subtraction below would wrap around for a path shorter than four
    // characters and read outside the string.
    if (Path.size() < N) return false;
    for (size_t I = 0; I < N; ++I) {
        wchar_t C = Path[Path.size() - N + I];
        // Folds ASCII capitals only, by their distance of 32 to the small letters, so the result
        // does not depend on the locale. "Setup.EXE" matches, "setup.exe.bak" does not.
        if (C >= L'A' && C <= L'Z') C = wchar_t(C + 32);
        if (C != Ext[I]) return false;
    }
    return true;
}

// "$PROGRAMFILES\" and the name, cut to what the field holds with every
// character whole: the page never refuses a default it made itself.
std::wstring DefaultInstallDir(const std::wstring& Name)
{
    std::wstring Dir = L"$PROGRAMFILES\\" + Name;
    size_t N = static_cast<size_t>(MaxFieldLength);
    if (Dir.size() <= N) return Dir;
    // A leading surrogate in the last place kept would lose its other half in the cut. Dropping it
    // too makes the result one unit shorter than the limit but leaves no broken character.
    if (Dir[N - 1] >= 0xD800 && Dir[N - 1] <= 0xDBFF) --N;
    Dir.resize(N);
    return Dir;
}

// Item 0 alone, not the whole list read back.
std::wstring FirstItem(const TComboBox& Box)
{
    // The message returns CB_ERR, which is -1, for an empty list, so the test below covers both a
    // missing and an empty item.
    const LRESULT Len = SendMessageW(Box.Handle(), CB_GETLBTEXTLEN, 0, 0);
    if (Len <= 0) return std::wstring();
    // The reported length leaves out the terminating zero, but CB_GETLBTEXT writes it; hence one
    // extra place here, trimmed again afterwards.
    std::wstring S(static_cast<size_t>(Len) + 1, L'\0');
    SendMessageW(Box.Handle(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(S.data()));
    S.resize(static_cast<size_t>(Len));
    return S;
}

} // namespace

// Looks both texts up in the current language. ProjectSettings and the Graphics page set the two
// labels directly, as their texts are fixed English.
void TWizardFrm::SetPageHeader(const std::wstring& TitleKey, const std::wstring& SubtitleKey)
{
    PageNameLabel.SetCaption(GetLangString(TitleKey));
    PageDescriptionLabel.SetCaption(EnsureFinalStop(GetLangString(SubtitleKey)));
}

// Refreshes the flag from the current file list. UpdatePage calls it on entry to the MenuInicio
// page, so the flag reflects the files as they were then.
void TWizardFrm::UpdateHaveFiles()
{
    TStrings L;
    GetFileList(L, L"");
    HaveFiles = !L.empty();
}

// Proposes shortcuts from the files already chosen. For the name Demo and an .exe in the list, it
// adds Demo.lnk to the start menu folder and to the desktop. UpdatePage calls it only while the
// list is empty, so existing entries are never duplicated.
void TWizardFrm::DefaultShortcuts()
{
    const std::wstring Name = NombreEdt.Text();
    const std::wstring Exe = FirstFile(L".exe");
    if (!Exe.empty()) {
        IconLst.AddItem(L"$StartMenuFolder\\" + Name + L".lnk", {Exe});
        IconLst.AddItem(L"$DESKTOP\\" + Name + L".lnk", {Exe});
    }
    std::wstring Help = FirstFile(L".hlp");
    // A .chm file is considered only when there is no .hlp file, so at most one help shortcut is
    // added.
    if (Help.empty()) Help = FirstFile(L".chm");
    if (!Help.empty()) IconLst.AddItem(L"$StartMenuFolder\\Help.lnk", {Help});
}

// Turns the UninstOptions page into its conversion form: the uninstaller controls give way to the
// identifier, which is generated from the opened script.
void TWizardFrm::ProjectSettings()
{
    PageNameLabel.SetCaption(L"Lumora project settings");
    PageDescriptionLabel.SetCaption(L"Please specify options for your project.");
    GroupBox4.Hide();
    UseUninstChk.Hide();
    EditLM_UIDConvert.Show();
    LabelLM_UIDConvert.Show();
    GroupBoxLM_UIDConvert.Show();
    // Built again, with the current date and time, on every entry.
    std::wstring Uid;
    // Loading the script and building the identifier can both run out of memory on a huge file.
    // Either failure ends in a message, and the early returns leave both identifier fields as they
    // were.
    try {
        TScriptLines Lines;
        if (!Lines.LoadFromFile(ScriptFile.FileName)) {
            ErrorDlg(L"Cannot open file \"" + ScriptFile.FileName + L"\".", MB_OK | MB_ICONERROR);
            return;
        }
        // Created on first need and kept in the form for later entries.
        if (!WizardAnalyzer) WizardAnalyzer = std::make_unique<TAnalyzer>();
        Uid = WizardAnalyzer->GenerateLMUID(Lines);
    } catch (const std::bad_alloc&) {
        ErrorDlg(ScriptTooLargeText(ScriptFile.FileName), MB_OK | MB_ICONERROR);
        return;
    }
    EditLM_UIDConvert.SetText(Uid);
    // The AppInfo page's field gets the same identifier, so the two never differ after a
    // successful run.
    EditLM_UID.SetText(Uid);
}

// Brings the window in line with the current page. It runs again on every visit, so each case must
// keep what the user has already entered and refresh only untouched defaults.
void TWizardFrm::UpdatePage()
{
    const int P = CurrentPage();
    const int Count = NB1.PageCount();
    // With 11 pages this means indexes 1 to 9: the welcome and finish pages have no header.
    PnlMain.SetVisible(P >= 1 && P <= Count - 2);
    AtrasBtn.SetVisible(P != pgWelcome);
    // Restored each time because the finish page changes the caption, and the user can go back
    // from there.
    SiguienteBtn.SetCaption(GetLangString(L"Next"));
    FitFrameToPage();
    NB1.Page(P).ResetColor();

    switch (P) {
    case pgWelcome:
        NB1.Page(P).SetColor(clWindow);
        break;
    case pgConvertType:
        SetPageHeader(L"Lumora project", L"Please select an option how to create you Lumora Powered Installer.");
        // A name of fewer than two characters counts as no file at all.
        if (ActiveFile.size() < 2) {
            SiguienteBtn.SetFocus();
        } else if (ActiveFile.find(L".nsi") != std::wstring::npos) {
            EditOpenFile.SetText(ActiveFile);
            // The handler is called as if the radio button had been clicked, with a stand-alone
            // sender object in the button's place.
            TRadioSender Sender;
            RadioButtonOpenClick(&Sender);
        } else {
            SiguienteBtn.SetFocus();
        }
        break;
    case pgAppInfo:
        SetPageHeader(L"AppInfoTitle", L"AppInfoSubTitle");
        break;
    case pgInstOptions:
        SetPageHeader(L"OptionsTitle", L"OptionsSubTitle");
        break;
    case pgDirectorio: {
        SetPageHeader(L"LicenceTitle", L"LicenceSubTitle");
        DirChk.SetEnabled(true);
        EnableControl(LicFileEdt, DirChk.Enabled());
        LicFileEdt.SetColor(clInfoBk);
        ExaminarLicBtn.SetEnabled(DirChk.Enabled());
        const bool Licence = DirChk.Enabled() && !LicFileEdt.Text().empty();
        // The same condition as in LicFileEdtChange, applied on entry: without a licence file
        // there is nothing to accept, print or save.
        for (TControl* C : LicenseForceSelectionChildren()) C->SetEnabled(Licence);
        const std::wstring Dir = DefaultInstallDir(NombreEdt.Text());
        // The list is rebuilt only after the name changed; its first item is the default folder
        // and the rest stay as they are.
        if (NombreEdtModified) {
            auto Items = DirEdt.Items();
            if (!Items.empty()) {
                Items[0] = Dir;
                // Replacing the list keeps the typed text and the mark.
                const std::wstring Text = DirEdt.Text();
                const int Tag = DirEdt.Tag;
                DirEdt.SetItems(Items);
                DirEdt.SetText(Text);
                DirEdt.Tag = Tag;
            }
        }
        NombreEdtModified = false;
        // Tag 0 means the user has not chosen a folder, so the text follows the name: Demo gives
        // $PROGRAMFILES\Demo. The mark is set back to 0 so that the next name change is followed
        // too.
        if (DirEdt.Tag == 0) {
            DirEdt.SetText(Dir);
            DirEdt.Tag = 0;
        }
        break;
    }
    case pgArchivos:
        SetPageHeader(L"FilesTitle", L"FilesSubTitle");
        ComentGrp.SetEnabled(true);
        ComentGrp.SetColor(clWindow);
        CmpChk.SetEnabled(true);
        break;
    case pgMenuInicio:
        SetPageHeader(L"IconsTitle", L"IconsSubTitle");
        WebIconChk.SetEnabled(!WebEdt.Text().empty());
        UpdateHaveFiles();
        InicioChk.SetEnabled(true);
        // The edit's own modified flag: set by typing, cleared by the page's own texts.
        if (!SendMessageW(GrupoEdt.Handle(), EM_GETMODIFY, 0, 0)) GrupoEdt.SetText(NombreEdt.Text());
        if (IconLst.Count() == 0) DefaultShortcuts();
        break;
    case pgPostExec:
        SetPageHeader(L"ExecFinishTitle", L"ExecFinishSubTitle");
        // The lists are rebuilt only when marked out of date. Replacing the items must not lose
        // what the user chose, so the texts and the program's mark are saved first and put back
        // afterwards.
        if (NeedUpdateLists) {
            TStrings All;
            GetFileList(All, L"");
            TStrings Exes;
            for (const auto& F : All)
                if (EndsWithExeIgnoringCase(F)) Exes.push_back(F);
            const std::wstring Readme = LeameEdt.Text();
            LeameEdt.SetItems(All);
            LeameEdt.SetText(Readme);
            const std::wstring Program = ProgramaEdt.Text();
            const int Tag = ProgramaEdt.Tag;
            ProgramaEdt.SetItems(Exes);
            ProgramaEdt.SetText(Program);
            ProgramaEdt.Tag = Tag;
            NeedUpdateLists = false;
        }
        // Until the user chooses a program, the first .exe in the list is proposed, and the mark
        // stays 0 so that a later list can change the proposal.
        if (ProgramaEdt.Count() > 0 && ProgramaEdt.Tag == 0) {
            ProgramaEdt.SetText(FirstItem(ProgramaEdt));
            ProgramaEdt.Tag = 0;
        }
        break;
    case pgUninstOptions:
        SetPageHeader(L"UninstallTitle", L"UninstallSubTitle");
        if (ScriptFile.ConvertMode == enOpenFile) {
            ProjectSettings();
        } else {
            GroupBox4.Show();
            UseUninstChk.Show();
            EditLM_UIDConvert.Hide();
            LabelLM_UIDConvert.Hide();
            GroupBoxLM_UIDConvert.Hide();
        }
        break;
    case pgGraphics:
        PageNameLabel.SetCaption(L"Graphic settings");
        PageDescriptionLabel.SetCaption(L"Please specify visual style options.");
        VersionEdtChange(this);
        break;
    case pgFinish:
        NB1.Page(P).SetColor(clWindow);
        SiguienteBtn.SetCaption(GetLangString(L"Finish"));
        if (ScriptFile.ConvertMode == enNewFile) {
            SaveChk.Show();
            SaveChk.SetChecked(true);
        } else {
            // A converted script has no save choice, so the other two boxes are made available
            // directly. SaveChkClick returns at once in this mode and cannot disable them when the
            // hidden box is cleared.
            RelativeChk.SetEnabled(true);
            CompChk.SetEnabled(true);
            SaveChk.SetChecked(false);
            SaveChk.Hide();
        }
        break;
    }
    NB1.Page(P).Invalidate();
}

// The user typed in the box or picked one of its items: the text no longer follows its default.
void TWizardFrm::SetTag(TObject* Sender)
{
    // Combo boxes report only what the user does; the page's own texts leave the mark at 0.
    if (auto* C = dynamic_cast<TControl*>(Sender)) C->Tag = 1;
}

void TWizardFrm::NombreEdtChange(TObject* /*Sender*/)
{
    // Read and cleared by UpdatePage on the Directorio page, which then renews the default folder
    // in the list.
    NombreEdtModified = true;
    VersionEdtChange(this);
}

void TWizardFrm::LicFileEdtChange(TObject* /*Sender*/)
{
    const bool On = !LicFileEdt.Text().empty();
    for (TControl* C : LicenseForceSelectionChildren()) C->SetEnabled(On);
}

void TWizardFrm::UseUninstChkClick(TObject* /*Sender*/)
{
    const bool U = UseUninstChk.Checked();
    EnableControl(UninstIconEdt, U);
    if (U) UninstIconEdt.SetColor(clInfoBk);
    BUIBtn.SetEnabled(U);
    Label20.SetEnabled(U);
}

void TWizardFrm::SaveChkClick(TObject* /*Sender*/)
{
    if (ScriptFile.ConvertMode == enOpenFile) return;
    const bool S = SaveChk.Checked();
    // Pairs a box with the form's field that remembers its state. Both are references, so the
    // copies made by the loop still change the real ones.
    struct TRemembered {
        TCheckBox& Box;
        bool& Saved;
    };
    // When saving is switched off, each box's state is stored before the box is cleared; when it
    // is switched on again, the stored state returns. A checked RelativeChk thus goes to unchecked
    // and back to checked.
    for (TRemembered R : {TRemembered{RelativeChk, SaveRelative}, TRemembered{CompChk, SaveComp}}) {
        R.Box.SetEnabled(S);
        if (R.Box.Enabled()) {
            R.Box.SetChecked(R.Saved);
        } else {
            R.Saved = R.Box.Checked();
            R.Box.SetChecked(false);
        }
    }
}
