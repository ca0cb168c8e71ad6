/*
 * Turns a project held in a TScriptGen into the text of an NSIS script, appended line by line to a
 * list. Write runs the steps in the order the script needs: symbols, attributes, pages, sections,
 * uninstaller. While the sections add File and CreateShortCut lines, the matching Delete and RMDir
 * lines pile up in the TScriptGen, and the uninstaller step writes them out. A shortcut is looked
 * up by the path its target is installed to, so it appears together with that file. Output folder
 * and overwrite mode carry over between file entries, which makes the order of calls matter.
 */
#include "ScriptWriter.h"

#include <algorithm>
#include <cstdio>

#include "core/Platform.h"
#include "SkinLib.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

namespace {

// A value on one script line (NsisQuoteLine), the plain case done in place.
std::wstring Q(const std::wstring& S)
{
    // The 2 counts the enclosing quotes. A value that holds a quote, a line break or a "$", or
    // that would pass MaxWordLength once quoted, is left to NsisQuoteLine.
    if (S.size() + 2 > MaxWordLength || S.find_first_of(L"\"\r\n$") != std::wstring::npos) return NsisQuoteLine(S);
    std::wstring R;
    R.reserve(S.size() + 2);
    return R.append(1, L'"').append(S).append(1, L'"');
}
std::wstring E(const std::wstring& S) { return EscapeDollars(S); }

// Position just after the last "\" or ":", 0 when there is none.
size_t FileNameStart(const std::wstring& S)
{
    // "$INSTDIR\app.exe" has its last "\" at 8 and gives 9; "C:a.txt" gives 2. A path that ends in
    // "\" gives its own length, so its file name is empty.
    auto P = S.find_last_of(L"\\:");
    return P == std::wstring::npos ? 0 : P + 1;
}

std::wstring FileNamePart(const std::wstring& S) { return S.substr(FileNameStart(S)); }

// Position of the extension's dot in the file name, npos when it has none.
size_t ExtensionStart(const std::wstring& S)
{
    auto Dot = S.rfind(L'.');
    // A dot before the file name belongs to a folder: in "C:\v1.2\readme" the dot is at 5 and the
    // name starts at 8, so there is no extension.
    return Dot == std::wstring::npos || Dot < FileNameStart(S) ? std::wstring::npos : Dot;
}

std::wstring ChangeExtension(const std::wstring& S, const std::wstring& Ext)
{
    // Ext brings its own dot. A name without an extension just gets Ext appended, so "Website"
    // with ".lnk" becomes "Website.lnk".
    auto Dot = ExtensionStart(S);
    return (Dot == std::wstring::npos ? S : S.substr(0, Dot)) + Ext;
}

// The 36 names of the uninstall-folder filter.
const TStrings& FolderFilterNames()
{
    // Built on the first call and shared by the later ones, as AddUninstDir asks for the list
    // again and again.
    static const TStrings Names = [] {
        TStrings R = SplitNames(KnownNsisVariables);
        for (auto& N : SplitNames(PredefinedLinkFolders)) R.push_back(N);
        return R;
    }();
    return Names;
}

// A line of the header box: the text, then blanks up to the right edge.
std::wstring BoxLine(const std::wstring& Text)
{
    std::wstring L = L"#  " + Text;
    // With the closing "#" a line is 40 wide, like the rules of the box. A text of 10 makes 13
    // with its lead and gets 26 blanks; a text longer than 36 gets none and pushes the edge out.
    if (L.size() < 39) L.append(39 - L.size(), L' ');
    return L + L"#";
}

// Ascending without regard to case. Written from the last, every folder comes
// after the folders inside it: the quote that ends a folder's line sorts
// before the "\" that goes on into a folder inside it.
TStrings SortedDirs(const TStrings& Dirs)
{
    // The index is the second part of each key. It leads back to the original spelling, and it
    // keeps folders with equal keys in their old order although std::sort is not stable.
    std::vector<std::pair<std::wstring, size_t>> Keys;
    Keys.reserve(Dirs.size());
    for (size_t I = 0; I < Dirs.size(); ++I) Keys.emplace_back(platform::UpperCase(Dirs[I]), I);
    std::sort(Keys.begin(), Keys.end());
    TStrings Sorted;
    Sorted.reserve(Keys.size());
    for (const auto& K : Keys) Sorted.push_back(Dirs[K.second]);
    return Sorted;
}

const std::wstring StartMenuFolderVar = L"$StartMenuFolder";
// WritePostSection spells the same path out in its WriteUninstaller line; the two have to change
// together, or the shortcut, the registry entry and the Delete line would point to another file.
const std::wstring UninstExe = L"$INSTDIR\\uninst.exe";
// "Application" is the id of the start menu page. The page line in WriteModernUIPages and the line
// in WriteUninstaller that reads the folder back use the same id.
const std::wstring WriteBeginLine = std::wstring(L"  !insertmacro ") + skin::StartMenuWriteBegin + L" Application";
const std::wstring WriteEndLine = std::wstring(L"  !insertmacro ") + skin::StartMenuWriteEnd;
const std::wstring RedrawShow = std::wstring(L"MUI_PAGE_CUSTOMFUNCTION_SHOW ") + skin::Redraw;
const std::wstring UnRedrawShow = std::wstring(L"MUI_PAGE_CUSTOMFUNCTION_SHOW ") + skin::UnRedraw;

} // namespace

