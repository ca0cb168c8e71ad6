// Pages 5 and 6 of a real wizard window: sections, file entries, directory
// trees, shortcuts, their commands and dialogs, the lists the later pages
// read, and the drop targets of the wizard's edits.
#include <gtest/gtest.h>

#include <filesystem>

#include "win/DropFilesTarget.h"
#include "FilesTestSupport.h"
#include "wizard/UEditDirectory.h"
#include "wizard/UEditFile.h"
#include "wizard/UEditLink.h"
#include "win/UInputQuery.h"
#include "WizardFixture.h"

using namespace UWizard;

namespace {

using TRows = std::vector<std::vector<std::wstring>>;

TRows Rows(const TListView& L, int Columns = 2)
{
    TRows R;
    for (int I = 0; I < L.Count(); ++I) {
        R.emplace_back();
        for (int C = 0; C < Columns; ++C) R.back().push_back(L.ItemText(I, C));
    }
    return R;
}

POINT ItemPoint(TListView& L, int I)
{
    RECT R{LVIR_LABEL};
    L.Perform(LVM_GETITEMRECT, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&R));
    return {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
}

template <class TFrm> TFrm& Dialog(HWND W)
{
    auto* F = dynamic_cast<TFrm*>(TControl::FromHandle(W));
    if (!F) throw std::runtime_error("not the expected dialog");
    return *F;
}

// A pick from a combo box's list as the control reports it to its form.
void Pick(TComboBox& C, int I)
{
    C.SetItemIndex(I);
    SendMessageW(GetParent(C.Handle()), WM_COMMAND, MAKEWPARAM(C.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(C.Handle()));
}

// Keys typed over the whole text of a combo box's edit part (which reports
// no change for WM_SETTEXT); an empty text is a Backspace.
void TypeInto(TComboBox& C, const std::wstring& Text)
{
    COMBOBOXINFO Info{sizeof Info};
    GetComboBoxInfo(C.Handle(), &Info);
    SendMessageW(Info.hwndItem, EM_SETSEL, 0, -1);
    if (Text.empty()) SendMessageW(Info.hwndItem, WM_CHAR, VK_BACK, 1);
    for (wchar_t Ch : Text) SendMessageW(Info.hwndItem, WM_CHAR, Ch, 1);
}

std::wstring MakeFile(const std::filesystem::path& P, const std::string& Bytes = "x")
{
    std::filesystem::create_directories(P.parent_path());
    platform::WriteFileBytes(P.wstring(), Bytes);
    return P.wstring();
}

} // namespace

class FilesPages : public WizardWindow {
protected:
    void SetUp() override
    {
        WizardWindow::SetUp();
        LastDestDir = L"$INSTDIR";
        LastBrowseDir.clear();
        Open();
        WalkNewTo(TWizardFrm::pgArchivos);
        ASSERT_EQ(Page(), TWizardFrm::pgArchivos);
    }
    void Idle()
    {
        Pump();
        Application().DoIdle();
    }
    std::vector<std::wstring> Names()
    {
        std::vector<std::wstring> R;
        for (const auto& G : Frm->Groups()) R.push_back(G.Name);
        return R;
    }
    TStrings Entries() { return Frm->CurrentSection()->Files; }
    // Keys as typing sends them (a multi-line edit reports no change for WM_SETTEXT).
    void TypeKeys(TEdit& E, const std::wstring& Text)
    {
        for (wchar_t C : Text) SendMessageW(E.Handle(), WM_CHAR, C, 1);
        Pump();
    }
    void ClearFiles()
    {
        while (Frm->FileLst.Count()) {
            Frm->FileLst.SetSelected(0);
            Frm->EliminarArchivoCmdExecute(nullptr);
        }
    }
    // Runs a command whose dialog the steps already queued in Script answer.
    void Run(TAction& A)
    {
        Idle();
        ASSERT_TRUE(A.Enabled());
        A.Execute();
        Idle();
    }
    void NewSection(const std::wstring& Name)
    {
        TModalScript Script;
        Script.When(L"New section", [Name](HWND W) {
            auto& Q = Dialog<TInputQueryFrm>(W);
            EXPECT_EQ(Q.Label1.Caption(), L"Write a name of the section");
            Q.Edit1.SetText(Name);
            Q.Button2.Click();
        });
        Run(Frm->NuevoGrupoCmd);
    }
};

TEST_F(FilesPages, SectionsAreAddedRenamedDeletedAndReordered)
{
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"MainSection"}));
    Idle();
    EXPECT_FALSE(Frm->EliminarGrupoCmd.Enabled()); // the last section stays
    EXPECT_TRUE(Frm->EditarGrupoCmd.Enabled());

    NewSection(L"Docs");
    NewSection(L"Docs"); // a name may repeat
    NewSection(L"");     // and be empty
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"MainSection", L"Docs", L"Docs", L""}));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 3);
    EXPECT_EQ(Frm->FileLst.Count(), 0);

    // Rename keeps the files; a double click runs the same command.
    Frm->GrupoLst.SetSelected(0);
    Idle();
    const TStrings Files = Entries();
    TModalScript Script;
    Script.When(L"Change name", [](HWND W) {
        auto& Q = Dialog<TInputQueryFrm>(W);
        EXPECT_EQ(Q.Edit1.Text(), L"MainSection");
        Q.Edit1.SetText(L"Program");
        Q.Button2.Click();
    });
    Frm->GrupoLstDblClick(&Frm->GrupoLst);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Names()[0], L"Program");
    EXPECT_EQ(Entries(), Files);
    Script.When(L"Change name", [](HWND W) { Dialog<TInputQueryFrm>(W).Button1.Click(); });
    Run(Frm->EditarGrupoCmd);
    EXPECT_EQ(Names()[0], L"Program");

    // Deleting the selected last section selects the new last one.
    Frm->GrupoLst.SetSelected(3);
    Run(Frm->EliminarGrupoCmd);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Program", L"Docs", L"Docs"}));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 2);
    Frm->GrupoLst.SetSelected(1);
    Run(Frm->EliminarGrupoCmd);
    EXPECT_EQ(Frm->GrupoLst.Selected(), 1);
    NewSection(L"Extra");
    Frm->GrupoLst.SetItemText(1, 0, L"Docs");

    // Dragging: the first onto the third gives 2, 3, 1 with the moved one selected.
    Frm->GrupoLst.SetSelected(0);
    Idle();
    Frm->NeedUpdateLists = false;
    bool Accept = true;
    const POINT Self = ItemPoint(Frm->GrupoLst, 0), Third = ItemPoint(Frm->GrupoLst, 2);
    Frm->GrupoLstDragOver(&Frm->GrupoLst, &Frm->GrupoLst, Self.x, Self.y, Accept);
    EXPECT_FALSE(Accept);
    Frm->GrupoLstDragOver(&Frm->GrupoLst, &Frm->GrupoLst, Third.x, Frm->GrupoLst.ClientHeight() - 2, Accept);
    EXPECT_FALSE(Accept); // below the items
    Frm->GrupoLstDragOver(&Frm->GrupoLst, &Frm->FileLst, Third.x, Third.y, Accept);
    EXPECT_FALSE(Accept); // from another control
    Frm->GrupoLstDragOver(&Frm->GrupoLst, &Frm->GrupoLst, Third.x, Third.y, Accept);
    EXPECT_TRUE(Accept);
    TSection* Moved = Frm->CurrentSection();
    // The drop as the list's own mouse handling makes it, at the end of a drag.
    Frm->FDraggingGroup = true;
    SendMessageW(Frm->GrupoLst.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Third.x, Third.y));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Docs", L"Extra", L"Program"}));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 2);
    EXPECT_EQ(Frm->CurrentSection(), Moved);
    EXPECT_EQ(Entries(), Files);
    EXPECT_TRUE(Frm->NeedUpdateLists);
    Screenshot("page-5-sections");
}

