#pragma once
// The file dialog of the files page: the source of one or several files, the
// destination folder and the if-file-exists mode of a file entry.
#include <cstdint>
#include <memory>
#include <string>

#include "win/DropFilesTarget.h"
#include "UWizard.h"

// The four if-file-exists texts, in mode order (position + 1 is the mode).
inline constexpr const wchar_t* OverwriteModeKeys[] = {L"OverwriteOn", L"OverwriteOff", L"OverwriteTry",
                                                       L"OverwriteIfNewer"};

// What the file, directory and shortcut dialogs share.
// A fixed frame at Position, the language file's dialog font, the client size.
void SetUpEditDialog(TForm& Form, TPosition Position, int Width, int Height);
// OK ends the dialog with mrOk and takes Enter; Cancel with mrCancel and takes Esc.
void SetUpOkCancel(TButton& Ok, TButton& Cancel);
// The wizard's folders as destinations, and the if-file-exists modes.
void FillDestinations(TComboBox& Dest, TComboBox& Overwrite);
// The first dropped name that is a folder (Folders) or else a file; null when none is.
const std::wstring* FirstDropped(const TDropFilesInfo& Info, bool Folders);

class TEditFileFrm : public TForm {
public:
    TEditFileFrm();
    ~TEditFileFrm() override;

    TLabel Label1;
    TEdit OrigenEdt;
    TButton ButtonBrowse;
    TLabel Label2;
    TComboBox DestinoEdt;
    TGroupBox NewGroupBox1;
    TComboBox OverwriteChk;
    TButton Button3; // OK
    TButton Button2; // Cancel

    TWizardOpenDialog AbrirDlg;

    void ButtonBrowseClick(TObject* Sender);
    void InitDropTarget();
    void DropTargetDrop(TObject* Sender, TDropFilesInfo& Info);

private:
    void FormCreate();
    std::unique_ptr<TDropFilesTarget> FDropTarget;
};

// The drop target of the file dialog being shown, else null.
extern TDropFilesTarget* FileDropTarget;

// Shows the file dialog; on OK the three values hold what it shows and
// LastDestDir the destination. An empty DestDir proposes LastDestDir.
bool EditFile(std::wstring& Source, std::wstring& DestDir, std::uint8_t& Overwrite, bool MultiSelect);
