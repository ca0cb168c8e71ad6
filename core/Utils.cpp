/*
 * Holds the text helpers of the library: quoting values for NSIS scripts, cutting and comparing
 * strings, looking up language strings, and turning shortcuts and colours into text. The language
 * functions share LangFile and LangIni: setting the file only stores its name, and the first
 * look-up after that creates the reader. Captions, shortcuts, hints and file filters all come
 * through GetLangString, so the language file has to be set before them. The other helpers work on
 * their arguments alone.
 */
#include "Utils.h"

#include "Platform.h"
#include "TextFile.h"

#include <cstdio>

std::wstring LangFile;
// Null until a look-up needs it, and again after the file is changed or released.
std::unique_ptr<TMemIniFile> LangIni;

namespace {

// How a line break and the quotes are written: Continued also breaks the script line, OneLine
// keeps it whole, and InQuotes keeps it whole and insists on double quotes.
enum class TQuoteForm { Continued, OneLine, InQuotes };

bool IsBreakChar(wchar_t C) { return C == L'\r' || C == L'\n'; }

// Length of the line break at S[I] (CR LF is one break), 0 when there is none.
size_t BreakAt(const std::wstring& S, size_t I)
{
    if (S[I] == L'\r') return I + 1 < S.size() && S[I + 1] == L'\n' ? 2 : 1;
    return S[I] == L'\n' ? 1 : 0;
}

// A character outside the basic plane in two units; the callers take both or neither, so that a
// cut never leaves half of one.
bool IsSurrogatePair(const std::wstring& S, size_t I)
{
    return I + 1 < S.size() && S[I] >= 0xD800 && S[I] <= 0xDBFF && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF;
}

// The value is NSIS text ("$INSTDIR" stays a variable), so "$$" and "$\X" are
// kept whole, X a whole character; a "$\" at the end or before a line break
// would escape what follows it, the closing quote too: its dollar is doubled.
// A value whose quoted form would pass MaxWordLength is cut there, between
// whole pieces. Dropped tells whether a final backslash had to go.
std::wstring QuoteValue(const std::wstring& S, TQuoteForm Form, bool* Dropped = nullptr)
{
    // The first quote kind the value does not contain is used, so that nothing needs escaping: say
    // "hi" becomes 'say "hi"'.
    wchar_t Q = L'"';
    bool EscapeDouble = Form == TQuoteForm::InQuotes;
    if (!EscapeDouble && S.find(L'"') != std::wstring::npos) {
        if (S.find(L'\'') == std::wstring::npos) Q = L'\'';
        else if (S.find(L'`') == std::wstring::npos) Q = L'`';
        else EscapeDouble = true; // all three kinds: no quote is free, escape the double ones
    }
    std::wstring R(1, Q);
    R.reserve(S.size() + 2);
    for (size_t I = 0; I < S.size();) {
        const wchar_t* Unit = nullptr; // a fixed text, else Used characters of S
        size_t Used = 1;
        if (size_t B = BreakAt(S, I)) {
            Used = B;
            // Continued: the break shows in the installer and the NSIS line goes on.
            Unit = Form == TQuoteForm::Continued ? L"$\\r$\\n \\\r\n" : L"$\\r$\\n";
        } else if (S[I] == L'$' && I + 1 < S.size() && S[I + 1] == L'$') {
            // Both dollars go in one step, or the second could be taken for the start of a "$\"
            // that is not there.
            Used = 2;
        } else if (S[I] == L'$' && I + 1 < S.size() && S[I + 1] == L'\\') {
            // Used stays 1 when the dollar is doubled, so the backslash is read on the next turn
            // as a plain character.
            if (I + 2 < S.size() && !IsBreakChar(S[I + 2])) Used = IsSurrogatePair(S, I + 2) ? 4 : 3;
            else Unit = L"$$";
        } else if (S[I] == L'"' && EscapeDouble) {
            Unit = L"$\\\"";
        } else if (IsSurrogatePair(S, I)) {
            Used = 2;
        }
        const size_t Size = Unit ? std::char_traits<wchar_t>::length(Unit) : Used;
        // The 1 is the closing quote: the result, both quotes included, is at most MaxWordLength
        // long.
        if (R.size() + Size + 1 > MaxWordLength) break;
        if (Unit) R += Unit;
        else R.append(S, I, Used);
        I += Used;
    }
    // makensis reads "$\" before the closing quote as an escaped quote, also
    // after another dollar ("$$\"): no quoted form can end so. Its backslash
    // goes; the string then ends in a dollar that stays one ("$$").
    const bool Drop = R.size() > 2 && R[R.size() - 2] == L'$' && R.back() == L'\\';
    if (Drop) R.pop_back();
    if (Dropped) *Dropped = Drop;
    return R + Q;
}

} // namespace

