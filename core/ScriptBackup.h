#pragma once
// Replacing a script by its converted text without ever losing the original:
// the new text goes to a file beside it first, then the original becomes the
// ".bak" copy, then the new file takes the script's name.
#include <string>

enum class TBackupResult { Saved, BackupExists, WriteFailed, BackupFailed, RenameFailed };

std::wstring BackupName(const std::wstring& FileName); // FileName + ".bak"
TBackupResult SaveWithBackup(const std::wstring& FileName, const std::string& Bytes);
// The message shown for a result other than Saved.
std::wstring BackupResultText(TBackupResult Result, const std::wstring& FileName);
