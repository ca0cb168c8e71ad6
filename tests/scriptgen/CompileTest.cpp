// Written scripts compiled by the real makensis against the stand-in skin, and
// one installer run silently under Wine. Native build only.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "ScriptTestSupport.h"
#include "TestText.h"

#include "core/Platform.h"
#include "core/UGlobals.h"
#include "wizard/GraphicsCode.h"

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

// --- Typed values in every text field ---

namespace {

// Typed or pasted texts that must still give a script that compiles. Shown:
// the text as makensis reads it back, where it shows it (the run parameters'
// Exec line).
struct TTypedValue {
    const char* Name;
    std::wstring Text;
    std::wstring Shown;
};

const TTypedValue TypedTexts[] = {
    {"AllQuotes", L"It's \"Lumo\" `Demo`", L"It's \"Lumo\" `Demo`"},
    {"CrLf", L"Lumo\r\nlines-1.2.3-Demo", L"Lumo\r\nlines-1.2.3-Demo"},
    {"TrailingBackslash", L"Lumo Demo\\", L"Lumo Demo\\"},
    {"EscapedQuote", L"Lumo $\\\"Demo$\\\"", L"Lumo \"Demo\""},
    {"ConfigParameter", L"/config \"$INSTDIR\\my file.ini\"", L"/config \"$INSTDIR\\my file.ini\""},
    // "$\" right before the closing quote would escape it: the final
    // backslash goes, the dollar stays a dollar.
    {"DollarBackslashEnd", L"C:\\Tools\\run$\\", L"C:\\Tools\\run$$"},
    {"HiddenShareRoot", L"\\\\server\\software$$\\", L"\\\\server\\software$$"},
    {"TextDollarBackslashEnd", L"ends in $\\", L"ends in $$"},
    {"QuoteDollarDollarBackslash", L"x\"$$\\", L"x\"$$"},
};

// The text fields of a new project: in the script (TScriptGen) and in the
// graphics include (TGraphicsSettings).
struct TTypedField {
    const char* Name;
    void (*Set)(TScriptGen& G, TProject& P, TGraphicsSettings& S, const std::wstring& V);
};

const TTypedField TypedFields[] = {
    {"AppName", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.AppName = V; }},
    {"Version", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.Version = V; }},
    {"Publisher", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.Publisher = V; }},
    {"WebSite", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.WebSite = V; }},
    {"InstDir", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.InstDir = V; }},
    {"StartMenuDir", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.StartMenuDir = V; }},
    {"FinishRun", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.FinishRun = V; }},
    {"FinishParams", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.FinishParams = V; }},
    {"FinishReadme", [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) { G.FinishReadme = V; }},
    {"SectionName", [](TScriptGen&, TProject& P, TGraphicsSettings&, const std::wstring& V) { P.Groups[0].Name = V; }},
    {"SectionComment",
     [](TScriptGen&, TProject& P, TGraphicsSettings&, const std::wstring& V) { P.Groups[1].Section->Comment = V; }},
    {"ShortcutName",
     [](TScriptGen& G, TProject&, TGraphicsSettings&, const std::wstring& V) {
         G.AddLink(L"$DESKTOP\\" + V + L".lnk|$INSTDIR\\app.exe");
     }},
    {"Identifier",
     [](TScriptGen& G, TProject&, TGraphicsSettings& S, const std::wstring& V) { G.LMP_UID = S.LMP_UID = V; }},
    {"TextColor", [](TScriptGen&, TProject&, TGraphicsSettings& S, const std::wstring& V) { S.TextColor = V; }},
    {"LicenseButtons", [](TScriptGen&, TProject&, TGraphicsSettings& S, const std::wstring& V) { S.LicenseFile = V; }},
    {"Background", [](TScriptGen&, TProject&, TGraphicsSettings& S, const std::wstring& V) { S.Background = V; }},
    {"ButtonsPicture", [](TScriptGen&, TProject&, TGraphicsSettings& S, const std::wstring& V) { S.ButtonsPicture = V; }},
};

