// Picture decoding for the graphics pages: sizes and previews of every format
// the wizard accepts, and clear failures for files that are not pictures.
#include "wizard/Pictures.h"

#include "MetafileFixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// Fixtures are only read from the source tree; every altered copy below is written to a TTempDir
// instead.
std::wstring Fixture(const std::string& Name) { return NativeSourcePath("tests/wizard/fixtures/pictures/" + Name); }

// Pixel of the preview as 0xRRGGBB.
std::uint32_t PixelAt(HBITMAP B, int X, int Y)
{
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
    // returns a smaller size, and there are no bits to read. The 0xDEADBEEF given back then keeps
    // its top byte, so Hex prints eight digits and the failure stands out from a real colour.
    DIBSECTION Ds{};
    if (GetObjectW(B, sizeof Ds, &Ds) != sizeof Ds || !Ds.dsBm.bmBits) return 0xDEADBEEF;
    // Rows are bmWidthBytes apart and row 0 is taken as the top one, so the previews must be
    // top-down with 32 bits per pixel. X and Y are not checked against the size.
    const auto* Row = static_cast<const std::uint8_t*>(Ds.dsBm.bmBits) + static_cast<size_t>(Y) * Ds.dsBm.bmWidthBytes;
    // The bytes lie in memory as blue, green, red and a fourth one. Read as a little-endian number
    // they give 0xRRGGBB once the fourth is masked off.
    return *reinterpret_cast<const std::uint32_t*>(Row + X * 4) & 0x00FFFFFF;
}

