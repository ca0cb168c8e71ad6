/*
 * Reads a picture file into memory, measures it and makes a GDI bitmap of it for preview.
 * TPicture::LoadFromFile chooses a decoder by the file's extension and passes it the bytes and a
 * TDecoded to fill. The bitmap, icon and metafile decoders let GDI draw through DrawPreview, while
 * the JPEG and GIF decoders fill Pixels, which LoadFromFile turns into a bitmap afterwards. A
 * picture above the preview limit still counts as Ok and has a size but no bitmap. Failures come
 * back as a status with a text, and TPicture owns the bitmap that results.
 */
#include "Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <gif_lib.h>

namespace {

using TBytes = std::vector<unsigned char>;

// What a decoder hands back: the size, and either pixels (top-down, one
// 0x00RRGGBB value per pixel, as a 32-bit DIB stores them) or a bitmap that
// GDI drew itself.
struct TDecoded {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    // TDecoded has no destructor, so whoever receives it must take this handle over or delete it;
    // LoadFromFile does one or the other.
    HBITMAP Bitmap = nullptr;
    std::wstring Error;
};

constexpr std::uint32_t PreviewBackground = 0x00FFFFFF; // behind transparent parts

// The sides are multiplied as 64-bit values, so two large 32-bit sides cannot wrap round to a
// small product. Zero and negative sides give false.
bool Previewable(long long W, long long H) { return W > 0 && H > 0 && W * H <= TPicture::MaxPreviewPixels; }

// File numbers are put together byte by byte, which works at odd offsets too: the bytes 34 12 give
// 0x1234.
std::uint16_t U16(const unsigned char* P) { return static_cast<std::uint16_t>(P[0] | P[1] << 8); }
std::uint32_t U32(const unsigned char* P)
{
    // The bytes are widened before the shift, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
           static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}
std::int32_t I32(const unsigned char* P) { return static_cast<std::int32_t>(U32(P)); }
// PNG stores its numbers with the high byte first: 00 00 01 00 is 256 here, where U32 would give
// 65536.
std::uint32_t U32BE(const unsigned char* P)
{
    return static_cast<std::uint32_t>(P[0]) << 24 | static_cast<std::uint32_t>(P[1]) << 16 |
           static_cast<std::uint32_t>(P[2]) << 8 | static_cast<std::uint32_t>(P[3]);
}

std::wstring SystemMessage(DWORD Code)
{
    wchar_t* Buf = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address into Buf, hence
    // the cast of &Buf and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1
    // alone, as no arguments are passed for them.
    DWORD N = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buf), 0, nullptr);
    std::wstring S(Buf ? Buf : L"", N);
    if (Buf) LocalFree(Buf);
    while (!S.empty() && (S.back() == L'\n' || S.back() == L'\r' || S.back() == L' ')) S.pop_back();
    // A code without a system text leaves S empty and is reported by its number instead.
    return S.empty() ? L"System error " + std::to_wstring(Code) : S;
}

bool ReadWholeFile(const std::wstring& FileName, TBytes& Bytes, std::wstring& Error)
{
    // Sharing for writing lets a picture be read while another program still has it open for
    // writing.
    HANDLE H = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        Error = L"Cannot open file \"" + FileName + L"\". " + SystemMessage(GetLastError());
        return false;
    }
    LARGE_INTEGER Size{};
    bool Ok = GetFileSizeEx(H, &Size) != 0;
    // Far beyond any picture the skin uses; refused rather than half read.
    if (Ok && Size.QuadPart > 512LL * 1024 * 1024) {
        CloseHandle(H);
        Error = L"The file \"" + FileName + L"\" is too large for a picture.";
        return false;
    }
    if (Ok) {
        // An empty file skips the loop and succeeds with no bytes; refusing it is left to the
        // decoders.
        Bytes.resize(static_cast<size_t>(Size.QuadPart));
        size_t Done = 0;
        while (Ok && Done < Bytes.size()) {
            DWORD Got = 0;
            // Reads go in blocks of at most 16 MB, so the count fits a DWORD: a 40 MB file takes
            // 16, 16 and 8 MB when each read is filled.
            DWORD Want = static_cast<DWORD>(std::min<size_t>(Bytes.size() - Done, 1u << 24));
            // A read that succeeds with no bytes means the file ended before its reported size. It
            // counts as a failure, since the loop would otherwise not end.
            Ok = ReadFile(H, Bytes.data() + Done, Want, &Got, nullptr) != 0 && Got > 0;
            Done += Got;
        }
    }
    // The code is fetched before CloseHandle, which may change the thread's last error.
    DWORD Code = GetLastError();
    CloseHandle(H);
    if (!Ok) Error = L"Cannot read file \"" + FileName + L"\". " + SystemMessage(Code);
    return Ok;
}

// Gives a 32-bit top-down bitmap and, through Bits, the address of its pixels. That memory belongs
// to the bitmap and goes with it; the caller owns the handle. Null means that nothing is left to
// release.
HBITMAP CreatePreviewBitmap(int W, int H, void** Bits)
{
    BITMAPINFO Bi{};
    Bi.bmiHeader.biSize = sizeof Bi.bmiHeader;
    Bi.bmiHeader.biWidth = W;
    Bi.bmiHeader.biHeight = -H; // top-down
    Bi.bmiHeader.biPlanes = 1;
    Bi.bmiHeader.biBitCount = 32;
    Bi.bmiHeader.biCompression = BI_RGB;
    *Bits = nullptr;
    HBITMAP B = CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, Bits, nullptr, 0);
    if (!B || !*Bits) {
        if (B) DeleteObject(B);
        return nullptr;
    }
    return B;
}

HBITMAP BitmapFromPixels(const TDecoded& D)
{
    void* Bits = nullptr;
    HBITMAP B = CreatePreviewBitmap(D.Width, D.Height, &Bits);
    // Rows of 32-bit pixels need no padding, so one copy moves the whole picture. Pixels must hold
    // no more than Width * Height values.
    if (B) std::memcpy(Bits, D.Pixels.data(), D.Pixels.size() * sizeof(std::uint32_t));
    return B;
}

// Lets GDI draw into a fresh preview bitmap; Draw returns false on failure.
template <class F> HBITMAP DrawPreview(int W, int H, F&& Draw)
{
    void* Bits = nullptr;
    HBITMAP B = CreatePreviewBitmap(W, H, &Bits);
    if (!B) return nullptr;
    auto* P = static_cast<std::uint32_t*>(Bits);
    // The fill comes before the drawing, so whatever Draw leaves untouched, such as the
    // transparent parts of an icon, shows the preview background.
    std::fill(P, P + static_cast<size_t>(W) * H, PreviewBackground);
    HDC Dc = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, B);
    bool Ok = Draw(Dc);
    // GDI may hold drawing calls back in a batch; the flush completes them before the pixels are
    // used outside GDI.
    GdiFlush();
    // The bitmap must leave the device context first: GDI does not delete a bitmap that is still
    // selected, as the failure path below would need.
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    if (!Ok) {
        DeleteObject(B);
        return nullptr;
    }
    return B;
}