TScriptWriter::TScriptWriter(TScriptGen& Gen, TStrings& Lines) : G(Gen), Lines(Lines), Relative(Gen.RelativeBase)
{
    // G.UninstDirs holds finished RMDir lines, not folders, so the keys are whole upper-cased
    // lines, the form that AddUninstDir inserts and tests.
    for (const auto& D : G.UninstDirs) UninstDirKeys.insert(platform::UpperCase(D));
    // Folders already on the list count as created, so AddShortcut writes no second
    // CreateDirectory line for them.
    for (const auto& F : G.CreatedLinkFolders) {
        CreatedFolderKeys.insert(platform::UpperCase(F));
        CreatedFolderSet.insert(F);
    }
    LinkWritten.assign(G.Links.size(), false);
    // The key has to be built just as AddLinksForFile builds it, or no link would be found.
    // Several links may share one target. The values are indexes into G.Links, so that list must
    // keep its order until DropWrittenLinks; a link added after this point is not looked up.
    for (size_t I = 0; I < G.Links.size(); ++I)
        PendingLinks[AsciiUpper(E(GetSecondPart(G.Links[I])))].push_back(I);
}

// One pass over Fmt; each "%s" or "%d" uses up the next argument. The type held by the argument,
// not the letter, decides how it is printed. Inserted text is not scanned again, so a "%" inside a
// value stays as it is.
std::wstring FormatLine(const std::wstring& Fmt, std::initializer_list<TFmtArg> Args)
{
    std::wstring R;
    auto Arg = Args.begin();
    for (size_t I = 0; I < Fmt.size(); ++I) {
        // A "%" at the very end is copied like any other character, which also keeps the look at
        // the next character inside the string.
        if (Fmt[I] != L'%' || I + 1 == Fmt.size()) {
            R += Fmt[I];
            continue;
        }
        // J moves on to the conversion letter. For "%.2d" the loop reads Digits as 2 and stops
        // with J on the "d".
        size_t J = I + 1;
        size_t Digits = 0;
        if (Fmt[J] == L'.')
            for (++J; J < Fmt.size() && Fmt[J] >= L'0' && Fmt[J] <= L'9'; ++J) Digits = Digits * 10 + (Fmt[J] - L'0');
        if (J < Fmt.size() && Fmt[J] == L'%') {
            R += L'%';
        } else if (J < Fmt.size() && (Fmt[J] == L's' || Fmt[J] == L'd') && Arg != Args.end()) {
            if (const auto* Text = std::get_if<std::wstring>(&*Arg)) {
                R += *Text;
            } else {
                long long N = std::get<long long>(*Arg);
                // The sign is kept apart so that the zeros go between it and the digits: with
                // "%.2d", 7 gives "07", -5 gives "-05" and 123 stays "123".
                std::wstring Num = std::to_wstring(N < 0 ? -N : N);
                if (Num.size() < Digits) Num.insert(0, Digits - Num.size(), L'0');
                R += (N < 0 ? L"-" : L"") + Num;
            }
            ++Arg;
        } else {
            // When Fmt ends inside a placeholder, as in "%.2", J is already past the end; append
            // cuts the count to what is left. A placeholder for which no argument remains comes
            // here too.
            R.append(Fmt, I, J - I + 1); // not a format we know: kept as written
        }
        // The loop's own step then moves past the conversion letter.
        I = J;
    }
    return R;
}

// --- Line builders ---

std::wstring TScriptWriter::MakeRelative(const std::wstring& P) const { return Relative.Apply(P); }

void TScriptWriter::AddLine(const std::wstring& Line, TStrings* List) { (List ? *List : Lines).push_back(Line); }

void TScriptWriter::AddFmt(const std::wstring& Fmt, std::initializer_list<TFmtArg> Args, TStrings* List)
{
    AddLine(FormatLine(Fmt, Args), List);
}

void TScriptWriter::AddComment(const std::wstring& Text, int N)
{
    // With comments switched off the N blank lines go as well. Blank lines that callers add with
    // AddEmptyLines stay in the script either way.
    if (!G.AllowCodeComments) return;
    AddLine(L"; " + Text);
    AddEmptyLines(N);
}

void TScriptWriter::AddEmptyLines(int N)
{
    for (int I = 0; I < N; ++I) AddLine({});
}

// Modern UI, the skin and the script use the symbols inside double quotes
// ("${PRODUCT_NAME}", Exec "$\"${MUI_FINISHPAGE_RUN}$\" ..."): a value keeps
// its double quotes escaped, or every such use would end its string early.
void TScriptWriter::AddDefine(const std::wstring& Name, const std::wstring& Value)
{
    // An empty Value gives a bare symbol. Callers whose value must not go through NsisQuoteDefine
    // pass it inside Name, as the page functions and the start menu registry symbols do.
    AddLine(L"!define " + Name + (Value.empty() ? L"" : L" " + NsisQuoteDefine(Value)));
}

void TScriptWriter::AddInclude(const std::wstring& F) { AddLine(L"!include " + Q(F)); }

void TScriptWriter::AddWriteIniStr(const std::wstring& File, const std::wstring& Section, const std::wstring& Key,
                                   const std::wstring& Value)
{
    AddLine(L"  WriteIniStr " + Q(File) + L" " + Q(Section) + L" " + Q(Key) + L" " + Q(Value));
}

void TScriptWriter::AddWriteRegStr(const std::wstring& Root, const std::wstring& Key, const std::wstring& Name,
                                   const std::wstring& Value)
{
    AddLine(L"  WriteRegStr " + Root + L" " + Q(Key) + L" " + Q(Name) + L" " + Q(Value));
}

