// Win32 side of the platform seam.
#include "Platform.h"

#include <windows.h>

namespace platform {
namespace {

std::wstring FromCodePage(UINT Cp, const std::string& Bytes)
{
    if (Bytes.empty()) return {};
    int N = MultiByteToWideChar(Cp, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
    std::wstring R(static_cast<size_t>(N), L'\0');
    MultiByteToWideChar(Cp, 0, Bytes.data(), static_cast<int>(Bytes.size()), R.data(), N);
    return R;
}

std::string ToCodePage(UINT Cp, const std::wstring& Text)
{
    if (Text.empty()) return {};
    int N = WideCharToMultiByte(Cp, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string R(static_cast<size_t>(N), '\0');
    WideCharToMultiByte(Cp, 0, Text.data(), static_cast<int>(Text.size()), R.data(), N, nullptr, nullptr);
    return R;
}

} // namespace

std::wstring UpperCase(const std::wstring& S)
{
    std::wstring R(S);
    if (!R.empty()) CharUpperBuffW(R.data(), static_cast<DWORD>(R.size()));
    return R;
}

std::wstring AnsiToWide(const std::string& Bytes) { return FromCodePage(CP_ACP, Bytes); }
std::string WideToAnsi(const std::wstring& Text) { return ToCodePage(CP_ACP, Text); }
std::wstring Utf8ToWide(const std::string& Bytes) { return FromCodePage(CP_UTF8, Bytes); }
std::string WideToUtf8(const std::wstring& Text) { return ToCodePage(CP_UTF8, Text); }

std::tm LocalNow()
{
    SYSTEMTIME St;
    GetLocalTime(&St);
    std::tm R{};
    R.tm_year = St.wYear - 1900;
    R.tm_mon = St.wMonth - 1;
    R.tm_mday = St.wDay;
    R.tm_hour = St.wHour;
    R.tm_min = St.wMinute;
    R.tm_sec = St.wSecond;
    R.tm_wday = St.wDayOfWeek;
    return R;
}

namespace {
SYSTEMTIME ToSystemTime(const std::tm& T)
{
    SYSTEMTIME St{};
    St.wYear = static_cast<WORD>(T.tm_year + 1900);
    St.wMonth = static_cast<WORD>(T.tm_mon + 1);
    St.wDay = static_cast<WORD>(T.tm_mday);
    St.wDayOfWeek = static_cast<WORD>(T.tm_wday);
    St.wHour = static_cast<WORD>(T.tm_hour);
    St.wMinute = static_cast<WORD>(T.tm_min);
    St.wSecond = static_cast<WORD>(T.tm_sec);
    return St;
}
} // namespace

std::wstring FormatShortDate(const std::tm& T)
{
    SYSTEMTIME St = ToSystemTime(T);
    wchar_t Buf[128];
    int N = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &St, nullptr, Buf, 128);
    return N > 0 ? std::wstring(Buf) : std::wstring();
}

std::wstring FormatLongTime(const std::tm& T)
{
    SYSTEMTIME St = ToSystemTime(T);
    wchar_t Buf[128];
    int N = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &St, nullptr, Buf, 128);
    return N > 0 ? std::wstring(Buf) : std::wstring();
}

std::uint32_t SysColor(int Index) { return GetSysColor(Index); }

bool ReadFileBytes(const std::wstring& Path, std::string& Bytes)
{
    if (FileFault(TFileOp::Read, Path)) return false;
    HANDLE H = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) return false;
    struct TClose {
        HANDLE H;
        ~TClose() { CloseHandle(H); }
    } Close{H}; // also when the buffer does not fit into memory
    LARGE_INTEGER Size{};
    if (!GetFileSizeEx(H, &Size) || Size.QuadPart >= 0x7FFFFFFF) return false;
    Bytes.resize(static_cast<size_t>(Size.QuadPart));
    DWORD Read = 0;
    return Bytes.empty() ||
           (ReadFile(H, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Read, nullptr) && Read == Bytes.size());
}

bool WriteFileBytes(const std::wstring& Path, const std::string& Bytes)
{
    const bool Fail = FileFault(TFileOp::Write, Path);
    HANDLE H = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) return false;
    const DWORD Size = static_cast<DWORD>(Fail ? Bytes.size() / 2 : Bytes.size());
    DWORD Written = 0;
    bool Ok = Size == 0 || (WriteFile(H, Bytes.data(), Size, &Written, nullptr) && Written == Size);
    Ok = CloseHandle(H) && Ok;
    return !Fail && Ok;
}