// --- Windows bitmap -------------------------------------------------------

TPictureStatus DecodeBitmap(const TBytes& F, TDecoded& D)
{
    // The general message is set in advance so that the early returns carry it. Later checks
    // replace it with a closer one, and success clears it.
    D.Error = L"The file is not a valid Windows bitmap.";
    const size_t N = F.size();
    // A file header of 14 bytes and the smallest info header of 12 must be present. This also
    // keeps N - 14 below from wrapping.
    if (N < 14 + 12 || F[0] != 'B' || F[1] != 'M') return TPictureStatus::Damaged;
    const std::uint32_t OffBits = U32(&F[10]);
    const std::uint32_t HeaderSize = U32(&F[14]);
    if (OffBits >= N || HeaderSize > N - 14) return TPictureStatus::Damaged;

    BITMAPINFOHEADER Hd{};
    std::vector<unsigned char> Info; // header, then masks and colour table, as GDI wants it
    size_t TableAt = 14 + HeaderSize;
    size_t EntrySize = 4;
    // This header holds 16-bit sizes and palette entries of three bytes. Its fields are widened
    // into Hd, so the code after the branches deals with one header kind.
    if (HeaderSize == 12) { // OS/2 core header with RGB triples
        Hd.biWidth = U16(&F[18]);
        Hd.biHeight = U16(&F[20]);
        Hd.biPlanes = U16(&F[22]);
        Hd.biBitCount = U16(&F[24]);
        Hd.biCompression = BI_RGB;
        EntrySize = 3;
    } else if (HeaderSize == 40 || HeaderSize == 52 || HeaderSize == 56 || HeaderSize == 108 || HeaderSize == 124) {
        Hd.biWidth = I32(&F[18]);
        Hd.biHeight = I32(&F[22]);
        Hd.biPlanes = U16(&F[26]);
        Hd.biBitCount = U16(&F[28]);
        Hd.biCompression = U32(&F[30]);
        Hd.biClrUsed = U32(&F[46]);
    } else {
        return TPictureStatus::Damaged;
    }
    // Whatever header the file had, GDI is given a plain 40-byte one; the extra fields of longer
    // headers are dropped, except for the colour masks copied below.
    Hd.biSize = sizeof Hd;
    const int Bpp = Hd.biBitCount;
    const bool KnownDepth = Bpp == 1 || Bpp == 4 || Bpp == 8 || Bpp == 16 || Bpp == 24 || Bpp == 32;
    const auto C = Hd.biCompression;
    const bool Rle = C == BI_RLE8 || C == BI_RLE4;
    if (!KnownDepth || Hd.biPlanes != 1 || Hd.biWidth <= 0 || Hd.biHeight == 0 || Hd.biHeight == INT32_MIN)
        return TPictureStatus::Damaged;
    // Run-length compression is tied to its depth: RLE8 needs 8 bits per pixel and RLE4 needs 4.
    if (!(C == BI_RGB || C == BI_BITFIELDS || (C == BI_RLE8 && Bpp == 8) || (C == BI_RLE4 && Bpp == 4)))
        return TPictureStatus::Damaged;
    if (C == BI_BITFIELDS && Bpp != 16 && Bpp != 32) return TPictureStatus::Damaged;
    // A negative height marks a top-down bitmap. The sign stays in Hd for GDI, while H is the
    // number of rows.
    const long long W = Hd.biWidth, H = Hd.biHeight < 0 ? -static_cast<long long>(Hd.biHeight) : Hd.biHeight;
    if (Rle && Hd.biHeight < 0) return TPictureStatus::Damaged; // compressed bitmaps are bottom-up only

    // Masks follow a 40-byte header; longer headers carry them inside.
    Info.resize(sizeof Hd);
    if (C == BI_BITFIELDS) {
        if (HeaderSize == 40) {
            if (TableAt + 12 > N) return TPictureStatus::Damaged;
            // The three masks lie between header and colour table, at bytes 54 to 65 of the file,
            // so the table start moves on by 12.
            Info.insert(Info.end(), F.begin() + 40 + 14, F.begin() + 40 + 14 + 12);
            TableAt += 12;
        } else {
            Info.insert(Info.end(), F.begin() + 14 + 40, F.begin() + 14 + 52);
        }
    }
    size_t Colours = Hd.biClrUsed;
    if (Bpp <= 8) {
        // A count of zero means a full table, 16 entries at 4 bits per pixel. A count above that
        // is cut to the same number, since larger indices cannot occur.
        if (Colours == 0 || Colours > (1u << Bpp)) Colours = 1u << Bpp;
    } else if (Colours > 256) {
        Colours = 0; // an optimisation hint only for deep bitmaps
    }
    // Deep bitmaps report no colours, because their table is not copied into Info and GDI would
    // look for it there.
    Hd.biClrUsed = static_cast<DWORD>(Bpp <= 8 ? Colours : 0);
    if (Bpp <= 8) {
        // The whole table has to lie inside the file before the loop reads it.
        if (TableAt + Colours * EntrySize > N) return TPictureStatus::Damaged;
        for (size_t I = 0; I < Colours; ++I) {
            const unsigned char* E = &F[TableAt + I * EntrySize];
            // Both entry sizes become the four-byte form that GDI expects; the unused fourth byte
            // is written as zero.
            unsigned char Quad[4] = {E[0], E[1], E[2], 0};
            Info.insert(Info.end(), Quad, Quad + 4);
        }
    }

    const size_t Available = N - OffBits;
    // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 units,
    // so 32 bytes.
    const long long Stride = (W * Bpp + 31) / 32 * 4;
    if (Rle) {
        // The length of compressed rows is not known beforehand, so GDI is given everything from
        // the pixel offset to the end of the file.
        Hd.biSizeImage = static_cast<DWORD>(Available);
    } else {
        // Dividing avoids a product that could overflow. With 32-byte rows, 3199 available bytes
        // hold 99 rows, so a height of 100 is refused.
        if (H > static_cast<long long>(Available) / Stride) {
            D.Error = L"The bitmap's picture data is incomplete.";
            return TPictureStatus::Damaged;
        }
        Hd.biSizeImage = static_cast<DWORD>(Stride * H);
    }
    // The header is copied in last, because its colour count and image size were settled only
    // after Info had begun to grow behind it.
    std::memcpy(Info.data(), &Hd, sizeof Hd);

    D.Width = static_cast<int>(W);
    D.Height = static_cast<int>(H);
    D.Error.clear();
    // The size is already stored at this point, so a very large bitmap is still measured though
    // not drawn.
    if (!Previewable(W, H)) return TPictureStatus::Ok;
    const auto* Bi = reinterpret_cast<const BITMAPINFO*>(Info.data());
    const unsigned char* Bits = F.data() + OffBits;
    D.Bitmap = DrawPreview(D.Width, D.Height, [&](HDC Dc) {
        return StretchDIBits(Dc, 0, 0, D.Width, D.Height, 0, 0, D.Width, D.Height, Bits, Bi, DIB_RGB_COLORS,
                             SRCCOPY) != 0;
    });
    if (!D.Bitmap) {
        D.Error = L"The bitmap's picture data cannot be drawn.";
        return TPictureStatus::Damaged;
    }
    return TPictureStatus::Ok;
}

