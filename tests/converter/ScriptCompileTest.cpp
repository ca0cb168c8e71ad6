// Real scripts through the converter and the real makensis: the shipped Modern
// UI and nsDialogs examples and our wizard-style fixtures. Native only.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ConverterTestSupport.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

const fs::path ExamplesDir = "/usr/share/doc/nsis/Examples";

struct TScript {
    fs::path Source;
    std::vector<fs::path> Companions; // files the script compiles in
};

std::vector<TScript> Scripts()
{
    std::vector<TScript> R;
    for (const char* Sub : {"Modern UI", "nsDialogs"}) {
        std::error_code E;
        std::vector<fs::path> Found;
        for (const auto& F : fs::directory_iterator(ExamplesDir / Sub, E))
            if (F.path().extension() == ".nsi") Found.push_back(F.path());
        std::sort(Found.begin(), Found.end());
        for (const auto& F : Found) R.push_back({F, {}});
    }
    fs::path Fixtures = fs::path(LUMORA_SOURCE_DIR) / "tests/converter/fixtures";
    for (const char* F : {"WizardStyle.nsi", "DialogsStyle.nsi", "ClassicAnsi.nsi"})
        R.push_back({Fixtures / F, {Fixtures / "license.txt"}});
    return R;
}

void PrintTo(const TScript& S, std::ostream* Os) { *Os << S.Source.string(); }

std::string TestName(const testing::TestParamInfo<TScript>& Info)
{
    std::string N = Info.param.Source.parent_path().filename().string() + "_" + Info.param.Source.stem().string();
    for (auto& C : N)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
    return N;
}

// What makensis tells about the installer it wrote.
struct TBuild {
    int Rc = -1;
    std::string Log;
    std::string Target;                 // x86-unicode or x86-ansi
    std::string Compression;
    std::string InstallPages, UninstallPages; // "" when no uninstaller is written
};

std::string Match(const std::string& Log, const char* Pattern)
{
    std::smatch M;
    return std::regex_search(Log, M, std::regex(Pattern)) ? M[1].str() : std::string();
}

TBuild Compile(const fs::path& Dir, const std::string& File)
{
    fs::path LogFile = Dir / (File + ".log");
    std::string Cmd = "cd '" + Dir.string() + "' && NSISDIR='" LUMORA_NSISDIR "' makensis -V3 '" + File + "' > '" +
                      LogFile.string() + "' 2>&1";
    TBuild B;
    B.Rc = std::system(Cmd.c_str());
    std::ifstream In(LogFile);
    std::stringstream S;
    S << In.rdbuf();
    B.Log = S.str();
    B.Target = Match(B.Log, R"(writing output \((x86-[a-z]+)\))");
    B.Compression = Match(B.Log, R"(\nUsing ([^\n]*) compression)");
    B.InstallPages = Match(B.Log, R"(\nInstall: (\d+) page)");
    if (B.Log.find("no uninstaller will be created") == std::string::npos)
        B.UninstallPages = Match(B.Log, R"(\nUninstall: (\d+) page)");
    return B;
}

std::wstring Wide(const fs::path& P) { return platform::Utf8ToWide(P.string()); }

// The graphics include the wizard writes next to a converted script, cut
// down to what the compile needs.
void WriteGraphicsInclude(const fs::path& File, const TAnalyzer& A)
{
    auto Icon = [](const std::wstring& V, const wchar_t* Default) { return V.empty() ? std::wstring(Default) : V; };
    std::vector<std::wstring> L = {
        L"; Graphics include of the tests",
        L"!define LUMORA_PROJECT_UID \"" + A.LMP_UID + L"\"",
        L"!define MUI_ICON \"" + Icon(A.MuiIcon, L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico") + L"\"",
        L"!define MUI_UNICON \"" + Icon(A.MuiUnIcon, L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico") +
            L"\"",
    };
    for (const auto& C : A.CompressorLines) L.push_back(C);
    if (A.LicenseCheckBOx) L.push_back(L"!define MUI_LICENSEPAGE_CHECKBOX true");
    if (A.LicenseRadiobuttons) L.push_back(L"!define MUI_LICENSEPAGE_RADIOBUTTONS true");
    ASSERT_TRUE(SaveTextFile(Wide(File), L));
}

class ConvertAndCompile : public testing::TestWithParam<TScript> {};

} // namespace

TEST_P(ConvertAndCompile, ConvertedScriptBuildsTheSameKindOfInstaller)
{
    const TScript& S = GetParam();
    TTempDir Dir;
    const std::string File = S.Source.filename().string();
    fs::copy_file(S.Source, Dir.Path() / File);
    for (const auto& C : S.Companions) fs::copy_file(C, Dir.Path() / C.filename());
    const fs::path Script = Dir.Path() / File;
    const std::string Original = ReadBytes(Wide(Script));

    TScriptLines Lines;
    ASSERT_TRUE(Lines.LoadFromFile(Wide(Script)));
    TAnalyzer A;
    TResultCode R = TResultCode::OK;
    ASSERT_FALSE(A.QuickAnalyze(Lines, R)) << "not converted before";
    if (R == TResultCode::Mui2Missing) {
        // No Modern UI: the wizard refuses it and the file stays as it was.
        EXPECT_EQ(ReadBytes(Wide(Script)), Original);
        GTEST_SKIP() << File << " has no Modern UI include: refused";
    }
    EXPECT_TRUE(R == TResultCode::OK || R == TResultCode::Used_INSTALLOPTIONS);

    TBuild Before = Compile(Dir.Path(), File);
    ASSERT_EQ(Before.Rc, 0) << Before.Log;

    A.GenerateLMUID(Lines);
    A.IsConvert = true;
    A.UseSplash = true;
    A.Analyze(Lines, R);
    A.UpdateFile(Wide(Script), Lines, R);
    WriteGraphicsInclude(Dir.Path() / (S.Source.stem().string() + ".graphics.nsh"), A);
    ASSERT_TRUE(Lines.SaveToFile(Wide(Script)));

    TBuild After = Compile(Dir.Path(), File);
    ASSERT_EQ(After.Rc, 0) << After.Log << "\n---\n" << platform::WideToUtf8(Lines.Text());
    EXPECT_EQ(After.Target, Before.Target);
    EXPECT_EQ(After.Compression, Before.Compression);
    EXPECT_EQ(After.InstallPages, Before.InstallPages);
    EXPECT_EQ(After.UninstallPages, Before.UninstallPages);

    TScriptLines Again;
    ASSERT_TRUE(Again.LoadFromFile(Wide(Script)));
    TAnalyzer Second;
    TResultCode R2 = TResultCode::OK;
    EXPECT_TRUE(Second.QuickAnalyze(Again, R2)) << "a converted script is refused as already converted";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ConvertAndCompile, testing::ValuesIn(Scripts()), TestName);

TEST(ConvertAndCompileSet, EveryShippedModernUIExampleIsThere)
{
    int Mui = 0;
    for (const auto& S : Scripts()) {
        TScriptLines L;
        ASSERT_TRUE(L.LoadFromFile(Wide(S.Source)));
        TAnalyzer A;
        TResultCode R = TResultCode::OK;
        A.QuickAnalyze(L, R);
        Mui += R != TResultCode::Mui2Missing;
    }
    EXPECT_GE(Mui, 9) << "five Modern UI examples, nsDialogs' welcome and three fixtures";
}
