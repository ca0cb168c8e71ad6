// Files and shortcut pages of the wizard: sections, file entries, shortcuts,
// the lists that the dialogs and later pages offer, and the drop targets of
// the wizard's edits.
#include "UWizardFiles.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <unordered_set>

#include "win/DropFilesTarget.h"
#include "core/Platform.h"
#include "UEditDirectory.h"
#include "UEditFile.h"
#include "UEditLink.h"
#include "win/UInputQuery.h"
#include "UWizard.h"
#include "core/Utils.h"

using namespace UWizard;

namespace {

// The colon counts as a separator too, so C:setup.exe still yields setup.exe. A forward slash does
// not count.
size_t LastPathSep(const std::wstring& Path) { return Path.find_last_of(L"\\:"); }

// Text that ends in a line break gives an empty last line, and empty text gives one empty line.
// AddLines skips both.
TStrings TableLines(const std::wstring& Text)
{
    TStrings R;
    for (size_t Pos = 0;;) {
        auto E = Text.find(L"\r\n", Pos);
        R.push_back(Text.substr(Pos, E == std::wstring::npos ? std::wstring::npos : E - Pos));
        if (E == std::wstring::npos) break;
        Pos = E + 2;
    }
    return R;
}

// Appends to a list what its own search (IndexOfText) does not find in it,
// with the upper-cased texts kept in a hashed set beside it.
class TUniqueAppender {
public:
    // Starts with what the list already holds, so those texts are not added twice. The list is
    // kept by reference: it must outlive this object, and a change made to it by another route
    // would be unknown to the set.
    explicit TUniqueAppender(TStrings& List) : FList(List)
    {
        for (const auto& S : List) FSeen.insert(platform::UpperCase(S));
    }
    void Add(const std::wstring& S)
    {
        // The first spelling stays: after $INSTDIR\Docs, a later $INSTDIR\DOCS is dropped.
        if (FSeen.insert(platform::UpperCase(S)).second) FList.push_back(S);
    }
    void AddLines(const std::wstring& Text)
    {
        for (const auto& L : TableLines(Text))
            if (!L.empty()) Add(L);
    }

private:
    TStrings& FList;
    std::unordered_set<std::wstring> FSeen;
};

} // namespace

// A path that ends in a separator gives an empty name, and one without any separator comes back
// whole.
std::wstring FileNamePart(const std::wstring& Path)
{
    auto P = LastPathSep(Path);
    return P == std::wstring::npos ? Path : Path.substr(P + 1);
}

// The separator itself is dropped: C:\app\x.exe gives C:\app. A bare file name has no folder and
// gives an empty text.
std::wstring FolderPart(const std::wstring& Path)
{
    auto P = LastPathSep(Path);
    return P == std::wstring::npos ? std::wstring() : Path.substr(0, P);
}

// An empty text becomes a single backslash, since only a backslash already at the end prevents
// adding one.
std::wstring IncludeTrailingBackslash(const std::wstring& S)
{
    return !S.empty() && S.back() == L'\\' ? S : S + L'\\';
}

// Only the file name of Source survives: $INSTDIR and D:\src\app.exe give $INSTDIR\app.exe.
// Shortcut targets are compared with this form in RemoveLinksTo, so both sides must go on being
// built alike.
std::wstring InstalledPath(const std::wstring& DestDir, const std::wstring& Source)
{
    return IncludeTrailingBackslash(DestDir) + FileNamePart(Source);
}

// The file name is cut out first, so that a dot in a folder is not taken for an extension:
// C:\v1.2\readme gives an empty text. The result includes the dot.
std::wstring FileExtension(const std::wstring& Path)
{
    std::wstring Name = FileNamePart(Path);
    auto P = Name.rfind(L'.');
    return P == std::wstring::npos ? std::wstring() : Name.substr(P);
}

// Compares without regard to case and gives -1 when nothing matches. The length test comes first
// to spare the upper-casing of texts that differ in size.
int IndexOfText(const TStrings& List, const std::wstring& S)
{
    const std::wstring U = platform::UpperCase(S);
    for (size_t I = 0; I < List.size(); ++I)
        if (List[I].size() == S.size() && platform::UpperCase(List[I]) == U) return int(I);
    return -1;
}

// The three parts are joined without any escaping, for example D:\a.txt|$INSTDIR|4. GetFirstPart,
// GetSecondPart and EntryMode take them apart again.
std::wstring MakeFileEntry(const std::wstring& Source, const std::wstring& DestDir, int Mode)
{
    return Source + L"|" + DestDir + L"|" + std::to_wstring(Mode);
}

