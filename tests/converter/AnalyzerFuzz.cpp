// libFuzzer target: arbitrary bytes as a script (any encoding the loader
// knows), through the quick check, the identifier and the whole rewrite. It
// traps only on what holds for every input: the result is saved in the
// encoding the run chooses and reads back as the same lines, a second quick
// check finds the converted-script marker, and every line that no rule of the
// rewrite may replace or delete comes back unchanged and in order. A crash or
// a hang is a finding of libFuzzer itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/Analyzer.h"

namespace {

// The rules that replace or delete a line all look for one of these words
// (upper-cased as the rules compare); a line with none of them stays.
bool NoKeyword(const std::wstring& Line)
{
    static const wchar_t* const Words[] = {L"MUI",           L"XPSTYLE",           L"UNICODE",
                                           L"SETCOMPRESS",   L"ZELL VER AVEV",     L"WRITTEN BY PELKWIN",
                                           L"MODERN U",      L"--------------------------------"};
    const std::wstring U = UpperText(Line);
    for (const wchar_t* W : Words)
        if (U.find(W) != std::wstring::npos) return false;
    return true;
}

// A line that ends in a backslash goes on in the next one, and such a line
// goes or stays as a whole: each line of it is marked as the whole.
std::vector<bool> Untouched(const std::vector<std::wstring>& Lines)
{
    std::vector<bool> R(Lines.size());
    for (size_t I = 0; I < Lines.size();) {
        size_t E = I;
        while (E + 1 < Lines.size() && !Lines[E].empty() && Lines[E].back() == L'\\') ++E;
        bool Plain = true;
        for (size_t K = I; K <= E; ++K) Plain = Plain && NoKeyword(Lines[K]);
        for (size_t K = I; K <= E; ++K) R[K] = Plain;
        I = E + 1;
    }
    return R;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 64 * 1024) return 0;
    std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TTextEncoding Enc{};
    TScriptLines Lines(SplitLines(DecodeText(Bytes, Enc)), Enc);
    const std::vector<std::wstring> Before = Lines.Lines();
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    A.QuickAnalyze(Lines, R);
    A.GenerateLMUID(Lines);
    A.UseSplash = Size % 2 == 1;
    A.UpdateFile(L"C:\\fuzz\\Setup.nsi", Lines, R);
    const std::vector<std::wstring> After = Lines.Lines();

    // Saved as a run saves it, read back as the wizard reads it.
    const std::wstring Text = Lines.Text();
    const TTextEncoding Saved = ScriptEncodings(Enc, Text, L"").Script;
    if (Enc != TTextEncoding::Ansi && Saved != Enc) __builtin_trap(); // a script with a mark keeps it
    TTextEncoding Read{};
    const std::vector<std::wstring> Back = SplitLines(DecodeText(EncodeText(Text, Saved), Read));
    if (Read != Saved || Back != After) __builtin_trap();

    TScriptLines Again(Back, Read);
    TResultCode R2 = TResultCode::OK;
    if (!TAnalyzer().QuickAnalyze(Again, R2)) __builtin_trap(); // refused as converted already

    size_t From = 0;
    const std::vector<bool> Plain = Untouched(Before);
    for (size_t I = 0; I < Before.size(); ++I) {
        const std::wstring& Line = Before[I];
        if (!Plain[I]) continue;
        while (From < After.size() && After[From] != Line) ++From;
        if (From == After.size()) __builtin_trap(); // lost, changed or out of order
        ++From;
    }
    return 0;
}
