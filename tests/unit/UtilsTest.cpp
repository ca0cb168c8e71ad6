#include "core/Platform.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

#include <gtest/gtest.h>

TEST(NsisQuote, PicksTheQuoteAndContinuesLines)
{
    struct Case {
        std::wstring In, Out;
    } Cases[] = {
        {L"", L"\"\""},
        {L"plain", L"\"plain\""},
        {L"say \"hi\"", L"'say \"hi\"'"},
        {L"it's \"x\"", L"`it's \"x\"`"},
        {L"it's \"x\" `y`", L"\"it's $\\\"x$\\\" `y`\""},
        {L"it's", L"\"it's\""},
        {L"A\r\nB", L"\"A$\\r$\\n \\\r\nB\""},
        {L"A\r\n\r\nB", L"\"A$\\r$\\n \\\r\n$\\r$\\n \\\r\nB\""},
        {L"A\nB\rC", L"\"A$\\r$\\n \\\r\nB$\\r$\\n \\\r\nC\""},
        // A line of its own ending in a backslash keeps it and its break.
        {L"C:\\dir\\\r\nB", L"\"C:\\dir\\$\\r$\\n \\\r\nB\""},
        // "$\" at the end would escape the closing quote: the backslash goes.
        {L"a$\\", L"\"a$$\""},
        {L"A\r\nB$\\", L"\"A$\\r$\\n \\\r\nB$$\""},
    };
    for (const auto& C : Cases) EXPECT_EQ(NsisQuote(C.In), C.Out) << C.Out.size();
}

// Values of single-line fields stay on one script line; defines stay one
// word inside another double-quoted string; comments take no break at all.
TEST(NsisQuote, OneLineDefineAndCommentForms)
{
    struct Case {
        std::wstring In, Line, Define, Comment;
    } Cases[] = {
        {L"plain", L"\"plain\"", L"\"plain\"", L"plain"},
        {L"say \"hi\"", L"'say \"hi\"'", L"\"say $\\\"hi$\\\"\"", L"say \"hi\""},
        {L"it's \"x\" `y`", L"\"it's $\\\"x$\\\" `y`\"", L"\"it's $\\\"x$\\\" `y`\"", L"it's \"x\" `y`"},
        {L"A\r\nB\nC\rD", L"\"A$\\r$\\nB$\\r$\\nC$\\r$\\nD\"", L"\"A$\\r$\\nB$\\r$\\nC$\\r$\\nD\"", L"A B C D"},
        {L"C:\\dir\\", L"\"C:\\dir\\\"", L"\"C:\\dir\\\"", L"C:\\dir"},
        // An escape typed in NSIS's own form is kept, not escaped again.
        {L"$\\\" $$ $INSTDIR", L"'$\\\" $$ $INSTDIR'", L"\"$\\\" $$ $INSTDIR\"", L"$\\\" $$ $INSTDIR"},
        {L"x$\\\r\ny", L"\"x$$\\$\\r$\\ny\"", L"\"x$$\\$\\r$\\ny\"", L"x$\\ y"},
        {L"end \\ \r\n", L"\"end \\ $\\r$\\n\"", L"\"end \\ $\\r$\\n\"", L"end"},
    };
    for (const auto& C : Cases) {
        const std::string In = platform::WideToUtf8(C.In);
        EXPECT_EQ(NsisQuoteLine(C.In), C.Line) << In;
        EXPECT_EQ(NsisQuoteDefine(C.In), C.Define) << In;
        EXPECT_EQ(CommentText(C.In), C.Comment) << In;
    }
}

