// The graphics include, line for line, and (natively) compiled by the real
// makensis together with a script that uses every symbol it defines.
#include "wizard/GraphicsCode.h"

#include "converter/Analyzer.h"
#include "scriptgen/ScriptGen.h"
#include "TestFiles.h"
#include "core/TextFile.h"
#include "core/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A new-script run with every option on, relative to C:\Proj\setup.nsi.
TGraphicsSettings FullNewScript()
{
    TGraphicsSettings S;
    S.LMP_UID = L"{App|1.0|Pub|www.app.example|12345|2027-01-01 05:30:00}";
    S.CompressionIndex = 2;
    S.InstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico";
    S.UninstIcon = L"C:\\Proj\\Icons\\un.ico";
    S.LicenseSelection = 1;
    S.PrintLicense = true;
    S.SaveLicense = true;
    // This one field feeds both the print and the save define, and both keep it absolute, unlike
    // the pictures.
    S.LicenseFile = L"C:\\Proj\\License.txt";
    S.UseSplash = true;
    S.SplashBitmap = L"C:\\Proj\\splash.bmp";
    S.SplashTime = 2500;
    // The include derives the inner picture names from this path, so one field yields bg.bmp,
    // bg-inner.bmp and, because RtlLanguages is set, bg-inner-rtl.bmp.
    S.Background = L"C:\\Proj\\Gfx\\bg.bmp";
    S.RtlLanguages = true;
    S.TextColor = L"0xFFFFFF";
    S.HeadersColor = L"0x123456";
    // Outside the project folder but on the same drive, so the relative form has to climb:
    // ..\Pics\buttons.bmp.
    S.ButtonsPicture = L"C:\\Pics\\buttons.bmp";
    S.ButtonsTextColor = L"0x000000";
    S.ButtonsFocusedColor = L"0xFF0000";
    S.ButtonsDownColor = L"0x00FF00";
    S.ButtonsDisabledColor = L"0x808080";
    // The folder of this file is the base for the relative paths. When the field is empty, paths
    // stay as typed.
    S.ScriptFile = L"C:\\Proj\\setup.nsi";
    return S;
}

// The expected include, one element for each line and without line breaks. Blanks count: a
// separator is a single blank, and a few comments end in one, which Block needs in its search text
// too. Its size is also the base for the line count of the plainest script, so an added optional
// line changes that test as well.
const std::vector<std::wstring> FullNewScriptLines = {
    L"; ########################################",
    L"; #           Lumora for NSIS            #",
    L"; #    General Release (Build 2022.1)    #",
    L"; #  Copyright (C) Lumora Software       #",
    L"; #  https://www.lumora-nsis.example/    #",
    L"; ########################################",
    L"; #           Graphics file              #",
    L"; ########################################",
    L" ",
    L"; *****************************************************************************",
    L"; * This file contains settings for graphical interface. Modify them freerly. *",
    L"; * Read enclosed documentation (and comments in scripts) for more details.   *",
    L"; ***************************************************************************** ",
    L" ",
    L"; Script generated with Lumora Wizard for NSIS (v1.17.01)",
    L"!echo \"Lumora for NSIS (Build 2022.1). Copyright (C) Lumora Software. Graphics file.\"",
    L" ",
    L"; Unique identifier of project: (Comment out this symbol to switch the design of installer)",
    L"!define LUMORA_PROJECT_UID \"{App|1.0|Pub|www.app.example|12345|2027-01-01 05:30:00}\"",
    L" ",
    L"; Compression",
    L"SetCompressor lzma",
    L" ",
    L"; Installer icon",
    L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"",
    L"; Uninstaller icon",
    L"!define MUI_UNICON \"Icons\\un.ico\"",
    L" ",
    L"; License page selection ",
    L"!define MUI_LICENSEPAGE_CHECKBOX true",
    L" ",
    L"; Print button on License page (Use absolute path to file)",
    L"!define LUMORA_PRINT_LICENSE \"C:\\Proj\\License.txt\"",
    L" ",
    L"; Save button on License page (Use absolute path to file)",
    L"!define LUMORA_SAVE_LICENSE \"C:\\Proj\\License.txt\"",
    L" ",
    L"; Comment out this line if you do not wish to show a splash picture",
    L"!define LUMORA_SPLASH_BITMAP \"splash.bmp\"",
    L"!define LUMORA_SPLASH_BITMAP_TIME 2500 ; Time in miliseconds",
    L" ",
    L"; Installer background picture",
    L"!define LUMORA_BACKGROUND_BITMAP \"Gfx\\bg.bmp\" ; 690x496 px",
    L"!define LUMORA_SMALL_BITMAP \"Gfx\\bg-inner.bmp\" ; 450x228 px",
    L"; Support for RTL languages (Note that some RTL languages require Unicode build of NSIS 2 or NSIS 3.)",
    L"!define LUMORA_SMALL_BITMAP_RTL \"Gfx\\bg-inner-rtl.bmp\" ; 450x228 px",
    L" ",
    L"; Color of labels in installer - all visible texts. Format: 0xRRGGBB",
    L"!define LUMORA_LABELS_TEXT_COLOR \"0xFFFFFF\"",
    L"; Color of headers (usually at the top of page) ",
    L"!define LUMORA_HEADER_TEXT_COLOR \"0x123456\"",
    L" ",
    L"; See documentation for details about creating button picture",
    L"!define LUMORA_BUTTON_BITMAP \"..\\Pics\\buttons.bmp\" ; 83x104 px - 4 states: normal, focused, pressed, disabled",
    L" ",
    L"; Color for button texts for Normal/Focused/Pressed/Disabled state. Format: 0xRRGGBB",
    L"!define LUMORA_BUTTONS_TEXT_COLOR \"0x000000\"",
    L"!define LUMORA_BUTTONS_TEXT_COLOR_FOCUSED \"0xFF0000\"",
    L"!define LUMORA_BUTTONS_TEXT_COLOR_PRESSED \"0x00FF00\"",
    L"!define LUMORA_BUTTONS_TEXT_COLOR_DISABLED \"0x808080\"",
    L" ",
    L"; End of file (EOF)",
};

