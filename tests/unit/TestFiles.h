#pragma once
// Real files for the tests: a fresh folder per test, paths the platform seam takes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "core/Platform.h"

inline std::wstring NativeSourcePath(const std::string& Relative)
{
    std::wstring P = platform::Utf8ToWide(std::string(LUMORA_SOURCE_DIR) + "/" + Relative);
#ifdef _WIN32
    for (auto& C : P)
        if (C == L'/') C = L'\\';
    P = L"Z:" + P; // Wine's drive for the Unix root
#endif
    return P;
}

class TTempDir {
public:
    // Purge, when given, empties the folder first, before and after the test,
    // for what the standard library cannot remove.
    using TPurge = void (*)(const std::filesystem::path&);
    explicit TTempDir(TPurge Purge = nullptr) : FPurge(Purge)
    {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string Name = std::string("lumora-") + (Info ? Info->test_suite_name() : "t") + "-" +
                           (Info ? Info->name() : "x");
        for (auto& C : Name)
            if (C == '/') C = '_';
        // Builds of other worktrees run the same tests at the same time.
#ifdef _WIN32
        Name += "-" + std::to_string(_getpid());
#else
        Name += "-" + std::to_string(getpid());
#endif
        FPath = std::filesystem::temp_directory_path() / Name;
        if (FPurge) FPurge(FPath);
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir()
    {
        if (FPurge) FPurge(FPath);
        std::error_code E;
        std::filesystem::remove_all(FPath, E);
    }
    // Full path of a file in the folder, as the seam takes it ("/" between
    // the parts of Name).
    std::wstring File(const std::string& Name) const
    {
#ifdef _WIN32
        return (FPath / Name).make_preferred().wstring();
#else
        return platform::Utf8ToWide((FPath / Name).string());
#endif
    }
    const std::filesystem::path& Path() const { return FPath; }

private:
    TPurge FPurge;
    std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::wstring& Path)
{
    std::string B;
    platform::ReadFileBytes(Path, B);
    return B;
}

// Every file of a folder with its bytes, read past the platform seam: two
// equal snapshots mean that no byte changed and no file came or went.
inline std::map<std::string, std::string> Snapshot(const TTempDir& Dir)
{
    std::map<std::string, std::string> R;
    for (const auto& E : std::filesystem::directory_iterator(Dir.Path())) {
        if (!E.is_regular_file()) continue;
        std::ifstream In(E.path(), std::ios::binary);
        R[E.path().filename().string()] = std::string(std::istreambuf_iterator<char>(In), {});
    }
    return R;
}

// File operations of the platform seam fail as the hook says while this lives.
class TFileFaults {
public:
    explicit TFileFaults(platform::TFileFault Hook) { platform::SetFileFault(std::move(Hook)); }
    ~TFileFaults() { platform::SetFileFault({}); }
    TFileFaults(const TFileFaults&) = delete;
    TFileFaults& operator=(const TFileFaults&) = delete;
};

// A hook that fails Op on exactly Path.
inline platform::TFileFault FailAt(platform::TFileOp Op, std::wstring Path)
{
    return [Op, Path](platform::TFileOp O, const std::wstring& P) { return O == Op && P == Path; };
}

// A read-only file for the life of the object (the read-only attribute on Windows).
class TReadOnly {
public:
    explicit TReadOnly(std::filesystem::path Path) : FPath(std::move(Path))
    {
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    ~TReadOnly()
    {
        std::error_code E;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, E);
    }

private:
    std::filesystem::path FPath;
};
