/*
 * Checks the parts of the analyser that come before the rewrite: the tests for a single line, the
 * quick check with its result codes, the resolution of symbols and the building of the project
 * identifier. Scripts are built in memory with MakeLines and no file is read. Expected values sit
 * in small tables, so a new case is usually one more row. Symbol resolution is tested from the
 * bottom up, first values without references, then references against a script's defines, then its
 * bounds, since the identifier at the end builds on it.
 */
#include "ConverterTestSupport.h"
#include "core/Platform.h"

TEST(LineTests, CommentAndEmptyLines)
{
    // Empty means no characters or exactly one blank, which is also what the rewrite puts in place
    // of a line it blanks. Three blanks or a tab are neither empty nor a comment. Before the
    // comment sign, blanks, tabs and control characters are skipped.
    struct Case {
        std::wstring Line;
        bool Comment, Empty;
    } Cases[] = {
        {L"", false, true},
        {L" ", false, true},
        {L"   ", false, false},
        {L"\t", false, false},
        {L"\t; note", true, false},
        {L"  # note", true, false},
        {L";", true, false},
        {L"\x01\x1F;x", true, false},
        {L"Name \"x\" ; trailing", false, false},
        {L"!define A 1 # trailing", false, false},
    };
    // The message narrows each character to one byte, which is enough because the table holds only
    // ASCII text.
    for (const auto& C : Cases) {
        EXPECT_EQ(IsCommentLine(C.Line), C.Comment) << "[" << std::string(C.Line.begin(), C.Line.end()) << "]";
        EXPECT_EQ(IsEmptyLine(C.Line), C.Empty) << "[" << std::string(C.Line.begin(), C.Line.end()) << "]";
    }
}

TEST(LineTests, DefineAndInsertMacroLinesIgnoreCaseAndSkipComments)
{
    // The test looks for the command and the symbol as plain text anywhere in a line that is no
    // comment. It therefore lets MUI_ICON_EXTRA pass for MUI_ICON, and a caller that needs the
    // exact symbol has to check further.
    EXPECT_TRUE(IsDefineLine(L"!define MUI_ICON \"a.ico\"", L"MUI_ICON"));
    EXPECT_TRUE(IsDefineLine(L"  !define mui_icon \"a.ico\"", L"MUI_ICON"));
    EXPECT_TRUE(IsDefineLine(L"!define MUI_ICON_EXTRA 1", L"MUI_ICON")) << "a longer symbol passes the line test";
    EXPECT_TRUE(IsDefineLine(L"x!definey MUI_ICON", L"MUI_ICON"));
    EXPECT_FALSE(IsDefineLine(L"  ; !define MUI_ICON \"a.ico\"", L"MUI_ICON"));
    EXPECT_FALSE(IsDefineLine(L"!insertmacro MUI_ICON", L"MUI_ICON"));
    // An empty symbol matches nothing. A bare std::wstring::find would report it at position 0 of
    // each line, so the case needs its own answer.
    EXPECT_FALSE(IsDefineLine(L"!define X", L""));
    EXPECT_TRUE(IsInsertMacroLine(L"!insertmacro MUI_PAGE_LICENSE \"l.txt\"", L"MUI_PAGE_LICENSE"));
    EXPECT_FALSE(IsInsertMacroLine(L"#!insertmacro MUI_PAGE_LICENSE \"l.txt\"", L"MUI_PAGE_LICENSE"));
    EXPECT_FALSE(IsInsertMacroLine(L"MUI_PAGE_LICENSE", L"MUI_PAGE_LICENSE"));
    EXPECT_FALSE(ContainsText(L"", L"x"));
    EXPECT_FALSE(ContainsText(L"x", L""));
#ifdef _WIN32
    EXPECT_TRUE(ContainsText(L"caf\xE9", L"CAF\xC9")) << "by the user's language rules";
#endif
}

