#pragma once
// The text side of the files and shortcut pages: installed paths, the lists
// that the dialogs and later pages offer, and the directory-tree scan. The
// window's handlers read their rows into these and show what comes back.
#include <functional>
#include <string>
#include <vector>

#include "scriptgen/ScriptGen.h"

// The text after the last "\" or ":"; all of Path when it has neither.
std::wstring FileNamePart(const std::wstring& Path);
// The text before the last "\" or ":"; empty when Path has neither.
std::wstring FolderPart(const std::wstring& Path);
std::wstring IncludeTrailingBackslash(const std::wstring& S); // "" gives "\"
// DestDir with a trailing backslash, then the file name of Source.
std::wstring InstalledPath(const std::wstring& DestDir, const std::wstring& Source);
// From the last "." of the file name on, dot included; empty without a dot.
std::wstring FileExtension(const std::wstring& Path);

// Exact match that ignores case by the user's language rules, as the lists search.
int IndexOfText(const TStrings& List, const std::wstring& S);

// "Source|DestDir|Mode"; the mode read back from an entry is kept to 0..127.
std::wstring MakeFileEntry(const std::wstring& Source, const std::wstring& DestDir, int Mode);
int EntryMode(const std::wstring& Entry);

// Installed paths of all file entries, sections in order; Ext ("" for all)
// compared without regard to ASCII case. Clears Lst first.
void CollectFileList(const TGroupList& Groups, const std::wstring& Ext, TStrings& Lst);
// Appends the destinations in use (not the known variables) and then the
// 31 directory variables, each once.
void CollectDirList(const TGroupList& Groups, TStrings& Lst);
// Appends the folders of the shortcut paths in use and then the five shortcut folders.
void CollectShortCutDirList(const TStrings& LinkPaths, TStrings& Lst);
// Appends each non-empty CR LF line of Text that List does not hold yet.
void MergeLines(TStrings& List, const std::wstring& Text);

// The ";"-separated sources of a file dialog; "a;;b" gives a, "", b.
TStrings SplitSources(const std::wstring& Sources);
// The paths of an open dialog, last first, joined by ";".
std::wstring JoinChosenFiles(const TStrings& Paths);
// "$StartMenuFolder\" + the target's file name with ".lnk" for its extension.
std::wstring DefaultLinkName(const std::wstring& Target);

// Walks a folder tree depth first: Mask is "folder\*.*", Dest the destination
// of its files; subfolder Sub goes to Dest\Sub. Folders that are reparse
// points (junctions, symbolic links) are not entered, and the walk stops at
// MaxTreeDepth levels, so a link back to an ancestor cannot recurse forever.
inline constexpr int MaxTreeDepth = 64;
using TAddFileProc = std::function<void(const std::wstring& Source, const std::wstring& Dest)>;
void AddDirectoryFiles(const std::wstring& Mask, const std::wstring& Dest, const TAddFileProc& AddFile,
                       int Depth = 0);
