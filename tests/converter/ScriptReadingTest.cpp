// The script as makensis reads its lines: block comments and the blocks of
// the preprocessor around each line.
#include <gtest/gtest.h>

#include "ConverterTestSupport.h"
#include "converter/ScriptReading.h"
#include "core/Platform.h"

namespace {

// One source line for LiveText, together with the comment state it starts in and the one it must
// leave for the next line.
struct TLiveCase {
    const wchar_t* Line;
    bool InCommentBefore;
    const wchar_t* Live; // what makensis reads, comments blanked
    bool InCommentAfter;
};

} // namespace

TEST(ScriptReading, BlockCommentsStartWhereAWordStartsAndEndAnywhere)
{
    const TLiveCase Cases[] = {
        {L"Section \"a\" /* old */ SectionIn 1", false, L"Section \"a\"           SectionIn 1", false},
        {L"!define X a/*b*/c", false, L"!define X a/*b*/c", false},       // inside a word: part of it
        {L"DetailPrint \"/* not */\"", false, L"DetailPrint \"/* not */\"", false}, // inside a string
        {L"DetailPrint \"a$\\\" /* b\"", false, L"DetailPrint \"a$\\\" /* b\"", false}, // escaped quote
        {L"StrCpy $0 \"a\"/* c", false, L"StrCpy $0 \"a\"    ", true},     // right after a string
        {L"Name x ; /* a line comment", false, L"Name x ; /* a line comment", false},
        {L"# /*", false, L"# /*", false},
        {L"still */ Section \"b\"", true, L"         Section \"b\"", false},
        {L"a*/b", true, L"   b", false},
        {L"Section 4 of the LICENSE", true, L"       ", true},
        {L"x*/y", false, L"x*/y", false},
    };
    for (const auto& C : Cases) {
        // LiveText updates InComment in place, so a copy of the starting state goes in and the
        // table stays unchanged.
        bool InComment = C.InCommentBefore, Touched = false;
        const std::wstring Live = LiveText(C.Line, InComment, Touched);
        std::wstring Expected = C.Live;
        // The table may leave out trailing blanks, since blanking keeps the length of the line:
        // the LICENSE row lists 7 blanks and is padded to 24. Padding only lengthens, so a result
        // that is too short still fails.
        if (Expected.size() < Live.size()) Expected.resize(Live.size(), L' ');
        EXPECT_EQ(Live, Expected) << platform::WideToUtf8(C.Line);
        EXPECT_EQ(InComment, C.InCommentAfter) << platform::WideToUtf8(C.Line);
    }
}

TEST(ScriptReading, EachLineKnowsTheBlocksAroundIt)
{
    const TScriptLines L = MakeLines({
        L"Name x",                   // 0
        L"!ifdef A",                 // 1
        L"  !if ${B} > 1",           // 2
        L"    Section \"b\"",        // 3
        L"  !else",                  // 4
        L"  !endif",                 // 5
        L"!else ifdef C",            // 6
        L"  !macro M",               // 7
        L"    Function .onInit",     // 8
        L"  !macroend",              // 9
        L"!endif",                   // 10
        L"/* !ifdef D",              // 11
        L"!endif */ !ifndef E \\",   // 12
        L"  ; continued",            // 13
        L"Section",                  // 14
        L"!endif",                   // 15
        L"!endif",                   // 16: one too many, read at the top level
    });
    const std::vector<TLineReading> R = ReadScript(L);
    ASSERT_EQ(R.size(), 17u);
    const int Depth[] = {0, 0, 1, 2, 1, 1, 0, 1, 2, 1, 0, 0, 0, 0, 1, 0, 0};
    const TBlockMark Mark[] = {TBlockMark::None,  TBlockMark::Opens,  TBlockMark::Opens, TBlockMark::None,
                               TBlockMark::Else,  TBlockMark::Closes, TBlockMark::Else,  TBlockMark::Opens,
                               TBlockMark::None,  TBlockMark::Closes, TBlockMark::Closes, TBlockMark::None,
                               TBlockMark::Opens, TBlockMark::None,   TBlockMark::None,  TBlockMark::Closes,
                               TBlockMark::None};
    for (size_t I = 0; I < R.size(); ++I) {
        EXPECT_EQ(R[I].Depth, Depth[I]) << "line " << I;
        EXPECT_EQ(R[I].Mark, Mark[I]) << "line " << I;
        EXPECT_EQ(R[I].InMacro, I == 8) << "line " << I;
    }
    EXPECT_TRUE(R[11].Comment);
    EXPECT_FALSE(R[12].Comment);
    EXPECT_TRUE(R[12].Masked);
    // The 10 characters up to and including the blank after the comment's end are blanked, not
    // removed, so the command keeps its column.
    EXPECT_EQ(R[12].Live, L"          !ifndef E \\");
    EXPECT_FALSE(R[14].Comment);
}
