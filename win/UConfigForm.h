#pragma once
// The configuration dialog: the path of makensis.exe and the Lumora folder,
// set by browsing or by dropping a file, checked and written to the settings
// INI beside the host program.
#include "DropFilesTarget.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/IniFiles.h"

#include <memory>
#include <string>
#include <vector>

class TConfigForm : public TForm {
public:
    TConfigForm();
    ~TConfigForm() override;

    TGroupBox GroupBox8;
    TEdit CopilEdt;
    TButton ExaminarExeBtn;
    TEdit HTMLEdt;
    TButton ExaminarHtmlBtn;
    TButton AgregarBtn;
    TButton EditarBtn;
    TLabel Label2;
    TLabel Label1;

    std::wstring NSISPath; // shown in CopilEdt
    std::wstring Lumora;   // shown in HTMLEdt

    void GetSettings(const std::wstring& oNSISPath, const std::wstring& LumoraPath);
    void InitializeDragAndDropControls();
    void DropFilesTargetDrop(TObject* Sender, TDropFilesInfo& Info);
    void ExaminarExeBtnClick(TObject* Sender);
    void ExaminarHtmlBtnClick(TObject* Sender);
    void AgregarBtnClick(TObject* Sender);
    void EditarBtnClick(TObject* Sender);
    // Checks both paths and writes them; false after showing why not.
    bool Save();

private:
    // The open-file dialog; true when the user picked a file.
    bool RunAbrirDlg(const std::wstring& Filter, const std::wstring& FileName, const std::wstring& InitialDir,
                     std::wstring& Chosen);
    std::unique_ptr<TCustomIniFile> OptionsIni;
};

// The dialog's two drop targets: 0 on CopilEdt, 1 on HTMLEdt. One dialog at a time.
extern std::vector<std::unique_ptr<TDropFilesTarget>> ConfigDropTargets;