// --- Icon -----------------------------------------------------------------

TPictureStatus DecodeIcon(const TBytes& F, TDecoded& D)
{
    D.Error = L"The file is not a valid icon.";
    const size_t N = F.size();
    if (N < 6 + 16 || U16(&F[0]) != 0 || U16(&F[2]) != 1) return TPictureStatus::Damaged;
    const size_t Count = U16(&F[4]);
    if (Count == 0 || 6 + Count * 16 > N) return TPictureStatus::Damaged;
    // The first image stands for the icon, as the system's loaders take it.
    const unsigned char* E = &F[6];
    const std::uint32_t Bytes = U32(E + 8), Offset = U32(E + 12);
    // The offset is tested first, so N - Offset cannot wrap. The minimum of 40 bytes covers the
    // fields read below in both image kinds.
    if (Offset >= N || Bytes > N - Offset || Bytes < 40) return TPictureStatus::Damaged;
    const unsigned char* Img = &F[Offset];
    long long W = 0, H = 0;
    static const unsigned char Png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(Img, Png, 8) == 0) {
        // The IHDR chunk must directly follow the PNG signature; its width and height are at bytes
        // 16 and 20 of the image.
        if (std::memcmp(Img + 12, "IHDR", 4) != 0) return TPictureStatus::Damaged;
        W = U32BE(Img + 16);
        H = U32BE(Img + 20);
    } else {
        if (U32(Img) != 40) return TPictureStatus::Damaged;
        W = I32(Img + 4);
        // A 32 x 32 icon stores a height of 64, which gives 32 here.
        H = I32(Img + 8) / 2; // colour and mask stacked
    }
    if (W <= 0 || H <= 0 || W > 65535 || H > 65535) return TPictureStatus::Damaged;
    D.Width = static_cast<int>(W);
    D.Height = static_cast<int>(H);
    if (!Previewable(W, H)) {
        D.Error.clear();
        return TPictureStatus::Ok;
    }
    // The size comes from the image itself rather than from the directory entry, and passing it on
    // keeps the loader from scaling the icon.
    HICON Icon = CreateIconFromResourceEx(const_cast<PBYTE>(Img), Bytes, TRUE, 0x00030000, D.Width, D.Height,
                                          LR_DEFAULTCOLOR);
    if (!Icon) return TPictureStatus::Damaged;
    D.Bitmap = DrawPreview(D.Width, D.Height,
                           [&](HDC Dc) { return DrawIconEx(Dc, 0, 0, Icon, D.Width, D.Height, 0, nullptr, DI_NORMAL) != 0; });
    // The icon is destroyed before the result is tested, so that both outcomes release it.
    DestroyIcon(Icon);
    if (!D.Bitmap) return TPictureStatus::Damaged;
    D.Error.clear();
    return TPictureStatus::Ok;
}

// --- JPEG -----------------------------------------------------------------

// libjpeg's own error exit ends the process; this one jumps back instead.
struct TJpegError {
    // Pub has to stay the first member: JpegErrorExit gets a pointer to it and casts that back to
    // TJpegError.
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr Info)
{
    auto* E = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, E->Message);
    // The library requires that an error exit does not return. The jump lands at the setjmp in
    // JpegRun, so that frame must still be active.
    std::longjmp(E->Jump, 1);
}

void JpegQuiet(j_common_ptr) {} // warnings (a truncated end, say) are not worth a message

// Carries the decoder, its error handler and the findings out of JpegRun. Info points at Err.Pub,
// so the object must stay in place while decoding runs.
struct TJpegState {
    jpeg_decompress_struct Info;
    TJpegError Err;
    bool TooLarge = false;
    bool Cmyk = false;
};

// No C++ object with a destructor lives in this frame: longjmp may leave it.
// Pixels and Row belong to the caller.
bool JpegRun(TJpegState& S, const unsigned char* Data, size_t Size, std::vector<std::uint32_t>& Pixels,
             std::vector<unsigned char>& Row)
{
    // The standard handlers are installed first and then two of them are replaced; the other way
    // round the replacements would be overwritten.
    S.Info.err = jpeg_std_error(&S.Err.Pub);
    S.Err.Pub.error_exit = JpegErrorExit;
    S.Err.Pub.output_message = JpegQuiet;
    S.Err.Message[0] = 0;
    // The first pass returns zero and goes on. After a library error control comes back here with
    // 1, and the decoder is destroyed before the failure is reported.
    if (setjmp(S.Err.Jump)) {
        jpeg_destroy_decompress(&S.Info);
        return false;
    }
    jpeg_create_decompress(&S.Info);
    jpeg_mem_src(&S.Info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&S.Info, TRUE);
    // The header alone gives the size, so a picture above the limit is left before its pixels are
    // decompressed. That counts as success, with TooLarge set.
    if (!Previewable(S.Info.image_width, S.Info.image_height)) {
        S.TooLarge = true;
        jpeg_destroy_decompress(&S.Info);
        return true;
    }
    // The library turns YCCK into CMYK but not into RGB, so both kinds are fetched as CMYK and
    // converted in the loop below.
    S.Cmyk = S.Info.jpeg_color_space == JCS_CMYK || S.Info.jpeg_color_space == JCS_YCCK;
    // BGRX puts blue in the lowest byte, which read as a little-endian 32-bit value is the
    // 0x00RRGGBB order of Pixels, apart from the filler byte.
    S.Info.out_color_space = S.Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&S.Info);
    const size_t W = S.Info.output_width, H = S.Info.output_height;
    try {
        Pixels.assign(W * H, 0);
        if (S.Cmyk) Row.assign(W * 4, 0);
    } catch (...) {
        // Info has no destructor, so the decoder is destroyed by hand before a failed allocation
        // travels on to LoadFromFile.
        jpeg_destroy_decompress(&S.Info);
        throw;
    }
    while (S.Info.output_scanline < S.Info.output_height) {
        const size_t Y = S.Info.output_scanline;
        // Ordinary pictures are decoded straight into their row of Pixels; CMYK rows pass through
        // the Row buffer first.
        JSAMPROW Out = S.Cmyk ? Row.data() : reinterpret_cast<JSAMPROW>(&Pixels[Y * W]);
        if (jpeg_read_scanlines(&S.Info, &Out, 1) != 1) break;
        if (S.Cmyk) {
            // Adobe writes inverted CMYK; what most files carry.
            const bool Inverted = S.Info.saw_Adobe_marker;
            for (size_t X = 0; X < W; ++X) {
                unsigned C = Row[X * 4], M = Row[X * 4 + 1], Yc = Row[X * 4 + 2], K = Row[X * 4 + 3];
                if (!Inverted) C = 255 - C, M = 255 - M, Yc = 255 - Yc, K = 255 - K;
                // With inverted values 255 means no ink, so each colour is its own value dimmed by
                // K. C = 255, M = 0, Yc = 0 and K = 255 give 0x00FF0000, pure red; with K = 0 the
                // pixel is black.
                Pixels[Y * W + X] = (C * K / 255) << 16 | (M * K / 255) << 8 | (Yc * K / 255);
            }
        }
    }
    jpeg_finish_decompress(&S.Info);
    jpeg_destroy_decompress(&S.Info);
    return true;
}

