// POSIX side of the platform seam, for the native build and its tests.
#include "Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Code page 1252, bytes 0x80..0x9F; the rest maps to the same code point.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string NativePath(const std::wstring& Path) { return WideToUtf8(Path); }

} // namespace

std::wstring UpperCase(const std::wstring& S)
{
    std::wstring R(S);
    for (auto& C : R) C = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(C)));
    return R;
}

std::wstring AnsiToWide(const std::string& Bytes)
{
    std::wstring R;
    R.reserve(Bytes.size());
    for (unsigned char B : Bytes)
        R += (B >= 0x80 && B < 0xA0) ? static_cast<wchar_t>(Cp1252High[B - 0x80]) : static_cast<wchar_t>(B);
    return R;
}

std::string WideToAnsi(const std::wstring& Text)
{
    std::string R;
    R.reserve(Text.size());
    for (wchar_t C : Text) {
        if (C < 0x80 || (C >= 0xA0 && C < 0x100)) { R += static_cast<char>(C); continue; }
        char Out = '?';
        for (int I = 0; I < 32; ++I)
            if (Cp1252High[I] == static_cast<char16_t>(C)) { Out = static_cast<char>(0x80 + I); break; }
        R += Out;
    }
    return R;
}

std::wstring Utf8ToWide(const std::string& Bytes)
{
    // As MultiByteToWideChar does it: a sequence that breaks off becomes one
    // U+FFFD, made of its lead byte and the bytes that still fitted it; the
    // byte that broke it is read afresh, so no valid character is lost.
    std::wstring R;
    R.reserve(Bytes.size());
    const size_t N = Bytes.size();
    auto Next = [&](size_t I, unsigned& C) {
        if (I >= N) return false;
        C = static_cast<unsigned char>(Bytes[I]) ^ 0x80u;
        return C < 0x40;
    };
    for (size_t I = 0; I < N;) {
        const unsigned B = static_cast<unsigned char>(Bytes[I++]);
        if (B < 0x80) { R += static_cast<wchar_t>(B); continue; }
        // Following bytes by lead byte: C0, C1 and F5 up can start nothing.
        const int Follow = B >= 0xC2 && B <= 0xDF ? 1 : B >= 0xE0 && B <= 0xEF ? 2 : B >= 0xF0 && B <= 0xF4 ? 3 : 0;
        char32_t Cp = B & (Follow == 1 ? 0x1Fu : Follow == 2 ? 0x0Fu : 0x07u);
        bool Whole = false;
        unsigned C = 0;
        switch (Follow) {
        case 3:
            if (!Next(I, C)) break;
            Cp = (Cp << 6) | C;
            ++I;
            if (Cp < 0x10) break; // too long a form
            [[fallthrough]];
        case 2:
            if (!Next(I, C)) break;
            Cp = (Cp << 6) | C;
            if (Cp >= (0x110000 >> 6)) break; // beyond Unicode: this byte starts afresh
            ++I;
            if (Cp < 0x20) break;                                 // too long a form
            if (Cp >= (0xD800 >> 6) && Cp <= (0xDFFF >> 6)) break; // a surrogate
            [[fallthrough]];
        case 1:
            if (!Next(I, C)) break;
            Cp = (Cp << 6) | C;
            ++I;
            Whole = true;
            break;
        default: break;
        }
        R += Whole ? static_cast<wchar_t>(Cp) : L'\xFFFD';
    }
    return R;
}

std::string WideToUtf8(const std::wstring& Text)
{
    std::string R;
    for (size_t I = 0; I < Text.size(); ++I) {
        auto C = static_cast<char32_t>(Text[I]);
        // UTF-16 units in the wide text are read as Windows reads them: a
        // surrogate pair is one character, a lone surrogate none.
        if (C >= 0xD800 && C < 0xE000) {
            const auto Low = I + 1 < Text.size() ? static_cast<char32_t>(Text[I + 1]) : 0;
            if (C < 0xDC00 && Low >= 0xDC00 && Low < 0xE000) {
                C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
                ++I;
            } else {
                C = 0xFFFD;
            }
        }
        if (C < 0x80) R += static_cast<char>(C);
        else if (C < 0x800) { R += static_cast<char>(0xC0 | (C >> 6)); R += static_cast<char>(0x80 | (C & 0x3F)); }
        else if (C < 0x10000) {
            R += static_cast<char>(0xE0 | (C >> 12)); R += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            R += static_cast<char>(0x80 | (C & 0x3F));
        } else {
            R += static_cast<char>(0xF0 | (C >> 18)); R += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            R += static_cast<char>(0x80 | ((C >> 6) & 0x3F)); R += static_cast<char>(0x80 | (C & 0x3F));
        }
    }
    return R;
}

std::tm LocalNow()
{
    std::time_t T = std::time(nullptr);
    std::tm R{};
    localtime_r(&T, &R);
    return R;
}

// Windows' defaults for English (United States): M/d/yyyy and h:mm:ss tt.
std::wstring FormatShortDate(const std::tm& T)
{
    return std::to_wstring(T.tm_mon + 1) + L"/" + std::to_wstring(T.tm_mday) + L"/" + std::to_wstring(T.tm_year + 1900);
}