TEST_F(FilesPages, SectionsFollowARealMouseDrag)
{
    Frm->AddGroup(L"B");
    Frm->AddGroup(L"C");
    Frm->GrupoLst.SetSelected(0);
    // Out of the way of other tests' windows on the display, and above them.
    SetWindowPos(Frm->Handle(), HWND_TOPMOST, 760, 620, 0, 0, SWP_NOSIZE);
    Pump();
    auto OnScreen = [this](int I) {
        POINT P = ItemPoint(Frm->GrupoLst, I);
        ClientToScreen(Frm->GrupoLst.Handle(), &P);
        return P;
    };
    auto Mouse = [](DWORD Flags) {
        INPUT In{};
        In.type = INPUT_MOUSE;
        In.mi.dwFlags = Flags;
        SendInput(1, &In, sizeof In);
    };
    auto Wait = [this](int Ms) {
        for (int I = 0; I < Ms / 10; ++I) {
            Sleep(10);
            Pump();
        }
    };
    const POINT From = OnScreen(0), To = OnScreen(2);
    SetCursorPos(From.x, From.y);
    Wait(50);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    for (int I = 1; I <= 10; ++I) {
        Wait(20);
        SetCursorPos(From.x, From.y + (To.y - From.y) * I / 10);
        Mouse(MOUSEEVENTF_MOVE);
    }
    Wait(50);
    Mouse(MOUSEEVENTF_LEFTUP);
    Wait(200);
    SetWindowPos(Frm->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"B", L"C", L"MainSection"}));
    EXPECT_EQ(Frm->GrupoLst.Selected(), 2);
    EXPECT_FALSE(Frm->FDraggingGroup);
}