// makensis reads "$\" right before the closing quote as an escaped quote, also
// after another dollar: a value that would be written so loses its final
// backslash, and the dollar before it stays a dollar.
TEST(NsisQuote, NoFormEndsInDollarBackslash)
{
    struct Case {
        std::wstring In, Line, Define;
        bool Ends;
    } Cases[] = {
        {L"C:\\Tools\\run$\\", L"\"C:\\Tools\\run$$\"", L"\"C:\\Tools\\run$$\"", true},
        {L"\\\\server\\software$$\\", L"\"\\\\server\\software$$\"", L"\"\\\\server\\software$$\"", true},
        {L"ends in $\\", L"\"ends in $$\"", L"\"ends in $$\"", true},
        {L"x\"$$\\", L"'x\"$$'", L"\"x$\\\"$$\"", true},
        {L"it's \"x\" $$\\", L"`it's \"x\" $$`", L"\"it's $\\\"x$\\\" $$\"", true},
        {L"a$\\$\\", L"\"a$\\$\"", L"\"a$\\$\"", true},
        // Endings that close as they are.
        {L"C:\\dir\\", L"\"C:\\dir\\\"", L"\"C:\\dir\\\"", false},
        {L"a$\\\\", L"\"a$\\\\\"", L"\"a$\\\\\"", false},
        {L"a$$", L"\"a$$\"", L"\"a$$\"", false},
        {L"x$\\\r\ny", L"\"x$$\\$\\r$\\ny\"", L"\"x$$\\$\\r$\\ny\"", false},
    };
    for (const auto& C : Cases) {
        const std::string In = platform::WideToUtf8(C.In);
        EXPECT_EQ(NsisQuoteLine(C.In), C.Line) << In;
        EXPECT_EQ(NsisQuoteDefine(C.In), C.Define) << In;
        if (C.In.find(L'\n') == std::wstring::npos) EXPECT_EQ(NsisQuote(C.In), C.Line) << In;
        EXPECT_EQ(EndsInDollarBackslash(C.In), C.Ends) << In;
    }
}

