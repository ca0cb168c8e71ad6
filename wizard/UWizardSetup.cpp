// The wizard's set-up for one run (SetForm), one step per concern: the
// language file and its font, the languages of the NSIS installation, the
// default sections, and the texts, columns, defaults and commands that the
// language file gives.
#include "UWizard.h"

#include "core/Utils.h"

using namespace UWizard;

namespace {

// The folder of the host program's executable, without trailing backslash.
std::wstring HostProgramFolder()
{
    std::vector<wchar_t> Buf(MAX_PATH);
    DWORD N;
    while ((N = GetModuleFileNameW(nullptr, Buf.data(), static_cast<DWORD>(Buf.size()))) >= Buf.size())
        Buf.resize(Buf.size() * 2);
    std::wstring P(Buf.data(), N);
    auto S = P.find_last_of(L"\\/:");
    return S == std::wstring::npos ? std::wstring() : P.substr(0, S);
}

// The host name of an address: between "//" and the next "/".
std::wstring HostOf(const std::wstring& Url)
{
    auto Start = Url.find(L"//");
    Start = Start == std::wstring::npos ? 0 : Start + 2;
    auto End = Url.find(L'/', Start);
    return Url.substr(Start, End == std::wstring::npos ? std::wstring::npos : End - Start);
}

bool StartsWithText(const std::wstring& S, const std::wstring& Prefix)
{
    if (Prefix.size() > S.size()) return false;
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, S.c_str(), static_cast<int>(Prefix.size()),
                          Prefix.c_str(), static_cast<int>(Prefix.size())) == CSTR_EQUAL;
}

bool SameTextLocale(const std::wstring& A, const std::wstring& B)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.c_str(), static_cast<int>(A.size()), B.c_str(),
                          static_cast<int>(B.size())) == CSTR_EQUAL;
}

} // namespace

