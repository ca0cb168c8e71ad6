#pragma once
// Symbolic links in the tests' folders, made as a user makes them. Wine
// follows links of the Linux side but makes none of its own, and no Win32
// call of it sees or removes a link that leads nowhere: under Wine, links are
// made and folders holding them removed on the Linux side, by the shell.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFiles.h"

#ifdef _WIN32
#include <windows.h>

namespace test_links {

using TUnixName = char*(__cdecl*)(const wchar_t*);

inline TUnixName UnixNamer()
{
    return reinterpret_cast<TUnixName>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name"));
}

inline std::wstring UnixName(const std::wstring& Path)
{
    char* U = UnixNamer()(Path.c_str());
    const std::wstring R = U ? platform::Utf8ToWide(U) : std::wstring();
    if (U) HeapFree(GetProcessHeap(), 0, U);
    return R;
}

// Runs a command of the Linux shell and gives its exit status (-1 when it did
// not run). Wine hands out no handle to wait on for a Linux program, so the
// status comes back through a file of its own.
inline int RunShell(const std::wstring& Command)
{
    static int Count = 0;
    const std::wstring Status = (std::filesystem::temp_directory_path() /
                                 (L"lumora-sh-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++Count)))
                                    .wstring();
    std::wstring Line = L"Z:\\bin\\sh -c \"" + Command + L"; echo $? > '" + UnixName(Status) + L"'\"";
    STARTUPINFOW Si{};
    Si.cb = sizeof(Si);
    PROCESS_INFORMATION Pi{};
    if (!CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi)) return -1;
    std::string Code;
    for (int Waited = 0; Waited < 30000 && (Code.empty() || Code.back() != '\n'); Waited += 10) {
        Sleep(10);
        Code.clear();
        platform::ReadFileBytes(Status, Code);
    }
    platform::RemoveFile(Status);
    return Code.empty() || Code.back() != '\n' ? -1 : std::atoi(Code.c_str());
}

inline void PurgeFolder(const std::filesystem::path& Folder)
{
    if (UnixNamer()) RunShell(L"rm -rf -- '" + UnixName(Folder.wstring()) + L"'");
}

} // namespace test_links
#endif

// Whether the tests run under Wine, whose calls that only look see no link
// that leads nowhere.
inline bool UnderWine()
{
#ifdef _WIN32
    return test_links::UnixNamer() != nullptr;
#else
    return false;
#endif
}

// A test folder that may hold links.
class TLinkDir : public TTempDir {
public:
#ifdef _WIN32
    TLinkDir() : TTempDir(&test_links::PurgeFolder) {}
#endif
};

// Makes Link (a full path, as the seam takes it) a symbolic link whose text is
// Target, a path relative to the link's folder with "/" between its parts.
// True when something now has the name (a link to nothing too).
inline bool MakeSymlink(const std::string& Target, const std::wstring& Link)
{
#ifdef _WIN32
    if (!test_links::UnixNamer()) {
        std::wstring Text = platform::Utf8ToWide(Target);
        for (auto& C : Text)
            if (C == L'/') C = L'\\';
        const DWORD Folder = std::filesystem::is_directory(std::filesystem::path(Link).parent_path() / Text)
                                 ? SYMBOLIC_LINK_FLAG_DIRECTORY
                                 : 0;
        CreateSymbolicLinkW(Link.c_str(), Text.c_str(), Folder | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    } else {
        return test_links::RunShell(L"ln -s -- '" + platform::Utf8ToWide(Target) + L"' '" +
                                    test_links::UnixName(Link) + L"'") == 0;
    }
#else
    std::error_code E;
    std::filesystem::create_symlink(Target, std::filesystem::path(platform::WideToUtf8(Link)), E);
#endif
    return platform::PathExists(Link);
}

// Whether the name is a symbolic link, one that leads nowhere too (under Wine
// asked on the Linux side).
inline bool IsSymlink(const std::wstring& Link)
{
#ifdef _WIN32
    if (test_links::UnixNamer()) return test_links::RunShell(L"test -L '" + test_links::UnixName(Link) + L"'") == 0;
    const DWORD A = GetFileAttributesW(Link.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    return std::filesystem::is_symlink(std::filesystem::path(platform::WideToUtf8(Link)));
#endif
}

// Whether Link still leads to Real: a byte added through Real shows through
// Link (then Real is as it was). Natively the link is also still a link.
inline bool LeadsTo(const std::wstring& Link, const std::wstring& Real)
{
#ifndef _WIN32
    if (!std::filesystem::is_symlink(std::filesystem::path(platform::WideToUtf8(Link)))) return false;
#endif
    std::string Was;
    if (!platform::ReadFileBytes(Real, Was) || !platform::WriteFileBytes(Real, Was + "#")) return false;
    std::string Seen;
    const bool Same = platform::ReadFileBytes(Link, Seen) && Seen == Was + "#";
    platform::WriteFileBytes(Real, Was);
    return Same;
}
