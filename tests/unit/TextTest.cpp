#include "core/IniFile.h"
#include "TestFiles.h"
#include "core/TextFile.h"

TEST(TextFile, DecodesEachByteOrderMarkAndAnsiOtherwise)
{
    struct Case {
        std::string Bytes;
        TTextEncoding Encoding;
    } Cases[] = {
        {"A\xE9\r\n", TTextEncoding::Ansi},
        {"\xEF\xBB\xBF" "A\xC3\xA9\r\n", TTextEncoding::Utf8},
        {std::string("\xFF\xFE" "A\0\xE9\0\r\0\n\0", 10), TTextEncoding::Utf16LE},
        {std::string("\xFE\xFF\0A\0\xE9\0\r\0\n", 10), TTextEncoding::Utf16BE},
    };
    for (const auto& C : Cases) {
        TTextEncoding Enc{};
        EXPECT_EQ(DecodeText(C.Bytes, Enc), L"A\xE9\r\n");
        EXPECT_EQ(Enc, C.Encoding);
        EXPECT_EQ(EncodeText(L"A\xE9\r\n", Enc), C.Bytes) << "written back with the same mark";
    }
}

TEST(TextFile, SplitsAtEveryLineBreakKindAndDropsOnlyAFinalBreak)
{
    EXPECT_EQ(SplitLines(L"a\r\nb\rc\nd"), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    EXPECT_EQ(SplitLines(L"a\r\n\r\n"), (std::vector<std::wstring>{L"a", L""}));
    EXPECT_TRUE(SplitLines(L"").empty());
    EXPECT_EQ(JoinLines({L"a", L""}), L"a\r\n\r\n");
}

TEST(TextFile, SavesLinesWithCrLfInTheGivenEncoding)
{
    TTempDir Dir;
    auto F = Dir.File("t.txt");
    ASSERT_TRUE(SaveTextFile(F, {L"x", L"y"}, TTextEncoding::Utf8));
    EXPECT_EQ(ReadBytes(F), "\xEF\xBB\xBFx\r\ny\r\n");
    std::vector<std::wstring> Lines;
    TTextEncoding Enc{};
    ASSERT_TRUE(LoadTextFile(F, Lines, Enc));
    EXPECT_EQ(Enc, TTextEncoding::Utf8);
    EXPECT_EQ(Lines, (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_FALSE(LoadTextFile(Dir.File("missing.txt"), Lines, Enc));
}

TEST(MemIniFile, MatchesSectionsAndKeysWithoutCaseAndTrims)
{
    TMemIniFile Ini;
    Ini.SetText(L"; comment\r\n  [Strings]  \r\n  Key One = text = more  \r\nkey one=second\r\n"
                L"; Hidden=1\r\n[fonts]\r\nSize=0x10\r\nBad=12a\r\n");
    EXPECT_EQ(Ini.ReadString(L"STRINGS", L"KEY ONE", L"-"), L"text = more");
    EXPECT_EQ(Ini.ReadString(L"Strings", L"Hidden", L"-"), L"-");
    EXPECT_EQ(Ini.ReadSection(L"strings"), (std::vector<std::wstring>{L"Key One"}));
    EXPECT_EQ(Ini.ReadInteger(L"Fonts", L"Size", 8), 16);
    EXPECT_EQ(Ini.ReadInteger(L"Fonts", L"Bad", 8), 8);
    EXPECT_EQ(Ini.ReadInteger(L"Fonts", L"Missing", 8), 8);
}

TEST(MemIniFile, MissingFileGivesAnEmptyReader)
{
    TMemIniFile Ini(L"/nonexistent/none.lng");
    EXPECT_FALSE(Ini.ValueExists(L"Strings", L"OK"));
}

// A text the ANSI code page lacks: the pair is written as UTF-8 with a mark;
// a script with a mark keeps it and its include becomes UTF-8; ANSI stays ANSI.
TEST(TextFile, ScriptAndIncludeEncodingsNeverLoseACharacter)
{
    const std::wstring Fits = L"Caf\xE9 \x20AC", Lacks = L"Caf\xE9 \x65E5\x672C";
    EXPECT_TRUE(FitsAnsi(Fits));
    EXPECT_FALSE(FitsAnsi(Lacks));
    EXPECT_FALSE(FitsAnsi(L"\x0100")) << "no best fit to A either";
    const struct {
        TTextEncoding Read;
        std::wstring Script, Include;
        TTextEncoding Script_, Include_;
    } Cases[] = {
        {TTextEncoding::Ansi, Fits, Fits, TTextEncoding::Ansi, TTextEncoding::Ansi},
        {TTextEncoding::Ansi, Lacks, Fits, TTextEncoding::Utf8, TTextEncoding::Utf8},
        {TTextEncoding::Ansi, Fits, Lacks, TTextEncoding::Utf8, TTextEncoding::Utf8},
        {TTextEncoding::Utf8, Fits, Fits, TTextEncoding::Utf8, TTextEncoding::Utf8},
        {TTextEncoding::Utf16LE, Lacks, Lacks, TTextEncoding::Utf16LE, TTextEncoding::Utf8},
        {TTextEncoding::Utf16BE, Fits, Fits, TTextEncoding::Utf16BE, TTextEncoding::Utf8},
    };
    for (const auto& C : Cases) {
        const TScriptEncodings E = ScriptEncodings(C.Read, C.Script, C.Include);
        EXPECT_EQ(E.Script, C.Script_);
        EXPECT_EQ(E.Include, C.Include_);
        TTextEncoding Back{};
        EXPECT_EQ(DecodeText(EncodeText(C.Script, E.Script), Back), C.Script);
        EXPECT_EQ(DecodeText(EncodeText(C.Include, E.Include), Back), C.Include);
    }
    TTempDir Dir;
    EXPECT_FALSE(SaveTextFile(Dir.File("lacks.nsi"), {Lacks}, TTextEncoding::Ansi)) << "never written as ?";
    EXPECT_FALSE(platform::FileExists(Dir.File("lacks.nsi")));
    EXPECT_TRUE(SaveTextFile(Dir.File("fits.nsi"), {Fits}, TTextEncoding::Ansi));
}
