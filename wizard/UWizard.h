#pragma once
// The wizard window: eleven pages in one page container, a header panel and
// the Back / Next / Cancel row. A run converts an existing Modern UI script
// (pages 0, 1, 8, 9, 10) or describes a new installer (pages 0 to 10).
//
// The window's code is split by concern:
//   UWizard.cpp          the common dialogs, construction, Next / Back, finish, close
//   UWizardLayout.cpp    the frame and every page's controls, as layout tables
//   UWizardSetup.cpp     SetForm: one step per concern
//   UWizardPages.cpp     UpdatePage and the small change handlers
//   UWizardChecks.cpp    ValidatePage: the checks run by Next
//   UWizardConvert.cpp   the convert-or-new page and its quick check
//   UWizardHelp.cpp      project identifier, manual topics, language file
//   UWizardRun.cpp       the conversion run after the window closed
//   UWizardFiles.cpp     pages 5 and 6: sections, files, shortcuts, drop targets
//   UWizardGraphics.cpp  pages 8 and 9 skin settings, pickers, GenerateCode,
//                        GenerateGraphicsCode
// The wizard state that outlives a window lives in namespace UWizard below;
// wizard sources say `using namespace UWizard;`.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "converter/Analyzer.h"
#include "core/StagedFile.h"
#include "scriptgen/ScriptGen.h"
#include "core/UGlobals.h"
#include "ui/UI.h"

#include "win/UIStateForm.h"
#include "win/UtilsWin.h"

class TDropFilesTarget;
class TDropFilesInfo;
class TVistaAltFix;

// --- Common dialogs of the wizard, run through the seams (win/Seam.h) ---

class TWizardOpenDialog : public TOpenDialog {
public:
    bool PicturePreview = false; // open dialogs: show the selected picture beside the list

protected:
    BOOL Show(OPENFILENAMEW& O) override;
};

class TWizardSaveDialog : public TWizardOpenDialog {
protected:
    bool IsSave() const override { return true; }
};

class TWizardColorDialog : public TColorDialog {
protected:
    BOOL Show(CHOOSECOLORW& C) override;
};

// --- The window ---

class TWizardFrm : public TUIStateForm {
public:
    explicit TWizardFrm(TObject* AOwner = nullptr);
    ~TWizardFrm() override;

    // Page numbers: the index of each page in NB1.
    enum TPageIndex {
        pgWelcome = 0, pgConvertType, pgAppInfo, pgInstOptions, pgDirectorio, pgArchivos,
        pgMenuInicio, pgPostExec, pgUninstOptions, pgGraphics, pgFinish, PageCount
    };
    int CurrentPage() const { return NB1.ActivePageIndex(); }

    void SetForm(const std::wstring& iNSISPath, const std::wstring& iLumoraPath,
                 const std::wstring& iPossibleFileToConvert);

