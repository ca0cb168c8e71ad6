// Real scripts through the converter and the real makensis: the shipped Modern
// UI and nsDialogs examples and our wizard-style fixtures. Native only.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include "ConverterTestSupport.h"
#include "wizard/GraphicsCode.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Runs NSIS scripts through the converter, compiles them with makensis and judges the result by
// the compiler's log. Compile() turns one makensis run into a TBuild, and the tests compare the
// TBuild of the original with that of the converted script. A conversion goes in a fixed order:
// load the lines, QuickAnalyze, GenerateLMUID, Analyze, UpdateFile on the lines in memory, then
// SaveConverted, which overwrites the script and writes the graphics include beside it. The
// original therefore has to be compiled before SaveConverted runs. The later parts build on the
// same helpers with generated scripts, different working folders and the icons found in the
// finished installer.
const fs::path ExamplesDir = "/usr/share/doc/nsis/Examples";

// One script on disk and the files that must be copied beside it before makensis can compile it.
struct TScript {
    fs::path Source;
    std::vector<fs::path> Companions; // files the script compiles in
};

// Lists the example scripts of the two folders and then the three fixtures. It runs once when the
// parameterised tests are registered and again in the test that counts the Modern UI scripts.
std::vector<TScript> Scripts()
{
    std::vector<TScript> R;
    for (const char* Sub : {"Modern UI", "nsDialogs"}) {
        std::error_code E;
        std::vector<fs::path> Found;
        // With the error_code overload a folder that can't be opened gives an empty range instead
        // of an exception, so absent examples lead to fewer cases, not to a failure here. The
        // count in EveryShippedModernUIExampleIsThere is what notices that.
        for (const auto& F : fs::directory_iterator(ExamplesDir / Sub, E))
            if (F.path().extension() == ".nsi") Found.push_back(F.path());
        // The order of a directory listing is unspecified; sorting keeps the order of the cases
        // the same from run to run.
        std::sort(Found.begin(), Found.end());
        for (const auto& F : Found) R.push_back({F, {}});
    }
    fs::path Fixtures = fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures";
    // The three fixtures are given the same licence file as companion; the test copies it into its
    // own folder under its plain name.
    for (const char* F : {"WizardStyle.nsi", "DialogsStyle.nsi", "ClassicAnsi.nsi"})
        R.push_back({Fixtures / F, {Fixtures / "license.txt"}});
    return R;
}

// GoogleTest finds this overload by the argument's type and prints the path in its messages
// instead of the bytes of the struct.
void PrintTo(const TScript& S, std::ostream* Os) { *Os << S.Source.string(); }

// Builds the test's name from the folder and the stem, because two folders may hold scripts of the
// same name. GoogleTest takes letters, digits and underscores here: "Modern UI" and a stem "Basic"
// give "Modern_UI_Basic".
std::string TestName(const testing::TestParamInfo<TScript>& Info)
{
    std::string N = Info.param.Source.parent_path().filename().string() + "_" + Info.param.Source.stem().string();
    // isalnum is undefined for negative values, which a plain char can have for bytes above 127,
    // hence the cast.
    for (auto& C : N)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
    return N;
}

// What makensis tells about the installer it wrote.
struct TBuild {
    // The status std::system returned, 0 when makensis succeeded. It starts at -1 so that a build
    // that was not run can't pass for a good one.
    int Rc = -1;
    std::string Log;
    std::string Target;                 // x86-unicode or x86-ansi
    std::string Compression;
    // The page and section counts are kept as the digits from the log, so an empty string tells
    // "no such line" apart from a count of zero.
    std::string InstallPages, UninstallPages; // "" when no uninstaller is written
    std::string InstallSections;
    // What the stand-in skin says it got, and what the functions hold.
    int UiChanges = 0, InstallInits = 0, UninstallInits = 0;
    // One Function block that makensis compiled, with what was seen between its "Function:" line
    // and its FunctionEnd.
    struct TFunction {
        std::string Name;
        // Set when the block calls the plug-in's UnInitButtons, and when it calls a plug-in
        // function whose name starts with "show".
        bool Unloads = false, ShowsSplash = false;
    };
    // In the order of the log. A name is not merged with an earlier one, so FunctionsNamed can
    // tell one definition from two.
    std::vector<TFunction> Functions;
    // Counts by exact name: ".onGUIEnd" does not count "un.onGUIEnd".
    int FunctionsNamed(const std::string& Name) const
    {
        return static_cast<int>(std::count_if(Functions.begin(), Functions.end(),
                                              [&](const TFunction& F) { return F.Name == Name; }));
    }
    // Gives the first function of that name, or null when there is none, so callers test the
    // pointer first. It points into Functions and is valid as long as this TBuild lives and the
    // vector isn't changed.
    const TFunction* Function(const std::string& Name) const
    {
        for (const auto& F : Functions)
            if (F.Name == Name) return &F;
        return nullptr;
    }
};

// Gives the first group of the first match, or an empty string when nothing matches. For the
// pattern of the install pages a log line "Install: 4 pages" gives "4". The pattern needs one
// group, as its text is what is returned.
std::string Match(const std::string& Log, const char* Pattern)
{
    // The match holds iterators into Log; str() copies the characters out before the function
    // returns.
    std::smatch M;
    return std::regex_search(Log, M, std::regex(Pattern)) ? M[1].str() : std::string();
}

// Counts matches that don't overlap, as each search starts behind the last match. Text must not be
// empty: an empty text is found again at the same place and the loop would not end.
int Occurrences(const std::string& Log, const std::string& Text)
{
    int N = 0;
    for (size_t P = Log.find(Text); P != std::string::npos; P = Log.find(Text, P + Text.size())) ++N;
    return N;
}

// A word for the shell, whatever the name holds.
std::string Quoted(const std::string& S)
{
    std::string R = "'";
    // Inside single quotes the shell has no escape for a single quote, so the quoted part is
    // closed, an escaped quote added and a new part opened: it's becomes 'it'\''s'. Everything
    // else, "$" and blanks included, is literal between the quotes.
    for (char C : S) R += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return R + "'";
}

