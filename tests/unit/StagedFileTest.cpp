// Files replaced whole or not at all, and put back when a run fails later.
#include "core/StagedFile.h"
#include "TestLinks.h"

#include <functional>
#include <vector>

#include "core/TextFile.h"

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

// The temporary text reaches the disk before it takes the target's name, and
// a flush that fails is a write that fails.
TEST(StagedFile, TheTemporaryIsFlushedBeforeItTakesTheName)
{
    TTempDir Dir;
    const auto F = Dir.File("mine.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(F, "old\r\n"));
    std::vector<std::pair<platform::TFileOp, std::wstring>> Ops;
    {
        TFileFaults Faults([&Ops](platform::TFileOp Op, const std::wstring& P) {
            Ops.emplace_back(Op, P);
            return false;
        });
        TStagedFile S(F);
        ASSERT_TRUE(S.Write("new\r\n"));
        ASSERT_TRUE(S.Replace());
    }
    using enum platform::TFileOp;
    const std::vector<std::pair<platform::TFileOp, std::wstring>> Want{
        {Write, F + L".tmp"}, {Flush, F + L".tmp"}, {Replace, F}};
    EXPECT_EQ(Ops, Want);
    {
        TFileFaults Faults(FailAt(Flush, F + L".tmp"));
        TStagedFile S(F);
        EXPECT_FALSE(S.Write("newer\r\n"));
        EXPECT_FALSE(S.Replace());
    }
    EXPECT_EQ(Snapshot(Dir), (Files{{"mine.nsi", "new\r\n"}})) << "nothing of the unflushed text is left";
}

// A file, folder or link left under a temporary name by an earlier run is
// passed over and left as it is; the bytes never go where a link points.
TEST(StagedFile, LeftoversUnderTheTemporaryNamesArePassedOver)
{
    TLinkDir Dir;
    const struct {
        const char* Kind;
        std::function<bool(const std::wstring&)> Make;
    } Kinds[] = {
        {"file", [](const std::wstring& P) { return platform::WriteFileBytes(P, "leftover"); }},
        {"folder", [](const std::wstring& P) { return std::filesystem::create_directory(std::filesystem::path(P)); }},
        {"link to nothing", [](const std::wstring& P) { return MakeSymlink("absent", P); }},
    };
    for (const auto& K : Kinds) {
        const auto F = Dir.File(std::string(K.Kind) + ".nsi");
        ASSERT_TRUE(platform::WriteFileBytes(F, "old\r\n"));
        for (const wchar_t* Suffix : {L".tmp", L".old"}) ASSERT_TRUE(K.Make(F + Suffix)) << K.Kind;
        const auto Before = Snapshot(Dir);
        {
            TStagedFile S(F);
            ASSERT_TRUE(S.Write("new\r\n")) << K.Kind;
            EXPECT_EQ(ReadBytes(F + L".tmp1"), "new\r\n") << K.Kind << ": the next name";
            ASSERT_TRUE(S.Replace(true)) << K.Kind;
            EXPECT_EQ(ReadBytes(F), "new\r\n") << K.Kind;
            ASSERT_TRUE(S.Undo()) << K.Kind;
            EXPECT_EQ(Snapshot(Dir), Before) << K.Kind;
            ASSERT_TRUE(S.Write("new\r\n")) << K.Kind;
            ASSERT_TRUE(S.Replace(true)) << K.Kind;
        }
        auto After = Before;
        After[std::string(K.Kind) + ".nsi"] = "new\r\n";
        EXPECT_EQ(Snapshot(Dir), After) << K.Kind;
        for (const wchar_t* Suffix : {L".tmp", L".old"})
            EXPECT_TRUE(platform::PathExists(F + Suffix) || IsSymlink(F + Suffix)) << K.Kind << ": the leftover stays";
    }
    EXPECT_FALSE(platform::PathExists(Dir.File("absent"))) << "nothing was written where the links point";
}

// A target reached through a link is the file the link leads to: the new
// text takes its place beside it, and the link stays a link.
TEST(StagedFile, ATargetReachedThroughALinkIsReplacedAndTheLinkStays)
{
    TLinkDir Dir;
    std::filesystem::create_directories(Dir.Path() / "real");
    std::filesystem::create_directories(Dir.Path() / "proj");
    const auto Real = Dir.File("real/mine.nsi"), Link = Dir.File("proj/mine.nsi");
    ASSERT_TRUE(platform::WriteFileBytes(Real, "old\r\n"));
    ASSERT_TRUE(MakeSymlink("../real/mine.nsi", Link));
    auto Names = [&](const char* Folder) {
        std::vector<std::string> R;
        for (const auto& E : std::filesystem::directory_iterator(Dir.Path() / Folder))
            R.push_back(E.path().filename().string());
        return R;
    };
    {
        TStagedFile S(Link);
        std::wstring Final;
        ASSERT_TRUE(platform::FinalPath(Real, Final));
        EXPECT_EQ(S.Target(), Final);
        ASSERT_TRUE(S.Write("new\r\n"));
        EXPECT_EQ(Names("proj"), std::vector<std::string>{"mine.nsi"}) << "the temporary stands beside the real file";
        ASSERT_TRUE(S.Replace(true));
        EXPECT_EQ(ReadBytes(Real), "new\r\n");
        EXPECT_TRUE(LeadsTo(Link, Real));
        ASSERT_TRUE(S.Undo());
        EXPECT_EQ(ReadBytes(Real), "old\r\n");
        EXPECT_TRUE(LeadsTo(Link, Real));
    }
    EXPECT_EQ(Names("real"), std::vector<std::string>{"mine.nsi"});
    EXPECT_EQ(Names("proj"), std::vector<std::string>{"mine.nsi"});
    // Saved text files go the same way.
    ASSERT_TRUE(SaveTextFile(Link, {L"saved"}));
    EXPECT_EQ(ReadBytes(Real), "saved\r\n");
    EXPECT_TRUE(LeadsTo(Link, Real));
    // A link to nothing is not written through: no file appears where it
    // points. Where a look shows the link, nothing is written; under Wine,
    // which shows it to no look, taking its name finds it.
    ASSERT_TRUE(MakeSymlink("../real/absent.nsi", Dir.File("proj/dangling.nsi")));
    {
        TStagedFile D(Dir.File("proj/dangling.nsi"));
        EXPECT_EQ(D.Write("new\r\n"), UnderWine());
        EXPECT_FALSE(D.Replace());
        EXPECT_EQ(D.NameTaken(), UnderWine());
    }
    EXPECT_FALSE(SaveTextFile(Dir.File("proj/dangling.nsi"), {L"saved"}));
    EXPECT_EQ(Names("real"), std::vector<std::string>{"mine.nsi"});
    for (const auto& N : Names("proj")) EXPECT_EQ(N.find(".tmp"), std::string::npos) << N << ": no temporary is left";
    EXPECT_TRUE(IsSymlink(Dir.File("proj/dangling.nsi")));
}
