// The wizard window: construction and layout, SetForm, the page flow with
// the convert-mode jump, the finish step and the exit question.
#include "UWizard.h"

#include <htmlhelp.h>

#include <climits>

#include "Analyzer.h"
#include "ApplicationUpdater.h"
#include <shellapi.h>

#include "DropFilesTarget.h"
#include "MsgDlg.h"
#include "PicturePreview.h"
#include "Seam.h"
#include "Utils.h"
#include "VistaAltFixUnit.h"

using namespace UWizard;

namespace UWizard {
TWizardFrm* WizardFrm = nullptr;
std::uint8_t CompressionIndex = 0;
std::vector<TDropFilesTarget*> DropTargets;
std::wstring NSISPath;
std::wstring ProductDir;
std::wstring ActiveFile;
bool OpenDialogCancelled = false;
TScriptFile ScriptFile;
std::unique_ptr<TAnalyzer> WizardAnalyzer;
std::wstring LastDestDir = L"$INSTDIR";
} // namespace UWizard

namespace {

// "|"-separated filter text to the dialog's pairs of zero-terminated strings.
std::wstring DialogFilter(const std::wstring& Filter)
{
    std::wstring F = Filter;
    for (auto& C : F)
        if (C == L'|') C = L'\0';
    F.push_back(L'\0');
    F.push_back(L'\0');
    return F;
}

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

// The platform's comma text: items separated by commas, or by blanks outside double quotes.
std::vector<std::wstring> CommaText(const std::wstring& S)
{
    std::vector<std::wstring> R;
    size_t I = 0;
    auto Blank = [](wchar_t C) { return C > 0 && C <= L' '; };
    while (I < S.size()) {
        while (I < S.size() && Blank(S[I])) ++I;
        if (I >= S.size()) break;
        std::wstring Item;
        if (S[I] == L'"') {
            ++I;
            while (I < S.size()) {
                if (S[I] == L'"') {
                    if (I + 1 < S.size() && S[I + 1] == L'"') {
                        Item += L'"';
                        I += 2;
                        continue;
                    }
                    ++I;
                    break;
                }
                Item += S[I++];
            }
        } else {
            while (I < S.size() && S[I] != L',' && !Blank(S[I])) Item += S[I++];
        }
        R.push_back(Item);
        while (I < S.size() && Blank(S[I])) ++I;
        if (I < S.size() && S[I] == L',') ++I;
    }
    return R;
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

// The welcome picture: a blue gradient with the product's mark, drawn once per window.
HBITMAP MakeSidePicture(int W, int H)
{
    BITMAPINFO Bi{};
    Bi.bmiHeader.biSize = sizeof Bi.bmiHeader;
    Bi.bmiHeader.biWidth = W;
    Bi.bmiHeader.biHeight = -H;
    Bi.bmiHeader.biPlanes = 1;
    Bi.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Bmp = CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!Bmp) return nullptr;
    auto* Px = static_cast<std::uint32_t*>(Bits);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const int T = Y * 255 / (H > 1 ? H - 1 : 1);
            const int R = 16 + T / 8, G = 52 + T / 3, B = 120 + T / 2;
            Px[Y * W + X] = static_cast<std::uint32_t>((R << 16) | (G << 8) | (B > 255 ? 255 : B));
        }
    HDC Dc = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Bmp);
    SetBkMode(Dc, TRANSPARENT);
    HPEN Pen = CreatePen(PS_SOLID, 2, RGB(120, 200, 240));
    HGDIOBJ OldPen = SelectObject(Dc, Pen);
    HGDIOBJ OldBrush = SelectObject(Dc, GetStockObject(NULL_BRUSH));
    const int Cx = W / 2, Cy = H / 3, Rad = W / 3;
    Ellipse(Dc, Cx - Rad, Cy - Rad, Cx + Rad, Cy + Rad);
    Ellipse(Dc, Cx - Rad / 2, Cy - Rad / 2, Cx + Rad / 2, Cy + Rad / 2);
    SelectObject(Dc, OldBrush);
    SelectObject(Dc, OldPen);
    DeleteObject(Pen);
    if (H > 100) {
        TFont F;
        F.Name = L"Tahoma";
        F.Size = 16;
        F.Bold = true;
        HFONT Font = CreateFontFrom(F);
        HGDIOBJ OldFont = SelectObject(Dc, Font);
        SetTextColor(Dc, RGB(255, 255, 255));
        RECT R{0, Cy + Rad + 16, W, Cy + Rad + 48};
        DrawTextW(Dc, L"Lumora", -1, &R, DT_CENTER | DT_SINGLELINE);
        SelectObject(Dc, OldFont);
        DeleteObject(Font);
    }
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    return Bmp;
}

} // namespace

// --- Dialogs ---