// makensis run in Dir on File (a path from Dir). Define: a symbol given on
// the command line ("-DNAME"), empty for none; Switch: another option
// ("-NOCD"), empty for none.
TBuild Compile(const fs::path& Dir, const std::string& File, const std::string& Define = "",
               const std::string& Switch = "")
{
    // A define with a value (NAME=path) names its log by its name only.
    fs::path LogFile = Dir / (File + (Define.empty() ? "" : "." + Define.substr(0, Define.find('='))) + Switch + ".log");
    // makensis handles its arguments in order, so the options stand before the script. The text of
    // Switch goes in unquoted and has to be a plain word. The log's name keeps builds apart:
    // "Basic.nsi" with "KIND=nsis1" logs to "Basic.nsi.KIND.log", and cutting at "=" keeps the
    // slashes of a path value out of the name. If File is an absolute path, the "/" operator drops
    // Dir and the log lands beside the script. -V4 asks for the full log, which the parsing below
    // lives on.
    std::string Cmd = "cd " + Quoted(Dir.string()) + " && NSISDIR='" LUMORA_NSISDIR "' makensis -V4 " +
                      (Define.empty() ? "" : Quoted("-D" + Define) + " ") + (Switch.empty() ? "" : Switch + " ") +
                      Quoted(File) + " > " + Quoted(LogFile.string()) + " 2>&1";
    TBuild B;
    // std::system returns when the shell is done, so the log is complete when it is read next.
    B.Rc = std::system(Cmd.c_str());
    std::ifstream In(LogFile);
    std::stringstream S;
    S << In.rdbuf();
    B.Log = S.str();
    // The patterns follow the wording of makensis's messages. If a line is absent the field stays
    // empty, which makes a comparison with a build that has the line fail.
    B.Target = Match(B.Log, R"(writing output \((x86-[a-z]+)\))");
    B.Compression = Match(B.Log, R"(\nUsing ([^\n]*) compression)");
    B.InstallPages = Match(B.Log, R"(\nInstall: (\d+) page)");
    // Without an uninstaller the field is left empty on purpose: ExpectSkinBlocks reads that as
    // "no uninstall page to initialise".
    if (B.Log.find("no uninstaller will be created") == std::string::npos)
        B.UninstallPages = Match(B.Log, R"(\nUninstall: (\d+) page)");
    // The lazy part before the group stops at the first place where digits are followed by
    // "section". From "Install: 3 pages, 12 sections (" it takes "12"; a greedy part would swallow
    // the "1" and leave "2". Staying within the line keeps it off the uninstaller's counts.
    B.InstallSections = Match(B.Log, R"(\nInstall: [^\n]*?(\d+) sections? \()");
    // These three messages come from the skin's own code as makensis compiles it, so the counts
    // say how often each piece was really compiled, not how often the script mentions it.
    B.UiChanges = Occurrences(B.Log, "Lumora stand-in: UI changed");
    B.InstallInits = Occurrences(B.Log, "Lumora stand-in: install page initialised");
    B.UninstallInits = Occurrences(B.Log, "Lumora stand-in: uninstall page initialised");
    std::istringstream Lines(B.Log);
    // The pattern itself contains a closing bracket followed by a quote, which would end a plain
    // raw string; the delimiter "re" prevents that.
    const std::regex Opens(R"re(^Function: "([^"]*)")re");
    // True between a "Function:" line and its FunctionEnd. Plug-in commands in sections are
    // skipped that way and not credited to the function before them.
    bool InFunction = false;
    for (std::string L; std::getline(Lines, L);) {
        std::smatch M;
        if (std::regex_search(L, M, Opens)) {
            // Added before InFunction becomes true, so back() in the branches below has an element
            // to refer to. rfind with position 0 serves as a "starts with" test in those branches.
            B.Functions.push_back({M[1].str()});
            InFunction = true;
        } else if (L.rfind("FunctionEnd", 0) == 0) {
            InFunction = false;
        } else if (InFunction && L.rfind("Plugin command: UnInitButtons", 0) == 0) {
            B.Functions.back().Unloads = true;
        } else if (InFunction && L.rfind("Plugin command: show", 0) == 0) {
            B.Functions.back().ShowsSplash = true;
        }
    }
    return B;
}

// The converter's file functions take wide names, while a path on this platform holds UTF-8 bytes.
std::wstring Wide(const fs::path& P) { return platform::Utf8ToWide(P.string()); }

// The script's name as the wizard hands it to the rewrite: a Windows path.
std::wstring WizardName(const fs::path& Script) { return L"C:\\Proj\\" + Wide(Script.filename()); }

// makensis read a Modern UI include while it compiled.
bool LoadsModernUI(const TBuild& B)
{
    // Accepts MUI.nsh and MUI2.nsh in any case and behind either kind of slash. The slash is
    // required, so a project's own "MyMUI.nsh" does not count.
    return std::regex_search(B.Log, std::regex(R"(!include: "[^"]*[/\\]MUI2?\.nsh")", std::regex::icase));
}

// Turns a count from the log into a number, with -1 for a count that was not there. The callers
// pass digits or nothing, so stoi has something to parse.
int Number(const std::string& S) { return S.empty() ? -1 : std::stoi(S); }

// A converted build compiles what the skin needs, each exactly once: the UI
// change, the install page's initialisation in a section of its own, the
// plug-in unload in .onGUIEnd and un.onGUIEnd, and the splash in .onInit when
// it was asked for.
void ExpectSkinBlocks(const TBuild& Before, const TBuild& After, bool Splash)
{
    // Exactly one, not at least one: a second copy of the change would be compiled as well and is
    // as wrong as none.
    EXPECT_EQ(After.UiChanges, 1);
    EXPECT_EQ(After.InstallInits, 1);
    // The skin's initialisation adds one section to those of the original. If neither log has a
    // section count, both numbers are -1 and the test compares -1 with 0, so two unreadable logs
    // don't pass as equal.
    EXPECT_EQ(Number(After.InstallSections), Number(Before.InstallSections) + 1);
    // Both functions are expected in every converted build, also in one that writes no
    // uninstaller.
    for (const char* Name : {".onGUIEnd", "un.onGUIEnd"}) {
        EXPECT_EQ(After.FunctionsNamed(Name), 1) << Name;
        const TBuild::TFunction* F = After.Function(Name);
        // The pointer is tested first: with no such function the expectation fails instead of the
        // program.
        EXPECT_TRUE(F && F->Unloads) << Name << " unloads the plug-in";
    }
    // Tied to what makensis reported for this build. A build that writes no uninstaller has no
    // uninstall page to count.
    if (!After.UninstallPages.empty()) EXPECT_EQ(After.UninstallInits, 1) << "the uninstall page's initialisation";
    if (Splash) {
        EXPECT_EQ(After.FunctionsNamed(".onInit"), 1);
        const TBuild::TFunction* F = After.Function(".onInit");
        EXPECT_TRUE(F && F->ShowsSplash) << ".onInit shows the splash";
    }
}

// The encodings SaveConverted wrote with, for comparison with those detected when the files are
// read back.
struct TWritten {
    TTextEncoding Script, Include;
};

// What a conversion run writes: the converted script and the graphics include
// as the wizard makes it (its default icons and colours), in the encodings
// the run chooses for the two.
TWritten SaveConverted(const fs::path& Script, const TScriptLines& Lines, const TAnalyzer& A)
{
    // Starts from what the analyzer holds after the rewrite, then fills in by hand the choices
    // that are not read from the script.
    TGraphicsSettings S = SettingsFromAnalyzer(A);
    S.InstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico";
    S.UninstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
    S.TextColor = S.HeadersColor = S.ButtonsTextColor = L"0xFFFFFF";
    S.ButtonsFocusedColor = S.ButtonsDownColor = S.ButtonsDisabledColor = L"0x000000";
    if (A.UseSplash) {
        // Any bytes do: makensis only packs the picture.
        EXPECT_TRUE(platform::WriteFileBytes(Wide(Script.parent_path() / "splash.bmp"), "BM"));
        // The file must exist before the converted script is compiled, as makensis opens it then.
        // The setting takes the full path, so the working folder of the build doesn't matter.
        S.UseSplash = true;
        S.SplashBitmap = Wide(Script.parent_path() / "splash.bmp");
        S.SplashTime = 1000;
    }
    const std::wstring Include = JoinLines(GraphicsCodeLines(S));
    const std::wstring Text = Lines.Text();
    // One call decides both encodings from both texts, before either is encoded. Text in the
    // include can change how the script is saved: an Ansi script whose identifier holds foreign
    // characters ends up as UTF-8.
    const TScriptEncodings Enc = ScriptEncodings(Lines.Encoding, Text, Include);
    // The converted script reads the include by this name, and the tests build it the same way to
    // read it back: "Basic.nsi" goes with "Basic.graphics.nsh".
    fs::path IncludeFile = Script.parent_path() / (Script.stem().string() + ".graphics.nsh");
    EXPECT_TRUE(platform::WriteFileBytes(Wide(IncludeFile), EncodeText(Include, Enc.Include)));
    // Overwrites the original. What a test needs from the unconverted script has to be taken
    // before this call.
    EXPECT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(Text, Enc.Script)));
    return {Enc.Script, Enc.Include};
}

// Holds no state of its own; it ties the test below to the list of scripts.
class ConvertAndCompile : public testing::TestWithParam<TScript> {};

} // namespace

// Compiles the original, converts it in a temporary folder, compiles the result and compares the
// two logs. A script refused for lack of Modern UI ends early, after a check that the refusal
// agrees with what makensis read.
TEST_P(ConvertAndCompile, ConvertedScriptBuildsTheSameKindOfInstaller)
{
    const TScript& S = GetParam();
    TTempDir Dir;
    const std::string File = S.Source.filename().string();
    // The test works on copies, because the conversion overwrites the script and makensis writes
    // the installer and the log next to it.
    fs::copy_file(S.Source, Dir.Path() / File);
    for (const auto& C : S.Companions) fs::copy_file(C, Dir.Path() / C.filename());
    const fs::path Script = Dir.Path() / File;

    TScriptLines Lines;
    ASSERT_TRUE(Lines.LoadFromFile(Wide(Script)));
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    // False means that no earlier conversion was found. The result code comes back through R and
    // decides below whether the script can be converted at all.
    ASSERT_FALSE(A.QuickAnalyze(Lines, R)) << "not converted before";
    // Has to run before SaveConverted further down, which replaces this file. The exit status
    // isn't tested yet, since a refused script need not compile; its log is enough for the
    // comparison.
    TBuild Before = Compile(Dir.Path(), File);
    if (R == TResultCode::Mui2Missing) {
        // Refused: rightly so only when makensis reads no Modern UI for it either.
        EXPECT_FALSE(LoadsModernUI(Before)) << File << " uses Modern UI but is refused";
        return;
    }
    ASSERT_EQ(Before.Rc, 0) << Before.Log;
    EXPECT_TRUE(LoadsModernUI(Before)) << File;
    // A script that uses InstallOptions is still converted; the other codes are not expected at
    // this point.
    EXPECT_TRUE(R == TResultCode::OK || R == TResultCode::Used_INSTALLOPTIONS);

    // The identifier is made while the lines are still those of the original. UpdateFile then
    // changes Lines in memory, and the file on disk stays as it was until SaveConverted.
    A.GenerateLMUID(Lines);
    A.IsConvert = true;
    A.UseSplash = true;
    A.Analyze(Lines, R);
    A.UpdateFile(WizardName(Script), Lines, R);
    SaveConverted(Script, Lines, A);

    TBuild After = Compile(Dir.Path(), File);
    // On failure the message carries the log and the converted text, because the temporary folder
    // can't be relied on afterwards.
    ASSERT_EQ(After.Rc, 0) << After.Log << "\n---\n" << platform::WideToUtf8(Lines.Text());
    // The converted script must build the same kind of installer. A rewrite that lost the script's
    // compressor or character set, or added a page, shows here even though makensis was content.
    EXPECT_EQ(After.Target, Before.Target);
    EXPECT_EQ(After.Compression, Before.Compression);
    EXPECT_EQ(After.InstallPages, Before.InstallPages);
    EXPECT_EQ(After.UninstallPages, Before.UninstallPages);
    ExpectSkinBlocks(Before, After, true);

    // Loaded again from disk with a new analyzer, so the script has to be recognised by its saved
    // text and not by anything remembered from the first pass.
    TScriptLines Again;
    ASSERT_TRUE(Again.LoadFromFile(Wide(Script)));
    TAnalyzer Second;
    TResultCode R2 = TResultCode::OK;
    EXPECT_TRUE(Second.QuickAnalyze(Again, R2)) << "a converted script is refused as already converted";
}

// Scripts() is evaluated when the tests are registered, so the list is fixed before the first test
// runs.
INSTANTIATE_TEST_SUITE_P(Scripts, ConvertAndCompile, testing::ValuesIn(Scripts()), TestName);

// Guards the parameterised test against an empty or shortened list: with no examples found it
// would run fewer cases and still pass.
TEST(ConvertAndCompileSet, EveryShippedModernUIExampleIsThere)
{
    int Mui = 0;
    for (const auto& S : Scripts()) {
        TScriptLines L;
        ASSERT_TRUE(L.LoadFromFile(Wide(S.Source)));
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        A.QuickAnalyze(L, R);
        // Adds 1 for every script that was not refused for lack of Modern UI.
        Mui += R != TResultCode::Mui2Missing;
    }
    // Five and one and three make nine. It is a lower bound, so an NSIS package with more examples
    // passes too.
    EXPECT_GE(Mui, 9) << "five Modern UI examples, nsDialogs' welcome and three fixtures";
}

// Small scripts after NSIS's Basic.nsi, each with one twist that real
// projects have. Each is converted, saved as the wizard saves it, and compiled
// before and after: makensis reports the same pages, compressor and target.
namespace {

// Assembles a small complete script around four places where a case can add its twist: Top behind
// the attributes, Pages in place of the directory page, InSection behind SetOutPath, and Tail
// after the last section. With no arguments it has 22 lines. Cases find places in it by the exact
// text of a line, so changing a line here means changing the cases that search for it.
std::vector<std::wstring> BasicScript(std::vector<std::wstring> Top = {}, std::vector<std::wstring> Pages = {},
                                      std::vector<std::wstring> InSection = {}, std::vector<std::wstring> Tail = {})
{
    // The include is the first line and "Unicode True" the fourth; the case with sections named
    // before the character set inserts its lines between them.
    std::vector<std::wstring> S = {L"!include \"MUI2.nsh\"", L"Name \"Basic\"", L"OutFile \"Basic.exe\"",
                                   L"Unicode True", L"InstallDir \"$LOCALAPPDATA\\Basic\"",
                                   L"RequestExecutionLevel user"};
    S.insert(S.end(), Top.begin(), Top.end());
    S.insert(S.end(), {L"!define MUI_ABORTWARNING", L"!insertmacro MUI_PAGE_LICENSE \"license.txt\"",
                       L"!insertmacro MUI_PAGE_COMPONENTS"});
    // Pages replaces the directory page and does not add to it, so a case that needs the page has
    // to list it itself.
    if (Pages.empty()) Pages = {L"!insertmacro MUI_PAGE_DIRECTORY"};
    S.insert(S.end(), Pages.begin(), Pages.end());
    S.insert(S.end(), {L"!insertmacro MUI_PAGE_INSTFILES", L"!insertmacro MUI_UNPAGE_CONFIRM",
                       L"!insertmacro MUI_UNPAGE_INSTFILES", L"!insertmacro MUI_LANGUAGE \"English\"",
                       L"Section \"Dummy Section\" SecDummy", L"  SetOutPath \"$INSTDIR\""});
    S.insert(S.end(), InSection.begin(), InSection.end());
    S.insert(S.end(), {L"  File \"license.txt\"", L"  WriteUninstaller \"$INSTDIR\\Uninstall.exe\"", L"SectionEnd",
                       L"Section \"Uninstall\"", L"  Delete \"$INSTDIR\\Uninstall.exe\"", L"SectionEnd"});
    S.insert(S.end(), Tail.begin(), Tail.end());
    return S;
}

// What the conversion left, read back from the files.
struct TOutcome {
    // Both texts as decoded from the saved files, with their line ends still in place, so a check
    // can ask for a whole line by including the line breaks.
    std::wstring Script, Include;
    TTextEncoding ScriptEncoding, IncludeEncoding;
    // Script split into lines, without line ends.
    std::vector<std::wstring> Lines;
    // Finds the first line at or after From that equals Line exactly, blanks included, or gives
    // -1. A From of -1, the result of a failed search, becomes a huge index and gives -1 again, so
    // one search can feed the next.
    int Index(const std::wstring& Line, int From = 0) const
    {
        for (size_t I = static_cast<size_t>(From); I < Lines.size(); ++I)
            if (Lines[I] == Line) return static_cast<int>(I);
        return -1;
    }
};

// One generated script with what to expect of it. The common test makes the same checks for all
// cases; Check adds what is special about this one.
struct TCompileCase {
    const char* Name;
    // The name the script is saved under. It matters, because the converter writes names built
    // from it into the script.
    std::string File;
    TTextEncoding Encoding;
    std::vector<std::wstring> Script;
    std::wstring Uid; // empty: the identifier the wizard builds
    // Called last, with the files read back from disk. Cases that pass an empty function rely on
    // the common checks alone.
    std::function<void(const TOutcome&)> Check;
    std::vector<std::pair<std::string, std::string>> Companions = {}; // files beside it: name, bytes
    std::string Define = {}; // the symbol its conditions test: compiled once with, once without
    // Asks for the splash, and with it for an .onInit that shows it in each build of the case.
    bool Splash = false;
};

// Accented Latin letters and Japanese characters in one text, written as escapes so that the
// encoding of this source doesn't matter.
const std::wstring Foreign = L"Caf\u00e9 \u00dcn\u00ef \u65e5\u672c";

// Checks that the identifier beginning with Text arrived undamaged in both files. In spite of the
// name only the include has to be UTF-8; the script's encoding is the caller's to say and is
// UTF-16 in one case.
void ExpectBothUtf8WithTheText(const TOutcome& O, TTextEncoding Script, const std::wstring& Text)
{
    EXPECT_EQ(O.ScriptEncoding, Script);
    EXPECT_EQ(O.IncludeEncoding, TTextEncoding::Utf8);
    // Text follows directly on the opening brace, so this also checks that the identifier starts
    // with it.
    EXPECT_NE(O.Include.find(L"!define LUMORA_PROJECT_UID \"{" + Text), std::wstring::npos);
    EXPECT_NE(O.Script.find(L"; LUMORA_PROJECT_UID (was defined): {" + Text), std::wstring::npos);
}

// Expects the redraw call two lines below the line that opens the function, with one line between
// them. The ASSERT leaves just this helper, which spares the subtraction-free index below from
// being built on -1.
void ExpectRedrawAfter(const TOutcome& O, const std::wstring& FunctionLine)
{
    const int F = O.Index(FunctionLine);
    ASSERT_GE(F, 0);
    EXPECT_EQ(O.Lines[static_cast<size_t>(F) + 2], L"  Call LumoraRedraw");
}

// Builds the parameters for ConvertFixture. The lambdas capture by value, since they run long
// after this function and its loop variables are gone.
std::vector<TCompileCase> CompileCases()
{
    std::vector<TCompileCase> C;
    // Used twice, saved once as UTF-8 and once as UTF-16. The script keeps its own encoding in
    // each, while the include is UTF-8 both times.
    const auto ProductName = BasicScript({L"!define PRODUCT_NAME \"" + Foreign + L"\"", L"Caption \"${PRODUCT_NAME}\""});
    C.push_back({"Utf8ScriptWithAForeignProductName", "Basic.nsi", TTextEncoding::Utf8, ProductName, L"",
                 [](const TOutcome& O) {
                     ExpectBothUtf8WithTheText(O, TTextEncoding::Utf8, Foreign);
                     EXPECT_NE(O.Script.find(L"!define PRODUCT_NAME \"" + Foreign + L"\"\r\n"), std::wstring::npos);
                 }});
    C.push_back({"Utf16ScriptWithAForeignProductName", "Basic.nsi", TTextEncoding::Utf16LE, ProductName, L"",
                 [](const TOutcome& O) {
                     ExpectBothUtf8WithTheText(O, TTextEncoding::Utf16LE, Foreign);
                     EXPECT_NE(O.Script.find(L"!define PRODUCT_NAME \"" + Foreign + L"\"\r\n"), std::wstring::npos);
                 }});
    // The script itself is plain; the foreign characters come in through the identifier alone.
    // That is enough to turn both files from Ansi to UTF-8.
    C.push_back({"AnsiScriptWithAForeignIdentifier", "Basic.nsi", TTextEncoding::Ansi, BasicScript(),
                 L"{" + Foreign + L" @ 01.01.2027 10:00:00}",
                 [](const TOutcome& O) { ExpectBothUtf8WithTheText(O, TTextEncoding::Utf8, Foreign); }});
    // The counterpart of the case above: with nothing foreign in the script or the identifier,
    // neither file changes its encoding.
    C.push_back({"AnsiScriptStaysAnsi", "Basic.nsi", TTextEncoding::Ansi, BasicScript(), L"",
                 [](const TOutcome& O) {
                     EXPECT_EQ(O.ScriptEncoding, TTextEncoding::Ansi);
                     EXPECT_EQ(O.IncludeEncoding, TTextEncoding::Ansi);
                 }});
    // The names contain words that mean something in a script, such as Section, XPStyle or "MUI
    // end". The converter writes the file's name into its include block, and must not take those
    // lines for commands or markers.
    for (const char* Name : {"MySections.nsi", "XPStyleSetup.nsi", "SetCompressorSetup.nsi", "FunctionSetup.nsi",
                             "PageSetup.nsi", "Section Uninstall.nsi", "MUI end.nsi"}) {
        const std::string File = Name;
        C.push_back({"KeywordInTheFileName", File, TTextEncoding::Ansi, BasicScript(), L"",
                     [File](const TOutcome& O) {
                         // Cuts the four characters of ".nsi": "MySections.nsi" has 14 and leaves
                         // "MySections".
                         const std::wstring Base = platform::Utf8ToWide(File.substr(0, File.size() - 4));
                         const auto Block = GraphicsIncludeBlock(Base);
                         // The block is expected whole, as the nine lines with indexes 19 to 27,
                         // and the functions include at index 30. These numbers follow the layout
                         // of the converter's header and have to move with it.
                         EXPECT_EQ(std::vector<std::wstring>(O.Lines.begin() + 19, O.Lines.begin() + 28), Block);
                         EXPECT_EQ(O.Lines[30], L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"");
                     }});
    }
    const std::vector<std::wstring> DirShow = {L"Function DirShow", L"FunctionEnd"};
    // Four kinds of line that may stand between the define and its page: a command, a comment, an
    // empty line and another define. The define still belongs to the next page.
    for (const std::wstring& Between : {L"Var Extra", L"; the directory page", L"", L"!define MUI_DIRECTORYPAGE_VERIFYONLEAVE"})
        C.push_back({"ShowDefineApartFromItsPage", "Basic.nsi", TTextEncoding::Ansi,
                     BasicScript({}, {L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirShow", Between,
                                      L"!insertmacro MUI_PAGE_DIRECTORY"}, {}, DirShow),
                     L"", [](const TOutcome& O) {
                         // The script has six pages: licence, components, directory, instfiles and
                         // two for the uninstaller. The directory page keeps the define the script
                         // gave it and the other five get one each, so 1 + 5 = 6; a seventh would
                         // mean the directory page was given a second one.
                         int N = 0;
                         for (const auto& L : O.Lines) N += L.find(L"MUI_PAGE_CUSTOMFUNCTION_SHOW") != std::wstring::npos;
                         EXPECT_EQ(N, 6) << "the script's one and one for each other page";
                         ExpectRedrawAfter(O, L"Function DirShow");
                     }});
    // SetCompressor is one setting for the whole installer and moves to the include. SetCompress
    // works on the files that follow it, so it has to stay where it is, and so do comments and
    // strings that merely mention either command.
    C.push_back({"PerFileCompression", "Basic.nsi", TTextEncoding::Ansi,
                 BasicScript({L"SetCompressor /SOLID lzma", L"SetCompress auto", L"; SetCompressor bzip2"}, {},
                             {L"  DetailPrint \"SetCompressor lzma\"", L"  DetailPrint \"XPStyle on\"",
                              L"  SetCompress off", L"  File \"Basic.nsi\"",
                              L"  SetCompress auto"}),
                 L"", [](const TOutcome& O) {
                     EXPECT_NE(O.Include.find(L"\r\nSetCompressor /SOLID lzma\r\n"), std::wstring::npos);
                     EXPECT_EQ(O.Index(L"SetCompressor /SOLID lzma"), -1);
                     EXPECT_GE(O.Index(L"SetCompress auto"), 0);
                     EXPECT_GE(O.Index(L"; SetCompressor bzip2"), 0);
                     // The section's lines are searched from its own start, and its end is the
                     // first SectionEnd after that. A line that was dropped gives -1 and one that
                     // was moved out lies beyond End; both fail the range test.
                     const int Section = O.Index(L"Section \"Dummy Section\" SecDummy");
                     const int End = O.Index(L"SectionEnd", Section);
                     for (const wchar_t* L : {L"  DetailPrint \"SetCompressor lzma\"", L"  DetailPrint \"XPStyle on\"",
                                              L"  SetCompress off",
                                              L"  SetCompress auto"}) {
                         const int At = O.Index(L, Section);
                         EXPECT_TRUE(At > Section && At < End) << platform::WideToUtf8(L);
                     }
                 }});
    // Lines that go on in the next line: what goes in after one goes after
    // all of it, and a line that goes takes its parts along.
    auto Continued = BasicScript({L"!define MUI_ICON \\", L"  \"${NSISDIR}\\Contrib\\Graphics\\Icons\\nsis1-install.ico\""},
                                 {}, {L"  DetailPrint \\", L"    \"Section MUI end\""});
    // The licence line is fixed in BasicScript, so it is split here into two physical lines. The
    // loop stops after the insertion, as there is one such line.
    for (size_t I = 0; I < Continued.size(); ++I)
        if (Continued[I] == L"!insertmacro MUI_PAGE_LICENSE \"license.txt\"") {
            Continued[I] = L"!insertmacro MUI_PAGE_LICENSE \\";
            Continued.insert(Continued.begin() + static_cast<std::ptrdiff_t>(I) + 1, L"  \"license.txt\"");
            break;
        }
    C.push_back({"ContinuedLines", "Basic.nsi", TTextEncoding::Ansi, Continued, L"", [](const TOutcome& O) {
                     // Both halves of the icon's define are gone from the script, and the include
                     // has them joined into a single line.
                     EXPECT_EQ(O.Index(L"  \"${NSISDIR}\\Contrib\\Graphics\\Icons\\nsis1-install.ico\""), -1);
                     EXPECT_NE(O.Include.find(L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\nsis1-install.ico\""),
                               std::wstring::npos);
                     // The second half still follows directly on the first. Anything put between
                     // them would become part of the page's command.
                     EXPECT_EQ(O.Lines[static_cast<size_t>(O.Index(L"!insertmacro MUI_PAGE_LICENSE \\")) + 1],
                               L"  \"license.txt\"");
                     // This half of a DetailPrint names a section and the end marker in its text,
                     // yet is neither.
                     EXPECT_GE(O.Index(L"    \"Section MUI end\""), 0);
                 }});
    // A line that names sections before the script sets its character set:
    // the initialisation section goes before the first section only.
    auto SectionsFirst = BasicScript();
    // Goes in right after the first line and so above "Unicode True". Both new lines contain the
    // word "Section" without opening one.
    SectionsFirst.insert(SectionsFirst.begin() + 1, {L"!include \"Sections.nsh\"", L"!define SectionTitle \"Sections\""});
    C.push_back({"SectionsNamedBeforeUnicode", "Basic.nsi", TTextEncoding::Ansi, SectionsFirst, L"",
                 [](const TOutcome& O) {
                     // The initialisation section takes six lines counted from its opening line,
                     // so the script's first section stands at plus six.
                     EXPECT_EQ(O.Lines[static_cast<size_t>(O.Index(L"Section \"\" Section00")) + 6],
                               L"Section \"Dummy Section\" SecDummy");
                 }});
    // A Modern UI 1 script with an InstallOptions page: Modern UI 2 refuses
    // the old macros in any case, InstallOptions' own header has them without
    // "MUI_".
    const struct {
        const char* Name;
        std::wstring Io, Reserve, Display; // the macros' names, the one renamed
    } IoSpellings[] = {
        {"ModernUI1InstallOptionsPage", L"MUI_INSTALLOPTIONS_", L"MUI_RESERVEFILE_INSTALLOPTIONS",
         L"INSTALLOPTIONS_DISPLAY"},
        {"ModernUI1InstallOptionsPageInLowerCase", L"mui_installoptions_", L"mui_reservefile_installoptions",
         L"INSTALLOPTIONS_DISPLAY"},
    };
    // A complete script in the older style, with its own marker comments, an InstallOptions page
    // and a show function for the uninstaller. options.ini is supplied as a companion because
    // makensis packs it while compiling, so without it even the original would fail.
    for (const auto& Io : IoSpellings)
        C.push_back({Io.Name, "Basic.nsi", TTextEncoding::Ansi,
                     {L"; MUI 1.67 compatible ------", L"!include \"MUI.nsh\"", L"Name \"Old\"", L"OutFile \"old.exe\"",
                      L"InstallDir \"$PROGRAMFILES\\Old\"", L"XPStyle on", L"SetCompressor bzip2",
                      L"!insertmacro MUI_PAGE_WELCOME", L"Page custom Options", L"!insertmacro MUI_PAGE_DIRECTORY",
                      L"!insertmacro MUI_PAGE_INSTFILES", L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ConfirmShow",
                      L"!insertmacro MUI_UNPAGE_CONFIRM", L"!insertmacro MUI_UNPAGE_INSTFILES",
                      L"!insertmacro MUI_LANGUAGE \"English\"", L"!insertmacro " + Io.Reserve,
                      L"ReserveFile \"options.ini\"", L"; MUI end ------", L"Function .onInit",
                      L"  !insertmacro " + Io.Io + L"EXTRACT \"options.ini\"", L"FunctionEnd", L"Function Options",
                      L"  !insertmacro MUI_HEADER_TEXT \"Options\" \"Choose\"",
                      L"  !insertmacro " + Io.Io + L"DISPLAY \"options.ini\"", L"FunctionEnd",
                      L"Function un.ConfirmShow", L"FunctionEnd", L"Section \"Main\" SEC01", L"  SetOutPath \"$INSTDIR\"",
                      L"  WriteUninstaller \"$INSTDIR\\uninst.exe\"", L"SectionEnd", L"Section Uninstall",
                      L"  Delete \"$INSTDIR\\uninst.exe\"", L"SectionEnd"},
                     L"", [Display = Io.Display](const TOutcome& O) {
                         EXPECT_GE(O.Index(L"  !insertmacro " + Display + L" \"options.ini\""), 0);
                         // A function of the uninstaller can call only functions whose names begin
                         // with "un.", so here the redraw has to be the uninstaller's own.
                         EXPECT_EQ(O.Lines[static_cast<size_t>(O.Index(L"Function un.ConfirmShow")) + 2], L"  Call un.LumoraRedraw");
                         EXPECT_NE(O.Include.find(L"\r\nSetCompressor bzip2\r\n"), std::wstring::npos);
                     },
                     {{"options.ini", "[Settings]\r\nNumFields=1\r\n[Field 1]\r\nType=Label\r\nText=Hi\r\nLeft=0\r\n"
                                      "Right=-1\r\nTop=0\r\nBottom=10\r\n"}}});
    // The function's name is quoted both in the define and where it is declared; the two still
    // have to be matched.
    C.push_back({"QuotedShowFunction", "Basic.nsi", TTextEncoding::Ansi,
                 BasicScript({}, {L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW \"DirShow\"", L"!insertmacro MUI_PAGE_DIRECTORY"},
                             {}, {L"Function \"DirShow\"", L"FunctionEnd"}),
                 L"", [](const TOutcome& O) { ExpectRedrawAfter(O, L"Function \"DirShow\""); }});

    // Each kind of line the main pass deletes, followed directly by each kind
    // of line that one of its tests handles: the follower is handled as it is
    // anywhere else, whichever test deleted the line before it. A deleted
    // line that goes on in the next one ("\\" and a line break) goes whole.
    const std::wstring Icons = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\";
    // The last entry holds a real line break behind its backslash and stands for two lines of the
    // script. Parts and Whole below translate between the two views.
    const std::vector<std::wstring> Deleted = {
        L"!include \"MUI.nsh\" ; MUI 1.67 compatible", L"!echo \"MUI end\"", L"!include \"MUI.nsh\"",
        L"!include \"MUI2.nsh\"", L"!include MUI2.nsh", L"!define MUI_ICON \"" + Icons + L"orange-install.ico\"",
        L"!define MUI_UNICON \"" + Icons + L"orange-uninstall.ico\"", L"XPStyle on",
        L"!define MUI_ICON \\\n  \"" + Icons + L"orange-install.ico\""};
    // The parts of a line, and the line as makensis reads it.
    const auto Parts = [](const std::wstring& L) {
        // Splits at line breaks. An entry without one comes back as a single part; for the last
        // part the length passed to substr is larger than what is left, and substr cuts it to the
        // end.
        std::vector<std::wstring> R;
        for (size_t From = 0;;) {
            const size_t Break = L.find(L'\n', From);
            R.push_back(L.substr(From, Break - From));
            if (Break == std::wstring::npos) return R;
            From = Break + 1;
        }
    };
    const auto Whole = [Parts](const std::wstring& L) {
        // Drops the backslash at the end of what is joined so far and the leading blanks of the
        // next part, as makensis does in effect: a define ending in a backslash, followed by an
        // indented path, becomes the define, one blank and the path. A continued part must hold
        // something other than blanks.
        std::wstring R;
        for (const auto& P : Parts(L))
            R = R.empty() ? P : R.substr(0, R.size() - 1) + P.substr(P.find_first_not_of(L' '));
        return R;
    };
    struct TFollower {
        std::wstring Line;
        // Counted in the whole converted script, the lines the converter adds included. Hence 1
        // for a line that is deleted where it stood but is also written by the converter itself.
        int Stays; // how many lines of its text the converted script has
    };
    const std::vector<TFollower> Followers = {
        {L"; MUI 1.67 compatible ------", 0}, {L"; MUI end ------", 0}, {L"!include \"MUI.nsh\"", 0},
        {L"!include \"MUI2.nsh\"", 1 /* the header's */}, {L"!include MUI2.nsh", 0}, {L"; Zell VER Avev", 0},
        {L"; NSIS Modern User Interface", 0}, {L";Written by Pelkwin", 0}, {L";--------------------------------", 0},
        {L";Include Modern UI", 0}, {L"!define MUI_ICON \"" + Icons + L"nsis1-install.ico\"", 0},
        {L"!define MUI_UNICON \"" + Icons + L"nsis1-uninstall.ico\"", 0},
        {L"XPStyle on", 1 /* the Change-UI block's */}, {L"!define MUI_LICENSEPAGE_CHECKBOX", 0},
        {L"!insertmacro MUI_PAGE_WELCOME", 1}, {L"Caption \"Basic\"", 1}};
    // Nine deleted lines with sixteen followers make 144 pairs. Three are skipped below because
    // they would define the same icon twice, which leaves 141 cases.
    for (const auto& D : Deleted) {
        for (const auto& F : Followers) {
            // The text up to the first quote, that is the command and its symbol, so two defines
            // of one symbol compare equal whatever their values.
            const auto Defines = [](const std::wstring& L) { return L.substr(0, L.find(L'"')); };
            if (D.rfind(L"!define", 0) == 0 && Defines(Whole(D)) == Defines(F.Line)) continue; // the original fails
            // The deleted entry goes in as its physical lines with the follower directly behind,
            // which is the neighbourhood under test.
            auto Top = Parts(D);
            Top.push_back(F.Line);
            C.push_back({"DeletedLineAndTheLineAfterIt", "Basic.nsi", TTextEncoding::Ansi, BasicScript(Top),
                         L"", [D = Whole(D), F](const TOutcome& O) {
                             // All these cases share one name, so the trace is what tells which
                             // pair failed.
                             SCOPED_TRACE(platform::WideToUtf8(D + L" / " + F.Line));
                             EXPECT_EQ(std::count(O.Lines.begin(), O.Lines.end(), F.Line), F.Stays);
                             // Icon lines are not lost but moved: the include has the joined line,
                             // whether it was the deleted line or the follower.
                             for (const std::wstring& L : {D, F.Line})
                                 if (L.find(L"ICON") != std::wstring::npos)
                                     EXPECT_NE(O.Include.find(L + L"\r\n"), std::wstring::npos) << "moved";
                             // The original defines the symbol without a value; in the include it
                             // is expected with the value "true".
                             if (F.Line == L"!define MUI_LICENSEPAGE_CHECKBOX")
                                 EXPECT_NE(O.Include.find(L"\r\n!define MUI_LICENSEPAGE_CHECKBOX true\r\n"),
                                           std::wstring::npos);
                         }});
        }
    }

    // Conditional blocks and block comments: what the skin needs goes where
    // every build compiles it. Each case is compiled with and without the
    // symbol its condition tests.
    auto Before = [](std::vector<std::wstring> S, const std::wstring& Line, std::vector<std::wstring> Add) {
        // Works on its own copy of the script and inserts ahead of the first line that equals
        // Line.
        auto At = std::find(S.begin(), S.end(), Line);
        EXPECT_NE(At, S.end()) << platform::WideToUtf8(Line);
        S.insert(At, Add.begin(), Add.end());
        return S;
    };
    auto Wrap = [](std::vector<std::wstring> S, const std::wstring& Line, const std::wstring& Condition) {
        auto At = std::find(S.begin(), S.end(), Line);
        EXPECT_NE(At, S.end()) << platform::WideToUtf8(Line);
        // insert returns the place of the condition; one further is the wrapped line and two
        // further is where !endif belongs. The iterator from find can't be used any more after the
        // insertion, so it is replaced by the returned one.
        At = S.insert(At, Condition) + 2;
        S.insert(At, L"!endif");
        return S;
    };
    // These two texts must equal the lines BasicScript writes, since the cases find their places
    // by comparing with them.
    const std::wstring FirstSection = L"Section \"Dummy Section\" SecDummy";
    const std::wstring LicensePage = L"!insertmacro MUI_PAGE_LICENSE \"license.txt\"";
    // A two-pass build: the inner pass only writes the uninstaller.
    C.push_back({"TwoPassInnerBuild", "Basic.nsi", TTextEncoding::Ansi,
                 BasicScript({L"!ifdef INNER", L"  !echo \"inner pass\"", L"  Section \"dummy\"", L"  SectionEnd",
                              L"!else", L"  !echo \"outer pass\"", L"!endif"}),
                 L"", [](const TOutcome& O) {
                     // The first section in the text stands inside the condition. The six lines of
                     // the initialisation section go ahead of !ifdef, where both builds compile
                     // them, and not directly ahead of that section, where only the inner build
                     // would.
                     EXPECT_EQ(O.Lines[static_cast<size_t>(O.Index(L"!ifdef INNER")) - 6], L"Section \"\" Section00");
                 },
                 {}, "INNER"});
    // Again the first section is conditional. The common checks count the sections of each build
    // against its own original, so they catch an initialisation that is compiled in one build
    // only.
    C.push_back({"ConditionalMarkerSection", "Basic.nsi", TTextEncoding::Ansi,
                 Before(BasicScript(), FirstSection,
                        {L"!ifdef PORTABLE", L"Section \"Portable marker\"", L"SectionEnd", L"!endif"}),
                 L"", [](const TOutcome&) {}, {}, "PORTABLE"});
    C.push_back({"ConditionalLicensePage", "Basic.nsi", TTextEncoding::Ansi,
                 Wrap(BasicScript(), LicensePage, L"!ifdef WITH_LICENSE"), L"",
                 [](const TOutcome& O) {
                     // The search starts at HeaderLines, so an !endif above that index is passed
                     // over and the one around the licence page is found. The UI change follows
                     // outside the condition, because the build without the licence page needs it
                     // as well.
                     EXPECT_EQ(O.Lines[static_cast<size_t>(O.Index(L"!endif", HeaderLines)) + 2], L"${LumoraChangeUI}");
                 },
                 {}, "WITH_LICENSE"});
    // With the symbol the script brings both end functions, without it neither. Each build must
    // still end up with exactly one of each that unloads the plug-in.
    C.push_back({"ConditionalEndFunction", "Basic.nsi", TTextEncoding::Ansi,
                 BasicScript({}, {}, {}, {L"!ifdef DEBUG_BUILD", L"Function .onGUIEnd", L"  StrCpy $0 \"bye\"",
                                          L"FunctionEnd", L"Function un.onGUIEnd", L"  StrCpy $0 \"bye\"",
                                          L"FunctionEnd", L"!endif"}),
                 L"", [](const TOutcome&) {}, {}, "DEBUG_BUILD"});
    // The condition is reversed here: the build without the symbol has an .onInit and the other
    // has none. The splash needs one in both.
    auto OnInit = BasicScript({}, {}, {}, {L"!ifndef SILENT_ONLY", L"Function .onInit", L"  StrCpy $0 \"hi\"",
                                           L"FunctionEnd", L"!endif"});
    C.push_back({"ConditionalInitFunctionWithTheSplash", "Basic.nsi", TTextEncoding::Ansi, OnInit, L"",
                 [](const TOutcome&) {}, {}, "SILENT_ONLY", true});
    // Nested conditions with !else: pages, sections and end functions in
    // both branches.
    auto Nested = Before(BasicScript(), FirstSection,
                         {L"!ifdef EDITION_A", L"  !if 1 > 0", L"    Section \"A\"", L"    SectionEnd", L"  !else",
                          L"    Section \"never\"", L"    SectionEnd", L"  !endif", L"  Function .onGUIEnd",
                          L"  FunctionEnd", L"!else ifdef EDITION_B", L"  Section \"B\"", L"  SectionEnd", L"!else",
                          L"  Function .onGUIEnd", L"    StrCpy $0 \"other\"", L"  FunctionEnd", L"!endif"});
    Nested = Wrap(Nested, LicensePage, L"!ifdef EDITION_A");
    // Wrap has already put !endif behind the licence page, so the !else branch goes in between the
    // two: a build gets either the licence page or the welcome page.
    Nested.insert(std::find(Nested.begin(), Nested.end(), LicensePage) + 1,
                  {L"!else", L"  !insertmacro MUI_PAGE_WELCOME"});
    C.push_back({"NestedConditionsWithElse", "Basic.nsi", TTextEncoding::Ansi, Nested, L"",
                 [](const TOutcome&) {}, {}, "EDITION_A"});
    // A block comment is a comment for every rule.
    auto Commented = BasicScript();
    // The comment's text begins a line with the word Section, ahead of every real command.
    Commented.insert(Commented.begin(), {L"/*", L"Section 4 of the LICENSE file gives the conditions.", L"*/"});
    C.push_back({"LeadingBlockCommentHoldingSection", "Basic.nsi", TTextEncoding::Ansi, Commented, L"",
                 [](const TOutcome& O) {
                     // An initialisation section placed by the first "Section" in the text would
                     // land inside the comment and not be compiled at all.
                     EXPECT_GT(O.Index(L"Section \"\" Section00"), O.Index(L"*/"));
                 }});
    // The comment ends on the same line on which a live define begins. The define has to move to
    // the include while the part up to the end mark stays, or the comment would run on and swallow
    // the rest of the script.
    C.push_back({"PagesAndFunctionsInsideABlockComment", "Basic.nsi", TTextEncoding::Ansi,
                 Before(BasicScript(), LicensePage,
                        {L"/* The old pages:", L"!insertmacro MUI_PAGE_WELCOME", L"Function .onGUIEnd", L"FunctionEnd",
                         L"Section \"Uninstall\"", L"  WriteUninstaller \"old.exe\"", L"SectionEnd",
                         L"   end of the old pages */ !define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\nsis1-install.ico\""}),
                 L"", [](const TOutcome& O) {
                     // The two lines are still neighbours, so nothing was inserted between them
                     // and the page in the comment was not treated as a page.
                     EXPECT_EQ(O.Index(L"!insertmacro MUI_PAGE_WELCOME") + 1, O.Index(L"Function .onGUIEnd"));
                     EXPECT_GE(O.Index(L"   end of the old pages */"), 0) << "the comment keeps its end";
                     EXPECT_NE(O.Include.find(L"nsis1-install.ico"), std::wstring::npos);
                 }});
    auto Uninstall = BasicScript();
    const auto UninstallAt = std::find(Uninstall.begin(), Uninstall.end(), L"Section \"Uninstall\"");
    // Takes out the three lines of the normal uninstall section; the same section returns below
    // once in each branch, so each build has one.
    Uninstall.erase(UninstallAt, UninstallAt + 3);
    Uninstall.insert(Uninstall.end(), {L"!ifdef KEEP_SETTINGS", L"Section \"Uninstall\"", L"  Delete \"$INSTDIR\\Uninstall.exe\"",
                                       L"SectionEnd", L"!else", L"Section \"Uninstall\"", L"  RMDir /r \"$INSTDIR\"",
                                       L"SectionEnd", L"!endif"});
    C.push_back({"UninstallSectionInBothBranches", "Basic.nsi", TTextEncoding::Ansi, Uninstall, L"",
                 [](const TOutcome&) {}, {}, "KEEP_SETTINGS"});
    // A show function and the component descriptions in each branch.
    C.push_back({"ShowFunctionAndDescriptionsInBothBranches", "Basic.nsi", TTextEncoding::Ansi,
                 BasicScript({}, {L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirShow", L"!insertmacro MUI_PAGE_DIRECTORY"}, {},
                             {L"!ifdef VERBOSE_PAGES", L"Function DirShow", L"  StrCpy $0 \"verbose\"", L"FunctionEnd",
                              L"LangString DESC_SecDummy ${LANG_ENGLISH} \"Everything, told at length.\"",
                              L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
                              L"  !insertmacro MUI_DESCRIPTION_TEXT ${SecDummy} $(DESC_SecDummy)",
                              L"!insertmacro MUI_FUNCTION_DESCRIPTION_END", L"!else", L"Function DirShow",
                              L"FunctionEnd", L"LangString DESC_SecDummy ${LANG_ENGLISH} \"Everything.\"",
                              L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
                              L"  !insertmacro MUI_DESCRIPTION_TEXT ${SecDummy} $(DESC_SecDummy)",
                              L"!insertmacro MUI_FUNCTION_DESCRIPTION_END", L"!endif"}),
                 L"", [](const TOutcome& O) {
                     // Follows both functions of the same name, each search starting behind the
                     // last hit. A build compiles one of them, so each needs the redraw call.
                     for (int F = O.Index(L"Function DirShow"), N = 0; N < 2; F = O.Index(L"Function DirShow", F + 1), ++N) {
                         ASSERT_GE(F, 0) << "function " << N;
                         EXPECT_EQ(O.Lines[static_cast<size_t>(F) + 2], L"  Call LumoraRedraw") << "function " << N;
                     }
                     // Counted in the text and not in a build, hence two of each although either
                     // build compiles a single pair.
                     int Begins = 0, Ends = 0;
                     for (const auto& L : O.Lines) {
                         Begins += L == L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN";
                         Ends += L == L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_END";
                     }
                     EXPECT_EQ(Begins, 2);
                     EXPECT_EQ(Ends, 2);
                 },
                 {}, "VERBOSE_PAGES"});
    // makensis reads its commands in any case, with any blanks between the
    // words and on over a line that ends in a backslash: the converted
    // installer and uninstaller both initialise the skin (ExpectSkinBlocks).
    const std::vector<std::wstring> MinimalTop = {L"!include \"MUI2.nsh\"", L"Name \"Min\"", L"OutFile \"min.exe\"",
                                                  L"InstallDir \"$LOCALAPPDATA\\Min\"", L"RequestExecutionLevel user"};
    const std::vector<std::wstring> MinimalPages = {L"!insertmacro MUI_PAGE_INSTFILES",
                                                    L"!insertmacro MUI_UNPAGE_INSTFILES"};
    // The names say which spelling is tried. These cases need no check of their own: if an odd
    // spelling of the uninstall section or of WriteUninstaller were overlooked, makensis would
    // report uninstall pages while the initialisation count stayed at 0.
    const struct {
        const char* Name;
        std::vector<std::wstring> Sections;
        std::vector<std::wstring> Pages = {}; // the installer's and the uninstaller's instfiles pages when empty
        std::string Define = {};
    } Minimal[] = {
        {"LowerCaseSectionAndWriteUninstaller",
         {L"section \"Main\"", L"  setoutpath \"$INSTDIR\"", L"  writeuninstaller \"$INSTDIR\\u.exe\"", L"sectionend",
          L"section \"Uninstall\"", L"  delete \"$INSTDIR\\u.exe\"", L"sectionend"}},
        {"LowerCaseDescriptionText",
         {L"Section \"Main\" SecMain", L"  SetOutPath \"$INSTDIR\"", L"SectionEnd",
          L"!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN",
          L"  !insertmacro mui_description_text ${SecMain} \"The main part.\"",
          L"!insertmacro MUI_FUNCTION_DESCRIPTION_END"},
         {L"!insertmacro MUI_PAGE_COMPONENTS", L"!insertmacro MUI_PAGE_INSTFILES"}},
        {"UninstallSectionWithATab", {L"Section \"Main\"", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd",
                                      L"Section\t\"Uninstall\"", L"  Delete \"$INSTDIR\\u.exe\"", L"SectionEnd"}},
        {"UninstallSectionWithTwoBlanks", {L"Section \"Main\"", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd",
                                           L"Section  Uninstall", L"  Delete \"$INSTDIR\\u.exe\"", L"SectionEnd"}},
        {"UninstallSectionContinued",
         {L"Section \"Main\"", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd", L"Section \\", L"  \"Uninstall\"",
          L"  Delete \"$INSTDIR\\u.exe\"", L"SectionEnd"}},
        {"UninstallerOfUnSectionsOnly",
         {L"Section \"Main\"", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd", L"Section \"un.Program files\"",
          L"  Delete \"$INSTDIR\\u.exe\"", L"SectionEnd", L"Section \"-un.Cleanup\"", L"  RMDir \"$INSTDIR\"",
          L"SectionEnd", L"Section /o \"un.Remove\"", L"SectionEnd"}},
        {"UnSectionInABlockAboveTheFirst",
         {L"Section \"Main\"", L"  WriteUninstaller \"$INSTDIR\\u.exe\"", L"SectionEnd", L"!ifdef KEEP_SETTINGS",
          L"  Section \"-un.Keep settings\"", L"  SectionEnd", L"!endif", L"Section \"un.Program files\"",
          L"  Delete \"$INSTDIR\\u.exe\"", L"SectionEnd", L"Section \"Uninstall\"", L"SectionEnd"},
         {},
         "KEEP_SETTINGS"},
    };
    for (const auto& M : Minimal) {
        auto S = MinimalTop;
        // An empty list means the default pages. The description case lists its own because
        // descriptions belong to the components page; it has no page for the uninstaller.
        const auto& Pages = M.Pages.empty() ? MinimalPages : M.Pages;
        S.insert(S.end(), Pages.begin(), Pages.end());
        S.push_back(L"!insertmacro MUI_LANGUAGE \"English\"");
        S.insert(S.end(), M.Sections.begin(), M.Sections.end());
        C.push_back({M.Name, "Min.nsi", TTextEncoding::Ansi, S, L"", [](const TOutcome&) {}, {}, M.Define});
    }
    // Macro bodies are no lines of the script until they are inserted.
    C.push_back({"PagesAndEndFunctionsInMacros", "Basic.nsi", TTextEncoding::Ansi,
                 Before(BasicScript({}, {}, {},
                                    {L"!macro GuiEnd UN", L"Function ${UN}.onGUIEnd", L"  StrCpy $0 \"bye\"",
                                     L"FunctionEnd", L"!macroend", L"!insertmacro GuiEnd \"\"",
                                     L"!ifdef WITH_UNINSTALL_END", L"!insertmacro GuiEnd \"un\"", L"!endif"}),
                        LicensePage, {L"!macro FirstPages", L"  " + LicensePage, L"!macroend", L"!insertmacro FirstPages"}),
                 L"", [](const TOutcome&) {}, {}, "WITH_UNINSTALL_END"});
    return C;
}

// Holds no state; each case makes its own temporary folder in the test.
class ConvertFixture : public testing::TestWithParam<TCompileCase> {};

// Several cases share a name, such as the seven with a keyword in the file name, and GoogleTest
// requires unique ones. The index of the case is appended for that reason.
std::string CaseName(const testing::TestParamInfo<TCompileCase>& Info)
{
    return Info.param.Name + std::string("_") + std::to_string(Info.index);
}

// Prints the file as well, as the name alone doesn't tell the cases of one loop apart.
void PrintTo(const TCompileCase& C, std::ostream* Os) { *Os << C.Name << " " << C.File; }

} // namespace

// Writes the case's script, compiles it in each of its builds, converts it once and compiles the
// same builds again. One converted script has to serve them all, which is what the conditional
// cases are about.
TEST_P(ConvertFixture, ConvertsCompilesAndKeepsWhatMakensisReports)
{
    const TCompileCase& C = GetParam();
    TTempDir Dir;
    fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures/license.txt", Dir.Path() / "license.txt");
    for (const auto& [Name, Bytes] : C.Companions)
        ASSERT_TRUE(platform::WriteFileBytes(Wide(Dir.Path() / Name), Bytes));
    const fs::path Script = Dir.Path() / C.File;
    // Saved in the case's own encoding, so loading it below also tests that the encoding is
    // recognised.
    ASSERT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(JoinLines(C.Script), C.Encoding)));
    // The empty entry is the build without a define and comes first. Before is filled in the same
    // order, so one index serves both lists.
    std::vector<std::string> Builds = {""};
    if (!C.Define.empty()) Builds.push_back(C.Define);
    std::vector<TBuild> Before;
    for (const auto& D : Builds) {
        Before.push_back(Compile(Dir.Path(), C.File, D));
        ASSERT_EQ(Before.back().Rc, 0) << Before.back().Log;
    }

    TScriptLines Lines;
    ASSERT_TRUE(Lines.LoadFromFile(Wide(Script)));
    // Makes sure the script was read exactly as it was meant, so that later differences can be put
    // down to the conversion.
    ASSERT_EQ(Lines.Lines(), C.Script);
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    ASSERT_FALSE(A.QuickAnalyze(Lines, R));
    ASSERT_TRUE(R == TResultCode::OK || R == TResultCode::Used_INSTALLOPTIONS); // the latter only warns
    A.GenerateLMUID(Lines);
    // Replaces the generated identifier, so it has to come after GenerateLMUID and before the
    // rewrite that uses it.
    if (!C.Uid.empty()) A.LMP_UID = C.Uid;
    A.IsConvert = true;
    A.UseSplash = C.Splash;
    A.Analyze(Lines, R);
    A.UpdateFile(L"C:\\Proj\\" + platform::Utf8ToWide(C.File), Lines, R); // as the wizard names it
    const TWritten Written = SaveConverted(Script, Lines, A);

    for (size_t B = 0; B < Builds.size(); ++B) {
        SCOPED_TRACE(Builds[B].empty() ? std::string("build without defines") : "build with " + Builds[B]);
        TBuild After = Compile(Dir.Path(), C.File, Builds[B]);
        ASSERT_EQ(After.Rc, 0) << After.Log << "\n---\n" << platform::WideToUtf8(Lines.Text());
        EXPECT_EQ(After.Target, Before[B].Target);
        EXPECT_EQ(After.Compression, Before[B].Compression);
        EXPECT_EQ(After.InstallPages, Before[B].InstallPages);
        EXPECT_EQ(After.UninstallPages, Before[B].UninstallPages);
        // Two empty strings would have passed the comparisons above; this makes sure that the log
        // was understood.
        EXPECT_FALSE(After.InstallPages.empty());
        ExpectSkinBlocks(Before[B], After, C.Splash);
    }

    // Read back as the wizard reads a script: every character is there.
    TOutcome O;
    // The encoding is detected from the bytes on disk and handed back through the second argument,
    // independently of what SaveConverted says it wrote.
    O.Script = DecodeText(ReadBytes(Wide(Script)), O.ScriptEncoding);
    O.Include = DecodeText(ReadBytes(Wide(Dir.Path() / (Script.stem().string() + ".graphics.nsh"))), O.IncludeEncoding);
    EXPECT_EQ(O.ScriptEncoding, Written.Script);
    EXPECT_EQ(O.IncludeEncoding, Written.Include);
    O.Lines = SplitLines(O.Script);
    // The lines on disk equal those in memory, so neither the encoding nor the joining has changed
    // or lost a character.
    EXPECT_EQ(O.Lines, Lines.Lines());
    TScriptLines Again(O.Lines);
    TResultCode R2 = TResultCode::OK;
    EXPECT_TRUE(TAnalyzer().QuickAnalyze(Again, R2)) << "refused a second time";
    // Comes last, so a case's own expectations are tested on files that have already been compared
    // with the lines in memory.
    C.Check(O);
}

