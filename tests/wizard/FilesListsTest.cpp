// The list logic of the files and shortcut pages, and the directory-tree scan
// on real folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "TestFiles.h"
#include "wizard/UWizardFiles.h"

namespace {

// The list holds plain pointers into the sections, so Owned has to live as long as List. Each
// section is allocated on its own, which keeps those pointers valid when Owned grows.
struct TGroups {
    std::vector<std::unique_ptr<TSection>> Owned;
    TGroupList List;
    TGroups& Add(const std::wstring& Name, TStrings Files)
    {
        Owned.push_back(std::make_unique<TSection>());
        Owned.back()->Files = std::move(Files);
        List.push_back({Name, Owned.back().get()});
        return *this;
    }
};

// N is cut to the list's length, so a list that is too short shows up as a failed comparison, not
// as a read past its end.
TStrings Head(const TStrings& L, size_t N) { return TStrings(L.begin(), L.begin() + std::min(N, L.size())); }

} // namespace

TEST(FilesPaths, InstalledPathsAndParts)
{
    struct {
        const wchar_t *Dest, *Source, *Installed;
    } Cases[] = {
        {L"$INSTDIR", L"C:\\src\\App.exe", L"$INSTDIR\\App.exe"},
        {L"$INSTDIR\\", L"C:\\src\\App.exe", L"$INSTDIR\\App.exe"},
        {L"", L"C:\\src\\App.exe", L"\\App.exe"},
        {L"$INSTDIR\\doc", L"D:Read.txt", L"$INSTDIR\\doc\\Read.txt"},
        {L"$INSTDIR", L"plain.txt", L"$INSTDIR\\plain.txt"},
    };
    // A backslash already ending the destination is not doubled, and an empty destination still
    // gives a leading one. In "D:Read.txt" the colon ends the path part just as a backslash would.
    for (const auto& C : Cases) EXPECT_EQ(InstalledPath(C.Dest, C.Source), C.Installed) << C.Source;

    // Only a dot after the last backslash counts: the one in the folder "a.b" gives README no
    // extension.
    EXPECT_EQ(FileExtension(L"C:\\a.b\\data.tar.gz"), L".gz");
    EXPECT_EQ(FileExtension(L"C:\\a.b\\README"), L"");
    EXPECT_EQ(FolderPart(L"$SMPROGRAMS\\Tools\\App.lnk"), L"$SMPROGRAMS\\Tools");
    EXPECT_EQ(FolderPart(L"App.lnk"), L"");
    EXPECT_EQ(EntryMode(L"a|b|2"), 2);
    EXPECT_EQ(EntryMode(L"a|b"), 4);   // no readable mode
    // The value wraps and is not clamped: 130 - 128 = 2, where a clamp would give 127.
    EXPECT_EQ(EntryMode(L"a|b|130"), 2); // kept to 0..127
    EXPECT_EQ(MakeFileEntry(L"C:\\x", L"$INSTDIR", 3), L"C:\\x|$INSTDIR|3");
}

TEST(FilesLists, FileListByExtensionInSectionOrder)
{
    TGroups G;
    G.Add(L"Main", {L"C:\\src\\App.exe|$INSTDIR|4"}).Add(L"Docs", {L"C:\\doc\\Read.txt|$INSTDIR\\doc|4"});
    // The old line shows that CollectFileList replaces what the list held and does not append to
    // it.
    TStrings L{L"stale"};
    CollectFileList(G.List, L".EXE", L);
    EXPECT_EQ(L, (TStrings{L"$INSTDIR\\App.exe"}));
    CollectFileList(G.List, L"", L);
    EXPECT_EQ(L, (TStrings{L"$INSTDIR\\App.exe", L"$INSTDIR\\doc\\Read.txt"}));
    CollectFileList(G.List, L".hlp", L);
    EXPECT_TRUE(L.empty());

    // Two entries with one installed path give two lines.
    TGroups Twice;
    // The two installed paths differ only in case, so this also rules out merging that ignores
    // case.
    Twice.Add(L"A", {L"C:\\1\\x.dll|$INSTDIR|4"}).Add(L"B", {L"C:\\2\\X.dll|$INSTDIR|4"});
    CollectFileList(Twice.List, L"", L);
    EXPECT_EQ(L.size(), 2u);
}

