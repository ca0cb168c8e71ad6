#pragma once
// INI-style settings stores: TIniFile on a file through the private-profile
// functions (writes go straight to the file), TRegistryIniFile on a key of
// the current user (sections are subkeys, entries are values).
// A failed write throws EIniFileError.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;
    virtual std::wstring ReadString(const std::wstring& Section, const std::wstring& Ident,
                                    const std::wstring& Default) = 0;
    virtual void WriteString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Value) = 0;
    virtual int ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default);
    virtual void WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value);
    bool ReadBool(const std::wstring& Section, const std::wstring& Ident, bool Default);
    void WriteBool(const std::wstring& Section, const std::wstring& Ident, bool Value);
    virtual std::vector<std::wstring> ReadSection(const std::wstring& Section) = 0; // key names
    virtual void EraseSection(const std::wstring& Section) = 0;
    virtual void DeleteKey(const std::wstring& Section, const std::wstring& Ident) = 0;
    bool ValueExists(const std::wstring& Section, const std::wstring& Ident);
    const std::wstring& FileName() const { return FFileName; }

protected:
    std::wstring FFileName;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::wstring& FileName) { FFileName = FileName; }
    std::wstring ReadString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Default) override;
    void WriteString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Value) override;
    std::vector<std::wstring> ReadSection(const std::wstring& Section) override;
    void EraseSection(const std::wstring& Section) override;
    void DeleteKey(const std::wstring& Section, const std::wstring& Ident) override;
};

// Integers are stored as DWORD values; a string value is read as text.
class TRegistryIniFile : public TCustomIniFile {
public:
    // Opens (creating when missing) Key under Root; throws when it cannot.
    explicit TRegistryIniFile(const std::wstring& Key, HKEY Root = HKEY_CURRENT_USER);
    ~TRegistryIniFile() override;
    TRegistryIniFile(const TRegistryIniFile&) = delete;
    TRegistryIniFile& operator=(const TRegistryIniFile&) = delete;

    // Throws when the value is there but not a string.
    std::wstring ReadString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Default) override;
    void WriteString(const std::wstring& Section, const std::wstring& Ident, const std::wstring& Value) override;
    int ReadInteger(const std::wstring& Section, const std::wstring& Ident, int Default) override;
    void WriteInteger(const std::wstring& Section, const std::wstring& Ident, int Value) override;
    std::vector<std::wstring> ReadSection(const std::wstring& Section) override;
    void EraseSection(const std::wstring& Section) override;
    void DeleteKey(const std::wstring& Section, const std::wstring& Ident) override;
    HKEY Key() const { return FKey; }

private:
    HKEY FKey = nullptr;
};