// The suffix comes from CaseName; without it the cases of equal name would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, ConvertFixture, testing::ValuesIn(CompileCases()), CaseName);

namespace {

// Converts Script where it stands, with its include; gives the identifier.
std::wstring ConvertInPlace(const fs::path& Script)
{
    // The same sequence as in the tests above, without the splash step. It uses EXPECT and not
    // ASSERT, because ASSERT can't be used in a function that returns a value.
    TScriptLines Lines;
    EXPECT_TRUE(Lines.LoadFromFile(Wide(Script)));
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    const std::wstring Uid = A.GenerateLMUID(Lines);
    A.IsConvert = true;
    A.Analyze(Lines, R);
    A.UpdateFile(WizardName(Script), Lines, R);
    SaveConverted(Script, Lines, A);
    return Uid;
}

} // namespace

// A product name with double quotes reaches the include through the
// identifier: the converted script still compiles.
TEST(ConvertAndCompileQuotes, AProductNameWithDoubleQuotesCompilesAfterConversion)
{
    TTempDir Dir;
    fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures/license.txt", Dir.Path() / "license.txt");
    // The name is in single quotes, so NSIS takes the double quotes as part of it. The !echo at
    // the end writes the identifier's value into the log, where the test can read what the symbol
    // holds while compiling.
    auto Source = BasicScript({L"!define PRODUCT_NAME 'The \"Best\" App'"}, {}, {},
                              {L"!echo 'uid=${LUMORA_PROJECT_UID}'"});
    // Name now takes its text from the define, so the quotes reach the installer's name as well.
    std::replace(Source.begin(), Source.end(), std::wstring(L"Name \"Basic\""), std::wstring(L"Name '${PRODUCT_NAME}'"));
    const fs::path Script = Dir.Path() / "Basic.nsi";
    ASSERT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(JoinLines(Source), TTextEncoding::Ansi)));
    // Compiled once beforehand, so that a failure after the conversion can't be blamed on the
    // quotes in the original.
    ASSERT_EQ(Compile(Dir.Path(), "Basic.nsi").Rc, 0);

    ConvertInPlace(Script);
    const TBuild After = Compile(Dir.Path(), "Basic.nsi");
    ASSERT_EQ(After.Rc, 0) << After.Log;
    // The quotes have to arrive in the symbol as they are, without an escape. The search text
    // stops at the dash, so what follows in the identifier doesn't matter.
    EXPECT_NE(After.Log.find("uid={The \"Best\" AppThe \"Best\" App-"), std::string::npos) << After.Log;
}

