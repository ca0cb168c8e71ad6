#pragma once
// The new-project model and the script writer: the wizard fills a TScriptGen,
// calls Generate once and frees it.
#include <cstdint>
#include <string>
#include <vector>

using TStrings = std::vector<std::wstring>;

enum class TLicenseForceSelection : std::uint8_t { lfsNoForce = 0, lsfCheckBox = 1, lsfRadioButtons = 2 };
using enum TLicenseForceSelection;

// One section (group of files) of the installer. File entries are
// "Source|DestDir|Mode".
class TSection {
public:
    std::wstring Comment;
    TStrings Files;
};

// An item of the wizard's section list: its text (the section name) and the
// section attached to it, which the list owns.
struct TGroupItem {
    std::wstring Name;
    TSection* Section = nullptr;
};
using TGroupList = std::vector<TGroupItem>;

// Overwrite modes by the mode of a file entry.
inline constexpr const wchar_t* OverwriteModes[] = {L"", L"on", L"off", L"try", L"ifnewer"};
inline constexpr int OverwriteModesBound = 4;

// One name per line, CR LF between them.
extern const wchar_t* const KnownNsisVariables;
extern const wchar_t* const PredefinedLinkFolders;

// Parts of file entries ("Source|DestDir|Mode") and link entries ("LinkPath|Target").
std::wstring GetFirstPart(const std::wstring& S);
std::wstring GetSecondPart(const std::wstring& S);
std::int32_t GetThirdPartInt(const std::wstring& S); // 4 when not a whole number

// Doubles every "$" that does not begin a known NSIS variable.
std::wstring EscapeDollars(const std::wstring& S);
// P relative to the folder of the file Base; P unchanged when Base is empty,
// P holds "${NSISDIR}" or the drives differ.
std::wstring MakeRelative(const std::wstring& P, const std::wstring& Base);
std::wstring CurrentYearStr();
