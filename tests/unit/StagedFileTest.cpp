// Files replaced whole or not at all, and put back when a run fails later.
#include "core/StagedFile.h"
#include "TestFiles.h"

using Files = std::map<std::string, std::string>;

TEST(StagedFile, ReplacesTheTargetOnlyWhenItIsWrittenWhole)
{
    TTempDir Dir;
    const auto F = Dir.File("mine.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(F, "old\r\n"));
    {
        TStagedFile S(F);
        ASSERT_TRUE(S.Write("new\r\n"));
        EXPECT_EQ(ReadBytes(F), "old\r\n") << "the target is untouched until Replace";
        EXPECT_EQ(Snapshot(Dir).size(), 2u);
    }
    EXPECT_EQ(Snapshot(Dir), (Files{{"mine.nsi", "old\r\n"}})) << "an unused temporary goes";
    {
        TFileFaults Faults(FailAt(platform::TFileOp::Write, F + L".tmp"));
        TStagedFile S(F);
        EXPECT_FALSE(S.Write("new\r\n"));
        EXPECT_EQ(Snapshot(Dir), (Files{{"mine.nsi", "old\r\n"}})) << "half a temporary goes at once";
    }
    TStagedFile S(F);
    ASSERT_TRUE(S.Write("new\r\n"));
    ASSERT_TRUE(S.Replace());
    EXPECT_EQ(Snapshot(Dir), (Files{{"mine.nsi", "new\r\n"}}));
}

// A run that replaces several files puts back what it replaced when a later one fails.
TEST(StagedFile, UndoPutsTheFormerFileBackOrRemovesANewOne)
{
    TTempDir Dir;
    const auto Old = Dir.File("old.nsi"), Fresh = Dir.File("fresh.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(Old, "former\r\n"));
    const auto Before = Snapshot(Dir);
    // Without second names on the drive the former text is kept by a copy.
    for (bool Links : {true, false}) {
        TFileFaults Faults([Links](platform::TFileOp Op, const std::wstring&) {
            return !Links && Op == platform::TFileOp::Link;
        });
        TStagedFile A(Old), B(Fresh);
        ASSERT_TRUE(A.Write("a\r\n"));
        ASSERT_TRUE(B.Write("b\r\n"));
        ASSERT_TRUE(A.Replace(true));
        ASSERT_TRUE(B.Replace(true));
        EXPECT_EQ(ReadBytes(Old), "a\r\n");
        EXPECT_EQ(ReadBytes(Fresh), "b\r\n");
        EXPECT_TRUE(B.Undo());
        EXPECT_TRUE(A.Undo());
        EXPECT_EQ(Snapshot(Dir), Before) << Links;
    }
    {
        TStagedFile A(Old);
        ASSERT_TRUE(A.Write("kept\r\n"));
        ASSERT_TRUE(A.Replace(true));
    }
    EXPECT_EQ(Snapshot(Dir), (Files{{"old.nsi", "kept\r\n"}})) << "the former copy goes with the object";
}

TEST(StagedFile, AReadOnlyTargetIsNotReplaced)
{
    TTempDir Dir;
    const auto F = Dir.File("locked.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(F, "protected\r\n"));
    TReadOnly Lock(Dir.Path() / "locked.nsi");
    ASSERT_TRUE(platform::IsReadOnly(F));
    {
        TStagedFile S(F);
        ASSERT_TRUE(S.Write("new\r\n"));
        EXPECT_FALSE(S.Replace());
    }
    EXPECT_EQ(Snapshot(Dir), (Files{{"locked.nsi", "protected\r\n"}}));
}
