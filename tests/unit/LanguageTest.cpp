/*
 * Checks how texts, fonts, menu actions and file filters are taken from a language file. The file
 * is state shared by the whole process: SetLanguageFile chooses it, the lookups then use it
 * without being handed it, and each fixture releases it after its test so that nothing leaks into
 * the next. One fixture writes small files of its own to try single rules, while the other opens
 * the English file from the resources and pins its wording. The order matters, because a file is
 * read once: it must be written first, then set, then queried.
 */
#include "TestFiles.h"
#include "core/Utils.h"

namespace {

class LanguageFile : public ::testing::Test {
protected:
    // The bytes reach the disk unchanged, so each test decides on encoding and line ends itself.
    // Every call reuses the same file name, and it is the SetLanguageFile at the end that makes
    // the new content count.
    void Use(const std::string& Text)
    {
        auto F = Dir.File("test.lng");
        platform::WriteFileBytes(F, Text);
        SetLanguageFile(F);
    }
    // TearDown runs before the members are destroyed, so the language file is let go while Dir
    // still exists.
    void TearDown() override { ReleaseLanguageFile(); }
    TTempDir Dir;
};

// These tests read the real resource file, so a change to its wording has to be made in the
// expectations here as well.
class BuiltInEnglish : public ::testing::Test {
protected:
    void SetUp() override { SetLanguageFile(NativeSourcePath("resources/English.lng")); }
    void TearDown() override { ReleaseLanguageFile(); }
};

} // namespace

TEST_F(LanguageFile, LookupFallsBackToTheSecondKeyThenToTheKey)
{
    Use("[Strings]\r\nEmpty=\r\nn_Empty=From second\r\nLonely=\r\nTwo=a$nlb$NLc\r\nOK=OK\r\n");
    // Empty is present but has no text, so the lookup goes on to the same key with "n_" in front.
    // Lonely has no such second entry and comes back as its own name.
    EXPECT_EQ(GetLangString(L"Empty"), L"From second");
    EXPECT_EQ(GetLangString(L"Lonely"), L"Lonely");
    // An unknown key is returned as it stands, which lets a caller use a whole sentence as the
    // key. A default, where one is given, goes before the key.
    EXPECT_EQ(GetLangString(L"Please type a name."), L"Please type a name.");
    EXPECT_EQ(GetLangString(L"Please type a name.", L"Default"), L"Default");
    // The lower-case "$nl" becomes a line break, the upper-case "$NL" stays as text. So the mark
    // depends on case although the keys, as the last check shows, do not.
    EXPECT_EQ(GetLangString(L"Two"), L"a\r\nb$NLc");
    EXPECT_EQ(GetLangString(L"OK", L"Okay"), L"Okay") << "a text equal to its key gives way to the default";
    EXPECT_EQ(GetLangString(L"", L"Default"), L"Default");
    EXPECT_EQ(GetLangString(L"two"), L"a\r\nb$NLc") << "keys without case";
}

TEST_F(LanguageFile, ReadsUtf16WithItsMark)
{
    // FF FE is the byte order mark of little-endian UTF-16.
    std::string Bytes = "\xFF\xFE";
    // Adding a zero byte after each character is enough here because none lies above 0xFF: E9
    // becomes E9 00, which is U+00E9.
    for (char C : std::string("[Strings]\r\nHello=W\xE9lt\r\n")) {
        Bytes += C;
        Bytes += '\0';
    }
    Use(Bytes);
    EXPECT_EQ(GetLangString(L"Hello"), L"W\xE9lt");
}

TEST_F(LanguageFile, FileIsReadOnceUntilItIsSetAgain)
{
    Use("[Strings]\r\nA=one\r\n");
    EXPECT_EQ(GetLangString(L"A"), L"one");
    // The file is rewritten directly and not through Use, which would also set it again and hide
    // what is tested.
    platform::WriteFileBytes(Dir.File("test.lng"), "[Strings]\r\nA=two\r\n");
    EXPECT_EQ(GetLangString(L"A"), L"one");
    // Setting the very same path must still drop the old content; it may not be skipped as no
    // change.
    SetLanguageFile(Dir.File("test.lng"));
    EXPECT_EQ(GetLangString(L"A"), L"two");
}