bool TOpenDialog::Execute(HWND Owner)
{
    // Room for a selection of a whole program folder: 20,000 names and more.
    std::vector<wchar_t> Buf(MultiSelect ? 1 << 20 : 4 * MAX_PATH, L'\0');
    FileName.copy(Buf.data(), std::min(FileName.size(), Buf.size() - 1));
    const std::wstring F = DialogFilter(Filter);
    OPENFILENAMEW O{};
    O.lStructSize = sizeof O;
    O.hwndOwner = Owner;
    O.lpstrFilter = Filter.empty() ? nullptr : F.c_str();
    O.nFilterIndex = 1;
    O.lpstrFile = Buf.data();
    O.nMaxFile = static_cast<DWORD>(Buf.size());
    O.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    O.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    O.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (IsSave()) {
        if (OverwritePrompt) O.Flags |= OFN_OVERWRITEPROMPT;
    } else {
        O.Flags |= OFN_FILEMUSTEXIST;
        if (MultiSelect) O.Flags |= OFN_ALLOWMULTISELECT;
    }
    TPicturePreview Preview;
    if (PicturePreview && !IsSave()) Preview.Attach(O);
    BOOL Ok = IsSave() ? Seams().GetSaveFileName(&O) : Seams().GetOpenFileName(&O);
    // A dialog that cannot take the preview pane still lets the user pick the file.
    if (!Ok && O.lpfnHook && CommDlgExtendedError() == CDERR_DIALOGFAILURE) {
        TPicturePreview::Detach(O);
        Ok = Seams().GetOpenFileName(&O);
    }
    if (!Ok) return false;
    Files.clear();
    const wchar_t* P = Buf.data();
    std::wstring First = P;
    P += First.size() + 1;
    if (MultiSelect && *P) {
        // A folder followed by the names chosen in it.
        std::wstring Dir = First;
        if (!Dir.empty() && Dir.back() != L'\\') Dir += L'\\';
        while (*P) {
            std::wstring Name = P;
            Files.push_back(Dir + Name);
            P += Name.size() + 1;
        }
    } else {
        Files.push_back(First);
    }
    FileName = Files.front();
    return true;
}

bool TColorDialog::Execute(HWND Owner)
{
    CHOOSECOLORW C{};
    C.lStructSize = sizeof C;
    C.hwndOwner = Owner;
    C.rgbResult = Color;
    C.lpCustColors = FCustom;
    C.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!Seams().ChooseColor(&C)) return false;
    Color = C.rgbResult;
    return true;
}

// --- Construction ---

TWizardFrm::TWizardFrm(TObject* /*AOwner*/)
{
    SetBorder(bsDialog);
    SetClientSize(499, 355);
    // The controls start in the font of the built-in language file, so that
    // SetForm re-fonts them only when another language file asks for another.
    Font.Name = L"MS Shell Dlg";
    Font.Size = 8;
    FontChanged();
    Position = poScreenCenter;
    CreateControls();
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    SetupFilesPages();
    SetupGraphicsPage();

    FVistaAltFix = std::make_unique<TVistaAltFix>(this, &WizardHelpCallback);

    // Let files be dropped from a process of lower integrity (Windows 6.0 and later).
    OSVERSIONINFOW V{};
    V.dwOSVersionInfoSize = sizeof V;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool Vista = GetVersionExW(&V) && V.dwMajorVersion >= 6;
#pragma GCC diagnostic pop
    if (Vista)
        if (HMODULE User = LoadLibraryW(L"user32.dll")) {
            using TFilter = BOOL(WINAPI*)(UINT, DWORD);
            if (auto F = reinterpret_cast<TFilter>(
                    reinterpret_cast<void*>(GetProcAddress(User, "ChangeWindowMessageFilter")))) {
                F(WM_DROPFILES, MSGFLT_ADD);
                F(WM_COPYDATA, MSGFLT_ADD);
                F(0x0049, MSGFLT_ADD);
            }
            FreeLibrary(User);
        }
}

TWizardFrm::~TWizardFrm()
{
    // The hook first: it watches this window's forms.
    FVistaAltFix.reset();
    DropTargets.clear();
    FDropTargets.clear();
    if (WizardFrm == this) WizardFrm = nullptr;
}

void TWizardFrm::CreateControls()
{
    LayoutFrame();
    LayoutPages();
}

void TWizardFrm::LayoutFrame()
{
    PnlMain.SetColor(clWhite);
    Panel2.SetColor(clBtnFace);
    Bevel1.Shape = TBevel::bsBottomLine;
    Bevel2.Shape = TBevel::bsTopLine;
    PageDescriptionLabel.ShowAccelChar = false;
    Layout({
        {&PnlMain, nullptr, {0, 0, 499, 58}},
        {&PageNameLabel, &PnlMain, {16, 8, 404, 16}},
        {&PageDescriptionLabel, &PnlMain, {28, 26, 392, 28}},
        {&InnerImage, &PnlMain, {436, 2, 55, 55}},
        {&Bevel1, &PnlMain, {0, 56, 499, 2}},
        {&NB1, nullptr, {0, 58, 499, 256}},
        {&Panel2, nullptr, {0, 314, 499, 41}},
        {&Bevel2, &Panel2, {0, 0, 499, 2}},
        {&AtrasBtn, &Panel2, {245, 9, 75, 25}},
        {&SiguienteBtn, &Panel2, {320, 9, 75, 25}},
        {&CancelarBtn, &Panel2, {411, 9, 75, 25}},
    });
    PnlMain.Hide();
    static const wchar_t* const Names[PageCount] = {L"Welcome",  L"ConvertType", L"AppInfo",    L"InstOptions",
                                                    L"Directorio", L"Archivos",   L"MenuInicio", L"PostExec",
                                                    L"UninstOptions", L"Graphics", L"Finish"};
    for (int I = 0; I < PageCount; ++I) NB1.AddPage(Pages[I], Names[I]);
    InnerImage.SetBitmap(MakeSidePicture(55, 55));
    SiguienteBtn.SetDefault(true);
    SiguienteBtn.OnClick = [this](TObject* S) { SiguienteBtnClick(S); };
    AtrasBtn.OnClick = [this](TObject* S) { AtrasBtnClick(S); };
    CancelarBtn.SetCancel(true);
    CancelarBtn.ModalResult = mrCancel;
}