TPictureStatus DecodeJpeg(const TBytes& F, TDecoded& D)
{
    TJpegState S{};
    std::vector<unsigned char> Row;
    if (F.empty() || !JpegRun(S, F.data(), F.size(), D.Pixels, Row)) {
        D.Pixels.clear();
        // An empty file does not reach JpegRun, so there is no library message to quote and a
        // fixed one is used.
        const std::string M = F.empty() ? std::string("Empty input file") : std::string(S.Err.Message);
        D.Error = L"The file is not a valid JPEG picture (" + std::wstring(M.begin(), M.end()) + L").";
        return TPictureStatus::Damaged;
    }
    D.Width = static_cast<int>(S.Info.image_width);
    D.Height = static_cast<int>(S.Info.image_height);
    if (!S.TooLarge) {
        D.Width = static_cast<int>(S.Info.output_width);
        D.Height = static_cast<int>(S.Info.output_height);
        // The filler byte of BGRX is cleared to keep the form that TDecoded promises.
        for (auto& P : D.Pixels) P &= 0x00FFFFFF;
    }
    return TPictureStatus::Ok;
}

// --- GIF ------------------------------------------------------------------

struct TGifSource {
    // A read position over bytes that belong to the caller; GifRead moves it forward and keeps Pos
    // at or below Size.
    const unsigned char* Data;
    size_t Size, Pos;
};

int GifRead(GifFileType* Gif, GifByteType* Buf, int Len)
{
    auto* S = static_cast<TGifSource*>(Gif->UserData);
    // At the end of the data fewer bytes than asked for are returned, which giflib takes as a read
    // error.
    size_t N = std::min<size_t>(static_cast<size_t>(Len < 0 ? 0 : Len), S->Size - S->Pos);
    std::memcpy(Buf, S->Data + S->Pos, N);
    S->Pos += N;
    return static_cast<int>(N);
}

std::wstring GifErrorText(int Code)
{
    const char* M = GifErrorString(Code);
    std::string S = M ? M : "unknown error";
    return L"The file is not a valid GIF picture (" + std::wstring(S.begin(), S.end()) + L").";
}

class TGifFile {
public:
    // When opening fails there is no GifFileType to ask for its error, so the code is kept in
    // FOpenError.
    explicit TGifFile(TGifSource& Src) { FGif = DGifOpen(&Src, GifRead, &FOpenError); }
    // Closing in the destructor covers the many early returns of DecodeGif.
    ~TGifFile()
    {
        int E = 0;
        if (FGif) DGifCloseFile(FGif, &E);
    }
    TGifFile(const TGifFile&) = delete;
    TGifFile& operator=(const TGifFile&) = delete;
    GifFileType* Get() const { return FGif; }
    int OpenError() const { return FOpenError; }

private:
    GifFileType* FGif = nullptr;
    int FOpenError = 0;
};

// The first frame on the logical screen, transparent parts on the preview background.
TPictureStatus DecodeGif(const TBytes& F, TDecoded& D)
{
    // Src is declared before File because giflib keeps a pointer to it; it is therefore destroyed
    // after the file is closed.
    TGifSource Src{F.data(), F.size(), 0};
    TGifFile File(Src);
    GifFileType* Gif = File.Get();
    if (!Gif) {
        D.Error = GifErrorText(File.OpenError());
        return TPictureStatus::Damaged;
    }
    const long long SW = Gif->SWidth, SH = Gif->SHeight;
    // Filled from a graphics control extension that precedes the frame; without one no index
    // counts as transparent.
    int Transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType Type;
        if (DGifGetRecordType(Gif, &Type) == GIF_ERROR) break;
        if (Type == EXTENSION_RECORD_TYPE) {
            int Code = 0;
            GifByteType* Ext = nullptr;
            if (DGifGetExtension(Gif, &Code, &Ext) == GIF_ERROR) break;
            // The first byte of an extension block is its length, and a graphics control block
            // needs four bytes after it.
            if (Code == GRAPHICS_EXT_FUNC_CODE && Ext && Ext[0] >= 4) {
                GraphicsControlBlock Gcb{};
                if (DGifExtensionToGCB(Ext[0], Ext + 1, &Gcb) == GIF_OK) Transparent = Gcb.TransparentColor;
            }
            // The remaining blocks of the extension must be read to the end; otherwise the next
            // record would be looked for in the middle of it.
            while (Ext) {
                if (DGifGetExtensionNext(Gif, &Ext) == GIF_ERROR) {
                    D.Error = GifErrorText(Gif->Error);
                    return TPictureStatus::Damaged;
                }
            }
            continue;
        }
        if (Type != IMAGE_DESC_RECORD_TYPE) break; // the end before any frame
        if (DGifGetImageDesc(Gif) == GIF_ERROR) break;
        const GifImageDesc& Img = Gif->Image;
        const long long FW = Img.Width, FH = Img.Height;
        // A logical screen without a width or height takes that side from the frame.
        const long long W = SW > 0 ? SW : FW, H = SH > 0 ? SH : FH;
        if (W <= 0 || H <= 0 || FW <= 0 || FH <= 0) {
            D.Error = L"The GIF picture has no size.";
            return TPictureStatus::Damaged;
        }
        D.Width = static_cast<int>(W);
        D.Height = static_cast<int>(H);
        // Both sizes are tested, since a small screen can carry a very large frame and memory is
        // needed for each.
        if (!Previewable(W, H) || !Previewable(FW, FH)) return TPictureStatus::Ok;
        // The frame's own colour table goes before the one shared by the file.
        const ColorMapObject* Map = Img.ColorMap ? Img.ColorMap : Gif->SColorMap;
        if (!Map || !Map->Colors) {
            D.Error = L"The GIF picture has no colour table.";
            return TPictureStatus::Damaged;
        }
        std::vector<GifPixelType> Frame(static_cast<size_t>(FW * FH));
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9; each line is stored at its final row.
        static const int Offsets[] = {0, 4, 2, 1}, Jumps[] = {8, 8, 4, 2};
        const int Passes = Img.Interlace ? 4 : 1;
        for (int P = 0; P < Passes; ++P)
            for (long long Y = Img.Interlace ? Offsets[P] : 0; Y < FH; Y += Img.Interlace ? Jumps[P] : 1)
                if (DGifGetLine(Gif, &Frame[static_cast<size_t>(Y * FW)], static_cast<int>(FW)) == GIF_ERROR) {
                    D.Error = GifErrorText(Gif->Error);
                    return TPictureStatus::Damaged;
                }
        // The canvas has the screen's size, so the area around a smaller frame shows the preview
        // background too.
        D.Pixels.assign(static_cast<size_t>(W * H), PreviewBackground);
        for (long long Y = 0; Y < FH; ++Y) {
            const long long Ty = Img.Top + Y;
            if (Ty < 0 || Ty >= H) continue;
            for (long long X = 0; X < FW; ++X) {
                const long long Tx = Img.Left + X;
                const int I = Frame[static_cast<size_t>(Y * FW + X)];
                // Pixels outside the screen are dropped: a frame 6 wide at Left 5 on a screen 8
                // wide loses its columns 3 to 5. Indices past the colour table keep the background
                // like transparent ones.
                if (Tx < 0 || Tx >= W || I == Transparent || I >= Map->ColorCount) continue;
                const GifColorType& Cl = Map->Colors[I];
                D.Pixels[static_cast<size_t>(Ty * W + Tx)] =
                    static_cast<std::uint32_t>(Cl.Red) << 16 | static_cast<std::uint32_t>(Cl.Green) << 8 | Cl.Blue;
            }
        }
        return TPictureStatus::Ok;
    }
    // The loop gets here by break, either on a library error or because the file ended without a
    // frame. Gif->Error tells the two apart.
    D.Error = Gif->Error ? GifErrorText(Gif->Error) : L"The GIF file holds no picture.";
    return TPictureStatus::Damaged;
}

