// The line builders and the bookkeeping of what the uninstaller removes.
#include "ScriptTestSupport.h"
#include "scriptgen/ScriptWriter.h"

#include "core/Platform.h"

namespace {

// Gen and Lines are declared before W because members are constructed in that order and W is built
// from both. Settings on Gen that a test changes later, such as UseUninstaller, still take effect
// in W, but links have to be on Gen before a writer is constructed.
struct TWriterFixture : ::testing::Test {
    TScriptGen Gen;
    TStrings Lines;
    TScriptWriter W{Gen, Lines};
};

} // namespace

using LineBuilders = TWriterFixture;

TEST_F(LineBuilders, CommentsComeAndGoWithTheirEmptyLines)
{
    // With AllowCodeComments left at its default, the call adds nothing: the two empty lines asked
    // for go missing together with the comment text.
    W.AddComment(L"hidden", 2);
    EXPECT_TRUE(Lines.empty());
    // The count is a plain number of lines, so 2 adds two, while 0 and -1 add none and do no harm.
    W.AddEmptyLines(2);
    W.AddEmptyLines(0);
    W.AddEmptyLines(-1);
    EXPECT_EQ(Lines, (TStrings{L"", L""}));

    Lines.clear();
    Gen.AllowCodeComments = true;
    W.AddComment(L"shown", 1);
    EXPECT_EQ(Lines, (TStrings{L"; shown", L""}));
}

TEST_F(LineBuilders, FormattedLines)
{
    EXPECT_EQ(FormatLine(L"Section %s Section%.2d", {L"\"A\"", 1LL}), L"Section \"A\" Section01");
    // The precision is a minimum number of digits and the sign is not counted: 9 becomes 09, 100
    // stays as it is, and -5 with three digits becomes -005.
    EXPECT_EQ(FormatLine(L"%.2d|%.2d|%.2d|%d|%.3d", {9LL, 10LL, 100LL, 7LL, -5LL}), L"09|10|100|7|-005");
    EXPECT_EQ(FormatLine(L"100%% %s %s", {L"one"}), L"100% one %s"); // a missing argument leaves its format
    // An unknown format letter and a lone percent sign at the end are both copied through
    // unchanged.
    EXPECT_EQ(FormatLine(L"%x%", {}), L"%x%");
    TStrings List;
    // When a list is passed, the line goes there and not to the script; without one it goes to
    // Lines. The two checks below prove that neither call writes to both.
    W.AddFmt(L"  CreateDirectory %s", {L"\"$SMPROGRAMS\\App\""}, &List);
    W.AddFmt(L"%s", {L"main"});
    EXPECT_EQ(List, (TStrings{L"  CreateDirectory \"$SMPROGRAMS\\App\""}));
    EXPECT_EQ(Lines, (TStrings{L"main"}));
}

TEST_F(LineBuilders, DefinesIncludesAndRegistryLines)
{
    // No value and an empty value give the same line, so an empty string cannot be used to define
    // a quoted empty text.
    W.AddDefine(L"PRODUCT_VERSION");
    W.AddDefine(L"PRODUCT_VERSION", L"");
    W.AddDefine(L"PRODUCT_NAME", L"My App");
    W.AddDefine(L"PRODUCT_NAME", L"My \"App\"");
    // The name is written as it stands, spaces included, which lets one argument carry a define
    // together with its unquoted value.
    W.AddDefine(L"MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw");
    W.AddInclude(L"a.b.graphics.nsh");
    W.AddWriteIniStr(L"$INSTDIR\\x.url", L"InternetShortcut", L"URL", L"http://x/");
    W.AddWriteRegStr(L"HKLM", L"Key", L"Name", L"Value");
    // The writer looks at UseUninstaller at the time of the call, so the same method is silent
    // here and writes its line after the switch is set below.
    W.AddUninstRegStr(L"DisplayName", L"$(^Name)"); // no uninstaller: nothing
    Gen.UseUninstaller = true;
    W.AddUninstRegStr(L"DisplayVersion", L"${PRODUCT_VERSION}");
    EXPECT_EQ(Lines, (TStrings{
                         L"!define PRODUCT_VERSION",
                         L"!define PRODUCT_VERSION",
                         L"!define PRODUCT_NAME \"My App\"",
                         L"!define PRODUCT_NAME \"My $\\\"App$\\\"\"", // used inside double quotes
                         L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedraw",
                         L"!include \"a.b.graphics.nsh\"",
                         L"  WriteIniStr \"$INSTDIR\\x.url\" \"InternetShortcut\" \"URL\" \"http://x/\"",
                         L"  WriteRegStr HKLM \"Key\" \"Name\" \"Value\"",
                         L"  WriteRegStr ${PRODUCT_UNINST_ROOT_KEY} \"${PRODUCT_UNINST_KEY}\" \"DisplayVersion\" "
                         L"\"${PRODUCT_VERSION}\"",
                     }));
}