// Lines of L from the one equal to First, Count of them.
std::vector<std::wstring> Block(const std::vector<std::wstring>& L, const std::wstring& First, size_t Count)
{
    // The match is on the whole line and the first one wins. The end is capped at the size of L,
    // so a Count that reaches past the last line gives a shorter block instead of running over.
    for (size_t I = 0; I < L.size(); ++I)
        if (L[I] == First) return {L.begin() + I, L.begin() + std::min(L.size(), I + Count)};
    // No match gives an empty block. That makes a Count of 1 with a check for size 1 a test for
    // the presence of a line, while callers that index the result rely on First being there.
    return {};
}

bool HasLineStarting(const std::vector<std::wstring>& L, const std::wstring& Prefix)
{
    // Searching backwards from position 0 can only match at the start, so the rest of a long line
    // is not scanned.
    for (const auto& Line : L)
        if (Line.rfind(Prefix, 0) == 0) return true;
    return false;
}

} // namespace

TEST(GraphicsCode, AFullNewScriptIncludeLineForLine)
{
    const auto Lines = GraphicsCodeLines(FullNewScript());
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(Lines.size(), FullNewScriptLines.size());
    for (size_t I = 0; I < Lines.size(); ++I) EXPECT_EQ(Lines[I], FullNewScriptLines[I]) << "line " << I + 1;
    // The banner is a box drawn in comments: two characters of comment lead and 40 of frame, 42 in
    // all. A text of another width would push out its right edge.
    for (size_t I = 0; I < 8; ++I) EXPECT_EQ(Lines[I].size(), 42u) << "banner line " << I + 1;
}

TEST(GraphicsCode, ThePlainestNewScriptKeepsOnlyTheAlwaysLines)
{
    TGraphicsSettings S; // nothing chosen, code 255: no compression line
    S.CompressionIndex = 255;
    const auto L = GraphicsCodeLines(S);
    // The heading and its separator stay even when no compressor line follows, so the sections
    // keep their order and can be found by heading.
    EXPECT_EQ(Block(L, L"; Compression", 2), (std::vector<std::wstring>{L"; Compression", L" "}));
    EXPECT_EQ(Block(L, L"; License page selection ", 3),
              (std::vector<std::wstring>{L"; License page selection ", L" ", L"; Installer background picture"}));
    // With no background the two picture defines are still written. The inner name is built from
    // an empty path and is therefore just "-inner".
    EXPECT_EQ(Block(L, L"; Installer background picture", 4),
              (std::vector<std::wstring>{L"; Installer background picture",
                                         L"!define LUMORA_BACKGROUND_BITMAP \"\" ; 690x496 px",
                                         L"!define LUMORA_SMALL_BITMAP \"-inner\" ; 450x228 px", L" "}));
    // The 14 lines that go are the compressor, the licence check box, three each for the print and
    // save buttons (comment, define, blank), four for the splash and two for the RTL picture: 1 +
    // 1 + 3 + 3 + 4 + 2.
    EXPECT_EQ(L.size(), FullNewScriptLines.size() - 14);
    for (const auto& Line : L) EXPECT_FALSE(Line.empty()) << "separators are one blank, never empty";
}