    // --- Frame, page flow and finish (UWizard.cpp) ---
    void SiguienteBtnClick(TObject* Sender);
    void AtrasBtnClick(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // Button is the index of the tool button on Bar that runs Action.
    void SetToolButtonFromLang(TToolBar& Bar, int Button, TAction& Action, const std::wstring& Key);

    // --- Page setup (UWizardPages.cpp) ---
    void UpdatePage();
    void SetTag(TObject* Sender);
    void NombreEdtChange(TObject* Sender);
    void LicFileEdtChange(TObject* Sender);
    void UseUninstChkClick(TObject* Sender);
    void SaveChkClick(TObject* Sender);

    // --- Page checks (UWizardChecks.cpp) ---
    // False when the page must not be left; the message was shown then.
    bool ValidatePage();
    // A text field that the script or the graphics include takes as typed:
    // its page and the name a text past MaxFieldLength is reported by. A
    // Text (not a path) that ends in "$\" is refused: no quoted form closes
    // after it, and its final backslash is not the writers' to drop.
    struct TTypedField {
        TControl* Field;
        int Page;
        const wchar_t* Name;
        bool Text = false;
    };
    std::vector<TTypedField> TypedFields();

    // --- Convert-or-new page (UWizardConvert.cpp) ---
    void RadioButtonOpenClick(TObject* Sender); // a TRadioSender: take ActiveFile, no dialog
    void RadioButtonNewClick(TObject* Sender);

    // --- Identifier and help (UWizardHelp.cpp) ---
    void VersionEdtChange(TObject* Sender);
    void ShowHelp(const std::wstring& Command, int Page);

    // ====================================================================
    // Pages 5 and 6 (sections, files, shortcuts) and the drop targets:
    // UWizardFiles.cpp. Declare their handlers here.
    // --------------------------------------------------------------------
    void SetupFilesPages(); // end of the constructor: wire the commands and handlers of pages 5 and 6
    void GrupoLstClick(TObject* Sender);
    void SaveFileListToSection();
    void GetFileList(TStrings& Lst, const std::wstring& Ext);
    std::wstring FirstFile(const std::wstring& Ext);
    void GetDirList(TStrings& Lst);
    void GetShortCutDirList(TStrings& Lst);
    void RemoveLinksTo(const std::wstring& Path);
    void AddFiles(const std::wstring& Sources, const std::wstring& DestDir, std::uint8_t Overwrite);
    void AddFileRow(const std::wstring& Source, const std::wstring& DestDir, std::uint8_t Overwrite);
    void ComentGrpChange(TObject* Sender);
    void ComentGrpKeyPress(TObject* Sender, wchar_t& Key);
    void GrupoLstDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void GrupoLstDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void GrupoLstDblClick(TObject* Sender);
    void FileLstDblClick(TObject* Sender);
    void IconLstDblClick(TObject* Sender);
    void NuevoGrupoCmdExecute(TObject* Sender);
    void EditarGrupoCmdExecute(TObject* Sender);
    void EliminarGrupoCmdExecute(TObject* Sender);
    void AgregarArchivoCmdExecute(TObject* Sender);
    void AddDirTreeCmdExecute(TObject* Sender);
    void EditarArchivoCmdExecute(TObject* Sender);
    void EliminarArchivoCmdExecute(TObject* Sender);
    void AgregarLinkCmdExecute(TObject* Sender);
    void EditLinkCmdExecute(TObject* Sender);
    void EliminarLinkCmdExecute(TObject* Sender);
    // The enable rules of the commands of pages 5 and 6, run when the window is idle.
    void UpdateFilesActions();
    bool CheckGrupoIdx();
    bool CheckFileSelected();
    void InitializeDragAndDropControls();
    void DropFilesTargetDrop(TObject* Sender, TDropFilesInfo& Info);
    bool FileAlreadyListed(const std::wstring& Source);
    // The sources of the current section, case-folded, while a bulk command
    // adds files to it; rows and entries then grow together.
    class TListedSources;
    TListedSources* FListed = nullptr;
    void GrupoLstMouse(TMessage& M, const TWndMethod& Inherited); // reorder by dragging
    std::unique_ptr<TIdleHook> FFilesIdle;
    bool FDraggingGroup = false;
    int FLastGroupIndex = 0; // the section list never stays without a selection
    // ==================================================================== end of pages 5, 6

    // The section list (UWizard.cpp): GrupoLst's items carry their TSection
    // as item data; FSections owns them.
    TSection* CurrentSection(); // none when no item is selected
    TGroupList Groups() const;  // in list order, each name with its section
    TSection* AddGroup(const std::wstring& Name); // a new last item with a new section

    // ====================================================================
    // Pages 8 and 9 (splash, right-to-left, pictures, colours), the browse
    // buttons and the writers run after the window closed:
    // UWizardGraphics.cpp. Declare their handlers here.
    // --------------------------------------------------------------------
    void SetupGraphicsPage(); // end of the constructor: wire the browse, colour and splash handlers
    // Browse buttons: each runs its dialog and puts the chosen path into its edit.
    void Button1Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void ExaminarLicBtnClick(TObject* Sender);
    void BUIBtnClick(TObject* Sender);
    void ButtonSplashBitmapClick(TObject* Sender);
    void ButtonGraphicsBackgroundClick(TObject* Sender);
    void ButtonButtonsPictureClick(TObject* Sender);
    // Path with the NSIS folder (of NSISPath) written as "${NSISDIR}".
    std::wstring ToNsisPath(const std::wstring& Path);
    // Colour pick buttons and colour edits, six of each.
    void ButtonGraphicsTextColorClick(TObject* Sender);
    void ButtonGraphicsHeadersColorClick(TObject* Sender);
    void ButtonButtonsTextColorClick(TObject* Sender);
    void ButtonButtonsFocusedColorClick(TObject* Sender);
    void ButtonButtonsDownColorClick(TObject* Sender);
    void ButtonButtonsDisabledColorClick(TObject* Sender);
    void EditTextColorChange(TObject* Sender);
    void EditHeadersColorChange(TObject* Sender);
    void EditButtonsTextColorChange(TObject* Sender);
    void EditButtonsFocusedColorChange(TObject* Sender);
    void EditButtonsDownColorChange(TObject* Sender);
    void EditButtonsDisabledColorChange(TObject* Sender);
    void CheckBoxUseSplashClick(TObject* Sender);
    // Position of the first checked child of LicenseForceSelectionBtns, 0 when none.
    int LicenseSelection();
    // After the window closed with OK: the new script into ALines, and the
    // graphics include with the start of the picture-cutting tool.
    void GenerateCode(TStrings& ALines, const std::wstring& AScriptFile);
    // With Staged, the include is only written complete beside its name and
    // Staged holds it, for the run to put in place together with the script
    // (Staged stays empty when nothing is to be written: bSave false, or No to
    // the overwrite question), and a failure is the caller's to report.
    // Without, the include replaces its file at once and a failure shows
    // "Error saving file!". False when the include could not be written.
    bool GenerateGraphicsCode(const TAnalyzer& Analyzer, bool bSave, const std::wstring& FilePath,
                              const std::wstring& FileName, const std::wstring& AScriptFile,
                              std::unique_ptr<TStagedFile>* Staged = nullptr);
    // The include's lines as GenerateGraphicsCode writes them, so that the run
    // can choose the encodings of the script and the include together.
    std::vector<std::wstring> GraphicsIncludeLines(const TAnalyzer& Analyzer, const std::wstring& AScriptFile);
    TImage BackgroundPreview, ButtonsPreview; // scaled pictures of the two fields

private:
    struct TBrowse {
        bool ClearName;         // the dialog starts without a file name
        const wchar_t* Filter;  // null: the dialog keeps its filter
        const wchar_t* DefaultExt;
        bool NsisPath;          // the choice goes through ToNsisPath
    };
    void Browse(TOpenDialog& Dialog, TEdit& Target, const TBrowse& How);
    void PickColor(TEdit& Edit, TPanel& Shape);
    void ColorEditChange(TEdit& Edit, TPanel& Shape);
    void UpdatePreview(TEdit& Field, TImage& Preview);
    void StartSplicer(const wchar_t* Option, const std::wstring& Background);
    bool StageGraphicsInclude(const std::wstring& IncludeFile, const std::vector<std::wstring>& Lines,
                              TTextEncoding Encoding, std::unique_ptr<TStagedFile>& Staged);

public:
    // ==================================================================== end of page 9

    // --- Frame ---
    TPanel PnlMain;                  // header, 58 high, white
    TLabel PageNameLabel;            // bold title
    TLabel PageDescriptionLabel;     // two lines, no accelerators
    TImage InnerImage;               // 55 x 55 at the right
    TBevel Bevel1;                   // bottom line of the header
    TPageControl NB1;
    TPanel Panel2;                   // bottom row, 41 high
    TBevel Bevel2;                   // top line of the bottom row
    TButton AtrasBtn, SiguienteBtn, CancelarBtn;
    TPage Pages[PageCount];

    // --- Page 0: Welcome ---
    TImage WelcomeImage; // 164 x 314 at the left
    TLabel WelcomeLabel1, WelcomeLabel2, WelcomeLabel3, WelcomeLabel4, WelcomeLabel5;

    // --- Page 1: ConvertType ---
    TGroupBox GroupBoxOpen;
    TRadioButton RadioButtonOpen;
    TEdit EditOpenFile;
    TLabel StaticTextNotOpen;
    TGroupBox GroupBoxNew;
    TRadioButton RadioButtonNew;
    TLabel StaticTextNote;

    // --- Page 2: AppInfo ---
    TLabel Label1, Label2, Label3, Label4;
    TEdit NombreEdt, VersionEdt, PublisherEdt, WebEdt;
    TGroupBox GroupBoxLM_UID;
    TEdit EditLM_UID; // read-only

    // --- Page 3: InstOptions ---
    TLabel Label10, Label12, Label5, Label15, Label13;
    TEdit InstIconEdt;
    TButton Button1;
    TEdit ExeEdt;
    TButton Button3;
    TListView LangList; // one column with check boxes
    TComboBox GuiEdt, CompressEdt; // drop-down lists

    // --- Page 4: Directorio ---
    TGroupBox GroupBox2;
    TComboBox DirEdt; // editable
    TCheckBox DirChk;
    TGroupBox GroupBox1;
    TEdit LicFileEdt;
    TButton ExaminarLicBtn;
    TGroupBox LicenseForceSelectionBtns; // children in this order:
    TRadioButton LicenseForceSelectionBtns1, LicenseForceSelectionBtns2, LicenseForceSelectionBtns3;
    TCheckBox CheckBoxPrintLicense, CheckBoxSaveLicense;
    // The five children of LicenseForceSelectionBtns in child order.
    std::vector<TControl*> LicenseForceSelectionChildren();

    // --- Page 5: Archivos ---
    TGroupBox GroupBox5;
    TToolBar TBToolbar2;  // sections: NuevoGrupoCmd, EditarGrupoCmd, EliminarGrupoCmd
    TListView GrupoLst;   // one column, no header; item data: the TSection
    TLabel LabelDescription;
    TEdit ComentGrp;      // multi-line
    TToolBar TBToolbar3;  // files: AgregarArchivoCmd, AddDirTreeCmd, EditarArchivoCmd, EliminarArchivoCmd
    TListView FileLst;    // File, Destination; sub-item 1 (mode) not shown
    TCheckBox CmpChk;
    std::vector<std::unique_ptr<TSection>> FSections; // the sections GrupoLst shows

    // --- Page 6: MenuInicio ---
    TGroupBox GroupBox3;
    TEdit GrupoEdt;
    TCheckBox InicioChk, WebIconChk, UninstIconChk;
    TToolBar TBToolbar1; // TBItem3 new, TBItem2 edit, TBItem1 remove
    static constexpr int TBItem3 = 0, TBItem2 = 1, TBItem1 = 2;
    TListView IconLst;   // Shortcut, Destination file

    // --- Page 7: PostExec ---
    TLabel Label6, Label7, Label8;
    TComboBox ProgramaEdt; // editable
    TEdit ParamsEdt;
    TComboBox LeameEdt;    // editable

    // --- Page 8: UninstOptions ---
    TGroupBox GroupBox4;
    TCheckBox UseUninstChk;
    TLabel Label20;
    TEdit UninstIconEdt;
    TButton BUIBtn;
    TGroupBox GroupBoxLM_UIDConvert; // same place as GroupBox4
    TEdit EditLM_UIDConvert;         // read-only
    TLabel LabelLM_UIDConvert;
    TGroupBox GroupBoxSplash;
    TCheckBox CheckBoxUseSplash;
    TLabel Label11;
    TEdit EditSplashBitmap;
    TButton ButtonSplashBitmap;
    TLabel LabelSplashBitmapTime;
    TSpinEdit SpinEdit1;
    TGroupBox GroupBoxOtherLMSettings;
    TCheckBox CheckBoxRtlLanguages;

    // --- Page 9: Graphics ---
    TGroupBox GroupBoxGraphics;
    TLabel LabelGraphicsBackground;
    TEdit EditBackground;
    TButton ButtonGraphicsBackground;
    TLabel LabelGraphicsTextColor;
    TEdit EditTextColor;
    TPanel ShapeTextsColor; // colour previews: a framed panel filled with the colour
    TButton ButtonGraphicsTextColor;
    TLabel LabelGraphicsHeadersColor;
    TEdit EditHeadersColor;
    TPanel ShapeHeadersColor;
    TButton ButtonGraphicsHeadersColor;
    TGroupBox GroupBoxGraphicsButtons;
    TLabel LabelGraphicsButtons;
    TEdit EditButtonsPicture;
    TButton ButtonButtonsPicture;
    TLabel Label14;
    TEdit EditButtonsTextColor;
    TPanel ShapeButtonsText;
    TButton ButtonButtonsTextColor;
    TLabel Label21;
    TEdit EditButtonsFocusedColor;
    TPanel ShapeButtonsFocused;
    TButton ButtonButtonsFocusedColor;
    TLabel Label18;
    TEdit EditButtonsDownColor;
    TPanel ShapeButtonsDown;
    TButton ButtonButtonsDownColor;
    TLabel Label22;
    TEdit EditButtonsDisabledColor;
    TPanel ShapeButtonsDisabled;
    TButton ButtonButtonsDisabledColor;

    // --- Page 10: Finish ---
    TImage FinishedImage;
    TLabel Label16, Label9, Label17;
    TCheckBox SaveChk, RelativeChk, CompChk;

    // --- Commands (ActionList1) ---
    TAction AgregarArchivoCmd, AddDirTreeCmd, EditarArchivoCmd, EliminarArchivoCmd;
    TAction NuevoGrupoCmd, EliminarGrupoCmd, EditarGrupoCmd;
    TAction AgregarLinkCmd, EliminarLinkCmd, EditLinkCmd;

    // --- Dialogs ---
    TWizardOpenDialog OpenDlg, OpenLicDlg, OpenIconDlg;
    TWizardSaveDialog SaveDlg;
    TWizardColorDialog ColorDlg;

    // Marks of the page setup.
    bool NombreEdtModified = false;

    // The drop targets of this window (UWizard::DropTargets points at them).
    std::vector<std::unique_ptr<TDropFilesTarget>> FDropTargets;

private:
    void CreateControls();
    void LayoutFrame();
    void LayoutPages();
    void ShowPage(int Index);
    void SetPageHeader(const std::wstring& TitleKey, const std::wstring& SubtitleKey);
    void UpdateHaveFiles();
    void DefaultShortcuts();
    void ProjectSettings(); // page 8 in convert mode
    bool WarnAndAbort(const std::wstring& Key, TControl* Control);
    bool AnyLanguageChecked();
    bool CheckPicture(TEdit& Field, int Width, int Height, const std::wstring& EmptyMsg,
                      const std::wstring& SizeQuestion, const std::wstring& UnreadableMsg,
                      const std::wstring& MissingMsg);
    void QuickCheck(const std::wstring& Script);
    void SetOpenChecked(bool Checked); // RadioButtonOpen without its click handler
    // The steps of SetForm.
    void UseLanguageFile();
    void ListLanguages();
    void AddDefaultSections();
    void SetDialogFilters();
    void SetWelcomeTexts();
    void SetCaptionsFromLang();
    void SetColumnsFromLang();
    void ApplyLanguageDefaults();
    void FitUninstallerBox();
    void SetCommandsFromLang();
    void FillToolBars();
    void FitFrameToPage();

    std::unique_ptr<TVistaAltFix> FVistaAltFix;
    bool FHaveTargets = false; // InitializeDragAndDropControls ran for this window
    bool FOpenClickDetached = false; // RadioButtonOpen changes without its handler

public:
    // Private fields of the window, in their order.
    bool HaveFiles = false;
    bool SaveRelative = true;
    bool SaveComp = false;
    bool NeedUpdateLists = true;
};

// The sender that tells RadioButtonOpenClick to take ActiveFile without a dialog.
class TRadioSender : public TObject {
public:
    bool WasAutoFired = false; // neither set nor read
};

// --- Wizard state that outlives a window, one set for the library ---
namespace UWizard {
extern TWizardFrm* WizardFrm;          // the window of the current run
extern std::uint8_t CompressionIndex;   // 0 zlib, 1 bzip2, 2 lzma, 3 none, 255 no line
extern std::vector<TDropFilesTarget*> DropTargets; // owned by the window that made them
extern std::wstring NSISPath;           // full path of makensis.exe
extern std::wstring ProductDir;         // the product folder
extern std::wstring ActiveFile;         // the host's script, or the .nsi dropped last
extern bool OpenDialogCancelled;
extern TScriptFile ScriptFile;
extern std::unique_ptr<TAnalyzer> WizardAnalyzer; // converter object of the script chosen last
extern std::wstring LastDestDir;        // "$INSTDIR" at first
} // namespace UWizard

// --- Helpers of the wizard ---

// An existing file, not a folder; a link counts by its target, a relative path from the current folder.
bool NamesFile(const std::wstring& Path);
// The path with the folder of NSISPath (with its backslash) for every "${NSISDIR}".
std::wstring ExpandNsisDir(const std::wstring& Path);
// Writes the built-in language file of LanguageName to TEMP and selects it.
// Throws std::runtime_error when it cannot be written.
void ExtractLanguageFile(const std::wstring& LanguageName);
// The path ExtractLanguageFile writes.
std::wstring LanguageFilePath(const std::wstring& LanguageName);
// The help function of the F1 hook.
bool WizardHelpCallback(const std::wstring& Command);

// The identifier of a new project from its four application fields, drive C:
// and the local clock.
std::wstring GetLMUID(const std::wstring& Name, const std::wstring& Version, const std::wstring& Publisher,
                      const std::wstring& Web);
// The same from given figures (for the tests): -1 marks an unreadable drive.
std::wstring FormatLMUID(const std::wstring& Name, const std::wstring& Version, const std::wstring& Publisher,
                         const std::wstring& Web, long long FreeBytes, long long TotalBytes,
                         const std::wstring& Date, const std::wstring& Time);
// Free space available to the user and total size of drive C:, -1 each when unreadable.
void DriveFigures(long long& FreeBytes, long long& TotalBytes);
// The local date in the user's short date format and time in the long time format.
std::wstring LocalDateText();
std::wstring LocalTimeText();

// The run after the window closed with OK (UWizardRun.cpp).
// The folder of a script up to its last "\" or ":", and its name less its extension (ScriptNameBase).
void SplitScriptName(const std::wstring& File, std::wstring& Folder, std::wstring& Base);
// The converter's diagnostic text (ShowResults) goes to a message box; the
// library connects it when it is loaded.
void ConnectAnalyzerMessages();
// The error of a script that includes no Modern UI: it cannot be converted.
std::wstring ModernUIMissingText();
// The error of a script that does not fit into memory.
std::wstring ScriptTooLargeText(const std::wstring& Script);
// Both runs write the script and its graphics include together or not at all:
// each text stands complete beside its file before either replaces one, and
// when one cannot be written or put in place, every file is left as it was.
// Failures are shown in error boxes owned by ParentWnd, naming the file;
// ScriptFileName receives the script's path, as given, on success only. A
// script reached through links is the file they lead to, written beside
// itself with its backup and include; a name that is a link leading nowhere is refused.
// Convert mode: rewrites ScriptFile.FileName, keeping the text as it was as ".bak". A backup
// that exists already, a read-only script and a script that is no whole text stop it before
// anything is written.
void ConvertScript(HWND ParentWnd, TWizardFrm& Frm, std::wstring& ScriptFileName);
// New-script mode: the script of the pages and its graphics include, saved under the name
// the finish step's save dialog gave when SaveChk is checked.
void WriteNewScript(HWND ParentWnd, TWizardFrm& Frm, std::wstring& ScriptFileName);

// Manual: ProductDir + "\LumoraManual.chm" and its topics.
std::wstring ManualPath();
std::wstring HelpTopic(const std::wstring& Command, int Page);
inline constexpr const wchar_t* PagesTopic = L"html/Using - Pages.html";
inline constexpr const wchar_t* ConfigureTopic = L"html/Using - Configure Standalone.html";
