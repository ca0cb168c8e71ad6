// The file, directory and shortcut dialogs as real windows: what they
// propose, what they return, the open dialog, the folder picker and drops.
#include <gtest/gtest.h>

#include <filesystem>

#include "FilesTestSupport.h"
#include "TestFiles.h"
#include "wizard/UEditDirectory.h"
#include "wizard/UEditFile.h"
#include "wizard/UEditLink.h"
#include "wizard/UWizard.h"
#include "core/Utils.h"
#include "WinTestSupport.h"

using namespace UWizard;

namespace {

template <class TFrm> TFrm& Dialog(HWND W)
{
    auto* F = dynamic_cast<TFrm*>(TControl::FromHandle(W));
    if (!F) throw std::runtime_error("not the expected dialog");
    return *F;
}

class DialogsEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguageFile(NativeSourcePath("resources/English.lng"));
        WizardFrm = nullptr;
        LastDestDir = L"$INSTDIR";
        LastBrowseDir.clear();
    }
    TScriptedSeams FSeams; // resets every seam after the test
};

std::wstring MakeFile(const TTempDir& T, const std::string& Name)
{
    std::filesystem::create_directories((T.Path() / Name).parent_path());
    platform::WriteFileBytes(T.File(Name), "x");
    return T.File(Name);
}

} // namespace

TEST_F(DialogsEdit, FileDialogProposesAndRemembersTheDestination)
{
    std::wstring Source, Dest;
    std::uint8_t Mode = 4;
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        EXPECT_EQ(F.DestinoEdt.Text(), L"$INSTDIR");
        EXPECT_EQ(F.OverwriteChk.Items(), (std::vector<std::wstring>{L"Always overwrite", L"Never overwrite",
                                                                     L"Try to overwrite", L"Overwrite if newer"}));
        EXPECT_EQ(F.OverwriteChk.ItemIndex(), 3);
        EXPECT_EQ(F.OrigenEdt.CueBanner(), L"Drag any file here");
        F.OrigenEdt.SetText(L"C:\\src\\a.txt");
        F.DestinoEdt.SetText(L"$INSTDIR\\bin");
        F.Button3.Click();
    });
    ASSERT_TRUE(EditFile(Source, Dest, Mode, true));
    EXPECT_EQ(Source, L"C:\\src\\a.txt");
    EXPECT_EQ(Dest, L"$INSTDIR\\bin");
    EXPECT_EQ(Mode, 4);
    EXPECT_EQ(LastDestDir, L"$INSTDIR\\bin");

    // The next dialog proposes it; Cancel changes nothing.
    std::wstring S2 = L"keep", D2;
    std::uint8_t M2 = 1;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        EXPECT_EQ(F.DestinoEdt.Text(), L"$INSTDIR\\bin");
        F.DestinoEdt.SetText(L"$TEMP");
        F.Button2.Click();
    });
    EXPECT_FALSE(EditFile(S2, D2, M2, true));
    EXPECT_EQ(S2, L"keep");
    EXPECT_EQ(D2, L"");
    EXPECT_EQ(M2, 1);
    EXPECT_EQ(LastDestDir, L"$INSTDIR\\bin");
    EXPECT_TRUE(Script.Done());
}

TEST_F(DialogsEdit, FileDialogModes)
{
    struct {
        std::uint8_t In;
        int Shown;  // item selected on opening
        int Choose; // item to pick, -1 to leave it
        std::uint8_t Out;
    } Cases[] = {{2, 1, 2, 3}, {1, 0, -1, 1}, {0, -1, -1, 0}, {5, -1, -1, 0}, {200, -1, 3, 4}};
    for (const auto& C : Cases) {
        std::wstring S = L"C:\\a.txt", D = L"$INSTDIR";
        std::uint8_t M = C.In;
        TModalScript Script;
        Script.When(L"Edit file entry", [&](HWND W) {
            auto& F = Dialog<TEditFileFrm>(W);
            EXPECT_EQ(F.OverwriteChk.ItemIndex(), C.Shown) << int(C.In);
            if (C.Choose >= 0) F.OverwriteChk.SetItemIndex(C.Choose);
            F.Button3.Click();
        });
        ASSERT_TRUE(EditFile(S, D, M, false));
        EXPECT_EQ(M, C.Out) << int(C.In);
    }
}

