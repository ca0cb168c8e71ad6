// Conversion of generated Modern UI scripts with many pages, sections and
// nsDialogs controls: load from text, quick check and the whole rewrite.
// With LUMORA_BENCH_SCRIPTS set to a folder, each size's script is also
// written there as ConvertN.nsi, for bench/compare-makensis.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "converter/Analyzer.h"
#include "core/Platform.h"

namespace {

// Lines is a lower bound. Whole blocks are added until it is reached, so a request for 1000 gives
// 15 + 43 * 23 = 1004 lines, plus the language line at the end.
std::wstring ModernUIScript(int Lines)
{
    const wchar_t* Pages[] = {L"MUI_PAGE_LICENSE \"license.txt\"", L"MUI_PAGE_COMPONENTS", L"MUI_PAGE_DIRECTORY",
                              L"MUI_PAGE_INSTFILES"};
    std::wstring S =
        L"; Generated Modern UI script\r\n!include \"MUI2.nsh\"\r\n!include \"nsDialogs.nsh\"\r\n"
        L"!define PRODUCT_NAME \"Bench\"\r\n!define PRODUCT_VERSION \"1.0\"\r\nName \"${PRODUCT_NAME}\"\r\n"
        L"OutFile \"bench.exe\"\r\nUnicode true\r\nSetCompressor lzma\r\n"
        L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"\r\n"
        L"!define MUI_UNICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico\"\r\nVar Ctl\r\n"
        L"Var StartMenuFolder\r\n!define MUI_STARTMENUPAGE_REGISTRY_ROOT \"HKCU\"\r\n"
        L"!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder\r\n";
    // The number of lines in the text above. It must change along with that text, or the size of
    // the script drifts from the one asked for.
    int Count = 15;
    for (int N = 0; Count < Lines; ++N) {
        std::wstring I = std::to_wstring(N);
        // One block is 23 lines, the step added to Count below. N makes the section and function
        // names unique and picks the page macro in turn, so N = 5 inserts MUI_PAGE_COMPONENTS.
        S += L"; Page " + I + L"\r\n!define MUI_PAGE_CUSTOMFUNCTION_SHOW Show" + I + L"\r\n!insertmacro " +
             Pages[N % 4] + L"\r\nPage custom Dialog" + I + L"\r\nSection \"Part " + I + L"\" Sec" + I +
             L"\r\n  SetOutPath \"$INSTDIR\"\r\n  DetailPrint \"part " + I + L"\"\r\nSectionEnd\r\nFunction Show" + I +
             L"\r\n  DetailPrint \"show\"\r\nFunctionEnd\r\nFunction Dialog" + I +
             L"\r\n  nsDialogs::Create 1018\r\n  Pop $0\r\n  ${NSD_CreateCheckbox} 0 0 100% 12u \"Check\"\r\n"
             L"  Pop $Ctl\r\n  ${NSD_CreateLabel} 0 20u 100% 12u \"Label\"\r\n  Pop $Ctl\r\n"
             L"  ${NSD_CreateRadioButton} 0 40u 100% 12u \"Radio\"\r\n  Pop $Ctl\r\n  nsDialogs::Show\r\n"
             L"FunctionEnd\r\n \r\n";
        Count += 23;
    }
    // Modern UI expects its language macros after the page macros, so this line comes last.
    S += L"!insertmacro MUI_LANGUAGE \"English\"\r\n";
    return S;
}

void BM_ConvertModernUIScript(benchmark::State& State)
{
    const int Size = static_cast<int>(State.range(0));
    // Built before the timed loop, so generating the text does not count.
    const std::wstring Text = ModernUIScript(Size);
    if (const char* Dir = std::getenv("LUMORA_BENCH_SCRIPTS"))
        platform::WriteFileBytes(platform::Utf8ToWide(std::string(Dir) + "/Convert" + std::to_string(Size) + ".nsi"),
                                 EncodeText(Text, TTextEncoding::Ansi));
    int Lines = 0;
    for (auto _ : State) {
        // UpdateFile rewrites the list in place, so each iteration loads the original text again.
        TScriptLines L;
        L.SetText(Text);
        // Taken before UpdateFile adds its own lines, so the counters refer to the input script.
        Lines = L.Count();
        // A fresh analyzer each time, because the rewrite leaves results in it: CompressorLines
        // would gain an entry per iteration.
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        A.QuickAnalyze(L, R);
        A.Analyze(L, R);
        A.UpdateFile(L"C:\\Bench\\Setup.nsi", L, R);
        benchmark::DoNotOptimize(L.Count());
    }
    State.counters["lines"] = Lines;
    // The inverted rate is seconds per input line: 1000 lines in 2 ms show as 2 us.
    State.counters["per_line"] =
        benchmark::Counter(static_cast<double>(Lines), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_ConvertModernUIScript)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