// Keeps the low seven bits only, so a stored 132 is read as 4.
int EntryMode(const std::wstring& Entry) { return GetThirdPartInt(Entry) & 127; }

// Replaces what Lst held with the installed paths, in the order of sections and entries. An empty
// Ext takes each file; otherwise it must include the dot, because FileExtension returns it.
void CollectFileList(const TGroupList& Groups, const std::wstring& Ext, TStrings& Lst)
{
    Lst.clear();
    for (const auto& G : Groups) {
        if (!G.Section) continue;
        for (const auto& E : G.Section->Files) {
            std::wstring Name = FileNamePart(GetFirstPart(E));
            if (Ext.empty() || SameTextAscii(FileExtension(Name), Ext))
                Lst.push_back(InstalledPath(GetSecondPart(E), Name));
        }
    }
}

// Adds to Lst without clearing it. The folders used by the files come first and the known
// variables after them, and whatever is already in the list is not repeated.
void CollectDirList(const TGroupList& Groups, TStrings& Lst)
{
    const std::wstring Vars = KnownNsisVariables, Folders = PredefinedLinkFolders;
    TUniqueAppender Unique(Lst);
    for (const auto& G : Groups) {
        if (!G.Section) continue;
        for (const auto& E : G.Section->Files) {
            std::wstring D = GetSecondPart(E);
            // A known variable, or a piece of one, is listed below in its own place.
            if (D.empty() || Vars.find(D) != std::wstring::npos || Folders.find(D) != std::wstring::npos) continue;
            Unique.Add(D);
        }
    }
    Unique.AddLines(Vars);
}

// Works like CollectDirList, but on the folders of the shortcut paths: Tools\App.lnk contributes
// Tools. A shortcut without a folder contributes nothing.
void CollectShortCutDirList(const TStrings& LinkPaths, TStrings& Lst)
{
    const std::wstring Folders = PredefinedLinkFolders;
    TUniqueAppender Unique(Lst);
    for (const auto& L : LinkPaths) {
        std::wstring D = FolderPart(L);
        if (D.empty() || Folders.find(D) != std::wstring::npos) continue;
        Unique.Add(D);
    }
    Unique.AddLines(Folders);
}

void MergeLines(TStrings& List, const std::wstring& Text) { TUniqueAppender(List).AddLines(Text); }

// A semicolon at the end adds no empty piece, but two in a row do: a;b; gives two pieces and a;;b
// gives three.
TStrings SplitSources(const std::wstring& Sources)
{
    TStrings R;
    for (size_t Pos = 0; Pos < Sources.size();) {
        const auto P = Sources.find(L';', Pos);
        const size_t End = P == std::wstring::npos ? Sources.size() : P;
        R.push_back(Sources.substr(Pos, End - Pos));
        Pos = End + 1;
    }
    return R;
}

// Joins from last to first, so the paths a, b and c become c;b;a. The final semicolon is cut off,
// and an empty list gives an empty text.
std::wstring JoinChosenFiles(const TStrings& Paths)
{
    std::wstring R;
    for (auto It = Paths.rbegin(); It != Paths.rend(); ++It)
        R += *It + L";";
    if (!R.empty()) R.pop_back();
    return R;
}

// Swaps folder and extension: C:\x\App.exe gives $StartMenuFolder\App.lnk.
std::wstring DefaultLinkName(const std::wstring& Target)
{
    std::wstring Name = FileNamePart(Target);
    std::wstring Ext = FileExtension(Name);
    return L"$StartMenuFolder\\" + Name.substr(0, Name.size() - Ext.size()) + L".lnk";
}

// Walks the tree under the folder of Mask and hands each file to AddFile with the destination that
// mirrors its place. With D:\src\*.* and $INSTDIR, the file D:\src\bin\a.dll arrives with
// $INSTDIR\bin. Folders at MaxTreeDepth or deeper are passed over without a message.
void AddDirectoryFiles(const std::wstring& Mask, const std::wstring& Dest, const TAddFileProc& AddFile, int Depth)
{
    if (Depth >= MaxTreeDepth) return;
    // The last backslash is kept, so names can be appended directly. A mask without one gives an
    // empty folder, because npos + 1 wraps to 0.
    const std::wstring Folder = Mask.substr(0, Mask.rfind(L'\\') + 1);
    WIN32_FIND_DATAW Data;
    HANDLE Find = FindFirstFileW(Mask.c_str(), &Data);
    // A folder that cannot be searched adds nothing and does not stop the rest of the walk.
    if (Find == INVALID_HANDLE_VALUE) return;
    // Closes the search handle on every way out, also when AddFile or a deeper call throws.
    struct TCloser {
        HANDLE H;
        ~TCloser() { FindClose(H); }
    } Closer{Find};
    do {
        const std::wstring Name = Data.cFileName;
        if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (Name == L"." || Name == L"..") continue;
            // A junction or folder link may lead back up the tree.
            if (Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            AddDirectoryFiles(Folder + Name + L"\\*.*", IncludeTrailingBackslash(Dest) + Name, AddFile, Depth + 1);
        } else {
            AddFile(Folder + Name, Dest);
        }
    } while (FindNextFileW(Find, &Data));
}