TEST_F(DialogsEdit, OpenDialogJoinsTheChosenFilesLastFirst)
{
    TOpenDialogScript Open{L"C:\\d", {L"1.txt", L"2.txt", L"3.txt"}};
    ScriptOpenDialog(Open);
    std::wstring S, D;
    std::uint8_t M = 4;
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        F.ButtonBrowse.Click();
        EXPECT_EQ(F.OrigenEdt.Text(), L"C:\\d\\3.txt;C:\\d\\2.txt;C:\\d\\1.txt");
        F.Button3.Click();
    });
    ASSERT_TRUE(EditFile(S, D, M, true));
    EXPECT_EQ(S, L"C:\\d\\3.txt;C:\\d\\2.txt;C:\\d\\1.txt");
    EXPECT_TRUE(Open.Flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(Open.Flags & OFN_HIDEREADONLY);
    EXPECT_TRUE(Open.Flags & OFN_ENABLESIZING);
    EXPECT_EQ(Open.Filter, L"All files (*.*)|*.*");

    // Editing: one file, no multiple selection; cancelling the picker keeps the text.
    Open.Files = {L"one.txt"};
    S = L"C:\\old.txt";
    Script.When(L"Edit file entry", [&](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        F.ButtonBrowse.Click();
        EXPECT_EQ(F.OrigenEdt.Text(), L"C:\\d\\one.txt");
        Open.Files.clear();
        F.ButtonBrowse.Click();
        EXPECT_EQ(F.OrigenEdt.Text(), L"C:\\d\\one.txt");
        F.Button3.Click();
    });
    ASSERT_TRUE(EditFile(S, D, M, false));
    EXPECT_FALSE(Open.Flags & OFN_ALLOWMULTISELECT);
    EXPECT_EQ(S, L"C:\\d\\one.txt");
}

TEST_F(DialogsEdit, FileDialogTakesTheFirstDroppedFile)
{
    TTempDir T;
    const std::wstring File = MakeFile(T, "app.exe"), Other = MakeFile(T, "b.txt"), Folder = T.Path().wstring();
    std::wstring S = L"C:\\before.txt", D;
    std::uint8_t M = 4;
    TModalScript Script;
    Script.When(L"Edit file entry", [&](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        ASSERT_EQ(FileDropTarget ? FileDropTarget->TargetControl() : nullptr, &F.OrigenEdt);
        EXPECT_EQ(F.OrigenEdt.Color(), std::optional<TColor>(clInfoBk));
        DropFiles(F.OrigenEdt.Handle(), {Folder});
        EXPECT_EQ(F.OrigenEdt.Text(), L"C:\\before.txt");
        EXPECT_EQ(F.OrigenEdt.Color(), std::optional<TColor>(DropFailedColor));
        DropFiles(F.OrigenEdt.Handle(), {Folder, File, Other});
        EXPECT_EQ(F.OrigenEdt.Text(), File);
        EXPECT_EQ(F.OrigenEdt.Color(), std::optional<TColor>(DropSuccessColor));
        Screenshot("dialog-edit-file");
        F.Button3.Click();
    });
    ASSERT_TRUE(EditFile(S, D, M, false));
    EXPECT_EQ(S, File);
    EXPECT_EQ(FileDropTarget, nullptr); // gone with its dialog
}

