#pragma once
// A script's lines as makensis reads them before it compiles any: which text
// lies inside a /* ... */ comment, and which preprocessor blocks (!if...,
// !macro) stand around each line. A line continued with a backslash is read
// whole, with its parts. Included files are not followed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptLines.h"

enum class TBlockMark : std::uint8_t {
    None,
    Opens,  // !if, !ifdef, !ifndef, !ifmacrodef, !ifmacrondef, !macro
    Else,   // !else, also !else ifdef ...
    Closes, // !endif, !macroend
};

struct TLineReading {
    // Nothing of the line is read: it lies inside a block comment (or holds
    // only such comments).
    bool Comment = false;
    // Part of the line lies inside a block comment: Live is the line with
    // those parts blanked, LiveUpper the same upper-cased.
    bool Masked = false;
    std::wstring Live, LiveUpper;
    // Blocks open around the line. A block's own !if, !else and !endif stand
    // outside it, at the depth of the lines around the block.
    int Depth = 0;
    bool InMacro = false; // one of the blocks around it is a macro body
    bool StartsInComment = false; // a block comment is open where the line starts
    TBlockMark Mark = TBlockMark::None; // on the first part of a continued line only
    bool MacroMark = false;             // Mark belongs to !macro or !macroend
};

// The text of one logical line that makensis reads, with what lies inside a
// block comment turned into blanks. InComment carries the comment state from
// line to line; Touched tells whether any of the line was inside one.
std::wstring LiveText(std::wstring_view Line, bool& InComment, bool& Touched);

// One reading for each line of the list, by position.
std::vector<TLineReading> ReadScript(const TScriptLines& Lines);