TEST_F(FilesPages, DescriptionBelongsToItsSectionAndEnterTypesNothing)
{
    NewSection(L"Second");
    TypeKeys(Frm->ComentGrp, L"Second's text");
    Frm->GrupoLst.SetSelected(0);
    Idle();
    EXPECT_EQ(Frm->ComentGrp.Text(), L"");
    TypeKeys(Frm->ComentGrp, L"Main text");
    Frm->GrupoLst.SetSelected(1);
    Idle();
    EXPECT_EQ(Frm->ComentGrp.Text(), L"Second's text");
    EXPECT_EQ(Frm->Groups()[0].Section->Comment, L"Main text");

    // Enter in the memo neither types a line break nor presses Next.
    Frm->ComentGrp.SetFocus();
    SendMessageW(Frm->ComentGrp.Handle(), EM_SETSEL, 6, 6);
    MSG Down{Frm->ComentGrp.Handle(), WM_KEYDOWN, VK_RETURN, 1};
    if (!Application().PreTranslateMessage(Down)) {
        TranslateMessage(&Down);
        DispatchMessageW(&Down);
    }
    SendMessageW(Frm->ComentGrp.Handle(), WM_CHAR, 13, 1);
    Pump();
    EXPECT_EQ(Page(), TWizardFrm::pgArchivos);
    EXPECT_EQ(Frm->ComentGrp.Text(), L"Second's text");
    // Pasted line breaks stay.
    SendMessageW(Frm->ComentGrp.Handle(), EM_SETSEL, 0, -1);
    SendMessageW(Frm->ComentGrp.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"one\r\ntwo"));
    EXPECT_EQ(Frm->CurrentSection()->Comment, L"one\r\ntwo");
}

TEST_F(FilesPages, FilesComeFromTheOpenDialogAndFromDrops)
{
    TTempDir T;
    const std::wstring A = MakeFile(T.Path() / "a.exe"), B = MakeFile(T.Path() / "B.txt"),
                       C = MakeFile(T.Path() / "c.chm");
    ClearFiles();
    Frm->NeedUpdateLists = false;
    TOpenDialogScript Open{T.Path().wstring(), {L"a.exe", L"B.txt", L"c.chm"}};
    ScriptOpenDialog(Open);
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) { StartScreenshot("dialog-edit-file-add", W); });
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        F.ButtonBrowse.Click();
        F.DestinoEdt.SetText(L"$INSTDIR\\bin");
        F.OverwriteChk.SetItemIndex(1);
        F.Button3.Click();
    }, [] { return ScreenshotDone("dialog-edit-file-add"); });
    Idle();
    Frm->TBToolbar3.ClickButton(0); // "Add file"
    Idle();
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Entries(), (TStrings{C + L"|$INSTDIR\\bin|2", B + L"|$INSTDIR\\bin|2", A + L"|$INSTDIR\\bin|2"}));
    EXPECT_TRUE(Frm->NeedUpdateLists);
    EXPECT_EQ(LastDestDir, L"$INSTDIR\\bin");

    // The same source in another case adds nothing, whatever its destination; a;;b adds three.
    Frm->AddFiles(L"C:\\A\\x.TXT", L"$INSTDIR", 4);
    Frm->AddFiles(L"c:\\a\\X.txt;" + platform::UpperCase(B), L"$TEMP", 4);
    Frm->AddFiles(L"a;;b", L"$INSTDIR", 4);
    EXPECT_EQ(Frm->FileLst.Count(), 7);
    EXPECT_EQ(Entries()[3], L"C:\\A\\x.TXT|$INSTDIR|4");
    EXPECT_EQ(Entries()[5], L"|$INSTDIR|4");

    // A real drop on the dialog's source field.
    Script.When(L"Edit file entry", [&](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        EXPECT_EQ(F.DestinoEdt.Text(), L"$INSTDIR\\bin"); // the last destination
        DropFiles(F.OrigenEdt.Handle(), {T.Path().wstring(), MakeFile(T.Path() / "dropped.dll")});
        F.Button3.Click();
    });
    Run(Frm->AgregarArchivoCmd);
    EXPECT_EQ(Entries().back(), (T.Path() / "dropped.dll").wstring() + L"|$INSTDIR\\bin|4");

    // The other section may list the same file again.
    NewSection(L"Other");
    Frm->AddFiles(A, L"$INSTDIR", 4);
    EXPECT_EQ(Frm->FileLst.Count(), 1);
    Screenshot("page-5-files");
}