void TWizardFrm::LayoutPages()
{
    TPage* P = Pages;
    const TColor Red = RGB(255, 0, 0);

    // Page 0: Welcome (the page fills the window's height).
    Layout({
        {&WelcomeImage, &P[pgWelcome], {0, 0, 164, 314}},
        {&WelcomeLabel1, &P[pgWelcome], {176, 12, 312, 44}},
        {&WelcomeLabel2, &P[pgWelcome], {176, 66, 312, 80}},
        {&WelcomeLabel3, &P[pgWelcome], {176, 150, 312, 54}},
        {&WelcomeLabel4, &P[pgWelcome], {176, 210, 312, 28}},
        {&WelcomeLabel5, &P[pgWelcome], {176, 244, 312, 66}},
    });
    WelcomeImage.SetBitmap(MakeSidePicture(164, 314));
    TFont Big = Font;
    Big.Size = 12;
    Big.Bold = true;
    WelcomeLabel1.SetFont(Big);
    TFont Bold = Font;
    Bold.Bold = true;
    WelcomeLabel5.SetFont(Bold);

    // Page 1: ConvertType. Fixed English texts.
    StaticTextNotOpen.ShowAccelChar = false;
    StaticTextNote.ShowAccelChar = false;
    Layout({
        {&GroupBoxOpen, &P[pgConvertType], {16, 4, 467, 128},
         L"Convert existing script - your previously created regular installer will be conveted "},
        {&RadioButtonOpen, &GroupBoxOpen, {12, 20, 200, 17}, L"&Open file"},
        {&EditOpenFile, &GroupBoxOpen, {12, 42, 443, 21}},
        {&StaticTextNotOpen, &GroupBoxOpen, {12, 68, 443, 56},
         L"Notice: option 'Open file' will convert script of your existing installer into skinned Lumora Powered "
         L"Installer. Special features in your script may need to be tuned manually." +
             std::wstring(26, L' ') +
             L"If script file you select is opened in an IDE or editor you may need to reload it when Wizard is "
             L"finished."},
        {&GroupBoxNew, &P[pgConvertType], {16, 140, 467, 100}, L"Create new installer (Lumora Powered Installer) "},
        {&RadioButtonNew, &GroupBoxNew, {12, 20, 250, 17}, L"&Create new script file"},
        {&StaticTextNote, &GroupBoxNew, {12, 44, 443, 44},
         L"Notice: option 'Create new script file' will create new installer with all features from Lumora "
         L"package - like background, skinned buttons, ...) without any problems. "},
    });
    GroupBoxOpen.SetHint(L"This option is suitable when you have a working script for your installer and you wish "
                         L"to enhance it (to skin it with Lumora). ");
    RadioButtonOpen.SetHint(L"Open file - use this option to convert any existing script (any NSIS script which is "
                            L"based on MUI or MUI2) ");
    EditOpenFile.SetHint(L"Open file - use this option to convert an existing script (a NSIS script which is based "
                         L"on MUI2) ");
    EditOpenFile.HelpKeyword = L"Drag a .nsi file here to convert it";
    EditOpenFile.SetCueBanner(EditOpenFile.HelpKeyword);
    GroupBoxNew.SetHint(L"If you select this options Wizard offers you many options - how your new installer will "
                        L"look, which files it will contain and many other features. ");
    RadioButtonNew.SetHint(L"Create new script file - use this option to create new script from scratch. ");
    StaticTextNotOpen.SetTextColor(Red);
    StaticTextNote.SetTextColor(Red);
    StaticTextNotOpen.Hide();
    StaticTextNote.Hide();
    RadioButtonOpen.OnClick = [this](TObject* S) {
        if (!FOpenClickDetached) RadioButtonOpenClick(S);
    };
    RadioButtonNew.OnClick = [this](TObject* S) { RadioButtonNewClick(S); };

    // Page 2: AppInfo.
    Layout({
        {&Label1, &P[pgAppInfo], {24, 20, 150, 13}},
        {&NombreEdt, &P[pgAppInfo], {180, 16, 290, 21}},
        {&Label2, &P[pgAppInfo], {24, 50, 150, 13}},
        {&VersionEdt, &P[pgAppInfo], {180, 46, 290, 21}},
        {&Label3, &P[pgAppInfo], {24, 80, 150, 13}},
        {&PublisherEdt, &P[pgAppInfo], {180, 76, 290, 21}},
        {&Label4, &P[pgAppInfo], {24, 110, 150, 13}},
        {&WebEdt, &P[pgAppInfo], {180, 106, 290, 21}},
        {&GroupBoxLM_UID, &P[pgAppInfo], {16, 150, 467, 58}, L"Lumora Project Unique Identifier (LMP_UID): "},
        {&EditLM_UID, &GroupBoxLM_UID, {12, 22, 443, 21}},
    });
    EditLM_UID.SetReadOnly(true);
    EditLM_UID.SetColor(clSystem | COLOR_INACTIVEBORDER);
    NombreEdt.OnChange = [this](TObject* S) { NombreEdtChange(S); };
    for (TEdit* E : {&VersionEdt, &PublisherEdt, &WebEdt}) E->OnChange = [this](TObject* S) { VersionEdtChange(S); };

    // Page 3: InstOptions.
    GuiEdt.DropDownList = true;
    CompressEdt.DropDownList = true;
    LangList.CheckBoxes = true;
    LangList.ShowColumnHeaders = false;
    Layout({
        {&Label10, &P[pgInstOptions], {24, 14, 120, 13}},
        {&InstIconEdt, &P[pgInstOptions], {150, 10, 292, 21}},
        {&Button1, &P[pgInstOptions], {446, 10, 24, 21}, L"..."},
        {&Label12, &P[pgInstOptions], {24, 42, 120, 13}},
        {&ExeEdt, &P[pgInstOptions], {150, 38, 292, 21}},
        {&Button3, &P[pgInstOptions], {446, 38, 24, 21}, L"..."},
        {&Label5, &P[pgInstOptions], {24, 70, 120, 13}},
        {&LangList, &P[pgInstOptions], {150, 66, 320, 112}},
        {&Label15, &P[pgInstOptions], {24, 190, 120, 13}},
        {&GuiEdt, &P[pgInstOptions], {150, 186, 160, 21}},
        {&Label13, &P[pgInstOptions], {24, 220, 120, 13}},
        {&CompressEdt, &P[pgInstOptions], {150, 216, 160, 21}},
    });
    LangList.AddColumn(L"", 296);

    // Page 4: Directorio.
    Layout({
        {&GroupBox2, &P[pgDirectorio], {16, 4, 467, 72}},
        {&DirEdt, &GroupBox2, {12, 20, 443, 21}},
        {&DirChk, &GroupBox2, {12, 48, 443, 17}},
        {&GroupBox1, &P[pgDirectorio], {16, 82, 467, 168}},
        {&LicFileEdt, &GroupBox1, {12, 20, 415, 21}},
        {&ExaminarLicBtn, &GroupBox1, {431, 20, 24, 21}, L"..."},
        {&LicenseForceSelectionBtns, &GroupBox1, {12, 50, 443, 108}},
        {&LicenseForceSelectionBtns1, &LicenseForceSelectionBtns, {12, 22, 200, 17}},
        {&LicenseForceSelectionBtns2, &LicenseForceSelectionBtns, {12, 46, 200, 17}},
        {&LicenseForceSelectionBtns3, &LicenseForceSelectionBtns, {12, 70, 200, 17}},
        {&CheckBoxPrintLicense, &LicenseForceSelectionBtns, {220, 22, 215, 17}, L"Add Print button to License page"},
        {&CheckBoxSaveLicense, &LicenseForceSelectionBtns, {220, 46, 215, 17}, L"Add Save button to License page"},
    });
    DirEdt.SetItems({L"", L"$PROGRAMFILES", L"$TEMP", L"$DESKTOP", L"$SYSDIR", L"$EXEDIR", L"$WINDIR", L"$STARTMENU",
                     L"$SMPROGRAMS", L"$QUICKLAUNCH"});
    DirChk.SetChecked(true);
    DirEdt.OnChange = [this](TObject* S) { SetTag(S); };
    LicFileEdt.OnChange = [this](TObject* S) { LicFileEdtChange(S); };

    // Page 5: Archivos.
    GrupoLst.ShowColumnHeaders = false;
    FileLst.ColumnClick = false;
    ComentGrp.Multiline = true;
    Layout({
        {&GroupBox5, &P[pgArchivos], {16, 2, 465, 217}},
        {&TBToolbar2, &GroupBox5, {8, 14, 137, 26}},
        {&GrupoLst, &GroupBox5, {8, 42, 137, 105}},
        {&LabelDescription, &GroupBox5, {8, 151, 137, 13}},
        {&ComentGrp, &GroupBox5, {8, 166, 137, 41}},
        {&TBToolbar3, &GroupBox5, {152, 14, 305, 26}},
        {&FileLst, &GroupBox5, {152, 42, 305, 169}},
        {&CmpChk, &P[pgArchivos], {16, 226, 465, 17}},
    });
    GrupoLst.AddColumn(L"", 113);
    FileLst.AddColumn(L"", 200);
    FileLst.AddColumn(L"", 100);
    CmpChk.SetChecked(true);
    // The description is typed as one line: no scroll bars in its small box.
    ShowScrollBar(ComentGrp.Handle(), SB_BOTH, FALSE);

    // Page 6: MenuInicio.
    TBToolbar1.ShowCaptions = true;
    IconLst.ColumnClick = false;
    Layout({
        {&GroupBox3, &P[pgMenuInicio], {16, 4, 465, 56}},
        {&GrupoEdt, &GroupBox3, {12, 22, 441, 21}},
        {&InicioChk, &P[pgMenuInicio], {16, 66, 465, 17}},
        {&WebIconChk, &P[pgMenuInicio], {16, 86, 465, 17}},
        {&UninstIconChk, &P[pgMenuInicio], {16, 106, 465, 17}},
        {&TBToolbar1, &P[pgMenuInicio], {16, 130, 449, 25}},
        {&IconLst, &P[pgMenuInicio], {16, 158, 449, 89}},
    });
    IconLst.AddColumn(L"", 200);
    IconLst.AddColumn(L"", 200);
    WebIconChk.SetChecked(true);
    UninstIconChk.SetChecked(true);

    // Page 7: PostExec.
    Layout({
        {&Label6, &P[pgPostExec], {24, 24, 100, 13}},
        {&ProgramaEdt, &P[pgPostExec], {130, 20, 340, 21}},
        {&Label7, &P[pgPostExec], {24, 56, 100, 13}},
        {&ParamsEdt, &P[pgPostExec], {130, 52, 340, 21}},
        {&Label8, &P[pgPostExec], {24, 88, 100, 13}},
        {&LeameEdt, &P[pgPostExec], {130, 84, 340, 21}},
    });
    ProgramaEdt.OnChange = [this](TObject* S) { SetTag(S); };

    // Page 8: UninstOptions. UseUninstChk and CheckBoxUseSplash sit on their group's frame.
    SpinEdit1.MinValue = INT_MIN + 1; // no limits
    SpinEdit1.MaxValue = INT_MAX;
    SpinEdit1.Increment = 100;
    Layout({
        {&GroupBox4, &P[pgUninstOptions], {16, 10, 467, 66}},
        {&Label20, &GroupBox4, {12, 30, 112, 13}},
        {&UninstIconEdt, &GroupBox4, {126, 26, 301, 21}},
        {&BUIBtn, &GroupBox4, {431, 26, 24, 21}, L"..."},
        {&UseUninstChk, &P[pgUninstOptions], {24, 9, 120, 17}},
        {&GroupBoxLM_UIDConvert, &P[pgUninstOptions], {16, 4, 467, 72},
         L"Lumora Project Unique Identifier (LMP_UID): "},
        {&LabelLM_UIDConvert, &GroupBoxLM_UIDConvert, {12, 18, 443, 13},
         L"Built from the defines of the script; the converted script carries it."},
        {&EditLM_UIDConvert, &GroupBoxLM_UIDConvert, {12, 38, 443, 21}},
        {&GroupBoxSplash, &P[pgUninstOptions], {16, 86, 467, 80}},
        {&Label11, &GroupBoxSplash, {12, 28, 104, 13}, L"Splash picture:"},
        {&EditSplashBitmap, &GroupBoxSplash, {118, 24, 309, 21}},
        {&ButtonSplashBitmap, &GroupBoxSplash, {431, 24, 24, 21}, L"..."},
        {&LabelSplashBitmapTime, &GroupBoxSplash, {12, 55, 443, 13},
         L"Show splash for:                                             (miliseconds)"},
        {&SpinEdit1, &GroupBoxSplash, {100, 51, 90, 21}},
        {&CheckBoxUseSplash, &P[pgUninstOptions], {24, 85, 110, 17}, L"Use splash image "},
        {&GroupBoxOtherLMSettings, &P[pgUninstOptions], {16, 176, 467, 56}, L"Other settings for Lumora: "},
        {&CheckBoxRtlLanguages, &GroupBoxOtherLMSettings, {12, 24, 443, 17},
         L"Add support for RTL languages (Note that some RTL languages require Unicode NSIS.)"},
    });
    UseUninstChk.SetChecked(true);
    UseUninstChk.OnClick = [this](TObject* S) { UseUninstChkClick(S); };
    EditLM_UIDConvert.SetReadOnly(true);
    EditLM_UIDConvert.SetColor(clSystem | COLOR_INACTIVEBORDER);
    GroupBoxLM_UIDConvert.Hide();
    const std::wstring SplashHint = L"Use splash image which is used for splash bitmap (shown when installer starts). ";
    CheckBoxUseSplash.SetHint(SplashHint);
    GroupBoxSplash.SetHint(SplashHint);
    EditSplashBitmap.SetHint(L"Picture shown at installer start. It is a bitmap image (.bmp) with arbitrary size. "
                             L"Recommended format is 24bit file, but this is not necessary. ");
    SpinEdit1.SetHint(L"This symbol sets how long the picture defined with LUMORA_SPLASH_BITMAP will be shown. Time "
                      L"is in miliseconds. ");
    SpinEdit1.SetValue(5000);
    for (TControl* C : std::initializer_list<TControl*>{&Label11, &EditSplashBitmap, &ButtonSplashBitmap,
                                                        &LabelSplashBitmapTime, &SpinEdit1})
        C->SetEnabled(false);
    EditSplashBitmap.SetColor(clBtnFace);
    GroupBoxOtherLMSettings.SetHint(L"Add support for RTL languages which is used for definition of RTL image. ");
    CheckBoxRtlLanguages.SetHint(L"If checked, RTL version of background images is automatically generated. ");

    // Page 9: Graphics. Fixed English texts.
    struct TColorRow {
        TLabel& Label;
        TEdit& Edit;
        TPanel& Shape;
        TButton& Button;
    };
    Layout({
        {&GroupBoxGraphics, &P[pgGraphics], {8, 2, 483, 250}, L"Graphic settings for Lumora:  "},
        {&LabelGraphicsBackground, &GroupBoxGraphics, {12, 24, 110, 13}, L"Background picture:"},
        {&EditBackground, &GroupBoxGraphics, {124, 20, 317, 21}},
        {&ButtonGraphicsBackground, &GroupBoxGraphics, {445, 20, 26, 21}, L"..."},
        {&LabelGraphicsTextColor, &GroupBoxGraphics, {12, 54, 110, 13}, L"Texts color:"},
        {&EditTextColor, &GroupBoxGraphics, {124, 50, 80, 21}, L"0xFFFFFF"},
        {&ShapeTextsColor, &GroupBoxGraphics, {208, 50, 21, 21}},
        {&ButtonGraphicsTextColor, &GroupBoxGraphics, {233, 50, 26, 21}, L"..."},
        {&LabelGraphicsHeadersColor, &GroupBoxGraphics, {12, 82, 110, 13}, L"Headers color:"},
        {&EditHeadersColor, &GroupBoxGraphics, {124, 78, 80, 21}, L"0xFFFFFF"},
        {&ShapeHeadersColor, &GroupBoxGraphics, {208, 78, 21, 21}},
        {&ButtonGraphicsHeadersColor, &GroupBoxGraphics, {233, 78, 26, 21}, L"..."},
        {&GroupBoxGraphicsButtons, &GroupBoxGraphics, {8, 110, 467, 118},
         L"Graphic settings for buttons - picture and text colors: "},
        {&LabelGraphicsButtons, &GroupBoxGraphicsButtons, {12, 26, 100, 13}, L"Buttons picture:"},
        {&EditButtonsPicture, &GroupBoxGraphicsButtons, {116, 22, 309, 21}},
        {&ButtonButtonsPicture, &GroupBoxGraphicsButtons, {429, 22, 26, 21}, L"..."},
        {&Label14, &GroupBoxGraphicsButtons, {12, 56, 86, 13}, L"Normal color:"},
        {&EditButtonsTextColor, &GroupBoxGraphicsButtons, {100, 52, 70, 21}, L"0x000000"},
        {&ShapeButtonsText, &GroupBoxGraphicsButtons, {174, 52, 21, 21}},
        {&ButtonButtonsTextColor, &GroupBoxGraphicsButtons, {199, 52, 26, 21}, L"..."},
        {&Label21, &GroupBoxGraphicsButtons, {240, 56, 84, 13}, L"Focused color:"},
        {&EditButtonsFocusedColor, &GroupBoxGraphicsButtons, {326, 52, 70, 21}, L"0x000000"},
        {&ShapeButtonsFocused, &GroupBoxGraphicsButtons, {400, 52, 21, 21}},
        {&ButtonButtonsFocusedColor, &GroupBoxGraphicsButtons, {425, 52, 26, 21}, L"..."},
        {&Label18, &GroupBoxGraphicsButtons, {12, 86, 86, 13}, L"Pressed color:"},
        {&EditButtonsDownColor, &GroupBoxGraphicsButtons, {100, 82, 70, 21}, L"0x000000"},
        {&ShapeButtonsDown, &GroupBoxGraphicsButtons, {174, 82, 21, 21}},
        {&ButtonButtonsDownColor, &GroupBoxGraphicsButtons, {199, 82, 26, 21}, L"..."},
        {&Label22, &GroupBoxGraphicsButtons, {240, 86, 84, 13}, L"Disabled color:"},
        {&EditButtonsDisabledColor, &GroupBoxGraphicsButtons, {326, 82, 70, 21}, L"0x000000"},
        {&ShapeButtonsDisabled, &GroupBoxGraphicsButtons, {400, 82, 21, 21}},
        {&ButtonButtonsDisabledColor, &GroupBoxGraphicsButtons, {425, 82, 26, 21}, L"..."},
    });
    GroupBoxGraphics.SetHint(L"This is new page added to the wizard. It contains core items for proper skinning of "
                             L"NSIS installer. This is the most important page for Lumora Wizard. ");
    EditBackground.SetHint(L"Background picture for installer. Picture should be 690 (width) x 496 (height) px");
    EditButtonsPicture.SetHint(L"Required format: .bmp file with 4 image states (normal, focused, pressed, disabled) "
                               L"should be 83x26 px, together 83 x 104 px.");
    GroupBoxGraphicsButtons.SetHint(L"Graphic settings for buttons - picture and text colors");
    for (TButton* B : {&ButtonGraphicsBackground, &ButtonButtonsPicture})
        B->SetHint(L"Click this button to select picture from file");
    const std::wstring PickHint = L"You can type color manually as 0xRRGGBB or click button Browse  to select desired "
                                  L"color from color selection dialog. ";
    const TColorRow Rows[] = {
        {LabelGraphicsTextColor, EditTextColor, ShapeTextsColor, ButtonGraphicsTextColor},
        {LabelGraphicsHeadersColor, EditHeadersColor, ShapeHeadersColor, ButtonGraphicsHeadersColor},
        {Label14, EditButtonsTextColor, ShapeButtonsText, ButtonButtonsTextColor},
        {Label21, EditButtonsFocusedColor, ShapeButtonsFocused, ButtonButtonsFocusedColor},
        {Label18, EditButtonsDownColor, ShapeButtonsDown, ButtonButtonsDownColor},
        {Label22, EditButtonsDisabledColor, ShapeButtonsDisabled, ButtonButtonsDisabledColor},
    };
    const wchar_t* const EditHints[] = {
        L"Color of all labels in installer. This color is defined as in common graphic programs or CSS colors. Its "
        L"format is 0xRRGGBB ",
        L"Color of all header texts in installer. This color is defined as in common graphic programs or CSS colors. "
        L"Its format is 0xRRGGBB ",
        L"Color of all button texts in installer. This color is defined as in common graphic programs or CSS colors. "
        L"Its format is 0xRRGGBB ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are focused. ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are pressed down. ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are disabled. ",
    };
    const wchar_t* const ShapeHints[] = {L"Color of all labels in installer. ",
                                         L"Color of all header texts in installer.",
                                         L"Color of all button texts in installer.", EditHints[3], EditHints[4],
                                         EditHints[5]};
    for (size_t I = 0; I < std::size(Rows); ++I) {
        Rows[I].Edit.SetHint(EditHints[I]);
        Rows[I].Shape.SetHint(ShapeHints[I]);
        Rows[I].Button.SetHint(PickHint);
        Rows[I].Shape.BevelOuter = TPanel::bvLowered;
        Rows[I].Shape.SetColor(I < 2 ? clWhite : clBlack);
    }

    // Page 10: Finish.
    Layout({
        {&FinishedImage, &P[pgFinish], {0, 0, 164, 314}},
        {&Label16, &P[pgFinish], {176, 12, 312, 44}},
        {&Label9, &P[pgFinish], {176, 66, 312, 28}},
        {&Label17, &P[pgFinish], {176, 100, 312, 28}},
        {&SaveChk, &P[pgFinish], {176, 160, 312, 17}},
        {&RelativeChk, &P[pgFinish], {176, 184, 312, 17}},
        {&CompChk, &P[pgFinish], {176, 208, 312, 17}},
    });
    Label16.SetFont(Big);
    SaveChk.SetChecked(true);
    SaveChk.SetEnabled(false);
    RelativeChk.SetChecked(true);
    CompChk.SetChecked(true);
    SaveChk.OnClick = [this](TObject* S) { SaveChkClick(S); };

    for (TAction* A : {&AgregarArchivoCmd, &AddDirTreeCmd, &EditarArchivoCmd, &EliminarArchivoCmd, &NuevoGrupoCmd,
                       &EliminarGrupoCmd, &EditarGrupoCmd, &AgregarLinkCmd, &EliminarLinkCmd, &EditLinkCmd})
        AddAction(*A);
}