// The graphics include of a new script with every picture the compiler reads in place.
TGraphicsSettings TypedGraphics()
{
    TGraphicsSettings S;
    S.LMP_UID = L"LM-TEST";
    S.InstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico";
    S.UninstIcon = L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico";
    S.PrintLicense = S.SaveLicense = true;
    S.LicenseFile = L"C:\\Proj\\license.txt";
    S.UseSplash = true;
    S.SplashBitmap = L"${NSISDIR}\\Contrib\\Graphics\\Wizard\\win.bmp";
    S.SplashTime = 1000;
    S.Background = L"C:\\Proj\\bg.bmp";
    S.TextColor = S.HeadersColor = L"0xFFFFFF";
    S.ButtonsPicture = L"C:\\Proj\\buttons.bmp";
    S.ButtonsTextColor = S.ButtonsFocusedColor = S.ButtonsDownColor = S.ButtonsDisabledColor = L"0x000000";
    return S;
}

using TSetter = std::function<void(TScriptGen&, TProject&, TGraphicsSettings&)>;

// Writes a project with every page in use, changed by Set, with its own
// graphics include, compiles it and gives makensis's -V4 output.
std::string CompileTyped(const fs::path& Dir, const TSetter& Set, TStrings* Written = nullptr)
{
    const TCase C{"Typed", true, true, true, true, true, false, false, true};
    TProject P;
    TScriptGen Gen;
    FillProject(Gen, P, C, Dir);
    TGraphicsSettings S = TypedGraphics();
    Set(Gen, P, S);
    Gen.AssignGroups(P.Groups);
    TStrings Lines;
    Gen.Generate(Lines, W(Dir / "setup.nsi"));
    EXPECT_TRUE(SaveTextFile(W(Dir / "setup.nsi"), Lines, TTextEncoding::Utf8));
    const TStrings Graphics = GraphicsCodeLines(S);
    EXPECT_TRUE(SaveTextFile(W(Dir / "setup.graphics.nsh"), Graphics, TTextEncoding::Utf8));
    if (Written) {
        *Written = Lines;
        Written->insert(Written->end(), Graphics.begin(), Graphics.end());
    }
    const fs::path Log = Dir / "makensis.log";
    const int Rc = Shell("NSISDIR='" LUMORA_NSISDIR "' /usr/bin/makensis -V4 -DMUI_VERBOSE=4 '" + (Dir / "setup.nsi").string() + "'", Log);
    const std::string Out = ReadLog(Log);
    EXPECT_EQ(Rc, 0) << Out.substr(Out.size() > 3000 ? Out.size() - 3000 : 0);
    EXPECT_TRUE(fs::exists(Dir / "setup.exe"));
    return Out;
}

struct TTypedCase {
    const TTypedValue* Value;
    const TTypedField* Field;
};

std::vector<TTypedCase> TypedCases()
{
    std::vector<TTypedCase> R;
    for (const auto& V : TypedTexts)
        for (const auto& F : TypedFields) R.push_back({&V, &F});
    return R;
}

void PrintTo(const TTypedCase& C, std::ostream* Os) { *Os << C.Value->Name << " in " << C.Field->Name; }

class TypedValues : public ::testing::TestWithParam<TTypedCase> {};

// The Exec line of the finish page's run, as makensis -V4 logs it.
std::string ExecLine(const std::wstring& Run, const std::wstring& Params)
{
    return "Exec: \"\"" + platform::WideToUtf8(Run) + "\" " + platform::WideToUtf8(Params) + "\"";
}

} // namespace

TEST_P(TypedValues, MakensisAcceptsTheScript)
{
    UseBuiltInLanguage();
    TTempDir Dir;
    const auto& C = GetParam();
    const std::string Out = CompileTyped(Dir.Path(), [&](TScriptGen& G, TProject& P, TGraphicsSettings& S) {
        C.Field->Set(G, P, S, C.Value->Text);
    });
    if (std::string(C.Field->Name) == "FinishParams")
        EXPECT_NE(Out.find(ExecLine(L"$INSTDIR\\app.exe", C.Value->Shown)), std::string::npos)
            << ExecLine(L"$INSTDIR\\app.exe", C.Value->Shown) << "\n" << Out;
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedValues, ::testing::ValuesIn(TypedCases()), [](const auto& Info) {
    return std::string(Info.param.Value->Name) + "_" + Info.param.Field->Name;
});