TEST(FilesLists, DirListOffersDestinationsInUseBeforeTheVariables)
{
    struct {
        TStrings Dests;
        TStrings First; // the head of the list
        const wchar_t* Absent;
    } Cases[] = {
        {{L"$INSTDIR\\bin", L"$INSTDIR"}, {L"$INSTDIR\\bin", L"$INSTDIR", L"$PROGRAMFILES"}, nullptr},
        {{L"TEMP"}, {L"$INSTDIR", L"$PROGRAMFILES", L"$TEMP"}, L"TEMP"},   // a piece of $TEMP
        {{L"$instdir"}, {L"$instdir", L"$PROGRAMFILES"}, L"$INSTDIR"},      // found ignoring case
        {{L"$INSTDIR\\bin", L"$instdir\\BIN", L""}, {L"$INSTDIR\\bin", L"$INSTDIR"}, L"$instdir\\BIN"},
    };
    for (const auto& C : Cases) {
        TGroups G;
        TStrings Files;
        // The number of entries so far goes into the source name (f0, f1, ...), so sources stay
        // distinct even where destinations repeat.
        for (const auto& D : C.Dests) Files.push_back(L"C:\\f" + std::to_wstring(Files.size()) + L"|" + D + L"|4");
        G.Add(L"S", Files);
        TStrings L;
        CollectDirList(G.List, L);
        EXPECT_EQ(Head(L, C.First.size()), C.First) << C.Dests[0];
        // The count compares whole lines and case, so "$TEMP" does not count as "TEMP", nor
        // "$instdir" as "$INSTDIR".
        if (C.Absent) EXPECT_EQ(std::count(L.begin(), L.end(), C.Absent), 0) << C.Absent;
        EXPECT_EQ(L.back(), L"$CDBURN_AREA");
    }
}

TEST(FilesLists, ShortCutDirList)
{
    TStrings L;
    // "App.lnk" has no folder part, yet no empty line appears. "$SMPROGRAMS" keeps a line of its
    // own although the longer "$SMPROGRAMS\Tools" already stands first.
    CollectShortCutDirList({L"$SMPROGRAMS\\Tools\\App.lnk", L"App.lnk", L"$DESKTOP\\A.lnk"}, L);
    EXPECT_EQ(L, (TStrings{L"$SMPROGRAMS\\Tools", L"$StartMenuFolder", L"$DESKTOP", L"$STARTMENU", L"$SMPROGRAMS",
                           L"$QUICKLAUNCH"}));
}

TEST(FilesLists, MergeLinesKeepsPlacesAndSkipsEmptyLines)
{
    TStrings L{L"$desktop", L"x"};
    // "$DESKTOP" matches the present "$desktop" ignoring case, and the old spelling and place win.
    // New lines go to the end in their own order.
    MergeLines(L, L"a\r\n\r\n$DESKTOP\r\nx\r\nb");
    EXPECT_EQ(L, (TStrings{L"$desktop", L"x", L"a", L"b"}));
}

TEST(FilesLists, SourcesAndChosenFiles)
{
    struct {
        const wchar_t* Text;
        TStrings Pieces;
    } Cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a;", {L"a"}},
        {L"a;;b", {L"a", L"", L"b"}},
        {L";b", {L"", L"b"}},
        {L" a ; b", {L" a ", L" b"}},
    };
    // A semicolon ends a piece, so "a;" gives one piece and no empty one after it, while empty
    // pieces before or between others are kept. Spaces are not trimmed.
    for (const auto& C : Cases) EXPECT_EQ(SplitSources(C.Text), C.Pieces) << C.Text;

    // The chosen files come out in reverse order, with no semicolon at the end.
    EXPECT_EQ(JoinChosenFiles({L"C:\\d\\1", L"C:\\d\\2", L"C:\\d\\3"}), L"C:\\d\\3;C:\\d\\2;C:\\d\\1");
    EXPECT_EQ(JoinChosenFiles({L"C:\\d\\1"}), L"C:\\d\\1");
    EXPECT_EQ(JoinChosenFiles({}), L"");
}

TEST(FilesLists, DefaultLinkNames)
{
    EXPECT_EQ(DefaultLinkName(L"$INSTDIR\\App.exe"), L"$StartMenuFolder\\App.lnk");
    // Only the last extension gives way to ".lnk", and the folder is dropped before the dot is
    // looked for, so "v1.0" in the next case does no harm.
    EXPECT_EQ(DefaultLinkName(L"$INSTDIR\\data.tar.gz"), L"$StartMenuFolder\\data.tar.lnk");
    EXPECT_EQ(DefaultLinkName(L"$INSTDIR\\v1.0\\README"), L"$StartMenuFolder\\README.lnk");
    EXPECT_EQ(DefaultLinkName(L""), L"$StartMenuFolder\\.lnk");
}

