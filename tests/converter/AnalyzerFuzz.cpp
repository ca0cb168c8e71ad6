// libFuzzer target: arbitrary bytes as a script (any encoding the loader
// knows), through the quick check, the identifier and the whole rewrite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/Analyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 64 * 1024) return 0;
    std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TTextEncoding Enc{};
    TScriptLines Lines(SplitLines(DecodeText(Bytes, Enc)), Enc);
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    A.QuickAnalyze(Lines, R);
    A.GenerateLMUID(Lines);
    A.UseSplash = Size % 2 == 1;
    const int Before = Lines.Count();
    A.UpdateFile(L"C:\\fuzz\\Setup.nsi", Lines, R);
    if (Lines.Count() < Before) __builtin_trap(); // the rewrite deletes less than its header adds
    TResultCode Again = TResultCode::OK;
    if (!A.QuickAnalyze(Lines, Again)) __builtin_trap(); // a converted script carries its marker
    EncodeText(Lines.Text(), Enc);
    return 0;
}
