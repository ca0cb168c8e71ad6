#pragma once
// Text helpers shared by every writer, and the language-file lookup.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IniFile.h"

// --- NSIS quoting and text helpers ---

// What the writers put on a script line is bounded, so that no written line
// passes makensis's line length (16,382 characters in makensis 3.08).
// A single-line field of the wizard holds at most what an installer string
// holds at run time (NSIS_MAX_STRLEN).
inline constexpr int MaxFieldLength = 1024;
// One quoted value, or a typed text in a comment, as written: a line holds
// at most two of them besides its own text. A longer value is cut there.
inline constexpr std::size_t MaxWordLength = 8000;

// The NSIS string literal of S: double, single or back quotes, lines
// continued with "$\r$\n \" (for texts typed on several lines). It never
// ends in "$\" before the closing quote, and a cut keeps every "$$", "$\X"
// and surrogate pair whole.
std::wstring NsisQuote(const std::wstring& S);
// NsisQuote on one script line: each line break is written "$\r$\n".
std::wstring NsisQuoteLine(const std::wstring& S);
// S in double quotes that stays one word also where the symbol it defines is
// used inside another double-quoted string ("$\"${X}$\""): every double
// quote is written "$\"", each line break "$\r$\n".
std::wstring NsisQuoteDefine(const std::wstring& S);
// True when S, as NSIS text, ends in "$\" with nothing after it to escape
// ("a$\", "a$$\"): no quoted form closes after that, so the quoting above
// drops the final backslash. A page refuses such a text.
bool EndsInDollarBackslash(const std::wstring& S);
// S for a comment line: each line break becomes one blank, and it ends in
// no backslash or blank; cut at MaxWordLength.
std::wstring CommentText(const std::wstring& S);
std::wstring ReplaceAll(const std::wstring& S, const std::wstring& Old, const std::wstring& New);
// Head := text before the first Sep, S := text after it (all of S and empty when none).
void CutFirst(std::wstring& S, wchar_t Sep, std::wstring& Head);
void SplitToStrings(const std::wstring& Text, const std::wstring& Sep, std::vector<std::wstring>& List);
// Upper case and comparison of ASCII letters only, for names and paths that
// must not follow the user's language rules.
wchar_t AsciiUpper(wchar_t C);
std::wstring AsciiUpper(std::wstring S);
bool SameTextAscii(const std::wstring& A, const std::wstring& B);
// The items of a comma text: separated by commas, and outside double quotes by blanks;
// "" inside quotes is one quote, and a final comma adds an empty item.
std::vector<std::wstring> CommaText(const std::wstring& S);
// 1-based position of SubStr in S at or after Offset, 0 when none.
int PosEx(const std::wstring& SubStr, const std::wstring& S, int Offset = 1);
// The base of a script's graphics include: the script's file name (after its
// last "\" or ":") less its extension when it has one. "C:\p\setup.nsi" and
// "setup" give "setup", "a.b" gives "a", "C:\p.q\setup" gives "setup".
std::wstring ScriptNameBase(const std::wstring& Path);

// Colour values are RGB with red in the low byte, or a system colour (upper byte
// set, index in the low byte) that is resolved first.
std::wstring ColorToHex(std::uint32_t Color);

// --- Language file ---

extern std::wstring LangFile;
extern std::unique_ptr<TMemIniFile> LangIni;

void SetLanguageFile(const std::wstring& FileName);
void EnsureLangIni();
void ReleaseLanguageFile(); // at unload
std::wstring GetLangString(const std::wstring& Key, const std::wstring& Default = {});

struct TFontSpec {
    std::wstring Name;
    int Size = 8; // points
};
void SetDialogFont(TFontSpec& Font);

std::wstring EnsureFinalStop(const std::wstring& Text);

// Key codes as the form layer stores them: a virtual key plus modifier bits.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
// "Ctrl+N", "Shift+Ctrl+Z", "F3"; 0 for a text that names no key.
TShortCut TextToShortCut(const std::wstring& Text);
std::wstring ShortCutToText(TShortCut ShortCut);

// What an action shows; the form layer's actions carry one.
struct TActionText {
    std::wstring Caption;  // with its "&" marker
    TShortCut ShortCut = 0;
    std::wstring Hint;     // tooltip + "|" + long hint
};
void SetActionFromLang(TActionText& Action, const std::wstring& Key);

// A file-dialog filter from the entries of Keys (up to the first empty key) plus AllFileFilter.
std::wstring BuildFileFilter(const std::vector<std::wstring>& Keys);
