// Picture decoding for the graphics pages: sizes and previews of every format
// the wizard accepts, and clear failures for files that are not pictures.
#include "Pictures.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

std::wstring Fixture(const std::string& Name) { return NativeSourcePath("tests/wizard/fixtures/pictures/" + Name); }

// Pixel of the preview as 0xRRGGBB.
std::uint32_t PixelAt(HBITMAP B, int X, int Y)
{
    DIBSECTION Ds{};
    if (GetObjectW(B, sizeof Ds, &Ds) != sizeof Ds || !Ds.dsBm.bmBits) return 0xDEADBEEF;
    const auto* Row = static_cast<const std::uint8_t*>(Ds.dsBm.bmBits) + static_cast<size_t>(Y) * Ds.dsBm.bmWidthBytes;
    return *reinterpret_cast<const std::uint32_t*>(Row + X * 4) & 0x00FFFFFF;
}

bool Near(std::uint32_t A, std::uint32_t B, int Tolerance)
{
    for (int Shift = 0; Shift < 24; Shift += 8) {
        int D = static_cast<int>((A >> Shift) & 0xFF) - static_cast<int>((B >> Shift) & 0xFF);
        if (D < -Tolerance || D > Tolerance) return false;
    }
    return true;
}

std::string Hex(std::uint32_t C)
{
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "%06X", C);
    return Buf;
}

struct TProbe {
    int X, Y;
    std::uint32_t Rgb;
    int Tolerance;
};

struct TGoodCase {
    const char* File;
    int Width, Height;
    std::vector<TProbe> Probes;
};

} // namespace

