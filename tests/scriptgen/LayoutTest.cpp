// Which blocks and lines the flags switch.
#include "ScriptTestSupport.h"
#include "scriptgen/ScriptWriter.h"

#include "core/Platform.h"

namespace {

// Switches single options of the generator and looks for the lines that should appear or vanish in
// the script. The fixture gives each test a project with one section and a generator with the
// wizard's defaults; a test then changes a few fields and generates. Tests that loop over cases
// make their own generator, so that one case cannot affect the next. The language file is shared
// by the whole program, which is why the setup goes back to the built-in one each time.
struct TLayout : ::testing::Test {
    TProject P;
    TScriptGen Gen;
    void SetUp() override
    {
        UseBuiltInLanguage();
        P.Add(L"Main", L"Main files", {L"C:\\Proj\\app.exe|$INSTDIR|4"});
        WizardDefaults(Gen);
        // Comes after P.Add, because the generator takes a copy of the group list as it is now.
        Gen.AssignGroups(P.Groups);
    }
};

} // namespace

TEST_F(TLayout, WithoutCommentsNoCommentLineIsWritten)
{
    Gen.AllowCodeComments = false;
    // These switch on further blocks, so that the check for comment lines covers them as well.
    Gen.UseUninstaller = true;
    Gen.AllowSelectStartMenu = true;
    Gen.PrintLicense = true;
    Gen.UseSplash = true;
    TStrings S = ScriptLines(Gen);
    // The next checks index the first three lines and need them to exist.
    ASSERT_GE(S.size(), 3u);
    EXPECT_EQ(S[0], L"");
    EXPECT_EQ(S[1], L"");
    EXPECT_EQ(S[2], L"!include \"MUI2.nsh\"");
    EXPECT_TRUE(LinesStartingWith(S, L";").empty());
    EXPECT_FALSE(HasLine(S, L"; Shortcuts"));
    EXPECT_TRUE(HasLine(S, L"  ; Splash Bitmap")); // part of the splash block, not a comment line
    // The empty line after "Install Data" goes with the comments.
    EXPECT_EQ(S[static_cast<size_t>(IndexOf(S, L"Section \"\" Section00")) - 1], L"");
    // With the line before it empty and this one not, exactly one empty line separates the section
    // from what precedes it.
    EXPECT_NE(S[static_cast<size_t>(IndexOf(S, L"Section \"\" Section00")) - 2], L"");
}

TEST_F(TLayout, GraphicsIncludeIsNamedAfterTheScript)
{
    // Only the last extension is cut, so "a.b.nsi" keeps "a.b". A drive colon ends the folder part
    // as a backslash does, and a name that is all extension leaves an empty stem.
    struct Case {
        std::wstring Script, Include;
    } Cases[] = {
        {L"C:\\Proj\\setup.nsi", L"!include \"setup.graphics.nsh\""},
        {L"C:\\Proj\\a.b.nsi", L"!include \"a.b.graphics.nsh\""},
        {L"D:setup.nsi", L"!include \"setup.graphics.nsh\""},
        {L"C:\\Proj\\.nsi", L"!include \".graphics.nsh\""},
        {L"C:\\Proj\\x.nsi", L"!include \"x.graphics.nsh\""},
    };
    for (const auto& C : Cases) {
        // No groups are assigned, so the include does not depend on there being any sections.
        TScriptGen G;
        WizardDefaults(G);
        EXPECT_TRUE(HasLine(ScriptLines(G, C.Script), C.Include)) << platform::WideToUtf8(C.Script);
    }
}

