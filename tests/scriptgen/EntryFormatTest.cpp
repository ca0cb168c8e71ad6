// Entry formats, tables, escaping and relative paths.
#include "ScriptTestSupport.h"
#include "scriptgen/ScriptWriter.h"

#include "core/Platform.h"

#include <algorithm>
#include <ctime>

// Checks the text helpers that the script generator rests on, mainly with tables of inputs and
// expected outputs run through a loop. Entry splitting, dollar escaping and relative paths are
// pure text functions, so their tests need no project. The test on sections runs the whole
// generator twice to show that it holds the sections by pointer and leaves them unchanged. The
// year is compared with the C library's clock.
TEST(EntryFormats, SplitFileAndLinkEntries)
{
    // A lone part stands for both the first and the second, but an empty part between two
    // separators stays empty. The mode falls back to 4 when it is missing or not wholly a number,
    // so "A|B|x" gives 4 while "A|B|-2" keeps -2.
    struct Case {
        std::wstring In, First, Second;
        int Third;
    } Cases[] = {
        {L"C:\\a.txt|$INSTDIR|4", L"C:\\a.txt", L"$INSTDIR", 4},
        {L"C:\\a.txt", L"C:\\a.txt", L"C:\\a.txt", 4},
        {L"|x", L"", L"x", 4},
        {L"$DESKTOP\\A.lnk|$INSTDIR\\a.exe", L"$DESKTOP\\A.lnk", L"$INSTDIR\\a.exe", 4},
        {L"A||3", L"A", L"", 3},
        {L"A|B|3", L"A", L"B", 3},
        {L"A|B|x", L"A", L"B", 4},
        {L"A|7", L"A", L"7", 7},     // the second part of a two-part entry is read as the mode
        {L"A|B|3|x", L"A", L"B", 4}, // the mode text is "3|x"
        {L"A|B|-2", L"A", L"B", -2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.In));
        EXPECT_EQ(GetFirstPart(C.In), C.First);
        EXPECT_EQ(GetSecondPart(C.In), C.Second);
        EXPECT_EQ(GetThirdPartInt(C.In), C.Third);
    }
}

TEST(EntryFormats, TablesAndANewObject)
{
    // Both the count and the last name are pinned, so a name added to or dropped from the table
    // shows here.
    EXPECT_EQ(SplitLines(KnownNsisVariables).size(), 31u);
    EXPECT_EQ(SplitLines(KnownNsisVariables).back(), L"$CDBURN_AREA");
    EXPECT_EQ(std::wstring(OverwriteModes[0]), L"");
    // The bound is the index of the last mode, not the number of modes, so it may be used as an
    // index itself.
    EXPECT_EQ(std::wstring(OverwriteModes[OverwriteModesBound]), L"ifnewer");

    TScriptGen Gen;
    TStrings Lines;
    TScriptWriter W(Gen, Lines);
    // These folders count as created before any link is written.
    EXPECT_EQ(W.CreatedLinkFolders(),
              (TStrings{L"$StartMenuFolder", L"$DESKTOP", L"$STARTMENU", L"$SMPROGRAMS", L"$QUICKLAUNCH"}));
    EXPECT_TRUE(Gen.AppName.empty());
    EXPECT_FALSE(Gen.ModernUI);
    EXPECT_EQ(Gen.LicenseForceSelection, lfsNoForce);
    EXPECT_EQ(Gen.BGTopColor, 0u);
}

TEST(EntryFormats, SectionsAreSharedAndOutliveTheGenerator)
{
    TProject P;
    P.Add(L"Main", L"Main files", {L"C:\\a.txt|$INSTDIR|4", L"C:\\b.txt|$INSTDIR\\Docs|2"});
    // Taken before any script is written, so that the later comparison can reveal a change to the
    // entries.
    const TStrings Files = P.Owned[0]->Files;
    TStrings First;
    {
        TScriptGen Gen;
        WizardDefaults(Gen);
        Gen.AssignGroups(P.Groups);
        P.Add(L"Later", L"", {L"C:\\c.txt|$INSTDIR|4"}); // the generator keeps its own copy of the list
        EXPECT_EQ(Gen.GetGroup(0), P.Owned[0].get()) << "the object itself, not a copy";
        // The project now has two groups, yet index 1 is out of range because the generator's list
        // was copied while there was one.
        EXPECT_THROW(Gen.GetGroup(1), std::out_of_range);
        EXPECT_THROW(Gen.GetGroup(-1), std::out_of_range);
        First = ScriptLines(Gen);
    }
    // Untouched by writing and by the generator's end, and usable by the next one.
    EXPECT_EQ(P.Owned[0]->Comment, L"Main files");
    EXPECT_EQ(P.Owned[0]->Files, Files);
    // Drops "Later", so that the second generator gets the same single group as the first and the
    // two scripts can be compared.
    P.Groups.pop_back();
    TScriptGen Again;
    WizardDefaults(Again);
    Again.AssignGroups(P.Groups);
    EXPECT_EQ(ScriptLines(Again), First);
    // Keeps the comparison above from passing on two scripts that both lack the section's files.
    EXPECT_NE(std::find(First.begin(), First.end(), L"  File \"C:\\b.txt\""), First.end());
}

