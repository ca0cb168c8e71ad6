// Files and shortcut pages of the wizard: the list logic that the pages, the
// dialogs and the later pages share.
#include "UWizardFiles.h"

#include <windows.h>

#include "Platform.h"

namespace {

size_t LastPathSep(const std::wstring& Path) { return Path.find_last_of(L"\\:"); }

wchar_t AsciiUpper(wchar_t C) { return C >= L'a' && C <= L'z' ? wchar_t(C - 32) : C; }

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

void AppendUnique(TStrings& List, const std::wstring& S)
{
    if (IndexOfText(List, S) < 0) List.push_back(S);
}

} // namespace

std::wstring FileNamePart(const std::wstring& Path)
{
    auto P = LastPathSep(Path);
    return P == std::wstring::npos ? Path : Path.substr(P + 1);
}

std::wstring FolderPart(const std::wstring& Path)
{
    auto P = LastPathSep(Path);
    return P == std::wstring::npos ? std::wstring() : Path.substr(0, P);
}

std::wstring IncludeTrailingBackslash(const std::wstring& S)
{
    return !S.empty() && S.back() == L'\\' ? S : S + L'\\';
}

std::wstring InstalledPath(const std::wstring& DestDir, const std::wstring& Source)
{
    return IncludeTrailingBackslash(DestDir) + FileNamePart(Source);
}

std::wstring FileExtension(const std::wstring& Path)
{
    std::wstring Name = FileNamePart(Path);
    auto P = Name.rfind(L'.');
    return P == std::wstring::npos ? std::wstring() : Name.substr(P);
}

bool SameTextAscii(const std::wstring& A, const std::wstring& B)
{
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
    return true;
}

int IndexOfText(const TStrings& List, const std::wstring& S)
{
    const std::wstring U = platform::UpperCase(S);
    for (size_t I = 0; I < List.size(); ++I)
        if (List[I].size() == S.size() && platform::UpperCase(List[I]) == U) return int(I);
    return -1;
}

std::wstring MakeFileEntry(const std::wstring& Source, const std::wstring& DestDir, int Mode)
{
    return Source + L"|" + DestDir + L"|" + std::to_wstring(Mode);
}

int EntryMode(const std::wstring& Entry) { return GetThirdPartInt(Entry) & 127; }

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

void CollectDirList(const TGroupList& Groups, TStrings& Lst)
{
    const std::wstring Vars = KnownNsisVariables, Folders = PredefinedLinkFolders;
    for (const auto& G : Groups) {
        if (!G.Section) continue;
        for (const auto& E : G.Section->Files) {
            std::wstring D = GetSecondPart(E);
            // A known variable, or a piece of one, is listed below in its own place.
            if (D.empty() || Vars.find(D) != std::wstring::npos || Folders.find(D) != std::wstring::npos) continue;
            AppendUnique(Lst, D);
        }
    }
    MergeLines(Lst, Vars);
}

void CollectShortCutDirList(const TStrings& LinkPaths, TStrings& Lst)
{
    const std::wstring Folders = PredefinedLinkFolders;
    for (const auto& L : LinkPaths) {
        std::wstring D = FolderPart(L);
        if (D.empty() || Folders.find(D) != std::wstring::npos) continue;
        AppendUnique(Lst, D);
    }
    MergeLines(Lst, Folders);
}

void MergeLines(TStrings& List, const std::wstring& Text)
{
    for (const auto& L : TableLines(Text))
        if (!L.empty()) AppendUnique(List, L);
}

TStrings SplitSources(const std::wstring& Sources)
{
    TStrings R;
    std::wstring Rest = Sources;
    while (!Rest.empty()) {
        auto P = Rest.find(L';');
        R.push_back(Rest.substr(0, P));
        Rest = P == std::wstring::npos ? std::wstring() : Rest.substr(P + 1);
    }
    return R;
}

std::wstring JoinChosenFiles(const TStrings& Paths)
{
    std::wstring R;
    for (auto It = Paths.rbegin(); It != Paths.rend(); ++It)
        R += *It + L";";
    if (!R.empty()) R.pop_back();
    return R;
}

std::wstring DefaultLinkName(const std::wstring& Target)
{
    std::wstring Name = FileNamePart(Target);
    std::wstring Ext = FileExtension(Name);
    return L"$StartMenuFolder\\" + Name.substr(0, Name.size() - Ext.size()) + L".lnk";
}

void AddDirectoryFiles(const std::wstring& Mask, const std::wstring& Dest, const TAddFileProc& AddFile, int Depth)
{
    if (Depth >= MaxTreeDepth) return;
    const std::wstring Folder = Mask.substr(0, Mask.rfind(L'\\') + 1);
    WIN32_FIND_DATAW Data;
    HANDLE Find = FindFirstFileW(Mask.c_str(), &Data);
    if (Find == INVALID_HANDLE_VALUE) return;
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