TEST_F(TLayout, ClassicInterfaceTexts)
{
    // The MUI2 header is still included without Modern UI, but no MUI_ macro is inserted at the
    // start of a line; the component and folder pages get their texts from ComponentText and
    // DirText.
    Gen.ModernUI = false;
    Gen.AllowComponetSelect = true;
    Gen.AllowDirChange = true;
    Gen.LicenceFile = L"C:\\Proj\\licence.txt";
    Gen.LangList = {L"English", L"German"};
    TStrings S = ScriptLines(Gen);
    EXPECT_TRUE(HasLine(S, L"!include \"MUI2.nsh\""));
    EXPECT_TRUE(HasLine(S, L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\""));
    EXPECT_TRUE(HasLine(S, L"ComponentText \"Check the components you want to install and uncheck the components "
                           L"you don't want to install:\""));
    // $\r$\n is the NSIS spelling of a line break inside a string, so the text stays on one script
    // line.
    EXPECT_TRUE(HasLine(S, L"DirText \"Setup will install $(^Name) in the following folder.$\\r$\\n$\\r$\\nTo "
                           L"install in a different folder, click Browse and select another folder.\""));
    EXPECT_TRUE(LinesStartingWith(S, L"!insertmacro MUI_").empty());
    // One description line for each of the two languages.
    EXPECT_EQ(LinesStartingWith(S, L"LangString DESC_Section01").size(), 2u);
    EXPECT_FALSE(HasLine(S, L"  !insertmacro MUI_LANGDLL_DISPLAY"));
    EXPECT_TRUE(HasLine(S, L"Function .onInit")); // two languages, but no dialog without Modern UI

    // A silent installer shows no pages, so their texts and the detail settings go. The same
    // generator is used again with only this flag changed.
    Gen.Silent = true;
    S = ScriptLines(Gen);
    for (const wchar_t* Gone : {L"ComponentText ", L"DirText ", L"ShowInstDetails", L"ShowUninstDetails"})
        EXPECT_TRUE(LinesStartingWith(S, Gone).empty()) << platform::WideToUtf8(Gone);
}

TEST_F(TLayout, LanguagesAndTheInitialisationFunction)
{
    TStrings S = ScriptLines(Gen);
    EXPECT_FALSE(HasLine(S, L"Function .onInit"));

    TScriptGen Two;
    WizardDefaults(Two);
    Two.LangList = {L"English", L"German"};
    TProject P2;
    // The groups need no files: descriptions are written for empty sections too.
    P2.Add(L"A", L"Alpha", {});
    P2.Add(L"B", L"Beta \"b\"", {});
    Two.AssignGroups(P2.Groups);
    S = ScriptLines(Two);
    EXPECT_EQ(LinesStartingWith(S, L"!insertmacro MUI_LANGUAGE "),
              (TStrings{L"!insertmacro MUI_LANGUAGE \"English\"", L"!insertmacro MUI_LANGUAGE \"German\""}));
    // Numbering starts at 01 for the project's own groups; 00 is the unnamed section and gets its
    // placeholder in English only. A group has a single description, so both languages repeat it.
    // One that contains double quotes is put in single quotes.
    EXPECT_EQ(LinesStartingWith(S, L"LangString DESC_"),
              (TStrings{L"LangString DESC_Section00 ${LANG_ENGLISH} \" \" ; No description",
                        L"LangString DESC_Section01 ${LANG_ENGLISH} \"Alpha\"",
                        L"LangString DESC_Section01 ${LANG_GERMAN} \"Alpha\"",
                        L"LangString DESC_Section02 ${LANG_ENGLISH} 'Beta \"b\"'",
                        L"LangString DESC_Section02 ${LANG_GERMAN} 'Beta \"b\"'"}));
    // The second language is what brings this function in; with one language there is nothing to
    // choose.
    EXPECT_EQ(Block(S, L"Function .onInit", L"FunctionEnd"),
              (TStrings{L"Function .onInit", L"; Show language selection dialog", L"  !insertmacro MUI_LANGDLL_DISPLAY",
                        L"FunctionEnd"}));
}

TEST_F(TLayout, EmptyLanguageListComesFromTheLanguageFile)
{
    Gen.LangList.clear();
    TStrings S = ScriptLines(Gen);
    EXPECT_EQ(LinesStartingWith(S, L"!insertmacro MUI_LANGUAGE "), (TStrings{L"!insertmacro MUI_LANGUAGE \"English\""}));
    // Generating writes the language list back into the generator, so a later run finds it filled.
    EXPECT_EQ(Gen.LangList, (TStrings{L"English"}));
}

