// Pages 8 and 9 of the wizard (splash, pictures, colours), the browse buttons
// that fill path fields, and the two writers the wizard command runs after
// the window closed: the script generator's filling and the graphics include
// with the start of the picture-cutting tool.
#include "UWizard.h"

#include "converter/Analyzer.h"
#include "GraphicsCode.h"
#include "core/IniFile.h"
#include "Pictures.h"
#include "core/Platform.h"
#include "win/Seam.h"
#include "core/TextFile.h"
#include "core/Utils.h"
#include "win/UtilsWin.h"

#include <stdexcept>

using namespace UWizard;

namespace {

// The folder of a path without its trailing backslash ("" when it has none).
std::wstring FolderWithoutSlash(const std::wstring& Path)
{
    const auto Sep = Path.find_last_of(L"\\:");
    if (Sep == std::wstring::npos) return {};
    return Path[Sep] == L'\\' ? Path.substr(0, Sep) : Path.substr(0, Sep + 1);
}

// The skin's picture filters; the icon browses set theirs too.
constexpr const wchar_t* BitmapFilter = L"Bitmaps (*.bmp)|*.BMP";
constexpr const wchar_t* IconFilter = L"Icons files (*.ico)|*.ICO";
constexpr const wchar_t* BackgroundFilter =
    L"All supported formats (*.bmp, *.jpg, *.gif)|*.BMP;*.JPG;*.JPEG;*.GIF|Windows bitmap (*.bmp)|*.BMP|"
    L"JPEG / JFIF (*.jpg)|*.JPG|CompuServe GIF (*.gif)|*.GIF";

constexpr DWORD SplicerPause = 1234; // the tool is started, never awaited

// What the include needs of the converter object, the wizard state and the window.
TGraphicsSettings GraphicsSettingsOf(TWizardFrm& W, const TAnalyzer& Analyzer, const std::wstring& AScriptFile)
{
    TGraphicsSettings S = SettingsFromAnalyzer(Analyzer);
    S.CompressionIndex = CompressionIndex;
    S.InstIcon = W.InstIconEdt.Text();
    S.UninstIcon = W.UninstIconEdt.Text();
    S.LicenseSelection = W.LicenseSelection();
    S.PrintLicense = W.CheckBoxPrintLicense.Checked();
    S.SaveLicense = W.CheckBoxSaveLicense.Checked();
    S.LicenseFile = W.LicFileEdt.Text();
    S.UseSplash = W.CheckBoxUseSplash.Checked();
    S.SplashBitmap = W.EditSplashBitmap.Text();
    int Time = 0;
    S.SplashTime = TryStrToInt(Trim(W.SpinEdit1.Text()), Time) ? Time : 0;
    S.Background = W.EditBackground.Text();
    S.RtlLanguages = W.CheckBoxRtlLanguages.Checked();
    S.TextColor = W.EditTextColor.Text();
    S.HeadersColor = W.EditHeadersColor.Text();
    S.ButtonsPicture = W.EditButtonsPicture.Text();
    S.ButtonsTextColor = W.EditButtonsTextColor.Text();
    S.ButtonsFocusedColor = W.EditButtonsFocusedColor.Text();
    S.ButtonsDownColor = W.EditButtonsDownColor.Text();
    S.ButtonsDisabledColor = W.EditButtonsDisabledColor.Text();
    S.ScriptFile = AScriptFile;
    return S;
}

} // namespace

// --- Handlers and previews ------------------------------------------------