// Every field at the wizard's bound at once, of the texts that grow most when
// written (quotes of every kind, escapes, line breaks): the longest lines a
// wizard run can write, the identifier's comment among them, still compile.
TEST(TypedValuesAtTheBound, EveryFieldFullCompiles)
{
    UseBuiltInLanguage();
    TTempDir Dir;
    const std::wstring Piece = L"It's \"x\" `y` $\\\" \r\n";
    std::wstring Full;
    while (Full.size() + Piece.size() <= static_cast<size_t>(MaxFieldLength)) Full += Piece;
    Full.append(MaxFieldLength - Full.size(), L'z');
    ASSERT_EQ(Full.size(), static_cast<size_t>(MaxFieldLength));
    CompileTyped(Dir.Path(), [&](TScriptGen& G, TProject& P, TGraphicsSettings& S) {
        for (const auto& F : TypedFields) F.Set(G, P, S, Full);
        // As the wizard builds it from the four application fields.
        G.LMP_UID = S.LMP_UID = L"{" + Full + L"-" + Full + L"-" + Full + L"-" + Full +
                                L" #123456789012 |999999999999 @ 01/02/2026 12:34:56}";
    });
    std::ifstream In(Dir.Path() / "setup.nsi");
    int Identifiers = 0;
    for (std::string Line; std::getline(In, Line);)
        if (Line.rfind("; LUMORA_PROJECT_UID: \"{", 0) == 0) {
            ++Identifiers;
            EXPECT_NE(Line.find("12:34:56}\""), std::string::npos) << "the identifier's comment is on one line";
        }
    EXPECT_EQ(Identifiers, 1);
}

// A value far past the bound, as a program may set it past the field's
// limit, is cut by the writers: the script compiles.
TEST(TypedValuesAtTheBound, LongerValuesAreCutAndCompile)
{
    UseBuiltInLanguage();
    TTempDir Dir;
    const std::wstring Long(20000, L'n');
    const std::wstring LongQuotes = std::wstring(10000, L'"') + L"'`";
    CompileTyped(Dir.Path(), [&](TScriptGen& G, TProject& P, TGraphicsSettings& S) {
        G.AppName = Long;
        G.Version = LongQuotes;
        G.FinishParams = LongQuotes;
        G.StartMenuDir = Long;
        P.Groups[1].Section->Comment = Long;
        G.AddLink(L"$DESKTOP\\" + Long + L".lnk|$INSTDIR\\" + Long);
        G.LMP_UID = S.LMP_UID = L"{" + Long + L"-" + LongQuotes + L"}";
        S.TextColor = LongQuotes;
    });
}

// Values cut at the bound where a piece does not fit whole: the cut keeps
// "$$", "$\X" with its whole character, and CR LF together, and never leaves
// "$\" before the closing quote. Every field at once, each value compiles.
TEST(TypedValuesAtTheBound, CutValuesCompileWhole)
{
    UseBuiltInLanguage();
    const std::wstring A(MaxWordLength - 5, L'a');
    const struct {
        const char* Name;
        std::wstring Value;
    } Cases[] = {
        {"DollarDollarBackslash", A + L"$$\\xyz"},
        {"DollarBackslashEmoji", A + L"$\\\xD83D\xDE00"},
        {"EmojiAfterDollarBackslash", A.substr(1) + L"$\\\xD83D\xDE00" L"b"},
        {"CrLf", A + L"\r\nb"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempDir Dir;
        TStrings Written;
        CompileTyped(
            Dir.Path(),
            [&](TScriptGen& G, TProject& P, TGraphicsSettings& S) {
                for (const auto& F : TypedFields) F.Set(G, P, S, C.Value);
            },
            &Written);
        for (const auto& Line : Written) ASSERT_FALSE(HasLoneSurrogate(Line)) << "half a character in the written line";
    }
}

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
