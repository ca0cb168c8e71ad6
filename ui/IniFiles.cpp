#include "ui/IniFiles.h"

#include <cwchar>

#include "core/Platform.h"
#include "core/StagedFile.h"
#include "core/TextFile.h"

namespace {

std::string Narrow(const std::wstring& S)
{
    std::string R;
    for (wchar_t C : S) R += C < 128 ? static_cast<char>(C) : '?';
    return R;
}

// Zero-separated names as GetPrivateProfileString gives them for a null key.
std::vector<std::wstring> SplitZeros(const std::vector<wchar_t>& Buf, DWORD N)
{
    std::vector<std::wstring> R;
    for (DWORD I = 0; I < N;) {
        std::wstring S(&Buf[I]);
        if (S.empty()) break;
        I += static_cast<DWORD>(S.size()) + 1;
        R.push_back(std::move(S));
    }
    return R;
}

// The profile functions keep a file's encoding, and in an ANSI file what the
// code page lacks becomes "?". So before such a text goes in, the file turns
// UTF-16 with its mark, its text kept; every other file stays as it is.
void MakeRoomFor(const std::wstring& FileName, const std::wstring& Text)
{
    if (FitsAnsi(Text)) return;
    std::string Bytes;
    if (platform::FileExists(FileName) && !platform::ReadFileBytes(FileName, Bytes))
        throw EIniFileError("Unable to read " + Narrow(FileName));
    TTextEncoding Encoding = TTextEncoding::Ansi;
    const std::wstring Old = DecodeText(Bytes, Encoding);
    if (Encoding != TTextEncoding::Ansi) return;
    TStagedFile File(FileName, L".unicode.tmp");
    if (!File.Write(EncodeText(Old, TTextEncoding::Utf16LE)) || !File.Replace())
        throw EIniFileError("Unable to write to " + Narrow(FileName));
}

} // namespace

int TCustomIniFile::ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default)
{
    const std::wstring S = ReadString(Section, Ident, L"");
    if (S.empty()) return Default;
    wchar_t* End = nullptr;
    const bool Hex = S.size() > 2 && S[0] == L'0' && (S[1] == L'x' || S[1] == L'X');
    long V = std::wcstol(Hex ? S.c_str() + 2 : S.c_str(), &End, Hex ? 16 : 10);
    return End && !*End ? static_cast<int>(V) : Default;
}

void TCustomIniFile::WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value)
{
    WriteString(Section, Ident, std::to_wstring(Value));
}

bool TCustomIniFile::ReadBool(const std::wstring& Section, const std::wstring& Ident, bool Default)
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::wstring& Section, const std::wstring& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? L"1" : L"0");
}

bool TCustomIniFile::ValueExists(const std::wstring& Section, const std::wstring& Ident)
{
    for (const auto& K : ReadSection(Section))
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, K.c_str(), -1, Ident.c_str(), -1) == CSTR_EQUAL)
            return true;
    return false;
}

// --- TIniFile ---

std::wstring TIniFile::ReadString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Default)
{
    std::vector<wchar_t> Buf(2048);
    for (;;) {
        DWORD N = GetPrivateProfileStringW(Section.c_str(), Ident.c_str(), Default.c_str(), Buf.data(),
                                           static_cast<DWORD>(Buf.size()), FFileName.c_str());
        if (N + 1 < Buf.size()) return std::wstring(Buf.data(), N);
        Buf.resize(Buf.size() * 4);
    }
}

void TIniFile::WriteString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Value)
{
    MakeRoomFor(FFileName, Section + Ident + Value);
    if (!WritePrivateProfileStringW(Section.c_str(), Ident.c_str(), Value.c_str(), FFileName.c_str()))
        throw EIniFileError("Unable to write to " + Narrow(FFileName));
}

std::vector<std::wstring> TIniFile::ReadSection(const std::wstring& Section)
{
    std::vector<wchar_t> Buf(4096);
    for (;;) {
        DWORD N = GetPrivateProfileStringW(Section.c_str(), nullptr, L"", Buf.data(), static_cast<DWORD>(Buf.size()),
                                           FFileName.c_str());
        if (N + 2 < Buf.size()) return SplitZeros(Buf, N);
        Buf.resize(Buf.size() * 4);
    }
}