TEST(GraphicsCode, CompressionOfANewScriptFollowsItsCode)
{
    // Code 3 switches to another command, SetCompress off. Codes 4 and 255 write no command, so
    // the line after the heading is already the separator.
    const struct {
        int Code;
        const wchar_t* Line;
    } Cases[] = {{0, L"SetCompressor zlib"}, {1, L"SetCompressor bzip2"}, {2, L"SetCompressor lzma"},
                 {3, L"SetCompress off"},    {4, L" "},                   {255, L" "}};
    for (const auto& C : Cases) {
        TGraphicsSettings S;
        S.CompressionIndex = static_cast<std::uint8_t>(C.Code);
        // Element 0 is the heading, so element 1 is the compressor line or, without one, the
        // blank.
        EXPECT_EQ(Block(GraphicsCodeLines(S), L"; Compression", 2)[1], C.Line) << C.Code;
    }
}

// A conversion keeps the script's own compression, whatever a new-script run
// of the same session chose before.
TEST(GraphicsCode, AConversionWritesTheScriptsOwnCompression)
{
    TGraphicsSettings S;
    S.IsConvert = true;
    S.CompressionIndex = 1; // left over from an earlier new-script run
    S.CompressorLines = {L"SetCompressor /SOLID lzma", L"SetCompressorDictSize 32"};
    // Four lines cover the heading, both kept lines and the separator. A line made from code 1
    // would be SetCompressor bzip2 and would show up inside this block.
    EXPECT_EQ(Block(GraphicsCodeLines(S), L"; Compression", 4),
              (std::vector<std::wstring>{L"; Compression", L"SetCompressor /SOLID lzma", L"SetCompressorDictSize 32",
                                         L" "}));
    // An empty list means the script named no compressor. The include then writes none either and
    // does not fall back to code 1.
    S.CompressorLines.clear();
    EXPECT_EQ(Block(GraphicsCodeLines(S), L"; Compression", 2), (std::vector<std::wstring>{L"; Compression", L" "}));
}

TEST(GraphicsCode, LicenceAcceptanceComesFromTheConverterOrTheFirstCheckedChoice)
{
    // IsConvert decides which fields count. For a conversion the two flags are written
    // independently, so both defines can appear and Selection is ignored. For a new script
    // Selection alone decides: 1 gives the check box, 2 the radio buttons, and 0 or 3 nothing,
    // whatever the flags say.
    const struct {
        bool IsConvert, CheckBox, Radio;
        int Selection;
        std::vector<std::wstring> Lines;
    } Cases[] = {
        {true, true, true, 2,
         {L"!define MUI_LICENSEPAGE_CHECKBOX true", L"!define MUI_LICENSEPAGE_RADIOBUTTONS true"}},
        {true, false, true, 1, {L"!define MUI_LICENSEPAGE_RADIOBUTTONS true"}},
        {true, false, false, 1, {}},
        {false, true, true, 0, {}}, // the classic button, whatever the converter object says
        {false, false, false, 1, {L"!define MUI_LICENSEPAGE_CHECKBOX true"}},
        {false, false, false, 2, {L"!define MUI_LICENSEPAGE_RADIOBUTTONS true"}},
        {false, false, false, 3, {}}, // the print box checked first
    };
    for (const auto& C : Cases) {
        TGraphicsSettings S;
        S.IsConvert = C.IsConvert;
        S.LicenseCheckBOx = C.CheckBox;
        S.LicenseRadiobuttons = C.Radio;
        S.LicenseSelection = C.Selection;
        // The two extra lines are the heading and the closing blank. Asking for the blank catches
        // a surplus define: a row that expects none reads two lines, and a define would stand
        // where the blank should be.
        auto L = Block(GraphicsCodeLines(S), L"; License page selection ", C.Lines.size() + 2);
        std::vector<std::wstring> Expected = {L"; License page selection "};
        Expected.insert(Expected.end(), C.Lines.begin(), C.Lines.end());
        Expected.push_back(L" ");
        // The message runs the four inputs together as digits, so a failure of the first row shows
        // 1112.
        EXPECT_EQ(L, Expected) << C.IsConvert << C.CheckBox << C.Radio << C.Selection;
    }
}

