// The conversion run after the window closed with OK: the converted text
// under the script's name, the text as it was as ".bak", and nothing written
// at all when a backup is there already.
#include "WizardFixture.h"

#include "core/ScriptBackup.h"
#include "core/TextFile.h"

namespace {

const std::string Basic = "!include \"MUI2.nsh\"\r\nName \"Basic\"\r\nOutFile \"Basic.exe\"\r\n"
                          "!insertmacro MUI_PAGE_INSTFILES\r\n!insertmacro MUI_LANGUAGE \"English\"\r\n"
                          "Section \"Dummy Section\" SecDummy\r\nSectionEnd\r\n";

} // namespace

TEST_F(WizardWindow, ConversionLeavesTheConvertedScriptAndTheOriginalAsBak)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("setup.nsi");
    platform::WriteFileBytes(File, Basic);
    Open(File);
    UWizard::ScriptFile.FileName = File;
    UWizard::ScriptFile.ConvertMode = enOpenFile;
    Frm->EditLM_UIDConvert.SetText(L"{Basic-x @ d t}");
    std::wstring Result;
    ConvertScript(nullptr, *Frm, Result);
    EXPECT_EQ(Result, File);
    EXPECT_EQ(ReadBytes(File + L".bak"), Basic);
    const std::string Converted = ReadBytes(File);
    EXPECT_NE(Converted.find("; LUMORA_PROJECT_UID (was defined): {Basic-x @ d t}"), std::string::npos) << Converted;
    EXPECT_NE(Converted.find("Lumora_functions.nsh"), std::string::npos);
    EXPECT_TRUE(Boxes->Boxes.empty());
    // Beside the script: its backup and its graphics include, nothing else.
    EXPECT_TRUE(platform::FileExists(Dir.File("setup.graphics.nsh")));
    int Count = 0;
    for (const auto& E : std::filesystem::directory_iterator(Dir.Path())) Count += E.is_regular_file();
    EXPECT_EQ(Count, 3);
}

TEST_F(WizardWindow, AnExistingBackupStopsTheConversionBeforeAnythingIsWritten)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("setup.nsi");
    platform::WriteFileBytes(File, Basic);
    platform::WriteFileBytes(File + L".bak", "older backup");
    Open(File);
    UWizard::ScriptFile.FileName = File;
    std::wstring Result = L"x";
    ConvertScript(reinterpret_cast<HWND>(0), *Frm, Result);
    EXPECT_EQ(Result, L"x") << "no path handed back";
    EXPECT_EQ(ReadBytes(File), Basic);
    EXPECT_EQ(ReadBytes(File + L".bak"), "older backup");
    EXPECT_FALSE(platform::FileExists(Dir.File("setup.graphics.nsh")));
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Text, BackupResultText(TBackupResult::BackupExists, File));
    EXPECT_EQ(Boxes->Boxes[0].Flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
    int Count = 0;
    for (const auto& E : std::filesystem::directory_iterator(Dir.Path())) Count += E.is_regular_file();
    EXPECT_EQ(Count, 2);
}

TEST_F(WizardWindow, ConversionKeepsTheScriptsEncoding)
{
    TTempDir Dir;
    struct {
        const char* Name;
        TTextEncoding Encoding;
    } Cases[] = {{"ansi.nsi", TTextEncoding::Ansi}, {"utf8.nsi", TTextEncoding::Utf8},
                 {"utf16.nsi", TTextEncoding::Utf16LE}};
    Open();
    for (const auto& C : Cases) {
        const std::wstring File = Dir.File(C.Name);
        const std::wstring Text = platform::AnsiToWide(Basic) + L"; caf\u00e9\r\n";
        platform::WriteFileBytes(File, EncodeText(Text, C.Encoding));
        UWizard::ScriptFile.FileName = File;
        std::wstring Result;
        ConvertScript(nullptr, *Frm, Result);
        ASSERT_EQ(Result, File) << C.Name;
        TTextEncoding Got;
        const std::wstring Back = DecodeText(ReadBytes(File), Got);
        EXPECT_EQ(Got, C.Encoding) << C.Name;
        EXPECT_NE(Back.find(L"; caf\u00e9"), std::wstring::npos) << C.Name;
        EXPECT_EQ(ReadBytes(File + L".bak"), EncodeText(Text, C.Encoding));
    }
}

TEST(WizardRun, ScriptNameSplitsIntoFolderAndBase)
{
    struct {
        const wchar_t *File, *Folder, *Base;
    } Cases[] = {
        {L"C:\\p\\setup.nsi", L"C:\\p\\", L"setup"},
        {L"D:a.nsi", L"D:", L"a"},
        {L"C:\\p\\.nsi", L"C:\\p\\", L""}, // four characters or fewer: no base
        {L"setup.nsi", L"", L"setup"},
    };
    for (const auto& C : Cases) {
        std::wstring Folder, Base;
        SplitScriptName(C.File, Folder, Base);
        EXPECT_EQ(Folder, C.Folder);
        EXPECT_EQ(Base, C.Base);
    }
}
