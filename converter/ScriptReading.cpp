/*
 * Works out for each line of a script how deep it stands in conditional blocks and macro bodies,
 * and what is left of it once block comments are blanked. ReadScript joins continued lines into
 * one logical line, has LiveText blank the comments, takes the first word left to keep a stack of
 * open blocks, and deals the result back to the parts. Comment state and stack carry over from
 * line to line, so reading has to start at the top.
 */
#include "ScriptReading.h"

namespace {

bool IsSpace(wchar_t C) { return C == L' ' || C == L'\t'; }

// The first word of a text: its characters from 33 up.
std::wstring_view FirstWord(std::wstring_view S)
{
    size_t I = 0;
    while (I < S.size() && S[I] < 33) ++I;
    size_t E = I;
    while (E < S.size() && S[E] >= 33) ++E;
    return S.substr(I, E - I);
}

bool OpensCondition(const std::wstring& W)
{
    return W == L"!IF" || W == L"!IFDEF" || W == L"!IFNDEF" || W == L"!IFMACRODEF" || W == L"!IFMACRONDEF";
}

bool GoesOn(const std::wstring& L) { return !L.empty() && L.back() == L'\\'; }

} // namespace

// As makensis' line parser reads a line: a comment starts only where a word
// starts ("a/*b" and "a;b" are words), a quoted word ends at its own quote
// unless "$\" escapes it, and inside a block comment only "*/" counts,
// wherever it stands.
std::wstring LiveText(std::wstring_view Line, bool& InComment, bool& Touched)
{
    std::wstring R(Line);
    const size_t N = Line.size();
    // Blanks instead of erasing, so that R keeps the length of Line and ReadScript can cut it at
    // the offsets of the joined text.
    auto Blank = [&](size_t From, size_t To) {
        for (size_t K = From; K < To && K < N; ++K)
            if (R[K] >= 33) R[K] = L' ';
    };
    size_t I = 0;
    while (I < N) {
        if (InComment) {
            Touched = true;
            size_t End = Line.find(L"*/", I);
            if (End == std::wstring_view::npos) {
                Blank(I, N);
                return R;
            }
            Blank(I, End + 2);
            I = End + 2;
            InComment = false;
            continue;
        }
        while (I < N && IsSpace(Line[I])) ++I;
        if (I >= N) break;
        const wchar_t C = Line[I];
        if (C == L';' || C == L'#') break; // the rest is a line comment, read as such
        if (C == L'/' && I + 1 < N && Line[I + 1] == L'*') {
            InComment = Touched = true;
            Blank(I, I + 2);
            I += 2;
            continue;
        }
        if (C == L'"' || C == L'\'' || C == L'`') {
            for (++I; I < N; ++I) {
                if (Line[I] == L'$' && I + 2 < N && Line[I + 1] == L'\\') {
                    // Lands on the escaped character, and the loop's own step then passes it; a
                    // quote there does not end the word.
                    I += 2; // "$\x": the escaped character stays in the word
                    continue;
                }
                if (Line[I] == C) {
                    ++I;
                    break;
                }
            }
            continue;
        }
        while (I < N && !IsSpace(Line[I])) ++I;
    }
    return R;
}

std::vector<TLineReading> ReadScript(const TScriptLines& Lines)
{
    const int Count = Lines.Count();
    std::vector<TLineReading> R(static_cast<size_t>(Count));
    std::vector<bool> Stack; // true: a macro body
    int Macros = 0;
    bool InComment = false;
    for (int First = 0; First < Count;) {
        // The logical line: this part and every part a backslash continues into.
        int Last = First;
        while (Last + 1 < Count && GoesOn(Lines.Full(Last))) ++Last;
        std::wstring Joined;
        std::vector<size_t> Start;
        for (int I = First; I <= Last; ++I) {
            // Offsets of the parts in Joined, plus the total length as an end mark: "Name \"
            // followed by "OutFile" gives 0, 5 and 12.
            Start.push_back(Joined.size());
            const std::wstring& L = Lines.Full(I);
            Joined.append(L, 0, I < Last ? L.size() - 1 : L.size());
        }
        Start.push_back(Joined.size());
        bool Touched = false;
        // Saved first, because LiveText changes InComment.
        const bool StartsInComment = InComment;
        const std::wstring Live = LiveText(Joined, InComment, Touched);
        bool Empty = true;
        for (wchar_t C : Live) Empty = Empty && C < 33;

        TLineReading Head;
        // Taken from the joined, blanked text: an "!endif" inside a block comment closes nothing,
        // and a keyword split by a backslash is still recognised.
        const std::wstring W = UpperText(FirstWord(Live));
        const bool Depth0 = Stack.empty();
        if (OpensCondition(W) || W == L"!MACRO") {
            // Depth is read before the push, so a block's opening, else and closing lines share
            // one depth: "!ifdef" 0, "!macro" inside it 1, the macro's body 2, "!macroend" 1,
            // "!endif" 0.
            Head.Depth = static_cast<int>(Stack.size());
            Head.InMacro = Macros > 0;
            Head.Mark = TBlockMark::Opens;
            Head.MacroMark = W == L"!MACRO";
            Stack.push_back(Head.MacroMark);
            Macros += Head.MacroMark;
        } else if (W == L"!ELSE" && !Depth0) {
            Head.Depth = static_cast<int>(Stack.size()) - 1;
            // The block this line belongs to does not count, only macros around it.
            Head.InMacro = Macros - (Stack.back() ? 1 : 0) > 0;
            Head.Mark = TBlockMark::Else;
        } else if ((W == L"!ENDIF" || W == L"!MACROEND") && !Depth0) {
            // Has to look at the top entry before the pop; the Depth0 test above keeps both off an
            // empty stack.
            Macros -= Stack.back() ? 1 : 0;
            Stack.pop_back();
            Head.Depth = static_cast<int>(Stack.size());
            Head.InMacro = Macros > 0;
            Head.Mark = TBlockMark::Closes;
            Head.MacroMark = W == L"!MACROEND";
        } else {
            Head.Depth = static_cast<int>(Stack.size());
            Head.InMacro = Macros > 0;
        }
        for (int I = First; I <= Last; ++I) {
            TLineReading& Part = R[static_cast<size_t>(I)];
            Part.Depth = Head.Depth;
            Part.InMacro = Head.InMacro;
            // Only the first part carries the mark, so a continued line opens or closes its block
            // once.
            if (I == First) {
                Part.StartsInComment = StartsInComment;
                Part.Mark = Head.Mark;
                Part.MacroMark = Head.MacroMark;
            }
            if (!Touched) continue;
            // Set only when nothing of the whole logical line is left; a part that is all comment
            // beside live parts is masked instead.
            Part.Comment = Empty;
            if (Empty) continue;
            const size_t K = static_cast<size_t>(I - First);
            Part.Masked = true;
            Part.Live = Live.substr(Start[K], Start[K + 1] - Start[K]);
            // Joining dropped the backslash; the part gets it back so that it still reads as
            // continued.
            if (I < Last) Part.Live += L'\\';
            Part.LiveUpper = UpperText(std::wstring_view(Part.Live).substr(0, TScriptLines::MaxReadLength));
        }
        First = Last + 1;
    }
    return R;
}