TEST(GraphicsCode, PathsAreMadeRelativeOnlyWhereTheyShouldBe)
{
    // Without a script every path stays as typed.
    TGraphicsSettings S = FullNewScript();
    // With no script there is no folder to be relative to, so even files under C:\Proj keep their
    // full path.
    S.ScriptFile.clear();
    auto L = GraphicsCodeLines(S);
    EXPECT_EQ(Block(L, L"; Installer background picture", 2)[1],
              L"!define LUMORA_BACKGROUND_BITMAP \"C:\\Proj\\Gfx\\bg.bmp\" ; 690x496 px");
    EXPECT_EQ(Block(L, L"; Uninstaller icon", 2)[1], L"!define MUI_UNICON \"C:\\Proj\\Icons\\un.ico\"");

    // The converter's icons win over the fields and are written as found;
    // a JPEG background keeps its extension in the inner names.
    S = FullNewScript();
    // Set beside InstIcon, which FullNewScript already fills, so the expected line also shows
    // which of the two fields wins.
    S.MuiIcon = L"D:\\Icons\\app.ico";
    S.MuiUnIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
    S.Background = L"C:\\Proj\\bg.jpg";
    S.LicenseFile = L"C:\\Proj\\Lic \"1\".txt";
    L = GraphicsCodeLines(S);
    EXPECT_EQ(Block(L, L"; Installer icon", 4),
              (std::vector<std::wstring>{L"; Installer icon", L"!define MUI_ICON \"D:\\Icons\\app.ico\"",
                                         L"; Uninstaller icon",
                                         L"!define MUI_UNICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico\""}));
    // A symbol the converted script defines itself gets no define here, neither
    // from the converter nor from the field.
    for (const bool Un : {false, true}) {
        // A fresh copy for each pass, so only one of the two icons is marked as defined in the
        // script and the other must still get its define.
        TGraphicsSettings K = S;
        (Un ? K.MuiUnIconInScript : K.MuiIconInScript) = true;
        const std::wstring Found = L"!define MUI_ICON \"D:\\Icons\\app.ico\"";
        const std::wstring UnFound =
            L"!define MUI_UNICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico\"";
        // In the first pass MUI_ICON turns into the comment and MUI_UNICON is written; in the
        // second it is the other way round. The comment takes the place of the define, so the
        // block stays four lines long.
        EXPECT_EQ(Block(GraphicsCodeLines(K), L"; Installer icon", 4),
                  (std::vector<std::wstring>{
                      L"; Installer icon",
                      Un ? Found : L"; MUI_ICON is defined in the script, where each of its builds sets its own",
                      L"; Uninstaller icon",
                      Un ? L"; MUI_UNICON is defined in the script, where each of its builds sets its own" : UnFound}));
    }
    // L still holds the lines made from S before the loop, which changed only its copies.
    // C:\Proj\bg.jpg becomes bg.jpg beside the script, and the inner name follows from it.
    EXPECT_EQ(Block(L, L"; Installer background picture", 3),
              (std::vector<std::wstring>{L"; Installer background picture",
                                         L"!define LUMORA_BACKGROUND_BITMAP \"bg.jpg\" ; 690x496 px",
                                         L"!define LUMORA_SMALL_BITMAP \"bg-inner.jpg\" ; 450x228 px"}));
    // The licence path is quoted by the NSIS rules and never made relative.
    EXPECT_EQ(Block(L, L"; Print button on License page (Use absolute path to file)", 2)[1],
              L"!define LUMORA_PRINT_LICENSE \"C:\\Proj\\Lic $\\\"1$\\\".txt\"");
}

TEST(GraphicsCode, ColoursAreWrittenAsTyped)
{
    TGraphicsSettings S;
    // Neither value has the 0xRRGGBB form: one is a word and the other has only five digits. They
    // must arrive unchanged, since the include neither checks nor completes a colour.
    S.TextColor = L"white";
    S.ButtonsDownColor = L"0x00FF0";
    auto L = GraphicsCodeLines(S);
    EXPECT_EQ(Block(L, L"!define LUMORA_LABELS_TEXT_COLOR \"white\"", 1).size(), 1u);
    EXPECT_EQ(Block(L, L"!define LUMORA_BUTTONS_TEXT_COLOR_PRESSED \"0x00FF0\"", 1).size(), 1u);
    // An option that is off leaves out its explaining comment together with its defines, so
    // searching for the comment is enough to show that the whole section is gone.
    EXPECT_FALSE(HasLineStarting(L, L"; Comment out this line"));
    EXPECT_FALSE(HasLineStarting(L, L"; Print button"));
    EXPECT_FALSE(HasLineStarting(L, L"; Support for RTL"));
}