// The duplicate test: a source listed in the section, compared with ASCII
// case folded only, within one command and across commands; rows and entries
// stay in step and in order.
TEST_F(FilesPages, DuplicateSourcesDifferOnlyInAsciiCase)
{
    const struct {
        const char* Name;
        std::vector<std::wstring> Commands; // one AddFiles each
        std::vector<std::wstring> Rows;
    } Cases[] = {
        {"within one command", {L"C:\\x\\Readme.TXT;c:\\X\\readme.txt;C:\\x\\Other"},
         {L"C:\\x\\Readme.TXT", L"C:\\x\\Other"}},
        {"across commands", {L"C:\\p\\App.exe", L"c:\\P\\APP.EXE;C:\\p\\new.dll", L"C:\\P\\NEW.DLL"},
         {L"C:\\p\\App.exe", L"C:\\p\\new.dll"}},
        {"other letters keep their case", {L"C:\\\u00e9t\u00e9.txt;C:\\\u00c9T\u00c9.TXT", L"C:\\\u00e4;C:\\\u00c4"},
         {L"C:\\\u00e9t\u00e9.txt", L"C:\\\u00c9T\u00c9.TXT", L"C:\\\u00e4", L"C:\\\u00c4"}},
        {"empty sources", {L"a;;b", L";A;c"}, {L"a", L"", L"b", L"c"}},
        {"a bar in the source", {L"x|y;X|Y", L"x|Y;z"}, {L"x|y", L"z"}},
    };
    for (const auto& C : Cases) {
        NewSection(platform::Utf8ToWide(C.Name));
        for (const auto& Cmd : C.Commands) Frm->AddFiles(Cmd, L"$INSTDIR", 4);
        std::vector<std::wstring> Captions;
        TStrings FromRows;
        for (int I = 0; I < Frm->FileLst.Count(); ++I) {
            Captions.push_back(Frm->FileLst.ItemCaption(I));
            FromRows.push_back(Frm->FileLst.ItemCaption(I) + L"|" + Frm->FileLst.ItemText(I, 1) + L"|4");
        }
        EXPECT_EQ(Captions, C.Rows) << C.Name;
        EXPECT_EQ(Entries(), FromRows) << C.Name;
    }

    // Shown again after another section, the section still knows its sources.
    NewSection(L"Back and forth");
    Frm->AddFiles(L"C:\\k\\Kit.txt", L"$INSTDIR", 4);
    Frm->GrupoLst.SetSelected(0);
    Frm->GrupoLstClick(&Frm->GrupoLst);
    Frm->GrupoLst.SetSelected(Frm->GrupoLst.Count() - 1);
    Frm->GrupoLstClick(&Frm->GrupoLst);
    Frm->AddFiles(L"c:\\K\\KIT.TXT;C:\\k\\more.txt", L"$TEMP", 1);
    EXPECT_EQ(Entries(), (TStrings{L"C:\\k\\Kit.txt|$INSTDIR|4", L"C:\\k\\more.txt|$TEMP|1"}));
    EXPECT_EQ(Frm->FileLst.Count(), 2);
}

TEST_F(FilesPages, FileEntriesAreEditedAndRemoved)
{
    ClearFiles();
    for (int I = 0; I < 5; ++I) Frm->AddFiles(L"C:\\src\\f" + std::to_wstring(I) + L".dat", L"$INSTDIR", 4);
    Frm->NeedUpdateLists = false;
    Frm->FileLst.SetSelected(1);
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto& F = Dialog<TEditFileFrm>(W);
        EXPECT_EQ(F.OrigenEdt.Text(), L"C:\\src\\f1.dat");
        EXPECT_EQ(F.DestinoEdt.Text(), L"$INSTDIR");
        EXPECT_EQ(F.OverwriteChk.ItemIndex(), 3);
        F.DestinoEdt.SetText(L"$INSTDIR\\data");
        F.OverwriteChk.SetItemIndex(2); // "Try to overwrite"
        F.Button3.Click();
    });
    Frm->FileLstDblClick(&Frm->FileLst);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Entries()[1], L"C:\\src\\f1.dat|$INSTDIR\\data|3");
    EXPECT_EQ(Frm->FileLst.ItemText(1, 1), L"$INSTDIR\\data");
    EXPECT_TRUE(Frm->NeedUpdateLists);
    // The entry keeps its mode when the page shows the section again.
    Frm->GrupoLstClick(nullptr);
    Frm->SaveFileListToSection();
    EXPECT_EQ(Entries()[1], L"C:\\src\\f1.dat|$INSTDIR\\data|3");

    // Removing: the last selects the new last, the middle the one that takes its place.
    struct {
        int Remove, Selected, Count;
    } Steps[] = {{4, 3, 4}, {1, 1, 3}, {0, 0, 2}, {1, 0, 1}, {0, -1, 0}};
    for (const auto& S : Steps) {
        Frm->FileLst.SetSelected(S.Remove);
        Run(Frm->EliminarArchivoCmd);
        EXPECT_EQ(Frm->FileLst.Selected(), S.Selected) << S.Remove;
        EXPECT_EQ(int(Entries().size()), S.Count);
    }
    Idle();
    EXPECT_FALSE(Frm->EliminarArchivoCmd.Enabled());
    EXPECT_FALSE(Frm->EditarArchivoCmd.Enabled());
}

