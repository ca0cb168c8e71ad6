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
TStrings SplitNames(const wchar_t* Table); // the names of such a table, in order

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

// MakeRelative with one base for many paths.
class TRelativeBase {
public:
    explicit TRelativeBase(const std::wstring& Base);
    std::wstring Apply(const std::wstring& P) const;

private:
    bool FEmpty;
    std::wstring FDriveUpper;
    TStrings FDirsUpper; // folders of the base file, upper-cased
};

// The project and the writer's working state. The sections are the wizard's;
// the generator only refers to them. One object writes one script.
class TScriptGen {
public:
    TScriptGen();

    void AssignGroups(const TGroupList& Strs);
    void AddLink(const std::wstring& S);
    TSection* GetGroup(int I) const; // std::out_of_range outside 0 to count - 1
    // Clears Lines and writes the whole script; AScriptFile names the script
    // file (its name gives the graphics include's name).
    void Generate(TStrings& Lines, const std::wstring& AScriptFile);

private:
    friend class TScriptWriter;
    TStrings SectionLinks;       // shortcut lines of the section being written
    TGroupList Sections;
    TStrings UninstLinks;        // "  Delete" lines of shortcuts, oldest first (written newest first)
    TStrings Links;              // link entries not yet written
    TStrings CreatedLinkFolders; // folders that exist or the script creates
    TStrings UninstFiles;        // "  Delete" lines of files, oldest first (written newest first)
    TStrings UninstDirs;         // "  RMDir" lines, each once

public:
    std::wstring AppName;
    std::wstring Version;
    std::wstring Publisher;
    std::wstring InstDir;
    std::wstring WebSite;
    std::wstring LicenceFile;
    std::wstring StartMenuDir;
    std::wstring FinishRun;
    std::wstring FinishParams;
    std::wstring FinishReadme;
    std::wstring MainExe;
    std::wstring MainExeDir;
    std::wstring InstIcon;
    std::wstring UnInstIcon;
    std::wstring ExeInst;
    std::wstring UninstPrompt;
    std::wstring UninstSuccessMsg;
    std::wstring RelativeBase;
    std::uint32_t BGTopColor = 0;
    std::uint32_t BGBottomColor = 0;
    std::uint32_t BGTextColor = 0;
    bool UseBG = false;
    std::wstring LMP_UID;
    bool Silent = false;
    bool ModernUI = false;
    bool AllowDirChange = false;
    bool AllowComponetSelect = false;
    bool AllowCodeComments = false;
    bool AllowSelectStartMenu = false;
    bool CreateWebIcon = false;
    bool UseUninstaller = false;
    bool CreateUninstallIcon = false;
    bool PrintLicense = false;
    bool SaveLicense = false;
    bool UseSplash = false;
    TLicenseForceSelection LicenseForceSelection = lfsNoForce;
    TStrings LangList;
};