TEST_F(LineBuilders, UninstallFilesNewestFirstWithHelpCompanions)
{
    W.AddUninstFile(L"$INSTDIR\\a.txt"); // no uninstaller: not collected
    EXPECT_TRUE(W.UninstFilesNewestFirst().empty());

    Gen.UseUninstaller = true;
    W.AddUninstFile(L"$INSTDIR\\first.txt");
    // The extension is compared without regard to case, so .HLP counts as help. Its .gid and .fts
    // companions get Delete lines too, right after the help file's own line in the final order.
    W.AddUninstFile(L"$INSTDIR\\Help\\app.HLP");
    // In NSIS a dollar sign starts a variable, and $0 is a register, so a literal one must be
    // doubled. The known $INSTDIR at the front stays as it is.
    W.AddUninstFile(L"$INSTDIR\\$0.txt");     // escaped
    W.AddUninstFile(L"$INSTDIR\\x.hlp.txt");  // not a help file
    W.AddUninstFile(L"$INSTDIR\\v1.0\\guide"); // the dot is in a folder: no extension
    EXPECT_EQ(W.UninstFilesNewestFirst(), (TStrings{
                                              L"  Delete \"$INSTDIR\\v1.0\\guide\"",
                                              L"  Delete \"$INSTDIR\\x.hlp.txt\"",
                                              L"  Delete \"$INSTDIR\\$$0.txt\"",
                                              L"  Delete \"$INSTDIR\\Help\\app.HLP\"",
                                              L"  Delete \"$INSTDIR\\Help\\app.gid\"",
                                              L"  Delete \"$INSTDIR\\Help\\app.fts\"",
                                              L"  Delete \"$INSTDIR\\first.txt\"",
                                          }));
}

TEST_F(LineBuilders, UninstallFolderFilter)
{
    // A folder is dropped when its text occurs inside the name of a known variable or predefined
    // folder: $INST is part of $INSTDIR, and $StartMenu is part of $StartMenuFolder. The search
    // minds case, so $desktop is kept. $INSTDIR itself and the empty name would also be found, and
    // are kept as exceptions.
    struct Case {
        std::wstring Dir;
        bool Kept;
    } Cases[] = {
        {L"$DESKTOP", false},        {L"$SMPROGRAMS", false},      {L"$INST", false},
        {L"PROGRAM", false},         {L"$StartMenu", false},        {L"$INSTDIR", true},
        {L"$StartMenuFolder", true}, {L"$INSTDIR\\Docs", true},     {L"$SMPROGRAMS\\App", true},
        {L"$instdir\\x", true},      {L"$desktop", true},           {L"", true},
    };
    for (const auto& C : Cases) {
        // A new writer for each case keeps earlier folders out of the count, so the size is
        // exactly 1 or 0.
        TScriptGen G;
        TStrings L;
        TScriptWriter Wr(G, L);
        Wr.AddUninstDir(C.Dir);
        EXPECT_EQ(Wr.UninstDirsInScriptOrder().size(), C.Kept ? 1u : 0u) << platform::WideToUtf8(C.Dir);
    }
}