namespace {

using TRows = std::vector<std::pair<std::wstring, std::wstring>>;

TRows Scan(const std::wstring& Folder, const std::wstring& Dest)
{
    TRows R;
    AddDirectoryFiles(IncludeTrailingBackslash(Folder) + L"*.*", Dest,
                      [&](const std::wstring& S, const std::wstring& D) { R.emplace_back(S, D); });
    // The order in which a folder lists its files depends on the file system; sorting by source
    // path lets the tests compare whole lists and use fixed indexes.
    std::sort(R.begin(), R.end());
    return R;
}

void Touch(const std::filesystem::path& P)
{
    std::filesystem::create_directories(P.parent_path());
    // A failed ASSERT leaves only this helper; the calling test runs on with the file missing.
    HANDLE H = CreateFileW(P.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(H, INVALID_HANDLE_VALUE);
    CloseHandle(H);
}

} // namespace

TEST(FilesTreeScan, TakesHiddenFilesAndNestsDestinations)
{
    TTempDir T;
    const auto Root = T.Path();
    Touch(Root / "x.dll");
    Touch(Root / "h.txt");
    SetFileAttributesW((Root / "h.txt").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
    Touch(Root / "bin" / "y.exe");
    Touch(Root / "bin" / "deep" / "z.dat");
    // A folder without files must give no row, so the scan below expects four rows, one for each
    // file.
    std::filesystem::create_directories(Root / "empty");
    const std::wstring R = Root.wstring();

    EXPECT_EQ(Scan(R, L"$INSTDIR"), (TRows{{R + L"\\bin\\deep\\z.dat", L"$INSTDIR\\bin\\deep"},
                                           {R + L"\\bin\\y.exe", L"$INSTDIR\\bin"},
                                           {R + L"\\h.txt", L"$INSTDIR"},
                                           {R + L"\\x.dll", L"$INSTDIR"}}));
    // An empty destination gives the top files none and the subfolder "\bin".
    auto Empty = Scan(R, L"");
    // This must stop the test on a wrong count, because the next lines index the rows. Sorted, row
    // 1 is bin\y.exe and row 2 is h.txt.
    ASSERT_EQ(Empty.size(), 4u);
    EXPECT_EQ(Empty[1].second, L"\\bin");
    EXPECT_EQ(Empty[2].second, L"");
    // A folder that cannot be listed adds nothing.
    EXPECT_TRUE(Scan(R + L"\\missing", L"$INSTDIR").empty());
}

TEST(FilesTreeScan, LinkBackToAnAncestorIsNotFollowed)
{
    // fixtures/looptree/sub/up is a symbolic link to its parent folder; Wine
    // shows it as a folder with the reparse-point attribute.
    const std::wstring Root = NativeSourcePath("tests/wizard/fixtures/looptree");
    DWORD Attr = GetFileAttributesW((Root + L"\\sub\\up").c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so without this stop both flag checks below
    // would pass for a missing link.
    ASSERT_NE(Attr, INVALID_FILE_ATTRIBUTES) << "fixture link missing";
    EXPECT_TRUE(Attr & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(Attr & FILE_ATTRIBUTE_REPARSE_POINT);

    EXPECT_EQ(Scan(Root, L"$INSTDIR"),
              (TRows{{Root + L"\\a.txt", L"$INSTDIR"}, {Root + L"\\sub\\b.txt", L"$INSTDIR\\sub"}}));
}

TEST(FilesTreeScan, StopsAtTheDepthBound)
{
    TTempDir T;
    std::filesystem::path P = T.Path();
    // Makes three levels more than the bound, with one file in each, so the number of rows tells
    // how many levels were read.
    for (int I = 0; I < MaxTreeDepth + 3; ++I) {
        Touch(P / "f.txt");
        P /= "d";
    }
    auto Rows = Scan(T.Path().wstring(), L"$INSTDIR");
    // The root counts as the first level: with a bound of 10 there would be 13 files and 10 rows.
    EXPECT_EQ(Rows.size(), size_t(MaxTreeDepth));
}