void TWizardFrm::SetupGraphicsPage()
{
    const struct {
        TButton& Button;
        void (TWizardFrm::*Handler)(TObject*);
    } Buttons[] = {
        {Button1, &TWizardFrm::Button1Click},
        {Button3, &TWizardFrm::Button3Click},
        {ExaminarLicBtn, &TWizardFrm::ExaminarLicBtnClick},
        {BUIBtn, &TWizardFrm::BUIBtnClick},
        {ButtonSplashBitmap, &TWizardFrm::ButtonSplashBitmapClick},
        {ButtonGraphicsBackground, &TWizardFrm::ButtonGraphicsBackgroundClick},
        {ButtonButtonsPicture, &TWizardFrm::ButtonButtonsPictureClick},
        {ButtonGraphicsTextColor, &TWizardFrm::ButtonGraphicsTextColorClick},
        {ButtonGraphicsHeadersColor, &TWizardFrm::ButtonGraphicsHeadersColorClick},
        {ButtonButtonsTextColor, &TWizardFrm::ButtonButtonsTextColorClick},
        {ButtonButtonsFocusedColor, &TWizardFrm::ButtonButtonsFocusedColorClick},
        {ButtonButtonsDownColor, &TWizardFrm::ButtonButtonsDownColorClick},
        {ButtonButtonsDisabledColor, &TWizardFrm::ButtonButtonsDisabledColorClick},
    };
    for (const auto& B : Buttons) B.Button.OnClick = [this, H = B.Handler](TObject* S) { (this->*H)(S); };
    const struct {
        TEdit& Edit;
        void (TWizardFrm::*Handler)(TObject*);
    } Edits[] = {
        {EditTextColor, &TWizardFrm::EditTextColorChange},
        {EditHeadersColor, &TWizardFrm::EditHeadersColorChange},
        {EditButtonsTextColor, &TWizardFrm::EditButtonsTextColorChange},
        {EditButtonsFocusedColor, &TWizardFrm::EditButtonsFocusedColorChange},
        {EditButtonsDownColor, &TWizardFrm::EditButtonsDownColorChange},
        {EditButtonsDisabledColor, &TWizardFrm::EditButtonsDisabledColorChange},
    };
    for (const auto& E : Edits) E.Edit.OnChange = [this, H = E.Handler](TObject* S) { (this->*H)(S); };
    CheckBoxUseSplash.OnClick = [this](TObject* S) { CheckBoxUseSplashClick(S); };
    OpenIconDlg.PicturePreview = true;

    // Previews in the free corner of the page, scaled to the required proportions.
    BackgroundPreview.Stretch = true;
    ButtonsPreview.Stretch = true;
    BackgroundPreview.Create(GroupBoxGraphics, {300, 46, 84, 60});
    ButtonsPreview.Create(GroupBoxGraphics, {400, 46, 48, 60});
    EditBackground.OnChange = [this](TObject*) { UpdatePreview(EditBackground, BackgroundPreview); };
    EditButtonsPicture.OnChange = [this](TObject*) { UpdatePreview(EditButtonsPicture, ButtonsPreview); };
}

void TWizardFrm::UpdatePreview(TEdit& Field, TImage& Preview)
{
    // Typing passes through names of no file; those just show nothing.
    TPicture Picture;
    const std::wstring File = Field.Text();
    HBITMAP B = nullptr;
    if (!File.empty() && Picture.LoadFromFile(File) == TPictureStatus::Ok) B = Picture.ReleaseBitmap();
    Preview.SetBitmap(B);
    if (B) {
        Preview.SetHint(std::to_wstring(Picture.Width()) + L" x " + std::to_wstring(Picture.Height()) + L" px");
    } else {
        Preview.SetHint(L"");
    }
}

// --- Browse buttons -------------------------------------------------------

std::wstring TWizardFrm::ToNsisPath(const std::wstring& Path)
{
    const std::wstring D = FolderWithoutSlash(NSISPath);
    if (D.empty() || Path.size() < D.size() || !SameTextAscii(Path.substr(0, D.size()), D)) return Path;
    return ReplaceAll(Path, Path.substr(0, D.size()), L"${NSISDIR}");
}