TEST_F(LineBuilders, UninstallFoldersOnceAndEachAfterItsContents)
{
    // Twelve folders go in and ten lines come out: Data and Data\Sub are each given a second time
    // in lower case, and the first spelling is the one that stays.
    for (const wchar_t* D : {L"$INSTDIR", L"$INSTDIR\\Data", L"$INSTDIR\\data", L"$INSTDIR\\Data\\Sub",
                             L"$INSTDIR\\Data X", L"$INSTDIR\\Data-1", L"$INSTDIR\\A", L"$INSTDIR\\Data\\Sub\\Deep",
                             L"$SMPROGRAMS\\App", L"$INSTDIR\\$1", L"$INSTDIR\\Zed", L"$INSTDIR\\data\\sub"})
        W.AddUninstDir(D);
    // The order is that of the upper-cased lines, descending, with the closing quote taking part.
    // After the common text Data, the next characters rank backslash, hyphen, quote, space, which
    // gives Data\Sub, Data-1, Data, Data X. A child has a backslash where its parent has the
    // quote, and the backslash ranks higher, so the child is removed first. RMDir without /r needs
    // this, as it removes only empty folders.
    TStrings Order = W.UninstDirsInScriptOrder();
    EXPECT_EQ(Order, (TStrings{
                         L"  RMDir \"$SMPROGRAMS\\App\"",
                         L"  RMDir \"$INSTDIR\\Zed\"",
                         L"  RMDir \"$INSTDIR\\Data\\Sub\\Deep\"",
                         L"  RMDir \"$INSTDIR\\Data\\Sub\"",
                         L"  RMDir \"$INSTDIR\\Data-1\"",
                         L"  RMDir \"$INSTDIR\\Data\"",
                         L"  RMDir \"$INSTDIR\\Data X\"",
                         L"  RMDir \"$INSTDIR\\A\"",
                         L"  RMDir \"$INSTDIR\\$$1\"",
                         L"  RMDir \"$INSTDIR\"",
                     }));
    // Whatever the names, a folder is removed after every folder inside it.
    for (size_t I = 0; I < Order.size(); ++I)
        for (size_t J = I + 1; J < Order.size(); ++J) {
            // The closing quote is cut off and a backslash put in its place, so the text is a
            // prefix of real subfolders alone. For Data this finds Data\Sub but not Data-1 or Data
            // X. The check with rfind at position 0 means "starts with".
            std::wstring Inside = Order[I].substr(0, Order[I].size() - 1) + L"\\";
            EXPECT_NE(platform::UpperCase(Order[J]).rfind(platform::UpperCase(Inside), 0), 0u)
                << platform::WideToUtf8(Order[J] + L" after " + Order[I]);
        }
}

TEST_F(LineBuilders, ShortcutFoldersAreCreatedOnce)
{
    // $DESKTOP is a predefined folder, so the shortcut needs no CreateDirectory and leaves no
    // RMDir behind.
    W.AddShortcut(L"$DESKTOP\\App.lnk", L"$INSTDIR\\app.exe", nullptr);
    // Creating App\Tools creates App on the way. That is why the next shortcut, placed directly in
    // App, gets no CreateDirectory of its own.
    W.AddShortcut(L"$SMPROGRAMS\\App\\Tools\\Tool", L"$INSTDIR\\tool.exe", nullptr);
    W.AddShortcut(L"$SMPROGRAMS\\App\\Read me", L"$INSTDIR\\readme.txt", nullptr);   // covered by ...\Tools
    // The link's extension is replaced, not appended: the part after the last dot, here 5, gives
    // way to lnk, and "App 1.5" becomes "App 1.lnk".
    W.AddShortcut(L"$smprograms\\app\\tools\\App 1.5", L"$INSTDIR\\app.exe", nullptr); // known, case ignored
    EXPECT_EQ(Lines, (TStrings{
                         L"  CreateShortCut \"$DESKTOP\\App.lnk\" \"$INSTDIR\\app.exe\"",
                         L"  CreateDirectory \"$SMPROGRAMS\\App\\Tools\"",
                         L"  CreateShortCut \"$SMPROGRAMS\\App\\Tools\\Tool.lnk\" \"$INSTDIR\\tool.exe\"",
                         L"  CreateShortCut \"$SMPROGRAMS\\App\\Read me.lnk\" \"$INSTDIR\\readme.txt\"",
                         L"  CreateShortCut \"$smprograms\\app\\tools\\App 1.lnk\" \"$INSTDIR\\app.exe\"",
                     }));
    // App has no CreateDirectory line but still needs an RMDir, or it would stay behind after
    // Tools is gone. Folders and links are collected here although UseUninstaller is off, unlike
    // files.
    EXPECT_EQ(W.UninstDirsInScriptOrder(),
              (TStrings{L"  RMDir \"$SMPROGRAMS\\App\\Tools\"", L"  RMDir \"$SMPROGRAMS\\App\""}));
    EXPECT_EQ(W.UninstLinksNewestFirst(), (TStrings{
                                              L"  Delete \"$smprograms\\app\\tools\\App 1.lnk\"",
                                              L"  Delete \"$SMPROGRAMS\\App\\Read me.lnk\"",
                                              L"  Delete \"$SMPROGRAMS\\App\\Tools\\Tool.lnk\"",
                                              L"  Delete \"$DESKTOP\\App.lnk\"",
                                          }));
    // A covered folder is also recorded as created. The last shortcut used a known folder and
    // added nothing, so App is still at the end.
    EXPECT_EQ(W.CreatedLinkFolders().back(), L"$SMPROGRAMS\\App");
}

