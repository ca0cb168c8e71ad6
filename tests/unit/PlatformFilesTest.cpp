// Names as the platform seam reads them: what a name leads to through links,
// and whether anything at all has a name.
#include "TestLinks.h"

#include <chrono>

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
        {"proj/dangling.nsi", UnderWine(), Dir.File("proj/dangling.nsi")}, // shows to no look there
        {"proj/loop-a", false, L""},
    };
    for (const auto& C : Cases) {
        Final = L"unchanged";
        EXPECT_EQ(platform::FinalPath(Dir.File(C.Name), Final), C.Followed) << C.Name;
        if (C.Followed) EXPECT_EQ(platform::WideToUtf8(Final), platform::WideToUtf8(C.Final)) << C.Name;
    }
}

// A look shows what has a name; a link that leads nowhere shows to no look
// under Wine, and there only taking the name finds it. Looking makes nothing:
// the folder is not even touched.
TEST(PathExists, ALookShowsWhatHasANameAndMakesNothing)
{
    TLinkDir Dir;
    ASSERT_TRUE(platform::WriteFileBytes(Dir.File("file"), "x"));
    std::filesystem::create_directories(Dir.Path() / "folder");
    ASSERT_TRUE(MakeSymlink("absent", Dir.File("dangling")));
    // A name made and removed again leaves the folder a later time than this.
#ifdef _WIN32
    if (UnderWine())
        ASSERT_EQ(test_links::RunShell(L"touch -d 2001-01-01 '" + test_links::UnixName(Dir.Path().wstring()) + L"'"),
                  0);
#else
    std::filesystem::last_write_time(Dir.Path(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(9000));
#endif
    const auto Untouched = std::filesystem::last_write_time(Dir.Path());
    for (const char* Name : {"file", "folder"}) EXPECT_TRUE(platform::PathExists(Dir.File(Name))) << Name;
    EXPECT_EQ(platform::PathExists(Dir.File("dangling")), !UnderWine());
    EXPECT_FALSE(platform::PathExists(Dir.File("none")));
    EXPECT_FALSE(platform::FileExists(Dir.File("folder")));
    EXPECT_FALSE(platform::FileExists(Dir.File("dangling")));
    std::wstring Final;
    EXPECT_TRUE(platform::FinalPath(Dir.File("none"), Final));
    EXPECT_EQ(platform::FinalPath(Dir.File("dangling"), Final), UnderWine());
    EXPECT_FALSE(platform::IsReadOnly(Dir.File("none")));
    EXPECT_TRUE(std::filesystem::last_write_time(Dir.Path()) == Untouched) << "a name was made in the folder";
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "none"));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "absent"));
    // Taking the name finds every one taken, and says so.
    for (const char* Name : {"file", "folder", "dangling"}) {
        bool Taken = false;
        EXPECT_FALSE(platform::WriteNewFile(Dir.File(Name), "new", &Taken)) << Name;
        EXPECT_TRUE(Taken) << Name;
        ASSERT_TRUE(platform::WriteFileBytes(Dir.File("from"), "from"));
        EXPECT_FALSE(platform::RenameFile(Dir.File("from"), Dir.File(Name), &Taken)) << Name;
        EXPECT_TRUE(Taken) << Name;
        EXPECT_FALSE(platform::LinkFile(Dir.File("from"), Dir.File(Name), &Taken)) << Name;
        EXPECT_TRUE(Taken) << Name;
    }
    EXPECT_TRUE(IsSymlink(Dir.File("dangling"))) << "the link stays";
    EXPECT_EQ(ReadBytes(Dir.File("file")), "x");
    EXPECT_EQ(ReadBytes(Dir.File("from")), "from");
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "absent")) << "nothing was made where the link points";
    // Other failures are not a taken name.
    bool Taken = true;
    EXPECT_FALSE(platform::WriteNewFile(Dir.File("no-folder/new"), "new", &Taken));
    EXPECT_FALSE(Taken);
    EXPECT_FALSE(platform::RenameFile(Dir.File("none"), Dir.File("other"), &Taken));
    EXPECT_FALSE(Taken);
    EXPECT_TRUE(platform::RenameFile(Dir.File("from"), Dir.File("to"), &Taken));
    EXPECT_FALSE(Taken);
    EXPECT_EQ(ReadBytes(Dir.File("to")), "from");
    EXPECT_FALSE(platform::PathExists(Dir.File("from")));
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
