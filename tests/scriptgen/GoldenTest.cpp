// One rich project against the script written out by hand.
#include "ScriptTestSupport.h"
#include "scriptgen/ScriptWriter.h"

#include "core/Platform.h"

namespace {

// Builds one project that uses many features at once and compares its script with a hand-written
// fixture. The tests share this filler and differ in what they compare: the exact bytes, the
// script without comments, and two runs with separate objects. The built-in language has to be
// chosen before generating, because the texts depend on it. Generating uses up the generator's
// link list, so each run starts from a newly filled generator.
void FillRichProject(TScriptGen& G, TProject& P)
{
    G.AppName = L"Lumo Demo";
    G.Version = L"2.5";
    G.Publisher = L"Demo Soft";
    G.WebSite = L"https://demo.example/";
    G.InstDir = L"$PROGRAMFILES\\Lumo Demo";
    G.StartMenuDir = L"Lumo Demo";
    G.LicenceFile = L"C:\\Proj\\Setup\\license.txt";
    G.ExeInst = L"C:\\Proj\\Setup\\LumoDemoSetup.exe";
    G.FinishRun = L"$INSTDIR\\demo.exe";
    G.FinishParams = L"/first";
    G.FinishReadme = L"$INSTDIR\\Docs\\readme.txt";
    G.MainExe = L"$INSTDIR\\demo.exe";
    G.MainExeDir = L"$INSTDIR";
    G.InstIcon = L"C:\\Icons\\setup.ico";
    // The same path that the tests pass to Generate as the script's name.
    G.RelativeBase = L"C:\\Proj\\Setup\\demo.nsi";
    G.LMP_UID = L"LM-0001-TEST";
    G.ModernUI = true;
    G.AllowDirChange = true;
    G.AllowComponetSelect = true;
    G.AllowCodeComments = true;
    G.AllowSelectStartMenu = true;
    G.CreateWebIcon = true;
    G.UseUninstaller = true;
    G.CreateUninstallIcon = true;
    G.PrintLicense = true;
    G.SaveLicense = true;
    G.UseSplash = true;
    G.LicenseForceSelection = lsfCheckBox;
    G.LangList = {L"English", L"German"};

    // The descriptions of the three sections cover a line break, an empty line in the middle and
    // double quotes.
    P.Add(L"Program", L"The program\r\nand its help",
          {L"C:\\Proj\\Bin\\demo.exe|$INSTDIR|4", L"C:\\Proj\\Bin\\demo.hlp|$INSTDIR|4",
           L"C:\\Proj\\Bin\\Data\\table.dat|$INSTDIR\\Data|2"});
    P.Add(L"Documentation", L"Manual\r\n\r\nand readme",
          {L"C:\\Proj\\Docs\\readme.txt|$INSTDIR\\Docs|4", L"C:\\Proj\\Docs\\Guide\\intro.txt|$INSTDIR\\Docs\\Guide|4"});
    // One source starts with ${NSISDIR} and the other lies on another drive, so neither can be
    // made relative to the script. The first goes to a folder that the Documentation section uses
    // too.
    P.Add(L"Extras", L"Samples of \"demo\" files",
          {L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico|$INSTDIR\\Docs\\Guide|3",
           L"D:\\Samples\\sample.txt|$INSTDIR\\Samples|4"});
    // Has to follow the Add calls, since the generator copies the list and would miss groups added
    // later.
    G.AssignGroups(P.Groups);
    G.AddLink(L"$DESKTOP\\Lumo Demo.lnk|$INSTDIR\\demo.exe");
    G.AddLink(L"$StartMenuFolder\\Lumo Demo.lnk|$INSTDIR\\demo.exe");
    G.AddLink(L"$StartMenuFolder\\Help|$INSTDIR\\demo.hlp");
    G.AddLink(L"$StartMenuFolder\\Docs\\Read me.txt|$INSTDIR\\Docs\\readme.txt");
    // No section installs this target, so the link finds no section to go with and is still in the
    // list after generating.
    G.AddLink(L"$DESKTOP\\Nothing.lnk|$INSTDIR\\missing.exe");
}

} // namespace

