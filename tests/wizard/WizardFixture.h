#pragma once
// The wizard window in-process: a real TWizardFrm, shown, driven by the
// messages a user's clicks and typing send, with scripted message boxes and
// file dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "update/ApplicationUpdater.h"
#include "core/Platform.h"
#include "win/Seam.h"
#include "TestFiles.h"
#include "wizard/UWizard.h"
#include "WinTestSupport.h"

inline const std::wstring Makensis = L"C:\\Program Files\\NSIS\\makensis.exe";
inline const std::wstring LumoraDir = L"C:\\Program Files\\Lumora";

// Scripted answers of the open and save dialogs: each entry is the file the
// "user" picks, an empty entry cancels. Every call is recorded.
struct TFileDialogs {
    struct TCall {
        bool Save;
        std::wstring Filter, DefaultExt;
        DWORD Flags;
    };
    std::deque<std::wstring> OpenAnswers, SaveAnswers;
    std::vector<TCall> Calls;

    TFileDialogs()
    {
        auto Answer = [this](bool Save, OPENFILENAMEW* O) -> BOOL {
            std::wstring Filter;
            for (const wchar_t* P = O->lpstrFilter; P && *P; P += wcslen(P) + 1) Filter += std::wstring(P) + L"|";
            if (!Filter.empty()) Filter.pop_back();
            Calls.push_back({Save, Filter, O->lpstrDefExt ? O->lpstrDefExt : L"", O->Flags});
            auto& Q = Save ? SaveAnswers : OpenAnswers;
            std::wstring A = Q.empty() ? std::wstring() : Q.front();
            if (!Q.empty()) Q.pop_front();
            if (A.empty()) return FALSE;
            wcsncpy(O->lpstrFile, A.c_str(), O->nMaxFile - 1);
            O->lpstrFile[A.size() + 1 < O->nMaxFile ? A.size() + 1 : O->nMaxFile - 1] = 0;
            return TRUE;
        };
        Seams().GetOpenFileName = [Answer](OPENFILENAMEW* O) { return Answer(false, O); };
        Seams().GetSaveFileName = [Answer](OPENFILENAMEW* O) { return Answer(true, O); };
    }
    ~TFileDialogs() { ResetSeams(); }
};

inline std::vector<std::wstring> BoxTexts(const TScriptedSeams& S)
{
    std::vector<std::wstring> R;
    for (const auto& B : S.Boxes) R.push_back(B.Text);
    return R;
}

class WizardWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Focus and keyboard tests need the display's foreground, which is one for all
        // processes: the window tests take turns.
        FTurn = CreateMutexW(nullptr, FALSE, L"Local\\LumoraForegroundInput");
        WaitForSingleObject(FTurn, 60000);
        // The update check that leaving the welcome page starts asks a closed loopback port: it fails silently.
        WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", L"http://127.0.0.1:9/version.xml",
                                   (ExeDir() + L"\\wizard_tests.ini").c_str());
        // Each window writes the language file to TEMP: a folder of this process, as tests run side by side.
        wchar_t Temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, Temp);
        FTemp = std::wstring(Temp) + L"lumora-wizard-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(FTemp.c_str(), nullptr);
        wchar_t Old[1024] = {};
        GetEnvironmentVariableW(L"TEMP", Old, 1024);
        FOldTemp = Old;
        SetEnvironmentVariableW(L"TEMP", FTemp.c_str());
        Boxes = std::make_unique<TScriptedSeams>();
        Dialogs = std::make_unique<TFileDialogs>();
        UWizard::ScriptFile = TScriptFile{};
        UWizard::OpenDialogCancelled = false;
        UWizard::WizardAnalyzer.reset();
    }
    void TearDown() override
    {
        Close();
        // The test's update checks end with it, their boxes still scripted. A
        // program that ends under a running check tears down what the thread
        // runs on: its exception for the closed port then finds no handler.
        EXPECT_TRUE(WaitForUpdateChecks()) << "an update check still runs";
        Dialogs.reset();
        Boxes.reset();
        SetEnvironmentVariableW(L"TEMP", FOldTemp.c_str());
        DeleteFileW((FTemp + L"\\English.lng").c_str());
        RemoveDirectoryW(FTemp.c_str());
        ReleaseMutex(FTurn);
        CloseHandle(FTurn);
    }
    HANDLE FTurn = nullptr;
    std::wstring FTemp, FOldTemp;

    // A new window, set up as the wizard command does, and shown.
    void Open(const std::wstring& HostFile = L"", const std::wstring& NsisPath = Makensis)
    {
        Frm = std::make_unique<TWizardFrm>();
        UWizard::WizardFrm = Frm.get();
        Frm->SetForm(NsisPath, LumoraDir, HostFile);
        ShowWindow(Frm->Handle(), SW_SHOWNORMAL);
        // The active window of this thread, so that the focus moves within it also while
        // another test's window has the display's foreground.
        SetForegroundWindow(Frm->Handle());
        SetActiveWindow(Frm->Handle());
        Pump();
    }
    void Close()
    {
        if (!Frm) return;
        UWizard::WizardFrm = nullptr;
        Frm.reset();
    }

    void Pump() { Application().ProcessMessages(); }
    // A check reports its end to this thread's messages: they are served meanwhile.
    bool WaitForUpdateChecks(DWORD TimeoutMs = 20000)
    {
        for (const DWORD Start = GetTickCount(); UpdateChecksRunning() > 0; Sleep(10)) {
            if (GetTickCount() - Start > TimeoutMs) return false;
            Pump();
        }
        return true;
    }
    void Click(TControl& C)
    {
        SendMessageW(C.Handle(), BM_CLICK, 0, 0);
        Pump();
    }
    void Type(TControl& C, const std::wstring& Text)
    {
        SendMessageW(C.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
        Pump();
    }
    void Next() { Click(Frm->SiguienteBtn); }
    void Back() { Click(Frm->AtrasBtn); }
    int Page() const { return Frm->CurrentPage(); }

    // From the welcome page to page P of a new script, every check passing.
    void WalkNewTo(int P)
    {
        Next();
        if (P <= TWizardFrm::pgConvertType) return;
        Click(Frm->RadioButtonNew);
        while (Page() < P) {
            const int Before = Page();
            if (Before == TWizardFrm::pgGraphics) {
                Type(Frm->EditBackground, Fixture("pictures/background-690x496.bmp"));
                Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
            }
            Next();
            if (Page() == Before) {
                ADD_FAILURE() << "stuck on page " << Before;
                return;
            }
        }
    }

    static std::wstring Fixture(const std::string& Name) { return NativeSourcePath("tests/wizard/fixtures/" + Name); }

    // The window as the screen shows it, saved as a .bmp (for looking at the pages).
    void Shot(const std::string& Name)
    {
        const char* Dir = getenv("LUMORA_WIZARD_SHOTS");
        if (!Dir) return;
        Pump();
        RedrawWindow(Frm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(100);
        Pump();
        SaveWindowBitmap(Frm->Handle(), WinPath(std::string(Dir) + "/" + Name + ".bmp"));
    }

    std::unique_ptr<TScriptedSeams> Boxes;
    std::unique_ptr<TFileDialogs> Dialogs;
    std::unique_ptr<TWizardFrm> Frm;
};