std::wstring NsisQuote(const std::wstring& S) { return QuoteValue(S, TQuoteForm::Continued); }

std::wstring NsisQuoteLine(const std::wstring& S) { return QuoteValue(S, TQuoteForm::OneLine); }

// Double quotes even where another kind is free: a "b" becomes "a $\"b$\"".
std::wstring NsisQuoteDefine(const std::wstring& S) { return QuoteValue(S, TQuoteForm::InQuotes); }

bool EndsInDollarBackslash(const std::wstring& S)
{
    bool Dropped = false;
    QuoteValue(S, TQuoteForm::OneLine, &Dropped);
    return Dropped;
}

// Makes S fit for one comment line. A break becomes a single blank, since text after a real one
// would be read as script. The end is trimmed after the cut to MaxWordLength, because the cut
// itself can leave a backslash last.
std::wstring CommentText(const std::wstring& S)
{
    std::wstring R;
    R.reserve(S.size());
    for (size_t I = 0; I < S.size() && R.size() < MaxWordLength;) {
        if (size_t B = BreakAt(S, I)) {
            R += L' ';
            I += B;
        } else {
            const size_t Used = IsSurrogatePair(S, I) ? 2 : 1;
            if (R.size() + Used > MaxWordLength) break;
            R.append(S, I, Used);
            I += Used;
        }
    }
    // A backslash at the end of a comment, blanks after it or not, carries
    // the comment over the next line.
    while (!R.empty() && (R.back() == L'\\' || R.back() == L' ' || R.back() == L'\t')) R.pop_back();
    return R;
}

// Changes a to z only, so the result is the same under every locale and code page.
wchar_t AsciiUpper(wchar_t C) { return C >= L'a' && C <= L'z' ? static_cast<wchar_t>(C - L'a' + L'A') : C; }

std::wstring AsciiUpper(std::wstring S)
{
    for (auto& C : S) C = AsciiUpper(C);
    return S;
}

bool SameTextAscii(const std::wstring& A, const std::wstring& B)
{
    // Upper-casing here never changes the length, so texts of different size cannot match.
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
    return true;
}

std::wstring ScriptNameBase(const std::wstring& Path)
{
    // The folder goes first, so that a dot in its name is not taken for the extension:
    // C:\v1.2\setup gives setup, and C:\a.b.nsi gives a.b.
    const auto Sep = Path.find_last_of(L"\\:");
    const std::wstring Name = Sep == std::wstring::npos ? Path : Path.substr(Sep + 1);
    return Name.substr(0, Name.rfind(L'.'));
}

std::wstring ReplaceAll(const std::wstring& S, const std::wstring& Old, const std::wstring& New)
{
    // An empty Old would be found at the same place for ever.
    if (Old.empty()) return S;
    std::wstring R;
    size_t Pos = 0;
    // The search goes on behind the hit in S, not in the result, so New may contain Old.
    for (size_t Hit; (Hit = S.find(Old, Pos)) != std::wstring::npos; Pos = Hit + Old.size())
        R.append(S, Pos, Hit - Pos).append(New);
    R.append(S, Pos);
    return R;
}

// Moves the part before the first Sep into Head and leaves the part after it in S. Without a Sep
// all of S moves, so further calls give empty heads; SetActionFromLang relies on this for missing
// fields.
void CutFirst(std::wstring& S, wchar_t Sep, std::wstring& Head)
{
    auto P = S.find(Sep);
    if (P == std::wstring::npos) {
        Head = S;
        S.clear();
    } else {
        Head = S.substr(0, P);
        S.erase(0, P + 1);
    }
}

void SplitToStrings(const std::wstring& Text, const std::wstring& Sep, std::vector<std::wstring>& List)
{
    List.clear();
    if (Sep.empty()) {
        if (!Text.empty()) List.push_back(Text);
        return;
    }
    size_t Pos = 0;
    // The loop ends with the text, so a final separator adds no empty item: "a,,b," at "," gives
    // "a", "" and "b".
    while (Pos < Text.size()) {
        auto P = Text.find(Sep, Pos);
        if (P == std::wstring::npos) {
            List.push_back(Text.substr(Pos));
            break;
        }
        List.push_back(Text.substr(Pos, P - Pos));
        Pos = P + Sep.size();
    }
}

