#pragma once
// The one seam through which the portable code reaches the operating system.
// Win32 side: PlatformWin32.cpp; POSIX side (native tests): PlatformPosix.cpp.
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Upper-casing by the user's language rules (CharUpperBuffW on Windows).
std::wstring UpperCase(const std::wstring& S);

// The ANSI code page (1252 here) to and from UTF-16.
std::wstring AnsiToWide(const std::string& Bytes);
std::string WideToAnsi(const std::wstring& Text);

// UTF-8 and UTF-16 code units to and from the text type.
std::wstring Utf8ToWide(const std::string& Bytes);
std::string WideToUtf8(const std::wstring& Text);

// The local wall clock.
std::tm LocalNow();
// A date in the user's short date format and a time in the long time format.
std::wstring FormatShortDate(const std::tm& T);
std::wstring FormatLongTime(const std::tm& T);

// Current RGB value of a system colour element (GetSysColor).
std::uint32_t SysColor(int Index);

// Files, by full path. All return false on failure and never throw.
bool ReadFileBytes(const std::wstring& Path, std::string& Bytes);
bool WriteFileBytes(const std::wstring& Path, const std::string& Bytes);
bool FileExists(const std::wstring& Path);
bool RenameFile(const std::wstring& From, const std::wstring& To); // fails when To exists
bool RemoveFile(const std::wstring& Path);

} // namespace platform
