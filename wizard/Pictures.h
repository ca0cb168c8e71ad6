#pragma once
// Picture files of the wizard's graphics pages: their size, for the page
// checks, and a bitmap for the previews. The decoder is chosen by the file's
// extension: Windows bitmap, icon, JPEG (libjpeg-turbo), GIF (giflib), and
// enhanced and placeable Windows metafiles (played by GDI).
// A file that cannot be read or decoded gives a status and a text, never an
// exception and never an end of the host process.
#include <windows.h>

#include <string>

enum class TPictureFormat { Unknown, Bitmap, Icon, Jpeg, Gif, EnhMetafile, Metafile };

// ".bmp"/".dib", ".ico", ".jpg"/".jpeg"/".jpe"/".jfif", ".gif", ".emf", ".wmf",
// in any case.
TPictureFormat PictureFormatOf(const std::wstring& FileName);

enum class TPictureStatus {
    Ok,            // size known; Bitmap() is set unless the picture is too large to preview
    CannotOpen,    // the file is missing, locked or unreadable
    UnknownFormat, // no decoder for the extension
    Damaged,       // the data is not a picture of its format
};

class TPicture {
public:
    TPicture() = default;
    ~TPicture() { Clear(); }
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    TPicture(TPicture&& Other) noexcept;
    TPicture& operator=(TPicture&& Other) noexcept;

    // Replaces what the picture held; on failure it is left empty.
    TPictureStatus LoadFromFile(const std::wstring& FileName) noexcept;
    void Clear() noexcept;

    bool Empty() const { return FWidth == 0 && FHeight == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // 32-bit top-down DIB section owned by the picture; null when empty,
    // larger than MaxPreviewPixels, or a metafile with records (text,
    // bitmaps) that are not checked before playing.
    HBITMAP Bitmap() const { return FBitmap; }
    // Hands the bitmap over to a caller that frees it with DeleteObject.
    HBITMAP ReleaseBitmap() noexcept;
    TPictureStatus Status() const { return FStatus; }
    // Why the last load failed, in English ("Cannot open file ..." and the like).
    const std::wstring& ErrorText() const { return FError; }

    static constexpr long long MaxPreviewPixels = 32LL * 1024 * 1024;

private:
    int FWidth = 0, FHeight = 0;
    HBITMAP FBitmap = nullptr;
    TPictureStatus FStatus = TPictureStatus::Ok;
    std::wstring FError;
};
