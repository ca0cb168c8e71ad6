// Writing the script of large projects: 100 sections, a shortcut every 100
// files. The time per file should stay flat as the project grows.
//   scriptgen_bench [benchmark flags]
//   scriptgen_bench --write-script FILE COUNT   writes the script of the COUNT-file project
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "scriptgen/ScriptGen.h"
#include "core/TextFile.h"
#include "core/Utils.h"

namespace {

constexpr int SectionCount = 100;
constexpr int FilesPerLink = 100;
const std::wstring ScriptFile = L"C:\\Proj\\Setup\\bench.nsi";

// The wizard's sections live apart from the generator, as in the wizard.
struct TBenchProject {
    // Groups holds raw pointers to these sections. Owning each one through a pointer keeps its
    // address fixed while the vector grows and when the project is returned.
    std::vector<std::unique_ptr<TSection>> Sections;
    TGroupList Groups;
    TStrings Links;
};

// Width is a minimum: Num(12, 3) gives "012", while Num(1000, 3) keeps all four digits.
std::wstring Num(int N, int Width)
{
    wchar_t Buf[32];
    std::swprintf(Buf, 32, L"%0*d", Width, N);
    return Buf;
}

TBenchProject MakeProject(int Files)
{
    TBenchProject P;
    for (int S = 0; S < SectionCount; ++S) {
        P.Sections.push_back(std::make_unique<TSection>());
        P.Sections.back()->Comment = L"Section " + Num(S + 1, 3) + L"\r\nof the benchmark project";
        P.Groups.push_back({L"Part " + Num(S + 1, 3), P.Sections.back().get()});
    }
    for (int F = 0; F < Files; ++F) {
        // Spreads the files evenly and in order: of 1000 files, number 257 falls into section
        // index 25. With fewer than 100 files some sections stay empty. F * SectionCount has to
        // fit an int, which limits Files to about 21 million.
        int S = F * SectionCount / Files;
        // A few folders per section, so that output folders change now and then.
        std::wstring Sub = L"Sec" + Num(S + 1, 3) + L"\\Dir" + Num((F / 25) % 4, 1);
        std::wstring Name = L"file" + Num(F, 6) + L".dat";
        // Three fields separated by "|": source path, target folder and a digit, which is 3 for
        // every seventh file from the first on and 4 for the others.
        P.Sections[static_cast<size_t>(S)]->Files.push_back(L"C:\\Proj\\Data\\" + Sub + L"\\" + Name +
                                                            L"|$INSTDIR\\" + Sub + L"|" + (F % 7 ? L"4" : L"3"));
        // The link's target repeats the folder and name of the entry just added, so both must
        // change together. 1000 files give 10 links.
        if (F % FilesPerLink == 0)
            P.Links.push_back(L"$StartMenuFolder\\Sec" + Num(S + 1, 3) + L"\\Link " + Num(F, 6) + L".lnk|$INSTDIR\\" +
                              Sub + L"\\" + Name);
    }
    return P;
}

// Runs inside the timed loop for each new generator, so copying the settings and adding the links
// is part of the time per file.
void Fill(TScriptGen& G, const TBenchProject& P)
{
    G.AppName = L"Bench App";
    G.Version = L"1.0";
    G.Publisher = L"Bench Soft";
    G.WebSite = L"https://bench.example/";
    G.InstDir = L"$PROGRAMFILES\\Bench App";
    G.StartMenuDir = L"Bench App";
    G.ExeInst = L"C:\\Proj\\Setup\\bench-setup.exe";
    G.RelativeBase = ScriptFile;
    G.LMP_UID = L"LM-BENCH";
    G.ModernUI = true;
    G.AllowDirChange = true;
    G.AllowComponetSelect = true;
    G.AllowCodeComments = true;
    G.AllowSelectStartMenu = true;
    G.CreateWebIcon = true;
    G.UseUninstaller = true;
    G.CreateUninstallIcon = true;
    G.LangList = {L"English", L"German"};
    G.AssignGroups(P.Groups);
    for (const auto& L : P.Links) G.AddLink(L);
}

void BM_Generate(benchmark::State& State)
{
    const int Files = static_cast<int>(State.range(0));
    TBenchProject P = MakeProject(Files);
    // Declared outside the loop because the line counter reads it after the last iteration.
    TStrings Lines;
    for (auto _ : State) {
        TScriptGen Gen;
        Fill(Gen, P);
        Gen.Generate(Lines, ScriptFile);
        benchmark::DoNotOptimize(Lines.data());
    }
    State.counters["files"] = Files;
    State.counters["lines"] = static_cast<double>(Lines.size());
    // Inverted rate, so the figure is seconds per file and can be compared between project sizes.
    State.counters["per_file"] =
        benchmark::Counter(Files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Generate)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// A main of its own instead of BENCHMARK_MAIN, so that --write-script is handled before the
// library sees the arguments.
int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write-script") {
        TBenchProject P = MakeProject(std::stoi(argv[3]));
        TScriptGen Gen;
        Fill(Gen, P);
        TStrings Lines;
        Gen.Generate(Lines, ScriptFile);
        return SaveTextFile(platform::Utf8ToWide(argv[2]), Lines) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so anything left is an error. A --write-script
    // call with the wrong number of arguments ends here too.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