TEST_F(FilesPages, DirectoryTreeFromAFolderWithSubFolders)
{
    TTempDir T;
    const auto Root = T.Path();
    MakeFile(Root / "x.dll");
    MakeFile(Root / "h.txt");
    SetFileAttributesW((Root / "h.txt").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
    MakeFile(Root / "bin" / "y.exe");
    MakeFile(Root / "bin" / "lib" / "z.dat");
    ClearFiles();
    Frm->NeedUpdateLists = false;
    LastDestDir = L"$INSTDIR\\app";
    TFolderScript Picker{Root.wstring()};
    ScriptFolderPicker(Picker);
    TModalScript Script;
    Script.When(L"Edit directory entry", [](HWND) { StartScreenshot("dialog-edit-directory-tree"); });
    Script.When(L"Edit directory entry", [](HWND W) {
        auto& D = Dialog<TEditDirectoryFrm>(W);
        EXPECT_EQ(D.DestinoEdt.Text(), L"$INSTDIR\\app");
        D.ButtonBrowse.Click();
        D.AceptarBtn.Click();
    }, [] { return ScreenshotDone("dialog-edit-directory-tree"); });
    Idle();
    Frm->TBToolbar3.ClickButton(1); // "Add directory tree"
    Idle();
    EXPECT_TRUE(Script.Done());
    TStrings E = Entries();
    std::sort(E.begin(), E.end());
    const std::wstring R = Root.wstring();
    EXPECT_EQ(E, (TStrings{R + L"\\bin\\lib\\z.dat|$INSTDIR\\app\\bin\\lib|4", R + L"\\bin\\y.exe|$INSTDIR\\app\\bin|4",
                           R + L"\\h.txt|$INSTDIR\\app|4", R + L"\\x.dll|$INSTDIR\\app|4"}));
    EXPECT_EQ(LastDestDir, L"$INSTDIR\\app");
    EXPECT_TRUE(Frm->NeedUpdateLists);

    // Again into an empty destination with "Always overwrite": new rows only for new sources.
    MakeFile(Root / "new.txt");
    Script.When(L"Edit directory entry", [&](HWND W) {
        auto& D = Dialog<TEditDirectoryFrm>(W);
        D.DirEdt.SetText(R);
        D.DestinoEdt.SetText(L"");
        D.OverwriteChk.SetItemIndex(0);
        D.AceptarBtn.Click();
    });
    Run(Frm->AddDirTreeCmd);
    EXPECT_EQ(Entries().size(), 5u);
    EXPECT_EQ(Entries().back(), R + L"\\new.txt||1");
    EXPECT_EQ(LastDestDir, L"");

    // The loop fixture (a folder link back to its parent) adds its two files once.
    NewSection(L"Loop");
    const std::wstring Loop = NativeSourcePath("tests/wizard/fixtures/looptree");
    Script.When(L"Edit directory entry", [&](HWND W) {
        auto& D = Dialog<TEditDirectoryFrm>(W);
        D.DirEdt.SetText(Loop);
        D.DestinoEdt.SetText(L"$INSTDIR");
        D.AceptarBtn.Click();
    });
    Run(Frm->AddDirTreeCmd);
    EXPECT_EQ(Entries(), (TStrings{Loop + L"\\a.txt|$INSTDIR|4", Loop + L"\\sub\\b.txt|$INSTDIR\\sub|4"}));

    // Cancel and an empty folder add nothing.
    Script.When(L"Edit directory entry", [](HWND W) { Dialog<TEditDirectoryFrm>(W).CancelarBtn.Click(); });
    Script.When(L"Edit directory entry", [](HWND W) { Dialog<TEditDirectoryFrm>(W).AceptarBtn.Click(); });
    Run(Frm->AddDirTreeCmd);
    Run(Frm->AddDirTreeCmd);
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_EQ(LastDestDir, L"$INSTDIR");
}

TEST_F(FilesPages, DialogsOfferTheDestinationsInUse)
{
    ClearFiles();
    Frm->AddFiles(L"C:\\a.txt", L"$INSTDIR\\zeta", 4);
    Frm->AddFiles(L"C:\\b.txt", L"$instdir", 4);
    Frm->AddFiles(L"C:\\c.txt", L"$INSTDIR\\alpha", 4);
    TModalScript Script;
    Script.When(L"Edit file entry", [](HWND W) {
        auto Items = Dialog<TEditFileFrm>(W).DestinoEdt.Items();
        ASSERT_EQ(Items.size(), 33u);
        EXPECT_EQ(TStrings(Items.begin(), Items.begin() + 4),
                  (TStrings{L"$INSTDIR\\zeta", L"$instdir", L"$INSTDIR\\alpha", L"$PROGRAMFILES"}));
        Dialog<TEditFileFrm>(W).Button2.Click();
    });
    Script.When(L"Edit directory entry", [](HWND W) {
        auto Items = Dialog<TEditDirectoryFrm>(W).DestinoEdt.Items();
        EXPECT_TRUE(std::is_sorted(Items.begin(), Items.end(), [](const auto& X, const auto& Y) {
            return platform::UpperCase(X) < platform::UpperCase(Y);
        }));
        EXPECT_EQ(Items.size(), 33u);
        Dialog<TEditDirectoryFrm>(W).CancelarBtn.Click();
    });
    Run(Frm->AgregarArchivoCmd);
    Run(Frm->AddDirTreeCmd);
    EXPECT_TRUE(Script.Done());
}

// The two lists at their sizes, with headers that are labels, not buttons.
TEST_F(FilesPages, FileAndShortcutListsHaveTheirSizesAndPlainHeaders)
{
    EXPECT_EQ(Frm->FileLst.Width(), 305);
    EXPECT_EQ(Frm->FileLst.Height(), 169);
    EXPECT_EQ(Frm->TBToolbar1.Width(), 449);
    EXPECT_EQ(Frm->TBToolbar1.Height(), 25);
    for (TListView* L : {&Frm->FileLst, &Frm->IconLst}) {
        EXPECT_TRUE(GetWindowLongW(L->Handle(), GWL_STYLE) & LVS_NOSORTHEADER);
        HWND Header = reinterpret_cast<HWND>(L->Perform(LVM_GETHEADER));
        ASSERT_NE(Header, nullptr);
        EXPECT_FALSE(GetWindowLongW(Header, GWL_STYLE) & HDS_BUTTONS);
    }
}

TEST_F(FilesPages, ShortcutsDefaultsDialogAndRemoval)
{
    ClearFiles();
    Frm->AddFiles(L"C:\\src\\App.exe;C:\\src\\Manual.chm;C:\\src\\data.tar.gz", L"$INSTDIR", 4);
    Type(Frm->NombreEdt, L"Demo");
    Next();
    ASSERT_EQ(Page(), TWizardFrm::pgMenuInicio);
    EXPECT_EQ(Rows(Frm->IconLst), (TRows{{L"$StartMenuFolder\\Demo.lnk", L"$INSTDIR\\App.exe"},
                                         {L"$DESKTOP\\Demo.lnk", L"$INSTDIR\\App.exe"},
                                         {L"$StartMenuFolder\\Help.lnk", L"$INSTDIR\\Manual.chm"}}));
    Idle();
    EXPECT_TRUE(Frm->AgregarLinkCmd.Enabled());
    Screenshot("page-6-shortcuts");

    // A new shortcut: the name follows the first target chosen, not later ones.
    TModalScript Script;
    Script.When(L"Edit shortcut", [](HWND W) { StartScreenshot("dialog-edit-shortcut", W); });
    Script.When(L"Edit shortcut", [](HWND W) {
        auto& L = Dialog<TEditLinkFrm>(W);
        EXPECT_EQ(L.DestinoEdt.Items(), (TStrings{L"$INSTDIR\\App.exe", L"$INSTDIR\\Manual.chm", L"$INSTDIR\\data.tar.gz"}));
        EXPECT_EQ(L.LinkEdt.Items(), (TStrings{L"$StartMenuFolder", L"$DESKTOP", L"$STARTMENU", L"$SMPROGRAMS",
                                               L"$QUICKLAUNCH"}));
        // Picked and typed as the controls report it, so the dialog's own change wiring runs.
        Pick(L.DestinoEdt, 2);
        EXPECT_EQ(L.LinkEdt.Text(), L"$StartMenuFolder\\data.tar.lnk");
        Pick(L.DestinoEdt, 0);
        EXPECT_EQ(L.LinkEdt.Text(), L"$StartMenuFolder\\data.tar.lnk");
        TypeInto(L.LinkEdt, L"$DESKTOP\\Mine.lnk");
        EXPECT_EQ(L.LinkEdt.Tag, 1) << "a typed name no longer follows the target";
        // Emptied by the user, the name follows the target again.
        TypeInto(L.LinkEdt, L"");
        EXPECT_EQ(L.LinkEdt.Tag, 0);
        Pick(L.DestinoEdt, 0);
        EXPECT_EQ(L.LinkEdt.Text(), L"$StartMenuFolder\\App.lnk");
        L.LinkEdt.SetText(L"$SMPROGRAMS\\Tools\\App.lnk");
        L.Button2.Click();
    }, [] { return ScreenshotDone("dialog-edit-shortcut"); });
    Run(Frm->AgregarLinkCmd);
    EXPECT_EQ(Rows(Frm->IconLst).back(), (std::vector<std::wstring>{L"$SMPROGRAMS\\Tools\\App.lnk", L"$INSTDIR\\App.exe"}));

    // OK without a name warns and stays; Cancel then closes.
    Frm->IconLst.SetSelected(1);
    Script.When(L"Edit shortcut", [&](HWND W) {
        auto& L = Dialog<TEditLinkFrm>(W);
        EXPECT_EQ(L.LinkEdt.Text(), L"$DESKTOP\\Demo.lnk");
        EXPECT_EQ(L.DestinoEdt.ItemIndex(), 0);
        EXPECT_EQ(L.LinkEdt.Items()[0], L"$SMPROGRAMS\\Tools"); // folders in use first
        L.LinkEdt.SetText(L"");
        L.Button2.Click();
    });
    Script.When(L"Edit shortcut", [&](HWND W) { // still open after the warning
        ASSERT_EQ(Boxes->Boxes.size(), 1u);
        EXPECT_EQ(Boxes->Boxes[0].Text, L"Please specify the shortcut name.");
        Dialog<TEditLinkFrm>(W).Button1.Click();
    });
    Frm->IconLstDblClick(&Frm->IconLst);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Frm->IconLst.ItemCaption(1), L"$DESKTOP\\Demo.lnk");

    // Editing writes both back.
    Script.When(L"Edit shortcut", [](HWND W) {
        auto& L = Dialog<TEditLinkFrm>(W);
        L.LinkEdt.SetText(L"$QUICKLAUNCH\\Demo.lnk");
        L.DestinoEdt.SetItemIndex(1);
        L.Button2.Click();
    });
    Run(Frm->EditLinkCmd);
    EXPECT_EQ(Rows(Frm->IconLst)[1], (std::vector<std::wstring>{L"$QUICKLAUNCH\\Demo.lnk", L"$INSTDIR\\Manual.chm"}));

    // Deleting the first of four selects the new first; the last leaves none.
    Frm->IconLst.SetSelected(0);
    Run(Frm->EliminarLinkCmd);
    EXPECT_EQ(Frm->IconLst.Selected(), 0);
    while (Frm->IconLst.Count()) {
        Frm->IconLst.SetSelected(Frm->IconLst.Count() - 1);
        Run(Frm->EliminarLinkCmd);
    }
    EXPECT_EQ(Frm->IconLst.Selected(), -1);
    Idle();
    EXPECT_FALSE(Frm->EliminarLinkCmd.Enabled());
    EXPECT_FALSE(Frm->EditLinkCmd.Enabled());
    EXPECT_TRUE(Boxes->Boxes.size() == 1u);
}

