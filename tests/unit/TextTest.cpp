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

// Both sides of the seam read broken UTF-8 alike, as MultiByteToWideChar
// does: each sequence that breaks off is one U+FFFD, and the byte that broke
// it is read afresh, so no valid character is lost.
TEST(TextFile, BrokenUtf8BecomesOneReplacementPerBrokenSequence)
{
    const struct {
        const char* Bytes;
        std::wstring Text;
    } Cases[] = {
        {"a\xC3(b", L"a\xFFFD(b"},                  // a lead byte without its second byte
        {"\x80x", L"\xFFFDx"},                      // a lone continuation byte
        {"\xC0\xAFz", L"\xFFFD\xFFFDz"},            // an overlong "/": never a lead byte
        {"\xE2\x82z", L"\xFFFDz"},                  // a sequence cut short
        {"z\xE2\x82", L"z\xFFFD"},                  // cut short at the end
        {"\xE2(\xA1", L"\xFFFD(\xFFFD"},
        {"\xF0\x9F\x98z", L"\xFFFDz"},
        {"\xE1\x80\xC3\xA9", L"\xFFFD\xE9"},        // the byte that breaks it starts a character
        {"\xF8\x88\x80q", L"\xFFFD\xFFFD\xFFFDq"},  // no five-byte forms
        {"\xED\xA0\x80q", L"\xFFFD\xFFFDq"},        // an encoded surrogate
        {"caf\xC3\xA9 \xE2\x82\xAC", L"caf\xE9 \x20AC"},
    };
    for (const auto& C : Cases) EXPECT_EQ(platform::Utf8ToWide(C.Bytes), C.Text) << C.Bytes;
    // Beyond the basic plane: one character natively, a surrogate pair on Windows; the same bytes back.
    EXPECT_EQ(platform::WideToUtf8(platform::Utf8ToWide("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::WideToUtf8(L"x\xFFFD"), "x\xEF\xBF\xBD");
#ifndef _WIN32
    // Wine's MultiByteToWideChar drops a letter that follows a lead byte at the
    // very end; ours keeps it.
    EXPECT_EQ(platform::Utf8ToWide("\xE2z"), L"\xFFFDz");
#endif
}

// A script that is no whole text in the encoding its mark names is found
// before anything decodes it; bytes without a mark are ANSI, which any bytes are.
TEST(TextFile, BrokenTextIsFoundByItsMark)
{
    using namespace std::string_literals;
    const std::string Utf8 = "\xEF\xBB\xBF";
    const struct {
        std::string Bytes;
        bool Broken;
        TTextEncoding Encoding;
    } Cases[] = {
        {Utf8 + "Name \"caf\xC3\xA9 \xF0\x9F\x98\x80\"\r\n", false, TTextEncoding::Utf8},
        {Utf8, false, TTextEncoding::Utf8},
        {Utf8 + "a\xC3(b", true, TTextEncoding::Utf8},
        {Utf8 + "\x80", true, TTextEncoding::Utf8},
        {Utf8 + "\xC0\xAF", true, TTextEncoding::Utf8},
        {Utf8 + "ok\xE2\x82", true, TTextEncoding::Utf8},
        {Utf8 + "\xE0\x80\xAF", true, TTextEncoding::Utf8},     // overlong, three bytes
        {Utf8 + "\xED\xA0\x80", true, TTextEncoding::Utf8},     // a surrogate
        {Utf8 + "\xF4\x90\x80\x80", true, TTextEncoding::Utf8}, // beyond U+10FFFF
        {"\xFF\xFE" "A\0"s, false, TTextEncoding::Utf16LE},
        {"\xFF\xFE" "A\0B"s, true, TTextEncoding::Utf16LE},
        {"\xFE\xFF\0A\0"s, true, TTextEncoding::Utf16BE},
        {"a\xC3(b\x80\xC0\xAF\xFF", false, TTextEncoding::Ansi},
        {"", false, TTextEncoding::Ansi},
    };
    for (const auto& C : Cases) {
        TTextEncoding Enc = TTextEncoding::Ansi;
        EXPECT_EQ(BrokenText(C.Bytes, Enc), C.Broken) << C.Bytes;
        EXPECT_EQ(Enc, C.Encoding) << C.Bytes;
    }
}

// A save that fails part-way, on a full disk or at the rename, leaves the old
// file byte for byte and nothing beside it.
TEST(TextFile, ASaveThatFailsPartWayLeavesTheFileAsItWas)
{
    TTempDir Dir;
    const auto F = Dir.File("mine.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(F, "; hand-written\r\nName \"Mine\"\r\n"));
    const auto Before = Snapshot(Dir);
    for (auto Op : {platform::TFileOp::Write, platform::TFileOp::Replace}) {
        {
            TFileFaults Faults([Op](platform::TFileOp O, const std::wstring&) { return O == Op; });
            EXPECT_FALSE(SaveTextFile(F, {L"; the new script", L"Name \"New\""}));
        }
        EXPECT_EQ(Snapshot(Dir), Before) << static_cast<int>(Op);
    }
    ASSERT_TRUE(SaveTextFile(F, {L"new"}));
    EXPECT_EQ(Snapshot(Dir), (std::map<std::string, std::string>{{"mine.nsi", "new\r\n"}}));
}
