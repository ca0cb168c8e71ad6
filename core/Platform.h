#pragma once
// The one seam through which the portable code reaches the operating system.
// Win32 side: PlatformWin32.cpp; POSIX side (native tests): PlatformPosix.cpp.
#include <cstdint>
#include <ctime>
#include <functional>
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

// Files, by full path. All return false on failure; none throws but for
// memory running out (a read of a file larger than memory).
bool ReadFileBytes(const std::wstring& Path, std::string& Bytes);
bool WriteFileBytes(const std::wstring& Path, const std::string& Bytes);
bool FileExists(const std::wstring& Path);
bool IsReadOnly(const std::wstring& Path); // an existing file that may not be written
bool RenameFile(const std::wstring& From, const std::wstring& To); // fails when To exists
// From takes To's name in one rename, an existing To replaced (write-through).
bool RenameReplacing(const std::wstring& From, const std::wstring& To);
// A second name for an existing file (a hard link); fails where the file
// system has none.
bool LinkFile(const std::wstring& Existing, const std::wstring& NewName);
bool RemoveFile(const std::wstring& Path);

// Tests make the file operations above fail as a full disk, a vanished file
// or a locked folder would: each operation asks the hook first, with the
// file read or written or the name a rename or link makes, and fails when
// the hook answers true; a failing write leaves the first half of its bytes
// behind, as a disk that fills up does. Whatever the hook throws passes
// through. An empty hook (the default) fails nothing.
enum class TFileOp { Read, Write, Rename, Replace, Link };
using TFileFault = std::function<bool(TFileOp Op, const std::wstring& Path)>;
void SetFileFault(TFileFault Hook);
bool FileFault(TFileOp Op, const std::wstring& Path); // asked by both sides of the seam

} // namespace platform