TEST(Analyzer, NewObjectAndAnalyze)
{
    TAnalyzer A;
    EXPECT_EQ(A.GetTotalLines(), 0);
    EXPECT_EQ(A.GetMUInshLine(), -1);
    EXPECT_FALSE(A.UseSplash || A.LicenseCheckBOx || A.LicenseRadiobuttons || A.IsConvert);
    EXPECT_FALSE(A.MuiIconInScript || A.MuiUnIconInScript);
    EXPECT_TRUE(A.LMP_UID.empty() && A.MuiIcon.empty() && A.MuiUnIcon.empty());
    EXPECT_EQ(A.ResultsText(), L"TotalLines: 0");
    // Static, so that the lambda can write to it without a capture. The hook is shared by the
    // whole program and is cleared right after the call, or a later ShowResults in another test
    // would still end up here.
    static std::wstring Shown;
    AnalyzerMessageHook = [](const std::wstring& T) { Shown = T; };
    A.ShowResults();
    AnalyzerMessageHook = nullptr;
    EXPECT_EQ(Shown, L"TotalLines: 0");
    TResultCode R = TResultCode::OK;
    TScriptLines Empty, One = MakeLines({L"Name x"});
    EXPECT_TRUE(A.Analyze(Empty, R));
    EXPECT_EQ(R, TResultCode::AnalyzeInProgress);
    // Set to another value first: the second check then proves that Analyze writes the code itself
    // and that it is not left over from the call before.
    R = TResultCode::Error;
    EXPECT_TRUE(A.Analyze(One, R));
    EXPECT_EQ(R, TResultCode::AnalyzeInProgress);
    EXPECT_EQ(One.Lines(), std::vector<std::wstring>{L"Name x"});
}

TEST(QuickAnalyze, ResultCodesAndMarker)
{
    // Out is the code after the call, In the one before it. A script that is converted already and
    // includes Modern UI keeps In, while one without the include gets Mui2Missing even when the
    // marker is there. MuiLine is the index of a MUI.nsh include that stands above the MUI2 one,
    // otherwise -1. The marker counts only with both of its parts on one line, in any case.
    struct Case {
        const char* Name;
        std::vector<std::wstring> Script;
        TResultCode In, Out;
        bool Converted;
        int MuiLine;
    } Cases[] = {
        {"plain MUI2", {L"Name x", L"!include \"MUI2.nsh\""}, TResultCode::Error, TResultCode::OK, false, -1},
        {"missing include", {L"Name x", L"!define MUI2.nsh"}, TResultCode::OK, TResultCode::Mui2Missing, false, -1},
        {"include in a comment counts", {L"; !include MUI2.nsh"}, TResultCode::Error, TResultCode::OK, false, -1},
        {"MUI before MUI2", {L"x", L"!include \"MUI.nsh\"", L"!include \"MUI2.nsh\""}, TResultCode::OK,
         TResultCode::OK, false, 1},
        {"MUI2 before MUI", {L"!include \"MUI2.nsh\"", L"!include \"MUI.nsh\""}, TResultCode::OK, TResultCode::OK,
         false, -1},
        {"InstallOptions anywhere", {L"!include MUI2.nsh", L"; uses installoptions"}, TResultCode::OK,
         TResultCode::Used_INSTALLOPTIONS, false, -1},
        {"InstallOptions without MUI", {L"!insertmacro MUI_INSTALLOPTIONS_READ"}, TResultCode::OK,
         TResultCode::Mui2Missing, false, -1},
        {"converted keeps the code", {L"; lumora_project_uid (WAS DEFINED): {x}", L"!include \"MUI2.nsh\""},
         TResultCode::WithWarnings, TResultCode::WithWarnings, true, -1},
        {"converted without MUI", {L"; LUMORA_PROJECT_UID (was defined): {x}"}, TResultCode::OK,
         TResultCode::Mui2Missing, true, -1},
        {"marker words on two lines", {L"; LUMORA_PROJECT_UID", L"; was defined", L"!include MUI2.nsh"},
         TResultCode::Error, TResultCode::OK, false, -1},
        {"new script header is not a marker", {L"; LUMORA_PROJECT_UID: \"{x}\"", L"!include \"MUI2.nsh\""},
         TResultCode::Error, TResultCode::OK, false, -1},
    };
    // Each row gets its own analyser, so no row can pass on what another one left in the object.
    for (const auto& C : Cases) {
        TAnalyzer A;
        TResultCode R = C.In;
        EXPECT_EQ(A.QuickAnalyze(MakeLines(C.Script), R), C.Converted) << C.Name;
        EXPECT_EQ(R, C.Out) << C.Name;
        EXPECT_EQ(A.GetMUInshLine(), C.MuiLine) << C.Name;
    }
}