TEST_F(TLayout, DefaultLanguagesAreACommaText)
{
    TTempDir Dir;
    // Commas and spaces both separate names, quotes keep "Simp Chinese" together, and two commas
    // in a row give an empty name. That makes five entries from this line.
    platform::WriteFileBytes(Dir.File("lang.lng"),
                             "[Strings]\r\nDefaultLangInst=English, \"Simp Chinese\" German,,Greek\r\n");
    SetLanguageFile(Dir.File("lang.lng"));
    // The file's default is used only when the list is empty.
    Gen.LangList.clear();
    ScriptLines(Gen);
    EXPECT_EQ(Gen.LangList, (TStrings{L"English", L"Simp Chinese", L"German", L"", L"Greek"}));

    platform::WriteFileBytes(Dir.File("lang.lng"), "[Strings]\r\nDefaultLangInst=\r\n");
    SetLanguageFile(Dir.File("lang.lng"));
    // The first run filled the list, so it has to be emptied again or the five names would stay.
    Gen.LangList.clear();
    ScriptLines(Gen);
    EXPECT_EQ(Gen.LangList, (TStrings{L"*"})); // an empty key gives the default "*"
    // Other tests share the language setting and must not be left with this file.
    UseBuiltInLanguage();
}

TEST_F(TLayout, ValuesAreQuotedNotEscaped)
{
    Gen.AppName = L"Say \"Hi\"";
    Gen.Version = L"";
    Gen.Publisher = L"Joe's \"Soft\"";
    Gen.WebSite = L"it's `here`";
    // The $0 is kept as written, unlike in text that passes through EscapeDollars, which would
    // give $$0. The apostrophe needs no other quotes, since the value stands in double ones.
    Gen.InstDir = L"$PROGRAMFILES\\$0 it's";
    Gen.MainExe = L"$INSTDIR\\Bin\\app.exe";
    TStrings S = ScriptLines(Gen);
    // Used as "${PRODUCT_NAME}", the value keeps its double quotes escaped.
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_NAME \"Say $\\\"Hi$\\\"\""));
    EXPECT_TRUE(HasLine(S, L"Caption \"${PRODUCT_NAME}\""));
    // An empty version leaves a define without a value, not one with empty quotes.
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_VERSION"));
    EXPECT_TRUE(HasLine(S, L"InstallDir \"$PROGRAMFILES\\$0 it's\""));
    // Only the file name of the main program goes into the key; $INSTDIR and Bin are dropped.
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_DIR_REGKEY \"Software\\Microsoft\\Windows\\CurrentVersion\\App "
                           L"Paths\\app.exe\""));
    EXPECT_TRUE(HasLine(S, L"InstallDirRegKey HKLM \"${PRODUCT_DIR_REGKEY}\" \"\""));
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_PUBLISHER \"Joe's $\\\"Soft$\\\"\""));
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_WEB_SITE \"it's `here`\""));
}

TEST_F(TLayout, StartMenuPageWithoutUninstallerNeedsNoUninstallKey)
{
    Gen.AllowSelectStartMenu = true;
    Gen.StartMenuDir = L"My App";
    TStrings S = ScriptLines(Gen);
    // The whole block is compared, so a registry define slipped in between these lines would fail
    // here.
    EXPECT_EQ(Block(S, L"Var StartMenuFolder", L"!insertmacro MUI_PAGE_STARTMENU_LM Application $StartMenuFolder"),
              (TStrings{L"Var StartMenuFolder", L"!define MUI_STARTMENUPAGE_LM_NODISABLE",
                        L"!define MUI_STARTMENUPAGE_LM_DEFAULTFOLDER \"My App\"",
                        L"!insertmacro MUI_PAGE_STARTMENU_LM Application $StartMenuFolder"}));
    EXPECT_TRUE(HasLine(S, L"!define PRODUCT_STARTMENU_REGVAL \"NSIS:StartMenuDir\""));
    // Without an uninstaller those names are never defined, so no line of the script may refer to
    // them.
    for (const auto& L : S) EXPECT_EQ(L.find(L"PRODUCT_UNINST"), std::wstring::npos) << platform::WideToUtf8(L);
}

