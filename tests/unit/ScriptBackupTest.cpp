#include "core/ScriptBackup.h"
#include "TestLinks.h"

#include <filesystem>

TEST(SaveWithBackup, KeepsTheOriginalAsBakAndSavesTheNewText)
{
    TTempDir Dir;
    auto F = Dir.File("setup.nsi");
    // Without second names on the drive the original is renamed instead.
    for (bool Links : {true, false}) {
        TFileFaults Faults([Links](platform::TFileOp Op, const std::wstring&) {
            return !Links && Op == platform::TFileOp::Link;
        });
        platform::WriteFileBytes(F, "old\r\n");
        EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::Saved) << Links;
        EXPECT_EQ(ReadBytes(F), "new\r\n");
        EXPECT_EQ(ReadBytes(BackupName(F)), "old\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 2) << "no temporary file left";
        std::filesystem::remove(Dir.Path() / "setup.nsi.bak");
    }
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
    TFileFaults Faults(FailAt(platform::TFileOp::Write, F + L".new"));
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
        {platform::TFileOp::Flush, F + L".new", TBackupResult::WriteFailed},
        {platform::TFileOp::Link, BackupName(F), TBackupResult::BackupFailed}, // and the rename after it
        {platform::TFileOp::Replace, F, TBackupResult::RenameFailed},
    };
    for (const auto& C : Cases) {
        {
            // Where no second name can be made, the original is renamed: both fail.
            TFileFaults Faults([&C](platform::TFileOp Op, const std::wstring& P) {
                using enum platform::TFileOp;
                return P == C.Path && (Op == C.Op || (C.Op == Link && Op == Rename));
            });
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

// A folder, or a link to nothing, under the backup's name is refused as a file is.
TEST(SaveWithBackup, ABackupNameTakenByAnythingStopsBeforeAnythingIsWritten)
{
    TLinkDir Dir;
    const auto InFolder = Dir.File("folder.nsi"), InLink = Dir.File("link.nsi");
    std::filesystem::create_directory(Dir.Path() / "folder.nsi.bak");
    ASSERT_TRUE(MakeSymlink("absent", BackupName(InLink)));
    for (const auto& F : {InFolder, InLink}) {
        platform::WriteFileBytes(F, "old\r\n");
        // Under Wine a link to nothing shows to no look, only to the taking
        // of its name: the check passes it, the save still finds it.
        EXPECT_EQ(BackupCheck(F), UnderWine() && F == InLink ? TBackupResult::Saved : TBackupResult::BackupExists)
            << platform::WideToUtf8(F);
        EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::BackupExists) << platform::WideToUtf8(F);
        EXPECT_EQ(ReadBytes(F), "old\r\n");
        for (const auto& E : std::filesystem::directory_iterator(Dir.Path()))
            EXPECT_EQ(E.path().filename().string().find(".new"), std::string::npos) << "no temporary is left";
    }
    EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / "folder.nsi.bak"));
    EXPECT_TRUE(IsSymlink(BackupName(InLink))) << "the link stays";
    EXPECT_FALSE(platform::PathExists(Dir.File("absent")));
}

// Leftovers of an earlier run under the temporary name, file or folder, are passed over.
TEST(SaveWithBackup, ALeftoverUnderTheTemporaryNameIsPassedOver)
{
    TTempDir Dir;
    const auto F = Dir.File("setup.nsi");
    platform::WriteFileBytes(F, "old\r\n");
    std::filesystem::create_directory(Dir.Path() / "setup.nsi.new");
    platform::WriteFileBytes(F + L".new1", "leftover");
    EXPECT_EQ(SaveWithBackup(F, "new\r\n"), TBackupResult::Saved);
    EXPECT_EQ(ReadBytes(F), "new\r\n");
    EXPECT_EQ(ReadBytes(BackupName(F)), "old\r\n");
    EXPECT_EQ(ReadBytes(F + L".new1"), "leftover");
    EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / "setup.nsi.new"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 4) << "no temporary file left";
}

// A script reached through a link: the file it leads to is converted, its
// backup stands beside it, and the link stays a link showing the new text.
TEST(SaveWithBackup, AScriptReachedThroughALinkKeepsItsLink)
{
    TLinkDir Dir;
    std::filesystem::create_directories(Dir.Path() / "real");
    std::filesystem::create_directories(Dir.Path() / "proj");
    const auto Real = Dir.File("real/setup.nsi"), Link = Dir.File("proj/setup.nsi");
    platform::WriteFileBytes(Real, "old\r\n");
    ASSERT_TRUE(MakeSymlink("../real/setup.nsi", Link));
    EXPECT_EQ(BackupCheck(Link), TBackupResult::Saved);
    EXPECT_EQ(SaveWithBackup(Link, "new\r\n"), TBackupResult::Saved);
    EXPECT_EQ(ReadBytes(Real), "new\r\n");
    EXPECT_EQ(ReadBytes(BackupName(Real)), "old\r\n");
    EXPECT_TRUE(LeadsTo(Link, Real));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path() / "real"), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path() / "proj"), {}), 1) << "only the link";
    // A second conversion through the link finds the backup beside the real file.
    EXPECT_EQ(BackupCheck(Link), TBackupResult::BackupExists);
    EXPECT_EQ(SaveWithBackup(Link, "newer\r\n"), TBackupResult::BackupExists);
    EXPECT_EQ(ReadBytes(Real), "new\r\n");
    // Undone, the original is back in the real file, and the link still leads there.
    ASSERT_TRUE(std::filesystem::remove(Dir.Path() / "real" / "setup.nsi.bak"));
    TScriptBackup Script(Link);
    ASSERT_EQ(Script.Write("newer\r\n"), TBackupResult::Saved);
    ASSERT_EQ(Script.Replace(), TBackupResult::Saved);
    EXPECT_EQ(ReadBytes(Real), "newer\r\n");
    ASSERT_TRUE(Script.Undo());
    EXPECT_EQ(ReadBytes(Real), "new\r\n");
    EXPECT_TRUE(LeadsTo(Link, Real));
    EXPECT_FALSE(platform::PathExists(BackupName(Real)));
}