std::vector<TControl*> TWizardFrm::LicenseForceSelectionChildren()
{
    return {&LicenseForceSelectionBtns1, &LicenseForceSelectionBtns2, &LicenseForceSelectionBtns3,
            &CheckBoxPrintLicense, &CheckBoxSaveLicense};
}

// --- The section list ---

TGroupList TWizardFrm::Groups() const
{
    TGroupList L;
    for (int I = 0; I < GrupoLst.Count(); ++I)
        L.push_back({GrupoLst.ItemCaption(I), reinterpret_cast<TSection*>(GrupoLst.ItemData(I))});
    return L;
}

TSection* TWizardFrm::AddGroup(const std::wstring& Name)
{
    FSections.push_back(std::make_unique<TSection>());
    TSection* S = FSections.back().get();
    GrupoLst.AddItem(Name, {}, reinterpret_cast<LPARAM>(S));
    return S;
}

TSection* TWizardFrm::CurrentSection()
{
    const int I = GrupoLst.Selected();
    return I < 0 ? nullptr : reinterpret_cast<TSection*>(GrupoLst.ItemData(I));
}

// --- SetForm ---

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

    ExtractLanguageFile(L"English");
    TFontSpec Spec;
    SetDialogFont(Spec);
    const bool NewFont = Spec.Name != Font.Name || Spec.Size != Font.Size;
    if (NewFont) {
        Font.Name = Spec.Name;
        Font.Size = Spec.Size;
        FontChanged();
    }

    SaveRelative = true;
    SaveComp = false;
    NeedUpdateLists = true;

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

    ListLanguages();

    // Sections and the files of the first one.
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

    ShowPage(pgWelcome);
    SaveFileListToSection();
    UpdatePage();

    SetCaption(WizardName);
    OpenLicDlg.Filter = BuildFileFilter({L"LicFileFilter", L"RTFFileFilter", L"TextFileFilter"});
    OpenIconDlg.Filter = BuildFileFilter({L"IconFileFilter"});

    // Page 0.
    WelcomeLabel1.SetCaption(L"Welcome to the Lumora Wizard for NSIS");
    WelcomeLabel2.SetCaption(GetLangString(L"WelcomeLabel2"));
    WelcomeLabel3.SetCaption(GetLangString(L"WelcomeLabel3"));
    WelcomeLabel4.SetCaption(GetLangString(L"WelcomeLabel4"));
    WelcomeLabel5.SetCaption(std::wstring(L"Please note that this wizard is intended only for\r\n") + ProductName +
                             L" (" + ProductBuild + L").\r\nSee the product`s documentation or visit it`s homepage\r\n" +
                             L"at " + HostOf(ProductWebSite) + L" for more info.");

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
    ApplyLanguageDefaults();

    // The check box sits on its group's frame: only as wide as its caption.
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

    // Page 10 and the commands.
    const std::pair<TControl*, const wchar_t*> Captions10[] = {
        {&Label16, L"FinishLabel1"}, {&Label9, L"FinishLabel2"},     {&Label17, L"FinishLabel3"},
        {&SaveChk, L"SaveScript"},   {&RelativeChk, L"RelativePaths"}, {&CompChk, L"CompScript"},
    };
    for (const auto& [C, Key] : Captions10) C->SetCaption(GetLangString(Key));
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
    std::wstring S = GetLangString(Key), Part;
    TActionText T;
    CutFirst(S, L'|', Part);
    T.Caption = Part;
    CutFirst(S, L'|', Part);
    if (!Trim(Part).empty()) T.ShortCut = TextToShortCut(Trim(Part));
    std::wstring Caption = T.Caption;
    if (auto Amp = Caption.find(L'&'); Amp != std::wstring::npos) Caption.erase(Amp, 1);
    CutFirst(S, L'|', Part);
    T.Hint = Caption + L"|" + Part;
    Action.SetText(T);
}

