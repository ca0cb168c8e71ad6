// The conversion run after the window closed with OK: the converted text
// under the script's name, the text as it was as ".bak", and nothing written
// at all when a backup is there already.
#include "WizardFixture.h"
#include "TestLinks.h"

#include "core/ScriptBackup.h"
#include "core/TextFile.h"

#include <algorithm>
#include <new>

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
        {L"C:\\p\\.nsi", L"C:\\p\\", L""},
        {L"setup.nsi", L"", L"setup"},
        // Only an extension goes, whatever its length, and a dot of a folder is none.
        {L"C:\\p\\setup", L"C:\\p\\", L"setup"},
        {L"C:\\p\\a.b", L"C:\\p\\", L"a"},
        {L"C:\\my.proj\\setup", L"C:\\my.proj\\", L"setup"},
        {L"C:\\p\\x.tar.script", L"C:\\p\\", L"x.tar"},
    };
    for (const auto& C : Cases) {
        std::wstring Folder, Base;
        SplitScriptName(C.File, Folder, Base);
        EXPECT_EQ(Folder, C.Folder);
        EXPECT_EQ(Base, C.Base);
    }
}

namespace {

std::wstring IncludeFailed(const std::wstring& Include)
{
    return L"The graphics include " + Include + L" could not be written. Nothing was changed.";
}

// A run's step made to fail: the file operation, the name it fails on, and
// the one error the run shows for it.
struct TFaultCase {
    const char* Step;
    platform::TFileOp Op;
    std::wstring Path;
    std::wstring Text;
};

// The error boxes of a run: exactly one, with this text.
void ExpectOneError(const TScriptedSeams& S, const std::wstring& Text, const char* Step)
{
    std::vector<std::wstring> Errors;
    for (const auto& B : S.Boxes)
        if ((B.Flags & MB_ICONMASK) == MB_ICONERROR) Errors.push_back(B.Text);
    EXPECT_EQ(Errors, std::vector<std::wstring>{Text}) << Step;
}

} // namespace

// A conversion whose write fails part-way, at any of its steps, leaves the
// script, its include and their folder byte for byte, hands no path back and
// says which file could not be written.
TEST_F(WizardWindow, AConversionThatFailsAtAnyStepChangesNothing)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("setup.nsi"), Include = Dir.File("setup.graphics.nsh");
    Open();
    using enum platform::TFileOp;
    const TFaultCase Cases[] = {
        {"the include's temporary file", Write, Include + L".tmp", IncludeFailed(Include)},
        {"the script's temporary file", Write, File + L".new", BackupResultText(TBackupResult::WriteFailed, File)},
        {"the script's temporary file flushed", Flush, File + L".new",
         BackupResultText(TBackupResult::WriteFailed, File)},
        {"the include's temporary file flushed", Flush, Include + L".tmp", IncludeFailed(Include)},
        {"the script to its backup", Link, File + L".bak", BackupResultText(TBackupResult::BackupFailed, File)},
        {"the new script into place", Replace, File, BackupResultText(TBackupResult::RenameFailed, File)},
        {"the include into place", Replace, Include, IncludeFailed(Include)},
    };
    for (const auto& C : Cases) {
        platform::WriteFileBytes(File, Basic);
        platform::WriteFileBytes(Include, "; the include as it was\r\n");
        const auto Before = Snapshot(Dir);
        UWizard::ScriptFile.FileName = File;
        Frm->EditLM_UIDConvert.SetText(L"{Basic}");
        Boxes->Boxes.clear();
        Boxes->Answers = {IDYES}; // replace the include
        std::wstring Result = L"x";
        {
            // Where no second name can be made for the backup, the script is renamed: both fail.
            TFileFaults Faults([&C](platform::TFileOp Op, const std::wstring& P) {
                return P == C.Path && (Op == C.Op || (C.Op == Link && Op == Rename));
            });
            ConvertScript(nullptr, *Frm, Result);
        }
        EXPECT_EQ(Result, L"x") << C.Step << ": no path handed back";
        EXPECT_EQ(Snapshot(Dir), Before) << C.Step;
        ExpectOneError(*Boxes, C.Text, C.Step);
    }
    // The same run without a fault goes through.
    Boxes->Boxes.clear();
    Boxes->Answers = {IDYES};
    std::wstring Result;
    ConvertScript(nullptr, *Frm, Result);
    EXPECT_EQ(Result, File);
    EXPECT_EQ(ReadBytes(File + L".bak"), Basic);
    EXPECT_NE(ReadBytes(Include).find("!define LUMORA_PROJECT_UID \"{Basic}\""), std::string::npos);
}