TEST(Pictures, DecodesEveryAcceptedFormatToItsSizeAndPreview)
{
    const TGoodCase Cases[] = {
        // 8-bit run-length bitmap, bottom-up: the top row is the gradient's start.
        {"background-690x496.bmp", 690, 496, {{5, 0, 0x1B3A6B, 24}, {5, 495, 0x6FA8DC, 24}}},
        {"background-690x496.jpg", 690, 496, {{5, 2, 0x1B3A6B, 16}, {345, 248, 0xFFFFFF, 12}}},
        {"background-690x496.gif", 690, 496, {{5, 0, 0x2B5A2B, 24}, {5, 495, 0xA8DC6F, 24}}},
        {"background-640x480.bmp", 640, 480, {{320, 240, 0x884422, 0}}},
        // 24-bit: the four button states from top to bottom.
        {"buttons-83x104.bmp", 83, 104,
         {{10, 10, 0xD0D0D0, 0}, {10, 36, 0xA0C0FF, 0}, {10, 62, 0x6080C0, 0}, {10, 88, 0xE8E8E8, 0}}},
        {"buttons-80x100.bmp", 80, 100, {{40, 50, 0xC0C0C0, 0}}}, // 1-bit with a palette
        {"icon-32.ico", 32, 32, {{16, 16, 0xFFFFFF, 0}, {1, 1, 0xCC3333, 0}}},
        // Interlaced GIF with a transparent surround: rows from every pass land in place.
        {"interlaced-40x30.gif", 40, 30,
         {{0, 0, 0xFFFFFF, 0}, {10, 5, 0xFFCC00, 0}, {10, 7, 0xFFCC00, 0}, {10, 24, 0xFFCC00, 0}, {10, 26, 0xFFFFFF, 0}}},
        {"splash-200x120.bmp", 200, 120, {{100, 60, 0x000080, 0}, {5, 5, 0xE0E0FF, 0}}},
        // Other encodings a picture tool may write.
        {"gray-64x48.jpg", 64, 48, {{32, 0, 0x000000, 12}, {32, 47, 0xFFFFFF, 12}}},
        {"progressive-64x48.jpg", 64, 48, {{32, 24, 0xC03020, 12}}},
        {"cmyk-64x48.jpg", 64, 48, {{32, 24, 0x20A040, 24}}},
        {"os2-30x20.bmp", 30, 20, {{15, 10, 0x8040C0, 0}}},
        {"bitfields-30x20.bmp", 30, 20, {{15, 10, 0x102030, 0}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File);
        TPicture P;
        ASSERT_EQ(P.LoadFromFile(Fixture(C.File)), TPictureStatus::Ok) << platform::WideToUtf8(P.ErrorText());
        EXPECT_EQ(P.Width(), C.Width);
        EXPECT_EQ(P.Height(), C.Height);
        ASSERT_NE(P.Bitmap(), nullptr);
        BITMAP Bm{};
        ASSERT_EQ(GetObjectW(P.Bitmap(), sizeof Bm, &Bm), static_cast<int>(sizeof Bm));
        EXPECT_EQ(Bm.bmWidth, C.Width);
        EXPECT_EQ(Bm.bmHeight, C.Height);
        for (const auto& Pr : C.Probes) {
            const auto Got = PixelAt(P.Bitmap(), Pr.X, Pr.Y);
            EXPECT_TRUE(Near(Got, Pr.Rgb, Pr.Tolerance))
                << "at " << Pr.X << "," << Pr.Y << ": " << Hex(Got) << " expected " << Hex(Pr.Rgb);
        }
    }
}

TEST(Pictures, FilesThatAreNoPictureFailClearlyAndLeaveThePictureEmpty)
{
    TTempDir Dir;
    // A bitmap whose pixel data stops early, and one whose header claims a
    // huge size over the same few bytes.
    const std::string Buttons = ReadBytes(Fixture("buttons-83x104.bmp"));
    ASSERT_GT(Buttons.size(), 2000u);
    platform::WriteFileBytes(Dir.File("short.bmp"), Buttons.substr(0, 2000));
    std::string Huge = Buttons;
    const std::uint32_t Big = 30000;
    std::memcpy(&Huge[18], &Big, 4);
    std::memcpy(&Huge[22], &Big, 4);
    platform::WriteFileBytes(Dir.File("huge.bmp"), Huge);
    platform::WriteFileBytes(Dir.File("empty.gif"), "");
    platform::WriteFileBytes(Dir.File("icon.ico"), ReadBytes(Fixture("icon-32.ico")).substr(0, 30));

    const struct {
        std::wstring File;
        TPictureStatus Status;
        const wchar_t* TextHas;
    } Cases[] = {
        {Fixture("not-a-picture.bmp"), TPictureStatus::Damaged, L"bitmap"},
        {Fixture("truncated-header.jpg"), TPictureStatus::Damaged, L"JPEG"},
        {Fixture("truncated.gif"), TPictureStatus::Damaged, L"GIF"},
        {Dir.File("short.bmp"), TPictureStatus::Damaged, L"incomplete"},
        {Dir.File("huge.bmp"), TPictureStatus::Damaged, L"incomplete"},
        {Dir.File("empty.gif"), TPictureStatus::Damaged, L"GIF"},
        {Dir.File("icon.ico"), TPictureStatus::Damaged, L"icon"},
        {NativeSourcePath("tests/wizard/CMakeLists.txt"), TPictureStatus::UnknownFormat, L".txt"},
        {Dir.File("missing.bmp"), TPictureStatus::CannotOpen, L"Cannot open file"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.File));
        TPicture P;
        ASSERT_EQ(P.LoadFromFile(Fixture("buttons-83x104.bmp")), TPictureStatus::Ok);
        EXPECT_EQ(P.LoadFromFile(C.File), C.Status);
        EXPECT_EQ(P.Status(), C.Status);
        EXPECT_TRUE(P.Empty());
        EXPECT_EQ(P.Bitmap(), nullptr);
        EXPECT_NE(P.ErrorText().find(C.TextHas), std::wstring::npos) << platform::WideToUtf8(P.ErrorText());
    }
}

// A header that claims a picture far too large to preview: its size is
// known, no preview is made and nothing of that size is allocated.
TEST(Pictures, AnOversizedPictureHasASizeButNoPreview)
{
    TTempDir Dir;
    std::string Jpeg = ReadBytes(Fixture("background-690x496.jpg"));
    size_t Sof = std::string::npos;
    for (size_t I = 2; I + 9 < Jpeg.size(); ++I)
        if (static_cast<unsigned char>(Jpeg[I]) == 0xFF && (static_cast<unsigned char>(Jpeg[I + 1]) & 0xF0) == 0xC0 &&
            static_cast<unsigned char>(Jpeg[I + 1]) != 0xC4) {
            Sof = I;
            break;
        }
    ASSERT_NE(Sof, std::string::npos);
    // Height and width (big-endian) of the frame header: 60000 x 50000.
    Jpeg[Sof + 5] = static_cast<char>(50000 >> 8);
    Jpeg[Sof + 6] = static_cast<char>(50000 & 0xFF);
    Jpeg[Sof + 7] = static_cast<char>(60000 >> 8);
    Jpeg[Sof + 8] = static_cast<char>(60000 & 0xFF);
    platform::WriteFileBytes(Dir.File("huge.jpg"), Jpeg);
    TPicture P;
    ASSERT_EQ(P.LoadFromFile(Dir.File("huge.jpg")), TPictureStatus::Ok) << platform::WideToUtf8(P.ErrorText());
    EXPECT_EQ(P.Width(), 60000);
    EXPECT_EQ(P.Height(), 50000);
    EXPECT_EQ(P.Bitmap(), nullptr);
}