// Product defines near the length of a line the converter reads: together in
// the identifier they would pass makensis's line length; its comment line in
// the converted script and its define in the include are cut, and compile.
TEST(ConvertAndCompileQuotes, LongProductDefinesCompileAfterConversion)
{
    TTempDir Dir;
    fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures/license.txt", Dir.Path() / "license.txt");
    // Four defines of this length make 16000 characters, which alone is still less than the 16382
    // tested below. Name is changed to refer to PRODUCT_NAME and so holds the same long text once
    // more.
    const std::wstring Long(4000, L'n');
    auto Source = BasicScript({L"!define PRODUCT_NAME \"" + Long + L"\"", L"!define PRODUCT_VERSION \"" + Long + L"\"",
                               L"!define PRODUCT_PUBLISHER \"" + Long + L"\"",
                               L"!define PRODUCT_WEB_SITE \"" + Long + L"\""},
                              {}, {}, {});
    std::replace(Source.begin(), Source.end(), std::wstring(L"Name \"Basic\""), std::wstring(L"Name '${PRODUCT_NAME}'"));
    const fs::path Script = Dir.Path() / "Basic.nsi";
    ASSERT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(JoinLines(Source), TTextEncoding::Ansi)));
    ASSERT_EQ(Compile(Dir.Path(), "Basic.nsi").Rc, 0);

    // Checks the premise of the test: the uncut identifier really is longer than that. If it
    // became shorter, the test would pass without any cutting.
    ASSERT_GT(ConvertInPlace(Script).size(), 16382u);
    const TBuild After = Compile(Dir.Path(), "Basic.nsi");
    // Shows just the last 3000 characters, since the log repeats the long lines. The size is
    // compared first because the subtraction would wrap round for a shorter log.
    ASSERT_EQ(After.Rc, 0) << After.Log.substr(After.Log.size() > 3000 ? After.Log.size() - 3000 : 0);
}

