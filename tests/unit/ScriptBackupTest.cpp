#include "core/ScriptBackup.h"
#include "TestFiles.h"

#include <filesystem>

TEST(SaveWithBackup, KeepsTheOriginalAsBakAndSavesTheNewText)
{
    TTempDir Dir;
    auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::Saved);
    EXPECT_EQ(ReadBytes(F), "new\r\n");
    EXPECT_EQ(ReadBytes(BackupName(F)), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 2) << "no temporary file left";
}

TEST(SaveWithBackup, AnExistingBackupStopsBeforeAnythingIsWritten)
{
    TTempDir Dir;
    auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    platform::WriteFileBytes(BackupName(F), "older\r\n");
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::BackupExists);
    EXPECT_EQ(ReadBytes(F), "old\r\n");
    EXPECT_EQ(ReadBytes(BackupName(F)), "older\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 2);
    EXPECT_NE(BackupResultText(TBackupResult::BackupExists, F).find(BackupName(F)), std::wstring::npos);
}

TEST(SaveWithBackup, AFailedWriteLeavesTheScriptAsItWas)
{
    TTempDir Dir;
    auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    // A folder where the new text would go makes the write fail.
    std::filesystem::create_directory(Dir.Path() / "setup.nsi.new");
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::WriteFailed);
    EXPECT_EQ(ReadBytes(F), "old\r\n");
    EXPECT_FALSE(platform::FileExists(BackupName(F)));
}

TEST(SaveWithBackup, AMissingScriptIsReportedAndNothingIsLeftBehind)
{
    TTempDir Dir;
    auto F = Dir.File("gone.nsi");
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::BackupFailed);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 0);
}

TEST(SaveWithBackup, AReadOnlyScriptIsNotReplaced)
{
    TTempDir Dir;
    auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    TReadOnly Lock(Dir.Path() / "setup.nsi");
    const auto Before = Snapshot(Dir);
    EXPECT_EQ(BackupCheck(F), TBackupResult::ReadOnly);
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::ReadOnly);
    EXPECT_EQ(Snapshot(Dir), Before);
    EXPECT_EQ(BackupResultText(TBackupResult::ReadOnly, F), L"The script " + F + L" is read-only. Nothing was changed.");
}

// A step that fails part-way leaves the script and its folder as they were.
TEST(SaveWithBackup, EachFailingStepLeavesEveryFileAsItWas)
{
    TTempDir Dir;
    const auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    const auto Before = Snapshot(Dir);
    const struct {
        platform::TFileOp Op;
        std::wstring Path;
        TBackupResult Result;
    } Cases[] = {
        {platform::TFileOp::Write, F + L".new", TBackupResult::WriteFailed},
        {platform::TFileOp::Rename, BackupName(F), TBackupResult::BackupFailed},
        {platform::TFileOp::Replace, F, TBackupResult::RenameFailed},
    };
    for (const auto& C : Cases) {
        {
            TFileFaults Faults(FailAt(C.Op, C.Path));
            EXPECT_EQ(SaveWithBackup(F, "new\r\n"), C.Result);
        }
        EXPECT_EQ(Snapshot(Dir), Before) << static_cast<int>(C.Result);
    }
}

// A run whose other file fails after the script was replaced puts the original back.
TEST(SaveWithBackup, UndoPutsTheOriginalBackWithoutABackup)
{
    TTempDir Dir;
    const auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    const auto Before = Snapshot(Dir);
    TScriptBackup Script(F);
    ASSERT_EQ(Script.Write("new\r\n"), TBackupResult::Saved);
    ASSERT_EQ(Script.Replace(), TBackupResult::Saved);
    EXPECT_EQ(ReadBytes(BackupName(F)), "old\r\n");
    EXPECT_TRUE(Script.Undo());
    EXPECT_EQ(Snapshot(Dir), Before);
}
