// The convert-or-new page: the choice of the script to convert, its quick
// check, and what the choice leaves in ScriptFile and WizardAnalyzer.
#include "UWizard.h"

#include <new>

#include "converter/Analyzer.h"
#include "win/MsgDlg.h"
#include "converter/ScriptLines.h"
#include "win/Seam.h"

using namespace UWizard;

std::wstring ModernUIMissingText()
{
    return std::wstring(MuiNsh) + L" or \"" + Mui2Nsh + L"\" was not found in the script file!\r\n" +
           L"Only Modern UI scripts can be converted!";
}

std::wstring ScriptTooLargeText(const std::wstring& Script)
{
    return L"The script " + Script + L" is too large to be converted in memory.";
}

void ConnectAnalyzerMessages()
{
    // The lambda captures nothing, so the hook does not depend on the life of a form.
    AnalyzerMessageHook = [](const std::wstring& Text) { ShowMessageBox(nullptr, Text, nullptr, MB_OK); };
}

void TWizardFrm::SetOpenChecked(bool Checked)
{
    // Detached by a flag: the handler may be the one running now.
    const bool Was = FOpenClickDetached;
    // The old value is put back afterwards instead of false, so a call made while the handler is
    // already detached does not attach it again too early.
    FOpenClickDetached = true;
    RadioButtonOpen.SetChecked(Checked);
    FOpenClickDetached = Was;
}

void TWizardFrm::RadioButtonNewClick(TObject* /*Sender*/)
{
    SetOpenChecked(false);
    ScriptFile.ConvertMode = enNewFile;
    StaticTextNote.Show();
    StaticTextNotOpen.Hide();
    EditOpenFile.SetText(L"");
    // Forgets an earlier cancel, so the next click on the open option shows the dialog again.
    OpenDialogCancelled = false;
}

// There are two ways in. A TRadioSender means that ActiveFile already holds the script, as after a
// drop, and no dialog is shown; any other sender asks for the file. Both store the choice before
// QuickCheck, which may still undo it.
void TWizardFrm::RadioButtonOpenClick(TObject* Sender)
{
    RadioButtonNew.SetChecked(false);
    StaticTextNote.Hide();
    StaticTextNotOpen.Show();

    std::wstring Script;
    if (dynamic_cast<TRadioSender*>(Sender)) {
        Script = ActiveFile;
        EditOpenFile.SetText(Script);
        ScriptFile.ConvertMode = enOpenFile;
        ScriptFile.FileName = Script;
        SetOpenChecked(true);
    } else {
        OpenDlg.Filter = L"NSIS script files (*.nsi)|*.NSI";
        // A remembered cancel skips the dialog and goes straight to the branch that clears the
        // choice.
        if (!OpenDialogCancelled) OpenDialogCancelled = !OpenDlg.Execute(Handle());
        if (OpenDialogCancelled) {
            StaticTextNotOpen.Hide();
            ScriptFile.ConvertMode = enNone;
            SetOpenChecked(false);
            return;
        }
        Script = OpenDlg.FileName;
        EditOpenFile.SetText(Script);
        ScriptFile.ConvertMode = enOpenFile;
        ScriptFile.FileName = Script;
    }
    QuickCheck(Script);
}

void TWizardFrm::QuickCheck(const std::wstring& Script)
{
    // A new analyzer for each check, so that nothing found in a script chosen earlier is carried
    // over.
    WizardAnalyzer = std::make_unique<TAnalyzer>();
    TScriptLines Lines;
    TResultCode Result = TResultCode::OK;
    bool Converted = false;
    try {
        if (!Lines.LoadFromFile(Script)) {
            // The choice stays as made; the check and its messages are skipped.
            ErrorDlg(L"Cannot open file \"" + Script + L"\".", MB_OK | MB_ICONERROR);
            return;
        }
        // Loading and analysis share one try block because either may run out of memory on a large
        // script.
        Converted = WizardAnalyzer->QuickAnalyze(Lines, Result);
    } catch (const std::bad_alloc&) {
        // It never fits: refused as a script without Modern UI is.
        Lines = TScriptLines(); // the memory back before the box
        ErrorDlg(ScriptTooLargeText(Script), MB_OK | MB_ICONERROR);
        SetOpenChecked(false);
        StaticTextNotOpen.Hide();
        ScriptFile.ConvertMode = enNone;
        EditOpenFile.SetText(L"");
        return;
    }
    // Only a warning: the script stays chosen, and the test of Result still follows.
    if (Converted)
        WarningDlg(std::wstring(L"Symbol \"") + ProjectUidSymbol + L"\" was found in this file!\r\n" +
                       L"Additional convertion of this script may bring unexpected results!",
                   MB_OK | MB_ICONWARNING);
    // The choice is taken back completely. With ConvertMode at enNone, ValidatePage keeps the user
    // on this page until another option is chosen.
    if (Result == TResultCode::Mui2Missing) {
        ErrorDlg(ModernUIMissingText(), MB_OK | MB_ICONERROR);
        SetOpenChecked(false);
        StaticTextNotOpen.Hide();
        ScriptFile.ConvertMode = enNone;
        // The deprecated plug-in does not stop the conversion, so here the choice stands.
        EditOpenFile.SetText(L"");
    } else if (Result == TResultCode::Used_INSTALLOPTIONS) {
        WarningDlg(L"The InstallOptions plug-in is deprecated. It is recommended to use the nsDialogs plug-in.\r\n"
                   L"You may need to adjust lines with InstallOptions code manually.",
                   MB_OK | MB_ICONWARNING);
    }
}