// Projects built from another folder: with -NOCD makensis stays in the folder
// it was started in; without it makensis changes into the script's folder but
// names the script by the path it was given. Either way the converted script
// reads the include beside it, never one of the same name in the working
// folder (another project's) or in a folder of the script's folder's name
// inside it; and it is still known as converted.
namespace {

const fs::path License = fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures/license.txt";

// Dir/Folder/setup.nsi converted, with the licence where the project's own
// paths lead (the folder it is built from) and a wrong include of the same
// name in Dir and in Dir/Folder/Folder.
fs::path ConvertedInSubfolder(const fs::path& Dir, const std::string& Folder)
{
    const fs::path Sub = Dir / Folder;
    // Creates the script's folder and, inside it, a second one of the same name.
    fs::create_directories(Sub / Folder);
    // The script names the licence by a relative path, which leads to the working folder under
    // -NOCD and to the script's folder otherwise. Both get a copy, so a build can't fail over the
    // licence.
    for (const fs::path& D : {Dir, Sub}) fs::copy_file(License, D / "license.txt");
    // An !error stops makensis, so a build that picks up one of these files fails at once and
    // can't go unnoticed.
    for (const fs::path& D : {Dir, Sub / Folder})
        EXPECT_TRUE(platform::WriteFileBytes(Wide(D / "setup.graphics.nsh"), "!error \"the wrong include\"\r\n"));
    const fs::path Script = Sub / "setup.nsi";
    // Prints the identifier the include defines, which gives positive proof that the right include
    // was read.
    const auto Source = BasicScript({}, {}, {}, {L"!echo \"uid=${LUMORA_PROJECT_UID}\""});
    EXPECT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(JoinLines(Source), TTextEncoding::Ansi)));
    ConvertInPlace(Script);
    return Script;
}

