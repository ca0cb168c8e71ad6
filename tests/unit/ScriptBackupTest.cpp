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
