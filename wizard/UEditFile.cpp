#include "UEditFile.h"

#include "UWizard.h"
#include "UWizardFiles.h"
#include "core/Utils.h"
#include "win/UtilsWin.h"

using namespace UWizard;

TDropFilesTarget* FileDropTarget = nullptr;

void SetUpEditDialog(TForm& Form, TPosition Position, int Width, int Height)
{
    Form.SetBorder(bsDialog);
    Form.Position = Position;
    TFontSpec Spec;
    SetDialogFont(Spec);
    Form.Font.Name = Spec.Name;
    Form.Font.Size = Spec.Size;
    Form.FontChanged();
    Form.SetClientSize(Width, Height);
}

void SetUpOkCancel(TButton& Ok, TButton& Cancel)
{
    Ok.ModalResult = mrOk;
    Ok.SetDefault(true);
    Cancel.ModalResult = mrCancel;
    Cancel.SetCancel(true);
}

void FillDestinations(TComboBox& Dest, TComboBox& Overwrite)
{
    if (WizardFrm) {
        TStrings Dirs;
        WizardFrm->GetDirList(Dirs);
        Dest.SetItems(Dirs);
    }
    for (const wchar_t* Key : OverwriteModeKeys) Overwrite.AddItem(GetLangString(Key));
}

const std::wstring* FirstDropped(const TDropFilesInfo& Info, bool Folders)
{
    for (int I = 0; I < Info.Files().Count(); ++I)
        if (DirectoryExists(Info.Files()[I]) == Folders) return &Info.Files()[I];
    return nullptr;
}

TEditFileFrm::TEditFileFrm()
{
    SetUpEditDialog(*this, poMainFormCenter, 340, 198);
    OverwriteChk.DropDownList = true;
    Layout({
        {&Label1, nullptr, {8, 8, 324, 13}},
        {&OrigenEdt, nullptr, {8, 24, 296, 21}},
        {&ButtonBrowse, nullptr, {308, 23, 24, 23}, L"..."},
        {&Label2, nullptr, {8, 54, 324, 13}},
        {&DestinoEdt, nullptr, {8, 70, 324, 21}},
        {&NewGroupBox1, nullptr, {8, 100, 324, 54}},
        {&OverwriteChk, &NewGroupBox1, {12, 20, 300, 21}},
        {&Button3, nullptr, {176, 164, 75, 25}},
        {&Button2, nullptr, {257, 164, 75, 25}},
    });
    SetUpOkCancel(Button3, Button2);
    DestinoEdt.SetMaxLength(MaxFieldLength); // a typed destination folder, written as typed
    ButtonBrowse.OnClick = [this](TObject* S) { ButtonBrowseClick(S); };
    OrigenEdt.SetHint(L"You can drag any file here");
    OrigenEdt.HelpKeyword = L"Drag any file here";
    FormCreate();
}

TEditFileFrm::~TEditFileFrm()
{
    // FormDestroy: the drop target goes before its edit.
    FDropTarget.reset();
    FileDropTarget = nullptr;
}

void TEditFileFrm::FormCreate()
{
    FillDestinations(DestinoEdt, OverwriteChk);
    SetCaption(GetLangString(L"EditFileCaption"));
    Label1.SetCaption(GetLangString(L"OrgDile"));
    Label2.SetCaption(GetLangString(L"DirDest"));
    Button3.SetCaption(GetLangString(L"OK"));
    Button2.SetCaption(GetLangString(L"Cancel"));
    NewGroupBox1.SetCaption(GetLangString(L"IfFileExists"));
    AbrirDlg.Filter = GetLangString(L"AllFileFilter");
}

void TEditFileFrm::ButtonBrowseClick(TObject*)
{
    if (!AbrirDlg.Execute(Handle())) return;
    OrigenEdt.SetText(JoinChosenFiles(AbrirDlg.Files));
    if (FDropTarget) FDropTarget->DragDropRegular();
}

void TEditFileFrm::InitDropTarget()
{
    FDropTarget = std::make_unique<TDropFilesTarget>();
    FDropTarget->SetTargetControl(&OrigenEdt);
    FDropTarget->OnDropFiles = [this](TObject* S, TDropFilesInfo& I) { DropTargetDrop(S, I); };
    FileDropTarget = FDropTarget.get();
}

void TEditFileFrm::DropTargetDrop(TObject* Sender, TDropFilesInfo& Info)
{
    auto* Target = dynamic_cast<TDropFilesTarget*>(Sender);
    if (!Target || Info.Files().Empty()) return;
    const std::wstring* Name = FirstDropped(Info, false);
    if (!Name) {
        Target->DragDropFailed();
    } else if (Target->TargetControl() == &OrigenEdt) {
        OrigenEdt.SetText(*Name);
        Target->DragDropSuccess();
    }
}

bool EditFile(std::wstring& Source, std::wstring& DestDir, std::uint8_t& Overwrite, bool MultiSelect)
{
    TEditFileFrm Frm;
    Frm.OrigenEdt.SetText(Source);
    Frm.DestinoEdt.SetText(DestDir.empty() ? LastDestDir : DestDir);
    Frm.OverwriteChk.SetItemIndex(Overwrite >= 1 && Overwrite <= 4 ? Overwrite - 1 : -1);
    Frm.AbrirDlg.MultiSelect = MultiSelect;
    Frm.InitDropTarget();
    if (Frm.ShowModal() != mrOk) return false;
    Source = Frm.OrigenEdt.Text();
    DestDir = Frm.DestinoEdt.Text();
    LastDestDir = DestDir;
    Overwrite = std::uint8_t(Frm.OverwriteChk.ItemIndex() + 1);
    return true;
}