// --- Metafiles -------------------------------------------------------------

constexpr long long HundredthMmPerInch = 2540;

// One value for both axes: the pixels per inch the form layer scales by.
int ScreenPixelsPerInch()
{
    HDC Dc = GetDC(nullptr);
    const int Ppi = Dc ? GetDeviceCaps(Dc, LOGPIXELSY) : 0;
    if (Dc) ReleaseDC(nullptr, Dc);
    // Without a usable answer from the screen the usual 96 is taken, so the result is always
    // positive.
    return Ppi > 0 ? Ppi : 96;
}

// Half-up rounding of A * B / C for non-negative values, as MulDiv rounds.
long long ScaleRounded(long long A, long long B, long long C) { return (A * B + C / 2) / C; }

// Size and preview (none without Emf) of a metafile whose frame is MmW x MmH
// hundredths of a millimetre. Pixels = frame * screen pixels per inch / 2540,
// rounded: a 690 px wide picture made at 96 ppi has a frame of 18256 and
// measures 690 again.
TPictureStatus PlayMetafile(HENHMETAFILE Emf, long long MmW, long long MmH, TDecoded& D)
{
    const int Ppi = ScreenPixelsPerInch();
    // At 96 pixels per inch a frame of 1000 hundredths gives (96000 + 1270) / 2540 = 38 pixels.
    const long long W = ScaleRounded(MmW, Ppi, HundredthMmPerInch), H = ScaleRounded(MmH, Ppi, HundredthMmPerInch);
    // Tested before the casts to int below. A frame with its sides reversed has a negative extent,
    // which ends up as zero or less and is refused here as well.
    if (W <= 0 || H <= 0 || W > INT32_MAX || H > INT32_MAX) {
        D.Error = L"The metafile has no usable size.";
        return TPictureStatus::Damaged;
    }
    D.Width = static_cast<int>(W);
    D.Height = static_cast<int>(H);
    D.Error.clear();
    // The callers pass a null handle for a metafile whose records did not pass the check; its size
    // is then the whole result.
    if (!Emf || !Previewable(W, H)) return TPictureStatus::Ok;
    // A record GDI cannot play leaves its part blank; the size stands.
    D.Bitmap = DrawPreview(D.Width, D.Height, [&](HDC Dc) {
        const RECT R{0, 0, D.Width, D.Height};
        PlayEnhMetaFile(Dc, Emf, &R);
        return true;
    });
    if (!D.Bitmap) {
        D.Error = L"The metafile cannot be drawn.";
        return TPictureStatus::Damaged;
    }
    return TPictureStatus::Ok;
}

class TEnhMetafile {
public:
    // Takes ownership of the handle, null included, and deletes it when the decoder returns.
    explicit TEnhMetafile(HENHMETAFILE H) : FHandle(H) {}
    ~TEnhMetafile()
    {
        if (FHandle) DeleteEnhMetaFile(FHandle);
    }
    TEnhMetafile(const TEnhMetafile&) = delete;
    TEnhMetafile& operator=(const TEnhMetafile&) = delete;
    HENHMETAFILE Get() const { return FHandle; }

private:
    HENHMETAFILE FHandle;
};