// The same for a new script saved over a hand-written one: the old script and
// the old include stay as they were when any step fails.
TEST_F(WizardWindow, ANewScriptThatFailsAtAnyStepChangesNothing)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("mine.nsi"), Include = Dir.File("mine.graphics.nsh");
    Open();
    Frm->NombreEdt.SetText(L"Mine");
    Frm->EditLM_UID.SetText(L"{Mine}");
    Frm->SaveDlg.FileName = File;
    Frm->SaveChk.SetChecked(true);
    const std::wstring ScriptFailed = L"The script " + File + L" could not be written. Nothing was changed.";
    using enum platform::TFileOp;
    const TFaultCase Cases[] = {
        {"the include's temporary file", Write, Include + L".tmp", IncludeFailed(Include)},
        {"the script's temporary file", Write, File + L".tmp", ScriptFailed},
        {"the script's temporary file flushed", Flush, File + L".tmp", ScriptFailed},
        {"the include's temporary file flushed", Flush, Include + L".tmp", IncludeFailed(Include)},
        {"the script into place", Replace, File, ScriptFailed},
        {"the include into place", Replace, Include, IncludeFailed(Include)},
    };
    auto Reset = [&] {
        platform::WriteFileBytes(File, "; hand-written\r\nName \"Mine\"\r\n");
        platform::WriteFileBytes(Include, "; the include as it was\r\n");
        Boxes->Boxes.clear();
        Boxes->Answers = {IDYES};
        return Snapshot(Dir);
    };
    for (const auto& C : Cases) {
        const auto Before = Reset();
        std::wstring Written = L"x";
        {
            TFileFaults Faults(FailAt(C.Op, C.Path));
            WriteNewScript(nullptr, *Frm, Written);
        }
        EXPECT_EQ(Written, L"x") << C.Step << ": no path handed back";
        EXPECT_EQ(Snapshot(Dir), Before) << C.Step;
        ExpectOneError(*Boxes, C.Text, C.Step);
    }
    // A drive without second names keeps the old script by a copy until the include is in place.
    for (bool Links : {true, false}) {
        Reset();
        std::wstring Written;
        {
            TFileFaults Faults([Links](platform::TFileOp Op, const std::wstring&) { return !Links && Op == Link; });
            WriteNewScript(nullptr, *Frm, Written);
        }
        EXPECT_EQ(Written, File);
        const auto After = Snapshot(Dir);
        EXPECT_EQ(After.size(), 2u) << "nothing left beside the two files";
        EXPECT_NE(After.at("mine.nsi").find("Name \"${PRODUCT_NAME}\""), std::string::npos);
        EXPECT_NE(After.at("mine.graphics.nsh").find("{Mine}"), std::string::npos);
    }
    // No to the overwrite question keeps the old include; the script is written.
    const auto Before = Reset();
    Boxes->Answers = {IDNO};
    std::wstring Written;
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, File);
    const auto After = Snapshot(Dir);
    EXPECT_EQ(After.at("mine.graphics.nsh"), Before.at("mine.graphics.nsh"));
    EXPECT_NE(After.at("mine.nsi"), Before.at("mine.nsi"));
    EXPECT_EQ(After.size(), 2u);
}

