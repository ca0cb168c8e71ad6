// The writer keeps its look-ups linear (hashed and sorted indexes, lists kept
// oldest first). This test writes random projects both ways: with the writer,
// and with a plain model that inserts at the top of lists and searches them
// item by item, as the bookkeeping reads when written naively. The sections
// and the uninstaller's lines must come out the same.
#include <random>

#include "ScriptTestSupport.h"

#include "core/Platform.h"

namespace {

// The model upper-cases on its own, apart from the code it checks.
std::wstring ModelUpper(std::wstring S)
{
    // Only a to z change; other letters stay as they are.
    for (auto& C : S)
        if (C >= L'a' && C <= L'z') C = static_cast<wchar_t>(C - L'a' + L'A');
    return S;
}

bool HoldsIgnoringCase(const TStrings& List, const std::wstring& S)
{
    for (const auto& X : List)
        if (platform::UpperCase(X) == platform::UpperCase(S)) return true;
    return false;
}

// Only a dot in the last part of the path counts as the start of an extension. "T 1.5" becomes "T
// 1.lnk", while a name without a dot, or with one just in a folder, gets the extension added at
// its end.
std::wstring ChangeExt(const std::wstring& S, const std::wstring& Ext)
{
    auto Dot = S.rfind(L'.');
    auto Sep = S.find_last_of(L"\\:");
    if (Dot == std::wstring::npos || (Sep != std::wstring::npos && Dot < Sep)) return S + Ext;
    return S.substr(0, Dot) + Ext;
}

// One model lives through a whole round. Links, created folders, output folder and mode carry over
// from section to section, as in the script; Out and SectionLinks are emptied for each section by
// the test.
struct TModel {
    bool StartMenu = false;
    std::wstring StartMenuPath;
    TStrings Links;
    // The predefined folders count as created from the start, so a shortcut on the desktop asks
    // for no CreateDirectory.
    TStrings Created = SplitNames(PredefinedLinkFolders);
    TStrings Files, ShortcutLinks, Dirs, SectionLinks, Out;
    std::wstring CurOutPath;
    int CurMode = 0;