// ---------------------------------------------------------------------------
// The window's side of pages 5 and 6.

namespace {

// Suspends repainting of a control for the life of the object.
class TRedrawLock {
public:
    explicit TRedrawLock(TControl& C) : FControl(C) { FControl.Perform(WM_SETREDRAW, FALSE, 0); }
    ~TRedrawLock()
    {
        // Painting is switched on before the control is invalidated, because what changed in the
        // meantime has not been drawn.
        FControl.Perform(WM_SETREDRAW, TRUE, 0);
        FControl.Invalidate();
    }
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
    TControl& FControl;
};

// The hourglass for the life of the object.
class TWaitCursor {
public:
    TWaitCursor() : FOld(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    // There may have been no cursor before, in which case the arrow is set.
    ~TWaitCursor() { SetCursor(FOld ? FOld : LoadCursorW(nullptr, IDC_ARROW)); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR FOld;
};

// The mask names the data value alone, so the texts of the row stay as they are.
void SetItemData(TListView& L, int I, LPARAM Data)
{
    LVITEMW It{};
    It.mask = LVIF_PARAM;
    It.iItem = I;
    It.lParam = Data;
    L.Perform(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&It));
}

// X and Y are relative to the list's client area. Empty space gives -1.
int ItemAt(TListView& L, int X, int Y)
{
    LVHITTESTINFO H{};
    H.pt = {X, Y};
    int I = int(L.Perform(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&H)));
    return (H.flags & LVHT_ONITEM) ? I : -1;
}

} // namespace

// Connects the lists, the description box and the commands of both pages to their handlers. The
// two window procedures are wrapped, not replaced: each wrapper holds a copy of the former one and
// passes on what it does not handle itself.
void TWizardFrm::SetupFilesPages()
{
    GrupoLst.OnSelectItem = [this](TObject* S) { GrupoLstClick(S); };
    GrupoLst.OnDblClick = [this](TObject* S) { GrupoLstDblClick(S); };
    FileLst.OnDblClick = [this](TObject* S) { FileLstDblClick(S); };
    IconLst.OnDblClick = [this](TObject* S) { IconLstDblClick(S); };
    ComentGrp.OnChange = [this](TObject* S) { ComentGrpChange(S); };

    // Enter in the description types nothing (and presses no button).
    auto MemoProc = ComentGrp.WindowProc;
    // ComentGrpKeyPress sets the key to zero to have it swallowed; other characters go on to the
    // former procedure.
    ComentGrp.WindowProc = [this, MemoProc](TMessage& M) {
        if (M.Msg == WM_CHAR) {
            wchar_t Key = wchar_t(M.WParam);
            ComentGrpKeyPress(&ComentGrp, Key);
            if (!Key) return;
        }
        MemoProc(M);
    };

    // Sections are reordered by dragging them within their list.
    auto ListProc = GrupoLst.WindowProc;
    GrupoLst.WindowProc = [this, ListProc](TMessage& M) { GrupoLstMouse(M, ListProc); };

    struct TCommand {
        TAction& Action;
        void (TWizardFrm::*Execute)(TObject*);
    };
    // The table is gone after the loop, so each handler copies its member pointer. The actions are
    // members of the form and remain.
    for (const TCommand& C : std::initializer_list<TCommand>{
             {NuevoGrupoCmd, &TWizardFrm::NuevoGrupoCmdExecute},
             {EditarGrupoCmd, &TWizardFrm::EditarGrupoCmdExecute},
             {EliminarGrupoCmd, &TWizardFrm::EliminarGrupoCmdExecute},
             {AgregarArchivoCmd, &TWizardFrm::AgregarArchivoCmdExecute},
             {AddDirTreeCmd, &TWizardFrm::AddDirTreeCmdExecute},
             {EditarArchivoCmd, &TWizardFrm::EditarArchivoCmdExecute},
             {EliminarArchivoCmd, &TWizardFrm::EliminarArchivoCmdExecute},
             {AgregarLinkCmd, &TWizardFrm::AgregarLinkCmdExecute},
             {EditLinkCmd, &TWizardFrm::EditLinkCmdExecute},
             {EliminarLinkCmd, &TWizardFrm::EliminarLinkCmdExecute},
         })
        C.Action.OnExecute = [this, Execute = C.Execute](TObject* S) { (this->*Execute)(S); };
    // The actions' enable rules run when the window is idle, as updates do.
    FFilesIdle = std::make_unique<TIdleHook>([this] { UpdateFilesActions(); });
    // Run once now, so that the commands are right before the first idle moment.
    UpdateFilesActions();
}