void TWizardFrm::ListLanguages()
{
    // One repaint for the whole list, not one per language.
    LangList.Perform(WM_SETREDRAW, FALSE, 0);
    struct TRedraw {
        TListView& L;
        ~TRedraw()
        {
            L.Perform(WM_SETREDRAW, TRUE, 0);
            L.Invalidate();
        }
    } Redraw{LangList};
    LangList.Clear();
    auto Slash = NSISPath.find_last_of(L"\\/:");
    const std::wstring Folder = Slash == std::wstring::npos ? std::wstring() : NSISPath.substr(0, Slash + 1);
    WIN32_FIND_DATAW D;
    HANDLE H = FindFirstFileW((Folder + L"Contrib\\Language files\\*.nlf").c_str(), &D);
    if (H == INVALID_HANDLE_VALUE) return;
    do {
        if (D.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::wstring Name = D.cFileName;
        auto Dot = Name.find_last_of(L'.');
        if (Dot != std::wstring::npos) Name.erase(Dot);
        LangList.AddItem(Name);
    } while (FindNextFileW(H, &D));
    FindClose(H);
}

void TWizardFrm::ApplyLanguageDefaults()
{
    // Every name checks the first language whose caption begins with it, the first item included.
    for (const auto& Name : CommaText(GetLangString(L"DefaultLangInst")))
        for (int I = 0; I < LangList.Count(); ++I)
            if (StartsWithText(LangList.ItemCaption(I), Name)) {
                LangList.SetChecked(I, true);
                break;
            }
    auto SelectByText = [](TComboBox& Box, const std::wstring& Value) {
        Box.SetItemIndex(-1);
        auto Items = Box.Items();
        for (size_t I = 0; I < Items.size(); ++I)
            if (SameTextLocale(Items[I], Value)) {
                Box.SetItemIndex(static_cast<int>(I));
                break;
            }
    };
    SelectByText(GuiEdt, GetLangString(L"DefaultGUI"));
    SelectByText(CompressEdt, GetLangString(L"DefaultCompress"));
    const std::wstring Lfs = GetLangString(L"DefaultLFS");
    for (TControl* C : LicenseForceSelectionChildren())
        if (C->Caption() == Lfs) {
            if (auto* R = dynamic_cast<TRadioButton*>(C)) R->SetChecked(true);
            else if (auto* B = dynamic_cast<TCheckBox*>(C)) B->SetChecked(true);
            break;
        }
}

void TWizardFrm::SetForm(const std::wstring& iNSISPath, const std::wstring& iLumoraPath,
                         const std::wstring& iPossibleFileToConvert)
{
    NSISPath = iNSISPath;
    ProductDir = iLumoraPath;
    ActiveFile = iPossibleFileToConvert;
    ScriptFile.ConvertMode = enNone;
    SaveRelative = true;
    SaveComp = false;
    NeedUpdateLists = true;

    UseLanguageFile();
    ListLanguages();
    AddDefaultSections();
    ShowPage(pgWelcome);
    SaveFileListToSection();
    UpdatePage();

    SetCaption(WizardName);
    SetDialogFilters();
    SetWelcomeTexts();
    SetCaptionsFromLang();
    SetColumnsFromLang();
    ApplyLanguageDefaults();
    FitUninstallerBox();
    SetCommandsFromLang();
    FillToolBars();
}

// The built-in language file, and its dialog font for every control and the headings.
void TWizardFrm::UseLanguageFile()
{
    ExtractLanguageFile(L"English");
    TFontSpec Spec;
    SetDialogFont(Spec);
    const bool NewFont = Spec.Name != Font.Name || Spec.Size != Font.Size;
    if (NewFont) {
        Font.Name = Spec.Name;
        Font.Size = Spec.Size;
        FontChanged();
    }

    TFont Title = Font;
    Title.Bold = true;
    PageNameLabel.SetFont(Title);
    if (NewFont) {
        TFont Big = Font;
        Big.Size = 12;
        Big.Bold = true;
        WelcomeLabel1.SetFont(Big);
        Label16.SetFont(Big);
        WelcomeLabel5.SetFont(Title);
    }
    if (HBITMAP B = WelcomeImage.Bitmap())
        FinishedImage.SetBitmap(static_cast<HBITMAP>(CopyImage(B, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// The sections that the language file proposes, the files of the first one and the licence file.
void TWizardFrm::AddDefaultSections()
{
    std::vector<std::wstring> Names;
    SplitToStrings(GetLangString(L"DefaultWizardSections"), L";", Names);
    for (const auto& N : Names) AddGroup(N);
    if (GrupoLst.Count() == 0) AddGroup(GetLangString(L"DefaultSection"));
    GrupoLst.SetSelected(0);
    const std::wstring HostDir = HostProgramFolder();
    if (TSection* S = CurrentSection()) {
        SplitToStrings(GetLangString(L"DefaultWizardFiles"), L";", S->Files);
        for (auto& E : S->Files) E = ReplaceAll(E, L"[VUDOVIDIR]", HostDir);
    }
    GrupoLstClick(this);
    LicFileEdt.SetText(ReplaceAll(GetLangString(L"DefaultWizardLicFile"), L"[VUDOVIDIR]", HostDir));
    NombreEdtChange(this);
}

void TWizardFrm::SetDialogFilters()
{
    OpenLicDlg.Filter = BuildFileFilter({L"LicFileFilter", L"RTFFileFilter", L"TextFileFilter"});
    OpenIconDlg.Filter = BuildFileFilter({L"IconFileFilter"});
}

// Page 0: the welcome texts.
void TWizardFrm::SetWelcomeTexts()
{
    WelcomeLabel1.SetCaption(L"Welcome to the Lumora Wizard for NSIS");
    WelcomeLabel2.SetCaption(GetLangString(L"WelcomeLabel2"));
    WelcomeLabel3.SetCaption(GetLangString(L"WelcomeLabel3"));
    WelcomeLabel4.SetCaption(GetLangString(L"WelcomeLabel4"));
    WelcomeLabel5.SetCaption(std::wstring(L"Please note that this wizard is intended only for\r\n") + ProductName +
                             L" (" + ProductBuild + L").\r\nSee the product`s documentation or visit it`s homepage\r\n" +
                             L"at " + HostOf(ProductWebSite) + L" for more info.");
}

void TWizardFrm::SetCaptionsFromLang()
{
    // Frame and pages 2 to 8, in the order of the language table.
    const std::pair<TControl*, const wchar_t*> Captions[] = {
        {&AtrasBtn, L"Back"},
        {&SiguienteBtn, L"Next"},
        {&CancelarBtn, L"Cancel"},
        {&Label1, L"AppName"},
        {&Label2, L"AppVersion"},
        {&Label3, L"AppPublisher"},
        {&Label4, L"AppWeb"},
        {&NombreEdt, L"DefaultAppName"},
        {&VersionEdt, L"DefaultAppVersion"},
        {&PublisherEdt, L"DefaultAppPublisher"},
        {&WebEdt, L"DefaultAppWeb"},
        {&Label10, L"InstallIcon"},
        {&Label20, L"UninstallIcon"},
        {&Label12, L"ExeInst"},
        {&Label5, L"LangInst"},
        {&Label15, L"GUI"},
        {&Label13, L"Compress"},
    };
    for (const auto& [C, Key] : Captions) C->SetCaption(GetLangString(Key));
    CompressEdt.SetItems({GetLangString(L"CompressBZip2"), GetLangString(L"CompressZLib"),
                          GetLangString(L"CompressLZMA"), GetLangString(L"CompressNone")});
    GuiEdt.SetItems({GetLangString(L"GUIModern")});
    InstIconEdt.SetText(GetLangString(L"DefaultInstallIcon"));
    UninstIconEdt.SetText(GetLangString(L"DefaultUninstallIcon"));
    ExeEdt.SetText(GetLangString(L"DefaultExeInst"));
    const std::pair<TControl*, const wchar_t*> Captions4[] = {
        {&GroupBox2, L"InstallDir"},
        {&DirChk, L"ChangeInstallDir"},
        {&GroupBox1, L"LicenceFile"},
        {&LicenseForceSelectionBtns, L"LicenseForceSelection"},
        {&LicenseForceSelectionBtns1, L"NoLFS"},
        {&LicenseForceSelectionBtns2, L"LFSCheckBox"},
        {&LicenseForceSelectionBtns3, L"LFSRadioButtons"},
        {&LabelDescription, L"Description"},
        {&CmpChk, L"SelectInstallComponents"},
        {&GroupBox3, L"StartMenuDir"},
        {&InicioChk, L"ChangeStartMenuDir"},
        {&WebIconChk, L"CreateWebIcon"},
        {&UninstIconChk, L"CreateUninstallIcon"},
        {&Label6, L"ExecProgram"},
        {&Label7, L"ExecProgramParams"},
        {&Label8, L"ExecReadme"},
        {&UseUninstChk, L"UseUninstaller"},
    };
    for (const auto& [C, Key] : Captions4) C->SetCaption(GetLangString(Key));
    // Page 10.
    const std::pair<TControl*, const wchar_t*> Captions10[] = {
        {&Label16, L"FinishLabel1"}, {&Label9, L"FinishLabel2"},     {&Label17, L"FinishLabel3"},
        {&SaveChk, L"SaveScript"},   {&RelativeChk, L"RelativePaths"}, {&CompChk, L"CompScript"},
    };
    for (const auto& [C, Key] : Captions10) C->SetCaption(GetLangString(Key));
}

void TWizardFrm::SetColumnsFromLang()
{
    auto SetColumns = [](TListView& L, const wchar_t* A, const wchar_t* B) {
        const std::wstring T[2] = {GetLangString(A), GetLangString(B)};
        for (int I = 0; I < 2; ++I) {
            LVCOLUMNW C{};
            C.mask = LVCF_TEXT;
            std::wstring S = T[I];
            C.pszText = S.data();
            SendMessageW(L.Handle(), LVM_SETCOLUMNW, I, reinterpret_cast<LPARAM>(&C));
        }
    };
    SetColumns(FileLst, L"FileColumn", L"DirDestColumn");
    SetColumns(IconLst, L"FilelLnkColumn", L"LinkDestColumn");
}

// The check box sits on its group's frame: only as wide as its caption.
void TWizardFrm::FitUninstallerBox()
{
    HDC Dc = GetDC(Handle());
    HGDIOBJ Old = SelectObject(Dc, UseUninstChk.FontHandle());
    std::wstring C = UseUninstChk.Caption();
    std::erase(C, L'&');
    SIZE Sz{};
    GetTextExtentPoint32W(Dc, C.c_str(), static_cast<int>(C.size()), &Sz);
    SelectObject(Dc, Old);
    ReleaseDC(Handle(), Dc);
    TBounds B = UseUninstChk.Bounds();
    B.Width = Sz.cx + (CheckWidth ? CheckWidth : GetSystemMetrics(SM_CXMENUCHECK)) + 7;
    UseUninstChk.SetBounds(B);
}

// The files page's commands and the shortcut bar's buttons: captions, shortcuts and hints.
void TWizardFrm::SetCommandsFromLang()
{
    const std::pair<TAction*, const wchar_t*> Commands[] = {
        {&AgregarArchivoCmd, L"AddFiles"}, {&AddDirTreeCmd, L"AddDirTree"},   {&EditarArchivoCmd, L"EditFile"},
        {&EliminarArchivoCmd, L"DeleteFile"}, {&NuevoGrupoCmd, L"NewGroup"}, {&EliminarGrupoCmd, L"DeleteGroup"},
        {&EditarGrupoCmd, L"EditGroup"},
    };
    for (const auto& [A, Key] : Commands) {
        TActionText T;
        SetActionFromLang(T, Key);
        A->SetText(T);
    }
    SetToolButtonFromLang(TBToolbar1, TBItem3, AgregarLinkCmd, L"AddLink");
    SetToolButtonFromLang(TBToolbar1, TBItem1, EliminarLinkCmd, L"DeleteLink");
    SetToolButtonFromLang(TBToolbar1, TBItem2, EditLinkCmd, L"EditLink");
    for (TButton* B : {&Button1, &Button3, &ExaminarLicBtn, &BUIBtn}) B->SetHint(GetLangString(L"Browse"));
}

void TWizardFrm::FillToolBars()
{
    // The tool bars show their commands' captions, which the language file gave just now; the
    // narrow bars of the files page show the system's pictures with the captions as tooltips.
    for (TToolBar* Bar : {&TBToolbar2, &TBToolbar3}) {
        SendMessageW(Bar->Handle(), TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
        SendMessageW(Bar->Handle(), TB_LOADIMAGES, IDB_VIEW_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    }
    constexpr int ViewImages = 15; // the view pictures follow the 15 standard ones
    const std::pair<TAction*, int> Images[] = {
        {&NuevoGrupoCmd, STD_FILENEW},        {&EditarGrupoCmd, STD_PROPERTIES},
        {&EliminarGrupoCmd, STD_DELETE},      {&AgregarArchivoCmd, STD_FILEOPEN},
        {&AddDirTreeCmd, ViewImages + VIEW_NEWFOLDER}, {&EditarArchivoCmd, STD_PROPERTIES},
        {&EliminarArchivoCmd, STD_DELETE},
    };
    for (const auto& [A, Image] : Images) A->ImageIndex = Image;
    for (TAction* A : {&NuevoGrupoCmd, &EditarGrupoCmd, &EliminarGrupoCmd}) TBToolbar2.AddButton(A);
    for (TAction* A : {&AgregarArchivoCmd, &AddDirTreeCmd, &EditarArchivoCmd, &EliminarArchivoCmd})
        TBToolbar3.AddButton(A);
    for (TAction* A : {&AgregarLinkCmd, &EditLinkCmd, &EliminarLinkCmd}) TBToolbar1.AddButton(A);
}

void TWizardFrm::SetToolButtonFromLang(TToolBar& /*Bar*/, int /*Button*/, TAction& Action, const std::wstring& Key)
{
    // The tool button shows its action's caption and hint.
    TActionText T;
    SetActionFromLang(T, Key);
    Action.SetText(T);
}