TEST(Pictures, ALockedFileCannotBeOpened)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("locked.jpg");
    ASSERT_TRUE(platform::WriteFileBytes(File, ReadBytes(Fixture("background-690x496.jpg"))));
    HANDLE Lock = CreateFileW(File.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Lock, INVALID_HANDLE_VALUE);
    TPicture P;
    EXPECT_EQ(P.LoadFromFile(File), TPictureStatus::CannotOpen);
    EXPECT_NE(P.ErrorText().find(L"locked.jpg"), std::wstring::npos);
    CloseHandle(Lock);
    EXPECT_EQ(P.LoadFromFile(File), TPictureStatus::Ok);
    EXPECT_EQ(P.Width(), 690);
}

TEST(Pictures, TheDecoderFollowsTheExtension)
{
    const struct {
        const wchar_t* Name;
        TPictureFormat Format;
    } Cases[] = {
        {L"C:\\a\\b.BMP", TPictureFormat::Bitmap}, {L"b.dib", TPictureFormat::Bitmap},
        {L"b.Ico", TPictureFormat::Icon},          {L"b.jpg", TPictureFormat::Jpeg},
        {L"b.JPEG", TPictureFormat::Jpeg},         {L"b.jpe", TPictureFormat::Jpeg},
        {L"b.gif", TPictureFormat::Gif},           {L"b.png", TPictureFormat::Unknown},
        {L"C:\\pics.gif\\b", TPictureFormat::Unknown}, {L"", TPictureFormat::Unknown},
    };
    for (const auto& C : Cases) EXPECT_EQ(PictureFormatOf(C.Name), C.Format) << platform::WideToUtf8(C.Name);

    // A JPEG named .bmp is judged as a bitmap: it does not decode.
    TTempDir Dir;
    platform::WriteFileBytes(Dir.File("photo.bmp"), ReadBytes(Fixture("background-690x496.jpg")));
    TPicture P;
    EXPECT_EQ(P.LoadFromFile(Dir.File("photo.bmp")), TPictureStatus::Damaged);
}

// Damaged copies of every fixture: each load ends with a status, never a crash
// or an end of the process (libjpeg's own error exit would end it).
TEST(Pictures, DamagedCopiesNeverCrash)
{
    TTempDir Dir;
    std::mt19937 Random(20270101);
    const char* Sources[] = {"background-690x496.jpg", "background-690x496.gif", "interlaced-40x30.gif",
                             "buttons-83x104.bmp",     "background-640x480.bmp", "icon-32.ico"};
    int Loaded = 0, Failed = 0;
    for (const char* S : Sources) {
        const std::string Good = ReadBytes(Fixture(S));
        const std::string Ext = std::string(S).substr(std::string(S).rfind('.'));
        for (int Round = 0; Round < 40; ++Round) {
            std::string Bad = Good;
            const int Hits = 1 + static_cast<int>(Random() % 8);
            // Most damage goes into the headers, where the decoders take their sizes.
            for (int H = 0; H < Hits; ++H) {
                size_t At = Random() % 3 ? Random() % std::min<size_t>(Bad.size(), 128) : Random() % Bad.size();
                Bad[At] = static_cast<char>(Random());
            }
            if (Round % 5 == 0) Bad.resize(Random() % Bad.size());
            const std::wstring File = Dir.File("bad" + Ext);
            platform::WriteFileBytes(File, Bad);
            TPicture P;
            const auto R = P.LoadFromFile(File);
            (R == TPictureStatus::Ok ? Loaded : Failed)++;
            if (R != TPictureStatus::Ok) EXPECT_FALSE(P.ErrorText().empty());
        }
    }
    EXPECT_GT(Failed, 0);
}
