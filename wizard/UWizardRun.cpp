// What the wizard command does after the window closed with OK in convert
// mode: the script is rewritten in place and the text as it was stays as the
// ".bak" copy. Nothing is written when a backup exists already, and the new
// text replaces the script only once it stands complete beside it.
#include "UWizard.h"

#include <stdexcept>

#include "converter/Analyzer.h"
#include "win/MsgDlg.h"
#include "core/Platform.h"
#include "core/ScriptBackup.h"
#include "converter/ScriptLines.h"
#include "win/Seam.h"
#include "core/TextFile.h"

using namespace UWizard;

void SplitScriptName(const std::wstring& File, std::wstring& Folder, std::wstring& Base)
{
    const auto Sep = File.find_last_of(L"\\:");
    Folder = Sep == std::wstring::npos ? std::wstring() : File.substr(0, Sep + 1);
    const std::wstring Name = Sep == std::wstring::npos ? File : File.substr(Sep + 1);
    Base = Name.size() > 4 ? Name.substr(0, Name.size() - 4) : std::wstring();
}

void ConvertScript(HWND ParentWnd, TWizardFrm& Frm, std::wstring& ScriptFileName)
{
    const std::wstring File = ScriptFile.FileName;
    if (platform::FileExists(BackupName(File))) {
        ShowMessageBox(ParentWnd, BackupResultText(TBackupResult::BackupExists, File), nullptr, MB_ICONERROR | MB_OK);
        return;
    }
    TScriptLines Lines;
    if (!Lines.LoadFromFile(File)) throw std::runtime_error("The script cannot be read.");
    auto Analyzer = std::make_unique<TAnalyzer>();
    TResultCode Result = TResultCode::OK;
    // The script may have changed since it was chosen: one that no longer
    // includes Modern UI is refused as the choice refuses it, and nothing is written.
    Analyzer->QuickAnalyze(Lines, Result);
    if (Result == TResultCode::Mui2Missing) {
        ErrorDlg(ModernUIMissingText(), MB_OK | MB_ICONERROR);
        return;
    }
    Result = TResultCode::OK;
    Analyzer->Analyze(Lines, Result);
    Analyzer->IsConvert = true;
    if (Result == TResultCode::UnknownError) {
        ShowMessageBox(nullptr, L"Serious error occured during conversion of the script!", nullptr,
                       MB_ICONERROR | MB_OK);
        return;
    }
    const std::wstring AScriptFile = Frm.RelativeChk.Checked() ? File : std::wstring();
    Analyzer->LMP_UID = Frm.EditLM_UIDConvert.Text();
    Analyzer->UseSplash = Frm.CheckBoxUseSplash.Checked();
    Analyzer->UpdateFile(File, Lines, Result);
    std::wstring Folder, Base;
    SplitScriptName(File, Folder, Base);
    // The script keeps its encoding unless a text of the run would not fit it;
    // the include follows the script.
    const std::wstring Text = Lines.Text();
    const TScriptEncodings Enc =
        ScriptEncodings(Lines.Encoding, Text, JoinLines(Frm.GraphicsIncludeLines(*Analyzer, AScriptFile)));
    Analyzer->IncludeEncoding = Enc.Include;
    const TBackupResult Saved = SaveWithBackup(File, EncodeText(Text, Enc.Script));
    if (Saved != TBackupResult::Saved) {
        ShowMessageBox(ParentWnd, BackupResultText(Saved, File), nullptr, MB_ICONERROR | MB_OK);
        return;
    }
    // The include follows the script: a refused backup leaves nothing written,
    // as its message says.
    Frm.GenerateGraphicsCode(*Analyzer, true, Folder, Base, AScriptFile);
    ScriptFileName = File;
}

void WriteNewScript(TWizardFrm& Frm, std::wstring& ScriptFileName)
{
    const std::wstring File = Frm.SaveDlg.FileName;
    const std::wstring AScriptFile = Frm.RelativeChk.Checked() ? File : std::wstring();
    TStrings Lines;
    Frm.GenerateCode(Lines, File);
    std::wstring Folder, Base;
    SplitScriptName(File, Folder, Base);
    TAnalyzer Carrier; // only the project identifier travels in it
    Carrier.LMP_UID = Frm.EditLM_UID.Text();
    // ANSI as a rule; a product name or path the code page lacks makes both
    // files UTF-8 with a mark instead of losing its characters.
    const TScriptEncodings Enc =
        ScriptEncodings(TTextEncoding::Ansi, JoinLines(Lines), JoinLines(Frm.GraphicsIncludeLines(Carrier, AScriptFile)));
    Carrier.IncludeEncoding = Enc.Include;
    const bool Save = Frm.SaveChk.Checked();
    Frm.GenerateGraphicsCode(Carrier, Save, Folder, Base, AScriptFile);
    if (!Save) return;
    if (!SaveTextFile(File, Lines, Enc.Script)) throw std::runtime_error("The script cannot be saved.");
    ScriptFileName = File;
}
