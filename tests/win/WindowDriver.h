#pragma once
// Drives a window of the library from a helper thread while the code under
// test runs its modal loop: waits for a top-level window by caption (in this
// process, or in a given one), finds its controls, posts clicks and builds
// real WM_DROPFILES drops.
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct TFoundWindow {
    DWORD Pid;
    const std::wstring* Caption;
    HWND Found;
};

inline BOOL CALLBACK FindTopLevel(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TFoundWindow*>(L);
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    if (P != F->Pid || !IsWindowVisible(W)) return TRUE;
    wchar_t T[512] = {};
    GetWindowTextW(W, T, 512);
    if (*F->Caption == T) {
        F->Found = W;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window of process Pid with this caption, waiting up to TimeoutMs.
inline HWND WaitForWindow(const std::wstring& Caption, DWORD TimeoutMs = 10000, DWORD Pid = GetCurrentProcessId())
{
    for (DWORD Start = GetTickCount(); GetTickCount() - Start < TimeoutMs; Sleep(20)) {
        TFoundWindow F{Pid, &Caption, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&F));
        if (F.Found) return F.Found;
    }
    return nullptr;
}

inline void WaitUntilGone(HWND W, DWORD TimeoutMs = 10000)
{
    for (DWORD Start = GetTickCount(); IsWindow(W) && IsWindowVisible(W) && GetTickCount() - Start < TimeoutMs;) Sleep(20);
}

inline BOOL CALLBACK CollectChild(HWND W, LPARAM L)
{
    reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
    return TRUE;
}

// The children of Parent in z-order (tab order), depth first.
inline std::vector<HWND> AllChildren(HWND Parent)
{
    std::vector<HWND> R;
    EnumChildWindows(Parent, CollectChild, reinterpret_cast<LPARAM>(&R));
    return R;
}

// WM_GETTEXT itself: GetWindowText does not ask a window of another process.
inline std::wstring WindowText(HWND W)
{
    DWORD_PTR Len = 0;
    SendMessageTimeoutW(W, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &Len);
    std::wstring S(Len + 1, L'\0');
    DWORD_PTR Got = 0;
    SendMessageTimeoutW(W, WM_GETTEXT, S.size(), reinterpret_cast<LPARAM>(S.data()), SMTO_ABORTIFHUNG, 5000, &Got);
    S.resize(Got);
    return S;
}

inline std::wstring ClassOf(HWND W)
{
    wchar_t C[128] = {};
    GetClassNameW(W, C, 128);
    return C;
}

inline HWND ChildByText(HWND Parent, const std::wstring& Text)
{
    for (HWND W : AllChildren(Parent))
        if (WindowText(W) == Text) return W;
    return nullptr;
}

// The N-th child (from 0) of a window class, e.g. the second edit.
inline HWND ChildOfClass(HWND Parent, const std::wstring& Class, int N = 0)
{
    for (HWND W : AllChildren(Parent))
        if (ClassOf(W) == Class && N-- == 0) return W;
    return nullptr;
}

// A push button's click as it reports it to its parent (BM_CLICK needs the
// mouse capture, which an inactive window may not get).
inline void PostClick(HWND Button)
{
    PostMessageW(GetParent(Button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Button));
}

// A drop handle as the shell builds it: DROPFILES, then the names, each with
// its terminator, and one more terminator at the end (two for no names).
inline HGLOBAL MakeDrop(const std::vector<std::wstring>& Files, POINT Pt = {5, 6})
{
    size_t Chars = Files.empty() ? 2 : 1;
    for (const auto& F : Files) Chars += F.size() + 1;
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + Chars * sizeof(wchar_t));
    auto* D = static_cast<DROPFILES*>(GlobalLock(H));
    D->pFiles = sizeof(DROPFILES);
    D->pt = Pt;
    D->fNC = FALSE;
    D->fWide = TRUE;
    auto* P = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(D) + sizeof(DROPFILES));
    for (const auto& F : Files) {
        F.copy(P, F.size());
        P += F.size() + 1;
    }
    GlobalUnlock(H);
    return H;
}

// A drop for a window of another process. A drop handle is process memory, so
// the same bytes are written into the target process as fixed memory, which
// is what a drop handle there is; the target reads and releases it as any drop.
inline bool PostRemoteDrop(HANDLE Process, HWND Target, const std::vector<std::wstring>& Files, POINT Pt = {5, 6})
{
    HGLOBAL Local = MakeDrop(Files, Pt);
    const SIZE_T Size = GlobalSize(Local);
    void* Remote = VirtualAllocEx(Process, nullptr, Size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool Ok = Remote && WriteProcessMemory(Process, Remote, GlobalLock(Local), Size, nullptr);
    GlobalUnlock(Local);
    GlobalFree(Local);
    return Ok && PostMessageW(Target, WM_DROPFILES, reinterpret_cast<WPARAM>(Remote), 0);
}

// Runs Script on a helper thread; joined on destruction.
class TDriverThread {
public:
    explicit TDriverThread(std::function<void()> Script) : FThread(std::move(Script)) {}
    ~TDriverThread()
    {
        if (FThread.joinable()) FThread.join();
    }
    TDriverThread(const TDriverThread&) = delete;
    TDriverThread& operator=(const TDriverThread&) = delete;

private:
    std::thread FThread;
};

inline const std::wstring ConfigCaption = L"Lumora Wizard for NSIS - Configuration";

// Closes the configuration dialog with its Cancel button once it shows.
inline std::function<void()> CancelConfigDialog()
{
    return [] {
        if (HWND W = WaitForWindow(ConfigCaption)) {
            PostClick(ChildByText(W, L"&Cancel"));
            WaitUntilGone(W);
        }
    };
}
