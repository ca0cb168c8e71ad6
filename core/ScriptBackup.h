#pragma once
// Replacing a script by its converted text without ever losing the original:
// the new text goes to a file beside it first, then the original becomes the
// ".bak" copy (a second name for it where the drive has them, so that the
// script never goes missing), then the new file takes the script's name. A
// script reached through links is the file they lead to: its backup stands
// beside it, and the links stay links.
#include <string>

#include "StagedFile.h"

enum class TBackupResult { Saved, BackupExists, WriteFailed, BackupFailed, RenameFailed, ReadOnly };

std::wstring BackupName(const std::wstring& FileName); // FileName + ".bak"
// Whether the script may be replaced at all: BackupExists, ReadOnly or Saved.
TBackupResult BackupCheck(const std::wstring& FileName);
TBackupResult SaveWithBackup(const std::wstring& FileName, const std::string& Bytes);
// The message shown for a result other than Saved.
std::wstring BackupResultText(TBackupResult Result, const std::wstring& FileName);

// The steps of SaveWithBackup, for a run that puts another file in place
// together with the script.
class TScriptBackup {
public:
    explicit TScriptBackup(std::wstring FileName);
    // The new text beside the script: Saved, or what BackupCheck refuses, or WriteFailed.
    TBackupResult Write(const std::string& Bytes);
    // The original to ".bak", the new text in its place: Saved, BackupExists
    // (the name was taken since the check), BackupFailed or RenameFailed.
    TBackupResult Replace();
    // After Replace: the original back under its name, and no ".bak".
    bool Undo();

private:
    std::wstring FFileName;
    TStagedFile FNew;
    bool FReplaced = false;
};