TEST_F(TLayout, WithoutUninstallerTheScriptEndsWithTheEndFunction)
{
    // The icon flag has no effect on its own; the section for additional icons also needs the
    // uninstaller.
    Gen.CreateUninstallIcon = true;
    TStrings S = ScriptLines(Gen);
    EXPECT_EQ(TStrings(S.end() - 4, S.end()),
              (TStrings{L"Function .onGUIEnd", L"; Unloading of Lumora plugin", L"  Lumora::UnInitButtons",
                        L"FunctionEnd"}));
    EXPECT_TRUE(LinesStartingWith(S, L"  Delete").empty());
    EXPECT_TRUE(LinesStartingWith(S, L"  RMDir").empty());
    EXPECT_FALSE(HasLine(S, L"Section -AdditionalIcons"));
    EXPECT_FALSE(HasLine(S, L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN"));
    // The section is written even when there is nothing to put in it.
    EXPECT_EQ(Block(S, L"Section -Post", L"SectionEnd"), (TStrings{L"Section -Post", L"SectionEnd"}));
}

TEST_F(TLayout, UninstallerTextsGetTheNameReference)
{
    Gen.UseUninstaller = true;
    Gen.UninstPrompt = L"Remove [NAME]? [NAME]";
    Gen.UninstSuccessMsg = L"[NAME] was removed.";
    TStrings S = ScriptLines(Gen);
    // Every [NAME] is replaced, not just the first, and the result is stored in the generator's
    // own fields.
    EXPECT_EQ(Gen.UninstPrompt, L"Remove $(^Name)? $(^Name)");
    EXPECT_EQ(Gen.UninstSuccessMsg, L"$(^Name) was removed.");
    EXPECT_EQ(S.back(), L"FunctionEnd");
    // The uninstaller's closing function takes the last four lines, in the place that .onGUIEnd
    // has without an uninstaller.
    EXPECT_EQ(S[S.size() - 4], L"Function un.onGUIEnd");
    // The order matters: RMDir without /r removes a folder only when it is empty, so the files
    // have to be deleted first.
    EXPECT_EQ(Block(S, L"Section Uninstall", L"SectionEnd"),
              (TStrings{L"Section Uninstall", L"; Initialization of Uninstall page", L"  ${LumoraInitInstallPage}", L"",
                        L"  Delete \"$INSTDIR\\uninst.exe\"", L"  Delete \"$INSTDIR\\app.exe\"", L"",
                        L"  RMDir \"$INSTDIR\"", L"",
                        L"  DeleteRegKey ${PRODUCT_UNINST_ROOT_KEY} \"${PRODUCT_UNINST_KEY}\"",
                        L"  SetAutoClose true", L"SectionEnd"}));
}

TEST_F(TLayout, BackgroundGradient)
{
    Gen.UseBG = true;
    // Colours are held with red in the lowest byte, while the script wants red first, so 0x0000FF
    // is written as FF0000. Green and white read the same both ways, so this value is the one that
    // proves the swap.
    Gen.BGTopColor = 0x0000FF;
    Gen.BGBottomColor = 0x00FF00;
    Gen.BGTextColor = 0xFFFFFF;
    EXPECT_TRUE(HasLine(ScriptLines(Gen), L"BGGradient FF0000 00FF00 FFFFFF"));
}

TEST_F(TLayout, PrintAndSaveButtons)
{
    // Printing needs one text and saving two, so both together need three. Each is written once
    // per language, which makes six lines for two languages.
    struct Case {
        bool Print, Save;
        size_t Strings;
    } Cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 3}, {false, false, 0}};
    for (const auto& C : Cases) {
        TScriptGen G;
        WizardDefaults(G);
        G.PrintLicense = C.Print;
        G.SaveLicense = C.Save;
        G.LangList = {L"English", L"SimpChinese"};
        TStrings S = ScriptLines(G);
        EXPECT_EQ(LinesStartingWith(S, L"LangString Lumora").size(), 2 * C.Strings);
        // The page hook is written if at least one of the buttons is wanted, and left out when
        // neither is.
        EXPECT_EQ(HasLine(S, L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW LumoraRedrawLicenseLeave"), C.Strings > 0);
        // The language name is put in capitals for its constant. The text itself is the built-in
        // English one for this language as well.
        if (C.Print) EXPECT_TRUE(HasLine(S, L"LangString LumoraButtonPrint ${LANG_SIMPCHINESE} \"Print\""));
    }
}