// makensis refuses what is not text in its encoding, and a rewrite would
// change bytes no rule touches: such a script is refused before anything is
// written. The same bytes without a mark are ANSI text and convert.
TEST_F(WizardWindow, AScriptThatIsNoWholeTextIsRefusedBeforeAnythingIsWritten)
{
    TTempDir Dir;
    Open();
    const std::string Utf8 = "\xEF\xBB\xBF";
    const struct {
        const char* Name;
        std::string Bytes;
        const wchar_t* Encoding;
    } Cases[] = {
        {"lead.nsi", Utf8 + Basic + "; caf\xC3(\r\n", L"UTF-8"},
        {"lone.nsi", Utf8 + Basic + "; \x80\r\n", L"UTF-8"},
        {"overlong.nsi", Utf8 + Basic + "; \xC0\xAF\r\n", L"UTF-8"},
        {"cut.nsi", Utf8 + Basic + "; \xE2\x82", L"UTF-8"},
        {"le.nsi", EncodeText(platform::AnsiToWide(Basic), TTextEncoding::Utf16LE) + "x", L"UTF-16"},
        {"be.nsi", EncodeText(platform::AnsiToWide(Basic), TTextEncoding::Utf16BE) + "x", L"UTF-16"},
    };
    for (const auto& C : Cases) {
        const std::wstring File = Dir.File(C.Name);
        platform::WriteFileBytes(File, C.Bytes);
        const auto Before = Snapshot(Dir);
        UWizard::ScriptFile.FileName = File;
        Boxes->Boxes.clear();
        std::wstring Result = L"x";
        ConvertScript(nullptr, *Frm, Result);
        EXPECT_EQ(Result, L"x") << C.Name;
        EXPECT_EQ(Snapshot(Dir), Before) << C.Name;
        ExpectOneError(*Boxes, L"The script " + File + L" is not valid " + C.Encoding + L". Nothing was changed.",
                       C.Name);
        EXPECT_EQ(Boxes->Boxes.size(), 1u) << C.Name;
    }
    const std::wstring Ansi = Dir.File("ansi.nsi");
    const std::string Bytes = Basic + "; caf\xC3(\x80\xC0\xAF\r\n";
    platform::WriteFileBytes(Ansi, Bytes);
    UWizard::ScriptFile.FileName = Ansi;
    std::wstring Result;
    ConvertScript(nullptr, *Frm, Result);
    EXPECT_EQ(Result, Ansi);
    EXPECT_EQ(ReadBytes(Ansi + L".bak"), Bytes);
    EXPECT_NE(ReadBytes(Ansi).find("; caf\xC3(\x80\xC0\xAF\r\n"), std::string::npos) << "kept byte for byte";
}

// A read-only script, one that vanished since it was chosen and one too large
// for memory each get their own message, and nothing is written.
TEST_F(WizardWindow, ReadOnlyVanishedAndTooLargeScriptsAreNamedAndLeftAlone)
{
    TTempDir Dir;
    Open();
    const std::wstring Locked = Dir.File("locked.nsi"), Large = Dir.File("large.nsi"), Gone = Dir.File("gone.nsi");
    platform::WriteFileBytes(Locked, Basic);
    platform::WriteFileBytes(Large, Basic);
    TReadOnly Lock(Dir.Path() / "locked.nsi");
    const auto Before = Snapshot(Dir);
    const struct {
        std::wstring File;
        platform::TFileFault Fault;
        std::wstring Text;
    } Cases[] = {
        {Locked, {}, L"The script " + Locked + L" is read-only. Nothing was changed."},
        {Gone, {}, L"The script " + Gone + L" cannot be read. Nothing was changed."},
        {Large,
         [&](platform::TFileOp Op, const std::wstring& P) -> bool {
             if (Op == platform::TFileOp::Read && P == Large) throw std::bad_alloc();
             return false;
         },
         L"The script " + Large + L" is too large to be converted in memory. Nothing was changed."},
    };
    for (const auto& C : Cases) {
        UWizard::ScriptFile.FileName = C.File;
        Boxes->Boxes.clear();
        std::wstring Result = L"x";
        {
            TFileFaults Faults(C.Fault);
            ConvertScript(nullptr, *Frm, Result);
        }
        EXPECT_EQ(Result, L"x") << platform::WideToUtf8(C.File);
        EXPECT_EQ(Snapshot(Dir), Before) << platform::WideToUtf8(C.File);
        ExpectOneError(*Boxes, C.Text, "conversion");
    }
    // A new script is not saved over a read-only file either.
    Frm->SaveDlg.FileName = Locked;
    Frm->SaveChk.SetChecked(true);
    Boxes->Boxes.clear();
    std::wstring Written = L"x";
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, L"x");
    EXPECT_EQ(Snapshot(Dir), Before);
    ExpectOneError(*Boxes, L"The script " + Locked + L" is read-only. Nothing was changed.", "new script");
}