bool FileExists(const std::wstring& Path)
{
    DWORD A = GetFileAttributesW(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

// The attributes are those of a link itself, not of its target.
bool PathExists(const std::wstring& Path) { return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool FinalPath(const std::wstring& Path, std::wstring& Final)
{
    HANDLE H = CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        const DWORD E = GetLastError();
        // A link that shows but cannot be followed to a file leads nowhere; a
        // file that shows now came since the open (another run put it there).
        // Any other refusal is left to the reader or writer.
        if (E == ERROR_CANT_RESOLVE_FILENAME) return false;
        if (E == ERROR_FILE_NOT_FOUND || E == ERROR_PATH_NOT_FOUND) {
            const DWORD A = GetFileAttributesW(Path.c_str());
            if (A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
        }
        Final = Path;
        return true;
    }
    std::wstring Buf(MAX_PATH, L'\0');
    DWORD N = GetFinalPathNameByHandleW(H, Buf.data(), static_cast<DWORD>(Buf.size()), FILE_NAME_NORMALIZED);
    if (N >= Buf.size()) {
        Buf.resize(N);
        N = GetFinalPathNameByHandleW(H, Buf.data(), static_cast<DWORD>(Buf.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(H);
    if (N == 0 || N >= Buf.size()) {
        Final = Path; // the handle names no path: the name as given reaches the file
        return true;
    }
    Buf.resize(N);
    if (Buf.rfind(L"\\\\?\\UNC\\", 0) == 0) Final = L"\\\\" + Buf.substr(8);
    else if (Buf.rfind(L"\\\\?\\", 0) == 0) Final = Buf.substr(4);
    else Final = Buf;
    return true;
}

namespace {
// Whether a call that takes a name failed because the name was taken; read
// at once after the call.
bool Report(bool* Taken, bool Ok)
{
    if (Taken) {
        const DWORD E = Ok ? ERROR_SUCCESS : GetLastError();
        *Taken = E == ERROR_FILE_EXISTS || E == ERROR_ALREADY_EXISTS;
    }
    return Ok;
}
} // namespace

bool WriteNewFile(const std::wstring& Path, const std::string& Bytes, bool* Taken)
{
    if (Taken) *Taken = false;
    const bool Fail = FileFault(TFileOp::Write, Path);
    // CREATE_NEW refuses every name taken, a link that leads nowhere too
    // (under Wine the only call that sees one), so the bytes never go where a
    // link points.
    HANDLE H = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!Report(Taken, H != INVALID_HANDLE_VALUE)) return false;
    const DWORD Size = static_cast<DWORD>(Fail ? Bytes.size() / 2 : Bytes.size());
    DWORD Written = 0;
    bool Ok = Size == 0 || (WriteFile(H, Bytes.data(), Size, &Written, nullptr) && Written == Size);
    Ok = Ok && !Fail && !FileFault(TFileOp::Flush, Path) && FlushFileBuffers(H);
    Ok = CloseHandle(H) && Ok;
    if (!Ok) ::DeleteFileW(Path.c_str()); // made here, so no one else's
    return Ok;
}

bool IsReadOnly(const std::wstring& Path)
{
    DWORD A = GetFileAttributesW(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY) && (A & FILE_ATTRIBUTE_READONLY);
}

bool RenameFile(const std::wstring& From, const std::wstring& To, bool* Taken)
{
    if (Taken) *Taken = false;
    if (FileFault(TFileOp::Rename, To)) return false;
    // A second name, then the first one goes: a hard link refuses every name
    // taken, where Wine's MoveFileW would replace a link that leads nowhere.
    bool LinkTaken = false;
    if (Report(&LinkTaken, ::CreateHardLinkW(To.c_str(), From.c_str(), nullptr) != 0)) {
        if (::DeleteFileW(From.c_str())) return true;
        ::DeleteFileW(To.c_str()); // the second name made here
        return false;
    }
    if (LinkTaken) {
        if (Taken) *Taken = true;
        return false;
    }
    // A drive without hard links: Windows shows every link to MoveFileW.
    return Report(Taken, ::MoveFileW(From.c_str(), To.c_str()) != 0);
}

bool RenameReplacing(const std::wstring& From, const std::wstring& To)
{
    if (FileFault(TFileOp::Replace, To)) return false;
    // No file is replaced while a handle to it is open, and a look of another
    // run at the same file holds one for a moment: tries 10 ms apart for at
    // most half a second get past that, not past a file kept open.
    for (int Try = 1;; ++Try) {
        if (::MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD E = GetLastError();
        if ((E != ERROR_ACCESS_DENIED && E != ERROR_SHARING_VIOLATION) || Try == 50) return false;
        Sleep(10);
    }
}

bool LinkFile(const std::wstring& Existing, const std::wstring& NewName, bool* Taken)
{
    if (Taken) *Taken = false;
    return !FileFault(TFileOp::Link, NewName) &&
           Report(Taken, ::CreateHardLinkW(NewName.c_str(), Existing.c_str(), nullptr) != 0);
}

bool RemoveFile(const std::wstring& Path) { return ::DeleteFileW(Path.c_str()) != 0; }

} // namespace platform
