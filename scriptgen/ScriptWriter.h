#pragma once
// The line builders of the script writer and the state of one Generate call.
// Internal to the generator; the tests drive the builders directly.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "ScriptGen.h"

// An argument of a line format: a text for "%s", an integer for "%d" or "%.2d".
using TFmtArg = std::variant<std::wstring, long long>;
// "%s" a text, "%d" an integer, "%.Nd" an integer with at least N digits
// (zero-padded), "%%" a percent sign.
std::wstring FormatLine(const std::wstring& Fmt, std::initializer_list<TFmtArg> Args);

class TScriptWriter {
public:
    TScriptWriter(TScriptGen& Gen, TStrings& Lines);

    // The whole script: the header to the uninstaller's end function.
    void Write(const std::wstring& AScriptFile);

    // State of the call.
    std::wstring CurOutPath;     // folder of the last "SetOutPath" line
    std::uint8_t CurMode = 0;    // mode of the last "SetOverwrite" line
    std::wstring StartMenuPath;  // stands for "$StartMenuFolder" in shortcut paths

    // Line builders. A List of nullptr means the script itself.
    std::wstring MakeRelative(const std::wstring& P) const;
    void AddLine(const std::wstring& Line, TStrings* List = nullptr);
    void AddFmt(const std::wstring& Fmt, std::initializer_list<TFmtArg> Args, TStrings* List = nullptr);
    void AddComment(const std::wstring& Text, int N = 0);
    void AddEmptyLines(int N);
    void AddDefine(const std::wstring& Name, const std::wstring& Value = {});
    void AddInclude(const std::wstring& F);
    void AddWriteIniStr(const std::wstring& File, const std::wstring& Section, const std::wstring& Key,
                        const std::wstring& Value);
    void AddWriteRegStr(const std::wstring& Root, const std::wstring& Key, const std::wstring& Name,
                        const std::wstring& Value);
    void AddUninstRegStr(const std::wstring& Name, const std::wstring& Value);
    void AddUninstFile(const std::wstring& F);
    void AddUninstLink(const std::wstring& L);
    void AddUninstDir(const std::wstring& D);
    void AddCreateDirectory(const std::wstring& Dir, TStrings* List);
    bool IsLinkFolderCovered(const std::wstring& Folder) const;
    void AddShortcut(const std::wstring& LinkPath, const std::wstring& Target, TStrings* List);
    void AddLinksForFile(const std::wstring& InstalledPath);
    void AddFile(const std::wstring& Src);
    // One file entry of a section: its "SetOutPath" and "SetOverwrite" when they change, then AddFile.
    void AddFileEntry(const std::wstring& Entry);

    // The working lists in the order the script writes them.
    TStrings UninstFilesNewestFirst() const;
    TStrings UninstLinksNewestFirst() const;
    TStrings UninstDirsInScriptOrder() const; // sorted, then last to first
    const TStrings& Links() const { return G.Links; }
    const TStrings& CreatedLinkFolders() const { return G.CreatedLinkFolders; }
    const TStrings& SectionLinks() const { return G.SectionLinks; }

private:
    void WriteHeader();
    void WriteIncludes(const std::wstring& AScriptFile);
    void PrepareLanguages();
    void WriteDefines();
    void WriteAttributes();
    void WriteModernUIPages();
    void WriteVersionInfo();
    void WriteSectionDescriptions();
    void WriteInitFunction();
    void WriteInitSection();
    void WriteSections();
    void WriteAdditionalIcons();
    void WritePostSection();
    void WriteEndFunction(const std::wstring& Name);
    void WriteUninstaller();
    void DropWrittenLinks();

    TScriptGen& G;
    TStrings& Lines;
    TRelativeBase Relative;
    std::wstring OutPathUpper, OutPathUpperOf; // CurOutPath upper-cased, and the value it was made of

    // Look-ups that keep the writer linear in files and shortcuts.
    std::unordered_set<std::wstring> UninstDirKeys;      // upper-cased "RMDir" lines
    std::unordered_set<std::wstring> CreatedFolderKeys;  // upper-cased folders
    std::set<std::wstring> CreatedFolderSet;             // exact folders, for the prefix test
    // Unwritten link entries by their escaped target, ASCII upper case, in list order.
    std::unordered_map<std::wstring, std::vector<size_t>> PendingLinks;
    std::vector<bool> LinkWritten;
};