// Compares channel by channel, so a large error in one channel cannot hide behind two good ones.
// The top byte is ignored.
bool Near(std::uint32_t A, std::uint32_t B, int Tolerance)
{
    for (int Shift = 0; Shift < 24; Shift += 8) {
        // Both sides become int before the subtraction; unsigned values would wrap to a huge
        // number whenever A's channel is the smaller one.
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

// Tolerance is the largest difference allowed in each channel, not a sum: 24 accepts 0x1B against
// 0x33, and 0 asks for the exact colour.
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
    // Probes in the first and last row catch a picture decoded upside down: the red channel of the
    // first bitmap runs from 0x1B to 0x6F, a difference of 84 against a tolerance of 24. Solid
    // areas in lossless files are compared exactly, while JPEG and gradient probes get some slack.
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
        // A failed ASSERT leaves the whole test, so later cases do not run; the trace names the
        // file that stopped it.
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

// Metafiles are measured by their frame at the screen's pixels per inch and
// played into the preview: blue on the left, red on the right.
TEST(Pictures, MetafilesHaveTheirSizeAtTheScreensResolutionAndAPlayedPreview)
{
    TTempDir Dir;
    // The expected sizes hold at any display scaling because the fixtures are built from the same
    // resolution that the picture is measured with.
    const int Ppi = ScreenPixelsPerInchForTests();
    ASSERT_TRUE(WriteEnhMetafile(Dir.File("background.emf"), 690, 496));
    ASSERT_TRUE(WriteEnhMetafile(Dir.File("small.EMF"), 640, 480));
    // 1440 units per inch (twips), as drawing programs write them.
    platform::WriteFileBytes(Dir.File("background.wmf"), PlaceableWmf(690 * 1440 / Ppi, 496 * 1440 / Ppi, 1440));
    // 1000 units at 1000 per inch make one inch, so the expected width is Ppi itself: 96 x 48
    // pixels on a 96 ppi screen.
    platform::WriteFileBytes(Dir.File("inch.wmf"), PlaceableWmf(1000, 500, 1000)); // one inch by half an inch
    // Text is a record kind that is not played for the preview.
    ASSERT_TRUE(WriteEnhMetafile(Dir.File("text.emf"), 690, 496, L"Setup"));
    const struct {
        const char* File;
        int Width, Height;
        bool Preview;
    } Cases[] = {
        {"background.emf", 690, 496, true},
        {"small.EMF", 640, 480, true},
        {"background.wmf", 690, 496, true},
        {"inch.wmf", Ppi, Ppi / 2, true},
        {"text.emf", 690, 496, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File);
        TPicture P;
        ASSERT_EQ(P.LoadFromFile(Dir.File(C.File)), TPictureStatus::Ok) << platform::WideToUtf8(P.ErrorText());
        EXPECT_EQ(P.Width(), C.Width);
        EXPECT_EQ(P.Height(), C.Height);
        // A metafile that cannot be previewed still loads with status Ok and its right size; only
        // the bitmap is missing, so callers must check Bitmap() separately.
        if (!C.Preview) {
            EXPECT_EQ(P.Bitmap(), nullptr);
            continue;
        }
        ASSERT_NE(P.Bitmap(), nullptr);
        BITMAP Bm{};
        ASSERT_EQ(GetObjectW(P.Bitmap(), sizeof Bm, &Bm), static_cast<int>(sizeof Bm));
        EXPECT_EQ(Bm.bmWidth, C.Width);
        EXPECT_EQ(Bm.bmHeight, C.Height);
        // The right half is probed near the top and near the bottom, so a preview that is shifted
        // or does not fill its height fails. For 690 x 496 the points are (172, 248), (517, 2) and
        // (517, 493).
        const TProbe Probes[] = {{C.Width / 4, C.Height / 2, 0x0000FF, 0},
                                 {C.Width * 3 / 4, 2, 0xFF0000, 0},
                                 {C.Width * 3 / 4, C.Height - 3, 0xFF0000, 0}};
        for (const TProbe& Pr : Probes) {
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
    // Makes sure the cut below really removes something. A 24-bit row of 83 pixels takes 252 bytes
    // with padding, so 2000 bytes hold fewer than 8 of the 104 rows.
    ASSERT_GT(Buttons.size(), 2000u);
    platform::WriteFileBytes(Dir.File("short.bmp"), Buttons.substr(0, 2000));
    std::string Huge = Buttons;
    const std::uint32_t Big = 30000;
    // Width and height sit at offsets 18 and 22, behind the 14-byte file header and the size field
    // of the info header. At 24 bits, 30000 x 30000 needs 2.7 billion bytes, more than a signed
    // 32-bit size can hold.
    std::memcpy(&Huge[18], &Big, 4);
    std::memcpy(&Huge[22], &Big, 4);
    platform::WriteFileBytes(Dir.File("huge.bmp"), Huge);
    platform::WriteFileBytes(Dir.File("empty.gif"), "");
    // 30 bytes leave room for the 6-byte icon header and one 16-byte directory entry, but not for
    // an image.
    platform::WriteFileBytes(Dir.File("icon.ico"), ReadBytes(Fixture("icon-32.ico")).substr(0, 30));
    // Metafiles: cut short, a record length past the end, a wrong
    // signature or checksum, no placeable header, an empty box.
    ASSERT_TRUE(WriteEnhMetafile(Dir.File("good.emf"), 40, 30));
    const std::string Emf = ReadBytes(Dir.File("good.emf"));
    ASSERT_GT(Emf.size(), 200u);
    // The end record of a metafile without a palette is 20 bytes long, so the drawing records stay
    // whole and only the end is missing.
    platform::WriteFileBytes(Dir.File("cut.emf"), Emf.substr(0, Emf.size() - 20));
    std::string Overrun = Emf;
    // Each record starts with a 4-byte type and a 4-byte length, and the header is itself the
    // first record. Its length is therefore the offset of the second; the low 16 bits are enough
    // for it.
    const std::uint32_t Header = static_cast<unsigned char>(Emf[4]) | static_cast<unsigned char>(Emf[5]) << 8;
    // A multiple of 4, as record lengths must be, so it is wrong only by its size. Added to the
    // offset of the record it also passes the largest signed 32-bit number.
    const std::uint32_t Long = 0x7FFFFFF0;
    std::memcpy(&Overrun[Header + 4], &Long, 4); // the first record after the header
    platform::WriteFileBytes(Dir.File("overrun.emf"), Overrun);
    std::string Unsigned = Emf;
    // Offset 41 is the E in the " EMF" signature, which fills bytes 40 to 43.
    Unsigned[41] = 'X';
    platform::WriteFileBytes(Dir.File("unsigned.emf"), Unsigned);
    platform::WriteFileBytes(Dir.File("empty.emf"), "");
    const std::string Wmf = PlaceableWmf(1440, 1440, 1440);
    std::string BadSum = Wmf;
    // Turns 1440 (0x05A0) into 1441, still a sensible value, so only the checksum gives the change
    // away.
    BadSum[14] ^= 1; // units per inch changed, checksum not
    platform::WriteFileBytes(Dir.File("checksum.wmf"), BadSum);
    // The last 6 bytes are the three words of the end record.
    platform::WriteFileBytes(Dir.File("cut.wmf"), Wmf.substr(0, Wmf.size() - 6));
    // The placeable header is 22 bytes: a 4-byte key, eight words and the checksum. What remains
    // starts with the ordinary metafile header.
    platform::WriteFileBytes(Dir.File("plain.wmf"), Wmf.substr(22));
    // The checksum is computed over the zero width, so it matches and the empty box is the only
    // thing wrong.
    platform::WriteFileBytes(Dir.File("nobox.wmf"), PlaceableWmf(0, 100, 1440));
    platform::WriteFileBytes(Dir.File("enhanced.wmf"), Emf);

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
        {Dir.File("cut.emf"), TPictureStatus::Damaged, L"enhanced metafile is incomplete"},
        {Dir.File("overrun.emf"), TPictureStatus::Damaged, L"not a valid enhanced metafile"},
        {Dir.File("unsigned.emf"), TPictureStatus::Damaged, L"not a valid enhanced metafile"},
        {Dir.File("empty.emf"), TPictureStatus::Damaged, L"not a valid enhanced metafile"},
        {Dir.File("checksum.wmf"), TPictureStatus::Damaged, L"not a valid Windows metafile"},
        {Dir.File("cut.wmf"), TPictureStatus::Damaged, L"Windows metafile is incomplete"},
        {Dir.File("plain.wmf"), TPictureStatus::Damaged, L"no placeable header"},
        {Dir.File("nobox.wmf"), TPictureStatus::Damaged, L"no usable size"},
        {Dir.File("enhanced.wmf"), TPictureStatus::Damaged, L"not a valid Windows metafile"},
        {NativeSourcePath("tests/wizard/CMakeLists.txt"), TPictureStatus::UnknownFormat, L".txt"},
        {Dir.File("missing.bmp"), TPictureStatus::CannotOpen, L"Cannot open file"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.File));
        TPicture P;
        // A good picture is loaded first, so the checks for emptiness prove that a failed load
        // drops the earlier picture; on a fresh object they could pass without that.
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
    // The search starts behind the two-byte start marker, and I + 9 keeps the size bytes up to Sof
    // + 8 inside the file. Frame headers use markers from 0xC0 to 0xCF, but 0xC4 in that range is
    // a Huffman table and is passed over.
    for (size_t I = 2; I + 9 < Jpeg.size(); ++I)
        if (static_cast<unsigned char>(Jpeg[I]) == 0xFF && (static_cast<unsigned char>(Jpeg[I + 1]) & 0xF0) == 0xC0 &&
            static_cast<unsigned char>(Jpeg[I + 1]) != 0xC4) {
            Sof = I;
            break;
        }
    ASSERT_NE(Sof, std::string::npos);
    // Height and width (big-endian) of the frame header: 60000 x 50000.
    Jpeg[Sof + 5] = static_cast<char>(50000 >> 8);
    // 50000 is 0xC350 and 60000 is 0xEA60. Both fit in 16 bits but would turn negative if read as
    // signed.
    Jpeg[Sof + 6] = static_cast<char>(50000 & 0xFF);
    Jpeg[Sof + 7] = static_cast<char>(60000 >> 8);
    Jpeg[Sof + 8] = static_cast<char>(60000 & 0xFF);
    platform::WriteFileBytes(Dir.File("huge.jpg"), Jpeg);
    TPicture P;
    ASSERT_EQ(P.LoadFromFile(Dir.File("huge.jpg")), TPictureStatus::Ok) << platform::WideToUtf8(P.ErrorText());
    EXPECT_EQ(P.Width(), 60000);
    EXPECT_EQ(P.Height(), 50000);
    EXPECT_EQ(P.Bitmap(), nullptr);

    // A metafile 30000 inches wide and high.
    platform::WriteFileBytes(Dir.File("huge.wmf"), PlaceableWmf(30000, 30000, 1));
    // The same object is loaded again, so the size must now come from the metafile: 30000 units at
    // one per inch are 2880000 pixels at 96 ppi.
    ASSERT_EQ(P.LoadFromFile(Dir.File("huge.wmf")), TPictureStatus::Ok) << platform::WideToUtf8(P.ErrorText());
    EXPECT_EQ(P.Width(), 30000 * ScreenPixelsPerInchForTests());
    EXPECT_EQ(P.Bitmap(), nullptr);
}

TEST(Pictures, ALockedFileCannotBeOpened)
{
    TTempDir Dir;
    const std::wstring File = Dir.File("locked.jpg");
    ASSERT_TRUE(platform::WriteFileBytes(File, ReadBytes(Fixture("background-690x496.jpg"))));
    // Share mode 0 refuses every other open of the file until this handle is closed.
    HANDLE Lock = CreateFileW(File.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Lock, INVALID_HANDLE_VALUE);
    TPicture P;
    EXPECT_EQ(P.LoadFromFile(File), TPictureStatus::CannotOpen);
    EXPECT_NE(P.ErrorText().find(L"locked.jpg"), std::wstring::npos);
    CloseHandle(Lock);
    // The same object loads the file once the lock is gone, so an earlier failure must not stick
    // to it.
    EXPECT_EQ(P.LoadFromFile(File), TPictureStatus::Ok);
    EXPECT_EQ(P.Width(), 690);
}

TEST(Pictures, TheDecoderFollowsTheExtension)
{
    // Only the name counts here, in any mix of case. A dot in a folder name is no extension, so
    // the file b inside pics.gif is Unknown.
    const struct {
        const wchar_t* Name;
        TPictureFormat Format;
    } Cases[] = {
        {L"C:\\a\\b.BMP", TPictureFormat::Bitmap}, {L"b.dib", TPictureFormat::Bitmap},
        {L"b.Ico", TPictureFormat::Icon},          {L"b.jpg", TPictureFormat::Jpeg},
        {L"b.JPEG", TPictureFormat::Jpeg},         {L"b.jpe", TPictureFormat::Jpeg},
        {L"b.gif", TPictureFormat::Gif},           {L"b.png", TPictureFormat::Unknown},
        {L"b.EMF", TPictureFormat::EnhMetafile},   {L"b.wmf", TPictureFormat::Metafile},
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
    // The fixed seed gives the same draws on every run. The code takes remainders instead of using
    // a standard distribution, whose results may differ between libraries.
    std::mt19937 Random(20270101);
    ASSERT_TRUE(WriteEnhMetafile(Dir.File("source.emf"), 60, 40));
    platform::WriteFileBytes(Dir.File("source.wmf"), PlaceableWmf(900, 600, 1440));
    const std::wstring Sources[] = {Fixture("background-690x496.jpg"), Fixture("background-690x496.gif"),
                                    Fixture("interlaced-40x30.gif"),    Fixture("buttons-83x104.bmp"),
                                    Fixture("background-640x480.bmp"), Fixture("icon-32.ico"),
                                    Dir.File("source.emf"),             Dir.File("source.wmf")};
    int Loaded = 0, Failed = 0;
    for (const std::wstring& S : Sources) {
        const std::string Good = ReadBytes(S);
        // The copy keeps its extension because that selects the decoder; under another one the
        // damage would test the wrong code.
        const std::string Ext = platform::WideToUtf8(S.substr(S.rfind(L'.')));
        for (int Round = 0; Round < 40; ++Round) {
            std::string Bad = Good;
            const int Hits = 1 + static_cast<int>(Random() % 8);
            // Most damage goes into the headers, where the decoders take their sizes.
            for (int H = 0; H < Hits; ++H) {
                // Two hits in three land in the first 128 bytes, or in the whole file if it is
                // shorter. The source must not be empty, since a remainder by zero is undefined.
                size_t At = Random() % 3 ? Random() % std::min<size_t>(Bad.size(), 128) : Random() % Bad.size();
                Bad[At] = static_cast<char>(Random());
            }
            // Every fifth round, 8 of the 40, also cuts the file to a random shorter length, which
            // may be zero.
            if (Round % 5 == 0) Bad.resize(Random() % Bad.size());
            const std::wstring File = Dir.File("bad" + Ext);
            platform::WriteFileBytes(File, Bad);
            TPicture P;
            const auto R = P.LoadFromFile(File);
            (R == TPictureStatus::Ok ? Loaded : Failed)++;
            // Either result is accepted, as a changed pixel byte can leave a valid picture, but a
            // failure must come with a text.
            if (R != TPictureStatus::Ok) EXPECT_FALSE(P.ErrorText().empty());
        }
    }
    // Guards against damage that never reaches the decoders: if all 320 copies loaded, the test
    // would prove nothing.
    EXPECT_GT(Failed, 0);
}