TEST_F(FilesPages, RemovedFilesAndSectionsTakeTheirShortcuts)
{
    ClearFiles();
    Frm->AddFiles(L"C:\\src\\App.exe;C:\\src\\Tool.exe", L"$INSTDIR", 4);
    NewSection(L"Docs");
    Frm->AddFiles(L"C:\\doc\\Read.txt;C:\\other\\app.EXE", L"$INSTDIR\\", 4);
    for (auto [L, T] : {std::pair{L"$DESKTOP\\A.lnk", L"$instdir\\APP.exe"}, {L"$DESKTOP\\B.lnk", L"$INSTDIR\\App.exe"},
                        {L"$DESKTOP\\R.lnk", L"$INSTDIR\\Read.txt"}, {L"$DESKTOP\\T.lnk", L"$INSTDIR\\Tool.exe"}})
        Frm->IconLst.AddItem(L, {T});
    // Deleting the section takes the shortcuts to its files, also those another section installs too.
    Run(Frm->EliminarGrupoCmd);
    EXPECT_EQ(Rows(Frm->IconLst), (TRows{{L"$DESKTOP\\T.lnk", L"$INSTDIR\\Tool.exe"}}));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"MainSection"}));
    Frm->FileLst.SetSelected(1);
    Run(Frm->EliminarArchivoCmd);
    EXPECT_EQ(Frm->IconLst.Count(), 0);
}