struct TBuildCommand {
    const char* Name;
    bool FromAbove; // started in the folder above the script's, else in the script's own
    bool FullName;  // the script named by its full path
    std::string Switch;
};

// Three ways to name the script, each with and without -NOCD.
const TBuildCommand BuildCommands[] = {
    {"-NOCD from the folder above", true, false, "-NOCD"},
    {"from the folder above", true, false, ""},
    {"-NOCD by its full name", true, true, "-NOCD"},
    {"by its full name", true, true, ""},
    {"in its own folder", false, false, ""},
    {"-NOCD in its own folder", false, false, "-NOCD"},
};

// Turns the table's flags into a working folder and a script name. For Dir/sub/setup.nsi the name
// is the whole path with FullName, "sub/setup.nsi" from above and "setup.nsi" in its own folder.
// FullName is tested first, since those entries are started from above too.
TBuild Build(const fs::path& Script, const TBuildCommand& C)
{
    const fs::path Sub = Script.parent_path();
    const std::string File = C.FullName ? Script.string()
                             : C.FromAbove ? (Sub.filename() / Script.filename()).string()
                                           : Script.filename().string();
    return Compile(C.FromAbove ? Sub.parent_path() : Sub, File, "", C.Switch);
}

// The second name combines what can go wrong in a path: blanks, a single quote for the shell, "$1"
// and "$$", which mean something in NSIS strings, and characters outside ASCII as UTF-8 bytes.
const std::string Folders[] = {"sub", "My Setup $1 $$ it's Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"};

} // namespace

