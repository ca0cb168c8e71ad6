#include "ScriptBackup.h"

#include "Platform.h"

std::wstring BackupName(const std::wstring& FileName) { return FileName + L".bak"; }

TBackupResult SaveWithBackup(const std::wstring& FileName, const std::string& Bytes)
{
    const std::wstring Bak = BackupName(FileName);
    if (platform::FileExists(Bak)) return TBackupResult::BackupExists;

    std::wstring Temp = FileName + L".new";
    for (int N = 1; platform::FileExists(Temp); ++N) Temp = FileName + L".new" + std::to_wstring(N);

    if (!platform::WriteFileBytes(Temp, Bytes)) {
        platform::RemoveFile(Temp);
        return TBackupResult::WriteFailed;
    }
    if (!platform::RenameFile(FileName, Bak)) {
        platform::RemoveFile(Temp);
        return TBackupResult::BackupFailed;
    }
    if (!platform::RenameFile(Temp, FileName)) {
        platform::RenameFile(Bak, FileName); // the original goes back under its own name
        platform::RemoveFile(Temp);
        return TBackupResult::RenameFailed;
    }
    return TBackupResult::Saved;
}

std::wstring BackupResultText(TBackupResult Result, const std::wstring& FileName)
{
    switch (Result) {
    case TBackupResult::Saved: return {};
    case TBackupResult::BackupExists:
        return L"The backup file " + BackupName(FileName) +
               L" already exists. Move or delete it, then convert the script again. Nothing was changed.";
    case TBackupResult::WriteFailed:
        return L"The converted script could not be written beside " + FileName + L". Nothing was changed.";
    case TBackupResult::BackupFailed:
        return L"The script " + FileName + L" could not be renamed to " + BackupName(FileName) +
               L". Nothing was changed.";
    case TBackupResult::RenameFailed:
        return L"The converted script could not be saved as " + FileName +
               L". The original script was kept under its name.";
    }
    return {};
}