    void AddUninstDir(const std::wstring& D)
    {
        // The empty name needs its exception because find reports it in any string, which would
        // drop it.
        if (D != L"$INSTDIR" && D != L"$StartMenuFolder" && !D.empty()) {
            TStrings Names = SplitNames(KnownNsisVariables);
            for (auto& N : SplitNames(PredefinedLinkFolders)) Names.push_back(N);
            for (const auto& N : Names)
                if (N.find(D) != std::wstring::npos) return;
        }
        // Duplicates are looked for among finished lines, so the folder is escaped and quoted
        // before the search.
        std::wstring Line = L"  RMDir " + NsisQuote(EscapeDollars(D));
        if (!HoldsIgnoringCase(Dirs, Line)) Dirs.push_back(Line);
    }
    void AddUninstFile(const std::wstring& F)
    {
        auto Dot = F.rfind(L'.');
        auto Sep = F.find_last_of(L"\\:");
        if (Dot != std::wstring::npos && (Sep == std::wstring::npos || Dot > Sep) && ModelUpper(F.substr(Dot)) == L".HLP") {
            // Each insert goes to the top, so the lines are put in backwards: .fts, then .gid,
            // then the file itself. Read from the top they are file, .gid, .fts.
            Files.insert(Files.begin(), L"  Delete " + NsisQuote(ChangeExt(F, L".fts")));
            Files.insert(Files.begin(), L"  Delete " + NsisQuote(ChangeExt(F, L".gid")));
        }
        Files.insert(Files.begin(), L"  Delete " + NsisQuote(EscapeDollars(F)));
    }
    void AddShortcut(const std::wstring& LinkPath, const std::wstring& Target, TStrings& List)
    {
        auto Slash = LinkPath.rfind(L'\\');
        std::wstring Folder = Slash == std::wstring::npos ? L"" : LinkPath.substr(0, Slash);
        if (!HoldsIgnoringCase(Created, Folder)) {
            bool Covered = false;
            // Covered means that the folder's text begins a folder already created, as
            // $SMPROGRAMS\App begins $SMPROGRAMS\App\Tools. This comparison minds case, unlike the
            // search above it.
            for (const auto& C : Created)
                if (!Folder.empty() && C.rfind(Folder, 0) == 0) Covered = true;
            if (!Covered) {
                List.push_back(L"  CreateDirectory " + NsisQuote(Folder));
                AddUninstDir(Folder);
            }
            // A covered folder gets its RMDir here. For a folder just created this second call
            // changes nothing, as its line is already in Dirs.
            AddUninstDir(Folder);
            Created.push_back(Folder);
        }
        std::wstring Lnk = ChangeExt(LinkPath, L".lnk");
        List.push_back(L"  CreateShortCut " + NsisQuote(Lnk) + L" " + NsisQuote(Target));
        ShortcutLinks.insert(ShortcutLinks.begin(), L"  Delete " + NsisQuote(Lnk));
    }
    void AddFile(const std::wstring& Src)
    {
        Out.push_back(L"  File " + NsisQuote(Src));
        std::wstring I = CurOutPath;
        if (I.empty() || I.back() != L'\\') I += L'\\';
        auto Sep = Src.find_last_of(L"\\:");
        I += Sep == std::wstring::npos ? Src : Src.substr(Sep + 1);
        // The index moves on only past links that do not match. Erasing a match brings the next
        // link to the same position, and also keeps the shortcut from being written again for a
        // later file.
        for (size_t K = 0; K < Links.size();) {
            std::wstring LinkPath = EscapeDollars(GetFirstPart(Links[K]));
            std::wstring Target = EscapeDollars(GetSecondPart(Links[K]));
            if (ModelUpper(EscapeDollars(I)) != ModelUpper(Target)) {
                ++K;
                continue;
            }
            auto P = LinkPath.find(L'\\');
            // Zero stands for no head, either because the path has no backslash or because it
            // starts with one. The whole first folder is then compared, so $StartMenuFolderX is
            // left alone.
            size_t Head = P == std::wstring::npos ? 0 : P;
            if (Head > 0 && ModelUpper(LinkPath.substr(0, Head)) == L"$STARTMENUFOLDER")
                LinkPath = StartMenuPath + LinkPath.substr(Head);
            AddShortcut(LinkPath, Target, StartMenu ? SectionLinks : Out);
            Links.erase(Links.begin() + static_cast<long>(K));
        }
        AddUninstFile(I);
    }
};

// The values are picked to collide: folders that differ in case alone, an unknown variable to be
// escaped, $INST for the folder filter, and no folder at all.
const wchar_t* const Folders[] = {L"$INSTDIR", L"$INSTDIR\\Data", L"$INSTDIR\\data", L"$INSTDIR\\Data\\Sub",
                                  L"$INSTDIR\\$x", L"$APPDATA\\App", L"$INST", L""};
const wchar_t* const Names[] = {L"a.exe", L"A.EXE", L"b.hlp", L"c.txt", L"d", L"v1.2\\e"};
// 7 is past the end of the mode table and must come out with the text of mode 4.
const int Modes[] = {0, 1, 2, 3, 4, 7};
const wchar_t* const LinkPaths[] = {L"$StartMenuFolder\\A.lnk", L"$STARTMENUFOLDER\\Sub\\B", L"$DESKTOP\\C.lnk",
                                    L"$SMPROGRAMS\\App\\Tools\\T 1.5", L"$SMPROGRAMS\\App\\X", L"NoFolder",
                                    L"$QUICKLAUNCH\\Q.lnk", L"$smprograms\\app\\Y.lnk", L"$x\\Z.lnk",
                                    L"$StartMenuFolderX\\W"};

} // namespace