TEST(SymbolResolution, ValuesAfterTheSymbol)
{
    // How a value is cut out: a doubled quote character stands for one, so 'it''s' gives it's; a
    // quote that is not closed takes the rest of the line; a value without quotes runs over its
    // inner blanks up to the comment and loses the blanks at both ends. A semicolon ends the value
    // inside quotes as well.
    TAnalyzer A;
    TScriptLines None;
    struct Case {
        std::wstring Line, Symbol, Value;
    } Cases[] = {
        {L"!define MUI_ICON \"a;b.ico\"", L"MUI_ICON", L"a"},
        {L"!define X 'it''s' tail", L"X", L"it's"},
        {L"!define X `back``q`", L"X", L"back`q"},
        {L"!define X \"open", L"X", L"open"},
        {L"!define X   plain value  # note", L"X", L"plain value"},
        {L"  Pop $Check1 ; handle", L"Pop", L"$Check1"},
        {L"!define X", L"X", L""},
        {L"!define x lower", L"X", L"lower"},
        {L"Name y", L"Missing", L""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(A.GetSymbolFromLine(None, C.Line, C.Symbol), C.Value) << std::string(C.Line.begin(), C.Line.end());
}

TEST(SymbolResolution, ReferencesResolveAgainstTheScriptsDefines)
{
    TAnalyzer A;
    // The order matters further down: Full(10) is the MUI_ICON line and Full(11) the LATE_ICON
    // line, so a define added above them moves both indexes.
    TScriptLines L = MakeLines({
        L"; !define OLD \"commented\"",
        L"!define PRODUCT_NAME \"Demo\"",
        L"!define PRODUCT_NAME_FULL \"Demo Suite\"",
        L"!define VER 1.2",
        L"!define A \"a\"",
        L"!define B \"b\"",
        L"!define C \"c\"",
        L"!define SELF \"${SELF}x\"",
        L"!define PING \"${PONG}\"",
        L"!define PONG \"${PING}\"",
        L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"",
        L"!define LATE_ICON \"${ICONDIR}\\x.ico\"",
        L"!define ICONDIR \"C:\\Icons\"",
    });
    // One call replaces one name, but every occurrence of it and in any case: both spellings in
    // the second row become Demo. A name without a define is passed over in favour of the next,
    // and a reference without its closing brace is left as it is.
    struct Case {
        std::wstring Text, Value;
    } Cases[] = {
        {L"${PRODUCT_NAME} ${VER}", L"Demo ${VER}"}, // one reference per call
        {L"${product_name}/${PRODUCT_NAME}", L"Demo/Demo"},
        {L"${OLD}", L"commented"},
        {L"${UNKNOWN}-${A}", L"${UNKNOWN}-a"},
        {L"${NSISDIR}\\x", L"${NSISDIR}\\x"},
        {L"${A", L"${A"},
        {L"none", L"none"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(A.ReplaceSymbolsFromText(L, C.Text), C.Value) << std::string(C.Text.begin(), C.Text.end());

    // Unlike a single replacement, reading a value resolves two names: the Name line goes from
    // ${PRODUCT_NAME} ${VER} to Demo ${VER} and then to Demo 1.2. With three names the third
    // stays.
    auto Value = [&](const std::wstring& Line, const std::wstring& Symbol) { return A.GetSymbolFromLine(L, Line, Symbol); };
    EXPECT_EQ(Value(L"Name \"${PRODUCT_NAME} ${VER}\"", L"Name"), L"Demo 1.2");
    EXPECT_EQ(Value(L"!define T \"${A}${B}${C}\"", L"T"), L"ab${C}") << "two names per level";
    EXPECT_EQ(Value(L"!define T \"${PRODUCT_NAME_FULL}\"", L"T"), L"Demo Suite");
    // The common icon define: NSISDIR is the compiler's own, not the icon line's tail.
    EXPECT_EQ(Value(L.Full(10), L"MUI_ICON"), L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico");
    EXPECT_EQ(Value(L.Full(11), L"LATE_ICON"), L"C:\\Icons\\x.ico") << "defined below, but defined";
    // Self and mutual references end.
    std::wstring Self = Value(L"!define T \"${SELF}\"", L"T");
    // Only the end and the size are pinned, not the exact text, because what remains of a self
    // reference depends on how many rounds the bound allows.
    EXPECT_NE(Self.find(L"${SELF}"), std::wstring::npos);
    EXPECT_LT(Self.size(), 1024u);
    std::wstring Ping = Value(L"!define T \"${PING}\"", L"T");
    EXPECT_LT(Ping.size(), 1024u);
}

TEST(SymbolResolution, NestingIsBounded)
{
    // D0 refers to D1, D1 to D2 and so on; the last one holds the text.
    auto Chain = [](int Length) {
        // Chain(2) gives D0 as ${D1}, D1 as ${D2} and D2 as end: Length counts the references, and
        // the script has one line more.
        std::vector<std::wstring> L;
        for (int I = 0; I < Length; ++I)
            L.push_back(L"!define D" + std::to_wstring(I) + L" \"${D" + std::to_wstring(I + 1) + L"}\"");
        L.push_back(L"!define D" + std::to_wstring(Length) + L" \"end\"");
        return MakeLines(L);
    };
    TAnalyzer A;
    EXPECT_EQ(A.GetSymbolFromLine(Chain(20), L"!define X \"${D0}\"", L"X"), L"end") << "each level resolves twice";
    std::wstring Deep = A.GetSymbolFromLine(Chain(300), L"!define X \"${D0}\"", L"X");
    EXPECT_EQ(Deep.substr(0, 3), L"${D") << "a reference met at the bound stays as written";
    // A define that doubles itself at every level stays within a line.
    TScriptLines Twice = MakeLines({L"!define T \"${T}${T}${T}${T}\""});
    // Each replacement turns one reference into four, so ten rounds without a limit would already
    // make 4^10, over a million, of them. The length limit has to stop the growth, not just the
    // depth.
    std::wstring Grown = A.GetSymbolFromLine(Twice, Twice.Full(0), L"T");
    EXPECT_LE(Grown.size(), TAnalyzer::MaxValueLength);
    EXPECT_NE(Grown.find(L"${T}"), std::wstring::npos);
}

TEST(Identifier, BuiltFromProductDefinesNameAndOutFile)
{
    TAnalyzer A;
    TScriptLines L = MakeLines({
        L"; !define PRODUCT_NAME \"Old\"",
        L"!define PRODUCT_NAME \"Demo\"",
        L"!define PRODUCT_VERSION \"1.2\"",
        L"!define PRODUCT_PUBLISHER \"Pub\"",
        L"!define PRODUCT_WEB_SITE \"Web\"",
        L"Name \"${PRODUCT_NAME} ${PRODUCT_VERSION}\"",
        L"OutFile \"Setup.exe\"",
    });
    // The identifier holds the time at which it is built. The clock is read on both sides of the
    // call, so a second that ticks over in between does not fail the test.
    std::tm Before = platform::LocalNow();
    std::wstring Id = A.GenerateLMUID(L);
    std::tm After = platform::LocalNow();
    EXPECT_EQ(A.LMP_UID, Id);
    // The commented define fills no slot, but resolution takes it for the Name line.
    std::wstring Head = L"{DemoOld 1.2-1.2Setup.exe-Pub-Web @ ";
    ASSERT_EQ(Id.substr(0, Head.size()), Head);
    std::wstring Stamp = Id.substr(Head.size());
    // Formatted with the same platform functions for both readings, so the comparison does not
    // depend on the date and time format of the machine.
    std::wstring B = platform::FormatShortDate(Before) + L" " + platform::FormatLongTime(Before) + L"}";
    std::wstring E = platform::FormatShortDate(After) + L" " + platform::FormatLongTime(After) + L"}";
    EXPECT_TRUE(Stamp == B || Stamp == E);

    TAnalyzer Empty;
    std::wstring Bare = Empty.GenerateLMUID(MakeLines({L"; Name \"x\"", L"Section"}));
    // With nothing to fill in, only the frame is left. The parts between the dashes are product
    // name with the Name line, version with OutFile, publisher and web site; all empty, they leave
    // three dashes in a row.
    EXPECT_EQ(Bare.substr(0, 7), L"{--- @ ");
    EXPECT_EQ(Bare.back(), L'}');
}