// GDI's player trusts each record's own counts (Wine's reads and writes past
// a record that is shorter than its kind). Only records whose
// layout is checked here are played; a metafile with others keeps its size
// but gets no preview.
bool EnhRecordPlayable(const unsigned char* R, std::uint32_t Size)
{
    static const struct {
        std::uint32_t Type, MinSize;
    } Fixed[] = {
        {EMR_EOF, sizeof(EMREOF)},
        {EMR_SETWINDOWEXTEX, sizeof(EMRSETWINDOWEXTEX)},
        {EMR_SETWINDOWORGEX, sizeof(EMRSETWINDOWORGEX)},
        {EMR_SETVIEWPORTEXTEX, sizeof(EMRSETVIEWPORTEXTEX)},
        {EMR_SETVIEWPORTORGEX, sizeof(EMRSETVIEWPORTORGEX)},
        {EMR_SETBRUSHORGEX, sizeof(EMRSETBRUSHORGEX)},
        {EMR_SETMAPMODE, sizeof(EMRSETMAPMODE)},
        {EMR_SETBKMODE, sizeof(EMRSETBKMODE)},
        {EMR_SETPOLYFILLMODE, sizeof(EMRSETPOLYFILLMODE)},
        {EMR_SETROP2, sizeof(EMRSETROP2)},
        {EMR_SETSTRETCHBLTMODE, sizeof(EMRSETSTRETCHBLTMODE)},
        {EMR_SETTEXTALIGN, sizeof(EMRSETTEXTALIGN)},
        {EMR_SETTEXTCOLOR, sizeof(EMRSETTEXTCOLOR)},
        {EMR_SETBKCOLOR, sizeof(EMRSETBKCOLOR)},
        {EMR_MOVETOEX, sizeof(EMRMOVETOEX)},
        {EMR_LINETO, sizeof(EMRLINETO)},
        {EMR_RECTANGLE, sizeof(EMRRECTANGLE)},
        {EMR_ELLIPSE, sizeof(EMRELLIPSE)},
        {EMR_ROUNDRECT, sizeof(EMRROUNDRECT)},
        {EMR_ARC, sizeof(EMRARC)},
        {EMR_CHORD, sizeof(EMRCHORD)},
        {EMR_PIE, sizeof(EMRPIE)},
        {EMR_SAVEDC, sizeof(EMRSAVEDC)},
        {EMR_RESTOREDC, sizeof(EMRRESTOREDC)},
        {EMR_SELECTOBJECT, sizeof(EMRSELECTOBJECT)},
        {EMR_DELETEOBJECT, sizeof(EMRDELETEOBJECT)},
        {EMR_CREATEPEN, sizeof(EMRCREATEPEN)},
        {EMR_CREATEBRUSHINDIRECT, sizeof(EMRCREATEBRUSHINDIRECT)},
        {EMR_BEGINPATH, sizeof(EMRBEGINPATH)},
        {EMR_ENDPATH, sizeof(EMRENDPATH)},
        {EMR_CLOSEFIGURE, sizeof(EMRCLOSEFIGURE)},
        {EMR_FILLPATH, sizeof(EMRFILLPATH)},
        {EMR_STROKEANDFILLPATH, sizeof(EMRSTROKEANDFILLPATH)},
        {EMR_STROKEPATH, sizeof(EMRSTROKEPATH)},
        {EMR_INTERSECTCLIPRECT, sizeof(EMRINTERSECTCLIPRECT)},
        {EMR_EXCLUDECLIPRECT, sizeof(EMREXCLUDECLIPRECT)},
        {EMR_GDICOMMENT, 12},
    };
    const std::uint32_t Type = U32(R);
    // A kind found in the table is decided there and then. For a comment the minimum size is
    // tested before Size - 12 is used, so that the difference cannot wrap.
    for (const auto& F : Fixed)
        if (F.Type == Type) return Size >= F.MinSize && (Type != EMR_GDICOMMENT || U32(R + 8) <= Size - 12);
    // Point lists after the bounds: cptl points of 8 bytes, or cpts of 4.
    static const std::uint32_t Poly32[] = {EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO};
    static const std::uint32_t Poly16[] = {EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYBEZIERTO16,
                                           EMR_POLYLINETO16};
    const bool Is32 = std::find(std::begin(Poly32), std::end(Poly32), Type) != std::end(Poly32);
    const bool Is16 = std::find(std::begin(Poly16), std::end(Poly16), Type) != std::end(Poly16);
    // The points start after 28 bytes: type and size 8, bounds 16, count 4. A record of 44 bytes
    // has room for two 8-byte or four 4-byte points. Dividing the room avoids multiplying a count
    // that comes from the file.
    if (Is32 || Is16) return Size >= 28 && U32(R + 24) <= (Size - 28) / (Is32 ? 8 : 4);
    // Polygon counts, then the points they share.
    const bool PolyPoly32 = Type == EMR_POLYPOLYGON || Type == EMR_POLYPOLYLINE;
    if (PolyPoly32 || Type == EMR_POLYPOLYGON16 || Type == EMR_POLYPOLYLINE16) {
        if (Size < 32) return false;
        const std::uint64_t Polys = U32(R + 24), Points = U32(R + 28);
        // The first test ensures that the subtraction in the second does not go below zero. For
        // 16-bit points, a 68-byte record with 2 polygons has room for (68 - 32 - 8) / 4 = 7
        // points.
        if (Polys > (Size - 32) / 4 || Points > (Size - 32 - Polys * 4) / (PolyPoly32 ? 8 : 4)) return false;
        std::uint64_t Sum = 0;
        for (std::uint64_t I = 0; I < Polys; ++I) Sum += U32(R + 32 + I * 4);
        // The single counts must not claim more points than the record holds: with 7 points, 3 + 4
        // passes and 4 + 4 does not. The 64-bit sum keeps large counts from wrapping.
        return Sum <= Points;
    }
    // Kinds that are not listed count as not playable, which costs the metafile its preview but
    // not its size.
    return false;
}

// Enhanced metafile. The records are walked before GDI sees them, so a
// length that runs past the data is refused here and never read.
TPictureStatus DecodeEnhMetafile(const TBytes& F, TDecoded& D)
{
    D.Error = L"The file is not a valid enhanced metafile.";
    constexpr size_t MinHeader = 88; // up to szlMillimeters, what every writer stores
    const size_t N = F.size();
    if (N < MinHeader || U32(&F[0]) != EMR_HEADER || U32(&F[40]) != ENHMETA_SIGNATURE) return TPictureStatus::Damaged;
    const std::uint32_t HeaderSize = U32(&F[4]), Total = U32(&F[48]);
    // The header is itself the first record, so it has to fit into the declared total and keep to
    // whole DWORDs.
    if (HeaderSize < MinHeader || HeaderSize % 4 || Total < HeaderSize) return TPictureStatus::Damaged;
    if (Total > N) {
        D.Error = L"The enhanced metafile is incomplete.";
        return TPictureStatus::Damaged;
    }
    // Records that name a slot of the handle table: a slot past its end
    // would be written outside it by GDI's player. Selects may name a stock
    // object (high bit) instead.
    static const struct {
        std::uint32_t Type;
        bool MayBeStock;
    } Slots[] = {
        {EMR_SELECTOBJECT, true},         {EMR_SELECTPALETTE, true},       {EMR_DELETEOBJECT, false},
        {EMR_CREATEPEN, false},           {EMR_CREATEBRUSHINDIRECT, false}, {EMR_EXTCREATEFONTINDIRECTW, false},
        {EMR_CREATEPALETTE, false},       {EMR_CREATEMONOBRUSH, false},    {EMR_CREATEDIBPATTERNBRUSHPT, false},
        {EMR_EXTCREATEPEN, false},        {EMR_CREATECOLORSPACE, false},   {EMR_SETCOLORSPACE, false},
        {EMR_DELETECOLORSPACE, false},    {EMR_CREATECOLORSPACEW, false},
    };
    const std::uint32_t Handles = U16(&F[56]);
    bool Ended = false, Playable = true;
    // Size is at least 8, so the walk moves on with each record, and at most Total - Pos, so Pos
    // does not pass Total. Reading stops at the first end record.
    for (size_t Pos = 0; Pos + 8 <= Total && !Ended;) {
        const std::uint32_t Type = U32(&F[Pos]), Size = U32(&F[Pos + 4]);
        if (Size < 8 || Size % 4 || Size > Total - Pos) return TPictureStatus::Damaged;
        // The header record is left out, because its kind is not in the table. Once Playable is
        // false it stays so, yet the walk goes on: a bad length or slot further on still refuses
        // the file.
        if (Pos > 0 && Playable) Playable = EnhRecordPlayable(&F[Pos], Size);
        for (const auto& S : Slots)
            if (S.Type == Type) {
                if (Size < 12) return TPictureStatus::Damaged;
                const std::uint32_t Slot = U32(&F[Pos + 8]);
                // With 3 handles the slots 0 to 2 pass. A select of 0x80000005 passes as a stock
                // object, while a delete of the same value is refused.
                if (Slot >= Handles && !(S.MayBeStock && (Slot & 0x80000000u))) return TPictureStatus::Damaged;
            }
        Ended = Type == EMR_EOF;
        Pos += Size;
    }
    if (!Ended) {
        D.Error = L"The enhanced metafile is incomplete.";
        return TPictureStatus::Damaged;
    }
    // Right minus left: the frame as the writer handed it to CreateEnhMetaFile.
    const long long MmW = static_cast<long long>(I32(&F[32])) - I32(&F[24]);
    // The edges are widened before subtracting, since two 32-bit values can lie further apart than
    // 32 bits can express.
    const long long MmH = static_cast<long long>(I32(&F[36])) - I32(&F[28]);
    if (!Playable) return PlayMetafile(nullptr, MmW, MmH, D);
    // Total rather than the file size is passed, so bytes after the metafile are ignored.
    TEnhMetafile Emf(SetEnhMetaFileBits(Total, F.data()));
    if (!Emf.Get()) return TPictureStatus::Damaged;
    return PlayMetafile(Emf.Get(), MmW, MmH, D);
}