void TWizardFrm::UpdateFilesActions()
{
    // The section list never stays without a selection (a click on its empty space clears it).
    if (GrupoLst.Selected() < 0 && GrupoLst.Count() > 0) {
        // The remembered index may lie past the end after a deletion: with 4 remembered and three
        // sections left, row 2 is selected.
        GrupoLst.SetSelected(std::clamp(FLastGroupIndex, 0, GrupoLst.Count() - 1));
        GrupoLstClick(&GrupoLst);
    }
    const bool Grupo = CheckGrupoIdx(), File = CheckFileSelected(), Link = IconLst.Selected() >= 0;
    EditarGrupoCmd.SetEnabled(Grupo);
    // At least one section must remain; EliminarGrupoCmdExecute tests the count again for itself.
    EliminarGrupoCmd.SetEnabled(Grupo && GrupoLst.Count() >= 2);
    AgregarArchivoCmd.SetEnabled(Grupo);
    EditarArchivoCmd.SetEnabled(File);
    EliminarArchivoCmd.SetEnabled(File);
    AgregarLinkCmd.SetEnabled(HaveFiles);
    EditLinkCmd.SetEnabled(Link);
    EliminarLinkCmd.SetEnabled(Link);
}

bool TWizardFrm::CheckGrupoIdx() { return GrupoLst.Selected() >= 0; }
bool TWizardFrm::CheckFileSelected() { return FileLst.Selected() >= 0; }

// --- Sections ---

void TWizardFrm::GrupoLstClick(TObject*)
{
    // Remembered only while something is selected, so that UpdateFilesActions can bring the
    // selection back after it is lost.
    if (GrupoLst.Selected() >= 0) FLastGroupIndex = GrupoLst.Selected();
    TSection* S = CurrentSection();
    // Loading the memo never writes back into a section.
    auto Change = std::move(ComentGrp.OnChange);
    // A moved-from handler may still hold something callable, so it is emptied explicitly before
    // the text is set.
    ComentGrp.OnChange = nullptr;
    if (S) ComentGrp.SetText(S->Comment);
    ComentGrp.OnChange = std::move(Change);
    // Taken before the list is cleared, so the early return below also ends with a repaint.
    TRedrawLock Lock(FileLst);
    FileLst.Clear();
    if (!S) return;
    // Each row carries a whole entry: the source as caption, the destination in column 1 and the
    // mode as item data. SaveFileListToSection reads the same three places back.
    for (const auto& E : S->Files) FileLst.AddItem(GetFirstPart(E), {GetSecondPart(E)}, EntryMode(E));
}

// Rebuilds the entries from the rows, so the list on screen wins over what the section held.
// Without a current section nothing is saved.
void TWizardFrm::SaveFileListToSection()
{
    TSection* S = CurrentSection();
    if (!S) return;
    S->Files.clear();
    for (int I = 0; I < FileLst.Count(); ++I)
        S->Files.push_back(MakeFileEntry(FileLst.ItemCaption(I), FileLst.ItemText(I, 1), int(FileLst.ItemData(I))));
}

void TWizardFrm::ComentGrpChange(TObject*)
{
    // Each change goes into the section at once, so switching to another section needs no separate
    // save.
    if (TSection* S = CurrentSection()) S->Comment = ComentGrp.Text();
}

void TWizardFrm::ComentGrpKeyPress(TObject*, wchar_t& Key)
{
    // 13 is the Enter key; zero tells the caller to drop it.
    if (Key == 13) Key = 0;
}

void TWizardFrm::NuevoGrupoCmdExecute(TObject*)
{
    std::wstring Name;
    if (!InputQuery(GetLangString(L"NewGroup"), GetLangString(L"NewGroupPrompt"), Name)) return;
    AddGroup(Name);
    // The new section is expected in the last row, where it is selected and its empty file list is
    // shown.
    GrupoLst.SetSelected(GrupoLst.Count() - 1);
    GrupoLstClick(&GrupoLst);
}

void TWizardFrm::EditarGrupoCmdExecute(TObject*)
{
    const int I = GrupoLst.Selected();
    if (I < 0) return;
    std::wstring Name = GrupoLst.ItemCaption(I);
    // The new name goes into the row's caption only; the section object is not touched.
    if (InputQuery(GetLangString(L"ModifyName"), GetLangString(L"ModifyNamePrompt"), Name))
        GrupoLst.SetItemText(I, 0, Name);
}