TEST_F(LanguageFile, DialogFontFromFontsSectionWithDefaults)
{
    TFontSpec F;
    // No language file has been set in this test yet, so both values are the built-in defaults.
    SetDialogFont(F);
    EXPECT_EQ(F.Name, L"MS Shell Dlg");
    EXPECT_EQ(F.Size, 8);
    // The size may be written in hexadecimal: 0xA is read as 10.
    Use("[Fonts]\r\nDialogFontName=Tahoma\r\nDialogFontSize=0xA\r\n");
    SetDialogFont(F);
    EXPECT_EQ(F.Name, L"Tahoma");
    EXPECT_EQ(F.Size, 10);
    // "big" is not a number. F still holds 10 from the step before, so the 8 below proves that the
    // default is really written and the old size not just left alone.
    Use("[Fonts]\r\nDialogFontSize=big\r\n");
    SetDialogFont(F);
    EXPECT_EQ(F.Size, 8);
}

TEST_F(LanguageFile, NothingSetMeansKeysAndDefaults)
{
    // An empty path stands for having no language file; lookups still work and give the key or the
    // default.
    SetLanguageFile(L"");
    EXPECT_EQ(GetLangString(L"OK"), L"OK");
    EXPECT_EQ(GetLangString(L"Next", L"Next >"), L"Next >");
}

TEST_F(BuiltInEnglish, ActionFromAThreePartEntry)
{
    TActionText A;
    SetActionFromLang(A, L"FileOpen");
    EXPECT_EQ(A.Caption, L"&Open...");
    EXPECT_EQ(A.ShortCut, scCtrl | 'O');
    // The part before the bar is the caption without its "&", the part after it is the longer
    // description.
    EXPECT_EQ(A.Hint, L"Open...|Open an existing script");

    // Ctrl+Q is set beforehand so that a shortcut that was cleared or replaced would be noticed.
    A.ShortCut = scCtrl | 'Q';
    SetActionFromLang(A, L"AddFiles");
    EXPECT_EQ(A.Caption, L"&Add file");
    EXPECT_EQ(A.ShortCut, scCtrl | 'Q') << "no shortcut part leaves the shortcut";
    // Without a description the bar is still there, with nothing after it.
    EXPECT_EQ(A.Hint, L"Add file|");
}

TEST_F(BuiltInEnglish, FileFilterStopsAtTheFirstEmptyKey)
{
    // The empty second key ends the list, so the icon filter behind it is missing from the result.
    // The entry for all files is added at the end in any case, even for the empty list below.
    EXPECT_EQ(BuildFileFilter({L"ExeFileFilter", L"", L"IconFileFilter"}),
              L"Executable files (*.exe)|*.exe|All files (*.*)|*.*");
    EXPECT_EQ(BuildFileFilter({L"RTFFileFilter", L"TextFileFilter"}),
              L"Rich text files (*.rtf)|*.rtf|Plain text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(BuildFileFilter({}), L"All files (*.*)|*.*");
}

TEST_F(BuiltInEnglish, TheFileIsAsciiWithCrLfAndNoMark)
{
    std::string B = ReadBytes(NativeSourcePath("resources/English.lng"));
    // The check must stop the test: for an empty string, B.size() - 2 would wrap round and substr
    // would throw.
    ASSERT_FALSE(B.empty());
    // Finding the line at position 0 also rules out a byte order mark in front of it.
    EXPECT_EQ(B.rfind("; Lumora Wizard (for NSIS) english messages.\r\n", 0), 0u);
    EXPECT_EQ(B.substr(B.size() - 2), "\r\n");
    for (size_t I = 0; I < B.size(); ++I) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass as less than 0x80;
        // the cast prevents that.
        ASSERT_LT(static_cast<unsigned char>(B[I]), 0x80u) << I;
        if (B[I] == '\n') ASSERT_EQ(B[I - 1], '\r') << I;
    }
}

