#include "UConfigForm.h"

#include "core/Platform.h"
#include "Seam.h"
#include "UtilsWin.h"

#include <commdlg.h>

std::vector<std::unique_ptr<TDropFilesTarget>> ConfigDropTargets;

namespace {

std::wstring FolderOf(const std::wstring& Path)
{
    auto P = Path.find_last_of(L"\\:");
    return P == std::wstring::npos ? std::wstring() : Path.substr(0, P + (Path[P] == L':' ? 1 : 0));
}

std::wstring WithoutBackslash(std::wstring S)
{
    if (!S.empty() && S.back() == L'\\') S.pop_back();
    return S;
}

bool ContainsText(const std::wstring& S, const std::wstring& Sub)
{
    return platform::UpperCase(S).find(platform::UpperCase(Sub)) != std::wstring::npos;
}

void PlainMessage(const std::wstring& Text)
{
    ShowMessageBox(GetActiveWindow(), Text, Application().Title.c_str(), MB_OK);
}

} // namespace

TConfigForm::TConfigForm()
{
    SetCaption(L"Lumora Wizard for NSIS - Configuration");
    SetBorder(bsDialog, {.SystemMenu = true, .Help = true});
    SetClientSize(480, 129);
    Position = poScreenCenter;
    Font.Name = L"MS Sans Serif";
    Font.Size = 8;
    FontChanged();
    Label1.WordWrap = false;
    Label2.WordWrap = false;
    // In the group box the browse buttons come before the edits in tab order.
    Layout({
        {&GroupBox8, nullptr, {8, 8, 465, 81}, L"Paths: "},
        {&ExaminarExeBtn, &GroupBox8, {436, 24, 21, 21}, L"..."},
        {&ExaminarHtmlBtn, &GroupBox8, {436, 48, 21, 21}, L"..."},
        {&CopilEdt, &GroupBox8, {104, 24, 329, 21}},
        {&HTMLEdt, &GroupBox8, {104, 48, 329, 21}},
        {&Label1, &GroupBox8, {16, 28, 84, 13}, L"NSIS Compiler:"},
        {&Label2, &GroupBox8, {16, 52, 84, 13}, L"Lumora:"},
        {&AgregarBtn, nullptr, {336, 96, 65, 25}, L"&OK"},
        {&EditarBtn, nullptr, {408, 96, 65, 25}, L"&Cancel"},
    });
    GroupBox8.SetCaption(L"Paths");
    CopilEdt.SetReadOnly(true);
    CopilEdt.SetHint(L"Path to NSIS compiler (makensis.exe)");
    CopilEdt.HelpKeyword = L"Drag a 'makensis.exe' here";
    HTMLEdt.SetReadOnly(true);
    HTMLEdt.SetHint(L"Path to Lumora folder");
    HTMLEdt.HelpKeyword = L"Drag a 'Lumora_functions.nsh' file here";
    AgregarBtn.SetDefault(true);
    EditarBtn.SetCancel(true);
    ExaminarExeBtn.OnClick = [this](TObject* S) { ExaminarExeBtnClick(S); };
    ExaminarHtmlBtn.OnClick = [this](TObject* S) { ExaminarHtmlBtnClick(S); };
    AgregarBtn.OnClick = [this](TObject* S) { AgregarBtnClick(S); };
    EditarBtn.OnClick = [this](TObject* S) { EditarBtnClick(S); };
}

TConfigForm::~TConfigForm()
{
    // The edits get their own message handling back before they go.
    ConfigDropTargets.clear();
}

void TConfigForm::GetSettings(const std::wstring& oNSISPath, const std::wstring& LumoraPath)
{
    NSISPath = oNSISPath;
    Lumora = LumoraPath;
    CopilEdt.SetText(NSISPath);
    HTMLEdt.SetText(Lumora);
}

void TConfigForm::InitializeDragAndDropControls()
{
    ConfigDropTargets.clear();
    for (TEdit* E : {&CopilEdt, &HTMLEdt}) {
        auto T = std::make_unique<TDropFilesTarget>();
        T->SetTargetControl(E);
        T->OnDropFiles = [this](TObject* S, TDropFilesInfo& I) { DropFilesTargetDrop(S, I); };
        ConfigDropTargets.push_back(std::move(T));
    }
}