void TWizardFrm::EliminarGrupoCmdExecute(TObject*)
{
    int I = GrupoLst.Selected();
    // Fetched while its row still exists, since the current section depends on the selection.
    TSection* S = CurrentSection();
    if (!S || GrupoLst.Count() < 2) return;
    // The shortcuts to this section's files go first, because their targets can be worked out only
    // while its entries exist.
    for (const auto& E : S->Files) RemoveLinksTo(InstalledPath(GetSecondPart(E), GetFirstPart(E)));
    GrupoLst.DeleteItem(I);
    // This destroys the section, so S must not be used from here on.
    std::erase_if(FSections, [S](const std::unique_ptr<TSection>& P) { return P.get() == S; });
    // The next section moves into the freed place. If the last one was deleted, the selection
    // steps back: row 2 of three becomes row 1.
    I = std::min(I, GrupoLst.Count() - 1);
    GrupoLst.SetSelected(I);
    GrupoLstClick(&GrupoLst);
    NeedUpdateLists = true;
}

void TWizardFrm::GrupoLstDragOver(TObject*, TObject* Source, int X, int Y, bool& Accept)
{
    const int Target = ItemAt(GrupoLst, X, Y), Sel = GrupoLst.Selected();
    // A drop counts only when it comes from this list and lands on a row other than the dragged
    // one.
    Accept = Source == &GrupoLst && Target >= 0 && Sel >= 0 && Target != Sel;
}

// Target is measured before the row is taken out, and the moved section ends at exactly that
// index. In A B C D, dragging A onto C gives B C A D, and dragging D onto B gives A D B C.
void TWizardFrm::GrupoLstDragDrop(TObject*, TObject*, int X, int Y)
{
    const int Target = ItemAt(GrupoLst, X, Y), Sel = GrupoLst.Selected();
    if (Target < 0 || Sel < 0 || Target == Sel) return;
    const std::wstring Name = GrupoLst.ItemCaption(Sel);
    // The item data moves along with the name, since the old row and all it holds are deleted.
    const LPARAM Data = GrupoLst.ItemData(Sel);
    GrupoLst.DeleteItem(Sel);
    GrupoLst.InsertItem(Target, Name, {}, Data);
    GrupoLst.SetSelected(Target);
    GrupoLstClick(&GrupoLst);
    NeedUpdateLists = true;
}

// The list view's own button handling detects a drag and returns with the
// button still down; from there the list follows the mouse until release.
void TWizardFrm::GrupoLstMouse(TMessage& M, const TWndMethod& Inherited)
{
    // These macros keep the sign, which matters because positions outside the list can be negative
    // while the mouse is captured.
    auto Point = [&M] { return POINT{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)}; };
    switch (M.Msg) {
    case WM_LBUTTONDOWN:
        Inherited(M);
        // A negative state means that the button is still down. If it was released inside the
        // inherited handling, this was a plain click and no drag begins.
        if (GetKeyState(VK_LBUTTON) < 0 && GrupoLst.Selected() >= 0) {
            FDraggingGroup = true;
            // Capture makes the moves and the release arrive here even when the mouse leaves the
            // list.
            SetCapture(GrupoLst.Handle());
        }
        return;
    case WM_MOUSEMOVE:
        if (!FDraggingGroup) break;
        {
            bool Accept = false;
            GrupoLstDragOver(&GrupoLst, &GrupoLst, Point().x, Point().y, Accept);
            SetCursor(LoadCursorW(nullptr, Accept ? IDC_ARROW : IDC_NO));
        }
        return;
    case WM_LBUTTONUP:
        if (!FDraggingGroup) break;
        // Cleared before the capture is released, because ReleaseCapture itself sends
        // WM_CAPTURECHANGED.
        FDraggingGroup = false;
        ReleaseCapture();
        {
            bool Accept = false;
            // The release point is judged afresh, so letting go outside the rows leaves the order
            // as it was.
            GrupoLstDragOver(&GrupoLst, &GrupoLst, Point().x, Point().y, Accept);
            if (Accept) GrupoLstDragDrop(&GrupoLst, &GrupoLst, Point().x, Point().y);
        }
        return;
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the drag ends without moving anything.
        FDraggingGroup = false;
        break;
    case WM_KEYDOWN:
        if (FDraggingGroup && M.WParam == VK_ESCAPE) {
            FDraggingGroup = false;
            ReleaseCapture();
            return;
        }
        break;
    }
    Inherited(M);
}