// Cut at the bound: the piece that does not fit goes whole, and what is left
// neither ends in "$\" nor in half a surrogate pair.
TEST(NsisQuote, TheCutLeavesNoEscapedQuoteNorHalfACharacter)
{
    const std::wstring A(MaxWordLength - 5, L'a'); // the opening quote and these leave four places
    const std::wstring Emoji = L"\xD83D\xDE00";
    struct Case {
        const char* Name;
        std::wstring In, Line;
    } Cases[] = {
        {"DollarDollarBackslash", A + L"$$\\xyz", L"\"" + A + L"$$\""},
        {"DollarBackslashEmoji", A + L"$\\" + Emoji, L"\"" + A + L"\""},
        {"EmojiAfterDollarBackslash", A.substr(1) + L"$\\" + Emoji + L"b", L"\"" + A.substr(1) + L"$\\" + Emoji + L"\""},
        {"EmojiAtTheEdge", A + L"aa" + Emoji, L"\"" + A + L"aa\""},
        {"CrLf", A + L"\r\nb", L"\"" + A + L"\""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(NsisQuoteLine(C.In), C.Line);
        for (const std::wstring& Q : {NsisQuoteLine(C.In), NsisQuoteDefine(C.In), NsisQuote(C.In)}) {
            ASSERT_GE(Q.size(), 3u);
            EXPECT_LE(Q.size(), MaxWordLength);
            EXPECT_NE(Q.substr(Q.size() - 3, 2), L"$\\") << "the closing quote is escaped";
            const wchar_t Last = Q[Q.size() - 2];
            EXPECT_FALSE(Last >= 0xD800 && Last <= 0xDBFF) << "a lone high surrogate";
        }
    }
}

// A value whose written form would pass MaxWordLength is cut between whole
// pieces: never inside an escape or a CR LF, and the quote still closes it.
TEST(NsisQuote, LongValuesAreCutBetweenWholePieces)
{
    const std::wstring Field(MaxFieldLength, L'"');
    EXPECT_EQ(NsisQuoteDefine(Field).size(), 3u * MaxFieldLength + 2) << "a field at its bound is never cut";
    for (const std::wstring& Unit : {std::wstring(L"a"), std::wstring(L"\""), std::wstring(L"$\\\""),
                                      std::wstring(L"\r\n"), std::wstring(L"$$")}) {
        std::wstring Long;
        while (Long.size() < 3 * MaxWordLength) Long += Unit;
        for (const std::wstring& Q : {NsisQuoteLine(Long), NsisQuoteDefine(Long), NsisQuote(Long)}) {
            EXPECT_LE(Q.size(), MaxWordLength);
            EXPECT_GT(Q.size(), MaxWordLength - 10);
            EXPECT_EQ(Q.back(), Q.front());
            EXPECT_NE(Q.substr(Q.size() - 3, 2), L"$\\") << "the closing quote is escaped";
        }
    }
    EXPECT_EQ(CommentText(std::wstring(2 * MaxWordLength, L'x')).size(), MaxWordLength);
}

TEST(TextHelpers, ReplaceCutSplitAndSearch)
{
    EXPECT_EQ(ReplaceAll(L"a$nlb$NLc$nl", L"$nl", L"\r\n"), L"a\r\nb$NLc\r\n");
    EXPECT_EQ(ReplaceAll(L"aaa", L"aa", L"b"), L"ba");

    std::wstring S = L"a|b|c", Head;
    CutFirst(S, L'|', Head);
    EXPECT_EQ(Head, L"a");
    EXPECT_EQ(S, L"b|c");
    S = L"abc";
    CutFirst(S, L'|', Head);
    EXPECT_EQ(Head, L"abc");
    EXPECT_EQ(S, L"");

    std::vector<std::wstring> List{L"stale"};
    SplitToStrings(L"a;;b;", L";", List);
    EXPECT_EQ(List, (std::vector<std::wstring>{L"a", L"", L"b"}));
    SplitToStrings(L"", L";", List);
    EXPECT_TRUE(List.empty());

    EXPECT_EQ(PosEx(L"$", L"a$b$c"), 2);
    EXPECT_EQ(PosEx(L"$", L"a$b$c", 3), 4);
    EXPECT_EQ(PosEx(L"$", L"a$b$c", 6), 0);
    EXPECT_EQ(PosEx(L"bc", L"abc", 3), 0);
}

TEST(TextHelpers, CommaTextItems)
{
    using L = std::vector<std::wstring>;
    struct Case {
        std::wstring In;
        L Out;
    } Cases[] = {
        {L"", {}},
        {L"English,German", {L"English", L"German"}},
        {L"  English  German ", {L"English", L"German"}},
        {L"\"Simp Chinese\",Dutch", {L"Simp Chinese", L"Dutch"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L"a,", {L"a", L""}},
    };
    for (const auto& C : Cases) EXPECT_EQ(CommaText(C.In), C.Out) << C.In.size();
}

TEST(Colours, HexTextsBothWays)
{
    EXPECT_EQ(ColorToHex(0x0000FF), L"FF0000");
    EXPECT_EQ(ColorToHex(0x0A0B0C), L"0C0B0A");
    // A system colour is written as its current RGB value.
    EXPECT_EQ(ColorToHex(0xFF000005), ColorToHex(platform::SysColor(5)));

    struct Case {
        std::wstring Text;
        bool Ok;
        std::uint32_t Color;
    } Cases[] = {
        {L"0xFF8000", true, 33023}, {L"ff8000", true, 33023}, {L"0xFF80", false, 0},
        {L"00FF8000", false, 0},   {L"0xGG0000", false, 0}, {L"0XFF8000", false, 0},
        {L"F", false, 0},          {L"", false, 0},         {L"0x0000", false, 0},
    };
    for (const auto& C : Cases) {
        std::uint32_t Color = 0xDEADBEEF;
        EXPECT_EQ(TryHexToColor(C.Text, Color), C.Ok) << C.Text.size();
        EXPECT_EQ(Color, C.Ok ? C.Color : 0xDEADBEEF) << "changed only on success";
    }
}

TEST(FinalStop, AddedUnlessThereIsAClosingMark)
{
    EXPECT_EQ(EnsureFinalStop(L"Done"), L"Done.");
    for (const wchar_t* T : {L"Done!", L"Done.", L"Done;", L"Done?"}) EXPECT_EQ(EnsureFinalStop(T), T);
}

TEST(ShortCuts, TextsTheFormLibraryReads)
{
    EXPECT_EQ(TextToShortCut(L"Ctrl+O"), scCtrl | 'O');
    EXPECT_EQ(TextToShortCut(L"Shift+Ctrl+Z"), scShift | scCtrl | 'Z');
    EXPECT_EQ(TextToShortCut(L"F3"), 0x72);
    EXPECT_EQ(TextToShortCut(L"Alt+Del"), scAlt | 0x2E);
    EXPECT_EQ(TextToShortCut(L"ctrl+n"), scCtrl | 'N');
    EXPECT_EQ(TextToShortCut(L"Hyper+Q"), 0);
    EXPECT_EQ(TextToShortCut(L"F0"), 0);
    EXPECT_EQ(ShortCutToText(scShift | scCtrl | 'Z'), L"Shift+Ctrl+Z");
}