namespace {

std::vector<std::string> Names(const std::filesystem::path& Folder)
{
    std::vector<std::string> R;
    for (const auto& E : std::filesystem::directory_iterator(Folder)) R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
}

} // namespace

// A script reached through a link: the file it leads to is converted, its
// backup and include stand beside it (named after it), the link stays a link
// showing the new text, and the editor gets back the name it gave.
TEST_F(WizardWindow, AConversionThroughALinkConvertsTheRealFileAndKeepsTheLink)
{
    TLinkDir Dir;
    Open();
    const struct {
        const char *Link, *Real, *Base;
    } Cases[] = {{"setup.nsi", "setup.nsi", "setup"}, {"other.nsi", "deep.nsi", "deep"}};
    for (const auto& C : Cases) {
        const std::string Folder = std::string("c-") + C.Base;
        std::filesystem::create_directories(Dir.Path() / Folder / "real");
        std::filesystem::create_directories(Dir.Path() / Folder / "proj");
        const std::wstring Real = Dir.File(Folder + "/real/" + C.Real), Link = Dir.File(Folder + "/proj/" + C.Link);
        platform::WriteFileBytes(Real, Basic);
        ASSERT_TRUE(MakeSymlink(std::string("../real/") + C.Real, Link));
        UWizard::ScriptFile.FileName = Link;
        Frm->EditLM_UIDConvert.SetText(L"{Basic}");
        Boxes->Boxes.clear();
        std::wstring Result;
        ConvertScript(nullptr, *Frm, Result);
        EXPECT_EQ(Result, Link) << C.Link;
        EXPECT_TRUE(Boxes->Boxes.empty()) << C.Link;
        EXPECT_EQ(ReadBytes(Real + L".bak"), Basic) << C.Link;
        const std::string Converted = ReadBytes(Real);
        EXPECT_NE(Converted.find(std::string("!include \"") + C.Base + ".graphics.nsh\""), std::string::npos) << Converted;
        EXPECT_NE(ReadBytes(Dir.File(Folder + "/real/" + C.Base + ".graphics.nsh")).find("{Basic}"), std::string::npos);
        EXPECT_TRUE(LeadsTo(Link, Real)) << C.Link;
        EXPECT_EQ(ReadBytes(Link), Converted);
        EXPECT_EQ(Names(Dir.Path() / Folder / "proj"), std::vector<std::string>{C.Link}) << "only the link";
        EXPECT_EQ(Names(Dir.Path() / Folder / "real"),
                  (std::vector<std::string>{std::string(C.Base) + ".graphics.nsh", C.Real, std::string(C.Real) + ".bak"}));
    }
}

