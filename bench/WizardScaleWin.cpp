// The wizard at real folder sizes, run under Wine through a real wizard
// window in this process, as the window tests do. Prints one line per figure.
//   wizard_scale.exe                  rows, directory trees, page changes, script
//   wizard_scale.exe /open CMDLINE... best of five, seconds from process start
//                                     to its first visible window, one line each
//   wizard_scale.exe /phases          where a wizard window's start goes
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/Seam.h"
#include "wizard/UEditDirectory.h"
#include "wizard/UWizard.h"

namespace {

double Now()
{
    static LARGE_INTEGER F{};
    if (!F.QuadPart) QueryPerformanceFrequency(&F);
    LARGE_INTEGER C;
    QueryPerformanceCounter(&C);
    return double(C.QuadPart) / double(F.QuadPart);
}

void Figure(const char* Name, double Seconds) { std::printf("%s %.3f\n", Name, Seconds); std::fflush(stdout); }

void Pump()
{
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageW(&M);
    }
}

// --- Process start to first window ---

struct TFirstWindow {
    DWORD Pid;
    bool Found = false;
};

BOOL CALLBACK FindVisible(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TFirstWindow*>(L);
    DWORD Pid = 0;
    GetWindowThreadProcessId(W, &Pid);
    if (Pid == F->Pid && IsWindowVisible(W)) {
        F->Found = true;
        return FALSE;
    }
    return TRUE;
}