void TScriptWriter::AddUninstRegStr(const std::wstring& Name, const std::wstring& Value)
{
    // WriteDefines defines both symbols under this same condition; without the test the line would
    // name symbols that do not exist. It also lets WritePostSection call this without asking
    // first.
    if (G.UseUninstaller) AddWriteRegStr(L"${PRODUCT_UNINST_ROOT_KEY}", L"${PRODUCT_UNINST_KEY}", Name, Value);
}

// UninstFiles and UninstLinks are kept oldest first and written in reverse,
// which gives the newest-first order without inserting at the top.
void TScriptWriter::AddUninstFile(const std::wstring& F)
{
    if (!G.UseUninstaller) return;
    auto Dot = ExtensionStart(F);
    // Windows Help leaves .fts and .gid files beside a help file, and they would keep the folder
    // from being removed. As the list is written in reverse, the script deletes the .hlp first,
    // then the .gid, then the .fts.
    if (Dot != std::wstring::npos && AsciiUpper(F.substr(Dot)) == L".HLP") {
        G.UninstFiles.push_back(L"  Delete " + Q(ChangeExtension(F, L".fts")));
        G.UninstFiles.push_back(L"  Delete " + Q(ChangeExtension(F, L".gid")));
    }
    G.UninstFiles.push_back(L"  Delete " + Q(E(F)));
}

void TScriptWriter::AddUninstLink(const std::wstring& L) { G.UninstLinks.push_back(L"  Delete " + Q(L)); }

void TScriptWriter::AddUninstDir(const std::wstring& D)
{
    // Keeps system folders out of the uninstaller. D is dropped when a filter name equals or
    // contains it: with "$SMPROGRAMS" among the names, "$SMPROGRAMS" itself is dropped, while
    // "$SMPROGRAMS\Tool" is longer than that name and is not matched by it. The install folder and
    // the start menu variable skip the filter, since they are the product's own.
    if (!D.empty() && D != L"$INSTDIR" && D != StartMenuFolderVar)
        for (const auto& Name : FolderFilterNames())
            if (Name.find(D) != std::wstring::npos) return;
    std::wstring Line = L"  RMDir " + Q(E(D));
    // The key ignores case, so "$INSTDIR\Data" and "$INSTDIR\data" give one RMDir line, and
    // callers may report a folder as often as they like.
    if (UninstDirKeys.insert(platform::UpperCase(Line)).second) G.UninstDirs.push_back(Line);
}

void TScriptWriter::AddCreateDirectory(const std::wstring& Dir, TStrings* List)
{
    // Dir goes in as an argument, not as part of the format, so a "%" in a folder name survives.
    // Only this line follows List; the RMDir line goes to G.UninstDirs in any case.
    AddFmt(L"  CreateDirectory %s", {Q(Dir)}, List);
    AddUninstDir(Dir);
}

bool TScriptWriter::IsLinkFolderCovered(const std::wstring& Folder) const
{
    // The items that begin with Folder sort right at or after it.
    if (Folder.empty()) return false;
    // CreateDirectory makes missing parents too, so a folder needs no line of its own once a
    // folder inside it was created: "$SMPROGRAMS\Tool\Docs" in the set covers "$SMPROGRAMS\Tool".
    // Looking at one item is enough. Unlike CreatedFolderKeys, this test respects case.
    auto It = CreatedFolderSet.lower_bound(Folder);
    return It != CreatedFolderSet.end() && It->compare(0, Folder.size(), Folder) == 0;
}

// LinkPath and Target are quoted but not escaped here, because they may hold NSIS variables;
// AddLinksForFile escapes project values before it calls.
void TScriptWriter::AddShortcut(const std::wstring& LinkPath, const std::wstring& Target, TStrings* List)
{
    auto Slash = LinkPath.rfind(L'\\');
    std::wstring Folder = Slash == std::wstring::npos ? std::wstring() : LinkPath.substr(0, Slash);
    if (!Folder.empty() && Folder.back() == L'\\') Folder.pop_back();
    // The insert doubles as the test, so a folder is handled once, by its first shortcut. The
    // CreateDirectory line goes to the same List as the shortcut and therefore stands before it.
    if (CreatedFolderKeys.insert(platform::UpperCase(Folder)).second) {
        if (!IsLinkFolderCovered(Folder)) AddCreateDirectory(Folder, List);
        // A covered folder gets no CreateDirectory line but still needs its RMDir, since removing
        // the inner folder leaves the outer one. After AddCreateDirectory this call finds the line
        // already there.
        AddUninstDir(Folder);
        G.CreatedLinkFolders.push_back(Folder);
        CreatedFolderSet.insert(Folder);
    }
    // The shortcut line and the Delete line must name the same file, so both use the path with its
    // final extension.
    std::wstring Lnk = ChangeExtension(LinkPath, L".lnk");
    AddLine(L"  CreateShortCut " + Q(Lnk) + L" " + Q(Target), List);
    AddUninstLink(Lnk);
}

