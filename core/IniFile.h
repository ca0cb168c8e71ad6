#pragma once
// An INI text held in memory: sections and keys matched without regard to
// case, lines trimmed, ";" comments. Used for the language file.
#include <string>
#include <unordered_map>
#include <vector>

class TMemIniFile {
public:
    TMemIniFile() = default;
    // Reads the file (byte-order mark or ANSI); a missing file gives an empty reader.
    explicit TMemIniFile(const std::wstring& FileName);

    void SetText(const std::wstring& Text);
    bool ValueExists(const std::wstring& Section, const std::wstring& Key) const;
    std::wstring ReadString(const std::wstring& Section, const std::wstring& Key, const std::wstring& Default) const;
    // Whole numbers, "0x" for hexadecimal; Default for anything else.
    int ReadInteger(const std::wstring& Section, const std::wstring& Key, int Default) const;
    std::vector<std::wstring> ReadSection(const std::wstring& Section) const; // key names in file order

private:
    struct TSectionData {
        std::vector<std::pair<std::wstring, std::wstring>> Entries;
        std::unordered_map<std::wstring, size_t> Index; // upper-cased key -> entry
    };
    const std::wstring* Find(const std::wstring& Section, const std::wstring& Key) const;

    std::unordered_map<std::wstring, TSectionData> FSections; // by upper-cased name
};

std::wstring Trim(const std::wstring& S);
// Integer as Delphi's StrToIntDef reads it: optional sign, decimal or "0x"/"$" hexadecimal.
bool TryStrToInt(const std::wstring& S, int& Value);