void TWizardFrm::Browse(TOpenDialog& Dialog, TEdit& Target, const TBrowse& How)
{
    if (How.ClearName) Dialog.FileName.clear();
    if (How.Filter) Dialog.Filter = How.Filter;
    if (How.DefaultExt) Dialog.DefaultExt = How.DefaultExt;
    if (!Dialog.Execute(Handle())) return;
    Target.SetText(How.NsisPath ? ToNsisPath(Dialog.FileName) : Dialog.FileName);
}

void TWizardFrm::Button1Click(TObject*) { Browse(OpenIconDlg, InstIconEdt, {true, nullptr, nullptr, true}); }

void TWizardFrm::Button3Click(TObject*)
{
    const std::wstring Filter = BuildFileFilter({L"ExeFileFilter"});
    SaveDlg.OverwritePrompt = true; // the dialog's own question for an existing file
    Browse(SaveDlg, ExeEdt, {false, Filter.c_str(), L"exe", false});
}

void TWizardFrm::ExaminarLicBtnClick(TObject*) { Browse(OpenLicDlg, LicFileEdt, {false, nullptr, nullptr, false}); }

void TWizardFrm::BUIBtnClick(TObject*) { Browse(OpenIconDlg, UninstIconEdt, {true, IconFilter, nullptr, true}); }

void TWizardFrm::ButtonSplashBitmapClick(TObject*)
{
    Browse(OpenIconDlg, EditSplashBitmap, {true, BitmapFilter, nullptr, false});
}

void TWizardFrm::ButtonGraphicsBackgroundClick(TObject*)
{
    Browse(OpenIconDlg, EditBackground, {true, BackgroundFilter, nullptr, false});
}

void TWizardFrm::ButtonButtonsPictureClick(TObject*)
{
    Browse(OpenIconDlg, EditButtonsPicture, {true, BitmapFilter, nullptr, false});
}

// --- Colours --------------------------------------------------------------

void TWizardFrm::PickColor(TEdit& Edit, TPanel& Shape)
{
    // The dialog opens with the colour it gave last, not with the edit's.
    if (!ColorDlg.Execute(Handle())) return;
    const COLORREF C = ColorDlg.Color & 0x00FFFFFF;
    Edit.SetText(L"0x" + ColorToHex(C));
    Shape.SetColor(C);
}

void TWizardFrm::ColorEditChange(TEdit& Edit, TPanel& Shape)
{
    // Half-typed text is normal here: no message, the preview just waits.
    try {
        std::uint32_t C = 0;
        if (TryHexToColor(Edit.Text(), C)) Shape.SetColor(C);
    } catch (...) {
    }
}

void TWizardFrm::ButtonGraphicsTextColorClick(TObject*) { PickColor(EditTextColor, ShapeTextsColor); }
void TWizardFrm::ButtonGraphicsHeadersColorClick(TObject*) { PickColor(EditHeadersColor, ShapeHeadersColor); }
void TWizardFrm::ButtonButtonsTextColorClick(TObject*) { PickColor(EditButtonsTextColor, ShapeButtonsText); }
void TWizardFrm::ButtonButtonsFocusedColorClick(TObject*) { PickColor(EditButtonsFocusedColor, ShapeButtonsFocused); }
void TWizardFrm::ButtonButtonsDownColorClick(TObject*) { PickColor(EditButtonsDownColor, ShapeButtonsDown); }
void TWizardFrm::ButtonButtonsDisabledColorClick(TObject*)
{
    PickColor(EditButtonsDisabledColor, ShapeButtonsDisabled);
}

void TWizardFrm::EditTextColorChange(TObject*) { ColorEditChange(EditTextColor, ShapeTextsColor); }
void TWizardFrm::EditHeadersColorChange(TObject*) { ColorEditChange(EditHeadersColor, ShapeHeadersColor); }
void TWizardFrm::EditButtonsTextColorChange(TObject*) { ColorEditChange(EditButtonsTextColor, ShapeButtonsText); }
void TWizardFrm::EditButtonsFocusedColorChange(TObject*)
{
    ColorEditChange(EditButtonsFocusedColor, ShapeButtonsFocused);
}
void TWizardFrm::EditButtonsDownColorChange(TObject*) { ColorEditChange(EditButtonsDownColor, ShapeButtonsDown); }
void TWizardFrm::EditButtonsDisabledColorChange(TObject*)
{
    ColorEditChange(EditButtonsDisabledColor, ShapeButtonsDisabled);
}

