#pragma once
// Small metafiles made on the spot for the picture tests: an enhanced one
// recorded through GDI, and a placeable Windows metafile built byte by byte.
// Both show a blue left half and a red right half.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <string>

inline int ScreenPixelsPerInchForTests()
{
    HDC Dc = GetDC(nullptr);
    const int Ppi = GetDeviceCaps(Dc, LOGPIXELSY);
    ReleaseDC(nullptr, Dc);
    return Ppi;
}

// W x H pixels at the screen's resolution, with Text on top when given.
inline bool WriteEnhMetafile(const std::wstring& File, int W, int H, const wchar_t* Text = nullptr)
{
    const int Ppi = ScreenPixelsPerInchForTests();
    const RECT Frame{0, 0, MulDiv(W, 2540, Ppi), MulDiv(H, 2540, Ppi)};
    HDC Dc = CreateEnhMetaFileW(nullptr, File.c_str(), &Frame, nullptr);
    if (!Dc) return false;
    // Drawn in the frame's own units, so the halves do not depend on the
    // reference screen's physical size; y grows upwards here.
    SetMapMode(Dc, MM_HIMETRIC);
    HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 255)), Red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ OldPen = SelectObject(Dc, GetStockObject(NULL_PEN));
    HGDIOBJ OldBrush = SelectObject(Dc, Blue);
    Rectangle(Dc, 0, 0, Frame.right / 2 + 1, -Frame.bottom - 1);
    SelectObject(Dc, Red);
    Rectangle(Dc, Frame.right / 2, 0, Frame.right + 1, -Frame.bottom - 1);
    if (Text) TextOutW(Dc, 100, -100, Text, static_cast<int>(wcslen(Text)));
    SelectObject(Dc, OldBrush);
    SelectObject(Dc, OldPen);
    DeleteObject(Blue);
    DeleteObject(Red);
    HENHMETAFILE Emf = CloseEnhMetaFile(Dc);
    if (!Emf) return false;
    DeleteEnhMetaFile(Emf);
    return true;
}

// A bounding box of BoxW x BoxH units, Inch of them per inch.
inline std::string PlaceableWmf(int BoxW, int BoxH, int Inch)
{
    std::string Records;
    std::uint32_t MaxRecord = 0;
    auto Put16 = [](std::string& S, unsigned V) {
        S += static_cast<char>(V & 0xFF);
        S += static_cast<char>((V >> 8) & 0xFF);
    };
    auto Record = [&](unsigned Function, std::initializer_list<unsigned> Words) {
        const std::uint32_t Size = 3 + static_cast<std::uint32_t>(Words.size());
        MaxRecord = std::max(MaxRecord, Size);
        Put16(Records, Size & 0xFFFF);
        Put16(Records, Size >> 16);
        Put16(Records, Function);
        for (unsigned W : Words) Put16(Records, W);
    };
    const unsigned Half = static_cast<unsigned>(BoxW / 2);
    Record(0x020B, {0, 0});                                               // SetWindowOrg
    Record(0x020C, {static_cast<unsigned>(BoxH), static_cast<unsigned>(BoxW)}); // SetWindowExt
    Record(0x02FA, {5, 0, 0, 0, 0});                                      // CreatePenIndirect, null pen: 0
    Record(0x012D, {0});                                                  // SelectObject
    Record(0x02FC, {0, 0x0000, 0x00FF, 0});                               // CreateBrushIndirect, blue: 1
    Record(0x012D, {1});
    Record(0x041B, {static_cast<unsigned>(BoxH + 1), Half + 1, 0, 0});    // Rectangle: bottom, right, top, left
    Record(0x02FC, {0, 0x00FF, 0x0000, 0});                               // red: 2
    Record(0x012D, {2});
    Record(0x041B, {static_cast<unsigned>(BoxH + 1), static_cast<unsigned>(BoxW + 1), 0, Half});
    Record(0x0000, {});                                                   // end

    std::string B;
    Put16(B, 0xCDD7);
    Put16(B, 0x9AC6);
    for (unsigned W : {0u, 0u, 0u, static_cast<unsigned>(BoxW), static_cast<unsigned>(BoxH),
                       static_cast<unsigned>(Inch), 0u, 0u})
        Put16(B, W); // handle, left, top, right, bottom, units per inch, reserved
    unsigned Sum = 0;
    for (size_t I = 0; I < 20; I += 2)
        Sum ^= static_cast<unsigned char>(B[I]) | static_cast<unsigned char>(B[I + 1]) << 8;
    Put16(B, Sum);
    const std::uint32_t Words = 9 + static_cast<std::uint32_t>(Records.size() / 2);
    for (unsigned W : {1u, 9u, 0x300u, Words & 0xFFFF, Words >> 16, 3u, MaxRecord & 0xFFFF, MaxRecord >> 16, 0u})
        Put16(B, W); // memory metafile, header words, version, size, objects, largest record, unused
    return B + Records;
}