TEST_F(LineBuilders, ShortcutWithoutFolder)
{
    TStrings List;
    // A link path without a backslash has the empty text as its folder. The first shortcut records
    // it, so the second finds it known and writes no further CreateDirectory. All lines go to the
    // list passed in, and Lines stays empty.
    W.AddShortcut(L"App", L"$INSTDIR\\app.exe", &List);
    W.AddShortcut(L"Other.lnk", L"$INSTDIR\\app.exe", &List);
    EXPECT_TRUE(Lines.empty());
    EXPECT_EQ(List, (TStrings{
                        L"  CreateDirectory \"\"",
                        L"  CreateShortCut \"App.lnk\" \"$INSTDIR\\app.exe\"",
                        L"  CreateShortCut \"Other.lnk\" \"$INSTDIR\\app.exe\"",
                    }));
    EXPECT_EQ(W.UninstDirsInScriptOrder(), (TStrings{L"  RMDir \"\""}));
    EXPECT_EQ(W.CreatedLinkFolders().back(), L"");
}

TEST_F(LineBuilders, FileLinesWithTheirShortcutsAndUninstallLines)
{
    Gen.UseUninstaller = true;
    // File paths are written relative to the folder of this script path: from C:\Proj\Setup, the
    // file in C:\Proj\Bin is reached as ..\Bin\app.exe.
    Gen.RelativeBase = L"C:\\Proj\\Setup\\app.nsi";
    // A link is given as its own path, a bar and the installed file it points to. The targets
    // below differ in case on purpose, since they are matched without regard to it.
    Gen.AddLink(L"$DESKTOP\\App.lnk|$INSTDIR\\App.exe");
    Gen.AddLink(L"$DESKTOP\\Missing.lnk|$INSTDIR\\none.exe");
    Gen.AddLink(L"$QUICKLAUNCH\\App.lnk|$INSTDIR\\APP.exe");
    Gen.AddLink(L"$DESKTOP\\Lower.lnk|$instdir\\app.exe"); // "$instdir" is escaped, so it never matches
    TScriptWriter Wr(Gen, Lines); // takes the links given so far
    Wr.CurOutPath = L"$INSTDIR";
    // The installed path is the output folder plus the file's name, $INSTDIR\app.exe. It matches
    // both App.exe and APP.exe, and each shortcut keeps the spelling of its own link. The link to
    // none.exe finds no file, so no line is written for it.
    Wr.AddFile(L"C:\\Proj\\Bin\\app.exe");
    Wr.AddFile(L"C:\\Proj\\Old\\APP.EXE"); // the same installed path: its shortcuts are written once
    EXPECT_EQ(Lines, (TStrings{
                         L"  File \"..\\Bin\\app.exe\"",
                         L"  CreateShortCut \"$DESKTOP\\App.lnk\" \"$INSTDIR\\App.exe\"",
                         L"  CreateShortCut \"$QUICKLAUNCH\\App.lnk\" \"$INSTDIR\\APP.exe\"",
                         L"  File \"..\\Old\\APP.EXE\"",
                     }));
    // Files are not merged the way folders are: two sources with the same installed path, apart
    // from case, give two Delete lines.
    EXPECT_EQ(Wr.UninstFilesNewestFirst(),
              (TStrings{L"  Delete \"$INSTDIR\\APP.EXE\"", L"  Delete \"$INSTDIR\\app.exe\""}));
}

TEST_F(LineBuilders, FileWithoutOutputFolder)
{
    Gen.UseUninstaller = true;
    W.AddFile(L"C:\\a.txt");
    W.CurOutPath = L"$INSTDIR\\";
    W.AddFile(L"C:\\b.txt");
    EXPECT_EQ(W.UninstFilesNewestFirst(), (TStrings{L"  Delete \"$INSTDIR\\b.txt\"", L"  Delete \"\\a.txt\""}));
}