TEST(EscapeDollars, OnlyUnknownDollarsAreDoubled)
{
    // Known names are matched as prefixes and by case: "$INSTDIRX" passes because it begins with
    // $INSTDIR, while "$instdir" is doubled. Each dollar is judged by what follows it, so in
    // "$$INSTDIR" the first is doubled and the second kept, which makes three.
    struct Case {
        std::wstring In, Out;
    } Cases[] = {
        {L"$INSTDIR\\App", L"$INSTDIR\\App"},
        {L"${NSISDIR}\\Contrib", L"${NSISDIR}\\Contrib"},
        {L"$TEMPLATES", L"$TEMPLATES"},
        {L"$INSTDIRX", L"$INSTDIRX"},
        {L"$StartMenuFolder\\A", L"$StartMenuFolder\\A"},
        {L"$CDBURN_AREA", L"$CDBURN_AREA"},
        {L"$0", L"$$0"},
        {L"$R1", L"$$R1"},
        {L"$PLUGINSDIR", L"$$PLUGINSDIR"},
        {L"$(^Name)", L"$$(^Name)"},
        {L"$instdir", L"$$instdir"},
        {L"$startmenufolder", L"$$startmenufolder"},
        {L"a$b", L"a$$b"},
        {L"$$", L"$$$$"},
        {L"$$INSTDIR", L"$$$INSTDIR"},
        {L"$INSTDIR$0$DESKTOP", L"$INSTDIR$$0$DESKTOP"},
        {L"cost 5$", L"cost 5$$"},
        {L"no dollar", L"no dollar"},
        {L"", L""},
    };
    for (const auto& C : Cases) EXPECT_EQ(EscapeDollars(C.In), C.Out) << platform::WideToUtf8(C.In);
}

TEST(MakeRelative, RelativeToTheScriptsFolder)
{
    // The base is the script file, so its last part is not a folder to climb out of. From
    // C:\Proj\Setup, the path C:\Proj\Bin\app.exe shares C:\Proj, which leaves one step up and
    // then Bin\app.exe.
    const std::wstring Base = L"C:\\Proj\\Setup\\app.nsi";
    // A path comes back unchanged when the base is empty, when the roots differ or when ${NSISDIR}
    // occurs anywhere in it. For network paths the root is server and share together.
    struct Case {
        std::wstring P, Base, Out;
    } Cases[] = {
        {L"C:\\Proj\\Bin\\app.exe", Base, L"..\\Bin\\app.exe"},
        {L"C:\\Proj\\Setup\\readme.txt", Base, L"readme.txt"},
        {L"C:\\Proj\\Setup\\Docs\\a.txt", Base, L"Docs\\a.txt"},
        {L"c:\\proj\\setup\\Docs\\a.txt", Base, L"Docs\\a.txt"}, // drives and folders ignore case
        {L"C:\\Other\\x.txt", Base, L"..\\..\\Other\\x.txt"},
        {L"C:\\x.txt", Base, L"..\\..\\x.txt"},
        {L"D:\\x.txt", Base, L"D:\\x.txt"},
        {L"Gfx\\bg.bmp", Base, L"Gfx\\bg.bmp"},  // no drive: not the script's drive
        {L"", Base, L""},
        {L"${NSISDIR}\\Contrib\\a.ico", Base, L"${NSISDIR}\\Contrib\\a.ico"},
        {L"C:\\Proj\\${NSISDIR}.txt", Base, L"C:\\Proj\\${NSISDIR}.txt"},
        {L"C:\\Proj\\Bin\\app.exe", L"", L"C:\\Proj\\Bin\\app.exe"},
        {L"C:\\Proj\\Setup2\\a.txt", Base, L"..\\Setup2\\a.txt"}, // whole folder names are compared
        {L"\\\\srv\\share\\Proj\\a.txt", L"\\\\srv\\share\\Setup\\s.nsi", L"..\\Proj\\a.txt"},
        {L"\\\\srv\\other\\a.txt", L"\\\\srv\\share\\Setup\\s.nsi", L"\\\\srv\\other\\a.txt"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(MakeRelative(C.P, C.Base), C.Out) << platform::WideToUtf8(C.P + L" / " + C.Base);
}

TEST(CurrentYear, IsTheLocalClocksYear)
{
    // Told by the C library's own clock and calendar, taken on both sides of the call.
    auto LibraryYear = [] {
        const std::time_t Now = std::time(nullptr);
        char Year[8] = {};
        std::strftime(Year, sizeof Year, "%Y", std::localtime(&Now));
        return platform::Utf8ToWide(Year);
    };
    const std::wstring Before = LibraryYear();
    const std::wstring Year = CurrentYearStr();
    const std::wstring After = LibraryYear();
    // If the year turns between the calls, Before and After differ and either answer is right.
    EXPECT_TRUE(Year == Before || Year == After) << platform::WideToUtf8(Year);
}