// Any value of a quoted define stays one NSIS word, also where the skin uses
// the symbol inside double quotes: its double quotes are escaped and its line
// breaks written as escapes; values without quotes are as before.
TEST(GraphicsCode, EveryQuotedValueStaysOneNsisWord)
{
    TGraphicsSettings S;
    S.LMP_UID = L"{The \"Best\" App|1.0}";
    // The apostrophe is here to show what is not escaped: only the double quotes turn into $\", in
    // the background name and in the inner name derived from it. ScriptFile is empty, so the paths
    // stay absolute.
    S.Background = L"C:\\It's \"here\"\\bg.bmp";
    S.TextColor = L"0xFFFFFF";
    S.UseSplash = true;
    S.SplashBitmap = L"C:\\splash\"1\".bmp";
    const auto L = GraphicsCodeLines(S);
    // Each expected line is looked up by its full text, so the order of the defines does not
    // matter here. The last one shows that an icon which was never chosen still gets a define with
    // an empty value.
    for (const wchar_t* Line : {
             L"!define LUMORA_PROJECT_UID \"{The $\\\"Best$\\\" App|1.0}\"",
             L"!define LUMORA_BACKGROUND_BITMAP \"C:\\It's $\\\"here$\\\"\\bg.bmp\" ; 690x496 px",
             L"!define LUMORA_SMALL_BITMAP \"C:\\It's $\\\"here$\\\"\\bg-inner.bmp\" ; 450x228 px",
             L"!define LUMORA_SPLASH_BITMAP \"C:\\splash$\\\"1$\\\".bmp\"",
             L"!define LUMORA_LABELS_TEXT_COLOR \"0xFFFFFF\"",
             L"!define MUI_ICON \"\"",
         })
        EXPECT_EQ(Block(L, Line, 1).size(), 1u) << platform::WideToUtf8(Line);
}