// A new script saved under a name that is a link replaces the file the link
// leads to and keeps the link; a link that leads nowhere is refused, and
// nothing appears where it points.
TEST_F(WizardWindow, ANewScriptThroughALinkWritesTheRealFileAndKeepsTheLink)
{
    TLinkDir Dir;
    std::filesystem::create_directories(Dir.Path() / "real");
    std::filesystem::create_directories(Dir.Path() / "proj");
    const std::wstring Real = Dir.File("real/mine.nsi"), Link = Dir.File("proj/mine.nsi");
    platform::WriteFileBytes(Real, "; hand-written\r\n");
    ASSERT_TRUE(MakeSymlink("../real/mine.nsi", Link));
    Open();
    Frm->NombreEdt.SetText(L"Mine");
    Frm->EditLM_UID.SetText(L"{Mine}");
    Frm->SaveDlg.FileName = Link;
    Frm->SaveChk.SetChecked(true);
    std::wstring Written;
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, Link);
    EXPECT_TRUE(Boxes->Boxes.empty());
    EXPECT_NE(ReadBytes(Real).find("!include \"mine.graphics.nsh\""), std::string::npos);
    EXPECT_NE(ReadBytes(Dir.File("real/mine.graphics.nsh")).find("{Mine}"), std::string::npos);
    EXPECT_TRUE(LeadsTo(Link, Real));
    EXPECT_EQ(Names(Dir.Path() / "proj"), std::vector<std::string>{"mine.nsi"});
    EXPECT_EQ(Names(Dir.Path() / "real"), (std::vector<std::string>{"mine.graphics.nsh", "mine.nsi"}));

    const std::wstring Dangling = Dir.File("proj/new.nsi");
    ASSERT_TRUE(MakeSymlink("../real/absent.nsi", Dangling));
    Frm->SaveDlg.FileName = Dangling;
    Written = L"x";
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, L"x");
    ExpectOneError(*Boxes, L"The script " + Dangling + L" is a link to a file that does not exist. Nothing was changed.",
                   "new script");
    EXPECT_EQ(Names(Dir.Path() / "real"), (std::vector<std::string>{"mine.graphics.nsh", "mine.nsi"}));
    EXPECT_TRUE(IsSymlink(Dangling)) << "the link stays";
}

// Folders left under every temporary name by earlier runs are passed over
// and left as they are: both runs go through.
TEST_F(WizardWindow, LeftoverFoldersUnderTemporaryNamesArePassedOver)
{
    TTempDir Dir;
    const std::wstring Script = Dir.File("setup.nsi"), Mine = Dir.File("mine.nsi");
    platform::WriteFileBytes(Script, Basic);
    platform::WriteFileBytes(Mine, "; hand-written\r\n");
    platform::WriteFileBytes(Dir.File("mine.graphics.nsh"), "; the include as it was\r\n");
    const char* Leftovers[] = {"setup.nsi.new", "setup.nsi.tmp",         "setup.nsi.old",
                               "setup.graphics.nsh.tmp", "setup.graphics.nsh.old", "mine.nsi.tmp",
                               "mine.nsi.old", "mine.graphics.nsh.tmp", "mine.graphics.nsh.old"};
    for (const char* L : Leftovers) std::filesystem::create_directory(Dir.Path() / L);
    Open();
    UWizard::ScriptFile.FileName = Script;
    Frm->EditLM_UIDConvert.SetText(L"{Basic}");
    std::wstring Result;
    ConvertScript(nullptr, *Frm, Result);
    EXPECT_EQ(Result, Script);
    EXPECT_EQ(ReadBytes(Script + L".bak"), Basic);
    EXPECT_NE(ReadBytes(Dir.File("setup.graphics.nsh")).find("{Basic}"), std::string::npos);

    Frm->NombreEdt.SetText(L"Mine");
    Frm->EditLM_UID.SetText(L"{Mine}");
    Frm->SaveDlg.FileName = Mine;
    Frm->SaveChk.SetChecked(true);
    Boxes->Answers = {IDYES}; // replace the include
    std::wstring Written;
    WriteNewScript(nullptr, *Frm, Written);
    EXPECT_EQ(Written, Mine);
    EXPECT_NE(ReadBytes(Mine).find("Name \"${PRODUCT_NAME}\""), std::string::npos);
    EXPECT_NE(ReadBytes(Dir.File("mine.graphics.nsh")).find("{Mine}"), std::string::npos);
    for (const auto& B : Boxes->Boxes) EXPECT_NE(B.Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << B.Text;
    std::vector<std::string> Files;
    for (const auto& [Name, Bytes] : Snapshot(Dir)) Files.push_back(Name);
    EXPECT_EQ(Files, (std::vector<std::string>{"mine.graphics.nsh", "mine.nsi", "setup.graphics.nsh", "setup.nsi",
                                               "setup.nsi.bak"}))
        << "no temporary file left";
    for (const char* L : Leftovers) EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / L)) << L;
}
