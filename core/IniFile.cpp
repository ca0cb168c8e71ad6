/*
 * Parses INI text into per-section tables and answers lookups from them. SetText fills the tables,
 * and the value lookups go through Find, which upper-cases names just as SetText did when storing
 * them; a change to that folding on one side alone would make keys unreachable. Values stay text
 * until ReadInteger converts them with TryStrToInt.
 */
#include "IniFile.h"

#include "Platform.h"
#include "TextFile.h"

#include <climits>

std::wstring Trim(const std::wstring& S)
{
    size_t B = 0, E = S.size();
    while (B < E && S[B] <= L' ') ++B;
    while (E > B && S[E - 1] <= L' ') --E;
    return S.substr(B, E - B);
}

bool TryStrToInt(const std::wstring& S, int& Value)
{
    std::wstring T = Trim(S);
    size_t I = 0;
    bool Neg = false;
    // The sign comes before the base prefix: "-0x10" gives -16, while "0x-10" fails at the minus.
    if (I < T.size() && (T[I] == L'-' || T[I] == L'+')) Neg = T[I++] == L'-';
    int Base = 10;
    if (T.compare(I, 2, L"0x") == 0 || T.compare(I, 2, L"0X") == 0) { Base = 16; I += 2; }
    else if (I < T.size() && T[I] == L'$') { Base = 16; ++I; }
    // Blank text, a lone sign or a bare prefix has no digits left here.
    if (I >= T.size()) return false;
    long long V = 0;
    for (; I < T.size(); ++I) {
        wchar_t C = T[I];
        int D = (C >= L'0' && C <= L'9') ? C - L'0'
              : (Base == 16 && C >= L'a' && C <= L'f') ? C - L'a' + 10
              : (Base == 16 && C >= L'A' && C <= L'F') ? C - L'A' + 10 : -1;
        if (D < 0) return false;
        V = V * Base + D;
        // Checked after each digit, so V cannot overflow however long the text. Decimal may reach
        // INT_MAX + 1 for the sake of "-2147483648"; without the minus, the last range check
        // refuses it.
        if (V > (Base == 16 ? 0xFFFFFFFFLL : static_cast<long long>(INT_MAX) + 1)) return false;
    }
    // "0xFFFFFFFF" becomes -1.
    if (Base == 16 && V > INT_MAX) V -= 0x100000000LL; // hexadecimal wraps into the sign bit
    if (Neg) V = -V;
    if (V > INT_MAX || V < INT_MIN) return false;
    Value = static_cast<int>(V);
    return true;
}

TMemIniFile::TMemIniFile(const std::wstring& FileName)
{
    std::string Bytes;
    if (FileName.empty() || !platform::ReadFileBytes(FileName, Bytes)) return;
    TTextEncoding Enc;
    SetText(DecodeText(Bytes, Enc));
}

void TMemIniFile::SetText(const std::wstring& Text)
{
    FSections.clear();
    // Stays valid as sections are added, since an unordered_map does not move its elements when it
    // grows.
    TSectionData* Current = nullptr;
    for (const auto& Raw : SplitLines(Text)) {
        std::wstring Line = Trim(Raw);
        if (Line.empty() || Line[0] == L';') continue;
        if (Line.front() == L'[' && Line.back() == L']') {
            // A heading that comes again, in whatever case, continues the earlier section.
            Current = &FSections[platform::UpperCase(Trim(Line.substr(1, Line.size() - 2)))];
            continue;
        }
        auto Eq = Line.find(L'=');
        if (!Current || Eq == std::wstring::npos) continue;
        std::wstring Key = Trim(Line.substr(0, Eq));
        // The first of duplicate keys wins: after "A=1", a line "a=2" is dropped. The size before
        // the append is the new entry's position.
        auto [It, Fresh] = Current->Index.emplace(platform::UpperCase(Key), Current->Entries.size());
        if (Fresh) Current->Entries.emplace_back(Key, Trim(Line.substr(Eq + 1)));
    }
}

const std::wstring* TMemIniFile::Find(const std::wstring& Section, const std::wstring& Key) const
{
    auto S = FSections.find(platform::UpperCase(Section));
    if (S == FSections.end()) return nullptr;
    auto K = S->second.Index.find(platform::UpperCase(Key));
    // Points into the table, so it holds only until the next SetText.
    return K == S->second.Index.end() ? nullptr : &S->second.Entries[K->second].second;
}

bool TMemIniFile::ValueExists(const std::wstring& Section, const std::wstring& Key) const
{
    return Find(Section, Key) != nullptr;
}

std::wstring TMemIniFile::ReadString(const std::wstring& Section, const std::wstring& Key,
                                     const std::wstring& Default) const
{
    const std::wstring* V = Find(Section, Key);
    return V ? *V : Default;
}

int TMemIniFile::ReadInteger(const std::wstring& Section, const std::wstring& Key, int Default) const
{
    int V = 0;
    const std::wstring* S = Find(Section, Key);
    return (S && TryStrToInt(*S, V)) ? V : Default;
}

std::vector<std::wstring> TMemIniFile::ReadSection(const std::wstring& Section) const
{
    std::vector<std::wstring> Keys;
    auto S = FSections.find(platform::UpperCase(Section));
    if (S != FSections.end())
        for (const auto& E : S->second.Entries) Keys.push_back(E.first);
    return Keys;
}