// --- The same rules through whole scripts ---

namespace {

// Returns the lines between a section's heading and its SectionEnd, without either of them, so
// tests can compare a body alone.
TStrings SectionLines(const TStrings& Script, int Number)
{
    // The tag is ten characters long for numbers up to 99, for instance " Section01", which is
    // where the 10 in the comparison below comes from. The size test there comes first so that the
    // subtraction cannot wrap around.
    wchar_t Tag[16];
    std::swprintf(Tag, 16, L" Section%.2d", Number);
    for (size_t I = 0; I < Script.size(); ++I)
        if (Script[I].rfind(L"Section ", 0) == 0 && Script[I].size() > 10 &&
            Script[I].compare(Script[I].size() - 10, 10, Tag) == 0) {
            TStrings R;
            for (size_t J = I + 1; J < Script.size() && Script[J] != L"SectionEnd"; ++J) R.push_back(Script[J]);
            return R;
        }
    // A number that is not in the script gives the same empty list as a section without a body.
    return {};
}

} // namespace

TEST(ScriptRules, OutPathAndModeCarryOverSections)
{
    UseBuiltInLanguage();
    TProject P;
    // A file is given as source, output folder and overwrite mode, separated by bars.
    P.Add(L"One", L"", {L"C:\\a.txt|$INSTDIR|4", L"C:\\b.txt|$INSTDIR|4"});
    // c.txt needs neither line, as section one ended with the same folder and mode. The folder of
    // e.txt differs from the one before in case alone, so only its mode is written.
    P.Add(L"Two", L"", {L"C:\\c.txt|$INSTDIR|4", L"C:\\d.txt|$INSTDIR\\Data|4", L"C:\\e.txt|$INSTDIR\\data|3"});
    // $instdir\DATA still equals the folder left by section two when case is ignored, and mode 3
    // is unchanged, so f.txt gets its File line alone. Mode 0 at g.txt is a change and is written,
    // with an empty text for the mode.
    P.Add(L"Three", L"", {L"C:\\f.txt|$instdir\\DATA|3", L"C:\\g.txt|$INSTDIR\\Bin|0"});
    P.Add(L"Empty", L"", {});
    TScriptGen Gen;
    WizardDefaults(Gen);
    Gen.AssignGroups(P.Groups);
    TStrings S = ScriptLines(Gen);
    EXPECT_EQ(SectionLines(S, 1), (TStrings{L"  SetOutPath \"$INSTDIR\"", L"  SetOverwrite ifnewer",
                                            L"  File \"C:\\a.txt\"", L"  File \"C:\\b.txt\""}));
    EXPECT_EQ(SectionLines(S, 2), (TStrings{L"  File \"C:\\c.txt\"", L"  SetOutPath \"$INSTDIR\\Data\"",
                                            L"  File \"C:\\d.txt\"", L"  SetOverwrite try", L"  File \"C:\\e.txt\""}));
    EXPECT_EQ(SectionLines(S, 3), (TStrings{L"  File \"C:\\f.txt\"", L"  SetOutPath \"$INSTDIR\\Bin\"",
                                            L"  SetOverwrite ", L"  File \"C:\\g.txt\""}));
    EXPECT_EQ(SectionLines(S, 4), TStrings{});
}

TEST(ScriptRules, ModeZeroAtTheStartAndModesPastTheTable)
{
    UseBuiltInLanguage();
    TProject P;
    // The writer starts at mode 0, so a.txt needs no SetOverwrite. For c.txt the line is written
    // again with the same text, because mode numbers are compared, 9 against 4, and not the words
    // they stand for.
    P.Add(L"One", L"", {L"C:\\a.txt|$INSTDIR|0", L"C:\\b.txt|$INSTDIR|260", L"C:\\c.txt|$INSTDIR|9"});
    TScriptGen Gen;
    WizardDefaults(Gen);
    Gen.AssignGroups(P.Groups);
    // 260 is mode 4 in its low byte; 9 has no text and takes the default for new files.
    EXPECT_EQ(SectionLines(ScriptLines(Gen), 1),
              (TStrings{L"  SetOutPath \"$INSTDIR\"", L"  File \"C:\\a.txt\"", L"  SetOverwrite ifnewer",
                        L"  File \"C:\\b.txt\"", L"  SetOverwrite ifnewer", L"  File \"C:\\c.txt\""}));
}

