#pragma once
// The directory dialog of the files page: a folder whose whole tree is added,
// the destination of its files and their if-file-exists mode. The caller
// presets the destination, shows it, and reads it after it closed.
#include <memory>
#include <string>

#include "win/DropFilesTarget.h"
#include "ui/Controls.h"
#include "ui/Form.h"

class TEditDirectoryFrm : public TForm {
public:
    TEditDirectoryFrm();
    ~TEditDirectoryFrm() override;

    TLabel StaticText1;
    TEdit DirEdt;
    TButton ButtonBrowse;
    TLabel StaticText2;
    TComboBox DestinoEdt; // sorted
    TGroupBox NewGroupBox2;
    TComboBox OverwriteChk;
    TButton AceptarBtn;
    TButton CancelarBtn;

    int Mode() const { return OverwriteChk.ItemIndex() + 1; } // 1..4, 0 when none

    void ButtonBrowseClick(TObject* Sender);
    void InitDropTarget();
    void DropTargetDrop(TObject* Sender, TDropFilesInfo& Info);

private:
    void FormCreate();
    std::unique_ptr<TDropFilesTarget> FDropTarget;
};

// Where the folder picker of the directory dialog starts.
extern std::wstring LastBrowseDir;
// The drop target of the directory dialog being shown, else null.
extern TDropFilesTarget* DirectoryDropTarget;
