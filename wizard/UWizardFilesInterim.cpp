// Plain versions of the files-page operations that the rest of the window
// calls, until the files and shortcut pages bring their own: the commit that
// adds them to UWizardFiles.cpp deletes this file.
#include "UWizard.h"

#include "UWizardFiles.h"

void TWizardFrm::GrupoLstClick(TObject* /*Sender*/)
{
    TSection* S = CurrentSection();
    if (S) ComentGrp.SetText(S->Comment);
    FileLst.Clear();
    if (!S) return;
    for (const auto& E : S->Files)
        FileLst.AddItem(GetFirstPart(E), {GetSecondPart(E), std::to_wstring(GetThirdPartInt(E) & 127)});
}

void TWizardFrm::SaveFileListToSection()
{
    TSection* S = CurrentSection();
    if (!S) return;
    S->Files.clear();
    for (int I = 0; I < FileLst.Count(); ++I)
        S->Files.push_back(FileLst.ItemText(I, 0) + L"|" + FileLst.ItemText(I, 1) + L"|" + FileLst.ItemText(I, 2));
}

void TWizardFrm::GetFileList(TStrings& Lst, const std::wstring& Ext) { CollectFileList(Groups(), Ext, Lst); }

std::wstring TWizardFrm::FirstFile(const std::wstring& Ext)
{
    TStrings L;
    GetFileList(L, Ext);
    return L.empty() ? std::wstring() : L.front();
}

void TWizardFrm::InitializeDragAndDropControls() {}

void TWizardFrm::SetupFilesPages() {}