// The same for Windows metafiles, whose conversion plays them: the
// parameter words each fixed record needs.
bool WinRecordPlayable(const unsigned char* Params, std::uint16_t Function, unsigned long long Words)
{
    static const struct {
        std::uint16_t Function, Words;
    } Fixed[] = {
        {0x0000, 0}, // end
        {META_SETBKCOLOR, 2},        {META_SETBKMODE, 1},         {META_SETMAPMODE, 1},
        {META_SETROP2, 1},           {META_SETPOLYFILLMODE, 1},   {META_SETSTRETCHBLTMODE, 1},
        {META_SETTEXTCOLOR, 2},      {META_SETTEXTALIGN, 1},      {META_SETWINDOWORG, 2},
        {META_SETWINDOWEXT, 2},      {META_SETVIEWPORTORG, 2},    {META_SETVIEWPORTEXT, 2},
        {META_OFFSETWINDOWORG, 2},   {META_OFFSETVIEWPORTORG, 2}, {META_SCALEWINDOWEXT, 4},
        {META_SCALEVIEWPORTEXT, 4},  {META_LINETO, 2},            {META_MOVETO, 2},
        {META_EXCLUDECLIPRECT, 4},   {META_INTERSECTCLIPRECT, 4}, {META_ARC, 8},
        {META_PIE, 8},               {META_CHORD, 8},             {META_ELLIPSE, 4},
        {META_RECTANGLE, 4},         {META_ROUNDRECT, 6},         {META_SAVEDC, 0},
        {META_RESTOREDC, 1},         {META_SELECTOBJECT, 1},      {META_DELETEOBJECT, 1},
        {META_CREATEPENINDIRECT, 5}, {META_CREATEBRUSHINDIRECT, 4},
    };
    // Words counts the parameter words after the function number. A longer record than needed is
    // accepted, a shorter one is not.
    for (const auto& F : Fixed)
        if (F.Function == Function) return Words >= F.Words;
    // One count word is followed by two words for each point: 9 words hold (9 - 1) / 2 = 4 points.
    // Words is tested before the count is read.
    if (Function == META_POLYGON || Function == META_POLYLINE) return Words >= 1 && U16(Params) <= (Words - 1) / 2;
    if (Function == META_POLYPOLYGON) {
        if (Words < 1 || U16(Params) > Words - 1) return false;
        const unsigned long long Polys = U16(Params);
        unsigned long long Points = 0;
        for (unsigned long long I = 0; I < Polys; ++I) Points += U16(Params + 2 + I * 2);
        // Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words, and (17 - 1 - 2) / 2 = 7
        // admits just these. The test above ensures that Words - 1 - Polys is not negative.
        return Points <= (Words - 1 - Polys) / 2;
    }
    return false;
}

// Windows metafile with the placeable header: a bounding box in its own
// units and how many of them make an inch. A plain metafile lacks both and
// says nothing about its size, so it is refused rather than guessed at.
TPictureStatus DecodeWinMetafile(const TBytes& F, TDecoded& D)
{
    D.Error = L"The file is not a valid Windows metafile.";
    constexpr size_t Placeable = 22, MetaHeader = 18;
    const size_t N = F.size();
    // Tells whether a metafile header stands at the given offset. It serves twice: to recognise a
    // plain metafile for its own message, and to check what follows the placeable header. Words is
    // the header's size, 9 words being the 18 bytes of MetaHeader.
    auto IsMetaHeader = [&](size_t At) {
        if (N < At + MetaHeader) return false;
        const std::uint16_t Type = U16(&F[At]), Words = U16(&F[At + 2]), Version = U16(&F[At + 4]);
        return (Type == 1 || Type == 2) && Words == 9 && (Version == 0x100 || Version == 0x300);
    };
    if (N < Placeable || U32(&F[0]) != 0x9AC6CDD7u) {
        if (IsMetaHeader(0))
            D.Error = L"The Windows metafile has no placeable header, so its size is not known.";
        return TPictureStatus::Damaged;
    }
    std::uint16_t Sum = 0;
    // The checksum is the exclusive or of the first ten words and must equal the eleventh, at byte
    // 20.
    for (size_t I = 0; I < 20; I += 2) Sum ^= U16(&F[I]);
    if (Sum != U16(&F[20]) || !IsMetaHeader(Placeable)) return TPictureStatus::Damaged;
    const auto S16 = [&](size_t At) { return static_cast<long long>(static_cast<std::int16_t>(U16(&F[At]))); };
    // The corners are signed 16-bit values; the absolute difference also accepts a box whose sides
    // are swapped.
    const long long BoxW = std::abs(S16(10) - S16(6)), BoxH = std::abs(S16(12) - S16(8));
    const long long Inch = U16(&F[14]);
    // Inch is a divisor below.
    if (Inch == 0) return TPictureStatus::Damaged;

    const size_t Bits = Placeable, Avail = N - Bits;
    // Lengths in this format count 16-bit words. Doubling in 64 bits keeps a large value from
    // wrapping to a small one that would pass the test.
    const unsigned long long Length = 2ULL * U32(&F[Bits + 6]);
    if (Length < MetaHeader || Length > Avail) {
        D.Error = L"The Windows metafile is incomplete.";
        return TPictureStatus::Damaged;
    }
    // As for enhanced metafiles: an object slot past the table is refused.
    static const std::uint16_t Slots[] = {META_SELECTOBJECT, META_DELETEOBJECT, META_SELECTPALETTE,
                                          META_SELECTCLIPREGION};
    const std::uint32_t Objects = U16(&F[Bits + 10]);
    bool Ended = false, Playable = true;
    // Pos counts from the metafile header, not from the start of the file, so each access adds
    // Bits. A record has at least 6 bytes, its length and function number, which also guarantees
    // that the walk moves on.
    for (size_t Pos = MetaHeader; Pos + 6 <= Length && !Ended;) {
        const unsigned long long Size = 2ULL * U32(&F[Bits + Pos]);
        const std::uint16_t Function = U16(&F[Bits + Pos + 4]);
        if (Size < 6 || Size > Length - Pos) return TPictureStatus::Damaged;
        if (Playable) Playable = WinRecordPlayable(&F[Bits + Pos + 6], Function, (Size - 6) / 2);
        // Size < 8 is tested first, because a shorter record has no parameter word to read a slot
        // number from.
        if (std::find(std::begin(Slots), std::end(Slots), Function) != std::end(Slots) &&
            (Size < 8 || U16(&F[Bits + Pos + 6]) >= Objects))
            return TPictureStatus::Damaged;
        Ended = Function == 0; // META_EOF
        Pos += static_cast<size_t>(Size);
    }
    if (!Ended) {
        D.Error = L"The Windows metafile is incomplete.";
        return TPictureStatus::Damaged;
    }
    // Through 0.01 mm, so the file measures as the enhanced metafile made of it does.
    const long long MmW = ScaleRounded(BoxW, HundredthMmPerInch, Inch);
    // A box of 1440 units at 1440 to the inch becomes 2540 hundredths, which PlayMetafile measures
    // as 96 pixels at 96 per inch.
    const long long MmH = ScaleRounded(BoxH, HundredthMmPerInch, Inch);
    if (!Playable) return PlayMetafile(nullptr, MmW, MmH, D);
    // The extents fit a LONG: a box side is at most 65535 units, and even at one unit per inch
    // that makes 166458900.
    const METAFILEPICT Pict{MM_ANISOTROPIC, static_cast<LONG>(MmW), static_cast<LONG>(MmH), nullptr};
    TEnhMetafile Emf(SetWinMetaFileBits(static_cast<UINT>(Length), F.data() + Bits, nullptr, &Pict));
    if (!Emf.Get()) return TPictureStatus::Damaged;
    return PlayMetafile(Emf.Get(), MmW, MmH, D);
}

