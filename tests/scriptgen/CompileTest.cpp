// Written scripts compiled by the real makensis against the stand-in skin, and
// one installer run silently under Wine. Native build only.
#include <cstdlib>
#include <fstream>

#include "ScriptTestSupport.h"

#include "core/Platform.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command; its output goes to Log.
int Shell(const std::string& Command, const fs::path& Log)
{
    std::string Full = "(" + Command + ") >'" + Log.string() + "' 2>&1 </dev/null";
    int Rc = std::system(Full.c_str());
    return WIFEXITED(Rc) ? WEXITSTATUS(Rc) : -1;
}

std::string ReadLog(const fs::path& Log)
{
    std::ifstream In(Log);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteFile(const fs::path& Path, const std::string& Text)
{
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

std::wstring W(const fs::path& P) { return platform::Utf8ToWide(P.string()); }

struct TCase {
    const char* Name;
    bool StartMenu, Uninstaller, Components, Licence, Comments, Languages, Relative;
    bool Extras; // print and save buttons, splash, web and uninstaller shortcuts, finish page items
    bool OddTexts = false; // quotes of every kind, dollars, descriptions on several lines
    bool EmptyTexts = false; // empty start-menu folder, section names and descriptions
    bool AllLanguages = false; // every language file of NSIS, as the wizard lists them
};

// The project folder "C:\Proj" of the wizard is Dir on this machine: with
// relative paths the script names its files relative to it; without, the
// sources are absolute paths of this machine or "${NSISDIR}" paths.
void FillProject(TScriptGen& G, TProject& P, const TCase& C, const fs::path& Dir)
{
    WriteFile(Dir / "files/app.exe", "MZ stand-in program\r\n");
    WriteFile(Dir / "files/readme.txt", "read me\r\n");
    WriteFile(Dir / "files/app.hlp", "help\r\n");
    WriteFile(Dir / "files/docs/guide.txt", "guide\r\n");
    WriteFile(Dir / "license.txt", "licence\r\n");

    auto Src = [&](const std::string& Rel) {
        if (C.Relative) {
            std::wstring R = platform::Utf8ToWide(Rel);
            for (auto& Ch : R)
                if (Ch == L'/') Ch = L'\\';
            return L"C:\\Proj\\" + R;
        }
        return W(Dir / Rel);
    };
    G.ModernUI = true;
    G.AllowCodeComments = C.Comments;
    G.AppName = C.OddTexts ? L"It's \"Lumo\" `Demo` $5" : L"Lumo Demo";
    G.Version = C.OddTexts ? L"1.2 \"beta\"" : L"1.2.3";
    G.Publisher = C.OddTexts ? L"The \"Demo\" Co" : C.Extras ? L"Demo Soft" : L"";
    G.WebSite = C.Extras ? L"https://demo.example/" : L"";
    G.InstDir = L"$PROGRAMFILES\\Lumo Demo";
    G.StartMenuDir = C.OddTexts ? L"Lumo's \"Demo\"" : C.EmptyTexts ? L"" : L"Lumo Demo";
    G.ExeInst = Src("setup.exe");
    G.LicenceFile = C.Licence ? Src("license.txt") : L"";
    G.RelativeBase = C.Relative ? L"C:\\Proj\\setup.nsi" : L"";
    G.LMP_UID = L"LM-TEST";
    G.AllowDirChange = C.Components;
    G.AllowComponetSelect = C.Components;
    G.AllowSelectStartMenu = C.StartMenu;
    G.UseUninstaller = C.Uninstaller;
    G.CreateWebIcon = C.Extras;
    G.CreateUninstallIcon = C.Extras;
    G.PrintLicense = C.Extras;
    G.SaveLicense = C.Extras;
    G.UseSplash = C.Extras;
    G.LangList = C.Languages ? TStrings{L"English", L"German", L"French"} : TStrings{L"English"};
    if (C.AllLanguages)
        for (const auto& E : fs::directory_iterator(fs::path(LUMORA_NSISDIR) / "Contrib/Language files"))
            if (E.path().extension() == ".nlf" && E.path().stem() != "English")
                G.LangList.push_back(W(E.path().stem()));
    if (C.Extras) {
        G.FinishRun = L"$INSTDIR\\app.exe";
        G.FinishParams = L"/hello";
        G.FinishReadme = L"$INSTDIR\\Docs\\readme.txt";
    }
    G.MainExe = L"$INSTDIR\\app.exe";
    G.MainExeDir = L"$INSTDIR";

    P.Add(C.OddTexts ? L"Main \"program\" it's" : L"Main", C.OddTexts ? L"Costs $0: \"it's\"\r\n`free`" : L"Main files",
          {Src("files/app.exe") + L"|$INSTDIR|4", Src("files/app.hlp") + L"|$INSTDIR|4",
           L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico|$INSTDIR\\Icons|2"});
    P.Add(L"Documents", L"Read me\r\nand the guide",
          {Src("files/readme.txt") + L"|$INSTDIR\\Docs|3", Src("files/docs/guide.txt") + L"|$INSTDIR\\Docs\\Guide|4"});
    P.Add(C.EmptyTexts ? L"" : L"Nothing yet", L"", {});
    G.AssignGroups(P.Groups);
    G.AddLink(L"$DESKTOP\\Lumo Demo.lnk|$INSTDIR\\app.exe");
    G.AddLink(L"$StartMenuFolder\\Lumo Demo.lnk|$INSTDIR\\app.exe");
    G.AddLink(L"$StartMenuFolder\\Docs\\Guide|$INSTDIR\\Docs\\Guide\\guide.txt");
    G.AddLink(L"$StartMenuFolder\\Help.lnk|$INSTDIR\\app.hlp");
}

// Writes the script and its graphics include into Dir and compiles it.
void Compile(const TCase& C, const fs::path& Dir)
{
    TProject P;
    TScriptGen Gen;
    FillProject(Gen, P, C, Dir);
    TStrings Lines;
    Gen.Generate(Lines, C.Relative ? L"C:\\Proj\\setup.nsi" : W(Dir / "setup.nsi"));
    ASSERT_TRUE(SaveTextFile(W(Dir / "setup.nsi"), Lines));
    fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / "tests/scriptgen/fixtures" /
                      (C.Extras ? "splash.graphics.nsh" : "plain.graphics.nsh"),
                  Dir / "setup.graphics.nsh", fs::copy_options::overwrite_existing);

    fs::path Log = Dir / "makensis.log";
    int Rc = Shell("NSISDIR='" LUMORA_NSISDIR "' /usr/bin/makensis -V2 '" + (Dir / "setup.nsi").string() + "'", Log);
    ASSERT_EQ(Rc, 0) << ReadLog(Log);
    EXPECT_TRUE(fs::exists(Dir / "setup.exe")) << ReadLog(Log);
}

const TCase Cases[] = {
    // Name             StartMenu Uninst Comps Licence Comments Langs Relative Extras Odd
    {"Everything",        true,  true,  true,  true,  true,  true,  true,  true},
    {"Bare",              false, false, false, false, false, false, false, false},
    {"StartMenuOnly",     true,  false, false, false, true,  false, true,  false},
    {"StartMenuExtras",   true,  false, true,  true,  false, true,  false, true},
    {"UninstallerOnly",   false, true,  false, false, true,  false, false, false},
    {"UninstallerExtras", false, true,  true,  true,  true,  false, true,  true},
    {"ComponentsLicence", false, false, true,  true,  true,  false, false, false},
    {"LanguagesNoComments", true, true, false, false, false, true,  true,  false},
    {"OddTexts",          true,  true,  true,  true,  true,  true,  true,  true, true},
    {"EmptyTexts",        true,  true,  true,  false, true,  false, true,  false, false, true},
    {"AllLanguages",      true,  true,  true,  true,  true,  false, true,  true,  false, false, true},
};

void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Name; }

class CompileMatrix : public ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(CompileMatrix, MakensisAcceptsTheScript)
{
    UseBuiltInLanguage();
    TTempDir Dir;
    Compile(GetParam(), Dir.Path());
}

INSTANTIATE_TEST_SUITE_P(Projects, CompileMatrix, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The installer of a written script installs its files silently under Wine
// and its uninstaller removes them again.
TEST(WineInstall, SilentInstallAndUninstall)
{
    UseBuiltInLanguage();
    TTempDir Dir;
    const TCase C{"Wine", true, true, true, true, true, false, true, false};
    Compile(C, Dir.Path());
    if (HasFailure()) return;

    const fs::path Prefix = fs::path(LUMORA_BUILD_DIR) / "tests/scriptgen-wine";
    const fs::path Home = fs::path(LUMORA_BUILD_DIR) / "tests/scriptgen-wine-home";
    fs::create_directories(Home);
    // Our own prefix and home: no shortcut reaches the real desktop or menus.
    const std::string Env = "export WINEPREFIX='" + Prefix.string() + "' HOME='" + Home.string() +
                            "' WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d'; ";
    fs::path Log = Dir.Path() / "wine.log";
    // The prefix's server stays up for the installer and its uninstaller, and goes however the test ends.
    struct TServer {
        std::string Env;
        ~TServer() { Shell(Env + "wineserver -k", "/dev/null"); }
    } Server{Env};
    ASSERT_EQ(Shell(Env + "wineserver -p </dev/null >/dev/null 2>&1; timeout 120 wineboot -i", Log), 0) << ReadLog(Log);

    const fs::path Inst = Prefix / "drive_c/LumoTest";
    fs::remove_all(Inst);
    ASSERT_EQ(Shell(Env + "timeout 120 wine '" + (Dir.Path() / "setup.exe").string() + "' /S '/D=C:\\LumoTest'", Log), 0)
        << ReadLog(Log);
    for (const char* F : {"app.exe", "app.hlp", "Docs/readme.txt", "Icons/modern-install.ico", "Docs/Guide/guide.txt",
                          "uninst.exe"})
        EXPECT_TRUE(fs::exists(Inst / F)) << F;
    EXPECT_EQ(ReadBytes(W(Inst / "app.exe")), "MZ stand-in program\r\n");
    fs::path User = Prefix / "drive_c/users/root";
    for (const auto& E : fs::directory_iterator(Prefix / "drive_c/users"))
        if (E.path().filename() != "Public") User = E.path();
    const fs::path Menu = User / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Lumo Demo";
    for (const fs::path& L : {Home / "Lumo Demo.lnk", Menu / "Lumo Demo.lnk", Menu / "Help.lnk", Menu / "Docs/Guide.lnk"})
        EXPECT_TRUE(fs::exists(L)) << L;

    // The uninstaller copies itself away and returns at once; wait for it.
    ASSERT_EQ(Shell(Env + "timeout 120 wine 'C:\\LumoTest\\uninst.exe' /S", Log), 0) << ReadLog(Log);
    for (int I = 0; I < 240 && fs::exists(Inst / "uninst.exe"); ++I) Shell("sleep 0.25", Log);
    Shell("sleep 1", Log);
    for (const char* F : {"app.exe", "app.hlp", "Docs/readme.txt", "Icons/modern-install.ico", "Docs/Guide/guide.txt",
                          "uninst.exe", "Icons", "Docs/Guide", "Docs"})
        EXPECT_FALSE(fs::exists(Inst / F)) << F;
    EXPECT_FALSE(fs::exists(Inst)) << "the install folder is left behind";
    EXPECT_FALSE(fs::exists(Home / "Lumo Demo.lnk"));
    EXPECT_FALSE(fs::exists(Menu)) << "the start-menu folder is left behind";
}