TEST_F(FilesPages, PostExecListsFollowTheFiles)
{
    ClearFiles();
    Frm->AddFiles(L"C:\\src\\Setup.EXE;C:\\src\\readme.txt", L"$INSTDIR", 4);
    NewSection(L"Tools");
    Frm->AddFiles(L"C:\\src\\tool.exe", L"$INSTDIR\\tools", 4);
    while (Page() < TWizardFrm::pgPostExec) Next();
    EXPECT_EQ(Frm->LeameEdt.Items(), (TStrings{L"$INSTDIR\\Setup.EXE", L"$INSTDIR\\readme.txt", L"$INSTDIR\\tools\\tool.exe"}));
    EXPECT_EQ(Frm->ProgramaEdt.Items(), (TStrings{L"$INSTDIR\\Setup.EXE", L"$INSTDIR\\tools\\tool.exe"}));
    EXPECT_EQ(Frm->ProgramaEdt.Text(), L"$INSTDIR\\Setup.EXE");
    EXPECT_FALSE(Frm->NeedUpdateLists);

    // Back on page 5 a deleted section marks the lists, and page 7 shows them anew.
    while (Page() > TWizardFrm::pgArchivos) Back();
    Frm->GrupoLst.SetSelected(1);
    Run(Frm->EliminarGrupoCmd);
    EXPECT_TRUE(Frm->NeedUpdateLists);
    while (Page() < TWizardFrm::pgPostExec) Next();
    EXPECT_EQ(Frm->LeameEdt.Items(), (TStrings{L"$INSTDIR\\Setup.EXE", L"$INSTDIR\\readme.txt"}));
}

TEST_F(FilesPages, CommandsFollowTheSelection)
{
    ClearFiles();
    Idle();
    struct TState {
        bool EditGroup, DeleteGroup, AddFile, EditFile, DeleteFile;
    };
    auto State = [&] {
        Idle();
        return TState{Frm->EditarGrupoCmd.Enabled(), Frm->EliminarGrupoCmd.Enabled(), Frm->AgregarArchivoCmd.Enabled(),
                      Frm->EditarArchivoCmd.Enabled(), Frm->EliminarArchivoCmd.Enabled()};
    };
    auto Same = [](TState A, TState B) {
        return A.EditGroup == B.EditGroup && A.DeleteGroup == B.DeleteGroup && A.AddFile == B.AddFile &&
               A.EditFile == B.EditFile && A.DeleteFile == B.DeleteFile;
    };
    EXPECT_TRUE(Same(State(), {true, false, true, false, false}));
    Frm->AddFiles(L"C:\\a.txt", L"$INSTDIR", 4);
    Frm->FileLst.SetSelected(0);
    NewSection(L"Two");
    EXPECT_TRUE(Same(State(), {true, true, true, false, false}));
    Frm->GrupoLst.SetSelected(0);
    Frm->FileLst.SetSelected(0);
    EXPECT_TRUE(Same(State(), {true, true, true, true, true}));
    EXPECT_TRUE(Frm->NuevoGrupoCmd.Enabled());
    EXPECT_TRUE(Frm->AddDirTreeCmd.Enabled());
    // A click on the empty space of the section list leaves a section selected.
    Frm->GrupoLst.SetSelected(-1);
    Idle();
    EXPECT_EQ(Frm->GrupoLst.Selected(), 0);
    // A disabled command does nothing on a double click.
    Frm->FileLst.SetSelected(-1);
    Frm->FileLstDblClick(&Frm->FileLst);
    EXPECT_EQ(FindThreadWindow(L"Edit file entry"), nullptr);
    // The tool bar buttons follow their commands.
    EXPECT_FALSE(Frm->TBToolbar3.ButtonEnabled(2));
    EXPECT_TRUE(Frm->TBToolbar3.ButtonEnabled(0));
}