std::wstring LowerExt(const std::wstring& FileName)
{
    const auto Sep = FileName.find_last_of(L"\\/:");
    const auto Dot = FileName.rfind(L'.');
    // A dot before the last separator belongs to a folder: "C:\v1.2\logo" has no extension, while
    // "C:\v1.2\Logo.BMP" gives ".bmp".
    if (Dot == std::wstring::npos || (Sep != std::wstring::npos && Dot < Sep)) return {};
    std::wstring E = FileName.substr(Dot);
    // Only the letters A to Z are lowered, so the result does not depend on the user's language
    // settings.
    for (auto& C : E)
        if (C >= L'A' && C <= L'Z') C = static_cast<wchar_t>(C - L'A' + L'a');
    return E;
}

} // namespace

TPictureFormat PictureFormatOf(const std::wstring& FileName)
{
    static const struct {
        const wchar_t* Ext;
        TPictureFormat Format;
    } Table[] = {
        {L".bmp", TPictureFormat::Bitmap}, {L".dib", TPictureFormat::Bitmap}, {L".ico", TPictureFormat::Icon},
        {L".jpg", TPictureFormat::Jpeg},   {L".jpeg", TPictureFormat::Jpeg},  {L".jpe", TPictureFormat::Jpeg},
        {L".jfif", TPictureFormat::Jpeg},  {L".gif", TPictureFormat::Gif},    {L".emf", TPictureFormat::EnhMetafile},
        {L".wmf", TPictureFormat::Metafile},
    };
    // The name alone decides the format. A file with the wrong extension reaches the wrong decoder
    // and is reported as damaged.
    const std::wstring E = LowerExt(FileName);
    for (const auto& R : Table)
        if (E == R.Ext) return R.Format;
    return TPictureFormat::Unknown;
}

TPicture::TPicture(TPicture&& Other) noexcept
    : FWidth(Other.FWidth), FHeight(Other.FHeight), FBitmap(Other.FBitmap), FStatus(Other.FStatus),
      FError(std::move(Other.FError))
{
    // The source gives the bitmap up, so that one object alone deletes it. Its status is left as
    // it was.
    Other.FBitmap = nullptr;
    Other.FWidth = Other.FHeight = 0;
}

TPicture& TPicture::operator=(TPicture&& Other) noexcept
{
    // Without this test a move onto itself would delete the bitmap in Clear and lose the size and
    // text.
    if (this != &Other) {
        Clear();
        FWidth = Other.FWidth;
        FHeight = Other.FHeight;
        FBitmap = Other.FBitmap;
        FStatus = Other.FStatus;
        FError = std::move(Other.FError);
        Other.FBitmap = nullptr;
        Other.FWidth = Other.FHeight = 0;
    }
    return *this;
}

// Deletes the bitmap and returns to the empty state, whose status is Ok. A caller that wants to
// report a failure has to set the status after this call.
void TPicture::Clear() noexcept
{
    if (FBitmap) DeleteObject(FBitmap);
    FBitmap = nullptr;
    FWidth = FHeight = 0;
    FStatus = TPictureStatus::Ok;
    FError.clear();
}

// Hands the bitmap to the caller, who must delete it. Size and status stay, and a second call
// gives null.
HBITMAP TPicture::ReleaseBitmap() noexcept
{
    HBITMAP B = FBitmap;
    FBitmap = nullptr;
    return B;
}

TPictureStatus TPicture::LoadFromFile(const std::wstring& FileName) noexcept
{
    // The old picture goes first, so a failed load leaves nothing of it behind.
    Clear();
    try {
        using TDecoder = TPictureStatus (*)(const TBytes&, TDecoded&);
        TDecoder Decoder = nullptr;
        switch (PictureFormatOf(FileName)) {
        case TPictureFormat::Bitmap: Decoder = DecodeBitmap; break;
        case TPictureFormat::Icon: Decoder = DecodeIcon; break;
        case TPictureFormat::Jpeg: Decoder = DecodeJpeg; break;
        case TPictureFormat::Gif: Decoder = DecodeGif; break;
        case TPictureFormat::EnhMetafile: Decoder = DecodeEnhMetafile; break;
        case TPictureFormat::Metafile: Decoder = DecodeWinMetafile; break;
        case TPictureFormat::Unknown: break;
        }
        TBytes Bytes;
        std::wstring Error;
        // Reading comes before the test for a decoder, so a missing file is reported as CannotOpen
        // even when its extension is unknown as well.
        if (!ReadWholeFile(FileName, Bytes, Error)) {
            FStatus = TPictureStatus::CannotOpen;
            FError = Error;
            return FStatus;
        }
        if (!Decoder) {
            FStatus = TPictureStatus::UnknownFormat;
            FError = L"Unknown picture file extension (" + LowerExt(FileName) + L").";
            return FStatus;
        }
        TDecoded D;
        FStatus = Decoder(Bytes, D);
        if (FStatus != TPictureStatus::Ok) {
            // A decoder that failed may have left a bitmap behind, which nothing else would
            // delete.
            if (D.Bitmap) DeleteObject(D.Bitmap);
            FError = D.Error;
            return FStatus;
        }
        FWidth = D.Width;
        FHeight = D.Height;
        FBitmap = D.Bitmap;
        // FBitmap can stay null with the status Ok: above the preview limit, for a metafile that
        // is not played, or when the bitmap cannot be created. Users of the picture have to test
        // for it.
        if (!FBitmap && !D.Pixels.empty()) FBitmap = BitmapFromPixels(D);
        return FStatus;
    } catch (const std::bad_alloc&) {
        // Clear sets the status to Ok, so the failure is recorded after it. The handlers keep
        // exceptions from decoding inside this noexcept method.
        Clear();
        FStatus = TPictureStatus::Damaged;
        FError = L"Not enough memory to load the picture.";
    } catch (...) {
        Clear();
        FStatus = TPictureStatus::Damaged;
        FError = L"The picture cannot be loaded.";
    }
    return FStatus;
}