void TScriptWriter::AddLinksForFile(const std::wstring& InstalledPath)
{
    if (PendingLinks.empty()) return;
    auto Hit = PendingLinks.find(AsciiUpper(E(InstalledPath)));
    if (Hit == PendingLinks.end()) return;
    for (size_t I : Hit->second) {
        std::wstring LinkPath = E(GetFirstPart(G.Links[I]));
        std::wstring Target = E(GetSecondPart(G.Links[I]));
        auto Slash = LinkPath.find(L'\\');
        size_t P = Slash == std::wstring::npos ? 0 : Slash; // length of the head before the first "\"
        // Only the head is replaced. "$StartMenuFolder\Tool" becomes
        // "$SMPROGRAMS\$StartMenuFolder\Tool" once the start menu page is written, and has the
        // fixed G.StartMenuDir in the middle otherwise. A path without "\" has P at 0 and stays as
        // it is.
        if (P > 0 && AsciiUpper(LinkPath.substr(0, P)) == AsciiUpper(StartMenuFolderVar))
            LinkPath = StartMenuPath + LinkPath.substr(P);
        // With a selectable start menu folder the lines wait in SectionLinks, because
        // WriteSections has to put them between the begin and end macros that follow the section's
        // files.
        AddShortcut(LinkPath, Target, G.AllowSelectStartMenu ? &G.SectionLinks : nullptr);
        LinkWritten[I] = true;
    }
    // The links go with the first file installed to this path; if a later section installs the
    // same path again, they are not repeated.
    PendingLinks.erase(Hit);
}

void TScriptWriter::AddFile(const std::wstring& Src)
{
    std::wstring Source = MakeRelative(Src);
    AddLine(L"  File " + Q(Source));
    // File puts a source into the current output folder under its bare name: "bin\app.exe" with
    // CurOutPath "$INSTDIR" gives "$INSTDIR\app.exe". CurOutPath must therefore be set before this
    // call, as AddFileEntry does.
    std::wstring Installed = CurOutPath;
    if (Installed.empty() || Installed.back() != L'\\') Installed += L'\\';
    Installed += FileNamePart(Source);
    AddLinksForFile(Installed);
    AddUninstFile(Installed);
}

// An entry has three parts: the source file, the folder it goes to and the number of its overwrite
// mode.
void TScriptWriter::AddFileEntry(const std::wstring& Entry)
{
    std::wstring D = GetSecondPart(Entry);
    // The upper-cased folder is kept until CurOutPath changes, so a long run of files in one
    // folder does not convert it each time. Comparing with the value it was made of also covers
    // code that sets the public CurOutPath directly.
    if (OutPathUpperOf != CurOutPath) {
        OutPathUpper = platform::UpperCase(CurOutPath);
        OutPathUpperOf = CurOutPath;
    }
    // The exact test comes first because it is cheap and mostly settles the matter. Windows paths
    // ignore case, so a folder that differs only in case needs no new line. SetOutPath creates the
    // folder, hence the RMDir entry with it.
    if (D != CurOutPath && platform::UpperCase(D) != OutPathUpper) {
        CurOutPath = D;
        AddLine(L"  SetOutPath " + Q(E(D)));
        AddUninstDir(D);
    }
    // Only the low byte counts, so 257 is mode 1. CurMode starts at 0: entries of mode 0 get no
    // SetOverwrite line until another mode has been written, and NSIS works with its own default
    // up to there.
    auto M = static_cast<std::uint8_t>(GetThirdPartInt(Entry) & 0xFF);
    if (M != CurMode) {
        CurMode = M;
        // Modes past the table take the wizard's default for new files.
        AddLine(std::wstring(L"  SetOverwrite ") + OverwriteModes[M <= OverwriteModesBound ? M : 4]);
    }
    AddFile(GetFirstPart(Entry));
}

TStrings TScriptWriter::UninstFilesNewestFirst() const { return {G.UninstFiles.rbegin(), G.UninstFiles.rend()}; }

TStrings TScriptWriter::UninstLinksNewestFirst() const { return {G.UninstLinks.rbegin(), G.UninstLinks.rend()}; }

TStrings TScriptWriter::UninstDirsInScriptOrder() const
{
    // Sorts a copy and leaves G.UninstDirs as it is, whereas WriteUninstaller stores the sorted
    // list back.
    TStrings Sorted = SortedDirs(G.UninstDirs);
    return {Sorted.rbegin(), Sorted.rend()};
}

// --- The script ---

void TScriptWriter::Write(const std::wstring& AScriptFile)
{
    WriteHeader();
    WriteIncludes(AScriptFile);
    // The fixed folder is the starting value; WriteModernUIPages replaces it with the variable
    // when the user may choose. Both have to happen before the sections, whose shortcut paths are
    // built from it.
    StartMenuPath = L"$SMPROGRAMS\\" + G.StartMenuDir;
    // Has to come before the steps that loop over G.LangList or test its size.
    PrepareLanguages();
    WriteDefines();
    WriteAttributes();
    if (G.ModernUI) WriteModernUIPages();
    WriteVersionInfo();
    WriteSectionDescriptions();
    if (G.LangList.size() > 1 || G.UseSplash) WriteInitFunction();
    WriteInitSection();
    WriteSections();
    // Recorded after the files of the sections, so in the reversed list the uninstaller is deleted
    // ahead of them.
    AddUninstFile(UninstExe);
    if (G.CreateWebIcon || (G.CreateUninstallIcon && G.UseUninstaller)) WriteAdditionalIcons();
    WritePostSection();
    WriteEndFunction(L".onGUIEnd");
    if (G.UseUninstaller) WriteUninstaller();
    // Comes last, since the steps above still use indexes into G.Links.
    DropWrittenLinks();
}