// --- Splash ---------------------------------------------------------------

void TWizardFrm::CheckBoxUseSplashClick(TObject*)
{
    const bool C = CheckBoxUseSplash.Checked();
    EnableControl(SpinEdit1, C);
    EnableControl(EditSplashBitmap, C);
    if (C) EditSplashBitmap.SetColor(clInfoBk); // the colour of a drop target
    for (TControl* Other : {static_cast<TControl*>(&ButtonSplashBitmap), static_cast<TControl*>(&Label11),
                            static_cast<TControl*>(&LabelSplashBitmapTime)})
        Other->SetEnabled(C);
}

// --- Filling the script generator -----------------------------------------

int TWizardFrm::LicenseSelection()
{
    const auto Children = LicenseForceSelectionChildren();
    for (size_t I = 0; I < Children.size(); ++I) {
        if (auto* R = dynamic_cast<TRadioButton*>(Children[I]); R && R->Checked()) return static_cast<int>(I);
        if (auto* C = dynamic_cast<TCheckBox*>(Children[I]); C && C->Checked()) return static_cast<int>(I);
    }
    return 0;
}

void TWizardFrm::GenerateCode(TStrings& ALines, const std::wstring& AScriptFile)
{
    auto Gen = std::make_unique<TScriptGen>();
    TScriptGen& G = *Gen;
    G.AllowCodeComments = (GetKeyState(VK_SHIFT) & 0x8000) == 0; // Shift held: a script without comments
    G.AppName = NombreEdt.Text();
    G.Version = VersionEdt.Text();
    G.Publisher = PublisherEdt.Text();
    G.WebSite = WebEdt.Text();
    G.InstIcon = InstIconEdt.Text();
    G.ExeInst = ExeEdt.Text();
    G.LangList = {L"English"};
    const std::wstring English = platform::UpperCase(L"English");
    for (int I = 0; I < LangList.Count(); ++I) {
        const std::wstring Caption = LangList.ItemCaption(I);
        if (LangList.Checked(I) && platform::UpperCase(Caption) != English) G.LangList.push_back(Caption);
    }
    G.ModernUI = GuiEdt.ItemIndex() == 0;
    G.Silent = GuiEdt.ItemIndex() == 2;
    // Items by position: bzip2, zlib, LZMA, none; the code names the method.
    static const std::uint8_t Codes[] = {1, 0, 2, 3};
    const int Compress = CompressEdt.ItemIndex();
    CompressionIndex = Compress >= 0 && Compress < 4 ? Codes[Compress] : 255;
    G.UseBG = false;
    G.InstDir = DirEdt.Text();
    G.AllowDirChange = DirChk.Checked();
    G.LicenceFile = LicFileEdt.Text();
    G.PrintLicense = CheckBoxPrintLicense.Checked();
    G.SaveLicense = CheckBoxSaveLicense.Checked();
    G.UseSplash = CheckBoxUseSplash.Checked();
    static const TLicenseForceSelection Choices[] = {lfsNoForce, lsfCheckBox, lsfRadioButtons};
    if (const int L = LicenseSelection(); L < 3) G.LicenseForceSelection = Choices[L];
    G.AssignGroups(Groups());
    G.AllowComponetSelect = CmpChk.Checked();
    G.StartMenuDir = GrupoEdt.Text();
    G.AllowSelectStartMenu = InicioChk.Checked() && InicioChk.Enabled();
    G.CreateWebIcon = WebIconChk.Checked() && WebIconChk.Enabled();
    G.CreateUninstallIcon = UninstIconChk.Checked();
    for (int I = 0; I < IconLst.Count(); ++I) G.AddLink(IconLst.ItemCaption(I) + L"|" + IconLst.ItemText(I, 1));
    G.UseUninstaller = UseUninstChk.Checked();
    G.FinishRun = ProgramaEdt.Text();
    G.FinishParams = ParamsEdt.Text();
    G.FinishReadme = LeameEdt.Text();
    G.UnInstIcon = UninstIconEdt.Text();
    G.MainExe = FirstFile(L".exe");
    G.MainExeDir = FolderWithoutSlash(G.MainExe);
    G.RelativeBase = RelativeChk.Checked() ? AScriptFile : std::wstring();
    G.LMP_UID = EditLM_UID.Text();
    G.Generate(ALines, AScriptFile);
}