// Positions count from 1 and 0 means not found: "b" in "abcb" from 3 gives 4.
int PosEx(const std::wstring& SubStr, const std::wstring& S, int Offset)
{
    if (Offset < 1 || SubStr.empty()) return 0;
    // Reckoned in int because the unsigned difference would wrap when SubStr is longer than S.
    if (Offset > static_cast<int>(S.size()) - static_cast<int>(SubStr.size()) + 1) return 0;
    auto P = S.find(SubStr, static_cast<size_t>(Offset - 1));
    return P == std::wstring::npos ? 0 : static_cast<int>(P) + 1;
}

std::wstring ColorToHex(std::uint32_t Color)
{
    // A value in the top byte marks a system colour, whose index is the low byte; it is resolved
    // to a real colour before printing.
    if (Color & 0xFF000000u) Color = platform::SysColor(static_cast<int>(Color & 0xFF));
    wchar_t Buf[8];
    // Red comes from the low byte, the order TryHexToColor reads: 0x0080FF gives "FF8000".
    std::swprintf(Buf, 8, L"%.2X%.2X%.2X", Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
    return Buf;
}

// --- Language file ---

void SetLanguageFile(const std::wstring& FileName)
{
    // The old reader must go, or EnsureLangIni would keep answering from the former file.
    LangIni.reset();
    LangFile = FileName;
}

void EnsureLangIni()
{
    if (!LangIni) LangIni = std::make_unique<TMemIniFile>(LangFile);
}

void ReleaseLanguageFile()
{
    LangIni.reset();
    LangFile.clear();
}

std::wstring GetLangString(const std::wstring& Key, const std::wstring& Default)
{
    if (Key.empty()) return Default;
    EnsureLangIni();
    std::wstring T = LangIni->ReadString(L"Strings", Key, L"");
    // An empty entry counts as missing. The second try is the key with "n_" before it, and the key
    // itself stands in when that is missing too.
    if (T.empty()) T = LangIni->ReadString(L"Strings", L"n_" + Key, Key);
    std::wstring Result = ReplaceAll(T, L"$nl", L"\r\n");
    // Getting the key back is taken as "not found". Without a Default the caller receives the key,
    // so a missing string shows by its name.
    if (Result == Key && !Default.empty()) Result = Default;
    return Result;
}

void SetDialogFont(TFontSpec& Font)
{
    EnsureLangIni();
    Font.Name = LangIni->ReadString(L"Fonts", L"DialogFontName", L"MS Shell Dlg");
    Font.Size = LangIni->ReadInteger(L"Fonts", L"DialogFontSize", 8);
}

std::wstring EnsureFinalStop(const std::wstring& Text)
{
    // Text that already ends in one of these marks stays as it is; an empty text becomes a lone
    // stop.
    if (!Text.empty() && std::wstring(L"!.;?").find(Text.back()) != std::wstring::npos) return Text;
    return Text + L".";
}

namespace {

// A key's name and its Windows virtual-key code.
struct TKeyName {
    const wchar_t* Name;
    std::uint16_t Key;
};
// Key names as the form library writes and reads them.
constexpr TKeyName KeyNames[] = {
    {L"BkSp", 0x08}, {L"Tab", 0x09}, {L"Enter", 0x0D}, {L"Esc", 0x1B}, {L"Space", 0x20},
    {L"PgUp", 0x21}, {L"PgDn", 0x22}, {L"End", 0x23}, {L"Home", 0x24}, {L"Left", 0x25},
    {L"Up", 0x26}, {L"Right", 0x27}, {L"Down", 0x28}, {L"Ins", 0x2D}, {L"Del", 0x2E},
};

struct TModifier {
    const wchar_t* Name;
    TShortCut Bit;
};
// The order is the one ShortCutToText writes: Shift, Ctrl, Alt.
constexpr TModifier Modifiers[] = {{L"Shift+", scShift}, {L"Ctrl+", scCtrl}, {L"Alt+", scAlt}};

std::uint16_t KeyFromName(const std::wstring& Name)
{
    std::wstring U = platform::UpperCase(Name);
    // For letters and digits the virtual-key code is the character's own code.
    if (U.size() == 1 && ((U[0] >= L'A' && U[0] <= L'Z') || (U[0] >= L'0' && U[0] <= L'9')))
        return static_cast<std::uint16_t>(U[0]);
    if (U.size() >= 2 && U[0] == L'F') {
        int N = 0;
        // F1 to F24 follow each other from 0x70, so F12 is 0x70 + 11 = 0x7B. A leading zero, as in
        // F05, is refused.
        if (TryStrToInt(U.substr(1), N) && N >= 1 && N <= 24 && U[1] != L'0')
            return static_cast<std::uint16_t>(0x70 + N - 1);
    }
    for (const auto& K : KeyNames)
        if (platform::UpperCase(K.Name) == U) return K.Key;
    return 0;
}

} // namespace

TShortCut TextToShortCut(const std::wstring& Text)
{
    std::wstring Rest = Text;
    TShortCut Mods = 0;
    // Goes round until no prefix is taken, so modifiers may stand in any order: "Alt+Ctrl+X" loses
    // Alt+ in the first round and Ctrl+ in the second.
    for (bool Found = true; Found;) {
        Found = false;
        for (const auto& M : Modifiers) {
            std::wstring N = M.Name;
            // The strict comparison leaves at least one character for the key.
            if (Rest.size() > N.size() && platform::UpperCase(Rest.substr(0, N.size())) == platform::UpperCase(N)) {
                Mods |= M.Bit;
                Rest.erase(0, N.size());
                Found = true;
            }
        }
    }
    std::uint16_t Key = KeyFromName(Rest);
    // Without a known key the modifiers are worth nothing and the result is 0.
    return Key ? static_cast<TShortCut>(Key | Mods) : 0;
}

std::wstring ShortCutToText(TShortCut ShortCut)
{
    // The low byte is the key; one without a name gives an empty text, whatever modifiers are set.
    std::uint16_t Key = ShortCut & 0xFF;
    if (!Key) return {};
    std::wstring Name;
    if ((Key >= L'A' && Key <= L'Z') || (Key >= L'0' && Key <= L'9')) Name = static_cast<wchar_t>(Key);
    else if (Key >= 0x70 && Key < 0x70 + 24) Name = L"F" + std::to_wstring(Key - 0x70 + 1);
    else
        for (const auto& K : KeyNames)
            if (K.Key == Key) Name = K.Name;
    if (Name.empty()) return {};
    std::wstring R;
    for (const auto& M : Modifiers)
        if (ShortCut & M.Bit) R += M.Name;
    return R + Name;
}

// The language string has the fields caption, shortcut and hint, parted by bars.
// "&Open|Ctrl+O|Open a script" gives the caption "&Open" and the hint "Open|Open a script".
void SetActionFromLang(TActionText& Action, const std::wstring& Key)
{
    std::wstring S = GetLangString(Key), Part;
    CutFirst(S, L'|', Part);
    std::wstring Caption = Part;
    Action.Caption = Caption;
    CutFirst(S, L'|', Part);
    Part = Trim(Part);
    // An empty field keeps the shortcut the action has; one that cannot be read sets it to 0.
    if (!Part.empty()) Action.ShortCut = TextToShortCut(Part);
    auto Amp = Caption.find(L'&');
    if (Amp != std::wstring::npos) Caption.erase(Amp, 1);
    CutFirst(S, L'|', Part);
    Action.Hint = Caption + L"|" + Part;
}

std::wstring BuildFileFilter(const std::vector<std::wstring>& Keys)
{
    std::wstring Filter;
    for (const auto& Key : Keys) {
        // An empty key ends the list; keys after it are not looked at.
        if (Key.empty()) break;
        Filter += GetLangString(Key);
        // Each entry has to end in one bar, so that the next, or the one for all files, starts a
        // new field.
        if (Filter.empty() || Filter.back() != L'|') Filter += L'|';
    }
    return Filter + GetLangString(L"AllFileFilter");
}

// Items of a comma text: separated by commas, and outside double quotes by blanks.
std::vector<std::wstring> CommaText(const std::wstring& S)
{
    std::vector<std::wstring> R;
    size_t P = 0, N = S.size();
    auto SkipBlanks = [&] { while (P < N && S[P] <= L' ') ++P; };
    SkipBlanks();
    while (P < N) {
        std::wstring Item;
        if (S[P] == L'"') {
            for (++P; P < N; ++P) {
                if (S[P] != L'"') { Item += S[P]; continue; }
                // Inside quotes a doubled quote stands for one, and a single one closes the item.
                // A quote left open takes the rest of the text.
                if (P + 1 < N && S[P + 1] == L'"') { Item += L'"'; ++P; continue; }
                ++P;
                break;
            }
        } else {
            while (P < N && S[P] > L' ' && S[P] != L',') Item += S[P++];
        }
        R.push_back(Item);
        SkipBlanks();
        if (P < N && S[P] == L',') {
            // A comma as the very last character still announces an item: "a," gives "a" and an
            // empty one.
            if (P + 1 == N) R.emplace_back();
            ++P;
            SkipBlanks();
        }
    }
    return R;
}
