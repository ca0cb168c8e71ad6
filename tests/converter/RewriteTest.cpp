/*
 * Converts small scripts with the Convert helper and compares the resulting lines, from the header
 * down to the functions appended at the end. Many tests drop the header with BodyOf and compare
 * the whole body, so a line too many fails as surely as a lost one; others find a line by its full
 * text and look at its neighbours. Convert sets a fixed identifier, which keeps the header the
 * same from run to run. The round-trip tests instead go through real files in each encoding. The
 * expected blocks below are joined with operator+ and must match the rewrite's texts to the blank.
 */
#include "ConverterTestSupport.h"
#include "scriptgen/SkinLib.h"
#include "TestFiles.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

namespace {
// Six lines for the installer and six for the uninstaller, appended when the script has no such
// function. Tests whose script brings one of the two take only the other half, so the split at
// index 6 must hold when lines are added here.
const std::vector<std::wstring> EndFunctions = {
    L" ", L"Function .onGUIEnd", L"  ; Unloading of Lumora plugin", L"  Lumora::UnInitButtons", L"FunctionEnd", L" ",
    L" ", L"Function un.onGUIEnd", L"  ; Unloading of Lumora plugin", L"  Lumora::UnInitButtons", L"FunctionEnd", L" "};
// Seven lines, the closing blank included. The test of sections in any case looks exactly seven
// lines above the first section for this block, so its offset has to change together with the
// length.
const std::vector<std::wstring> InitSection = {
    L"; Invisible section - required for proper initialization, do not delete this section!",
    L"Section \"\" Section00", L"  SectionIn RO", L"  ; Initialization of Install page", L"  ${LumoraInitInstallPage}",
    L"SectionEnd", L" "};
const std::vector<std::wstring> ChangeUI = {L"; UI for Installer and Uninstaller", L"${LumoraChangeUI}", L"XPStyle on"};
// Eight lines, copied from the library's array into strings. The slices that compare against it
// are written with the number 8.
std::vector<std::wstring> Splash() { return {std::begin(skin::SplashBlock), std::end(skin::SplashBlock)}; }
// The left side is taken by value, so a constant such as EndFunctions is never changed by being
// added to. A braced list cannot stand beside an operator, which is why the tests spell out the
// vector type in front of their lists.
std::vector<std::wstring> operator+(std::vector<std::wstring> A, const std::vector<std::wstring>& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}
} // namespace