void TScriptWriter::WriteHeader()
{
    const std::wstring Rule(40, L'#');
    AddComment(Rule);
    AddComment(L"#           Lumora for NSIS            #");
    // This row is not padded by BoxLine: its fixed text takes 28 places, so the right edge lines
    // up when ProductBuild has 12 characters.
    AddComment(std::wstring(L"#    General Release (") + ProductBuild + L")    #");
    AddComment(BoxLine(MakerCopyright));
    AddComment(BoxLine(ProductWebSite));
    AddComment(Rule);
    AddEmptyLines(1);
    AddComment(std::wstring(L"Script generated with ") + WizardName + L" (v" + WizardVersion + L")", 1);
    AddComment(L"Unique identifier of project:");
    AddComment(L"LUMORA_PROJECT_UID: \"" + CommentText(G.LMP_UID) + L"\"");
    AddEmptyLines(1);
}

void TScriptWriter::WriteIncludes(const std::wstring& AScriptFile)
{
    const std::wstring Name = ScriptNameBase(AScriptFile);

    AddComment(L"Included file for Modern UI 2");
    AddInclude(L"MUI2.nsh");
    AddEmptyLines(1);
    AddComment(L"Included file with graphic settings");
    AddInclude(Name + L".graphics.nsh");
    AddEmptyLines(1);
    if (G.AllowSelectStartMenu && G.ModernUI) {
        AddComment(L"Included file Start menu page for Lumora");
        AddInclude(skin::StartMenuInclude);
        AddEmptyLines(1);
    }
    AddComment(L"Included file with Lumora functions");
    AddInclude(skin::FunctionsInclude);
    AddEmptyLines(1);
}

void TScriptWriter::PrepareLanguages()
{
    // The project's own list wins, then the default from the language strings, then English. The
    // result is stored in G and has at least one entry.
    if (G.LangList.empty()) G.LangList = CommaText(GetLangString(L"DefaultLangInst", L"*"));
    if (G.LangList.empty()) G.LangList.push_back(L"English");
}

