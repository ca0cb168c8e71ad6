// Names as the platform seam reads them: what a name leads to through links,
// and whether anything at all has a name.
#include "TestLinks.h"

// Both sides of the seam follow a link the same way: to the file at the end
// of every link, or to nothing.
TEST(FinalPath, FollowsEveryLinkToTheFileOrRefusesALinkToNothing)
{
    TLinkDir Dir;
    std::filesystem::create_directories(Dir.Path() / "real");
    std::filesystem::create_directories(Dir.Path() / "proj");
    const auto Real = Dir.File("real/setup.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(Real, "text\r\n"));
    ASSERT_TRUE(MakeSymlink("../real/setup.nsi", Dir.File("proj/setup.nsi")));
    ASSERT_TRUE(MakeSymlink("setup.nsi", Dir.File("proj/again.nsi"))); // a link to a link
    ASSERT_TRUE(MakeSymlink("../real", Dir.File("proj/folder")));        // a link to a folder
    ASSERT_TRUE(MakeSymlink("../real/absent.nsi", Dir.File("proj/dangling.nsi")));
    ASSERT_TRUE(MakeSymlink("loop-b", Dir.File("proj/loop-a")));
    ASSERT_TRUE(MakeSymlink("loop-a", Dir.File("proj/loop-b")));
    std::wstring Final;
    ASSERT_TRUE(platform::FinalPath(Real, Final));
    const std::wstring RealFinal = Final;
    EXPECT_EQ(platform::WideToUtf8(RealFinal), platform::WideToUtf8(Real)) << "a file is its own final path";
    const struct {
        const char* Name;
        bool Followed;
        std::wstring Final;
    } Cases[] = {
        {"proj/setup.nsi", true, RealFinal},
        {"proj/again.nsi", true, RealFinal},
        {"proj/folder/setup.nsi", true, RealFinal},
        {"proj/new.nsi", true, Dir.File("proj/new.nsi")}, // nothing there: the name itself
        {"proj/dangling.nsi", false, L""},
        {"proj/loop-a", false, L""},
    };
    for (const auto& C : Cases) {
        Final = L"unchanged";
        EXPECT_EQ(platform::FinalPath(Dir.File(C.Name), Final), C.Followed) << C.Name;
        if (C.Followed) EXPECT_EQ(platform::WideToUtf8(Final), platform::WideToUtf8(C.Final)) << C.Name;
    }
}

TEST(PathExists, AFileAFolderAndALinkToNothingHaveTheirNames)
{
    TLinkDir Dir;
    ASSERT_TRUE(platform::WriteFileBytes(Dir.File("file"), "x"));
    std::filesystem::create_directories(Dir.Path() / "folder");
    ASSERT_TRUE(MakeSymlink("absent", Dir.File("dangling")));
    for (const char* Name : {"file", "folder", "dangling"}) EXPECT_TRUE(platform::PathExists(Dir.File(Name))) << Name;
    EXPECT_FALSE(platform::PathExists(Dir.File("none")));
    EXPECT_FALSE(platform::FileExists(Dir.File("folder")));
    EXPECT_FALSE(platform::FileExists(Dir.File("dangling")));
    // Asking leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "none"));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "absent"));
}

// A new file never goes over a name that is taken: the write is refused, the
// file under the name keeps its bytes, and what stands there stays as it was.
TEST(WriteNewFile, RefusesATakenNameAndLeavesWhatIsThere)
{
    TLinkDir Dir;
    ASSERT_TRUE(platform::WriteFileBytes(Dir.File("file"), "old bytes"));
    std::filesystem::create_directories(Dir.Path() / "folder");
    ASSERT_TRUE(MakeSymlink("file", Dir.File("link")));
    for (const char* Name : {"file", "folder", "link"})
        EXPECT_FALSE(platform::WriteNewFile(Dir.File(Name), "new")) << Name;
    EXPECT_EQ(ReadBytes(Dir.File("file")), "old bytes");
    EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / "folder"));
    EXPECT_EQ(ReadBytes(Dir.File("link")), "old bytes");
    EXPECT_TRUE(platform::WriteNewFile(Dir.File("free"), "new"));
    EXPECT_EQ(ReadBytes(Dir.File("free")), "new");
}