// --- Graphics include and picture cutting ---------------------------------

void TWizardFrm::StartSplicer(const wchar_t* Option, const std::wstring& Background)
{
    // The picture goes in double quotes: a folder with blanks stays one argument.
    Seams().ShellOpen(TShellOpen{Handle(), L"open", L"\"" + ProductDir + L"\\Splicer.exe\"",
                                 SplicerParams(Option, Background), L"", SW_HIDE});
    Sleep(SplicerPause);
}

bool TWizardFrm::StageGraphicsInclude(const std::wstring& IncludeFile, const std::vector<std::wstring>& Lines,
                                      TTextEncoding Encoding, std::unique_ptr<TStagedFile>& Staged)
{
    const std::wstring Text = JoinLines(Lines);
    // A character the code page lacks is never written as "?".
    if (Encoding == TTextEncoding::Ansi && !FitsAnsi(Text)) Encoding = TTextEncoding::Utf8;
    if (platform::FileExists(IncludeFile) &&
        ShowMessageBox(Handle(), L"Do you want to overwrite file " + IncludeFile + L"?", L"Confirm",
                       MB_ICONQUESTION | MB_YESNO) != IDYES)
        return true; // No: the file stays as it was
    // The new text is complete on disk before it takes the include's name, so
    // a failed write never leaves the project without its include.
    auto File = std::make_unique<TStagedFile>(IncludeFile);
    if (!File->Write(EncodeText(Text, Encoding))) return false;
    Staged = std::move(File);
    return true;
}

std::vector<std::wstring> TWizardFrm::GraphicsIncludeLines(const TAnalyzer& Analyzer, const std::wstring& AScriptFile)
{
    return GraphicsCodeLines(GraphicsSettingsOf(*this, Analyzer, AScriptFile));
}

bool TWizardFrm::GenerateGraphicsCode(const TAnalyzer& Analyzer, bool bSave, const std::wstring& FilePath,
                                      const std::wstring& FileName, const std::wstring& AScriptFile,
                                      std::unique_ptr<TStagedFile>* Staged)
{
    const TGraphicsSettings S = GraphicsSettingsOf(*this, Analyzer, AScriptFile);
    const std::wstring IncludeFile = GraphicsIncludeName(FilePath, FileName);
    const std::vector<std::wstring> Lines = GraphicsCodeLines(S);

    StartSplicer(L"-c", S.Background);
    CheckAdminRights(PictureFolder(S.Background)); // warns only; the include is written all the same
    if (S.RtlLanguages) StartSplicer(L"-r", S.Background);

    if (!bSave) return true;
    std::unique_ptr<TStagedFile> Own;
    bool Saved = false;
    try {
        Saved = StageGraphicsInclude(IncludeFile, Lines, Analyzer.IncludeEncoding, Staged ? *Staged : Own) &&
                (!Own || Own->Replace());
    } catch (...) {
        Saved = false;
    }
    if (!Saved && !Staged) ShowMessageBox(Handle(), L"Error saving file!", nullptr, MB_ICONERROR | MB_OK);
    return Saved;
}