// --- Drop targets of the wizard's edits ---

class WizardDrops : public WizardWindow {
protected:
    void SetUp() override
    {
        WizardWindow::SetUp();
        Open();
        Next(); // leaving the welcome page makes the targets
    }
    // Drops Files on Edit; true when the edit took the first one.
    bool Drop(TEdit& Edit, const std::vector<std::wstring>& Files)
    {
        const std::wstring Before = Edit.Text();
        DropFiles(Edit.Handle(), Files);
        Pump();
        const bool Taken = Edit.Text() == Files[0];
        EXPECT_EQ(Edit.Color(), std::optional<TColor>(Taken ? DropSuccessColor : DropFailedColor));
        if (!Taken) EXPECT_EQ(Edit.Text(), Before);
        return Taken;
    }
};

TEST_F(WizardDrops, EditsTakeFilesOfTheirKindsOnly)
{
    TTempDir T;
    auto F = [&](const char* Name) { return MakeFile(T.Path() / Name); };
    ASSERT_EQ(DropTargets.size(), 8u);
    struct {
        TEdit& Edit;
        std::wstring File;
        bool Taken;
    } Cases[] = {
        {Frm->InstIconEdt, F("SETUP.ICO"), true},
        {Frm->UninstIconEdt, F("un.ico"), true},
        {Frm->UninstIconEdt, F("un.bmp"), false},
        {Frm->ExeEdt, F("out.exe"), true},
        {Frm->LicFileEdt, F("licence.txt.bak"), true},
        {Frm->LicFileEdt, MakeFile(T.Path() / "notes.txt" / "plain"), true},
        {Frm->LicFileEdt, F("licence.rtf"), true},
        {Frm->LicFileEdt, F("licence.doc"), false},
        {Frm->EditBackground, F("back.jpeg"), false},
        {Frm->EditBackground, F("back.png"), false},
        {Frm->EditBackground, F("back.gif"), true},
        {Frm->EditButtonsPicture, F("buttons.bmp"), true},
        {Frm->EditSplashBitmap, F("splash.jpg"), false},
        {Frm->EditSplashBitmap, F("splash.bmp"), true},
        {Frm->EditOpenFile, F("header.nsh"), false},
    };
    for (const auto& C : Cases) EXPECT_EQ(Drop(C.Edit, {C.File}), C.Taken) << platform::WideToUtf8(C.File);
    // Only the first of several counts, whether or not the others would pass.
    EXPECT_FALSE(Drop(Frm->EditBackground, {F("a.png"), F("b.bmp"), F("c.jpg")}));
    EXPECT_TRUE(Drop(Frm->EditBackground, {F("d.bmp"), F("e.png")}));
    EXPECT_EQ(ScriptFile.ConvertMode, enNone);

    // Cue texts; leaving the welcome page again makes no new targets, and drops still work.
    EXPECT_EQ(Frm->EditOpenFile.CueBanner(), L"Drag a .nsi file here to convert it");
    EXPECT_EQ(Frm->EditSplashBitmap.CueBanner(), L"Drag a .bmp file here");
    auto* First = DropTargets[0];
    Back();
    Next();
    EXPECT_EQ(DropTargets.size(), 8u);
    EXPECT_EQ(DropTargets[0], First);
    EXPECT_TRUE(Drop(Frm->ExeEdt, {F("again.exe")}));
}

TEST_F(WizardDrops, ADroppedScriptIsTakenForConversion)
{
    Click(Frm->RadioButtonNew);
    ASSERT_EQ(ScriptFile.ConvertMode, enNewFile);
    const std::wstring Script = L"C:\\Work\\setup.nsi"; // a Modern UI script of the prefix
    DropFiles(Frm->EditOpenFile.Handle(), {Script});
    Pump();
    EXPECT_EQ(Frm->EditOpenFile.Text(), Script);
    EXPECT_EQ(ActiveFile, Script);
    EXPECT_EQ(ScriptFile.ConvertMode, enOpenFile);
    EXPECT_EQ(ScriptFile.FileName, Script);
    EXPECT_TRUE(Frm->RadioButtonOpen.Checked());
    EXPECT_EQ(Dialogs->Calls.size(), 0u); // no open dialog
    EXPECT_EQ(Frm->EditOpenFile.Color(), std::optional<TColor>(DropSuccessColor));
}
