// What the wizard command does after the window closed with OK. Convert mode:
// the script is rewritten in place and the text as it was stays as the ".bak"
// copy. New-script mode: the script is written under the chosen name. In both
// the graphics include goes with the script: both texts stand complete beside
// their files before either takes its name, and a failure anywhere leaves
// every file as it was, with a message that names the file. A script reached
// through links is the file they lead to: it is rewritten or written, its
// backup and include stand beside it, and the links stay links; the editor
// gets back the name it gave.
#include "UWizard.h"

#include <new>

#include "GraphicsCode.h"

#include "converter/Analyzer.h"
#include "win/MsgDlg.h"
#include "core/Platform.h"
#include "core/ScriptBackup.h"
#include "core/StagedFile.h"
#include "converter/ScriptLines.h"
#include "win/Seam.h"
#include "core/TextFile.h"
#include "core/Utils.h"

using namespace UWizard;

namespace {

void ShowError(HWND ParentWnd, const std::wstring& Text)
{
    ShowMessageBox(ParentWnd, Text, nullptr, MB_ICONERROR | MB_OK);
}

std::wstring IncludeFailedText(const std::wstring& Include)
{
    return L"The graphics include " + Include + L" could not be written. Nothing was changed.";
}

std::wstring LeadsNowhereText(const std::wstring& File)
{
    return L"The script " + File + L" is a link to a file that does not exist. Nothing was changed.";
}

// The include's file, when it is to be written with the script, is put in
// place after the script; false when it could not be.
bool PlaceInclude(const std::unique_ptr<TStagedFile>& Include) { return !Include || Include->Replace(); }

} // namespace

void SplitScriptName(const std::wstring& File, std::wstring& Folder, std::wstring& Base)
{
    const auto Sep = File.find_last_of(L"\\:");
    Folder = Sep == std::wstring::npos ? std::wstring() : File.substr(0, Sep + 1);
    Base = ScriptNameBase(File);
}

void ConvertScript(HWND ParentWnd, TWizardFrm& Frm, std::wstring& ScriptFileName)
{
    const std::wstring Given = ScriptFile.FileName;
    std::wstring File = Given;
    try {
        if (!platform::FinalPath(Given, File)) {
            ShowError(ParentWnd, LeadsNowhereText(Given));
            return;
        }
        if (const TBackupResult Check = BackupCheck(File); Check != TBackupResult::Saved) {
            ShowError(ParentWnd, BackupResultText(Check, File));
            return;
        }
        // The script may have gone since it was chosen.
        std::string Bytes;
        if (!platform::ReadFileBytes(File, Bytes)) {
            ShowError(ParentWnd, L"The script " + File + L" cannot be read. Nothing was changed.");
            return;
        }
        // makensis refuses what is not text in its encoding, and rewriting
        // it would change bytes that no rule touches.
        TTextEncoding Read = TTextEncoding::Ansi;
        if (BrokenText(Bytes, Read)) {
            ShowError(ParentWnd, L"The script " + File + L" is not valid " +
                                     (Read == TTextEncoding::Utf8 ? L"UTF-8" : L"UTF-16") + L". Nothing was changed.");
            return;
        }
        TScriptLines Lines(SplitLines(DecodeText(Bytes, Read)), Read);
        std::string().swap(Bytes);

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

        TScriptBackup Script(File);
        TBackupResult Saved = Script.Write(EncodeText(Text, Enc.Script));
        if (Saved != TBackupResult::Saved) {
            ShowError(ParentWnd, BackupResultText(Saved, File));
            return;
        }
        std::unique_ptr<TStagedFile> Include;
        if (!Frm.GenerateGraphicsCode(*Analyzer, true, Folder, Base, AScriptFile, &Include)) {
            ShowError(ParentWnd, IncludeFailedText(GraphicsIncludeName(Folder, Base)));
            return;
        }
        Saved = Script.Replace();
        if (Saved != TBackupResult::Saved) {
            ShowError(ParentWnd, BackupResultText(Saved, File));
            return;
        }
        if (!PlaceInclude(Include)) {
            ShowError(ParentWnd, Script.Undo() ? IncludeFailedText(Include->Target())
                                               : L"The graphics include " + Include->Target() +
                                                     L" could not be written. The converted script is in " + File +
                                                     L", its text as it was in " + BackupName(File) + L".");
            return;
        }
        ScriptFileName = Given;
    } catch (const std::bad_alloc&) {
        // Everything of the run is released on the way here: the box can be shown.
        ShowError(ParentWnd, ScriptTooLargeText(File) + L" Nothing was changed.");
    }
}

void WriteNewScript(HWND ParentWnd, TWizardFrm& Frm, std::wstring& ScriptFileName)
{
    const std::wstring Given = Frm.SaveDlg.FileName;
    // A name that is a link to no file is refused below: writing through it
    // would make a file where the user did not look, and replacing it would
    // lose the link.
    std::wstring File;
    const bool Followed = platform::FinalPath(Given, File);
    if (!Followed) File = Given;
    const std::wstring AScriptFile = Frm.RelativeChk.Checked() ? File : std::wstring();
    TStrings Lines;
    Frm.GenerateCode(Lines, File);
    std::wstring Folder, Base;
    SplitScriptName(File, Folder, Base);
    TAnalyzer Carrier; // only the project identifier travels in it
    Carrier.LMP_UID = Frm.EditLM_UID.Text();
    // ANSI as a rule; a product name or path the code page lacks makes both
    // files UTF-8 with a mark instead of losing its characters.
    const std::wstring Text = JoinLines(Lines);
    const TScriptEncodings Enc =
        ScriptEncodings(TTextEncoding::Ansi, Text, JoinLines(Frm.GraphicsIncludeLines(Carrier, AScriptFile)));
    Carrier.IncludeEncoding = Enc.Include;
    if (!Frm.SaveChk.Checked()) {
        Frm.GenerateGraphicsCode(Carrier, false, Folder, Base, AScriptFile);
        return;
    }
    if (!Followed) {
        ShowError(ParentWnd, LeadsNowhereText(Given));
        return;
    }
    const std::wstring NotWritten = L"The script " + File + L" could not be written. Nothing was changed.";
    if (platform::IsReadOnly(File)) {
        ShowError(ParentWnd, L"The script " + File + L" is read-only. Nothing was changed.");
        return;
    }
    TStagedFile Script(File);
    if (!Script.Write(EncodeText(Text, Enc.Script))) {
        ShowError(ParentWnd, NotWritten);
        return;
    }
    std::unique_ptr<TStagedFile> Include;
    if (!Frm.GenerateGraphicsCode(Carrier, true, Folder, Base, AScriptFile, &Include)) {
        ShowError(ParentWnd, IncludeFailedText(GraphicsIncludeName(Folder, Base)));
        return;
    }
    // The script first, so that a failing include can still put it back.
    if (!Script.Replace(Include != nullptr)) {
        // A name taken that still shows nothing is a link to nothing that
        // only the taking found (under Wine no look sees one).
        ShowError(ParentWnd, Script.NameTaken() && !platform::PathExists(File) ? LeadsNowhereText(Given) : NotWritten);
        return;
    }
    if (!PlaceInclude(Include)) {
        ShowError(ParentWnd, Script.Undo() ? IncludeFailedText(Include->Target())
                                           : L"The graphics include " + Include->Target() +
                                                 L" could not be written. The script " + File + L" was written.");
        return;
    }
    ScriptFileName = Given;
}
