// Stand-in for the outside programs (manual viewer, picture-cutting tools,
// compiler): appends how it was started to <its own path>.log and ends.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t Exe[MAX_PATH * 4], Dir[MAX_PATH * 4];
    DWORD N = GetModuleFileNameW(nullptr, Exe, MAX_PATH * 4);
    if (!N) return 1;
    GetCurrentDirectoryW(MAX_PATH * 4, Dir);
    std::wstring Line = std::wstring(L"cmdline=") + GetCommandLineW() + L"\r\ncwd=" + Dir + L"\r\n";
    std::wstring Log = std::wstring(Exe, N) + L".log";
    int Bytes = WideCharToMultiByte(CP_UTF8, 0, Line.c_str(), static_cast<int>(Line.size()), nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<size_t>(Bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Line.c_str(), static_cast<int>(Line.size()), Utf8.data(), Bytes, nullptr, nullptr);
    HANDLE H = CreateFileW(Log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (H == INVALID_HANDLE_VALUE) return 1;
    DWORD W = 0;
    WriteFile(H, Utf8.data(), static_cast<DWORD>(Utf8.size()), &W, nullptr);
    CloseHandle(H);
    return 0;
}