TEST_F(BuiltInEnglish, EveryKeyTheLibraryReads)
{
    struct Entry {
        const wchar_t* Key;
        const wchar_t* Text;
    };
    // The texts are compared exactly, with their "&" marks and spacing. ExitWizardPrompt expects
    // real line breaks, whereas the "$\r$\n" in DirText must come through as plain characters.
    // Where a text differs from its key, a missing entry shows up as the key's name.
    static const Entry Table[] = {
        {L"QuestionDlgCaption", L"Confirmation"}, {L"ErrorDlgCaption", L"Error"},
        {L"WarningDlgCaption", L"Warning"}, {L"OK", L"OK"}, {L"Cancel", L"Cancel"}, {L"Back", L"< Back"},
        {L"Next", L"Next >"}, {L"Finish", L"Finish"}, {L"Browse", L"Browse..."},
        {L"AppInfoTitle", L"Application Information"},
        {L"AppInfoSubTitle", L"Please specify some basic information about your application."},
        {L"OptionsTitle", L"Setup options"}, {L"OptionsSubTitle", L"Please specify the options for your setup."},
        {L"LicenceTitle", L"Application directory and license"},
        {L"LicenceSubTitle", L"Please specify directory and license information about your application."},
        {L"FilesTitle", L"Application Files"},
        {L"FilesSubTitle", L"Please specify the files that are part of your application."},
        {L"IconsTitle", L"Application Icons"},
        {L"IconsSubTitle", L"Please specify which icons should be created for your application."},
        {L"ExecFinishTitle", L"Execute after setup"},
        {L"ExecFinishSubTitle", L"Please specify the actions to execute when the setup finish"},
        {L"UninstallTitle", L"Uninstaller"}, {L"UninstallSubTitle", L"Please specify the uninstaller attributes."},
        {L"WelcomeLabel2", L"This wizard will guide you through the process of creating a new NSIS script file. "
                           L"The results will be used to generate a new script file which can be compiled directly "
                           L"or saved on disk for later use."},
        {L"WelcomeLabel3", L"Not all features of Nullsoft Install System are covered by this wizard. See the "
                           L"documentation for details on creating Nullsoft Install System script files!"},
        {L"WelcomeLabel4", L"Click Next to continue, or Cancel to exit this wizard."},
        {L"AppName", L"&Application name:"}, {L"AppVersion", L"Application &version:"},
        {L"AppPublisher", L"Application &publisher:"}, {L"AppWeb", L"Application &website:"},
        {L"InstallIcon", L"&Setup icon:"}, {L"ExeInst", L"&Setup file:"}, {L"LangInst", L"&Setup lang:"},
        {L"GUI", L"GUI:"}, {L"GUIModern", L"Modern"}, {L"Compress", L"C&ompress:"}, {L"CompressBZip2", L"bzip2"},
        {L"CompressZLib", L"zlib"}, {L"CompressLZMA", L"LZMA"}, {L"CompressNone", L"None"},
        {L"InstallDir", L"&Application default directory:"},
        {L"ChangeInstallDir", L"Allow user to &change the application directory"},
        {L"LicenceFile", L"&License file"},
        {L"LicenseForceSelection", L"Select how the user will accept the license agreement"},
        {L"LFSCheckBox", L"Check box"}, {L"LFSRadioButtons", L"Radio buttons"},
        {L"Description", L"&Description"}, {L"FileColumn", L"File"}, {L"DirDestColumn", L"Destination directory"},
        {L"SelectInstallComponents", L"&Allow user to select the components to install"},
        {L"StartMenuDir", L"Application &Start Menu folder name"},
        {L"ChangeStartMenuDir", L"Allow user to &change the Start Menu folder name"},
        {L"CreateWebIcon", L"Create an &Internet shortcut in the Start Menu folder"},
        {L"CreateUninstallIcon", L"Create an &Uninstall icon in the Start Menu folder"},
        {L"FilelLnkColumn", L"Shortcut"}, {L"LinkDestColumn", L"Destination file"},
        {L"ExecProgram", L"&Program:"}, {L"ExecProgramParams", L"P&arams:"}, {L"ExecReadme", L"&Readme:"},
        {L"UseUninstaller", L"U&se uninstaller"}, {L"UninstallIcon", L"Uninstaller i&con:"},
        {L"FinishLabel1", L"Wizard finished"}, {L"FinishLabel2", L"You have successfully completed the wizard."},
        {L"FinishLabel3", L"To close this wizard and generate the new script file, click Finish."},
        {L"SaveScript", L"&Save script"}, {L"RelativePaths", L"&Convert file paths to relative paths"},
        {L"CompScript", L"C&ompile script"},
        {L"AddFiles", L"&Add file"}, {L"AddDirTree", L"Add directory tree"}, {L"EditFile", L"Edit File entry"},
        {L"DeleteFile", L"&Remove file"}, {L"NewGroup", L"New section"}, {L"DeleteGroup", L"Remove section"},
        {L"EditGroup", L"Edit Section"}, {L"AddLink", L"New Shortcut"}, {L"DeleteLink", L"Remove shortcut"},
        {L"EditLink", L"Edit shortcut"},
        {L"EditFileCaption", L"Edit file entry"}, {L"OrgDile", L"&Source file:"},
        {L"DirDest", L"&Destination directory:"}, {L"IfFileExists", L"&If file exists"},
        {L"OverwriteOn", L"Always overwrite"}, {L"OverwriteOff", L"Never overwrite"},
        {L"OverwriteTry", L"Try to overwrite"}, {L"OverwriteIfNewer", L"Overwrite if newer"},
        {L"EditDirectoryCaption", L"Edit directory entry"}, {L"SelectDirectory", L"&Select directory:"},
        {L"EditLinkCaption", L"Edit shortcut"}, {L"ShortCut", L"&Shortcut:"}, {L"Dest", L"&Destination:"},
        {L"NewGroupPrompt", L"Write a name of the section"}, {L"ModifyName", L"Change name"},
        {L"ModifyNamePrompt", L"Write a name of the section:"},
        {L"NoAppName", L"Please specify the application name."},
        {L"NoVersion", L"Please specify the application version."},
        {L"NoExeInst", L"Please specify the setup file name."}, {L"NoLang", L"Please specify the setup lang."},
        {L"NoGUI", L"Please specify the GUI type."}, {L"NoCompress", L"Please specify the compress type"},
        {L"NoDir", L"Please specify the default directory."},
        {L"NoLinkName", L"Please specify the shortcut name."},
        {L"ExitWizardPrompt", L"The Lumora Wizard is not complete. If you quit now, the new script file will not be "
                              L"generated.\r\n\r\nExit the Lumora Wizard?"},
        {L"DefaultAppName", L"My application"}, {L"DefaultAppVersion", L"1.0"},
        {L"DefaultAppPublisher", L"My company, Inc."},
        {L"DefaultInstallIcon", L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico"},
        {L"DefaultUninstallIcon", L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-uninstall.ico"},
        {L"DefaultExeInst", L"lmwSetup.exe"}, {L"DefaultLangInst", L"English"}, {L"DefaultGUI", L"Modern"},
        {L"DefaultCompress", L"zlib"}, {L"NoLFS", L"Classic button"}, {L"DefaultLFS", L"Classic button"},
        {L"DefaultWizardSections", L"MainSection"}, {L"DefaultSection", L"DefaultSection"},
        {L"DefaultWizardFiles",
         L"c:\\path\\to\\file\\AppMainExe.exe|$INSTDIR;c:\\path\\to\\file\\Example.file|$INSTDIR"},
        {L"DefaultWizardLicFile", L"${NSISDIR}\\Docs\\makensisw\\License.txt"},
        {L"AllFileFilter", L"All files (*.*)|*.*"},
        {L"NSISFileFilter", L"NSIS files (*.nsi, *.nsh, *.ini)|*.nsi;*.nsh;*.ini"},
        {L"ExeFileFilter", L"Executable files (*.exe)|*.exe"}, {L"IconFileFilter", L"Icon files (*.ico)|*.ico"},
        {L"LicFileFilter", L"License files (*.rtf, *.txt)|*.rtf;*.txt"},
        {L"RTFFileFilter", L"Rich text files (*.rtf)|*.rtf"},
        {L"TextFileFilter", L"Plain text files (*.txt)|*.txt"},
        {L"ComponentText", L"Check the components you want to install and uncheck the components you don't want "
                           L"to install:"},
        {L"DirText", L"Setup will install [NAME] in the following folder.$\\r$\\n$\\r$\\nTo install in a "
                     L"different folder, click Browse and select another folder."},
        {L"LicenseText", L"If you accept all the terms of the agreement, choose I Agree to continue. You must "
                         L"accept the agreement to install [NAME]"},
    };
    // EXPECT rather than ASSERT lets one run report all the entries that differ. The key is turned
    // into UTF-8 because the test's message is a narrow stream.
    for (const auto& E : Table) EXPECT_EQ(GetLangString(E.Key), E.Text) << "key " << platform::WideToUtf8(E.Key);
    // A missing key reads as its own name, so the address is checked for what it is.
    const std::wstring Web = GetLangString(L"DefaultAppWeb");
    // The bare key "DefaultAppWeb" has neither one of these prefixes nor a dot, so a missing entry
    // fails both here and in the last check.
    EXPECT_TRUE(Web.rfind(L"http://", 0) == 0 || Web.rfind(L"https://", 0) == 0) << platform::WideToUtf8(Web);
    EXPECT_EQ(Web.find(L' '), std::wstring::npos);
    EXPECT_NE(Web.find(L'.'), std::wstring::npos) << "a host name with a domain";

    // The English file has to yield the same font as the built-in defaults, so dialogs get the
    // same name and size with it as with no language file at all.
    TFontSpec F;
    SetDialogFont(F);
    EXPECT_EQ(F.Name, L"MS Shell Dlg");
    EXPECT_EQ(F.Size, 8);
}