// --- Page flow ---

void TWizardFrm::ShowPage(int Index)
{
    NB1.SetActivePageIndex(Index);
}

// Pages 0 and 10 have no header: the page container then reaches the top.
void TWizardFrm::FitFrameToPage()
{
    const bool Header = PnlMain.Visible();
    NB1.SetBounds(Header ? TBounds{0, 58, 499, 256} : TBounds{0, 0, 499, 314});
    const int P = NB1.ActivePageIndex();
    if (P >= 0) NB1.Page(P).SetBounds({0, 0, NB1.ClientWidth(), NB1.ClientHeight()});
}

void TWizardFrm::SiguienteBtnClick(TObject* /*Sender*/)
{
    const int P = CurrentPage();
    if (!ValidatePage()) return;
    if (P == pgWelcome) {
        InitializeDragAndDropControls();
        StartUpdateCheck();
    }
    if (P < NB1.PageCount() - 1) {
        ShowPage(P == pgConvertType && ScriptFile.ConvertMode != enNewFile ? pgUninstOptions : P + 1);
        UpdatePage();
        return;
    }
    // The finish step.
    SaveDlg.FileName.clear();
    if (SaveChk.Checked()) {
        SaveDlg.Filter = BuildFileFilter({L"NSISFileFilter"});
        SaveDlg.DefaultExt = L"nsi";
        SaveDlg.OverwritePrompt = true;
        if (!SaveDlg.Execute(Handle())) return;
    }
    ModalResult = mrOk;
}

void TWizardFrm::AtrasBtnClick(TObject* /*Sender*/)
{
    const int P = CurrentPage();
    if (P == pgWelcome) return;
    ShowPage(P == pgUninstOptions && ScriptFile.ConvertMode != enNewFile ? pgConvertType : P - 1);
    UpdatePage();
}

void TWizardFrm::FormCloseQuery(TObject* /*Sender*/, bool& CanClose)
{
    if (ModalResult == mrCancel)
        CanClose = QuestionDlg(GetLangString(L"ExitWizardPrompt"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (CanClose && HtmlHelpFunc)
        HtmlHelpFunc(Handle(), (ProductDir + L"\\LumoraManual.chm").c_str(), HH_CLOSE_ALL, 0);
}
