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

// A script that no longer includes Modern UI when the window closes (it was
// edited since it was chosen) is refused as the choice refuses it.
TEST_F(WizardWindow, AScriptWithoutModernUIIsRefusedAndLeftUntouched)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("plain.nsi");
    const std::string Bytes = "Name \"plain\"\r\nOutFile \"p.exe\"\r\nDetailPrint \"MUI2.nsh\"\r\nSection\r\nSectionEnd\r\n";
    platform::WriteFileBytes(File, Bytes);
    Open(File);
    UWizard::ScriptFile.FileName = File;
    UWizard::ScriptFile.ConvertMode = enOpenFile;
    Frm->EditLM_UIDConvert.SetText(L"{plain}");
    std::wstring Result = L"x";
    ConvertScript(nullptr, *Frm, Result);
    EXPECT_EQ(Result, L"x") << "no path handed back";
    EXPECT_EQ(ReadBytes(File), Bytes);
    EXPECT_FALSE(platform::FileExists(File + L".bak"));
    EXPECT_FALSE(platform::FileExists(Dir.File("plain.graphics.nsh")));
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Text, ModernUIMissingText());
    EXPECT_EQ(Boxes->Boxes[0].Flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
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
        // The include follows: UTF-8 with a mark beside a script with a mark, ANSI beside an ANSI one.
        std::wstring Folder, Base;
        SplitScriptName(File, Folder, Base);
        DecodeText(ReadBytes(Folder + Base + L".graphics.nsh"), Got);
        EXPECT_EQ(Got, C.Encoding == TTextEncoding::Ansi ? TTextEncoding::Ansi : TTextEncoding::Utf8) << C.Name;
    }
}

// Text the ANSI code page lacks never becomes "?": the script and its include
// are written as UTF-8 with a mark instead, and every character comes back.
TEST_F(WizardWindow, TextTheCodePageLacksMakesScriptAndIncludeUtf8)
{
    TTempDir Dir;
    const std::wstring Name = L"Caf\u00e9 \u00dcn\u00ef \u65e5\u672c";
    Open();
    struct {
        const char* Name;
        TTextEncoding Encoding;
        std::wstring Uid;
        TTextEncoding Written;
    } Cases[] = {
        {"ansi-plain.nsi", TTextEncoding::Ansi, L"{Basic @ d t}", TTextEncoding::Ansi},
        {"ansi-uid.nsi", TTextEncoding::Ansi, L"{" + Name + L" @ d t}", TTextEncoding::Utf8},
        {"utf8-uid.nsi", TTextEncoding::Utf8, L"{" + Name + L" @ d t}", TTextEncoding::Utf8},
        {"utf16-uid.nsi", TTextEncoding::Utf16LE, L"{" + Name + L" @ d t}", TTextEncoding::Utf16LE},
    };
    for (const auto& C : Cases) {
        const std::wstring File = Dir.File(C.Name);
        platform::WriteFileBytes(File, EncodeText(platform::AnsiToWide(Basic), C.Encoding));
        UWizard::ScriptFile.FileName = File;
        Frm->EditLM_UIDConvert.SetText(C.Uid);
        std::wstring Result;
        ConvertScript(nullptr, *Frm, Result);
        ASSERT_EQ(Result, File) << C.Name;
        TTextEncoding Got;
        const std::wstring Script = DecodeText(ReadBytes(File), Got);
        EXPECT_EQ(Got, C.Written) << C.Name;
        EXPECT_NE(Script.find(L"; LUMORA_PROJECT_UID (was defined): " + C.Uid + L"\r\n"), std::wstring::npos) << C.Name;
        std::wstring Folder, Base;
        SplitScriptName(File, Folder, Base);
        const std::wstring Include = DecodeText(ReadBytes(Folder + Base + L".graphics.nsh"), Got);
        EXPECT_EQ(Got, C.Written == TTextEncoding::Ansi ? TTextEncoding::Ansi : TTextEncoding::Utf8) << C.Name;
        EXPECT_NE(Include.find(L"!define LUMORA_PROJECT_UID \"" + C.Uid + L"\"\r\n"), std::wstring::npos) << C.Name;
    }
    EXPECT_TRUE(Boxes->Boxes.empty());

    // A new script whose product name the code page lacks.
    for (const std::wstring& Product : {std::wstring(L"Plain App"), Name}) {
        const std::wstring File = Dir.File(Product == Name ? "new-utf8.nsi" : "new-ansi.nsi");
        Frm->NombreEdt.SetText(Product);
        Frm->EditLM_UID.SetText(L"{" + Product + L"}");
        Frm->SaveDlg.FileName = File;
        Frm->SaveChk.SetChecked(true);
        std::wstring Written;
        WriteNewScript(nullptr, *Frm, Written);
        ASSERT_EQ(Written, File);
        const TTextEncoding Want = Product == Name ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
        TTextEncoding Got;
        EXPECT_NE(DecodeText(ReadBytes(File), Got).find(Product), std::wstring::npos);
        EXPECT_EQ(Got, Want);
        std::wstring Folder, Base;
        SplitScriptName(File, Folder, Base);
        EXPECT_NE(DecodeText(ReadBytes(Folder + Base + L".graphics.nsh"), Got).find(L"{" + Product + L"}"),
                  std::wstring::npos);
        EXPECT_EQ(Got, Want);
    }
}

TEST_F(WizardWindow, ConverterResultsReachTheMessageBox)
{
    auto* Was = AnalyzerMessageHook;
    ConnectAnalyzerMessages();
    TAnalyzer().ShowResults();
    AnalyzerMessageHook = Was;
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Text, L"TotalLines: 0");
    EXPECT_EQ(Boxes->Boxes[0].Flags, static_cast<UINT>(MB_OK));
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
