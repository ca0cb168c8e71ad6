#pragma once
// Helpers for the files-page and dialog tests: steps that run inside a modal
// loop once a window with a given caption shows, real file drops, and
// scripted open and folder dialogs.
#include <windows.h>
#include <shlobj.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Platform.h"
#include "win/Seam.h"

// Runs queued steps on this thread from a timer, each as soon as a visible
// window of this thread with the step's caption exists, so a test can drive
// a modal dialog that the code under test shows. A step that never finds its
// window fails the test when the queue is destroyed.
class TModalScript {
public:
    using TStep = std::function<void(HWND Window)>;
    TModalScript();
    ~TModalScript();
    // Ready, when given, holds the step back until it returns true.
    void When(const std::wstring& Caption, TStep Step, std::function<bool()> Ready = {});
    bool Done() const { return FSteps.empty(); }
    inline static TModalScript* Current = nullptr;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    struct TItem {
        std::wstring Caption;
        TStep Step;
        std::function<bool()> Ready;
    };
    std::deque<TItem> FSteps;
    UINT_PTR FTimer = 0;
    TModalScript* FOuter = nullptr; // a script may run inside another one's step
};

// A visible top-level window of this thread with that caption, or null.
inline HWND FindThreadWindow(const std::wstring& Caption);

// Sends Target a WM_DROPFILES as the shell does, with the given paths, and
// lets it handle the message.
inline void DropFiles(HWND Target, const std::vector<std::wstring>& Paths, POINT At = {5, 5});

// Open dialog answering with Files from Folder (one file: its full path;
// several: the multi-select buffer the explorer-style dialog fills). Records
// the flags and filter it was called with. An empty list cancels.
struct TOpenDialogScript {
    std::wstring Folder;
    std::vector<std::wstring> Files;
    DWORD Flags = 0;
    std::wstring Filter;
    int Calls = 0;
};
inline void ScriptOpenDialog(TOpenDialogScript& Script);

// Folder picker answering with Folder (empty: cancelled); records the title
// and the folder it was asked to start at.
struct TFolderScript {
    std::wstring Folder;
    std::wstring Title;
    std::wstring StartedAt;
    int Calls = 0;
};
inline void ScriptFolderPicker(TFolderScript& Script);

// Runs the messages that are waiting (a posted drop, a repaint).
inline void Pump();

// Saves a picture of the X display as <build>/shots/Name.png, for a look by
// hand; only when LUMORA_SHOTS is set. A modal dialog paints only once its
// loop runs: start the picture in one step and go on in a step that waits
// for ScreenshotDone.
inline void Screenshot(const std::string& Name);
// Aside, when given, is moved off the wizard first: under Xvfb a dialog over
// its disabled owner shows black in the picture.
inline void StartScreenshot(const std::string& Name, HWND Aside = nullptr);
inline bool ScreenshotDone(const std::string& Name);

// --- implementation (header only: the test program takes *Test.cpp files) ---

struct TThreadWindowFind {
    const std::wstring* Caption;
    HWND Found = nullptr;
};

inline BOOL CALLBACK FindThreadWindowProc(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TThreadWindowFind*>(L);
    wchar_t Buf[512] = {};
    GetWindowTextW(W, Buf, 512);
    if (IsWindowVisible(W) && *F->Caption == Buf) {
        F->Found = W;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindThreadWindow(const std::wstring& Caption)
{
    TThreadWindowFind F{&Caption};
    EnumThreadWindows(GetCurrentThreadId(), FindThreadWindowProc, reinterpret_cast<LPARAM>(&F));
    return F.Found;
}

inline TModalScript::TModalScript()
{
    FOuter = Current;
    Current = this;
    FTimer = SetTimer(nullptr, 0, 15, &TModalScript::Tick);
}

inline TModalScript::~TModalScript()
{
    KillTimer(nullptr, FTimer);
    Current = FOuter;
    for (const auto& S : FSteps) ADD_FAILURE() << "no window \"" << platform::WideToUtf8(S.Caption) << "\" showed";
}

inline void TModalScript::When(const std::wstring& Caption, TStep Step, std::function<bool()> Ready)
{
    FSteps.push_back({Caption, std::move(Step), std::move(Ready)});
}

inline void CALLBACK TModalScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    auto* Self = Current;
    if (!Self || Self->FSteps.empty()) return;
    HWND W = FindThreadWindow(Self->FSteps.front().Caption);
    if (!W || (Self->FSteps.front().Ready && !Self->FSteps.front().Ready())) return;
    TStep Step = std::move(Self->FSteps.front().Step);
    Self->FSteps.pop_front();
    Step(W);
}

inline void Pump()
{
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageW(&M);
    }
}

