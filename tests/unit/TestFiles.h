#pragma once
// Real files for the tests: a fresh folder per test, paths the platform seam takes.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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
    TTempDir()
    {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string Name = std::string("lumora-") + (Info ? Info->test_suite_name() : "t") + "-" +
                           (Info ? Info->name() : "x");
        for (auto& C : Name)
            if (C == '/') C = '_';
        FPath = std::filesystem::temp_directory_path() / Name;
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TTempDir() { std::error_code E; std::filesystem::remove_all(FPath, E); }
    // Full path of a file in the folder, as the seam takes it.
    std::wstring File(const std::string& Name) const
    {
#ifdef _WIN32
        return (FPath / Name).wstring();
#else
        return platform::Utf8ToWide((FPath / Name).string());
#endif
    }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::wstring& Path)
{
    std::string B;
    platform::ReadFileBytes(Path, B);
    return B;
}
