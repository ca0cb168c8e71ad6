/*
 * Reads a colour from hex digits, two for each part in the order red, green, blue.
 */
#include "UGlobals.h"

namespace {
// The value 0 to 15, or -1 for a character that is no hex digit.
int HexDigit(wchar_t C)
{
    if (C >= L'0' && C <= L'9') return C - L'0';
    if (C >= L'a' && C <= L'f') return C - L'a' + 10;
    if (C >= L'A' && C <= L'F') return C - L'A' + 10;
    return -1;
}
} // namespace

bool TryHexToColor(const std::wstring& S, std::uint32_t& Color)
{
    size_t Start;
    if (S.size() == 8 && S.compare(0, 2, L"0x") == 0) Start = 2;
    else if (S.size() == 6) Start = 0;
    else return false;
    std::uint32_t Parts[3];
    for (int I = 0; I < 3; ++I) {
        int Hi = HexDigit(S[Start + 2 * I]), Lo = HexDigit(S[Start + 2 * I + 1]);
        if (Hi < 0 || Lo < 0) return false;
        Parts[I] = static_cast<std::uint32_t>(Hi * 16 + Lo);
    }
    // "FF8000" gives 255 + 128 * 256 + 0 = 0x0080FF.
    Color = Parts[0] + Parts[1] * 256 + Parts[2] * 65536;
    return true;
}