TEST(GraphicsCode, NamesDerivedFromTheScriptAndTheBackground)
{
    // Folder and name are simply joined before the suffix, so the folder must bring its own
    // backslash, and an empty name leaves only the suffix.
    EXPECT_EQ(GraphicsIncludeName(L"C:\\p\\", L"setup"), L"C:\\p\\setup.graphics.nsh");
    EXPECT_EQ(GraphicsIncludeName(L"C:\\p\\", L""), L"C:\\p\\.graphics.nsh");
    // The inner name is the path without its last four characters, then -inner or -inner-rtl, then
    // the extension with its dot. For bg.jpeg the four characters are "jpeg", which leaves "bg."
    // and gives bg.-inner.jpeg. A dot in a folder name is no extension: C:\my.pics\bg loses "s\bg"
    // and gets nothing appended. The four characters of a.bm are the whole name.
    const struct {
        const wchar_t* B;
        const wchar_t* Inner;
        const wchar_t* Rtl;
    } Cases[] = {
        {L"C:\\Pics\\bg.bmp", L"C:\\Pics\\bg-inner.bmp", L"C:\\Pics\\bg-inner-rtl.bmp"},
        {L"C:\\Pics\\bg.jpeg", L"C:\\Pics\\bg.-inner.jpeg", L"C:\\Pics\\bg.-inner-rtl.jpeg"}, // four characters go
        {L"C:\\my.pics\\bg", L"C:\\my.pic-inner", L"C:\\my.pic-inner-rtl"}, // no extension after the last folder
        {L"a.bm", L"-inner.bm", L"-inner-rtl.bm"},
        {L"", L"-inner", L"-inner-rtl"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(InnerPictureName(C.B), C.Inner) << platform::WideToUtf8(C.B);
        EXPECT_EQ(InnerPictureName(C.B, true), C.Rtl) << platform::WideToUtf8(C.B);
    }
    // The folder keeps its closing backslash, so a file name can be appended directly. A drive
    // colon also ends a folder, and a bare name has none.
    EXPECT_EQ(PictureFolder(L"C:\\Pics\\bg.bmp"), L"C:\\Pics\\");
    EXPECT_EQ(PictureFolder(L"C:bg.bmp"), L"C:");
    EXPECT_EQ(PictureFolder(L"bg.bmp"), L"");
    // The result starts with a blank so that it can follow a program name, and the quotes keep a
    // path with blanks as one argument.
    EXPECT_EQ(SplicerParams(L"-c", L"C:\\My Pics\\bg.bmp"), L" -c \"C:\\My Pics\\bg.bmp\"");
}

// The converter's rewrite moves the script's compressor lines to the include,
// which sets exactly those again; per-file switches stay where they are.
TEST(GraphicsCode, TheConverterHandsOverTheCompressorItMoves)
{
    // Script is the text before the conversion, and Kept is what the analyzer must hand to the
    // include. A kept line loses its indentation but not its trailing comment, as the tab and ";
    // big" in the second row show.
    const struct {
        std::vector<std::wstring> Script;
        std::vector<std::wstring> Kept;
    } Cases[] = {
        {{L"!include \"MUI2.nsh\"", L"SetCompressor /SOLID lzma", L"Name \"A\"", L"Section", L"  SetCompress off",
          L"SectionEnd"},
         {L"SetCompressor /SOLID lzma"}},
        {{L"!include \"MUI2.nsh\"", L"\tSetCompressorDictSize 64 ; big", L"Section", L"SectionEnd"},
         {L"SetCompressorDictSize 64 ; big"}},
        // A comment, another command that names the word, the lower-case
        // spelling the rewrite leaves alone: nothing to keep.
        {{L"!include \"MUI2.nsh\"", L"; SetCompressor bzip2", L"DetailPrint \"SetCompressor\"", L"setcompressor zlib",
          L"Section", L"SectionEnd"},
         {}},
    };
    for (const auto& C : Cases) {
        TScriptLines Lines(C.Script);
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        A.IsConvert = true;
        // The order matters: Analyze reads the script first, UpdateFile then rewrites Lines in
        // place, and only after both are the handed-over lines and the remaining script compared.
        // R passes through both calls.
        A.Analyze(Lines, R);
        A.UpdateFile(L"C:\\p\\setup.nsi", Lines, R);
        EXPECT_EQ(A.CompressorLines, C.Kept);
        for (int I = 0; I < Lines.Count(); ++I)
            if (Lines.Get(I).find(L"SetCompressor") == 0) ADD_FAILURE() << "left in the script: " << I;
        const auto All = Lines.Lines();
        // A script line must survive if it lacks the word or has it beyond index 1. The
        // tab-indented command has it at 1 and counts as moved. "; SetCompressor bzip2" has it at
        // 2 and must stay, as must SetCompress off, which does not contain the longer word.
        for (const auto& Line : C.Script)
            if (Line.find(L"SetCompressor") == std::wstring::npos || Line.find(L"SetCompressor") > 1)
                EXPECT_NE(std::find(All.begin(), All.end(), Line), All.end())
                    << "changed: " << platform::WideToUtf8(Line);
    }
}

#ifdef LUMORA_NSISDIR
namespace {

// Compiles Script inside Dir, so that its relative includes and files are found there, and returns
// what makensis printed on both streams, read back from a log file. LUMORA_NSISDIR is a string
// literal that is joined into the command at compile time. Rc receives the raw status of
// std::system: 0 means success, but another value need not be the exit code itself.
std::string RunMakensis(const std::filesystem::path& Dir, const std::string& Script, int& Rc)
{
    const auto Log = Dir / (Script + ".log");
    const std::string Cmd = "cd '" + Dir.string() + "' && NSISDIR='" LUMORA_NSISDIR "' /usr/bin/makensis -V4 '" +
                            Script + "' > '" + Log.string() + "' 2>&1";
    Rc = std::system(Cmd.c_str());
    std::ifstream In(Log);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

std::wstring Wide(const std::filesystem::path& P) { return platform::Utf8ToWide(P.string()); }

} // namespace

// Every define the include makes is read by a script, so a malformed line
// (a lost quote, a tail that is no comment) fails the compile.
TEST(GraphicsCodeCompile, TheIncludeCompilesAndItsSymbolsArriveAsWritten)
{
    TTempDir Dir;
    // The File commands of the script need these files to exist, but only pack them, so one letter
    // is enough content. The two inner names must be the ones the include derives from bg.bmp.
    for (const char* F : {"License.txt", "splash.bmp", "bg.bmp", "bg-inner.bmp", "bg-inner-rtl.bmp", "buttons.bmp"})
        platform::WriteFileBytes(Dir.File(F), "x");
    TGraphicsSettings S = FullNewScript();
    S.ScriptFile = Dir.File("setup.nsi");
    S.UninstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
    // Bare names, so the written values do not depend on the temporary folder and the log can be
    // searched for print=License.txt.
    S.LicenseFile = L"License.txt";
    S.SplashBitmap = L"splash.bmp";
    S.Background = L"bg.bmp";
    S.ButtonsPicture = L"buttons.bmp";
    ASSERT_TRUE(SaveTextFile(Dir.File("setup.graphics.nsh"), GraphicsCodeLines(S)));
    // The graphics include comes before the page macros, because those read its MUI_ defines. The
    // echoes then bring the plain symbols into the log, and the File lines in the section use the
    // picture symbols as real paths.
    const std::vector<std::wstring> Script = {
        L"Unicode true",
        L"!include \"MUI2.nsh\"",
        L"!include \"setup.graphics.nsh\"",
        L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"",
        L"Name \"Graphics\"",
        L"OutFile \"setup.exe\"",
        L"RequestExecutionLevel user",
        L"!insertmacro MUI_PAGE_LICENSE \"License.txt\"",
        L"!insertmacro MUI_PAGE_INSTFILES",
        L"!insertmacro MUI_UNPAGE_INSTFILES",
        L"!insertmacro MUI_LANGUAGE \"English\"",
        L"!echo \"uid=${LUMORA_PROJECT_UID}\"",
        L"!echo \"print=${LUMORA_PRINT_LICENSE} save=${LUMORA_SAVE_LICENSE}\"",
        L"!echo \"time=${LUMORA_SPLASH_BITMAP_TIME}\"",
        L"!echo \"colours=${LUMORA_LABELS_TEXT_COLOR} ${LUMORA_HEADER_TEXT_COLOR} ${LUMORA_BUTTONS_TEXT_COLOR} "
        L"${LUMORA_BUTTONS_TEXT_COLOR_FOCUSED} ${LUMORA_BUTTONS_TEXT_COLOR_PRESSED} "
        L"${LUMORA_BUTTONS_TEXT_COLOR_DISABLED}\"",
        L"Section",
        L"  File \"${LUMORA_SPLASH_BITMAP}\"",
        L"  File \"${LUMORA_BACKGROUND_BITMAP}\"",
        L"  File \"${LUMORA_SMALL_BITMAP}\"",
        L"  File \"${LUMORA_SMALL_BITMAP_RTL}\"",
        L"  File \"${LUMORA_BUTTON_BITMAP}\"",
        L"  WriteUninstaller \"$INSTDIR\\uninst.exe\"",
        L"SectionEnd",
        L"Section Uninstall",
        L"SectionEnd",
    };
    ASSERT_TRUE(SaveTextFile(Dir.File("setup.nsi"), Script));
    int Rc = -1;
    const std::string Log = RunMakensis(Dir.Path(), "setup.nsi", Rc);
    ASSERT_EQ(Rc, 0) << Log;
    // The first four texts come from the script's own echoes and show the values after expansion.
    // The compressor message follows from code 2, and the last text is printed by the include
    // itself.
    for (const char* Needle :
         {"uid={App|1.0|Pub|www.app.example|12345|2027-01-01 05:30:00}", "print=License.txt save=License.txt",
          "time=2500", "colours=0xFFFFFF 0x123456 0x000000 0xFF0000 0x00FF00 0x808080",
          "Using lzma compression", "Graphics file."})
        EXPECT_NE(Log.find(Needle), std::string::npos) << Needle << "\n" << Log;
}

// A product name with double quotes, as the wizard's identifier carries it
// into the include: the new script and its include compile.
TEST(GraphicsCodeCompile, ANewScriptForAProductNameWithDoubleQuotesCompiles)
{
    SetLanguageFile(NativeSourcePath("resources/English.lng"));
    TTempDir Dir;
    platform::WriteFileBytes(Dir.File("app.exe"), "MZ stand-in");
    const std::wstring Name = L"The \"Best\" App";
    TScriptGen G;
    G.ModernUI = true;
    G.AppName = Name;
    G.Version = L"1.0";
    G.InstDir = L"$PROGRAMFILES\\Best";
    G.ExeInst = L"setup.exe";
    G.LangList = {L"English"};
    // The identifier carries the name with its raw double quotes; escaping is left to the code
    // that writes it. The four bars in a row enclose three empty fields.
    G.LMP_UID = L"{" + Name + L"|1.0||||12345|2027-01-01 05:30:00}";
    TSection Main;
    // The group is passed a pointer to Main, so Main has to live at least until Generate is done.
    Main.Files = {Dir.File("app.exe") + L"|$INSTDIR|4"};
    G.AssignGroups({{L"Main", &Main}});
    TStrings Lines;
    G.Generate(Lines, L"C:\\Proj\\setup.nsi");
    // Single quotes around the echo, because the expanded value contains double quotes that would
    // end a double-quoted word early.
    Lines.push_back(L"!echo 'uid=${LUMORA_PROJECT_UID}'");
    ASSERT_TRUE(SaveTextFile(Dir.File("setup.nsi"), SplitLines(JoinLines(Lines))));
    TGraphicsSettings S;
    // Script and include must carry the same identifier, so it is copied from the generator and
    // not built a second time.
    S.LMP_UID = G.LMP_UID;
    S.InstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico";
    S.UninstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
    ASSERT_TRUE(SaveTextFile(Dir.File("setup.graphics.nsh"), GraphicsCodeLines(S)));
    int Rc = -1;
    const std::string Log = RunMakensis(Dir.Path(), "setup.nsi", Rc);
    ASSERT_EQ(Rc, 0) << Log;
    // The log shows plain double quotes: the $\" written into the include is turned back into a
    // quote when makensis reads the define.
    EXPECT_NE(Log.find("uid={The \"Best\" App|1.0|"), std::string::npos) << Log;
}

// The installer of a converted script is compressed as before the conversion.
TEST(GraphicsCodeCompile, AConvertedScriptKeepsItsCompression)
{
    // A null Compressor adds no line at all, and the expected zlib is then the default of NSIS.
    const struct {
        const wchar_t* Compressor; // the script's own line, or none
        const char* Expected;
    } Cases[] = {
        {L"SetCompressor /SOLID lzma", "Using lzma (compress whole) compression"},
        {L"SetCompressor bzip2", "Using bzip2 compression"},
        {nullptr, "Using zlib compression"},
    };
    for (const auto& C : Cases) {
        TTempDir Dir;
        std::vector<std::wstring> Script = {L"!include \"MUI2.nsh\"", L"Name \"Kept\"", L"OutFile \"kept.exe\""};
        if (C.Compressor) Script.push_back(C.Compressor);
        Script.insert(Script.end(), {L"!insertmacro MUI_PAGE_INSTFILES", L"!insertmacro MUI_LANGUAGE \"English\"",
                                     L"Section \"Main\" SEC01", L"  DetailPrint \"hello\"", L"SectionEnd"});
        TScriptLines Lines(Script);
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        // The identifier and the conversion flag are set before Analyze, which together with
        // UpdateFile produces the state that the settings below copy.
        A.LMP_UID = L"{kept}";
        A.IsConvert = true;
        A.Analyze(Lines, R);
        // The path here serves only as a name; the rewritten script itself is saved to the
        // temporary folder further down.
        A.UpdateFile(L"C:\\Proj\\kept.nsi", Lines, R); // as the wizard names it
        TGraphicsSettings S;
        S.LMP_UID = A.LMP_UID;
        S.IsConvert = A.IsConvert;
        S.CompressorLines = A.CompressorLines;
        // Code 1 stands for bzip2, so if a conversion used it, the rows for lzma and for the zlib
        // default would fail with the wrong message in the log.
        S.CompressionIndex = 1; // what an earlier new-script run left
        S.InstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico";
        S.UninstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
        ASSERT_TRUE(SaveTextFile(Dir.File("kept.graphics.nsh"), GraphicsCodeLines(S)));
        // Lines now holds the rewritten script, from which the compressor line was moved. The
        // expected compression can reach the installer only through the include saved just above.
        ASSERT_TRUE(Lines.SaveToFile(Dir.File("kept.nsi")));
        int Rc = -1;
        const std::string Log = RunMakensis(Dir.Path(), "kept.nsi", Rc);
        ASSERT_EQ(Rc, 0) << Log;
        EXPECT_NE(Log.find(C.Expected), std::string::npos) << C.Expected << "\n" << Log;
    }
}
#endif