TEST(Golden, RichProjectLineForLine)
{
    UseBuiltInLanguage();
    TProject P;
    TScriptGen Gen;
    FillRichProject(Gen, P);
    TStrings Lines;
    Gen.Generate(Lines, L"C:\\Proj\\Setup\\demo.nsi");

    std::string Expected = ReadBytes(NativeSourcePath("tests/scriptgen/fixtures/golden.nsi"));
    // Stops here if the fixture could not be read, rather than reporting a difference in the
    // script.
    ASSERT_FALSE(Expected.empty());
    std::string Year = platform::WideToUtf8(CurrentYearStr());
    // The inner P is a text position and hides the project. It need not move past the inserted
    // year, because the year holds no marker; 6 is the length of "@YEAR@".
    for (size_t P = 0; (P = Expected.find("@YEAR@", P)) != std::string::npos;) Expected.replace(P, 6, Year);
    std::string Actual = EncodeText(JoinLines(Lines), TTextEncoding::Ansi);

    // Line by line first, so that a difference shows where it is.
    TStrings Want = SplitLines(platform::AnsiToWide(Expected));
    TStrings Got = SplitLines(platform::AnsiToWide(Actual));
    // Only the common length is walked, so neither list is read past its end. The first difference
    // ends the test, since one extra line would shift all that follow.
    for (size_t I = 0; I < std::min(Want.size(), Got.size()); ++I)
        ASSERT_EQ(platform::WideToUtf8(Got[I]), platform::WideToUtf8(Want[I])) << "line " << I + 1;
    ASSERT_EQ(Got.size(), Want.size());
    EXPECT_EQ(Actual, Expected); // CR LF after every line, the last one too

    // What the working lists hold afterwards.
    TStrings After;
    // The working lists belong to the generator, not to the writer, so a new writer on the same
    // generator shows what the run left behind.
    TScriptWriter View(Gen, After);
    EXPECT_EQ(View.Links(), (TStrings{L"$DESKTOP\\Nothing.lnk|$INSTDIR\\missing.exe"}));
    EXPECT_EQ(View.SectionLinks(), TStrings{});
    // The five folders a new generator starts with and two added by this run.
    EXPECT_EQ(View.CreatedLinkFolders().size(), 7u);
    EXPECT_EQ(P.Owned[0]->Files.size(), 3u);
}

// Without comments the same project gives the hand-written script less its
// comment lines and the two empty lines that go with comments.
TEST(Golden, WithoutCommentsOnlyTheCommentsGo)
{
    UseBuiltInLanguage();
    TProject P;
    TScriptGen Gen;
    FillRichProject(Gen, P);
    // Has to come after the filler, which switches comments on.
    Gen.AllowCodeComments = false;
    TStrings Got = ScriptLines(Gen, L"C:\\Proj\\Setup\\demo.nsi");

    TStrings Want;
    bool DropEmpty = false;
    // Counts the rule lines of the comment boxes; the empty line after the second one is dropped.
    int Rules = 0;
    for (const auto& L : SplitLines(platform::AnsiToWide(ReadBytes(NativeSourcePath("tests/scriptgen/fixtures/golden.nsi"))))) {
        if (DropEmpty && L.empty()) {
            DropEmpty = false;
            continue;
        }
        // Only an empty line directly after the marked comment goes; later ones belong to the
        // script.
        DropEmpty = false;
        // Only a semicolon in the first column marks a comment to drop. Indented ones stay, as the
        // generator writes them with comments off too.
        if (L.rfind(L";", 0) == 0) {
            // The generator line and the "Install Data" box are followed by an empty line of their own.
            if (L == L"; =================") ++Rules;
            DropEmpty = L.rfind(L"; Script generated with ", 0) == 0 || (L == L"; =================" && Rules == 2);
            continue;
        }
        Want.push_back(ReplaceAll(L, L"@YEAR@", CurrentYearStr()));
    }
    // Equal sizes are required before the loop, which indexes both lists by the length of one.
    ASSERT_EQ(Got.size(), Want.size());
    for (size_t I = 0; I < Want.size(); ++I)
        EXPECT_EQ(platform::WideToUtf8(Got[I]), platform::WideToUtf8(Want[I])) << "line " << I + 1;
}

TEST(Golden, GeneratingIsRepeatableWithAFreshObject)
{
    UseBuiltInLanguage();
    TStrings First, Second;
    {
        TProject P;
        TScriptGen Gen;
        FillRichProject(Gen, P);
        Gen.Generate(First, L"C:\\Proj\\Setup\\demo.nsi");
    }
    TProject P;
    TScriptGen Gen;
    FillRichProject(Gen, P);
    // Generate has to replace what the list holds; if it appended, this line would make the
    // results differ.
    Second = {L"stale line"};
    Gen.Generate(Second, L"C:\\Proj\\Setup\\demo.nsi");
    EXPECT_EQ(First, Second);
}