// Seconds from CreateProcess to the first visible top-level window of the
// process, which is then ended; negative when none showed within 20 s.
double OpenSeconds(const std::wstring& CommandLine)
{
    std::wstring Cmd = CommandLine;
    STARTUPINFOW Si{sizeof Si};
    PROCESS_INFORMATION Pi{};
    const double T0 = Now();
    if (!CreateProcessW(nullptr, Cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi)) return -1;
    TFirstWindow F{Pi.dwProcessId};
    double T = -1;
    while (Now() - T0 < 20) {
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&F));
        if (F.Found) {
            T = Now() - T0;
            break;
        }
        if (WaitForSingleObject(Pi.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    TerminateProcess(Pi.hProcess, 0);
    WaitForSingleObject(Pi.hProcess, 10000);
    CloseHandle(Pi.hThread);
    CloseHandle(Pi.hProcess);
    return T;
}

// Five rounds, each starting every command once, so that the machine's load
// falls on all of them alike; prints the best time of each, one per line.
int OpenMain(const std::vector<std::wstring>& CommandLines)
{
    std::vector<double> Best(CommandLines.size(), -1);
    for (int Round = 0; Round < 5; ++Round)
        for (size_t I = 0; I < CommandLines.size(); ++I) {
            const double T = OpenSeconds(CommandLines[I]);
            if (T >= 0 && (Best[I] < 0 || T < Best[I])) Best[I] = T;
            Sleep(100);
        }
    for (double B : Best) {
        if (B < 0) return 1;
        std::printf("%.3f\n", B);
    }
    return 0;
}

// --- The wizard at scale ---

std::wstring TempFolder()
{
    wchar_t Buf[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, Buf);
    return std::wstring(Buf) + L"lumora-wizard-scale";
}

// Names in several cases, as real program folders have them.
std::wstring FileName(int I)
{
    static const wchar_t* const Forms[] = {L"file_%05d.dat", L"Setup%05d.EXE", L"README-%05d.txt", L"Lib%05d.Dll",
                                           L"data%05d.BIN"};
    wchar_t Buf[64];
    swprintf(Buf, 64, Forms[I % 5], I);
    return Buf;
}

// Count files below Root in nested folders, 50 files a folder, three levels
// (names in several cases too); kept from one run to the next.
std::vector<std::wstring> MakeTree(const std::wstring& Root, int Count)
{
    std::vector<std::wstring> Files;
    const std::wstring Done = Root + L".complete";
    const bool Exists = GetFileAttributesW(Done.c_str()) != INVALID_FILE_ATTRIBUTES;
    CreateDirectoryW(Root.c_str(), nullptr);
    for (int I = 0; I < Count; ++I) {
        const int Folder = I / 50;
        wchar_t Sub[96];
        swprintf(Sub, 96, L"\\Bin%02d\\lib_%02d\\Res%02d", Folder / 100, (Folder / 10) % 10, Folder % 10);
        std::wstring Dir = Root + Sub;
        if (!Exists && I % 50 == 0) {
            for (size_t P = Root.size() + 1; P <= Dir.size(); ++P)
                if (P == Dir.size() || Dir[P] == L'\\') CreateDirectoryW(Dir.substr(0, P).c_str(), nullptr);
        }
        std::wstring Path = Dir + L"\\" + FileName(I);
        if (!Exists) CloseHandle(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        Files.push_back(Path);
    }
    if (!Exists) CloseHandle(CreateFileW(Done.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return Files;
}

// Count sources joined by ";" as the file dialog gives them; every twentieth
// repeats an earlier one in another case, so the duplicate test has work.
std::wstring JoinedSources(const std::wstring& Folder, int Count)
{
    std::wstring R;
    for (int I = 0; I < Count; ++I) {
        std::wstring S = Folder + L"\\" + FileName(I);
        if (I % 20 == 19) {
            S = Folder + L"\\" + FileName(I - 7);
            CharUpperBuffW(S.data(), DWORD(S.size()));
        }
        if (!R.empty()) R += L';';
        R += S;
    }
    return R;
}

// The raw cost of Count rows of two columns in a plain list view.
double ListViewInsert(int Count)
{
    HWND Parent = CreateWindowExW(0, L"STATIC", L"list view rows", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND L = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 305, 165,
                             Parent, nullptr, nullptr, nullptr);
    for (int C = 0; C < 2; ++C) {
        LVCOLUMNW Col{};
        Col.mask = LVCF_WIDTH;
        Col.cx = C ? 100 : 200;
        SendMessageW(L, LVM_INSERTCOLUMNW, C, reinterpret_cast<LPARAM>(&Col));
    }
    std::vector<std::wstring> Names;
    for (int I = 0; I < Count; ++I) Names.push_back(L"C:\\Work\\Product\\" + FileName(I));
    std::wstring Dest = L"$INSTDIR";
    Pump();
    const double T0 = Now();
    SendMessageW(L, WM_SETREDRAW, FALSE, 0);
    for (int I = 0; I < Count; ++I) {
        LVITEMW It{};
        It.mask = LVIF_TEXT | LVIF_PARAM;
        It.iItem = I;
        It.pszText = Names[size_t(I)].data();
        It.lParam = 4;
        const int At = int(SendMessageW(L, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&It)));
        LVITEMW Sub{};
        Sub.iSubItem = 1;
        Sub.pszText = Dest.data();
        SendMessageW(L, LVM_SETITEMTEXTW, At, reinterpret_cast<LPARAM>(&Sub));
    }
    SendMessageW(L, WM_SETREDRAW, TRUE, 0);
    const double T = Now() - T0;
    DestroyWindow(Parent);
    return T;
}

// Runs Step on this thread's timer once a visible window of this thread with
// the caption shows (a modal dialog that the code under test runs).
struct TWhenShown {
    std::wstring Caption;
    std::function<void(HWND)> Step;
};
TWhenShown* Pending = nullptr;

BOOL CALLBACK FindCaption(HWND W, LPARAM L)
{
    wchar_t Buf[256] = {};
    GetWindowTextW(W, Buf, 256);
    if (IsWindowVisible(W) && Pending && Pending->Caption == Buf) {
        *reinterpret_cast<HWND*>(L) = W;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!Pending) return;
    HWND W = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindCaption, reinterpret_cast<LPARAM>(&W));
    if (!W) return;
    auto Step = std::move(Pending->Step);
    Pending = nullptr;
    Step(W);
}

class TBench {
public:
    TBench()
    {
        // Leaving the welcome page starts an update check: it asks a closed loopback port.
        wchar_t Exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, Exe, MAX_PATH);
        std::wstring Ini = Exe;
        Ini = Ini.substr(0, Ini.rfind(L'.')) + L".ini";
        WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", L"http://127.0.0.1:9/version.xml", Ini.c_str());
        Seams().MessageBox = [this](HWND, const std::wstring& Text, const std::wstring&, UINT) {
            Messages.push_back(Text);
            return IDYES;
        };
        FTimer = SetTimer(nullptr, 0, 10, Tick);
    }
    ~TBench() { KillTimer(nullptr, FTimer); }

    std::vector<std::wstring> Messages;

    void Run()
    {
        const std::wstring Temp = TempFolder();
        CreateDirectoryW(Temp.c_str(), nullptr);
        const std::wstring Tree1k = Temp + L"\\tree1000", Tree20k = Temp + L"\\tree20000";
        const auto Files1k = MakeTree(Tree1k, 1000);
        const auto Files20k = MakeTree(Tree20k, 20000);

        Figure("listview-insert 20000", ListViewInsert(20000));

        std::unique_ptr<TWizardFrm> Frm = std::make_unique<TWizardFrm>();
        UWizard::WizardFrm = Frm.get();
        Frm->SetForm(L"C:\\Program Files\\NSIS\\makensis.exe", L"C:\\Program Files\\Lumora", L"");
        ShowWindow(Frm->Handle(), SW_SHOWNORMAL);
        Pump();
        WalkTo(*Frm, TWizardFrm::pgArchivos);
        if (Frm->CurrentPage() != TWizardFrm::pgArchivos) {
            std::printf("could not reach the files page\n");
            for (const auto& M : Messages) std::printf("  message: %ls\n", M.c_str());
            return;
        }

        // Through AddFiles, as the add-file command calls it.
        const double A1k = Timed([&] { Section(*Frm, L"add 1000"); }, [&] {
            Frm->AddFiles(JoinedSources(L"C:\\Work\\Product", 1000), L"$INSTDIR", 4);
        });
        Figure("add-files 1000", A1k);
        double A20k = Timed([&] { Section(*Frm, L"add 20000"); }, [&] {
            Frm->AddFiles(JoinedSources(L"C:\\Work\\Product", 20000), L"$INSTDIR", 4);
        });
        Figure("add-files 20000 (20000 rows)", A20k);
        const int Rows20k = Frm->FileLst.Count();
        // 1,000 more into the section of 20,000: the cost no longer follows the rows listed.
        Figure("add-files 1000 more (21000 rows)", Timed([] {}, [&] {
            Frm->AddFiles(JoinedSources(L"C:\\Work\\More", 1000), L"$INSTDIR\\more", 4);
        }));

        // The directory-tree command on real folder trees; a few files are listed already in capitals.
        auto Tree = [&](const wchar_t* Name, const std::wstring& Root, const std::vector<std::wstring>& Files) {
            Section(*Frm, Name);
            std::wstring Some;
            for (size_t I = 3; I < Files.size(); I += 97) {
                std::wstring S = Files[I];
                CharUpperBuffW(S.data(), DWORD(S.size()));
                Some += (Some.empty() ? L"" : L";") + S;
            }
            Frm->AddFiles(Some, L"$INSTDIR", 4);
            double Start = 0;
            TWhenShown W{L"Edit directory entry", [&](HWND H) {
                              auto* D = dynamic_cast<TEditDirectoryFrm*>(TControl::FromHandle(H));
                              if (!D) return;
                              D->DirEdt.SetText(Root);
                              D->DestinoEdt.SetText(L"$INSTDIR");
                              Start = Now();
                              D->AceptarBtn.Click();
                          }};
            Pending = &W;
            Frm->AddDirTreeCmd.Execute();
            const double T = Now() - Start;
            Pending = nullptr;
            return T;
        };
        Figure("dir-tree 1000", Tree(L"tree 1000", Tree1k, Files1k));
        Figure("dir-tree 20000", Tree(L"tree 20000", Tree20k, Files20k));
        const int TreeRows = Frm->FileLst.Count();

        // Page changes with the section of 20,000 rows shown.
        SelectSection(*Frm, 1);
        double Worst = 0;
        auto Step = [&](const char* Name, bool Forward) {
            const double T0 = Now();
            if (Forward) Frm->SiguienteBtnClick(&Frm->SiguienteBtn);
            else Frm->AtrasBtnClick(&Frm->AtrasBtn);
            Pump();
            const double T = Now() - T0;
            Worst = std::max(Worst, T);
            Figure(Name, T);
        };
        Step("page 5 to 6 (20000 rows)", true);
        Step("page 6 to 7 (program and readme lists)", true);
        Step("page 7 to 6", false);
        Step("page 6 to 5 (20000 rows)", false);
        Step("page 5 to 6 again", true);
        Step("page 6 to 5 again", false);

        // Writing the script of all sections.
        int Entries = 0;
        for (const auto& G : Frm->Groups()) Entries += int(G.Section->Files.size());
        const std::wstring Script = Temp + L"\\scale.nsi";
        Frm->SaveDlg.FileName = Script;
        Frm->SaveChk.SetChecked(true);
        Frm->RelativeChk.SetChecked(true);
        std::wstring Written;
        TStrings Lines;
        const double TG = Now();
        Frm->GenerateCode(Lines, Script);
        Figure("generate-script", Now() - TG);
        // With the graphics include and the picture tool's start, whose fixed pause is 1.234 s.
        const double TW = Now();
        UWizard::ScriptFile.ConvertMode = enNewFile;
        WriteNewScript(nullptr, *Frm, Written);
        Figure("write-script (generate, save, graphics include)", Now() - TW);

        std::printf("rows %d %d, entries %d, messages %zu\n", Rows20k, TreeRows, Entries, Messages.size());
        for (const auto& M : Messages) std::printf("  message: %ls\n", M.c_str());
        std::printf("page-change worst %.3f\n", Worst);
        std::printf("add-files growth %.2f\n", (A20k / 20000) / (A1k / 1000));
        std::printf("add-files 20000 %.3f\n", A20k);
        std::fflush(stdout);
        UWizard::WizardFrm = nullptr;
        Frm.reset();
    }

private:
    UINT_PTR FTimer = 0;

    template <class TPrepare, class TWork> double Timed(TPrepare Prepare, TWork Work)
    {
        Prepare();
        Pump();
        const double T0 = Now();
        Work();
        return Now() - T0;
    }

    static void Section(TWizardFrm& F, const std::wstring& Name)
    {
        F.AddGroup(Name);
        SelectSection(F, F.GrupoLst.Count() - 1);
    }
    static void SelectSection(TWizardFrm& F, int I)
    {
        F.GrupoLst.SetSelected(I);
        F.GrupoLstClick(&F.GrupoLst);
    }

    void WalkTo(TWizardFrm& F, int Page)
    {
        F.SiguienteBtnClick(&F.SiguienteBtn);
        SendMessageW(F.RadioButtonNew.Handle(), BM_CLICK, 0, 0);
        Pump();
        while (F.CurrentPage() < Page) {
            const int Before = F.CurrentPage();
            F.SiguienteBtnClick(&F.SiguienteBtn);
            Pump();
            if (F.CurrentPage() == Before) return;
        }
    }
};

// Where a wizard window's start goes in a fresh process: to main, the
// window's construction (beside 200 plain windows made the same way), SetForm,
// showing and the first paint.
int PhasesMain()
{
    FILETIME Created, Exit, Kernel, User, NowFt;
    GetProcessTimes(GetCurrentProcess(), &Created, &Exit, &Kernel, &User);
    GetSystemTimeAsFileTime(&NowFt);
    auto Ticks = [](const FILETIME& F) { return (ULONGLONG(F.dwHighDateTime) << 32) | F.dwLowDateTime; };
    Figure("phase to-main", double(Ticks(NowFt) - Ticks(Created)) / 1e7);
    const std::wstring Temp = TempFolder();
    CreateDirectoryW(Temp.c_str(), nullptr);
    double T = Now();
    auto Lap = [&T](const char* Name) {
        const double N = Now();
        Figure(Name, N - T);
        T = N;
    };
    {
        // The floor to compare the construction with: as many plain windows as the wizard has controls.
        HWND P = CreateWindowExW(0, L"STATIC", L"raw", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
        for (int I = 0; I < 200; ++I)
            CreateWindowExW(0, I % 2 ? L"BUTTON" : L"EDIT", L"text", WS_CHILD | WS_VISIBLE, 0, I, 50, 20, P, nullptr,
                            nullptr, nullptr);
        Lap("phase 200 plain controls");
        DestroyWindow(P);
        T = Now();
    }
    auto Frm = std::make_unique<TWizardFrm>();
    Lap("phase construct");
    Frm->SetForm(L"C:\\Program Files\\NSIS\\makensis.exe", L"C:\\Program Files\\Lumora", L"");
    Lap("phase setform");
    ShowWindow(Frm->Handle(), SW_SHOWNORMAL);
    Lap("phase show");
    UpdateWindow(Frm->Handle());
    Pump();
    Lap("phase paint");
    return 0;
}

} // namespace

int wmain(int Argc, wchar_t** Argv)
{
    if (Argc >= 3 && std::wstring(Argv[1]) == L"/open") return OpenMain({Argv + 2, Argv + Argc});
    if (Argc >= 2 && std::wstring(Argv[1]) == L"/phases") return PhasesMain();
    // The language file goes to TEMP: a folder of this run.
    const std::wstring Temp = TempFolder();
    CreateDirectoryW(Temp.c_str(), nullptr);
    try {
        TBench B;
        B.Run();
    } catch (const std::exception& E) {
        std::printf("failed: %s\n", E.what());
        return 1;
    }
    return 0;
}
