/*
 * Checks the in-memory line list of a script from text to file: splitting and joining, edits by
 * index, reads of long lines, and loading and saving by encoding. Results are mostly compared with
 * a plain vector of wide strings, taken from Lines(). Each test builds its own list, so the tests
 * share no state and may run in any order.
 */
#include "ConverterTestSupport.h"
#include "TestFiles.h"

TEST(ScriptLines, CountLeavesOutTheFinalBreakAndReadsPastTheEndAsEmpty)
{
    TScriptLines L;
    L.SetText(L"a\r\nb\r\n");
    EXPECT_EQ(L.Count(), 2);
    L.SetText(L"a\r\n\r\n");
    EXPECT_EQ(L.Count(), 2) << "an empty line before the final break is a line";
    EXPECT_EQ(L.Get(1), L"");
    L.SetText(L"a\nb\rc");
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.Get(3), L"");
    EXPECT_EQ(L.Get(-1), L"");
    EXPECT_EQ(L.Get(1000), L"");
    EXPECT_EQ(L.Text(), L"a\r\nb\r\nc\r\n");
}

TEST(ScriptLines, InsertAtTheCountAppendsInOrderAndEditsShiftTheRest)
{
    TScriptLines L = MakeLines({L"a", L"b"});
    L.Insert(L.Count(), L"c");
    L.Insert(L.Count(), L"d");
    EXPECT_EQ(L.Lines(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    L.Insert(1, L"x");
    EXPECT_EQ(L.Lines(), (std::vector<std::wstring>{L"a", L"x", L"b", L"c", L"d"}));
    L.Delete(0);
    L.Put(3, L"D");
    EXPECT_EQ(L.Lines(), (std::vector<std::wstring>{L"x", L"b", L"c", L"D"}));
    L.Insert(7, L"beyond");  // past the count: nothing
    L.Delete(4);
    L.Put(9, L"no");
    EXPECT_EQ(L.Count(), 4);
}

TEST(ScriptLines, GapBufferKeepsOrderThroughScatteredEdits)
{
    // The same edits on a plain vector and on the line list.
    std::vector<std::wstring> Ref;
    TScriptLines L;
    unsigned Seed = 7;
    // The assignment runs first and the comma then yields bits 8 to 23 of the new seed. Unsigned
    // overflow wraps, so the fixed seed 7 replays the same edits on every run.
    auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 8) & 0xFFFF; };
    for (int Step = 0; Step < 5000; ++Step) {
        int N = static_cast<int>(Ref.size());
        unsigned Op = Next() % 4;
        // At may equal N, one past the last line: an insert then appends, while a delete or put
        // skips the step on both sides. With three lines it runs from 0 to 3.
        int At = N == 0 ? 0 : static_cast<int>(Next() % static_cast<unsigned>(N + 1));
        std::wstring T = std::to_wstring(Step);
        if (Op < 2 || N == 0) {
            Ref.insert(Ref.begin() + At, T);
            L.Insert(At, T);
        } else if (Op == 2 && At < N) {
            Ref.erase(Ref.begin() + At);
            L.Delete(At);
        } else if (At < N) {
            Ref[static_cast<size_t>(At)] = T;
            L.Put(At, T);
        }
    }
    EXPECT_EQ(L.Lines(), Ref);
}

TEST(ScriptLines, ReadsAtMost4096CharactersButKeepsTheWholeLine)
{
    std::wstring Long(5000, L'x');
    TScriptLines L = MakeLines({Long});
    EXPECT_EQ(L.Get(0).size(), 4096u);
    EXPECT_EQ(L.Read(0).size(), 4096u);
    EXPECT_EQ(L.ReadUpper(0), std::wstring(4096, L'X'));
    EXPECT_EQ(L.Full(0), Long);
    EXPECT_EQ(L.Text(), Long + L"\r\n");
}

TEST(ScriptLines, LoadsAndSavesInTheEncodingOfTheFile)
{
    TTempDir Dir;
    // The UTF-16 rows give their length of 16 bytes, because a plain literal would stop at the
    // first NUL inside them.
    struct Case {
        std::string Bytes;
        TTextEncoding Encoding;
    } Cases[] = {
        {"A\xE9\r\nb\r\n", TTextEncoding::Ansi},
        {"\xEF\xBB\xBF" "A\xC3\xA9\r\nb\r\n", TTextEncoding::Utf8},
        {std::string("\xFF\xFE" "A\0\xE9\0\r\0\n\0b\0\r\0\n\0", 16), TTextEncoding::Utf16LE},
        {std::string("\xFE\xFF\0A\0\xE9\0\r\0\n\0b\0\r\0\n", 16), TTextEncoding::Utf16BE},
    };
    for (const auto& C : Cases) {
        auto F = Dir.File("s.nsi");
        ASSERT_TRUE(platform::WriteFileBytes(F, C.Bytes));
        TScriptLines L;
        ASSERT_TRUE(L.LoadFromFile(F));
        EXPECT_EQ(L.Encoding, C.Encoding);
        EXPECT_EQ(L.Lines(), (std::vector<std::wstring>{L"A\xE9", L"b"}));
        // No encoding is passed here, so the list has to remember the one it loaded, byte order
        // mark included, for the bytes to match.
        ASSERT_TRUE(L.SaveToFile(F));
        EXPECT_EQ(ReadBytes(F), C.Bytes);
    }
    TScriptLines Missing;
    EXPECT_FALSE(Missing.LoadFromFile(Dir.File("none.nsi")));
}
