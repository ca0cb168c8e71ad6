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
bool FileExists(const std::wstring& Path); // a file, reached through links; not a folder
// Anything a look shows under the name: a file, a folder, or a link, even one
// that leads nowhere. Only looks, so it makes nothing; Wine shows a link that
// leads nowhere to no call that only looks, and only a create finds it there.
bool PathExists(const std::wstring& Path);
// The file a name leads to, through every link: the final path of what the
// name shows (on Windows without the "\\?\" prefix). A name under which
// nothing shows is its own final path. False for a link that leads nowhere
// (its target missing, or a loop) where a look shows it.
bool FinalPath(const std::wstring& Path, std::wstring& Final);
// The calls below that take a name fail when anything has it, a link that
// leads nowhere too; Taken, when given, then says that the name was taken
// rather than the call failing otherwise. So taking a name is its own test.
//
// A file made new under the name, its bytes flushed to the disk before it is
// closed, so that a rename after it never gives the name an empty file. A
// failure leaves nothing of its own behind.
bool WriteNewFile(const std::wstring& Path, const std::string& Bytes, bool* Taken = nullptr);
bool IsReadOnly(const std::wstring& Path); // an existing file that may not be written
// From takes the free name To; From's name goes.
bool RenameFile(const std::wstring& From, const std::wstring& To, bool* Taken = nullptr);
// From takes To's name in one rename, an existing To replaced (write-through).
bool RenameReplacing(const std::wstring& From, const std::wstring& To);
// A second name for an existing file (a hard link), the free name NewName;
// fails where the file system has none.
bool LinkFile(const std::wstring& Existing, const std::wstring& NewName, bool* Taken = nullptr);
bool RemoveFile(const std::wstring& Path);

// Tests make the file operations above fail as a full disk, a vanished file
// or a locked folder would: each operation asks the hook first, with the
// file read or written or the name a rename or link makes, and fails when
// the hook answers true; a failing write leaves the first half of its bytes
// behind, as a disk that fills up does (WriteNewFile removes them, as it
// removes what any failure leaves). WriteNewFile asks Write, then Flush once
// all bytes are written: a failing flush fails the write. Whatever the
// hook throws passes through. An empty hook (the default) fails nothing.
enum class TFileOp { Read, Write, Rename, Replace, Link, Flush };
using TFileFault = std::function<bool(TFileOp Op, const std::wstring& Path)>;
void SetFileFault(TFileFault Hook);
bool FileFault(TFileOp Op, const std::wstring& Path); // asked by both sides of the seam

} // namespace platform