void TScriptWriter::WriteDefines()
{
    AddComment(L"Lumora Wizard common defines");
    AddDefine(L"PRODUCT_NAME", G.AppName);
    AddDefine(L"PRODUCT_VERSION", G.Version);
    if (!G.Publisher.empty()) AddDefine(L"PRODUCT_PUBLISHER", G.Publisher);
    if (!G.WebSite.empty()) AddDefine(L"PRODUCT_WEB_SITE", G.WebSite);
    // Defined only with a main program, so each line that uses the symbol repeats this test. For
    // "$INSTDIR\tool.exe" the key ends in "App Paths\tool.exe".
    if (!G.MainExe.empty())
        AddDefine(L"PRODUCT_DIR_REGKEY",
                  L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + FileNamePart(G.MainExe));
    if (G.UseUninstaller) {
        AddDefine(L"PRODUCT_UNINST_KEY", L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${PRODUCT_NAME}");
        AddDefine(L"PRODUCT_UNINST_ROOT_KEY", L"HKLM");
    }
    if (G.AllowSelectStartMenu) AddDefine(L"PRODUCT_STARTMENU_REGVAL", L"NSIS:StartMenuDir");
    AddEmptyLines(1);
}

void TScriptWriter::WriteAttributes()
{
    AddLine(L"Name \"${PRODUCT_NAME}\"");
    AddLine(L"OutFile " + Q(MakeRelative(G.ExeInst)));
    AddLine(L"InstallDir " + Q(G.InstDir));
    AddLine(L"Caption \"${PRODUCT_NAME}\"");
    // WritePostSection stores the main program's path as the default value of this key, so a later
    // run can propose the folder of the earlier install.
    if (!G.MainExe.empty()) AddLine(L"InstallDirRegKey HKLM \"${PRODUCT_DIR_REGKEY}\" \"\"");
    // The two texts below belong to the classic pages. Modern UI brings its own, and a silent
    // installer shows no pages.
    bool Classic = !G.Silent && !G.ModernUI;
    if (Classic && G.AllowComponetSelect) AddLine(L"ComponentText " + Q(GetLangString(L"ComponentText")));
    if (Classic && G.AllowDirChange)
        AddLine(L"DirText " + Q(ReplaceAll(GetLangString(L"DirText"), L"[NAME]", L"$(^Name)")));
    if (!G.Silent) AddLine(L"ShowInstDetails show");
    if (!G.Silent && G.UseUninstaller) AddLine(L"ShowUninstDetails show");
    if (G.UseBG)
        AddLine(L"BGGradient " + ColorToHex(G.BGTopColor) + L" " + ColorToHex(G.BGBottomColor) + L" " +
                ColorToHex(G.BGTextColor));
    AddLine(L"BrandingText \" \" ; No branding text");
    AddLine(L"RequestExecutionLevel user");
    AddEmptyLines(1);
}

void TScriptWriter::WriteModernUIPages()
{
    const std::wstring Rule19(19, L'=');
    AddComment(Rule19);
    AddComment(L" Installer pages    ");
    AddComment(Rule19);
    AddEmptyLines(1);
    AddComment(L"Comment out this line if You do not want to show confirm dialog when Cancel button is pressed");
    AddDefine(L"MUI_ABORTWARNING");
    AddDefine(L"MUI_WELCOMEPAGE_TITLE_3LINES");
    AddComment(L"Welcome page");
    if (G.PrintLicense || G.SaveLicense)
        AddDefine(std::wstring(L"MUI_PAGE_CUSTOMFUNCTION_SHOW ") + skin::RedrawLicenseLeave);
    AddLine(L"!insertmacro MUI_PAGE_WELCOME");
    if (!G.LicenceFile.empty()) {
        AddComment(L"License page");
        // The next page macro uses this symbol up and undefines it, so it is defined anew before
        // each page that needs it, with nothing but that page's macro following.
        AddDefine(RedrawShow);
        AddLine(L"!insertmacro MUI_PAGE_LICENSE " + Q(MakeRelative(G.LicenceFile)));
    }
    AddComment(L"UI for Installer and Uninstaller");
    for (const auto* L : skin::ChangeUILines) AddLine(L);
    if (G.AllowComponetSelect) {
        AddComment(L"Components page");
        AddDefine(RedrawShow);
        AddLine(L"!insertmacro MUI_PAGE_COMPONENTS");
    }
    if (G.AllowDirChange) {
        AddComment(L"Directory page");
        AddDefine(RedrawShow);
        AddLine(L"!insertmacro MUI_PAGE_DIRECTORY");
    }
    if (G.AllowSelectStartMenu) {
        AddComment(L"Start menu page");
        // NSIS wants a variable declared before it is used, and the page macro below already names
        // it.
        AddLine(L"Var StartMenuFolder");
        AddDefine(skin::StartMenuNoDisable);
        AddDefine(skin::StartMenuDefaultFolder, G.StartMenuDir);
        // The folder is remembered in the uninstaller's key; without an
        // uninstaller that key is not defined and nothing would read it back.
        if (G.UseUninstaller) {
            AddDefine(std::wstring(skin::StartMenuRegistryRoot) + L" \"${PRODUCT_UNINST_ROOT_KEY}\"");
            AddDefine(std::wstring(skin::StartMenuRegistryKey) + L" \"${PRODUCT_UNINST_KEY}\"");
            AddDefine(std::wstring(skin::StartMenuRegistryValueName) + L" \"${PRODUCT_STARTMENU_REGVAL}\"");
        }
        AddLine(std::wstring(L"!insertmacro ") + skin::PageStartMenu + L" Application $StartMenuFolder");
        // From here on, shortcut paths go through the variable, so they follow the folder the user
        // picks on the page.
        StartMenuPath = L"$SMPROGRAMS\\$StartMenuFolder";
    }
    AddComment(L"InstFiles page");
    AddDefine(RedrawShow);
    AddLine(L"!insertmacro MUI_PAGE_INSTFILES");
    AddComment(L"Finish page");
    if (!G.FinishRun.empty()) AddDefine(L"MUI_FINISHPAGE_RUN", G.FinishRun);
    if (!G.FinishParams.empty()) AddDefine(L"MUI_FINISHPAGE_RUN_PARAMETERS", G.FinishParams);
    if (!G.FinishReadme.empty()) AddDefine(L"MUI_FINISHPAGE_SHOWREADME", G.FinishReadme);
    AddDefine(L"FINISHPAGE_NOAUTOCLOSE");
    AddLine(L"!insertmacro MUI_PAGE_FINISH");
    if (G.UseUninstaller) {
        AddEmptyLines(1);
        AddComment(Rule19);
        AddComment(L" Uninstaller pages ");
        AddComment(Rule19);
        // The installer's welcome page has used up the earlier definition, so the uninstaller's
        // page needs its own.
        AddDefine(L"MUI_WELCOMEPAGE_TITLE_3LINES");
        AddLine(L"!insertmacro MUI_UNPAGE_WELCOME");
        AddDefine(UnRedrawShow);
        AddLine(L"!insertmacro MUI_UNPAGE_CONFIRM");
        AddDefine(UnRedrawShow);
        AddLine(L"!insertmacro MUI_UNPAGE_INSTFILES");
        AddLine(L"!insertmacro MUI_UNPAGE_FINISH");
    }
    AddEmptyLines(1);

    const std::wstring Rule22(22, L'=');
    AddComment(Rule22);
    AddComment(L" Language settings       ");
    AddComment(Rule22);
    // Modern UI expects the languages after all page macros. These lines also define the
    // ${LANG_...} symbols that the LangString lines further down rely on.
    for (const auto& L : G.LangList) AddLine(L"!insertmacro MUI_LANGUAGE " + Q(L));
    AddComment(L"Reserve files");
    // Puts the dialog's plug-in near the front of the packed data, so it can be unpacked quickly
    // before the language dialog appears.
    AddLine(L"!insertmacro MUI_RESERVEFILE_LANGDLL");
    AddEmptyLines(1);

    if (G.PrintLicense || G.SaveLicense) {
        AddComment(L"Language strings for Print/Save buttons");
        for (const auto& L : G.LangList) {
            // "English" gives ${LANG_ENGLISH}. Each language needs its own LangString line,
            // although the button texts are the same in all of them.
            std::wstring Lang = L" ${LANG_" + AsciiUpper(L) + L"} ";
            if (G.PrintLicense) AddLine(std::wstring(L"LangString ") + skin::ButtonPrint + Lang + L"\"Print\"");
            if (G.SaveLicense) {
                AddLine(std::wstring(L"LangString ") + skin::ButtonSave + Lang + L"\"Save\"");
                AddLine(std::wstring(L"LangString ") + skin::SaveLicenseOverwrite + Lang +
                        L"\"License file exists, do you want to overwrite it?\"");
            }
        }
        AddEmptyLines(1);
    }
}

void TScriptWriter::WriteVersionInfo()
{
    const std::wstring Key = L"VIAddVersionKey /LANG=${LANG_ENGLISH} ";
    const std::wstring Copyright = L"\"Copyright (c) " + CurrentYearStr() + L" ${PRODUCT_PUBLISHER}\" ";
    const std::wstring Installer = Q(MakeRelative(G.ExeInst));
    AddComment(L" Installer properties");
    // NSIS accepts only four numbers joined by dots here. The project's version can be free text
    // and goes into the FileVersion and ProductVersion keys instead.
    AddLine(std::wstring(L"VIProductVersion \"") + ProductVersion + L"\"  ");
    AddLine(Key + L"\"ProductName\" \"${PRODUCT_NAME}\" ");
    AddLine(Key + L"\"Comments\" \"" + ProductName + L" - " + MakerCopyright + L"\" ");
    AddLine(Key + L"\"CompanyName\" \"${PRODUCT_PUBLISHER}\"  ");
    AddLine(Key + L"\"LegalCopyright\" " + Copyright);
    AddLine(Key + L"\"FileDescription\" \"${PRODUCT_NAME}\" ");
    AddLine(Key + L"\"FileVersion\" \"${PRODUCT_VERSION}\" ");
    AddLine(Key + L"\"ProductVersion\" \"${PRODUCT_VERSION}\" ");
    AddLine(Key + L"\"InternalName\" " + Installer);
    AddLine(Key + L"\"LegalTrademarks\" " + Copyright);
    AddLine(Key + L"\"OriginalFilename\" " + Installer);
    AddEmptyLines(1);
}

void TScriptWriter::WriteSectionDescriptions()
{
    AddComment(L"Language strings - captions of sections");
    AddLine(L"LangString DESC_Section00 ${LANG_ENGLISH} \" \" ; No description");
    // Number 00 belongs to the invisible section, so the project's sections count from 01: index 0
    // is Section01, index 9 is Section10. WriteSections and the description macro use the same
    // numbers and must stay in step. A missing group gives an empty description.
    for (size_t I = 0; I < G.Sections.size(); ++I) {
        const TSection* S = G.GetGroup(static_cast<int>(I));
        // A description may be typed on several lines; they continue one NSIS line.
        std::wstring Desc = NsisQuote(S ? S->Comment : std::wstring());
        for (const auto& L : G.LangList)
            AddFmt(L"LangString DESC_Section%.2d ${LANG_%s} %s", {static_cast<long long>(I + 1), AsciiUpper(L), Desc});
    }
    AddEmptyLines(1);
}

void TScriptWriter::WriteInitFunction()
{
    // NSIS allows one .onInit per script, so the splash and the language dialog share it.
    AddLine(L"Function .onInit");
    if (G.UseSplash) {
        for (const auto* L : skin::SplashBlock) AddLine(L);
        AddEmptyLines(1);
    }
    if (G.LangList.size() > 1 && G.ModernUI) {
        AddComment(L"Show language selection dialog");
        AddLine(L"  !insertmacro MUI_LANGDLL_DISPLAY");
    }
    AddLine(L"FunctionEnd");
    AddEmptyLines(1);
}

void TScriptWriter::WriteInitSection()
{
    const std::wstring Rule(17, L'=');
    AddComment(Rule);
    AddComment(L" Install Data");
    AddComment(Rule, 1);
    AddComment(L"Invisible section - required for proper initialization, do not delete this section!");
    // The empty name hides the section and "SectionIn RO" keeps it selected. Standing first, it
    // runs before any section that installs files.
    AddLine(L"Section \"\" Section00");
    AddLine(L"  SectionIn RO");
    AddComment(L"Initialization of Install page");
    AddLine(skin::InitInstallPageLine);
    AddLine(L"SectionEnd");
    AddEmptyLines(1);
}

void TScriptWriter::WriteSections()
{
    for (size_t I = 0; I < G.Sections.size(); ++I) {
        const TSection* S = G.GetGroup(static_cast<int>(I));
        AddFmt(L"Section %s Section%.2d", {Q(G.Sections[I].Name), static_cast<long long>(I + 1)});
        // AddFileEntry fills this list through AddLinksForFile. Without the clear, the shortcuts
        // of one section would be written again in the next.
        G.SectionLinks.clear();
        // Without a group the section is still written, just with no files, so that the numbering
        // holds.
        if (S)
            for (const auto& F : S->Files) AddFileEntry(F);
        if (G.AllowSelectStartMenu) {
            AddEmptyLines(1);
            AddComment(L"Shortcuts");
            AddLine(WriteBeginLine);
            for (const auto& L : G.SectionLinks) AddLine(L);
            AddLine(WriteEndLine);
        }
        AddLine(L"SectionEnd");
        AddEmptyLines(1);
    }
}

void TScriptWriter::WriteAdditionalIcons()
{
    // A leading "-" hides the section from the user, so it cannot be deselected.
    AddLine(L"Section -AdditionalIcons");
    if (CurOutPath != L"$INSTDIR") AddLine(L"  SetOutPath $INSTDIR");
    if (G.AllowSelectStartMenu) AddLine(WriteBeginLine);
    std::wstring Folder = StartMenuPath;
    if (Folder.empty() || Folder.back() != L'\\') Folder += L'\\';
    if (G.CreateWebIcon) {
        const std::wstring Url = L"$INSTDIR\\${PRODUCT_NAME}.url";
        AddWriteIniStr(Url, L"InternetShortcut", L"URL", L"${PRODUCT_WEB_SITE}");
        AddUninstFile(Url);
        // nullptr writes straight into the script: with a selectable folder the begin macro is
        // already out, so the line needs no detour through SectionLinks.
        AddShortcut(Folder + L"Website", Url, nullptr);
    }
    if (G.CreateUninstallIcon && G.UseUninstaller) AddShortcut(Folder + L"Uninstall", UninstExe, nullptr);
    if (G.AllowSelectStartMenu) AddLine(WriteEndLine);
    AddLine(L"SectionEnd");
    AddEmptyLines(1);
}

void TScriptWriter::WritePostSection()
{
    AddLine(L"Section -Post");
    if (G.UseUninstaller) AddLine(L"  WriteUninstaller \"$INSTDIR\\uninst.exe\"");
    if (!G.MainExe.empty()) AddLine(L"  WriteRegStr HKLM \"${PRODUCT_DIR_REGKEY}\" \"\" " + Q(G.MainExe));
    AddUninstRegStr(L"DisplayName", L"$(^Name)");
    AddUninstRegStr(L"UninstallString", UninstExe);
    if (!G.MainExe.empty()) AddUninstRegStr(L"DisplayIcon", G.MainExe);
    AddUninstRegStr(L"DisplayVersion", L"${PRODUCT_VERSION}");
    if (!G.WebSite.empty()) AddUninstRegStr(L"URLInfoAbout", L"${PRODUCT_WEB_SITE}");
    if (!G.Publisher.empty()) AddUninstRegStr(L"Publisher", L"${PRODUCT_PUBLISHER}");
    AddLine(L"SectionEnd");
    AddEmptyLines(1);
}

void TScriptWriter::WriteEndFunction(const std::wstring& Name)
{
    // NSIS keeps the uninstaller's functions apart by an "un." prefix, which the caller supplies
    // as part of Name.
    AddLine(L"Function " + Name);
    AddComment(L"Unloading of Lumora plugin");
    AddLine(skin::UnInitButtonsLine);
    AddLine(L"FunctionEnd");
}

void TScriptWriter::WriteUninstaller()
{
    AddEmptyLines(1);
    // Both messages are changed in G itself and not written here. A second call finds no "[NAME]"
    // left and changes nothing.
    G.UninstSuccessMsg = ReplaceAll(G.UninstSuccessMsg, L"[NAME]", L"$(^Name)");
    G.UninstPrompt = ReplaceAll(G.UninstPrompt, L"[NAME]", L"$(^Name)");

    AddComment(L"Macro for components descriptions");
    AddLine(skin::DescriptionBeginLine);
    for (const auto* L : skin::DescriptionLines) AddLine(L);
    // The description lines refer to sections by number, and NSIS knows a section's symbol only
    // after the section itself, so this block has to follow WriteSections.
    for (size_t I = 0; I < G.Sections.size(); ++I) AddLine(skin::DescriptionTextLine(static_cast<int>(I + 1)));
    AddLine(skin::DescriptionHideLine);
    AddLine(skin::DescriptionEndLine);
    AddEmptyLines(1);

    const std::wstring Rule(13, L'=');
    AddComment(Rule);
    AddComment(L"Uninstaller     ");
    AddComment(Rule);
    AddEmptyLines(1);
    AddLine(L"Section Uninstall");
    AddComment(L"Initialization of Uninstall page");
    AddLine(skin::InitInstallPageLine);
    AddEmptyLines(1);
    // The variable is empty when the uninstaller starts. It has to be read back before the Delete
    // and RMDir lines that contain it, and before the registry key that stores it is deleted
    // below.
    if (G.AllowSelectStartMenu && G.ModernUI)
        AddLine(std::wstring(L"  !insertmacro ") + skin::StartMenuGetFolder + L" \"Application\" $StartMenuFolder");
    // Files, then shortcuts, then folders: a plain RMDir removes only an empty folder, so
    // everything inside has to be gone first.
    for (auto It = G.UninstFiles.rbegin(); It != G.UninstFiles.rend(); ++It) AddLine(*It);
    AddEmptyLines(1);
    for (auto It = G.UninstLinks.rbegin(); It != G.UninstLinks.rend(); ++It) AddLine(*It);
    if (!G.UninstLinks.empty()) AddEmptyLines(1);

    G.UninstDirs = SortedDirs(G.UninstDirs);
    // Read from the end, "$INSTDIR\Data" comes before "$INSTDIR", which is empty only after that.
    for (auto It = G.UninstDirs.rbegin(); It != G.UninstDirs.rend(); ++It) AddLine(*It);
    AddEmptyLines(1);

    AddLine(L"  DeleteRegKey ${PRODUCT_UNINST_ROOT_KEY} \"${PRODUCT_UNINST_KEY}\"");
    if (!G.MainExe.empty()) AddLine(L"  DeleteRegKey HKLM \"${PRODUCT_DIR_REGKEY}\"");
    // No "SetOutPath $INSTDIR" here: it would create again the folder that
    // the RMDir lines above have just removed.
    AddLine(L"  SetAutoClose true");
    AddLine(L"SectionEnd");
    AddEmptyLines(1);
    WriteEndFunction(L"un.onGUIEnd");
}

void TScriptWriter::DropWrittenLinks()
{
    TStrings Rest;
    // An entry past the end of LinkWritten was added after the constructor ran and is kept, like
    // any link whose target was not installed.
    for (size_t I = 0; I < G.Links.size(); ++I)
        if (I >= LinkWritten.size() || !LinkWritten[I]) Rest.push_back(G.Links[I]);
    G.Links = std::move(Rest);
    // The marks are rebuilt to fit the shorter list. PendingLinks still holds indexes into the old
    // one, so no file may be added through this writer afterwards.
    LinkWritten.assign(G.Links.size(), false);
}