TEST(ConvertAndCompileBuildCommand, TheIncludeBesideTheScriptIsReadFromEveryFolder)
{
    for (const std::string& Folder : Folders) {
        SCOPED_TRACE(Folder);
        TTempDir Dir;
        // Converted once per folder name and then built by all six commands, as the same converted
        // script must work for each of them.
        const fs::path Script = ConvertedInSubfolder(Dir.Path(), Folder);
        for (const auto& C : BuildCommands) {
            const TBuild B = Build(Script, C);
            // EXPECT lets the loop go on, so one run shows every command that fails.
            EXPECT_EQ(B.Rc, 0) << C.Name << "\n" << B.Log;
            // The identifier starts with the script's Name, "Basic". Had the include not been
            // read, the symbol would be undefined and the log would not show this text.
            EXPECT_NE(B.Log.find("uid={Basic"), std::string::npos) << C.Name << ": the include was read";
        }
        TScriptLines Again;
        ASSERT_TRUE(Again.LoadFromFile(Wide(Script)));
        // Starts with a code that is not a result, to show below that the quick analysis left it
        // alone, that is, reported neither absent Modern UI nor InstallOptions.
        TResultCode R = TResultCode::AnalyzeInProgress;
        EXPECT_TRUE(TAnalyzer().QuickAnalyze(Again, R)) << "known as converted";
        EXPECT_EQ(R, TResultCode::AnalyzeInProgress) << "with Modern UI and without InstallOptions";
    }
}

// NSIS 2 has no ${__FILEDIR__}: undone in front of the header, as NSIS 2 reads
// the script, the include is read by its plain name, from the script's
// folder, as it always was.
TEST(ConvertAndCompileBuildCommand, WithoutFileDirTheIncludeIsReadByItsPlainName)
{
    for (const std::string& Folder : Folders) {
        SCOPED_TRACE(Folder);
        TTempDir Dir;
        const fs::path Script = ConvertedInSubfolder(Dir.Path(), Folder);
        // The line is put in front of the bytes of the converted file, so the rest of the script
        // stays exactly as it was saved.
        ASSERT_TRUE(platform::WriteFileBytes(Wide(Script), "!undef __FILEDIR__\r\n" + ReadBytes(Wide(Script))));
        for (const auto& C : BuildCommands) {
            // Three of the six commands remain. Under -NOCD the plain name leads to the working
            // folder and so, when built from above, to the wrong include.
            if (!C.Switch.empty()) continue; // NSIS 2 reads the working folder's
            const TBuild B = Build(Script, C);
            EXPECT_EQ(B.Rc, 0) << C.Name << "\n" << B.Log;
            EXPECT_NE(B.Log.find("uid={Basic"), std::string::npos) << C.Name << ": the include was read";
            // Shows that the plain name was used, and not merely that some path led to the right
            // file.
            EXPECT_NE(B.Log.find("!include: \"setup.graphics.nsh\""), std::string::npos) << C.Name << "\n" << B.Log;
        }
    }
}

