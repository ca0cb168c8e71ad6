// The wizard window: the state that outlives it, its dialogs, construction,
// the page flow with the convert-mode jump, the finish step and the exit
// question.
#include "UWizard.h"

#include <htmlhelp.h>

#include "converter/Analyzer.h"
#include "update/ApplicationUpdater.h"
#include <shellapi.h>

#include "win/DropFilesTarget.h"
#include "win/MsgDlg.h"
#include "PicturePreview.h"
#include "win/Seam.h"
#include "core/Utils.h"
#include "win/VistaAltFixUnit.h"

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


// --- Dialogs ---

BOOL TWizardOpenDialog::Show(OPENFILENAMEW& O)
{
    if (IsSave()) return Seams().GetSaveFileName(&O);
    TPicturePreview Preview;
    if (PicturePreview) Preview.Attach(O);
    BOOL Ok = Seams().GetOpenFileName(&O);
    // A dialog that cannot take the preview pane still lets the user pick the file.
    if (!Ok && O.lpfnHook && CommDlgExtendedError() == CDERR_DIALOGFAILURE) {
        TPicturePreview::Detach(O);
        Ok = Seams().GetOpenFileName(&O);
    }
    return Ok;
}

BOOL TWizardColorDialog::Show(CHOOSECOLORW& C) { return Seams().ChooseColor(&C); }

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
