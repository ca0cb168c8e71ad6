#pragma once
// The lines of a script as the converter works on them, by position from 0:
// what the wizard's hidden edit control holds. Reading past the end gives the
// empty text and a read yields at most the first 4096 characters of a line;
// inserting at the count appends. Every line owns its line break, so there is
// never an empty last line standing only for a final break.
//
// Kept as a gap buffer: the converter edits near the position it scans, so
// inserts and deletes there cost no more than moving the gap.
#include <string>
#include <string_view>
#include <vector>

#include "core/TextFile.h"

class TScriptLines {
public:
    static constexpr size_t MaxReadLength = 4096;

    TScriptLines() = default;
    explicit TScriptLines(const std::vector<std::wstring>& Lines, TTextEncoding Encoding = TTextEncoding::Ansi);

    int Count() const { return static_cast<int>(FBuf.size() - GapSize()); }

    // The line as the edit control reads it: at most its first 4096 characters.
    std::wstring Get(int Index) const { return std::wstring(Read(Index)); }
    std::wstring_view Read(int Index) const;
    // The same, upper-cased by the user's language rules (kept with the line).
    std::wstring_view ReadUpper(int Index) const;
    // The whole line, for rewrites that must not shorten it.
    const std::wstring& Full(int Index) const;

    // A replaced line keeps its mark (below).
    void Put(int Index, std::wstring Text);
    void Insert(int Index, std::wstring Text); // Index == Count() appends
    // A line that a rewrite writes itself carries a mark, so that none of its
    // own rules takes it for a line of the script.
    void InsertOwn(int Index, std::wstring Text);
    bool IsOwn(int Index) const { return Valid(Index) && FBuf[Slot(Index)].Own; }
    void ClearOwnMarks();
    // Each line's position when NumberLines last ran, so that what is known of
    // a line follows it through inserts and deletes; an inserted line has -1.
    void NumberLines();
    int Origin(int Index) const { return Valid(Index) ? FBuf[Slot(Index)].Origin : -1; }
    void Delete(int Index);
    void Add(std::wstring Text) { Insert(Count(), std::move(Text)); }
    void Clear();

    std::vector<std::wstring> Lines() const;
    // Text in and out: split at any line break, joined with CR LF after every line.
    void SetText(const std::wstring& Text);
    std::wstring Text() const;

    // The file's encoding comes from its byte-order mark (else the ANSI code
    // page) and is kept for saving; a save writes the same mark back.
    bool LoadFromFile(const std::wstring& FileName);
    bool SaveToFile(const std::wstring& FileName) const;
    TTextEncoding Encoding = TTextEncoding::Ansi;

private:
    struct TLine {
        std::wstring Text;
        std::wstring Upper; // of the read part only
        bool Own = false;
        int Origin = -1;
    };
    static TLine MakeLine(std::wstring Text);
    size_t GapSize() const { return FGapEnd - FGapStart; }
    size_t Slot(int Index) const
    {
        auto I = static_cast<size_t>(Index);
        return I < FGapStart ? I : I + GapSize();
    }
    bool Valid(int Index) const { return Index >= 0 && Index < Count(); }
    void MoveGap(size_t Pos);

    std::vector<TLine> FBuf;
    size_t FGapStart = 0, FGapEnd = 0; // the free slots are [FGapStart, FGapEnd)
};

// Upper-casing as the converter's containment tests need it: plain ASCII
// directly, anything else by the user's language rules.
std::wstring UpperText(std::wstring_view S);