std::wstring FormatLongTime(const std::tm& T)
{
    wchar_t Buf[32];
    int H = T.tm_hour % 12;
    std::swprintf(Buf, 32, L"%d:%02d:%02d %ls", H == 0 ? 12 : H, T.tm_min, T.tm_sec, T.tm_hour < 12 ? L"AM" : L"PM");
    return Buf;
}

std::uint32_t SysColor(int Index)
{
    // Windows' classic scheme; enough for tests of colour formatting.
    static const std::uint32_t Classic[31] = {
        0xC8D0D4, 0x6B2408, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
        0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800, 0xC8D0D4};
    return (Index >= 0 && Index < 31) ? Classic[Index] : 0;
}

bool ReadFileBytes(const std::wstring& Path, std::string& Bytes)
{
    if (FileFault(TFileOp::Read, Path)) return false;
    std::ifstream In(NativePath(Path), std::ios::binary);
    if (!In) return false;
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    return !In.bad();
}

bool WriteFileBytes(const std::wstring& Path, const std::string& Bytes)
{
    const bool Fail = FileFault(TFileOp::Write, Path);
    std::ofstream Out(NativePath(Path), std::ios::binary | std::ios::trunc);
    if (!Out) return false;
    Out.write(Bytes.data(), static_cast<std::streamsize>(Fail ? Bytes.size() / 2 : Bytes.size()));
    Out.close();
    return !Fail && !Out.fail();
}

bool FileExists(const std::wstring& Path)
{
    struct stat St{};
    return ::stat(NativePath(Path).c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool PathExists(const std::wstring& Path)
{
    struct stat St{};
    return ::lstat(NativePath(Path).c_str(), &St) == 0;
}

bool FinalPath(const std::wstring& Path, std::wstring& Final)
{
    const std::string Native = NativePath(Path);
    if (const std::unique_ptr<char, decltype(&std::free)> Real(::realpath(Native.c_str(), nullptr), &std::free); Real) {
        Final = Utf8ToWide(Real.get());
        return true;
    }
    // Nothing found at the end of the name: a name of its own, or a link
    // whose target is missing; a loop of links leads nowhere either.
    if (errno == ELOOP) return false;
    struct stat St{};
    if (::lstat(Native.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) return false;
    Final = Path;
    return true;
}

namespace {
// Whether a call that takes a name failed because the name was taken.
bool Report(bool* Taken, bool Ok)
{
    if (Taken) *Taken = !Ok && errno == EEXIST;
    return Ok;
}
} // namespace

bool WriteNewFile(const std::wstring& Path, const std::string& Bytes, bool* Taken)
{
    if (Taken) *Taken = false;
    const bool Fail = FileFault(TFileOp::Write, Path);
    // O_EXCL refuses every name taken, a link that leads nowhere too, so the
    // bytes never go where a link points.
    const int Fd = ::open(NativePath(Path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (!Report(Taken, Fd >= 0)) return false;
    const size_t Size = Fail ? Bytes.size() / 2 : Bytes.size();
    bool Ok = true;
    for (size_t Done = 0; Ok && Done < Size;) {
        const ssize_t N = ::write(Fd, Bytes.data() + Done, Size - Done);
        if (N < 0 && errno == EINTR) continue;
        Ok = N > 0;
        if (Ok) Done += static_cast<size_t>(N);
    }
    Ok = Ok && !Fail && !FileFault(TFileOp::Flush, Path) && ::fsync(Fd) == 0;
    Ok = ::close(Fd) == 0 && Ok;
    if (!Ok) ::unlink(NativePath(Path).c_str()); // made here, so no one else's
    return Ok;
}

// As Wine reads it: no write permission for anyone.
bool IsReadOnly(const std::wstring& Path)
{
    struct stat St{};
    return ::stat(NativePath(Path).c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
           (St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool RenameFile(const std::wstring& From, const std::wstring& To, bool* Taken)
{
    if (Taken) *Taken = false;
    if (FileFault(TFileOp::Rename, To)) return false;
    // link + unlink refuses any target taken, a link that leads nowhere too.
    if (!Report(Taken, ::link(NativePath(From).c_str(), NativePath(To).c_str()) == 0)) return false;
    if (::unlink(NativePath(From).c_str()) == 0) return true;
    ::unlink(NativePath(To).c_str()); // the second name made here
    return false;
}

bool RenameReplacing(const std::wstring& From, const std::wstring& To)
{
    if (FileFault(TFileOp::Replace, To)) return false;
    return ::rename(NativePath(From).c_str(), NativePath(To).c_str()) == 0;
}

bool LinkFile(const std::wstring& Existing, const std::wstring& NewName, bool* Taken)
{
    if (Taken) *Taken = false;
    if (FileFault(TFileOp::Link, NewName)) return false;
    return Report(Taken, ::link(NativePath(Existing).c_str(), NativePath(NewName).c_str()) == 0);
}

bool RemoveFile(const std::wstring& Path) { return ::unlink(NativePath(Path).c_str()) == 0; }

} // namespace platform