void TIniFile::EraseSection(const std::wstring& Section)
{
    if (!WritePrivateProfileStringW(Section.c_str(), nullptr, nullptr, FFileName.c_str()))
        throw EIniFileError("Unable to write to " + Narrow(FFileName));
}

void TIniFile::DeleteKey(const std::wstring& Section, const std::wstring& Ident)
{
    WritePrivateProfileStringW(Section.c_str(), Ident.c_str(), nullptr, FFileName.c_str());
}

// --- TRegistryIniFile ---

TRegistryIniFile::TRegistryIniFile(const std::wstring& Key, HKEY Root)
{
    FFileName = Key;
    if (RegCreateKeyExW(Root, Key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr) != ERROR_SUCCESS)
        throw EIniFileError("Unable to open registry key");
}

TRegistryIniFile::~TRegistryIniFile()
{
    if (FKey) RegCloseKey(FKey);
}

std::wstring TRegistryIniFile::ReadString(const std::wstring& Section, const std::wstring& Ident,
                                          const std::wstring& Default)
{
    DWORD Type = 0, Size = 0;
    if (RegGetValueW(FKey, Section.c_str(), Ident.c_str(), RRF_RT_ANY, &Type, nullptr, &Size) != ERROR_SUCCESS)
        return Default;
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) throw EIniFileError("Invalid data type for registry value");
    std::wstring S(Size / sizeof(wchar_t) + 1, L'\0');
    Size = static_cast<DWORD>(S.size() * sizeof(wchar_t));
    if (RegGetValueW(FKey, Section.c_str(), Ident.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     S.data(), &Size) != ERROR_SUCCESS)
        return Default;
    S.resize(wcslen(S.c_str()));
    return S;
}

void TRegistryIniFile::WriteString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Value)
{
    HKEY K = nullptr;
    if (RegCreateKeyExW(FKey, Section.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr) != ERROR_SUCCESS)
        throw EIniFileError("Unable to write registry value");
    LONG R = RegSetValueExW(K, Ident.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                            static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(K);
    if (R != ERROR_SUCCESS) throw EIniFileError("Unable to write registry value");
}

int TRegistryIniFile::ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default)
{
    DWORD V = 0, Size = sizeof V, Type = 0;
    if (RegGetValueW(FKey, Section.c_str(), Ident.c_str(), RRF_RT_ANY, &Type, nullptr, nullptr) != ERROR_SUCCESS)
        return Default;
    if (Type == REG_DWORD &&
        RegGetValueW(FKey, Section.c_str(), Ident.c_str(), RRF_RT_REG_DWORD, nullptr, &V, &Size) == ERROR_SUCCESS)
        return static_cast<int>(V);
    return TCustomIniFile::ReadInteger(Section, Ident, Default);
}

void TRegistryIniFile::WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value)
{
    HKEY K = nullptr;
    if (RegCreateKeyExW(FKey, Section.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr) != ERROR_SUCCESS)
        throw EIniFileError("Unable to write registry value");
    DWORD V = static_cast<DWORD>(Value);
    LONG R = RegSetValueExW(K, Ident.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof V);
    RegCloseKey(K);
    if (R != ERROR_SUCCESS) throw EIniFileError("Unable to write registry value");
}

std::vector<std::wstring> TRegistryIniFile::ReadSection(const std::wstring& Section)
{
    std::vector<std::wstring> R;
    HKEY K = nullptr;
    if (RegOpenKeyExW(FKey, Section.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) return R;
    for (DWORD I = 0;; ++I) {
        wchar_t Name[16384];
        DWORD N = 16384;
        if (RegEnumValueW(K, I, Name, &N, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        R.emplace_back(Name, N);
    }
    RegCloseKey(K);
    return R;
}

void TRegistryIniFile::EraseSection(const std::wstring& Section) { RegDeleteTreeW(FKey, Section.c_str()); }

void TRegistryIniFile::DeleteKey(const std::wstring& Section, const std::wstring& Ident)
{
    RegDeleteKeyValueW(FKey, Section.c_str(), Ident.c_str());
}