TEST(ScriptRules, ShortcutsAfterTheFirstFileThatInstallsTheirTarget)
{
    UseBuiltInLanguage();
    TProject P;
    // This first section sets the output folder and mode, which is why the expected lines of
    // section two start directly with a File line.
    P.Add(L"One", L"", {L"C:\\Bin\\readme.txt|$INSTDIR|4"});
    P.Add(L"Two", L"", {L"C:\\Bin\\app.exe|$INSTDIR|4", L"C:\\Other\\app.exe|$INSTDIR|4"});
    TScriptGen Gen;
    WizardDefaults(Gen);
    Gen.UseUninstaller = true;
    Gen.StartMenuDir = L"My App";
    Gen.AssignGroups(P.Groups);
    // There is no start menu page in this set-up, so the head $StartMenuFolder is replaced by
    // $SMPROGRAMS and the fixed folder My App.
    Gen.AddLink(L"$StartMenuFolder\\App.lnk|$INSTDIR\\app.exe");
    Gen.AddLink(L"$DESKTOP\\Lost.lnk|$INSTDIR\\lost.exe");
    Gen.AddLink(L"$DESKTOP\\App.lnk|$INSTDIR\\app.exe");
    TStrings S = ScriptLines(Gen);
    // Shortcuts follow their file in the order the links were added. They are used up at the first
    // app.exe, so the second one brings none.
    EXPECT_EQ(SectionLines(S, 2), (TStrings{
                                      L"  File \"C:\\Bin\\app.exe\"",
                                      L"  CreateDirectory \"$SMPROGRAMS\\My App\"",
                                      L"  CreateShortCut \"$SMPROGRAMS\\My App\\App.lnk\" \"$INSTDIR\\app.exe\"",
                                      L"  CreateShortCut \"$DESKTOP\\App.lnk\" \"$INSTDIR\\app.exe\"",
                                      L"  File \"C:\\Other\\app.exe\"",
                                  }));
    EXPECT_EQ(CountOf(S, L"  Delete \"$SMPROGRAMS\\My App\\App.lnk\""), 1);
    EXPECT_EQ(CountOf(S, L"  RMDir \"$SMPROGRAMS\\My App\""), 1);
    // The Delete line is recorded when a shortcut is written, so a link whose target is not
    // installed leaves nothing to remove.
    EXPECT_FALSE(HasLine(S, L"  Delete \"$DESKTOP\\Lost.lnk\""));
}

TEST(ScriptRules, StartMenuFolderHeads)
{
    UseBuiltInLanguage();
    // Section holds the expected body after its first two lines, and Removal the lines that must
    // be somewhere in the script. With the start menu page on, shortcuts wait until the section's
    // files are done and then go between the two macros; with it off, they directly follow their
    // file.
    struct Case {
        std::wstring Link;
        bool StartMenuPage;
        TStrings Section, Removal;
    } Cases[] = {
        {L"$StartMenuFolder\\App.lnk|$INSTDIR\\App.exe", true,
         {L"  File \"C:\\App.exe\"", L"", L"; Shortcuts", L"  !insertmacro MUI_STARTMENU_LM_WRITE_BEGIN Application",
          L"  CreateDirectory \"$SMPROGRAMS\\$StartMenuFolder\"",
          L"  CreateShortCut \"$SMPROGRAMS\\$StartMenuFolder\\App.lnk\" \"$INSTDIR\\App.exe\"",
          L"  !insertmacro MUI_STARTMENU_LM_WRITE_END"},
         {L"  Delete \"$SMPROGRAMS\\$StartMenuFolder\\App.lnk\"", L"  RMDir \"$SMPROGRAMS\\$StartMenuFolder\""}},
        {L"$StartMenuFolder\\App.lnk|$INSTDIR\\App.exe", false,
         {L"  File \"C:\\App.exe\"", L"  CreateDirectory \"$SMPROGRAMS\\My App\"",
          L"  CreateShortCut \"$SMPROGRAMS\\My App\\App.lnk\" \"$INSTDIR\\App.exe\""},
         {L"  Delete \"$SMPROGRAMS\\My App\\App.lnk\"", L"  RMDir \"$SMPROGRAMS\\My App\""}},
        // The head is compared without regard to ASCII case.
        {L"$STARTMENUFOLDER\\Tools\\App|$INSTDIR\\app.exe", false,
         {L"  File \"C:\\App.exe\"", L"  CreateDirectory \"$SMPROGRAMS\\My App\\Tools\"",
          L"  CreateShortCut \"$SMPROGRAMS\\My App\\Tools\\App.lnk\" \"$INSTDIR\\app.exe\""},
         {L"  Delete \"$SMPROGRAMS\\My App\\Tools\\App.lnk\"", L"  RMDir \"$SMPROGRAMS\\My App\\Tools\""}},
        // Only a whole first folder is a head.
        {L"$StartMenuFolderX\\App.lnk|$INSTDIR\\App.exe", false,
         {L"  File \"C:\\App.exe\"", L"  CreateDirectory \"$StartMenuFolderX\"",
          L"  CreateShortCut \"$StartMenuFolderX\\App.lnk\" \"$INSTDIR\\App.exe\""},
         {L"  Delete \"$StartMenuFolderX\\App.lnk\"", L"  RMDir \"$StartMenuFolderX\""}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.Link));
        TProject P;
        P.Add(L"One", L"", {L"C:\\App.exe|$INSTDIR|4"});
        TScriptGen Gen;
        WizardDefaults(Gen);
        Gen.UseUninstaller = true;
        Gen.AllowSelectStartMenu = C.StartMenuPage;
        Gen.StartMenuDir = L"My App";
        Gen.AssignGroups(P.Groups);
        Gen.AddLink(C.Link);
        TStrings S = ScriptLines(Gen);
        TStrings Section = SectionLines(S, 1);
        // The first file changes both the folder and the mode from their starting values, so
        // exactly two lines, SetOutPath and SetOverwrite, come before the part that is compared.
        EXPECT_EQ(TStrings(Section.begin() + 2, Section.end()), C.Section);
        for (const auto& L : C.Removal) EXPECT_TRUE(HasLine(S, L)) << platform::WideToUtf8(L);
    }
}