void TWizardFrm::GrupoLstDblClick(TObject*)
{
    // The idle update may not have run since the selection changed, so the enabled states are
    // refreshed before the command is executed.
    UpdateFilesActions();
    EditarGrupoCmd.Execute();
}

// --- Files of the selected section ---

// For one bulk command: the sources listed in the current section, folded
// to ASCII upper case, so that each file's duplicate test is one look-up, and
// every row added gets its entry at once instead of all rows being read back.
class TWizardFrm::TListedSources {
public:
    // While it lives, this object is the form's FListed, which switches AddFileRow to the quick
    // look-up. It must be created before the first row of a bulk command is added.
    explicit TListedSources(TWizardFrm& W) : FW(W), FOuter(W.FListed), FSection(W.CurrentSection())
    {
        const int Rows = W.FileLst.Count();
        // Rows and entries must agree in number before entries are appended one by one; if they do
        // not, the section is rebuilt from the rows.
        if (FSection && FSection->Files.size() != size_t(Rows)) W.SaveFileListToSection();
        // An entry's source ends at its first "|"; a caption holding one is taken from its row.
        const bool FromEntries =
            FSection && std::none_of(FSection->Files.begin(), FSection->Files.end(), [](const std::wstring& E) {
                // A normal entry has exactly two bars. A third means that one of its parts
                // contains a bar, and GetFirstPart could then cut the source short.
                return std::count(E.begin(), E.end(), L'|') > 2;
            });
        // Room for twice the present rows, so that a moderate addition causes no rehashing.
        FSources.reserve(size_t(Rows) * 2);
        if (FromEntries)
            for (const auto& E : FSection->Files) FSources.insert(AsciiUpper(GetFirstPart(E)));
        else
            for (int I = 0; I < Rows; ++I) FSources.insert(AsciiUpper(W.FileLst.ItemCaption(I)));
        W.FListed = this;
    }
    // Restores the former value instead of null, so that an outer bulk command goes on with its
    // own set.
    ~TListedSources() { FW.FListed = FOuter; }
    TListedSources(const TListedSources&) = delete;
    TListedSources& operator=(const TListedSources&) = delete;

    // False when the source is listed already; else it counts as listed from now on.
    bool Add(const std::wstring& Source) { return FSources.insert(AsciiUpper(Source)).second; }
    TSection* Section() const { return FSection; }

private:
    TWizardFrm& FW;
    TListedSources* FOuter;
    TSection* FSection;
    std::unordered_set<std::wstring> FSources;
};

// Goes through all rows for one source, which is why bulk commands use TListedSources instead.
bool TWizardFrm::FileAlreadyListed(const std::wstring& Source)
{
    for (int I = 0; I < FileLst.Count(); ++I)
        if (SameTextAscii(FileLst.ItemCaption(I), Source)) return true;
    return false;
}

void TWizardFrm::AddFileRow(const std::wstring& Source, const std::wstring& DestDir, std::uint8_t Overwrite)
{
    // Outside a bulk command only the row is added; the section's entries are not updated here.
    if (!FListed) {
        if (!FileAlreadyListed(Source)) FileLst.AddItem(Source, {DestDir}, Overwrite);
        return;
    }
    if (!FListed->Add(Source)) return;
    // No entry is stored for a row that the list did not take, so rows and entries keep the same
    // count.
    if (FileLst.AddItem(Source, {DestDir}, Overwrite) < 0) return;
    if (TSection* S = FListed->Section()) S->Files.push_back(MakeFileEntry(Source, DestDir, Overwrite));
}

// Sources may hold several paths separated by semicolons, and all of them get the same folder and
// mode. Paths already listed are left as they are.
void TWizardFrm::AddFiles(const std::wstring& Sources, const std::wstring& DestDir, std::uint8_t Overwrite)
{
    TListedSources Listed(*this);
    TRedrawLock Lock(FileLst);
    for (const auto& Piece : SplitSources(Sources)) AddFileRow(Piece, DestDir, Overwrite);
}

void TWizardFrm::AgregarArchivoCmdExecute(TObject*)
{
    std::wstring Source, DestDir;
    std::uint8_t Mode = 4;
    if (!EditFile(Source, DestDir, Mode, true) || Source.empty()) return;
    // Handles waiting messages, such as the repaint where the dialog stood, before the work that
    // blocks the window.
    Application().ProcessMessages();
    TWaitCursor Wait;
    AddFiles(Source, DestDir, Mode);
    NeedUpdateLists = true;
}

