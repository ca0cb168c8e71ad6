#include "ScriptBackup.h"

#include "Platform.h"

std::wstring BackupName(const std::wstring& FileName) { return FileName + L".bak"; }

namespace {

// The script a link leads to is the one converted, its backup beside it.
std::wstring Followed(const std::wstring& FileName)
{
    std::wstring Final;
    return platform::FinalPath(FileName, Final) ? Final : FileName;
}

} // namespace

TBackupResult BackupCheck(const std::wstring& FileName)
{
    const std::wstring File = Followed(FileName);
    // A folder or a link under the backup's name is never replaced either.
    if (platform::PathExists(BackupName(File))) return TBackupResult::BackupExists;
    // A file its owner or a version-control client protects is not replaced.
    if (platform::IsReadOnly(File)) return TBackupResult::ReadOnly;
    return TBackupResult::Saved;
}

TScriptBackup::TScriptBackup(std::wstring FileName) : FFileName(Followed(FileName)), FNew(FFileName, L".new") {}

TBackupResult TScriptBackup::Write(const std::string& Bytes)
{
    if (const TBackupResult Check = BackupCheck(FFileName); Check != TBackupResult::Saved) return Check;
    return FNew.Write(Bytes) ? TBackupResult::Saved : TBackupResult::WriteFailed;
}

TBackupResult TScriptBackup::Replace()
{
    const std::wstring Bak = BackupName(FFileName);
    if (!FNew.Written()) return TBackupResult::WriteFailed;
    // The backup's name is taken, never replaced: a second name for the
    // original, so that the script keeps its name until the new text takes
    // it in one rename; where the drive has none, the original is renamed.
    // Only a taken name says that the backup exists: another run may have
    // made it since the check, and a link that leads nowhere shows to no look
    // under Wine.
    bool Taken = false;
    const bool Linked = platform::LinkFile(FFileName, Bak, &Taken);
    if (!Linked && (Taken || !platform::RenameFile(FFileName, Bak, &Taken)))
        return Taken ? TBackupResult::BackupExists : TBackupResult::BackupFailed;
    if (!FNew.Replace()) {
        // The original under its own name again, and no backup.
        if (Linked) platform::RemoveFile(Bak);
        else platform::RenameFile(Bak, FFileName);
        return TBackupResult::RenameFailed;
    }
    FReplaced = true;
    return TBackupResult::Saved;
}

bool TScriptBackup::Undo()
{
    // One rename puts the original over the new text.
    if (!FReplaced || !platform::RenameReplacing(BackupName(FFileName), FFileName)) return false;
    FReplaced = false;
    return true;
}

TBackupResult SaveWithBackup(const std::wstring& FileName, const std::string& Bytes)
{
    TScriptBackup Backup(FileName);
    const TBackupResult Written = Backup.Write(Bytes);
    return Written == TBackupResult::Saved ? Backup.Replace() : Written;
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
    case TBackupResult::ReadOnly: return L"The script " + FileName + L" is read-only. Nothing was changed.";
    }
    return {};
}