TEST(Reference, RandomProjectsMatchThePlainModel)
{
    UseBuiltInLanguage();
    // The seed is fixed, so a failing round can be run again under the same number.
    std::mt19937 Rng(20270101);
    auto Pick = [&](auto& Array) -> decltype(auto) { return Array[Rng() % std::size(Array)]; };
    for (int Round = 0; Round < 300; ++Round) {
        TProject P;
        TModel M;
        TScriptGen Gen;
        WizardDefaults(Gen);
        Gen.UseUninstaller = true;
        Gen.AllowSelectStartMenu = M.StartMenu = Rng() % 2;
        Gen.StartMenuDir = L"My App";
        // The model gets the finished start menu path, with the variable when the user can choose
        // the folder and with the fixed name otherwise.
        M.StartMenuPath = M.StartMenu ? L"$SMPROGRAMS\\$StartMenuFolder" : L"$SMPROGRAMS\\My App";

        int Sections = 1 + static_cast<int>(Rng() % 4);
        for (int S = 0; S < Sections; ++S) {
            TStrings Files;
            for (int F = static_cast<int>(Rng() % 7); F > 0; --F)
                Files.push_back(std::wstring(L"C:\\Src\\") + Pick(Names) + L"|" + Pick(Folders) + L"|" +
                                std::to_wstring(Pick(Modes)));
            P.Add(L"S" + std::to_wstring(S), L"", Files);
        }
        for (int L = static_cast<int>(Rng() % 9); L > 0; --L) {
            // About one link in five points to a file that no section installs, so its shortcut
            // must not appear. A third of the targets are upper-cased next, to test matching
            // without regard to case.
            std::wstring Target = Rng() % 5 ? std::wstring(Pick(Folders)) + L"\\" + Pick(Names) : L"$INSTDIR\\none";
            if (Rng() % 3 == 0) Target = ModelUpper(Target);
            std::wstring Link = std::wstring(Pick(LinkPaths)) + L"|" + Target;
            Gen.AddLink(Link);
            M.Links.push_back(Link);
        }
        Gen.AssignGroups(P.Groups);
        TStrings Script = ScriptLines(Gen);

        // The model's sections.
        TStrings Want;
        for (int S = 0; S < Sections; ++S) {
            wchar_t Head[64];
            std::swprintf(Head, 64, L"Section \"S%d\" Section%.2d", S, S + 1);
            Want.push_back(Head);
            M.SectionLinks.clear();
            M.Out.clear();
            for (const auto& F : P.Owned[static_cast<size_t>(S)]->Files) {
                std::wstring D = GetSecondPart(F);
                // The current folder starts out empty, so a first file with no folder writes no
                // SetOutPath.
                if (platform::UpperCase(D) != platform::UpperCase(M.CurOutPath)) {
                    M.CurOutPath = D;
                    M.Out.push_back(L"  SetOutPath " + NsisQuote(EscapeDollars(D)));
                    M.AddUninstDir(D);
                }
                // Only the low byte counts, which also keeps the value from being negative when it
                // indexes the table below.
                int Mode = GetThirdPartInt(F) & 0xFF;
                if (Mode != M.CurMode) {
                    M.CurMode = Mode;
                    M.Out.push_back(std::wstring(L"  SetOverwrite ") + OverwriteModes[Mode <= 4 ? Mode : 4]);
                }
                M.AddFile(GetFirstPart(F));
            }
            Want.insert(Want.end(), M.Out.begin(), M.Out.end());
            if (M.StartMenu) {
                Want.insert(Want.end(), {L"", L"; Shortcuts", L"  !insertmacro MUI_STARTMENU_LM_WRITE_BEGIN Application"});
                Want.insert(Want.end(), M.SectionLinks.begin(), M.SectionLinks.end());
                Want.push_back(L"  !insertmacro MUI_STARTMENU_LM_WRITE_END");
            }
            Want.insert(Want.end(), {L"SectionEnd", L""});
        }
        // ...and the uninstaller's lines.
        TStrings WantUninst;
        // The uninstaller's own file is added after all sections, and so its line ends up at the
        // top of the list.
        M.AddUninstFile(L"$INSTDIR\\uninst.exe");
        WantUninst.insert(WantUninst.end(), M.Files.begin(), M.Files.end());
        WantUninst.push_back(L"");
        WantUninst.insert(WantUninst.end(), M.ShortcutLinks.begin(), M.ShortcutLinks.end());
        // The empty line after the shortcuts depends on there being some, while the one after the
        // files is written in any case.
        if (!M.ShortcutLinks.empty()) WantUninst.push_back(L"");
        // Sorted ascending and then read from the back, this puts subfolders before their parents.
        // No two lines are equal here, since Dirs holds none that differ in case alone, so the
        // result does not depend on how the sort treats ties.
        std::sort(M.Dirs.begin(), M.Dirs.end(),
                  [](const auto& A, const auto& B) { return platform::UpperCase(A) < platform::UpperCase(B); });
        WantUninst.insert(WantUninst.end(), M.Dirs.rbegin(), M.Dirs.rend());

        int From = IndexOf(Script, Want.front()), To = IndexOf(Script, L"Section -Post");
        // This must stop the test when a mark is not found, as the positions are used as iterators
        // on the next line.
        ASSERT_TRUE(From >= 0 && To > From) << "round " << Round;
        EXPECT_EQ(TStrings(Script.begin() + From, Script.begin() + To), Want) << "round " << Round;
        // Past the page set-up, its empty line and the folder look-up, up to the empty line before the registry.
        From = IndexOf(Script, L"Section Uninstall") + 4 + (M.StartMenu ? 1 : 0);
        To = IndexOf(Script, L"  DeleteRegKey ${PRODUCT_UNINST_ROOT_KEY} \"${PRODUCT_UNINST_KEY}\"") - 1;
        ASSERT_TRUE(From >= 4 && To >= From) << "round " << Round;
        EXPECT_EQ(TStrings(Script.begin() + From, Script.begin() + To), WantUninst) << "round " << Round;
        // One differing round is enough to look into, so the remaining rounds are skipped.
        if (HasFailure()) break;
    }
}