void TConfigForm::DropFilesTargetDrop(TObject* Sender, TDropFilesInfo& Info)
{
    auto* Target = dynamic_cast<TDropFilesTarget*>(Sender);
    if (!Target || Info.Files().Empty()) return;
    const std::wstring Name = Info.Files()[0];
    HWND W = Target->TargetControl() ? Target->TargetControl()->Handle() : nullptr;
    if (W && W == CopilEdt.Handle()) {
        if (!ContainsText(Name, L"makensis.exe")) {
            Target->DragDropFailed();
            return;
        }
        CopilEdt.SetText(Name);
        NSISPath = Name;
        Target->DragDropSuccess();
        const std::wstring Skin = WithoutBackslash(FolderOf(NSISPath)) + L"\\Lumora\\Lumora_functions.nsh";
        if (FileExists(Skin)) {
            Lumora = WithoutBackslash(FolderOf(Skin));
            HTMLEdt.SetText(Lumora);
        }
    } else if (W && W == HTMLEdt.Handle()) {
        if (!ContainsText(Name, L"Lumora_functions.nsh")) {
            Target->DragDropFailed();
            return;
        }
        Lumora = WithoutBackslash(FolderOf(Name));
        HTMLEdt.SetText(Lumora);
        Target->DragDropSuccess();
    }
}

bool TConfigForm::RunAbrirDlg(const std::wstring& Filter, const std::wstring& FileName, const std::wstring& InitialDir,
                              std::wstring& Chosen)
{
    std::wstring F = Filter;
    for (auto& C : F)
        if (C == L'|') C = L'\0';
    F += L'\0';
    std::vector<wchar_t> File(32768, L'\0');
    FileName.copy(File.data(), std::min<size_t>(FileName.size(), File.size() - 1));
    OPENFILENAMEW O{};
    O.lStructSize = sizeof O;
    O.hwndOwner = FHandle;
    O.lpstrFilter = F.c_str();
    O.nFilterIndex = 1;
    O.lpstrFile = File.data();
    O.nMaxFile = static_cast<DWORD>(File.size());
    O.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    O.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!Seams().GetOpenFileName(&O)) return false;
    Chosen = File.data();
    return true;
}

void TConfigForm::ExaminarExeBtnClick(TObject*)
{
    std::wstring Chosen;
    if (!RunAbrirDlg(L"NSIS compiler (*.exe)|makensis.EXE", L"makensis.exe", WithoutBackslash(GetNSISDir()), Chosen))
        return;
    CopilEdt.SetText(Chosen);
    NSISPath = Chosen;
    if (!ConfigDropTargets.empty()) ConfigDropTargets[0]->DragDropRegular();
}

void TConfigForm::ExaminarHtmlBtnClick(TObject*)
{
    std::wstring Chosen;
    if (!RunAbrirDlg(L"Lumora headers (*.nsh)|Lumora_functions.NSH", L"Lumora_functions.nsh",
                     WithoutBackslash(GetNSISDir() + L"Lumora\\"), Chosen))
        return;
    Lumora = WithoutBackslash(FolderOf(Chosen));
    HTMLEdt.SetText(Lumora);
    if (ConfigDropTargets.size() > 1) ConfigDropTargets[1]->DragDropRegular();
}

bool TConfigForm::Save()
{
    if (NSISPath.empty() || Lumora.empty()) {
        PlainMessage(L"Paths are not set correctly!");
        return false;
    }
    if (!FileExists(NSISPath) || !FileExists(Lumora + L"\\Lumora_functions.nsh")) {
        PlainMessage(L"Paths are not set correctly! NSIS or Lumora was not found!");
        return false;
    }
    try {
        const std::wstring Host = HostExePath();
        CheckAdminRights(Host.substr(0, Host.find_last_of(L'\\') + 1));
        OptionsIni = std::make_unique<TIniFile>(SettingsIniPath());
        OptionsIni->WriteString(L"Lumora", L"NSIS", NSISPath);
        OptionsIni->WriteString(L"Lumora", L"Directory", Lumora);
        OptionsIni.reset();
        return true;
    } catch (...) {
        OptionsIni.reset();
        PlainMessage(L"Could not write settings!");
        return false;
    }
}

void TConfigForm::AgregarBtnClick(TObject*) { ModalResult = Save() ? mrOk : mrCancel; }

void TConfigForm::EditarBtnClick(TObject*) { ModalResult = mrCancel; }