TEST(ScriptRules, AdditionalIconsReuseCreatedFolders)
{
    UseBuiltInLanguage();
    TProject P;
    P.Add(L"One", L"", {L"C:\\App.exe|$INSTDIR\\Bin|4"});
    TScriptGen Gen;
    WizardDefaults(Gen);
    Gen.UseUninstaller = true;
    Gen.CreateWebIcon = true;
    Gen.CreateUninstallIcon = true;
    Gen.WebSite = L"https://x.example/";
    Gen.StartMenuDir = L"My App";
    Gen.AssignGroups(P.Groups);
    // This shortcut makes the writer create My App in section one. The two icons written later use
    // the same folder, so the script has one CreateDirectory for it.
    Gen.AddLink(L"$StartMenuFolder\\App.lnk|$INSTDIR\\Bin\\App.exe");
    TStrings S = ScriptLines(Gen);
    EXPECT_EQ(Block(S, L"Section -AdditionalIcons", L"SectionEnd"),
              (TStrings{L"Section -AdditionalIcons", L"  SetOutPath $INSTDIR",
                        L"  WriteIniStr \"$INSTDIR\\${PRODUCT_NAME}.url\" \"InternetShortcut\" \"URL\" "
                        L"\"${PRODUCT_WEB_SITE}\"",
                        L"  CreateShortCut \"$SMPROGRAMS\\My App\\Website.lnk\" \"$INSTDIR\\${PRODUCT_NAME}.url\"",
                        L"  CreateShortCut \"$SMPROGRAMS\\My App\\Uninstall.lnk\" \"$INSTDIR\\uninst.exe\"",
                        L"SectionEnd"}));
    EXPECT_EQ(CountOf(S, L"  CreateDirectory \"$SMPROGRAMS\\My App\""), 1);
    // Files come before shortcuts, both newest first. The order shows that uninst.exe is recorded
    // after the sections' files, and the web icon's .url file after that.
    EXPECT_EQ(LinesStartingWith(S, L"  Delete \""),
              (TStrings{L"  Delete \"$INSTDIR\\${PRODUCT_NAME}.url\"", L"  Delete \"$INSTDIR\\uninst.exe\"",
                        L"  Delete \"$INSTDIR\\Bin\\App.exe\"", L"  Delete \"$SMPROGRAMS\\My App\\Uninstall.lnk\"",
                        L"  Delete \"$SMPROGRAMS\\My App\\Website.lnk\"", L"  Delete \"$SMPROGRAMS\\My App\\App.lnk\""}));
}
