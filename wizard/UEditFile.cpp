#include "UEditFile.h"

#include "UWizard.h"
#include "UWizardFiles.h"
#include "Utils.h"

using namespace UWizard;

TDropFilesTarget* FileDropTarget = nullptr;

namespace {

void ApplyDialogFont(TForm& F)
{
    TFontSpec Spec;
    SetDialogFont(Spec);
    F.Font.Name = Spec.Name;
    F.Font.Size = Spec.Size;
    F.FontChanged();
}

bool IsFolder(const std::wstring& Path)
{
    DWORD A = GetFileAttributesW(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEditFileFrm::TEditFileFrm()
{
    SetBorder(bsDialog);
    Position = poMainFormCenter;
    ApplyDialogFont(*this);
    SetClientSize(340, 198);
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
    Button3.ModalResult = mrOk;
    Button3.SetDefault(true);
    Button2.ModalResult = mrCancel;
    Button2.SetCancel(true);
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
    if (WizardFrm) {
        TStrings Dirs;
        WizardFrm->GetDirList(Dirs);
        DestinoEdt.SetItems(Dirs);
    }
    SetCaption(GetLangString(L"EditFileCaption"));
    Label1.SetCaption(GetLangString(L"OrgDile"));
    Label2.SetCaption(GetLangString(L"DirDest"));
    Button3.SetCaption(GetLangString(L"OK"));
    Button2.SetCaption(GetLangString(L"Cancel"));
    NewGroupBox1.SetCaption(GetLangString(L"IfFileExists"));
    for (const wchar_t* Key : OverwriteModeKeys) OverwriteChk.AddItem(GetLangString(Key));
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
    for (int I = 0; I < Info.Files().Count(); ++I) {
        const std::wstring& Name = Info.Files()[I];
        if (IsFolder(Name)) continue;
        if (Target->TargetControl() == &OrigenEdt) {
            OrigenEdt.SetText(Name);
            Target->DragDropSuccess();
        }
        return;
    }
    Target->DragDropFailed();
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
