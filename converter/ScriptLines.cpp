/*
 * Keeps the lines in one vector with a run of free slots, the gap, that follows the edits. Insert
 * and Delete first call MoveGap and then change only the slot at the gap's edge, while reads by
 * position go through Slot, which skips the gap. MakeLine builds both the text and its upper-cased
 * copy, so the two stay in step. SetText and a successful load replace the whole object, dropping
 * marks and origins.
 */
#include "ScriptLines.h"

#include <algorithm>

#include "core/Platform.h"

namespace {
const std::wstring EmptyLine;
}

std::wstring UpperText(std::wstring_view S)
{
    std::wstring R(S);
    for (auto& C : R) {
        // One such character drops the partly converted copy and converts all of S anew, so a text
        // never mixes the two ways.
        if (C >= 0x80) return platform::UpperCase(std::wstring(S));
        if (C >= L'a' && C <= L'z') C = static_cast<wchar_t>(C - (L'a' - L'A'));
    }
    return R;
}

TScriptLines::TScriptLines(const std::vector<std::wstring>& Lines, TTextEncoding Enc) : Encoding(Enc)
{
    FBuf.reserve(Lines.size() + 64);
    for (const auto& L : Lines) FBuf.push_back(MakeLine(L));
    FGapStart = FGapEnd = FBuf.size();
}

TScriptLines::TLine TScriptLines::MakeLine(std::wstring Text)
{
    TLine L;
    // Taken before the next line moves Text away.
    L.Upper = UpperText(std::wstring_view(Text).substr(0, MaxReadLength));
    L.Text = std::move(Text);
    return L;
}

std::wstring_view TScriptLines::Read(int Index) const
{
    if (!Valid(Index)) return {};
    return std::wstring_view(FBuf[Slot(Index)].Text).substr(0, MaxReadLength);
}

std::wstring_view TScriptLines::ReadUpper(int Index) const
{
    if (!Valid(Index)) return {};
    return FBuf[Slot(Index)].Upper;
}

const std::wstring& TScriptLines::Full(int Index) const
{
    return Valid(Index) ? FBuf[Slot(Index)].Text : EmptyLine;
}

void TScriptLines::Put(int Index, std::wstring Text)
{
    if (!Valid(Index)) return;
    TLine& L = FBuf[Slot(Index)];
    const bool Own = L.Own;
    const int Origin = L.Origin;
    // The new line comes unmarked and with origin -1, hence the two values saved above.
    L = MakeLine(std::move(Text));
    L.Own = Own;
    L.Origin = Origin;
}

void TScriptLines::InsertOwn(int Index, std::wstring Text)
{
    if (Index < 0 || Index > Count()) return;
    Insert(Index, std::move(Text));
    FBuf[Slot(Index)].Own = true;
}

void TScriptLines::ClearOwnMarks()
{
    for (auto& L : FBuf) L.Own = false;
}

void TScriptLines::NumberLines()
{
    for (int I = 0; I < Count(); ++I) FBuf[Slot(I)].Origin = I;
}

// Pos is a line position from 0 to Count(). With 5 lines and the gap at [3, 6), Pos 1 moves slots
// 1 and 2 to 4 and 5 and leaves the gap at [1, 4).
void TScriptLines::MoveGap(size_t Pos)
{
    if (GapSize() == 0) {
        FGapStart = FGapEnd = Pos; // nothing to move (and no line moved onto itself)
    } else if (Pos < FGapStart) {
        // Lines [Pos, FGapStart) move to the end of the gap.
        std::move_backward(FBuf.begin() + static_cast<std::ptrdiff_t>(Pos),
                           FBuf.begin() + static_cast<std::ptrdiff_t>(FGapStart),
                           FBuf.begin() + static_cast<std::ptrdiff_t>(FGapEnd));
        FGapEnd -= FGapStart - Pos;
        FGapStart = Pos;
    } else if (Pos > FGapStart) {
        size_t N = Pos - FGapStart;
        std::move(FBuf.begin() + static_cast<std::ptrdiff_t>(FGapEnd),
                  FBuf.begin() + static_cast<std::ptrdiff_t>(FGapEnd + N),
                  FBuf.begin() + static_cast<std::ptrdiff_t>(FGapStart));
        FGapStart += N;
        FGapEnd += N;
    }
}

void TScriptLines::Insert(int Index, std::wstring Text)
{
    if (Index < 0 || Index > Count()) return;
    MoveGap(static_cast<size_t>(Index));
    if (GapSize() == 0) {
        // Grow: the gap becomes as large as the text after it plus some room.
        size_t Grow = std::max<size_t>(64, FBuf.size());
        // 10 lines get 64 free slots, 100 lines get 100, so growing stays rare in a long run of
        // inserts.
        FBuf.insert(FBuf.begin() + static_cast<std::ptrdiff_t>(FGapStart), Grow, TLine{});
        FGapEnd = FGapStart + Grow;
    }
    FBuf[FGapStart++] = MakeLine(std::move(Text));
}

void TScriptLines::Delete(int Index)
{
    if (!Valid(Index)) return;
    // With the gap right behind the line, stepping FGapStart back turns its slot into a free one.
    MoveGap(static_cast<size_t>(Index) + 1);
    FBuf[--FGapStart] = TLine{};
}

void TScriptLines::Clear()
{
    FBuf.clear();
    FGapStart = FGapEnd = 0;
}

std::vector<std::wstring> TScriptLines::Lines() const
{
    std::vector<std::wstring> R;
    R.reserve(static_cast<size_t>(Count()));
    for (int I = 0; I < Count(); ++I) R.push_back(Full(I));
    return R;
}

void TScriptLines::SetText(const std::wstring& Text)
{
    *this = TScriptLines(SplitLines(Text), Encoding);
}

std::wstring TScriptLines::Text() const { return JoinLines(Lines()); }

bool TScriptLines::LoadFromFile(const std::wstring& FileName)
{
    std::vector<std::wstring> L;
    TTextEncoding Enc{};
    // A failed load leaves the present lines and encoding as they were.
    if (!LoadTextFile(FileName, L, Enc)) return false;
    *this = TScriptLines(L, Enc);
    return true;
}

bool TScriptLines::SaveToFile(const std::wstring& FileName) const
{
    return SaveTextFile(FileName, Lines(), Encoding);
}