inline void DropFiles(HWND Target, const std::vector<std::wstring>& Paths, POINT At)
{
    size_t Chars = 1;
    for (const auto& P : Paths) Chars += P.size() + 1;
    HGLOBAL Mem = GlobalAlloc(GHND, sizeof(DROPFILES) + Chars * sizeof(wchar_t));
    auto* D = static_cast<DROPFILES*>(GlobalLock(Mem));
    D->pFiles = sizeof(DROPFILES);
    D->pt = At;
    D->fWide = TRUE;
    auto* Out = reinterpret_cast<wchar_t*>(D + 1);
    for (const auto& P : Paths) {
        std::copy(P.begin(), P.end(), Out);
        Out += P.size();
        *Out++ = 0;
    }
    *Out = 0;
    GlobalUnlock(Mem);
    // The target releases the drop with DragFinish, as after a shell drop.
    SendMessageW(Target, WM_DROPFILES, reinterpret_cast<WPARAM>(Mem), 0);
}

inline void ScriptOpenDialog(TOpenDialogScript& Script)
{
    Seams().GetOpenFileName = [&Script](OPENFILENAMEW* O) -> BOOL {
        ++Script.Calls;
        Script.Flags = O->Flags;
        Script.Filter.clear();
        for (const wchar_t* P = O->lpstrFilter; P && *P; P += wcslen(P) + 1) Script.Filter += std::wstring(P) + L"|";
        if (!Script.Filter.empty()) Script.Filter.pop_back();
        if (Script.Files.empty()) return FALSE;
        std::wstring Buf;
        if (Script.Files.size() == 1) {
            Buf = Script.Folder + L"\\" + Script.Files[0] + L'\0';
        } else {
            Buf = Script.Folder + L'\0';
            for (const auto& F : Script.Files) Buf += F + L'\0';
        }
        Buf += L'\0';
        if (Buf.size() > O->nMaxFile) return FALSE;
        std::copy(Buf.begin(), Buf.end(), O->lpstrFile);
        O->nFileOffset = WORD(Script.Folder.size() + 1);
        return TRUE;
    };
}

inline void ScriptFolderPicker(TFolderScript& Script)
{
    Seams().BrowseForFolder = [&Script](BROWSEINFOW* B) -> PIDLIST_ABSOLUTE {
        ++Script.Calls;
        Script.Title = B->lpszTitle ? B->lpszTitle : L"";
        Script.StartedAt = B->lParam ? reinterpret_cast<const wchar_t*>(B->lParam) : L"";
        if (Script.Folder.empty()) return nullptr;
        PIDLIST_ABSOLUTE Id = nullptr;
        SHParseDisplayName(Script.Folder.c_str(), nullptr, &Id, 0, nullptr);
        return Id;
    };
}

inline std::string ShotFile(const std::string& Name) { return std::string(LUMORA_BUILD_DIR) + "/shots/" + Name + ".png"; }

inline bool ShotsWanted() { return GetEnvironmentVariableW(L"LUMORA_SHOTS", nullptr, 0) != 0; }

inline void StartScreenshot(const std::string& Name, HWND Aside)
{
    if (!ShotsWanted()) return;
    if (Aside) SetWindowPos(Aside, nullptr, 520, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Wine hands a Unix program its arguments split by the Windows rules: double quotes group.
    std::wstring Cmd = platform::Utf8ToWide("sh -c \"mkdir -p " + std::string(LUMORA_BUILD_DIR) +
                                            "/shots; xwd -root -display $DISPLAY | convert xwd:- " + ShotFile(Name) +
                                            "\"");
    STARTUPINFOW Si{sizeof Si};
    PROCESS_INFORMATION Pi{};
    // A Unix program started from Wine runs on its own; ScreenshotDone tells when its picture is there.
    CreateProcessW(L"Z:\\bin\\sh", Cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi);
}

inline bool ScreenshotDone(const std::string& Name)
{
    if (!ShotsWanted()) return true;
    std::wstring P = L"Z:" + platform::Utf8ToWide(ShotFile(Name));
    for (auto& C : P)
        if (C == L'/') C = L'\\';
    return GetFileAttributesW(P.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void Screenshot(const std::string& Name)
{
    if (!ShotsWanted()) return;
    Pump();
    StartScreenshot(Name);
    for (int I = 0; I < 100 && !ScreenshotDone(Name); ++I) {
        Pump();
        Sleep(50);
    }
    Sleep(300);
}