TEST_F(DialogsEdit, DirectoryDialogDefaultsDropAndPicker)
{
    TTempDir T;
    const std::wstring File = MakeFile(T, "sub/x.txt"), Folder = (T.Path() / "sub").wstring();
    TFolderScript Picker;
    ScriptFolderPicker(Picker);
    {
        TEditDirectoryFrm Dlg;
        TModalScript Script;
        Script.When(L"Edit directory entry", [&](HWND) {
            EXPECT_EQ(Dlg.OverwriteChk.Items()[size_t(Dlg.OverwriteChk.ItemIndex())], L"Overwrite if newer");
            EXPECT_EQ(Dlg.DirEdt.CueBanner(), L"Drag any directory here");
            DropFiles(Dlg.DirEdt.Handle(), {File});
            EXPECT_EQ(Dlg.DirEdt.Color(), std::optional<TColor>(DropFailedColor));
            EXPECT_EQ(Dlg.DirEdt.Text(), L"");
            DropFiles(Dlg.DirEdt.Handle(), {File, Folder});
            EXPECT_EQ(Dlg.DirEdt.Text(), Folder);
            EXPECT_EQ(Dlg.DirEdt.Color(), std::optional<TColor>(DropSuccessColor));
            Screenshot("dialog-edit-directory");
            Dlg.AceptarBtn.Click();
        });
        ASSERT_EQ(Dlg.ShowModal(), mrOk);
        EXPECT_EQ(Dlg.Mode(), 4);
        EXPECT_EQ(LastBrowseDir, Folder);
    }
    // The dropped folder is where the next picker starts; a cancelled picker changes nothing.
    TEditDirectoryFrm Dlg;
    TModalScript Script;
    Script.When(L"Edit directory entry", [&](HWND) {
        Dlg.ButtonBrowse.Click();
        EXPECT_EQ(Picker.StartedAt, Folder);
        EXPECT_EQ(Picker.Title, L"&Select directory:");
        EXPECT_EQ(Dlg.DirEdt.Text(), L"");
        Picker.Folder = T.Path().wstring();
        Dlg.ButtonBrowse.Click();
        EXPECT_EQ(Dlg.DirEdt.Text(), T.Path().wstring());
        EXPECT_EQ(Dlg.DirEdt.Color(), std::optional<TColor>(clInfoBk));
        Dlg.OverwriteChk.SetItemIndex(0);
        Dlg.CancelarBtn.Click();
    });
    EXPECT_EQ(Dlg.ShowModal(), mrCancel);
    EXPECT_EQ(Dlg.Mode(), 1);
    EXPECT_EQ(LastBrowseDir, T.Path().wstring());
    EXPECT_EQ(Picker.Calls, 2);
}

TEST_F(DialogsEdit, AcceleratorsMoveTheFocus)
{
    std::wstring S, D;
    std::uint8_t M = 4;
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        // Tab walks the fields top to bottom, then OK and Cancel.
        HWND Tab = GetNextDlgTabItem(W, nullptr, FALSE);
        for (TControl* C : std::initializer_list<TControl*>{&F.OrigenEdt, &F.ButtonBrowse, &F.DestinoEdt,
                                                             &F.OverwriteChk, &F.Button3, &F.Button2, &F.OrigenEdt}) {
            EXPECT_EQ(Tab, C->Handle());
            Tab = GetNextDlgTabItem(W, Tab, FALSE);
        }
        // The keys go through the form's key handling at once: other test
        // windows on the display may take the activation between messages.
        struct {
            wchar_t Key;
            TControl* Focus;
        } Keys[] = {{L'd', &F.DestinoEdt}, {L'i', &F.OverwriteChk}, {L's', &F.OrigenEdt}};
        for (const auto& K : Keys) {
            MSG Msg{F.OrigenEdt.Handle(), WM_SYSCHAR, K.Key, 1 << 29};
            EXPECT_TRUE(Application().PreTranslateMessage(Msg)) << char(K.Key);
            HWND Focus = GetFocus();
            EXPECT_TRUE(Focus == K.Focus->Handle() || IsChild(K.Focus->Handle(), Focus)) << char(K.Key);
        }
        // Enter in a field presses the default button.
        MSG Enter{F.OrigenEdt.Handle(), WM_KEYDOWN, VK_RETURN, 0};
        EXPECT_TRUE(Application().PreTranslateMessage(Enter));
        EXPECT_EQ(F.ModalResult, mrOk);
        if (F.ModalResult != mrOk) F.ModalResult = mrCancel;
    });
    EXPECT_TRUE(EditFile(S, D, M, false));
}
