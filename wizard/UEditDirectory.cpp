#include "UEditDirectory.h"

#include "UEditFile.h"
#include "UWizard.h"
#include "core/Utils.h"
#include "win/UtilsWin.h"

using namespace UWizard;

std::wstring LastBrowseDir;
TDropFilesTarget* DirectoryDropTarget = nullptr;

TEditDirectoryFrm::TEditDirectoryFrm()
{
    SetUpEditDialog(*this, poScreenCenter, 340, 191);
    DestinoEdt.Sorted = true;
    OverwriteChk.DropDownList = true;
    Layout({
        {&StaticText1, nullptr, {8, 8, 324, 13}},
        {&DirEdt, nullptr, {8, 24, 296, 21}},
        {&ButtonBrowse, nullptr, {308, 23, 24, 23}, L"..."},
        {&StaticText2, nullptr, {8, 54, 324, 13}},
        {&DestinoEdt, nullptr, {8, 70, 324, 21}},
        {&NewGroupBox2, nullptr, {8, 100, 324, 50}},
        {&OverwriteChk, &NewGroupBox2, {12, 18, 300, 21}},
        {&AceptarBtn, nullptr, {176, 158, 75, 25}},
        {&CancelarBtn, nullptr, {257, 158, 75, 25}},
    });
    SetUpOkCancel(AceptarBtn, CancelarBtn);
    DestinoEdt.SetMaxLength(MaxFieldLength); // a typed destination folder, written as typed
    ButtonBrowse.OnClick = [this](TObject* S) { ButtonBrowseClick(S); };
    DirEdt.SetHint(L"You can drag any directory here");
    DirEdt.HelpKeyword = L"Drag any directory here";
    FormCreate();
}

TEditDirectoryFrm::~TEditDirectoryFrm()
{
    FDropTarget.reset();
    DirectoryDropTarget = nullptr;
}

void TEditDirectoryFrm::FormCreate()
{
    FillDestinations(DestinoEdt, OverwriteChk);
    SetCaption(GetLangString(L"EditDirectoryCaption"));
    StaticText1.SetCaption(GetLangString(L"SelectDirectory"));
    StaticText2.SetCaption(GetLangString(L"DirDest"));
    AceptarBtn.SetCaption(GetLangString(L"OK"));
    CancelarBtn.SetCaption(GetLangString(L"Cancel"));
    NewGroupBox2.SetCaption(GetLangString(L"IfFileExists"));
    const auto Items = OverwriteChk.Items();
    const std::wstring IfNewer = GetLangString(L"OverwriteIfNewer");
    for (size_t I = 0; I < Items.size(); ++I)
        if (Items[I] == IfNewer) {
            OverwriteChk.SetItemIndex(int(I));
            break;
        }
    InitDropTarget();
}

void TEditDirectoryFrm::ButtonBrowseClick(TObject*)
{
    std::wstring Dir = LastBrowseDir;
    if (!BrowseForFolder(GetLangString(L"SelectDirectory"), Dir)) return;
    DirEdt.SetText(Dir);
    LastBrowseDir = Dir;
    if (FDropTarget) FDropTarget->DragDropRegular();
}

void TEditDirectoryFrm::InitDropTarget()
{
    FDropTarget = std::make_unique<TDropFilesTarget>();
    FDropTarget->SetTargetControl(&DirEdt);
    FDropTarget->OnDropFiles = [this](TObject* S, TDropFilesInfo& I) { DropTargetDrop(S, I); };
    DirectoryDropTarget = FDropTarget.get();
}

void TEditDirectoryFrm::DropTargetDrop(TObject* Sender, TDropFilesInfo& Info)
{
    auto* Target = dynamic_cast<TDropFilesTarget*>(Sender);
    if (!Target || Info.Files().Empty()) return;
    const std::wstring* Name = FirstDropped(Info, true);
    if (!Name) {
        Target->DragDropFailed();
        return;
    }
    DirEdt.SetText(*Name);
    LastBrowseDir = *Name;
    Target->DragDropSuccess();
}
