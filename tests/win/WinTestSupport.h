#pragma once
// Helpers for the Windows tests: paths of the build, a watcher that answers
// real message boxes, and scripted seams for in-process tests.
#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win/Seam.h"

std::wstring WinPath(const std::string& UnixPath); // Z:\... for a path of the Linux side
std::wstring BuildDir();                           // the build folder, as Windows sees it
std::wstring ExeDir();                             // folder of the running test program
std::wstring PrefixPath(const std::wstring& Relative); // e.g. L"C:\\Program Files\\Lumora"
bool WaitForFileText(const std::wstring& Path, const std::wstring& Needle, DWORD TimeoutMs, std::string* Text = nullptr);
std::string ReadUtf8(const std::wstring& Path);
// A temporary folder of this process's own beside the test program (Name and
// the process id), made TMP and TEMP of the process and of what it starts.
std::wstring UseOwnTempFolder(const std::wstring& Name);
// The window as the screen shows it, saved as a 24-bit .bmp (for looking at it).
void SaveWindowBitmap(HWND W, const std::wstring& File);

struct TBoxSeen {
    std::wstring Caption, Text;
    UINT Flags = 0;      // only known to the scripted seam
    HWND Owner = nullptr;
};

// Answers message boxes that the code under test shows with the real
// MessageBoxW: finds #32770 windows of this process, records caption and text,
// and presses the next scripted button (IDOK when none is left).
class TBoxWatcher {
public:
    explicit TBoxWatcher(std::vector<int> Answers = {});
    ~TBoxWatcher();
    std::vector<TBoxSeen> Seen();

private:
    void Run();
    std::mutex FLock;
    std::deque<int> FAnswers;
    std::vector<TBoxSeen> FSeen;
    std::vector<HWND> FDone;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Replaces the seams for the span of a test: message boxes answer from a
// script and are recorded; shell opens are recorded and succeed.
class TScriptedSeams {
public:
    explicit TScriptedSeams(std::vector<int> Answers = {});
    ~TScriptedSeams();
    std::vector<TBoxSeen> Boxes;
    std::vector<TShellOpen> Opens;
    std::deque<int> Answers;
};