// Icon defines in the branches of a condition or in a macro body: each build
// of the converted script gets the icons that its own branch gave the
// original. The installer is written uncompressed, so both icons lie in it as
// their images; which of the candidates an installer holds is compared.
namespace {

// The candidates IconsIn looks for. An icon that isn't in this list can't be seen by the tests, so
// a new case with another icon needs it added here. The modern pair is included because a build
// that defines no icon gets those.
const char* const IconNames[] = {"orange-install", "orange-uninstall", "nsis1-install",
                                 "nsis1-uninstall", "modern-install", "modern-uninstall"};

// The images of an .ico file, as a PE resource holds them.
std::vector<std::string> IconImages(const std::string& Name)
{
    const std::string Ico =
        ReadBytes(Wide(fs::path(LUMORA_NSISDIR) / "Contrib/Graphics/Icons" / (Name + ".ico")));
    // The file is little-endian. The casts keep bytes above 127 from being extended as negative
    // numbers, which would set all the higher bits.
    auto U16 = [&](size_t P) { return static_cast<size_t>(static_cast<unsigned char>(Ico[P]) |
                                                          static_cast<unsigned char>(Ico[P + 1]) << 8); };
    // The shift binds tighter than the "or", so the second half is moved up before the two are
    // joined.
    auto U32 = [&](size_t P) { return U16(P) | U16(P + 2) << 16; };
    std::vector<std::string> R;
    // An unreadable or cut file gives no images; IconsIn treats such a candidate as not found.
    if (Ico.size() < 6) return R;
    // U16(4) is the number of entries, and these follow the 6-byte header at 16 bytes each. The
    // loop also stops at an entry that would reach beyond the end of the file.
    for (size_t I = 0, N = U16(4); I < N && 6 + 16 * I + 16 <= Ico.size(); ++I) {
        // Size and position of the image, from bytes 8 and 12 of the entry. For the second entry,
        // which starts at 22, they are read at 30 and 34.
        const size_t Size = U32(6 + 16 * I + 8), Offset = U32(6 + 16 * I + 12);
        // An image that would reach beyond the end of the file is left out.
        if (Offset + Size <= Ico.size()) R.push_back(Ico.substr(Offset, Size));
    }
    return R;
}

// The candidates whose every image the installer holds.
std::vector<std::string> IconsIn(const fs::path& Exe)
{
    // A plain search for the images' bytes in the installer. It works only for an installer
    // written without compression, which is why the test sets "SetCompress off".
    const std::string Bytes = ReadBytes(Wide(Exe));
    std::vector<std::string> R;
    for (const char* Name : IconNames) {
        const auto Images = IconImages(Name);
        // all_of is true for an empty list, so a candidate without images has to be ruled out
        // first. All images are required, because one image alone might be found for another
        // reason.
        if (!Images.empty() && std::all_of(Images.begin(), Images.end(), [&](const std::string& I) {
                return Bytes.find(I) != std::string::npos;
            }))
            R.push_back(Name);
    }
    // IconNames is not in alphabetical order, and the expected lists are sorted too, so the
    // comparison is one of sets.
    std::sort(R.begin(), R.end());
    return R;
}

// Writes a complete define: MUI_ICON and "orange-install" give the line that points MUI_ICON at
// orange-install.ico in the icons folder of NSIS.
std::wstring IconDefine(const wchar_t* Symbol, const wchar_t* Name)
{
    return std::wstring(L"!define ") + Symbol + L" \"${NSISDIR}\\Contrib\\Graphics\\Icons\\" + Name + L".ico\"";
}

// Lines for the top of the script and the icons expected from two builds of it. The two flags say
// whether the define moves to the include or has to stay in the script.
struct TIconCase {
    const char* Name;
    std::vector<std::wstring> Top;
    std::vector<std::string> Default, Portable; // the icons of each build, installer's first
    // True in the cases where the symbol has a single, plain define at the top level whose value
    // no build can change. A define in a branch or macro, one that is undone again, or one that
    // carries an option stays where it is.
    bool IncludeIcon, IncludeUnIcon;            // the include defines MUI_ICON, MUI_UNICON
    std::string Build = "PORTABLE";             // what the second build defines on the command line
};

// A define with a path as its value, for the command line. Compile uses the part before "=" for
// the log's name, so the slashes don't get into it.
const char* const CommandLineIcon = "MUI_ICON=" LUMORA_NSISDIR "/Contrib/Graphics/Icons/nsis1-install.ico";

std::vector<TIconCase> IconCases()
{
    const std::vector<std::string> Orange = {"orange-install", "orange-uninstall"};
    const std::vector<std::string> Nsis1 = {"nsis1-install", "nsis1-uninstall"};
    // Traced for the guarded default: the plain build has MUI_ICON already, so the !ifndef adds
    // nothing and the icon is orange; MUI_UNICON is not defined and the modern one is used. With
    // PORTABLE the uninstaller gets nsis1 instead. In the case with KIND=nsis1 the command line
    // sets the symbol first, the guarded default is skipped and both icons become nsis1.
    return {
        {"BothBranches",
         {L"!ifndef PORTABLE", IconDefine(L"MUI_ICON", L"orange-install"),
          IconDefine(L"MUI_UNICON", L"orange-uninstall"), L"!else", IconDefine(L"MUI_UNICON", L"nsis1-uninstall"),
          IconDefine(L"MUI_ICON", L"nsis1-install"), L"!endif"},
         Orange, Nsis1, false, false},
        {"TopLevelWithAGuardedDefault",
         {IconDefine(L"MUI_ICON", L"orange-install"), L"!ifndef MUI_ICON",
          L"  " + IconDefine(L"MUI_ICON", L"modern-install"), L"!endif", L"!ifdef PORTABLE",
          L"  " + IconDefine(L"MUI_UNICON", L"nsis1-uninstall"), L"!endif"},
         {"orange-install", "modern-uninstall"}, {"orange-install", "nsis1-uninstall"}, false, false},
        {"TopLevelUndefinedInABranch",
         {IconDefine(L"MUI_ICON", L"orange-install"), IconDefine(L"MUI_UNICON", L"orange-uninstall"),
          L"!ifdef PORTABLE", L"  !undef MUI_ICON", L"  " + IconDefine(L"MUI_ICON", L"nsis1-install"), L"!endif"},
         Orange, {"orange-uninstall", "nsis1-install"}, false, true},
        {"InAMacroBody",
         {L"!macro Icons KIND", L"  !define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\${KIND}-install.ico\"",
          L"  !define MUI_UNICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\${KIND}-uninstall.ico\"", L"!macroend",
          L"!ifdef PORTABLE", L"  !insertmacro Icons nsis1", L"!else", L"  !insertmacro Icons orange", L"!endif"},
         Orange, Nsis1, false, false},
        {"RedefinedAtTheTopLevel",
         {IconDefine(L"MUI_ICON", L"nsis1-install"), L"!undef MUI_ICON", IconDefine(L"MUI_ICON", L"orange-install"),
          IconDefine(L"MUI_UNICON", L"orange-uninstall")},
         Orange, Orange, false, true},
        {"TopLevelOnly", {IconDefine(L"MUI_UNICON", L"orange-uninstall"), IconDefine(L"MUI_ICON", L"orange-install")},
         Orange, Orange, true, true},
        // A value that refers to a symbol that a build may set otherwise.
        {"SymbolWithAGuardedDefault",
         {L"!ifndef KIND", L"  !define KIND \"orange\"", L"!endif",
          L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\${KIND}-install.ico\"",
          L"!define MUI_UNICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\${KIND}-uninstall.ico\""},
         Orange, Nsis1, false, false, "KIND=nsis1"},
        {"SymbolDefinedInABranch",
         {L"!ifdef PORTABLE", L"  !define KIND \"nsis1\"", L"!else", L"  !define KIND \"orange\"", L"!endif",
          L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\${KIND}-install.ico\"",
          IconDefine(L"MUI_UNICON", L"orange-uninstall")},
         Orange, {"nsis1-install", "orange-uninstall"}, false, true},
        // An option makes the define depend on what stands before it: the
        // command line's icon wins over /ifndef and loses to /redef.
        {"IfndefGivesWayToTheCommandLine",
         {L"!define /ifndef MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\orange-install.ico\"",
          IconDefine(L"MUI_UNICON", L"orange-uninstall")},
         Orange, {"nsis1-install", "orange-uninstall"}, false, true, CommandLineIcon},
        {"RedefWinsOverTheCommandLine",
         {L"!define /redef MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\orange-install.ico\"",
          IconDefine(L"MUI_UNICON", L"orange-uninstall")},
         Orange, Orange, false, true, CommandLineIcon},
    };
}

// Holds no state; it connects the test with the table of icon cases.
class ConvertIcons : public testing::TestWithParam<TIconCase> {};

// These names are used without an index, so each has to be unique and made of letters and digits.
std::string IconCaseName(const testing::TestParamInfo<TIconCase>& Info) { return Info.param.Name; }

void PrintTo(const TIconCase& C, std::ostream* Os) { *Os << C.Name; }

// The table lists the installer's icon first, while IconsIn gives alphabetical order:
// "orange-uninstall" and "nsis1-install" change places here.
std::vector<std::string> Sorted(std::vector<std::string> V)
{
    std::sort(V.begin(), V.end());
    return V;
}

} // namespace

// Reads the icons out of the installers themselves, before and after the conversion. The log alone
// would not tell which of two icons a build has packed.
TEST_P(ConvertIcons, EachBuildKeepsTheIconsOfItsBranch)
{
    const TIconCase& C = GetParam();
    TTempDir Dir;
    fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures/license.txt", Dir.Path() / "license.txt");
    // Keeps the icon images in the installer as plain bytes. Compressed, they would not be found
    // and every list would be empty.
    std::vector<std::wstring> Top = {L"SetCompress off"};
    Top.insert(Top.end(), C.Top.begin(), C.Top.end());
    const fs::path Script = Dir.Path() / "Basic.nsi";
    ASSERT_TRUE(platform::WriteFileBytes(Wide(Script), EncodeText(JoinLines(BasicScript(Top)), TTextEncoding::Ansi)));
    const std::vector<std::string> Builds = {"", C.Build};
    std::vector<std::vector<std::string>> Before;
    for (const auto& D : Builds) {
        const TBuild B = Compile(Dir.Path(), "Basic.nsi", D);
        ASSERT_EQ(B.Rc, 0) << B.Log;
        // Read right after its build, since both builds write the same Basic.exe and the second
        // replaces the first.
        Before.push_back(IconsIn(Dir.Path() / "Basic.exe"));
    }
    // Compares the table with what makensis does to the original. After this a difference in the
    // converted build is the conversion's doing and not a wrong entry in the table.
    ASSERT_EQ(Before[0], Sorted(C.Default)) << "the original's default build";
    ASSERT_EQ(Before[1], Sorted(C.Portable)) << "the original's portable build";

    ConvertInPlace(Script);
    TTextEncoding Enc;
    const std::wstring Include = DecodeText(ReadBytes(Wide(Dir.Path() / "Basic.graphics.nsh")), Enc);
    // The line break in front and the blank behind make this a define at the start of a line and
    // of exactly this symbol, not a comment or an indented line.
    EXPECT_EQ(Include.find(L"\r\n!define MUI_ICON ") != std::wstring::npos, C.IncludeIcon)
        << platform::WideToUtf8(Include);
    EXPECT_EQ(Include.find(L"\r\n!define MUI_UNICON ") != std::wstring::npos, C.IncludeUnIcon);
    for (size_t B = 0; B < Builds.size(); ++B) {
        SCOPED_TRACE(Builds[B].empty() ? std::string("build without defines") : "build with " + Builds[B]);
        const TBuild After = Compile(Dir.Path(), "Basic.nsi", Builds[B]);
        ASSERT_EQ(After.Rc, 0) << After.Log << "\n---\n"
                               << platform::WideToUtf8(DecodeText(ReadBytes(Wide(Script)), Enc));
        // Each build is compared with its own original, so swapped branches fail even when both
        // icons turn up somewhere.
        EXPECT_EQ(IconsIn(Dir.Path() / "Basic.exe"), Before[B]);
        // The icons' special treatment must not cost the skin its UI change, or double it.
        EXPECT_EQ(After.UiChanges, 1);
    }
}

// IconCases() is evaluated when the tests are registered; each entry becomes one test that makes
// both builds.
INSTANTIATE_TEST_SUITE_P(Icons, ConvertIcons, testing::ValuesIn(IconCases()), IconCaseName);
