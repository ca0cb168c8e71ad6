// A whole project built through the files and shortcut pages of the real
// window: two sections, a directory tree, shortcuts in the start menu and on
// the desktop, up to the finish page and the written script. With
// LUMORA_PROJECT_OUT set the project goes to <build>\tests\wizard-project,
// where FilesProjectCompile.sh compiles it with makensis.
#include <gtest/gtest.h>

#include <filesystem>

#include "FilesTestSupport.h"
#include "core/TextFile.h"
#include "wizard/UEditDirectory.h"
#include "wizard/UEditFile.h"
#include "wizard/UEditLink.h"
#include "win/UInputQuery.h"
#include "WizardFixture.h"

using namespace UWizard;

namespace {

template <class TFrm> TFrm& Dialog(HWND W)
{
    auto* F = dynamic_cast<TFrm*>(TControl::FromHandle(W));
    if (!F) throw std::runtime_error("not the expected dialog");
    return *F;
}

void Put(const std::filesystem::path& P, const std::string& Bytes)
{
    std::filesystem::create_directories(P.parent_path());
    ASSERT_TRUE(platform::WriteFileBytes(P.wstring(), Bytes));
}

} // namespace

class FilesProject : public WizardWindow {};

TEST_F(FilesProject, BuiltThroughThePagesReachesTheFinishAndIsWritten)
{
    std::unique_ptr<TTempDir> Temp;
    std::filesystem::path Out;
    if (GetEnvironmentVariableW(L"LUMORA_PROJECT_OUT", nullptr, 0)) {
        Out = std::filesystem::path(BuildDir()) / L"tests" / L"wizard-project";
        std::filesystem::create_directories(Out);
    } else {
        Temp = std::make_unique<TTempDir>();
        Out = Temp->Path();
    }
    const std::wstring Dir = Out.wstring();
    Put(Out / "files" / "App.exe", "MZ stand-in");
    Put(Out / "files" / "readme.txt", "Read me\r\n");
    Put(Out / "files" / "License.txt", "Licence text\r\n");
    Put(Out / "tree" / "a.dll", "a");
    Put(Out / "tree" / "sub" / "b.dat", "b");
    Put(Out / "tree" / "sub" / "deeper" / "c.txt", "c");
    LastDestDir = L"$INSTDIR";

    Open();
    WalkNewTo(TWizardFrm::pgArchivos);
    ASSERT_EQ(Page(), TWizardFrm::pgArchivos);
    Frm->ExeEdt.SetText(L"demo-package.exe");
    Frm->LicFileEdt.SetText(Dir + L"\\files\\License.txt");
    auto Idle = [this] {
        Pump();
        Application().DoIdle();
    };

    // Section 1: the default entries go, two files come through the open dialog.
    while (Frm->FileLst.Count()) {
        Frm->FileLst.SetSelected(0);
        Idle();
        Frm->TBToolbar3.ClickButton(3); // "Remove file"
    }
    TOpenDialogScript Open{Dir + L"\\files", {L"readme.txt", L"App.exe"}};
    ScriptOpenDialog(Open);
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        F.ButtonBrowse.Click();
        F.Button3.Click();
    });
    Idle();
    Frm->TBToolbar3.ClickButton(0); // "Add file"
    Idle();
    for (wchar_t C : std::wstring(L"The program")) SendMessageW(Frm->ComentGrp.Handle(), WM_CHAR, C, 1);

    // Section 2, with a description and a directory tree that always overwrites.
    Script.When(L"New section", [](HWND W) {
        auto& Q = Dialog<TInputQueryFrm>(W);
        Q.Edit1.SetText(L"Extras");
        Q.Button2.Click();
    });
    Frm->TBToolbar2.ClickButton(0); // "New section"
    Idle();
    for (wchar_t C : std::wstring(L"Data files")) SendMessageW(Frm->ComentGrp.Handle(), WM_CHAR, C, 1);
    Script.When(L"Edit directory entry", [&](HWND W) {
        auto& D = Dialog<TEditDirectoryFrm>(W);
        D.DirEdt.SetText(Dir + L"\\tree");
        D.DestinoEdt.SetText(L"$INSTDIR\\data");
        D.OverwriteChk.SetItemIndex(0);
        D.AceptarBtn.Click();
    });
    Frm->TBToolbar3.ClickButton(1); // "Add directory tree"
    Idle();
    Screenshot("project-page-5");

    // Page 6: the default shortcuts, and one more through the dialog.
    Next();
    ASSERT_EQ(Page(), TWizardFrm::pgMenuInicio);
    Script.When(L"Edit shortcut", [](HWND W) {
        auto& L = Dialog<TEditLinkFrm>(W);
        L.DestinoEdt.SetItemIndex(1); // $INSTDIR\readme.txt
        L.DestinoEdtChange(&L.DestinoEdt);
        L.Button2.Click();
    });
    Idle();
    Frm->TBToolbar1.ClickButton(TWizardFrm::TBItem3); // "New Shortcut"
    Idle();
    Screenshot("project-page-6");
    EXPECT_TRUE(Script.Done());

    while (Page() < TWizardFrm::pgFinish) {
        const int Before = Page();
        if (Before == TWizardFrm::pgGraphics) {
            Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
            Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
        }
        Next();
        ASSERT_NE(Page(), Before) << "stuck on page " << Before;
    }

    // What the finish page hands on, exactly in the entry formats.
    const std::wstring Files = Dir + L"\\files\\", Tree = Dir + L"\\tree\\";
    const TGroupList Groups = Frm->Groups();
    ASSERT_EQ(Groups.size(), 2u);
    EXPECT_EQ(Groups[0].Name, L"MainSection");
    EXPECT_EQ(Groups[0].Section->Comment, L"The program");
    EXPECT_EQ(Groups[0].Section->Files,
              (TStrings{Files + L"App.exe|$INSTDIR|4", Files + L"readme.txt|$INSTDIR|4"}));
    EXPECT_EQ(Groups[1].Name, L"Extras");
    EXPECT_EQ(Groups[1].Section->Comment, L"Data files");
    TStrings TreeFiles = Groups[1].Section->Files;
    std::sort(TreeFiles.begin(), TreeFiles.end());
    EXPECT_EQ(TreeFiles, (TStrings{Tree + L"a.dll|$INSTDIR\\data|1", Tree + L"sub\\b.dat|$INSTDIR\\data\\sub|1",
                                   Tree + L"sub\\deeper\\c.txt|$INSTDIR\\data\\sub\\deeper|1"}));
    TStrings Links;
    for (int I = 0; I < Frm->IconLst.Count(); ++I)
        Links.push_back(Frm->IconLst.ItemCaption(I) + L"|" + Frm->IconLst.ItemText(I, 1));
    EXPECT_EQ(Links, (TStrings{L"$StartMenuFolder\\My application.lnk|$INSTDIR\\App.exe",
                               L"$DESKTOP\\My application.lnk|$INSTDIR\\App.exe",
                               L"$StartMenuFolder\\readme.lnk|$INSTDIR\\readme.txt"}));
    EXPECT_EQ(Frm->ProgramaEdt.Text(), L"$INSTDIR\\App.exe");

    // Finish: the script name, then the writing as the wizard command does it.
    const std::wstring ScriptName = Dir + L"\\setup.nsi";
    Dialogs->SaveAnswers.push_back(ScriptName);
    Next();
    ASSERT_EQ(Frm->ModalResult, mrOk);
    ASSERT_EQ(Frm->SaveDlg.FileName, ScriptName);
    std::wstring Written;
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, ScriptName);
    const std::string Text = ReadUtf8(ScriptName);
    // Relative sources, the tree's folders and mode, the shortcuts.
    for (const char* Line : {"Section \"MainSection\" Section01\r\n  SetOutPath \"$INSTDIR\"\r\n  SetOverwrite ifnewer\r\n"
                             "  File \"files\\App.exe\"\r\n",
                             "  CreateShortCut \"$DESKTOP\\My application.lnk\" \"$INSTDIR\\App.exe\"\r\n",
                             "Section \"Extras\" Section02\r\n  SetOutPath \"$INSTDIR\\data\"\r\n  SetOverwrite on\r\n",
                             "  SetOutPath \"$INSTDIR\\data\\sub\\deeper\"\r\n  File \"tree\\sub\\deeper\\c.txt\"\r\n"})
        EXPECT_NE(Text.find(Line), std::string::npos) << Line;
    EXPECT_TRUE(platform::FileExists(Dir + L"\\setup.graphics.nsh"));
}