void TWizardFrm::AddDirTreeCmdExecute(TObject*)
{
    TEditDirectoryFrm Dlg;
    Dlg.DestinoEdt.SetText(LastDestDir);
    if (Dlg.ShowModal() != mrOk || Dlg.DirEdt.Text().empty()) return;
    Application().ProcessMessages();
    const std::wstring Dest = Dlg.DestinoEdt.Text();
    const std::uint8_t Mode = std::uint8_t(Dlg.Mode());
    {
        // The inner block ends the bulk command and turns repainting back on before the remaining
        // state is updated.
        TListedSources Listed(*this);
        TWaitCursor Wait;
        TRedrawLock Lock(FileLst);
        AddDirectoryFiles(IncludeTrailingBackslash(Dlg.DirEdt.Text()) + L"*.*", Dest,
                          [this, Mode](const std::wstring& S, const std::wstring& D) { AddFileRow(S, D, Mode); });
    }
    // Kept only after OK, as the destination offered by the next folder dialog.
    LastDestDir = Dest;
    NeedUpdateLists = true;
}

void TWizardFrm::EditarArchivoCmdExecute(TObject*)
{
    const int I = FileLst.Selected();
    if (I < 0) return;
    std::wstring Source = FileLst.ItemCaption(I), DestDir = FileLst.ItemText(I, 1);
    std::uint8_t Mode = std::uint8_t(FileLst.ItemData(I));
    if (!EditFile(Source, DestDir, Mode, false)) return;
    FileLst.SetItemText(I, 0, Source);
    FileLst.SetItemText(I, 1, DestDir);
    // The mode has no column of its own and lives in the item data, so it is set apart from the
    // two texts.
    SetItemData(FileLst, I, Mode);
    NeedUpdateLists = true;
    // Rows and entries agree: only the edited entry changes.
    TSection* S = CurrentSection();
    if (S && S->Files.size() == size_t(FileLst.Count())) S->Files[size_t(I)] = MakeFileEntry(Source, DestDir, Mode);
    else SaveFileListToSection();
}

void TWizardFrm::EliminarArchivoCmdExecute(TObject*)
{
    int I = FileLst.Selected();
    if (I < 0) return;
    // Done while the row exists, because the installed path is put together from its texts.
    RemoveLinksTo(InstalledPath(FileLst.ItemText(I, 1), FileLst.ItemCaption(I)));
    TSection* S = CurrentSection();
    // Compared before the row is deleted; afterwards the counts would differ by one even if both
    // had agreed.
    const bool InStep = S && S->Files.size() == size_t(FileLst.Count());
    FileLst.DeleteItem(I);
    // Rows and entries agree: only the deleted entry goes.
    if (InStep) S->Files.erase(S->Files.begin() + I);
    // After deleting the last row the one before it is selected. In an emptied list the index
    // drops to -1 and is not used.
    if (I >= FileLst.Count()) --I;
    if (FileLst.Count() > 0) FileLst.SetSelected(I);
    NeedUpdateLists = true;
    if (!InStep) SaveFileListToSection();
}

void TWizardFrm::FileLstDblClick(TObject*)
{
    UpdateFilesActions();
    EditarArchivoCmd.Execute();
}

// --- Lists of installed paths and folders ---

void TWizardFrm::GetFileList(TStrings& Lst, const std::wstring& Ext) { CollectFileList(Groups(), Ext, Lst); }

// First in the order of the sections and their files; an empty text when none has the extension.
std::wstring TWizardFrm::FirstFile(const std::wstring& Ext)
{
    TStrings L;
    GetFileList(L, Ext);
    return L.empty() ? std::wstring() : L.front();
}

void TWizardFrm::GetDirList(TStrings& Lst) { CollectDirList(Groups(), Lst); }

void TWizardFrm::GetShortCutDirList(TStrings& Lst)
{
    TStrings Paths;
    for (int I = 0; I < IconLst.Count(); ++I) Paths.push_back(IconLst.ItemCaption(I));
    CollectShortCutDirList(Paths, Lst);
}

// --- Shortcuts ---

void TWizardFrm::RemoveLinksTo(const std::wstring& Path)
{
    // After a deletion the next row moves to the same index, so the index advances only past rows
    // that are kept.
    for (int I = 0; I < IconLst.Count();)
        if (SameTextAscii(IconLst.ItemText(I, 1), Path)) IconLst.DeleteItem(I);
        else ++I;
}

void TWizardFrm::AgregarLinkCmdExecute(TObject*)
{
    std::wstring Link, Target;
    if (EditLink(Link, Target)) IconLst.AddItem(Link, {Target});
}