TEST(RewriteHeader, EmptyScriptGetsHeaderSplashFunctionAndEndFunctions)
{
    auto C = Convert({}, true);
    // 32 + 12 + 12 = 56 lines. The splash function takes twelve: a blank, the Function line, eight
    // splash lines, FunctionEnd and another blank. The other twelve are the two end functions.
    ASSERT_EQ(C.Lines.Count(), HeaderLines + 12 + 12);
    EXPECT_EQ(C.Lines.Full(0), L"; ########################################");
    EXPECT_EQ(C.Lines.Full(2), std::wstring(L"; #   General Release, ") + ProductBuild + L"  #");
    for (int I : {0, 1, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(C.Lines.Full(I).size(), 42u) << I;
    EXPECT_EQ(C.Lines.Full(10), std::wstring(L"; Script generated with ") + WizardName + L" (" + WizardVersion + L")");
    EXPECT_EQ(C.Lines.Full(12), L"; Unique identifier of project: (Comment out this symbol in Setup.graphics.nsh file "
                                L"to switch the design of installer)");
    // The positions other tests count on: the identifier at 13, the graphics include block from 19
    // to 27, the functions include at 30 and a blank at 31 that closes the header. With 6 + 9 + 4
    // lines this slice ends exactly there.
    EXPECT_EQ(Slice(C.Lines, 13, HeaderLines - 13),
              (std::vector<std::wstring>{L"; LUMORA_PROJECT_UID (was defined): {uid}", L" ",
                                         L"; Included file for Modern UI 2", L"!include \"MUI2.nsh\"", L" ",
                                         L"; Included file with graphic settings"} +
               GraphicsIncludeBlock(L"Setup") +
               std::vector<std::wstring>{L" ", L"; Included file with Lumora functions",
                                         L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"", L" "}));
    EXPECT_EQ(BodyOf(C.Lines), (std::vector<std::wstring>{L" ", L"Function .onInit"} + Splash() +
                                std::vector<std::wstring>{L"FunctionEnd", L" "} + EndFunctions));
    // A script without .onInit gets one only for the sake of the splash. With the option off, just
    // the end functions follow the header.
    auto NoSplash = Convert({});
    EXPECT_EQ(BodyOf(NoSplash.Lines), EndFunctions);
}

TEST(RewriteHeader, FileNameAndStartMenuInclude)
{
    // The include is named like the script less its extension, when it has one.
    const struct {
        // A dot in a folder name is no extension, so D:\x.y\setup keeps its whole name, and a
        // drive letter without a backslash is cut off like a folder. The last row puts a dollar
        // sign and an accented letter in the folder, which must not show up in the include.
        const wchar_t *File, *Base;
    } Names[] = {{L"D:\\x\\a.b", L"a"}, {L"D:\\x.y\\setup", L"setup"}, {L"C:Setup.nsi", L"Setup"},
                 {L"C:\\My $$ Caf\xE9\\Setup.nsi", L"Setup"}};
    for (const auto& N : Names)
        EXPECT_EQ(Slice(Convert({}, false, N.File).Lines, 19, 9), GraphicsIncludeBlock(N.Base))
            << platform::WideToUtf8(N.File);
    // A start-menu page that is commented out is enough to bring in the start-menu include, since
    // somebody may switch the page on later without converting again. The header then has 35 lines
    // instead of 32.
    auto Menu = Convert({L";!insertmacro MUI_PAGE_STARTMENU Application $M"});
    EXPECT_EQ(Slice(Menu.Lines, 29, 6),
              (std::vector<std::wstring>{L"; Included file with Start menu page for Lumora",
                                         L"!include \"${NSISDIR}\\Lumora\\Lumora_StartMenu.nsh\"", L" ",
                                         L"; Included file with Lumora functions",
                                         L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"", L" "}));
    EXPECT_EQ(Menu.Lines.Full(HeaderLines + 3), L";!insertmacro MUI_PAGE_STARTMENU Application $M");
}

// The quick check, before a conversion and again when the run starts, knows a
// converted script by its marker: one converted now, and one converted by an
// earlier version, whose header named the include by its plain name.
TEST(RewriteHeader, ScriptsConvertedNowAndEarlierAreKnownAsConverted)
{
    // An ordinary script with the three things a conversion touches at once: an include that is
    // removed, a line that stays and a page. Its converted form is made by the rewrite itself, so
    // a change to the marker line that the quick check does not follow fails here.
    const std::vector<std::wstring> Script = {L"!include \"MUI2.nsh\"", L"Name x", L"!insertmacro MUI_PAGE_INSTFILES"};
    // Written out by hand and not built from constants: scripts with this header exist on users'
    // disks, and its marker has to be recognised however the present header changes. It names the
    // graphics include directly, without the block that looks for the script's folder.
    const std::vector<std::wstring> Earlier = {
        L"; Script generated with Lumora Wizard for NSIS (1.16.02)", L" ",
        L"; Unique identifier of project: (Comment out this symbol in Setup.graphics.nsh file to switch the design "
        L"of installer)",
        L"; LUMORA_PROJECT_UID (was defined): {uid}", L" ", L"; Included file for Modern UI 2",
        L"!include \"MUI2.nsh\"", L" ", L"; Included file with graphic settings",
        L"!include \"Setup.graphics.nsh\"", L" ",
        L"; Included file with Lumora functions", L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"", L" ",
        L"Name x", L"!insertmacro MUI_PAGE_INSTFILES"};
    for (const auto& Converted : {Convert(Script).Lines, MakeLines(Earlier)}) {
        // The quick check answers OK for a script that is not converted and leaves the code alone
        // for one that is. Starting with AnalyzeInProgress makes the difference visible.
        TResultCode R = TResultCode::AnalyzeInProgress;
        EXPECT_TRUE(TAnalyzer().QuickAnalyze(Converted, R)) << platform::WideToUtf8(Converted.Text());
        EXPECT_EQ(R, TResultCode::AnalyzeInProgress) << "it includes Modern UI";
    }
}

TEST(RewriteMainPass, DeletedLineBringsTheNextUpForEveryTest)
{
    // The unicon define comes up after the icon define is deleted and is taken in the same place.
    auto Both = Convert({L"!define MUI_ICON \"i.ico\"", L"!define MUI_UNICON \"u.ico\"", L"Name x"});
    EXPECT_EQ(Both.Analyzer.MuiIcon, L"i.ico");
    EXPECT_EQ(Both.Analyzer.MuiUnIcon, L"u.ico");
    // Neither define is in the body any more: their values are kept in the analyser for the
    // graphics include, and defining a symbol twice stops makensis.
    EXPECT_EQ(BodyOf(Both.Lines), std::vector<std::wstring>{L"Name x"} + EndFunctions);
    // The other way round the icon line comes up after the icon test, and meets it all the same.
    auto Swapped = Convert({L"!define MUI_UNICON \"u.ico\"", L"!define MUI_ICON \"i.ico\""});
    EXPECT_EQ(Swapped.Analyzer.MuiUnIcon, L"u.ico");
    EXPECT_EQ(Swapped.Analyzer.MuiIcon, L"i.ico");
    // Both values were read and both lines are gone, so the order of the two defines makes no
    // difference to the result.
    EXPECT_EQ(BodyOf(Swapped.Lines), EndFunctions);
    // Comments that come up after a deleted line meet the comment tests, one
    // after the other; the same comment elsewhere stays.
    auto Include = Convert({L"!include \"MUI.nsh\"", L";Include Modern UI", L";Include Modern UI", L"XPStyle on",
                            L"  ; XPStyle on", L"Name x", L";Include Modern UI"});
    // Step by step: the include goes, then the two comments that come up in its place, then the
    // XPStyle line. The commented XPStyle stops the chain and stays. The last comment has the same
    // text as the deleted ones but follows a line that stays, so it is kept.
    EXPECT_EQ(BodyOf(Include.Lines),
              (std::vector<std::wstring>{L"  ; XPStyle on", L"Name x", L";Include Modern UI"} + EndFunctions));
}

// Each kind of line the main pass deletes, followed by each kind of line a
// test handles: the follower is handled as it is anywhere else.
TEST(RewriteMainPass, EveryLineThatComesUpMeetsEveryTest)
{
    // Each entry is one line the pass deletes. The last one holds a line break: it is a define
    // that goes on in a second line, which the loop below splits into two script lines.
    const std::vector<std::wstring> Deleted = {
        L"!include \"MUI.nsh\" ; MUI 1.67 compatible", L"!echo \"MUI end\"", L"!include \"MUI.nsh\"",
        L"!include \"MUI2.nsh\"", L"!include MUI2.nsh", L"!define MUI_ICON \"a.ico\"", L"!define MUI_UNICON \"b.ico\"",
        L"XPStyle on", L"  xpstyle off", L"!define MUI_ICON \\\n  \"a.ico\""};
    // Becomes is what the follower turns into, empty when it is deleted as well. The flags tell
    // which values or options the analyser must have noted from the follower alone.
    struct TFollower {
        std::wstring Line;
        std::vector<std::wstring> Becomes; // in the body, before the appended functions
        bool Icon = false, UnIcon = false, CheckBox = false;
    };
    // Three outcomes are mixed here: lines that are deleted and bring up yet another line, lines
    // that are replaced by one blank and keep their place, and the licence page, which grows by a
    // show define above it and the Change-UI block below it. Name x is the control that must come
    // through unchanged.
    const std::vector<TFollower> Followers = {
        {L"; MUI 1.67 compatible ------", {}},
        {L"; MUI end ------", {}},
        {L"!include \"MUI.nsh\"", {}},
        {L"!include \"MUI2.nsh\"", {}},
        {L"; Zell VER Avev", {}},
        {L"; NSIS Modern User Interface", {}},
        {L";Written by Pelkwin", {}},
        {L";--------------------------------", {}},
        {L";Include Modern UI", {}},
        {L"!define MUI_ICON \"c.ico\"", {}, true},
        {L"!define MUI_UNICON \"d.ico\"", {}, false, true},
        {L"XPStyle on", {}},
        {L"!define MUI_LICENSEPAGE_CHECKBOX", {L" "}, false, false, true},
        {L"!insertmacro MUI_PAGE_LICENSE \"l.txt\"",
         std::vector<std::wstring>{L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw",
                                   L"!insertmacro MUI_PAGE_LICENSE \"l.txt\""} + ChangeUI},
        {L"!insertmacro MUI_RESERVEFILE_INSTALLOPTIONS", {L" "}},
        {L"Name x", {L"Name x"}},
    };
    // Ten deleted lines by sixteen followers make 160 conversions. The trace names the pair,
    // because the comparison alone would not tell which one failed.
    for (const auto& D : Deleted) {
        for (const auto& F : Followers) {
            SCOPED_TRACE(platform::WideToUtf8(D + L" / " + F.Line));
            // A line that goes on in the next one goes whole.
            std::vector<std::wstring> Script = {D.substr(0, D.find(L'\n')), F.Line, L"Name end"};
            // The second half goes in at index 1, between the first half and the follower. Both
            // halves must disappear together; a half left behind would be a stray line in the
            // script.
            if (D.find(L'\n') != std::wstring::npos) Script.insert(Script.begin() + 1, D.substr(D.find(L'\n') + 1));
            auto C = Convert(Script);
            // Name end stands behind the follower to show that the pass stops deleting in time and
            // takes nothing that comes after.
            EXPECT_EQ(BodyOf(C.Lines), F.Becomes + std::vector<std::wstring>{L"Name end"} + EndFunctions);
            // Both define the icon: the later one is the value.
            const std::wstring Icon = F.Icon ? L"c.ico" : D.find(L"MUI_ICON") != std::wstring::npos ? L"a.ico" : L"";
            // A plain search tells the two symbols apart, because MUI_UNICON does not contain the
            // text MUI_ICON.
            const std::wstring UnIcon = F.UnIcon ? L"d.ico" : D.find(L"MUI_UNICON") != std::wstring::npos ? L"b.ico" : L"";
            EXPECT_EQ(C.Analyzer.MuiIcon, Icon);
            EXPECT_EQ(C.Analyzer.MuiUnIcon, UnIcon);
            EXPECT_EQ(C.Analyzer.LicenseCheckBOx, F.CheckBox);
        }
    }
}

// An icon define in a block holds only for the builds that reach it, one
// the script undefines only up to there, and one whose value refers to a
// symbol may differ between builds: every define of that symbol stays where
// it stands, and the include is told to define none.
TEST(RewriteMainPass, IconDefinesThatHoldOnlyWhereTheyStandStay)
{
    // The two plain defines that would move to the graphics include if they stood alone at the top
    // level. The cases put them into different surroundings.
    const std::wstring I = L"!define MUI_ICON \"i.ico\"", U = L"!define MUI_UNICON \"u.ico\"";
    using TLines = std::vector<std::wstring>;
    // The two symbols are judged separately: one may stay while the other moves. Where a define
    // stays, its value is expected empty, so that the include does not define it again. False
    // together with an empty value means that the script has no active define of that symbol.
    struct TCase {
        TLines Script, Body;                // the body before the appended functions
        bool IconStays, UnIconStays;
        std::wstring Icon, UnIcon;          // what moves to the include
    };
    // The first rows are about position: a conditional block, a macro body and an !undef all keep
    // the define where it is. One define that has to stay keeps the others of its symbol too, as
    // in the fourth row, where the icon define above the !undef remains although it is at the top
    // level.
    std::vector<TCase> Cases = {
        {{L"!ifdef PORTABLE", I, L"!else", L"  " + I, L"!endif", U},
         {L"!ifdef PORTABLE", I, L"!else", L"  " + I, L"!endif"}, true, false, L"", L"u.ico"},
        {{I, L"!ifndef MUI_UNICON", U, L"!endif"}, {L"!ifndef MUI_UNICON", U, L"!endif"}, false, true, L"i.ico", L""},
        {{L"!macro Icons", I, U, L"!macroend", L"!insertmacro Icons"},
         {L"!macro Icons", I, U, L"!macroend", L"!insertmacro Icons"}, true, true, L"", L""},
        {{I, L"!undef MUI_ICON", I, U}, {I, L"!undef MUI_ICON", I}, true, false, L"", L"u.ico"},
        // Commented out, in a line or a block comment, a define is none.
        {{I, L"!ifdef X", L"  ; " + U, L"!endif", L"/*", U, L"*/", U},
         {L"!ifdef X", L"  ; " + U, L"!endif", L"/*", U, L"*/"}, false, false, L"i.ico", L"u.ico"},
        // A longer symbol is another one.
        {{L"!ifdef X", L"  !define MUI_ICON_FOLDER \"x\"", L"!endif", L"!undef MUI_ICON_FOLDER", I},
         {L"!ifdef X", L"  !define MUI_ICON_FOLDER \"x\"", L"!endif", L"!undef MUI_ICON_FOLDER"}, false, false,
         L"i.ico", L""},
        // A value that refers to a symbol a build may set otherwise: one with
        // a guarded default, one from the command line, one in a block, and
        // conservatively one at the top level too.
        {{L"!ifndef ART", L"  !define ART \"art\"", L"!endif", L"!define MUI_ICON \"${ART}\\i.ico\"", U},
         {L"!ifndef ART", L"  !define ART \"art\"", L"!endif", L"!define MUI_ICON \"${ART}\\i.ico\""}, true, false,
         L"", L"u.ico"},
        {{I, L"!define MUI_UNICON \"${ART}\\u.ico\""}, {L"!define MUI_UNICON \"${ART}\\u.ico\""}, false, true,
         L"i.ico", L""},
        {{L"!define ART \"a\"", L"!define MUI_ICON \"${ART}\\i.ico\""},
         {L"!define ART \"a\"", L"!define MUI_ICON \"${ART}\\i.ico\""}, true, false, L"", L""},
        // Found in a part the line goes on in, or after ${NSISDIR}.
        {{L"!define MUI_ICON \\", L"  \"${ART}\\i.ico\""}, {L"!define MUI_ICON \\", L"  \"${ART}\\i.ico\""}, true,
         false, L"", L""},
        {{L"!define MUI_ICON \"${NSISDIR}\\${ART}.ico\""}, {L"!define MUI_ICON \"${NSISDIR}\\${ART}.ico\""}, true,
         false, L"", L""},
        // ${NSISDIR} is the same in every build, unless the script sets it.
        {{L"!define MUI_ICON \"${NSISDIR}\\i.ico\"", U}, {}, false, false, L"${NSISDIR}\\i.ico", L"u.ico"},
        {{L"!ifdef X", L"  !undef NSISDIR", L"  !define NSISDIR \"n\"", L"!endif",
          L"!define MUI_ICON \"${NSISDIR}\\i.ico\""},
         {L"!ifdef X", L"  !undef NSISDIR", L"  !define NSISDIR \"n\"", L"!endif",
          L"!define MUI_ICON \"${NSISDIR}\\i.ico\""}, true, false, L"", L""},
    };
    // A define with an option depends on what is defined where it stands;
    // one such define keeps the others of its symbol too.
    for (const std::wstring Option : {L"/ifndef MUI_ICON \"i.ico\"", L"/redef MUI_ICON \"i.ico\"",
                                      L"/date MUI_ICON \"%Y.ico\"", L"/utcdate MUI_ICON \"%Y.ico\"",
                                      L"/math MUI_ICON 1 + 2", L"/file MUI_ICON \"icon.txt\"",
                                      L"/IfNDef MUI_ICON \"i.ico\""}) {
        // Seven options in turn, the last one in mixed case because makensis reads options in any
        // case. Each adds three rows to the table, 21 in all.
        const std::wstring Line = L"!define " + Option;
        Cases.push_back({{Line, U}, {Line}, true, false, L"", L"u.ico"});
        // Here a plain define of the same symbol stands in front. Moving it to the include would
        // change what the define with the option finds at its place, so both stay, while the
        // unrelated unicon define still moves.
        Cases.push_back({{U, I, Line}, {I, Line}, true, false, L"", L"u.ico"});
        // The same line for the other symbol, to show that the rule is not tied to the installer's
        // icon.
        const std::wstring UnLine = ReplaceAll(Line, L"MUI_ICON", L"MUI_UNICON");
        Cases.push_back({{I, UnLine}, {UnLine}, false, true, L"i.ico", L""});
    }
    for (const auto& C : Cases) {
        auto R = Convert(C.Script);
        SCOPED_TRACE(platform::WideToUtf8(R.Lines.Text()));
        // The whole body is compared: a define that stays must keep its place and its indentation,
        // and one that moves must leave no blank line behind.
        EXPECT_EQ(BodyOf(R.Lines), C.Body + EndFunctions);
        // The flag matters as much as the text. An empty value alone could also mean that the
        // script names no icon; the flag says that there is one and that the script defines it
        // itself.
        EXPECT_EQ(R.Analyzer.MuiIconInScript, C.IconStays);
        EXPECT_EQ(R.Analyzer.MuiUnIconInScript, C.UnIconStays);
        EXPECT_EQ(R.Analyzer.MuiIcon, C.Icon);
        EXPECT_EQ(R.Analyzer.MuiUnIcon, C.UnIcon);
    }
}

TEST(RewriteMainPass, RemovedAndBlankedLines)
{
    auto C = Convert({
        L"!include \"MUI2.nsh\"",
        L"Name x",
        L"!include MUI.nsh",
        L"Name y",
        L"!define MUI_LICENSEPAGE_CHECKBOX",
        L"!define MUI_LICENSEPAGE_CHECKBOX_TEXT \"I agree\"",
        L"!define MUI_LICENSEPAGE_RADIOBUTTONS",
        L"!define MUI_LICENSEPAGE_RADIOBUTTONS_TEXT_ACCEPT \"Yes\"",
        L"Unicode true",
        L"; Unicode true",
        L"SetCompressor /SOLID lzma",
        L"setcompressor zlib",
        L"!insertmacro MUI_RESERVEFILE_INSTALLOPTIONS",
        L"!insertmacro mui_reservefile_installoptions",
        L"!define MUI_ICON_FOLDER \"icons\"",
    });
    // The two options are noted before their lines are blanked, since nothing in the script would
    // show them afterwards. The _TEXT defines are other symbols and stay in the body.
    EXPECT_TRUE(C.Analyzer.LicenseCheckBOx);
    EXPECT_TRUE(C.Analyzer.LicenseRadiobuttons);
    EXPECT_TRUE(C.Analyzer.MuiIcon.empty()) << "a longer symbol is not the icon";
    // The full text of the compressor line is kept here, options included, while the script gets a
    // blank in its place. The line in lower case is not collected and stays where it is.
    EXPECT_EQ(C.Analyzer.CompressorLines, std::vector<std::wstring>{L"SetCompressor /SOLID lzma"});
    // Two ways of taking a line out show up here. The MUI2 include is deleted and leaves no gap,
    // whereas the licence options, the compressor and the reserve-file macro leave one blank each,
    // so the lines around them keep their distance. The Unicode lines are untouched, commented or
    // not.
    EXPECT_EQ(BodyOf(C.Lines),
              (std::vector<std::wstring>{L"Name x", L"!include MUI.nsh", L"Name y", L" ", L"!define MUI_LICENSEPAGE_CHECKBOX_TEXT \"I agree\"", L" ",
                                         L"!define MUI_LICENSEPAGE_RADIOBUTTONS_TEXT_ACCEPT \"Yes\"", L"Unicode true",
                                         L"; Unicode true", L" ", L"setcompressor zlib", L" ",
                                         L" ",
                                         L"!define MUI_ICON_FOLDER \"icons\""} +
               EndFunctions));
}

TEST(RewriteMainPass, ChangeUIBlockMovesThePositionOnAndInitSectionIsExaminedAgain)
{
    // One script for three insertions that move lines down while the pass is running: a show
    // define above a page, the Change-UI block below one and the initialisation section above the
    // first section.
    auto C = Convert({
        L"XPStyle on",
        L"!insertmacro MUI_PAGE_WELCOME",
        L"!insertmacro MUI_PAGE_LICENSE \"l.txt\"",
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"Function .onInit",
        L"  SectionSetFlags 0 1",  // inside a function: a section cannot open here
        L"FunctionEnd",
        L"SectionGroup \"Group\"",
        L"Section \"Main\" SecMain",
        L"SectionEnd",
    });
    auto Body = BodyOf(C.Lines);
    // The expected body is put together in two steps around the licence page's define. The welcome
    // page gets no define, and the Change-UI block follows the licence page alone, not each page.
    std::vector<std::wstring> Expected = {L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw"};
    Expected = std::vector<std::wstring>{L"!insertmacro MUI_PAGE_WELCOME"} + Expected +
               std::vector<std::wstring>{L"!insertmacro MUI_PAGE_LICENSE \"l.txt\""} + ChangeUI +
               std::vector<std::wstring>{L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw",
                                         L"!insertmacro MUI_PAGE_DIRECTORY", L"Function .onInit",
                                         L"  SectionSetFlags 0 1", L"FunctionEnd"} +
               InitSection + std::vector<std::wstring>{L"SectionGroup \"Group\"", L"Section \"Main\" SecMain", L"SectionEnd"} +
               EndFunctions;
    // The initialisation section stands before the section group, not inside it, and the function
    // with SectionSetFlags is passed over although its line begins with the word Section.
    EXPECT_EQ(Body, Expected);
    // The script's own XPStyle line is deleted and the block brings a new one. If the pass looked
    // at the inserted block again, it would delete that line too and the count would be 0.
    EXPECT_EQ(CountOf(C.Lines, L"XPStyle on"), 1);

    // Welcome and finish pages alone do not bring in the Change-UI block.
    auto None = Convert({L"!insertmacro MUI_PAGE_WELCOME", L"!insertmacro MUI_PAGE_FINISH"});
    EXPECT_EQ(IndexOf(None.Lines, L"${LumoraChangeUI}"), -1);
}

TEST(RewriteMainPass, EndFunctionsAndUninstaller)
{
    // The function of the script gets the unload call as its first lines, and only the installer's
    // function is appended, which is the first half of EndFunctions.
    auto Un = Convert({L"Function un.onGUIEnd", L"FunctionEnd"});
    EXPECT_EQ(BodyOf(Un.Lines), (std::vector<std::wstring>{L"Function un.onGUIEnd", L"  ; Unloading of Lumora plugin",
                                                            L"  Lumora::UnInitButtons", L"FunctionEnd"} +
                                 std::vector<std::wstring>(EndFunctions.begin(), EndFunctions.begin() + 6)));
    // Two edge cases: a FunctionEnd line whose comment names the function does not open it, and
    // the real Function line is the last line of the script, so the call has to be added at the
    // very end. Without a FunctionEnd in the script none is made up.
    auto Last = Convert({L"Name x", L"FunctionEnd ; .onGUIEnd", L"Function .onGUIEnd"});
    EXPECT_EQ(BodyOf(Last.Lines), (std::vector<std::wstring>{L"Name x", L"FunctionEnd ; .onGUIEnd", L"Function .onGUIEnd",
                                                              L"  ; Unloading of Lumora plugin", L"  Lumora::UnInitButtons"} +
                                   std::vector<std::wstring>(EndFunctions.begin() + 6, EndFunctions.end())));
    auto Uninstall = [](const std::vector<std::wstring>& S) { return Convert(S).Lines; };
    // The commented section at the end must not be taken for the uninstaller's, even though it is
    // the lowest line with that text.
    auto With = Uninstall({L"Section Main", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd",
                           L"Section \"Uninstall\"", L"SectionEnd", L";Section \"Uninstall\""});
    int U = IndexOf(With, L"Section \"Uninstall\"");
    // Three lines right after the section opens, so that the page is set up before any other
    // instruction of the section runs. The last of them is three blanks, not one.
    EXPECT_EQ(Slice(With, U + 1, 3), (std::vector<std::wstring>{L"  ; Initialization of Uninstall page",
                                                                  L"  ${LumoraInitInstallPage}", L"   "}));
    // A WriteUninstaller in a comment writes no uninstaller. The section is then left alone, even
    // though its name is the right one.
    auto Without = Uninstall({L"Section Main", L"  ; WriteUninstaller \"u.exe\"", L"SectionEnd", L"Section Uninstall",
                              L"SectionEnd"});
    EXPECT_EQ(Without.Full(IndexOf(Without, L"Section Uninstall") + 1), L"SectionEnd");
}

TEST(RewriteMainPass, SplashGoesIntoTheInstallersInitFunctionOnly)
{
    // The first two lines name .onInit without opening it: one is a comment, the other a
    // FunctionEnd with a comment. Only the third may take the splash.
    auto Into = Convert({L"; Function .onInit is below", L"FunctionEnd ; .onInit", L"Function .onInit", L"FunctionEnd"}, true);
    int F = IndexOf(Into.Lines, L"Function .onInit");
    EXPECT_EQ(Slice(Into.Lines, F + 1, 8), Splash());
    // A count of one also shows that no second .onInit was appended. Two functions of the same
    // name would stop makensis.
    EXPECT_EQ(CountOf(Into.Lines, L"  ; Splash Bitmap"), 1);
    EXPECT_EQ(Into.Lines.Full(HeaderLines), L"; Function .onInit is below");
    EXPECT_EQ(Into.Lines.Full(HeaderLines + 1), L"FunctionEnd ; .onInit");

    // The uninstaller's init function does not count, so a new .onInit follows it. With two script
    // lines and one blank, its Function line stands at 3 behind the header and the splash begins
    // at 4.
    auto Un = Convert({L"Function un.onInit", L"FunctionEnd"}, true);
    EXPECT_EQ(Un.Lines.Full(HeaderLines + 2), L" ");
    EXPECT_EQ(Un.Lines.Full(HeaderLines + 3), L"Function .onInit");
    EXPECT_EQ(Slice(Un.Lines, HeaderLines + 4, 8), Splash());
}

TEST(RewritePages, ShowFunctionDefinesAndRedrawCalls)
{
    // Each page stands for one case: a show define directly above it, one further up among other
    // settings, none at all, the start-menu page, and the same for the uninstaller. CompShowMore
    // is there because its name begins with that of a real show function.
    auto C = Convert({
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LicShow",
        L"!insertmacro MUI_PAGE_LICENSE \"l.txt\"",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW CompShow",
        L" ",
        L"; the components page",
        L"!define MUI_COMPONENTSPAGE_SMALLDESC",
        L"!insertmacro MUI_PAGE_COMPONENTS",
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"!insertmacro MUI_PAGE_STARTMENU Application $M",
        L"!insertmacro MUI_PAGE_INSTFILES",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ConfirmShow",
        L"!insertmacro MUI_UNPAGE_CONFIRM",
        L"!insertmacro MUI_UNPAGE_INSTFILES",
        L"Function LicShow",
        L"FunctionEnd",
        L"Function CompShowMore",
        L"FunctionEnd",
        L"Function CompShow",
        L"FunctionEnd",
        L"Function un.ConfirmShow",
        L"FunctionEnd",
    });
    const auto& L = C.Lines;
    // The page has to be in the result. For a line that is not found IndexOf gives -1, and the
    // line asked for would be -2.
    auto Above = [&](const std::wstring& Page) { return L.Full(IndexOf(L, Page) - 1); };
    EXPECT_EQ(Above(L"!insertmacro MUI_PAGE_LICENSE \"l.txt\""), L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LicShow");
    EXPECT_EQ(Above(L"!insertmacro MUI_PAGE_COMPONENTS"), L"!define MUI_COMPONENTSPAGE_SMALLDESC")
        << "the define among the page's settings is the page's own: no second one";
    EXPECT_EQ(Above(L"!insertmacro MUI_PAGE_DIRECTORY"), L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw");
    // The start-menu page gets its new macro name but no show define, unlike the other pages
    // without one here.
    EXPECT_EQ(Above(L"!insertmacro MUI_PAGE_STARTMENU_LM Application $M"), L"!insertmacro MUI_PAGE_DIRECTORY");
    EXPECT_EQ(Above(L"!insertmacro MUI_UNPAGE_CONFIRM"), L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ConfirmShow");
    EXPECT_EQ(Above(L"!insertmacro MUI_UNPAGE_INSTFILES"), L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.LumoraRedraw");
    EXPECT_EQ(CountOf(L, L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw"), 2); // directory, instfiles
    // The block that goes in right after the Function line. The uninstaller needs the name with
    // un., because makensis lets uninstaller code call only functions with that prefix.
    auto Block = [](bool Un) {
        return std::vector<std::wstring>{L"  # Call LumoraRedraw to redraw this page",
                                         Un ? L"  Call un.LumoraRedraw" : L"  Call LumoraRedraw", L" "};
    };
    EXPECT_EQ(Slice(L, IndexOf(L, L"Function LicShow") + 1, 3), Block(false));
    // IndexOf compares whole lines, so this finds the real function and not CompShowMore, which
    // stands above it.
    EXPECT_EQ(Slice(L, IndexOf(L, L"Function CompShow") + 1, 3), Block(false));
    EXPECT_EQ(L.Full(IndexOf(L, L"Function CompShowMore") + 1), L"FunctionEnd") << "a longer name is another function";
    EXPECT_EQ(Slice(L, IndexOf(L, L"Function un.ConfirmShow") + 1, 3), Block(true));
    // Two calls, for the licence and the components function. The uninstaller's call is a
    // different line and is not counted.
    EXPECT_EQ(CountOf(L, L"  Call LumoraRedraw"), 2);
}

TEST(RewritePages, StartMenuPageWithItsOwnShowFunction)
{
    // The defines come before the page that makes the renaming necessary, so the rewrite has to
    // know about the page before it reaches them. One define is in lower case and one is commented
    // out.
    auto C = Convert({
        L"!define MUI_STARTMENUPAGE_REGISTRY_KEY \"Software\\x\"",
        L"!define mui_startmenupage_registry_root \"HKCU\"",
        L"; !define MUI_STARTMENUPAGE_NODISABLE",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW SmShow",
        L"!insertmacro MUI_PAGE_STARTMENU Application $M",
        L"Function SmShow",
        L"FunctionEnd",
        L"!insertmacro MUI_STARTMENU_WRITE_BEGIN Application",
        L"!insertmacro MUI_STARTMENU_WRITE_END",
        L"!insertmacro MUI_STARTMENU_GETFOLDER Application $M",
    });
    // Three more header lines than usual, because the start-menu page brings its include along.
    auto Body = BodyOf(C.Lines, HeaderLines + 3);
    // The renamed defines carry the skin's spelling, so the lower-case one comes out in capitals,
    // while the commented one keeps its old name. The script's own show define stays the only one
    // for the page, and its function receives the redraw call. The write and get-folder macros
    // further down are renamed as well.
    EXPECT_EQ(Body, (std::vector<std::wstring>{
                        L"!define MUI_STARTMENUPAGE_LM_REGISTRY_KEY \"Software\\x\"",
                        L"!define MUI_STARTMENUPAGE_LM_REGISTRY_ROOT \"HKCU\"",
                        L"; !define MUI_STARTMENUPAGE_NODISABLE",
                        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW SmShow",
                        L"!insertmacro MUI_PAGE_STARTMENU_LM Application $M",
                        L"; UI for Installer and Uninstaller", L"${LumoraChangeUI}", L"XPStyle on",
                        L"Function SmShow", L"  # Call LumoraRedraw to redraw this page", L"  Call LumoraRedraw", L" ",
                        L"FunctionEnd",
                        L"!insertmacro MUI_STARTMENU_LM_WRITE_BEGIN Application",
                        L"!insertmacro MUI_STARTMENU_LM_WRITE_END",
                        L"!insertmacro MUI_STARTMENU_GETFOLDER_LM Application $M"} +
                    EndFunctions));
}

// The lines put before a dialog's show move it down: the start-menu names in
// it are renamed all the same.
TEST(RewritePages, StartMenuNamesBesideADialogsShow)
{
    // One line is the subject of two rules: it shows the dialog and also refers to the default
    // folder by its old name. The first rule pushes it down by two lines, and the second must
    // still reach it.
    auto C = Convert({L"!define MUI_STARTMENUPAGE_DEFAULTFOLDER \"Basic\"",
                      L"!insertmacro MUI_PAGE_STARTMENU Application $M", L"Function Ask",
                      L"  ${IfThen} $M == \"${MUI_STARTMENUPAGE_DEFAULTFOLDER}\" ${|} nsDialogs::Show ${|}",
                      L"FunctionEnd"});
    const int F = IndexOf(C.Lines, L"Function Ask");
    // Stops the test when the function is not found, since the slice below would otherwise start
    // from a wrong index.
    ASSERT_GE(F, 0);
    // Only the symbol inside the reference changes; the rest of the line, the plug-in call
    // included, stays as written. An old name left here would refer to a symbol that the renamed
    // define no longer sets.
    EXPECT_EQ(Slice(C.Lines, F + 1, 3),
              (std::vector<std::wstring>{
                  L"  # Put this macro before EACH calling nsDialogs::Show to draw background properly",
                  L"  ${LumoraRedrawnsDialogsPage}",
                  L"  ${IfThen} $M == \"${MUI_STARTMENUPAGE_LM_DEFAULTFOLDER}\" ${|} nsDialogs::Show ${|}"}));
}

TEST(RewriteDescriptions, SkinMacrosAroundTheDescriptionLines)
{
    auto C = Convert({
        L"  !insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
        L"    !insertmacro MUI_DESCRIPTION_TEXT ${SecA} $(DESC_SecA)",
        L"    !insertmacro mui_description_text ${SecB} $(DESC_SecB)",
        L"  !insertmacro MUI_FUNCTION_DESCRIPTION_END",
    });
    // The begin and end lines are replaced as a whole and lose their indentation, while the text
    // lines keep theirs and change only the macro name. After the begin line come four lines that
    // find the description control, hide it and show it again, and one more that hides it stands
    // before the end.
    EXPECT_EQ(BodyOf(C.Lines),
              (std::vector<std::wstring>{L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN",
                                         L"  FindWindow $R0 \"#32770\" \"\" $HWNDPARENT",
                                         L"  GetDlgItem $R0 $R0 1043 ; Description item (must be added to the UI)",
                                         L"  ShowWindow $R0 ${SW_HIDE}", L"  ShowWindow $R0 ${SW_SHOW}",
                                         L"    !insertmacro LUMORA_DESCRIPTION_TEXT ${SecA} $(DESC_SecA)",
                                         L"    !insertmacro LUMORA_DESCRIPTION_TEXT ${SecB} $(DESC_SecB)",
                                         L"  ShowWindow $R0 ${SW_HIDE}",
                                         L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_END"} +
               EndFunctions));
}

TEST(RewriteDialogs, ControlsAreRedrawnAfterTheirHandleIsPopped)
{
    // The handle of a control is on the stack until the script pops it, so the redraw call has to
    // wait for that Pop. The script puts lookalikes in the way: a commented Pop, a variable called
    // $Popup, and a label whose text begins with Pop.
    auto C = Convert({
        L"Function Page",
        L"  nsDialogs::Create 1018",
        L"  Pop $Dialog",
        L"  ${NSD_CreateCheckbox} 0 0 100% 10u \"Check\"",
        L"  ; Pop $Nothing",
        L"  ${NSD_OnClick} $Popup OnPopup",
        L"  Pop $Check",
        L"  ${NSD_CreateLabel} 0 20u 100% 10u \"Pop the cork\"",
        L"  Pop $Label",
        L"  nsDialogs::CreateControl STATIC ${WS_VISIBLE}|${SS_BITMAP} 0 0 0 10u 10u \"\"",
        L"  Pop $Image",
        L"  nsDialogs::CreateControl STATIC ${WS_VISIBLE} 0 0 0 10u 10u \"x\"",
        L"  Pop $Static",
        L"  nsDialogs::Show",
        L"FunctionEnd",
        L"Function Page2",
        L"  nsDialogs::Show",
        L"  ${NSD_CreateRadioButton} 0 0 100% 10u \"r\"",
        L"  Pop $Radio ; last",
    });
    // What each control gets: the check box and the label are redrawn with their own macros right
    // after the Pop. A plain STATIC control is treated as a label, but one with SS_BITMAP is a
    // picture and is left alone. Both calls of nsDialogs::Show get the background macro. The last
    // Pop is the last script line and has a comment, and still only $Radio is passed on.
    EXPECT_EQ(BodyOf(C.Lines),
              (std::vector<std::wstring>{
                   L"Function Page", L"  nsDialogs::Create 1018", L"  Pop $Dialog",
                   L"  ${NSD_CreateCheckbox} 0 0 100% 10u \"Check\"", L"  ; Pop $Nothing",
                   L"  ${NSD_OnClick} $Popup OnPopup", L"  Pop $Check", L"  ${LumoraRedrawCheckBox} $Check", L" ",
                   L"  ${NSD_CreateLabel} 0 20u 100% 10u \"Pop the cork\"", L"  Pop $Label",
                   L"  ${LumoraRedrawLabel} $Label", L" ",
                   L"  nsDialogs::CreateControl STATIC ${WS_VISIBLE}|${SS_BITMAP} 0 0 0 10u 10u \"\"", L"  Pop $Image",
                   L"  nsDialogs::CreateControl STATIC ${WS_VISIBLE} 0 0 0 10u 10u \"x\"", L"  Pop $Static",
                   L"  ${LumoraRedrawLabel} $Static", L" ",
                   L"  # Put this macro before EACH calling nsDialogs::Show to draw background properly",
                   L"  ${LumoraRedrawnsDialogsPage}", L"  nsDialogs::Show", L"FunctionEnd", L"Function Page2",
                   L"  # Put this macro before EACH calling nsDialogs::Show to draw background properly",
                   L"  ${LumoraRedrawnsDialogsPage}", L"  nsDialogs::Show",
                   L"  ${NSD_CreateRadioButton} 0 0 100% 10u \"r\"", L"  Pop $Radio ; last",
                   L"  ${LumoraRedrawRadioButton} $Radio", L" "} +
               EndFunctions));
}

TEST(RewriteDialogs, ManyControlsWithoutAPopStayLinear)
{
    // The worst case for a search: no control has a Pop of its own, so each of them looks down to
    // the same last line. Starting afresh for each one would mean about 200 million steps (20000
    // times 20000 by two).
    std::vector<std::wstring> S;
    for (int I = 0; I < 20000; ++I) S.push_back(L"  ${NSD_CreateCheckbox} 0 0 1 1 \"c\"");
    S.push_back(L"  Pop $Last");
    auto C = Convert(S);
    // All controls end up with the one handle, each with its own redraw line. No time is checked
    // here; a search that became quadratic again would show only as a very slow test.
    EXPECT_EQ(CountOf(C.Lines, L"  ${LumoraRedrawCheckBox} $Last"), 20000);
}

TEST(RewriteRoundTrip, UnchangedLinesComeBackByteForByteInEachEncoding)
{
    // The lines are chosen for what an encoding or a trimming could spoil: accents, the euro sign,
    // Chinese text, a character outside the basic plane, a leading tab, trailing blanks and blank
    // lines at the end. Two of them are lines the rewrite takes out.
    const std::vector<std::wstring> Script = {
        L"; Caf\xE9 \x20AC installer",
        L"!include \"MUI2.nsh\"",                       // removed
        L"Name \"Caf\xE9 \x4E2D\x6587 \xD83D\xDE00\"",
        L"OutFile \"setup.exe\"",
        L"Unicode true",
        L"\t!define MUI_ABORTWARNING  ",
        L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"", // removed
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"!insertmacro MUI_PAGE_INSTFILES",
        L"!insertmacro MUI_LANGUAGE \"English\"",
        L"Section \"\xC9l\xE9ment\" Sec1",
        L"  DetailPrint \"x\"  ; trailing blanks   ",
        L"SectionEnd",
        L"",
        L"   ",
    };
    // Taken by index, so these two numbers must follow when a line is added to the script above.
    const std::wstring Removed[] = {Script[1], Script[6]};
    TTempDir Dir;
    for (auto Enc : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
        std::vector<std::wstring> Lines = Script;
        if (Enc == TTextEncoding::Ansi) Lines[2] = L"Name \"Caf\xE9 \x20AC\""; // what code page 1252 holds
        auto F = Dir.File("Setup.nsi");
        ASSERT_TRUE(SaveTextFile(F, Lines, Enc));
        // The raw bytes are compared, not the decoded text: a wrong decoding that is undone by an
        // equally wrong encoding would otherwise go unseen, as would a changed line end.
        const std::string Before = ReadBytes(F);
        TScriptLines L;
        ASSERT_TRUE(L.LoadFromFile(F));
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        // The same order as a real run: quick check, analysis, rewrite, save. The script must not
        // count as converted already.
        ASSERT_FALSE(A.QuickAnalyze(L, R));
        A.Analyze(L, R);
        A.UpdateFile(F, L, R);
        ASSERT_TRUE(L.SaveToFile(F));
        const std::string After = ReadBytes(F);
        // Encoding an empty text leaves nothing but the mark at the start of the file. Its length
        // is then used to step over the mark.
        std::string Mark = EncodeText(L"", Enc);
        EXPECT_EQ(After.substr(0, Mark.size()), Mark);
        EXPECT_EQ(Before.substr(0, Mark.size()), Mark);
        size_t From = Mark.size();
        // Each line that stays is looked for from the end of the previous match, so the loop
        // proves the order as well as the bytes. Lines the rewrite has added in between are simply
        // passed over.
        for (const auto& Line : Lines) {
            if (std::find(std::begin(Removed), std::end(Removed), Line) != std::end(Removed)) continue;
            // The line end is part of what is searched for, so a line that lost its trailing
            // blanks or got something appended does not match. The mark is cut off because it
            // stands only once in the file.
            std::string Bytes = EncodeText(Line + L"\r\n", Enc).substr(Mark.size());
            size_t At = After.find(Bytes, From);
            ASSERT_NE(At, std::string::npos) << "line lost or changed: " << platform::WideToUtf8(Line);
            // A check on the test itself: the bytes built here must also occur in the file as it
            // was saved, or a match in the result would say nothing about an unchanged line.
            EXPECT_NE(Before.find(Bytes), std::string::npos);
            From = At + Bytes.size();
        }
    }
}

// The quick check reads a script as the wizard loads it, in every encoding:
// Modern UI counts only when a line includes it.
TEST(RewriteRoundTrip, ScriptWithoutModernUIIsRefusedInEveryEncoding)
{
    // The second script names both include files and the command, but never together on one line,
    // so it does not count as using Modern UI. An include in a comment does count, and so does the
    // older MUI.nsh in any case and behind a tab.
    const struct {
        std::vector<std::wstring> Script;
        TResultCode Expected;
    } Cases[] = {
        {{L"Name \"plain\"", L"OutFile \"p.exe\"", L"Section", L"SectionEnd"}, TResultCode::Mui2Missing},
        {{L"Name \"MUI2.nsh\"", L"  File \"MUI.nsh\"", L"DetailPrint \"!include\""}, TResultCode::Mui2Missing},
        {{L"; !include \"MUI2.nsh\"", L"Name \"Caf\xE9\""}, TResultCode::OK},
        {{L"Name \"Caf\xE9\"", L"\t!INCLUDE mui.nsh"}, TResultCode::OK},
    };
    TTempDir Dir;
    for (const auto& C : Cases) {
        for (auto Enc : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
            auto F = Dir.File("plain.nsi");
            ASSERT_TRUE(SaveTextFile(F, C.Script, Enc));
            TScriptLines L;
            ASSERT_TRUE(L.LoadFromFile(F));
            // Checked before the quick check, so that a wrong result code cannot come from a
            // script that was decoded wrongly.
            EXPECT_EQ(L.Lines(), C.Script);
            TAnalyzer A;
            // No row expects this value, so the code that is compared must have been written by
            // the quick check.
            TResultCode R = TResultCode::AnalyzeInProgress;
            EXPECT_FALSE(A.QuickAnalyze(L, R));
            EXPECT_EQ(R, C.Expected) << platform::WideToUtf8(C.Script[0]) << " " << static_cast<int>(Enc);
        }
    }
}

// Modern UI takes a show-function define at the next page macro, so a page's
// define is found wherever it stands after the page before it, and the
// rewrite never defines the symbol a second time.
TEST(RewritePages, ShowDefineIsFoundAnywhereAfterThePageBefore)
{
    // Four pages with a define above them and one without. Between define and page stand
    // conditional lines, a variable, comments, an empty line and a custom page, none of which uses
    // up the define. The welcome page does use one up although it is not redrawn, and an !undef
    // takes one back.
    auto C = Convert({
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirShow",
        L"!ifdef SMALL",
        L"  !define MUI_DIRECTORYPAGE_TEXT_TOP \"small\"",
        L"!endif",
        L"Var Extra",
        L"; the directory page",
        L"",
        L"Page custom Extra",
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW \"InstShow\"",
        L"Var NotASetting",
        L"!insertmacro MUI_PAGE_INSTFILES",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW Consumed",
        L"!insertmacro MUI_PAGE_WELCOME",
        L"!insertmacro MUI_PAGE_LICENSE x.txt",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW Undone",
        L"!undef MUI_PAGE_CUSTOMFUNCTION_SHOW",
        L"!insertmacro MUI_UNPAGE_CONFIRM",
        L"Function DirShow",
        L"FunctionEnd",
        L"Function \"InstShow\"",
        L"FunctionEnd",
        L"Function Consumed",
        L"FunctionEnd",
        L"Function un.Undone",
        L"FunctionEnd",
    });
    const auto& L = C.Lines;
    // A second define of a symbol that is still set would stop makensis, so an extra one is as bad
    // as none at all.
    EXPECT_EQ(CountOf(L, L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw"), 1) << "only the licence page";
    EXPECT_EQ(L.Full(IndexOf(L, L"!insertmacro MUI_PAGE_LICENSE x.txt") - 1),
              L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw")
        << "the welcome page took the define above it";
    EXPECT_EQ(L.Full(IndexOf(L, L"!insertmacro MUI_UNPAGE_CONFIRM") - 1),
              L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.LumoraRedraw")
        << "a define undone before the page is not in force";
    // The line above the page is still the script's own: nothing was inserted, because the define
    // was found eight lines further up.
    EXPECT_EQ(L.Full(IndexOf(L, L"!insertmacro MUI_PAGE_DIRECTORY") - 1), L"Page custom Extra");
    EXPECT_EQ(L.Full(IndexOf(L, L"!insertmacro MUI_PAGE_INSTFILES") - 1), L"Var NotASetting");
    // Two lines below the Function line: the comment comes first, then the call.
    EXPECT_EQ(L.Full(IndexOf(L, L"Function DirShow") + 2), L"  Call LumoraRedraw");
    EXPECT_EQ(L.Full(IndexOf(L, L"Function \"InstShow\"") + 2), L"  Call LumoraRedraw") << "a quoted name";
    // The welcome page took this function, and that page needs no redraw call. The next function
    // belongs to a define that was undone before any page, so it is left alone too.
    EXPECT_EQ(L.Full(IndexOf(L, L"Function Consumed") + 1), L"FunctionEnd");
    EXPECT_EQ(L.Full(IndexOf(L, L"Function un.Undone") + 1), L"FunctionEnd");
}

// The header's own lines are never taken for the script's: a file name that
// holds a keyword of a rule changes nothing but the names in the header.
TEST(RewriteHeader, AFileNameWithAKeywordIsNotMatchedByTheRules)
{
    // Holds something for several rules to act on: an include to delete, a page, an uninstaller
    // and its section. With it, a header line taken for script text would show up as a changed
    // body.
    const std::vector<std::wstring> Script = {
        L"!include \"MUI2.nsh\"",
        L"!insertmacro MUI_PAGE_INSTFILES",
        L"!insertmacro MUI_LANGUAGE \"English\"",
        L"Section \"Main\"",
        L"  WriteUninstaller \"$INSTDIR\\u.exe\"",
        L"SectionEnd",
        L"Section \"Uninstall\"",
        L"SectionEnd",
    };
    // The measure for all the names: the same script converted under a name without any keyword.
    const auto Plain = Convert(Script);
    // Each name contains the text that some rule looks for, such as a section, a page macro or a
    // function. Through the include lines the name gets into the header several times.
    for (const wchar_t* Name : {L"MySections", L"XPStyleDemo", L"SetCompressor", L"Function .onGUIEnd", L"MyPage",
                                L"Section Uninstall", L"MUI_PAGE_STARTMENU", L"MUI_STARTMENU_GETFOLDER",
                                L"!insertmacro MUI_PAGE_LICENSE", L"nsDialogs--Show Pop", L"MUI end"}) {
        const std::wstring N(Name);
        auto C = Convert(Script, false, L"C:\\Proj\\" + N + L".nsi");
        ASSERT_EQ(Slice(C.Lines, 19, 9), GraphicsIncludeBlock(N)) << platform::WideToUtf8(N);
        EXPECT_EQ(C.Lines.Full(30).find(L"!include \"${NSISDIR}\\Lumora\\"), 0u) << platform::WideToUtf8(N);
        // The body is found by its page line in each result and not by counting header lines, so
        // the comparison does not depend on the length of the header.
        const int Body = IndexOf(C.Lines, L"!insertmacro MUI_PAGE_INSTFILES");
        const int PlainBody = IndexOf(Plain.Lines, L"!insertmacro MUI_PAGE_INSTFILES");
        EXPECT_EQ(Slice(C.Lines, Body, C.Lines.Count() - Body), Slice(Plain.Lines, PlainBody, Plain.Lines.Count() - PlainBody))
            << platform::WideToUtf8(N);
    }
}

TEST(RewriteScans, UpwardScansTakeTheLowestLineAndTheTopmostPageDecides)
{
    // Everything here exists twice: the same page with two show functions, two uninstaller
    // sections and two description blocks. Which of the two is used differs from rule to rule.
    auto C = Convert({
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW First",
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW Second",
        L"!insertmacro MUI_PAGE_DIRECTORY",
        L"Function First",
        L"FunctionEnd",
        L"Function Second",
        L"FunctionEnd",
        L"Section Main",
        L"  WriteUninstaller u.exe",
        L"SectionEnd",
        L"Section Uninstall",
        L"SectionEnd",
        L"Section \"Uninstall\"",
        L"SectionEnd",
        L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
        L"!insertmacro MUI_FUNCTION_DESCRIPTION_END",
        L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
        L"!insertmacro MUI_FUNCTION_DESCRIPTION_END",
    });
    const auto& L = C.Lines;
    // Of two directory pages the upper one decides which function gets the redraw call, so the
    // second function stays empty.
    EXPECT_EQ(L.Full(IndexOf(L, L"Function First") + 2), L"  Call LumoraRedraw");
    EXPECT_EQ(L.Full(IndexOf(L, L"Function Second") + 1), L"FunctionEnd");
    // Of two uninstaller sections the first runs first and initialises the page.
    EXPECT_EQ(L.Full(IndexOf(L, L"Section Uninstall") + 2), L"  ${LumoraInitInstallPage}");
    EXPECT_EQ(L.Full(IndexOf(L, L"Section \"Uninstall\"") + 1), L"SectionEnd");
    // For the description blocks it is the lower pair that is converted. The upper pair keeps its
    // old macros and stands directly above, at -2 and -1. With four opening lines and one closing
    // line between them, the new end macro is six lines below the begin.
    int Begin = IndexOf(L, L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN");
    EXPECT_EQ(L.Full(Begin - 2), L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN");
    EXPECT_EQ(L.Full(Begin - 1), L"!insertmacro MUI_FUNCTION_DESCRIPTION_END");
    EXPECT_EQ(L.Full(Begin + 6), L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_END");
}

TEST(RewriteScans, ReplacementsKeepLinesLongerThanTheReadLimit)
{
    // Longer than the limit in the test's name, so a replacement that worked on a shortened copy
    // of the line would lose the end of the text and the closing quote.
    std::wstring Tail(5000, L'x');
    auto C = Convert({L"!insertmacro MUI_PAGE_STARTMENU Application $M",
                      L"  !insertmacro MUI_DESCRIPTION_TEXT ${S} \"" + Tail + L"\"",
                      L"!define MUI_STARTMENUPAGE_DEFAULTFOLDER \"" + Tail + L"\"", L"  pop $Lower",
                      L"  ${NSD_CreateLabel} 0 0 1 1 \"l\"", L"  pop $Lower"});
    const auto& L = C.Lines;
    EXPECT_NE(IndexOf(L, L"  !insertmacro LUMORA_DESCRIPTION_TEXT ${S} \"" + Tail + L"\""), -1);
    EXPECT_NE(IndexOf(L, L"!define MUI_STARTMENUPAGE_LM_DEFAULTFOLDER \"" + Tail + L"\""), -1);
    // The first pop stands above the label and belongs to nothing, so the label has to find the
    // second one. The variable is passed on exactly as written.
    EXPECT_NE(IndexOf(L, L"  ${LumoraRedrawLabel} $Lower"), -1) << "the instruction in another case";
}

// makensis reads its commands in any case: the initialisation section goes
// before the first line that opens a section, and the uninstaller is known
// by its command, whatever case they are written in. A line that only names
// the word is no such line.
TEST(RewriteMainPass, SectionAndWriteUninstallerInAnyCase)
{
    // AfterInit is the first line that opens a section. A section group counts, and so does a
    // macro whose name speaks of a section, because the section might be opened inside it. In the
    // same way a macro or define named after WriteUninstaller counts as writing one, whereas a
    // string or a comment with the word does not.
    const struct {
        const char* Name;
        std::vector<std::wstring> Script;
        std::wstring AfterInit; // the line the initialisation section stands before
        bool Uninstaller;
    } Cases[] = {
        {"lower case",
         {L"section \"Main\"", L"  writeuninstaller \"$INSTDIR\\u.exe\"", L"sectionend", L"section \"Uninstall\"",
          L"sectionend"},
         L"section \"Main\"", true},
        {"upper case",
         {L"SECTION Main", L"  WRITEUNINSTALLER u.exe", L"SECTIONEND", L"SECTION Uninstall", L"SECTIONEND"},
         L"SECTION Main", true},
        {"behind a label",
         {L"Section Main", L"  done: writeUninstaller u.exe", L"SectionEnd", L"Section Uninstall", L"SectionEnd"},
         L"Section Main", true},
        {"a section group first", {L"sectiongroup \"G\"", L"section A", L"sectionend", L"sectiongroupend"},
         L"sectiongroup \"G\"", false},
        {"lines that only name the words",
         {L"!include \"sections.nsh\"", L"!define SECTION_TITLE \"section\"", L"; section \"Old\"",
          L"!insertmacro MUI_PAGE_COMPONENTS", L"Var /GLOBAL Section1", L"Function .onInit",
          L"  section_flags: SectionSetFlags 0 1", L"FunctionEnd", L"section Main",
          L"  DetailPrint \"writeuninstaller\"", L"  ; writeuninstaller u.exe", L"sectionend", L"section Uninstall",
          L"sectionend"},
         L"section Main", false},
        {"a macro that opens sections", {L"!insertmacro AddSection \"Main\"", L"Section B", L"SectionEnd"},
         L"!insertmacro AddSection \"Main\"", false},
        {"macros that write the uninstaller",
         {L"Section Main", L"  !insertmacro MyWriteUninstaller", L"SectionEnd", L"Section Uninstall", L"SectionEnd"},
         L"Section Main", true},
        {"a define that does",
         {L"Section Main", L"  ${WriteUninstallerTo} u.exe", L"SectionEnd", L"Section Uninstall", L"SectionEnd"},
         L"Section Main", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto C = Convert(Case.Script);
        // The search starts behind the header, so a line of the header can never be taken for the
        // section.
        const int At = IndexOf(C.Lines, Case.AfterInit, HeaderLines);
        // The seven lines of the initialisation section must fit between the header and the line
        // found. The next line repeats the condition, because EXPECT goes on after a failure and
        // the slice would then start too early.
        EXPECT_GE(At, HeaderLines + 7);
        if (At >= HeaderLines + 7) EXPECT_EQ(Slice(C.Lines, At - 7, 7), InitSection);
        // Once only, even when several sections follow: the others must not get an initialisation
        // section of their own.
        EXPECT_EQ(CountOf(C.Lines, L"Section \"\" Section00"), 1);
        // The uninstall section is in some scripts that write no uninstaller, and then it must
        // stay without the block.
        EXPECT_EQ(CountOf(C.Lines, L"  ; Initialization of Uninstall page"), Case.Uninstaller ? 1 : 0);
    }
}

// A macro that a rule finds in any case is renamed in any case: makensis
// takes macro names in any case, and Modern UI 2 refuses the old ones.
TEST(RewriteRenames, MacrosFoundInAnyCaseAreRenamedInAnyCase)
{
    // Renamed is the full line after the change. For description and start-menu macros the whole
    // name is replaced by the skin's spelling, while for InstallOptions only the beginning changes
    // and the rest keeps its case, as in INSTALLOPTIONS_display.
    const struct {
        const char* Name;
        std::vector<std::wstring> Script;
        std::wstring Renamed;
        bool InstallOptions; // the header includes InstallOptions' own macros
        std::wstring Old;    // no line holds it any more, in any case
    } Cases[] = {
        {"description, lower case", {L"  !insertmacro mui_description_text ${SecB} $(DESC_SecB)"},
         L"  !insertmacro LUMORA_DESCRIPTION_TEXT ${SecB} $(DESC_SecB)", false, L"MUI_DESCRIPTION_TEXT"},
        {"description, mixed case", {L"!INSERTMACRO Mui_Description_Text ${SecA} \"a\""},
         L"!INSERTMACRO LUMORA_DESCRIPTION_TEXT ${SecA} \"a\"", false, L"MUI_DESCRIPTION_TEXT"},
        {"InstallOptions, lower case",
         {L"Function Options", L"  !insertmacro mui_installoptions_display \"io.ini\"", L"FunctionEnd"},
         L"  !insertmacro INSTALLOPTIONS_display \"io.ini\"", true, L"MUI_INSTALLOPTIONS_"},
        {"InstallOptions, mixed case", {L"  !insertmacro Mui_InstallOptions_Extract \"io.ini\""},
         L"  !insertmacro INSTALLOPTIONS_Extract \"io.ini\"", true, L"MUI_INSTALLOPTIONS_"},
        {"reserved InstallOptions file, lower case", {L"Name x", L"!insertmacro mui_reservefile_installoptions"}, L" ",
         false, L"MUI_RESERVEFILE_INSTALLOPTIONS"},
        {"start-menu name, lower case",
         {L"!insertmacro MUI_PAGE_STARTMENU Application $M", L"!define mui_startmenupage_registry_key \"Software\\x\""},
         L"!define MUI_STARTMENUPAGE_LM_REGISTRY_KEY \"Software\\x\"", false,
         L"MUI_STARTMENUPAGE_REGISTRY_KEY"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto C = Convert(Case.Script);
        EXPECT_NE(IndexOf(C.Lines, Case.Renamed), -1);
        // The InstallOptions include is added only for scripts that use its macros. Blanking the
        // reserve-file line alone does not bring it in.
        EXPECT_EQ(IndexOf(C.Lines, L"!include \"InstallOptions.nsh\"") != -1, Case.InstallOptions);
        // Goes through all lines, the header included, with both sides in capitals, so an old name
        // left in any spelling is found. The renamed macros do not contain the old names, or this
        // would fail on its own result.
        for (int I = 0; I < C.Lines.Count(); ++I)
            EXPECT_EQ(UpperText(C.Lines.Full(I)).find(UpperText(Case.Old)), std::wstring::npos) << I;
    }
}

// The uninstall page is initialised by the uninstaller section that runs
// first: makensis reads the section's name over blanks, options and continued
// lines, and builds every section named "Uninstall" or "un." into the
// uninstaller, in the order the sections stand.
TEST(RewriteUninstall, TheSectionThatRunsFirstInitialisesTheUninstallPage)
{
    // Init names the line after which the block is expected. For a section that goes on in a
    // second line this is the last part, since a line put between the two would break the section
    // apart.
    const struct {
        const char* Name;
        std::vector<std::wstring> Sections;
        std::vector<std::wstring> Init; // the lines the initialisation follows
        // Needed when the first section stands in a conditional block: it may not be compiled, and
        // then a later section runs first. Both get the block, and the symbol defined by the first
        // compiled one keeps the other from doing it again.
        bool Once = false;              // guarded, so that only the first compiled one has it
    } Cases[] = {
        {"a tab", {L"Section\t\"Uninstall\"", L"SectionEnd"}, {L"Section\t\"Uninstall\""}},
        {"two blanks", {L"Section  \"Uninstall\"", L"SectionEnd"}, {L"Section  \"Uninstall\""}},
        {"continued", {L"Section \\", L"  \"Uninstall\"", L"SectionEnd"}, {L"  \"Uninstall\""}},
        {"continued in the name", {L"Section \"un.Pro\\", L"gram files\"", L"SectionEnd"}, {L"gram files\""}},
        {"un. sections only",
         {L"Section \"un.Program files\"", L"SectionEnd", L"Section \"-un.Cleanup\"", L"SectionEnd",
          L"Section \"un.Remove\"", L"SectionEnd"},
         {L"Section \"un.Program files\""}},
        {"hidden, bold, in any case",
         {L"section -UN.Cleanup", L"sectionend", L"Section \"!un.Bold\"", L"SectionEnd"}, {L"section -UN.Cleanup"}},
        {"options first", {L"Section /o \"un.Optional\" SecOpt", L"SectionEnd"}, {L"Section /o \"un.Optional\" SecOpt"}},
        {"un. before Uninstall",
         {L"Section \"un.Files\"", L"SectionEnd", L"Section \"Uninstall\"", L"SectionEnd"}, {L"Section \"un.Files\""}},
        {"a block above the first",
         {L"!ifdef KEEP", L"  Section \"un.Keep\"", L"  SectionEnd", L"!endif", L"Section -Uninstall", L"SectionEnd"},
         {L"  Section \"un.Keep\"", L"Section -Uninstall"}, true},
        {"names that are no uninstaller's",
         {L"; Section \"Uninstall\"", L"!define UNSECTION \"Section Uninstall\"", L"Section \"Uninstaller files\"",
          L"SectionEnd", L"Section \"unpack\"", L"SectionEnd", L"Section \"!-un.x\"", L"SectionEnd",
          L"Section \"-un.Last\"", L"SectionEnd"},
         {L"Section \"-un.Last\""}},
    };
    // The plain form, used when it is certain which section comes first. The last line is three
    // blanks.
    const std::vector<std::wstring> InitLines = {L"  ; Initialization of Uninstall page", L"  ${LumoraInitInstallPage}",
                                                 L"   "};
    // The guarded form works at compile time: with KEEP defined, the first section sets the symbol
    // and the second skips the macro; without KEEP the second one sets it.
    const std::vector<std::wstring> OnceLines = {
        L"  ; Initialization of Uninstall page, once: in the section that runs first",
        L"  !ifndef LUMORA_UNINSTALL_PAGE_INITIALISED", L"    !define LUMORA_UNINSTALL_PAGE_INITIALISED",
        L"    ${LumoraInitInstallPage}", L"  !endif", L"   "};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The section with WriteUninstaller is put in front of each case, since without it no
        // uninstall page would be initialised at all.
        auto C = Convert(std::vector<std::wstring>{L"Section Main", L"  WriteUninstaller u.exe", L"SectionEnd"} +
                         Case.Sections);
        const auto& Lines = Case.Once ? OnceLines : InitLines;
        for (const auto& After : Case.Init) {
            // Searching from the header's end and for the full line, so Section names that only
            // resemble an uninstaller's, such as Uninstaller files or unpack, cannot stand in for
            // the expected one.
            const int At = IndexOf(C.Lines, After, HeaderLines);
            EXPECT_GE(At, 0) << platform::WideToUtf8(After);
            if (At >= 0)
                EXPECT_EQ(Slice(C.Lines, At + 1, static_cast<int>(Lines.size())), Lines) << platform::WideToUtf8(After);
        }
        // Counting shows that no other section got the block, for example the second and third un.
        // section of a script.
        EXPECT_EQ(CountOf(C.Lines, Lines[0]), static_cast<int>(Case.Init.size()));
        // The macro is indented by two blanks in the plain form and by four in the guarded one, so
        // both are counted. The initialisation section of the installer uses the same macro once,
        // hence the one on top: two guarded sections give 2 + 1 = 3.
        EXPECT_EQ(CountOf(C.Lines, L"  ${LumoraInitInstallPage}") + CountOf(C.Lines, L"    ${LumoraInitInstallPage}"),
                  static_cast<int>(Case.Init.size()) + 1)
            << "and the install page's";
    }
}