void TWizardFrm::EditLinkCmdExecute(TObject*)
{
    const int I = IconLst.Selected();
    if (I < 0) return;
    std::wstring Link = IconLst.ItemCaption(I), Target = IconLst.ItemText(I, 1);
    // A cancelled dialog leaves both texts of the row unchanged.
    if (!EditLink(Link, Target)) return;
    IconLst.SetItemText(I, 0, Link);
    IconLst.SetItemText(I, 1, Target);
}

void TWizardFrm::EliminarLinkCmdExecute(TObject*)
{
    int I = IconLst.Selected();
    if (I < 0) return;
    IconLst.DeleteItem(I);
    // Selects the row that moved up, or the new last one if the end of the list was deleted.
    if (I >= IconLst.Count()) --I;
    if (IconLst.Count() > 0) IconLst.SetSelected(I);
}

void TWizardFrm::IconLstDblClick(TObject*)
{
    UpdateFilesActions();
    EditLinkCmd.Execute();
}

// --- Drop targets of the wizard's edits ---

namespace {

// Edit is a pointer to a member and not to a control, so one shared table works with whichever
// form applies it.
struct TDropEntry {
    TEdit TWizardFrm::*Edit;
    std::vector<const wchar_t*> Accepted;
    const wchar_t* Cue;
};

// The table is built on the first call and kept, so the reference stays valid for later callers.
const std::vector<TDropEntry>& DropEntries()
{
    static const std::vector<TDropEntry> Entries = {
        {&TWizardFrm::EditOpenFile, {L".nsi"}, L"Drag a .nsi file here to convert it"},
        {&TWizardFrm::LicFileEdt, {L".txt", L".rtf"}, L"Drag a .txt or .rtf file here"},
        {&TWizardFrm::EditSplashBitmap, {L".bmp"}, L"Drag a .bmp file here"},
        {&TWizardFrm::EditBackground, {L".bmp", L".jpg", L".gif"},
         L"Drag a .bmp, .jpg or .gif file here. Picture should be 690 (width) x 496 (height) px."},
        {&TWizardFrm::EditButtonsPicture, {L".bmp"},
         L"Drag a .bmp file here. Picture should be 83x26 px, together 83 x 104 px."},
        {&TWizardFrm::InstIconEdt, {L".ico"}, L""},
        {&TWizardFrm::ExeEdt, {L".exe"}, L""},
        {&TWizardFrm::UninstIconEdt, {L".ico"}, L"Drag a .ico file here"},
    };
    return Entries;
}

bool ContainsText(const std::wstring& S, const std::wstring& Part)
{
    // Both texts are upper-cased, so LOGO.BMP matches .bmp.
    return platform::UpperCase(S).find(platform::UpperCase(Part)) != std::wstring::npos;
}

} // namespace

void TWizardFrm::InitializeDragAndDropControls()
{
    // The targets are set up once; a repeated call changes nothing.
    if (FHaveTargets) return;
    FHaveTargets = true;
    FDropTargets.clear();
    DropTargets.clear();
    for (const auto& E : DropEntries()) {
        TEdit& Edit = this->*E.Edit;
        Edit.HelpKeyword = E.Cue;
        auto T = std::make_unique<TDropFilesTarget>();
        T->SetTargetControl(&Edit);
        T->OnDropFiles = [this](TObject* S, TDropFilesInfo& I) { DropFilesTargetDrop(S, I); };
        // This list holds plain pointers to objects that FDropTargets owns, so the two must be
        // filled and cleared together.
        DropTargets.push_back(T.get());
        FDropTargets.push_back(std::move(T));
    }
}

void TWizardFrm::DropFilesTargetDrop(TObject* Sender, TDropFilesInfo& Info)
{
    auto* Target = dynamic_cast<TDropFilesTarget*>(Sender);
    if (!Target || Info.Files().Empty()) return;
    // When several files are dropped at once, the first one is used.
    const std::wstring Name = Info.Files()[0];
    for (const auto& E : DropEntries()) {
        TEdit& Edit = this->*E.Edit;
        // The control under the target picks the row of the table, and with it the accepted file
        // types.
        if (Target->TargetControl() != &Edit) continue;
        const bool Accepted =
            std::any_of(E.Accepted.begin(), E.Accepted.end(), [&](const wchar_t* X) { return ContainsText(Name, X); });
        if (!Accepted) {
            Target->DragDropFailed();
            return;
        }
        Edit.SetText(Name);
        Target->DragDropSuccess();
        if (&Edit == &EditOpenFile) {
            // Must be set before the call below, which reads the script's path from ActiveFile.
            // The TRadioSender tells RadioButtonOpenClick to take that path without showing its
            // dialog, so a drop selects the open option and checks the script at once.
            ActiveFile = Name;
            TRadioSender S;
            RadioButtonOpenClick(&S);
        }
        return;
    }
}
