/*
 * Turns the bytes of a text file into lines and back. Loading picks a decoder by the mark at the
 * start of the bytes and cuts the wide text at its line breaks; saving joins the lines, refuses
 * ANSI for a text it cannot hold, encodes, and hands the bytes to a TStagedFile. Nothing is kept
 * between calls: the encoding found on loading goes out to the caller, who needs it to save the
 * file in the same form.
 */
#include "TextFile.h"

#include "Platform.h"
#include "StagedFile.h"

namespace {

// Well-formed UTF-8 as Unicode defines it: no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing beyond U+10FFFF.
bool ValidUtf8(const std::string& Bytes, size_t Start)
{
    const size_t N = Bytes.size();
    for (size_t I = Start; I < N;) {
        const unsigned B = static_cast<unsigned char>(Bytes[I]);
        if (B < 0x80) { ++I; continue; }
        // In three- and four-byte sequences, narrowing the second byte is enough to shut out
        // overlong forms, surrogates and values past the end. E0 A0 80 is U+0800, the first
        // character that needs three bytes, so E0 9F is refused.
        unsigned Lo = 0x80, Hi = 0xBF; // the range of the second byte
        size_t Len;
        // C0 and C1 could only begin overlong forms of ASCII, so they fall to the last branch,
        // with stray continuation bytes and F5..FF.
        if (B >= 0xC2 && B <= 0xDF) Len = 2;
        else if (B >= 0xE0 && B <= 0xEF) {
            Len = 3;
            if (B == 0xE0) Lo = 0xA0;
            if (B == 0xED) Hi = 0x9F;
        } else if (B >= 0xF0 && B <= 0xF4) {
            Len = 4;
            if (B == 0xF0) Lo = 0x90;
            if (B == 0xF4) Hi = 0x8F;
        } else {
            return false;
        }
        // Must come before the loop, which reads up to Bytes[I + Len - 1].
        if (I + Len > N) return false;
        for (size_t K = 1; K < Len; ++K) {
            const unsigned C = static_cast<unsigned char>(Bytes[I + K]);
            if (C < (K == 1 ? Lo : 0x80u) || C > (K == 1 ? Hi : 0xBFu)) return false;
        }
        I += Len;
    }
    return true;
}

std::wstring FromUtf16(const std::string& Bytes, size_t Start, bool BigEndian)
{
    std::u16string Units;
    // Units are built from single bytes, so the result does not depend on the byte order of the
    // machine.
    for (size_t I = Start; I + 1 < Bytes.size(); I += 2) {
        auto A = static_cast<unsigned char>(Bytes[I]), B = static_cast<unsigned char>(Bytes[I + 1]);
        Units += static_cast<char16_t>(BigEndian ? (A << 8) | B : (B << 8) | A);
    }
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(Units.begin(), Units.end());
    } else {
        std::wstring R;
        for (size_t I = 0; I < Units.size(); ++I) {
            char32_t C = Units[I];
            if (C >= 0xD800 && C < 0xDC00 && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] < 0xE000)
                C = 0x10000 + ((C - 0xD800) << 10) + (Units[++I] - 0xDC00);
            R += static_cast<wchar_t>(C);
        }
        return R;
    }
}

std::string ToUtf16(const std::wstring& Text, bool BigEndian)
{
    std::u16string Units;
    for (wchar_t W : Text) {
        auto C = static_cast<char32_t>(W);
        // With a two-byte wchar_t the text already holds surrogate pairs, which pass through unit
        // by unit. With four bytes U+1F600 becomes 0xF600, then D83D (0xF600 >> 10 is 0x3D) and
        // DE00 (the low ten bits are 0x200).
        if (C >= 0x10000 && sizeof(wchar_t) == 4) {
            C -= 0x10000;
            Units += static_cast<char16_t>(0xD800 + (C >> 10));
            Units += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
        } else {
            Units += static_cast<char16_t>(C);
        }
    }
    std::string R;
    R.reserve(Units.size() * 2 + 2);
    R += BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t U : Units) {
        char Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
        if (BigEndian) { R += Hi; R += Lo; } else { R += Lo; R += Hi; }
    }
    return R;
}

TTextEncoding MarkOf(const std::string& Bytes)
{
    // rfind with position 0 compares at the start only, and bytes shorter than a mark do not match
    // it. An empty file is therefore Ansi.
    if (Bytes.rfind("\xEF\xBB\xBF", 0) == 0) return TTextEncoding::Utf8;
    if (Bytes.rfind("\xFF\xFE", 0) == 0) return TTextEncoding::Utf16LE;
    if (Bytes.rfind("\xFE\xFF", 0) == 0) return TTextEncoding::Utf16BE;
    return TTextEncoding::Ansi;
}

} // namespace

std::wstring DecodeText(const std::string& Bytes, TTextEncoding& Encoding)
{
    switch (Encoding = MarkOf(Bytes)) {
    // The three bytes of the mark are left out, else they would come back as a character of the
    // first line.
    case TTextEncoding::Utf8: return platform::Utf8ToWide(Bytes.substr(3));
    case TTextEncoding::Utf16LE: return FromUtf16(Bytes, 2, false);
    case TTextEncoding::Utf16BE: return FromUtf16(Bytes, 2, true);
    case TTextEncoding::Ansi: break;
    }
    return platform::AnsiToWide(Bytes);
}

bool BrokenText(const std::string& Bytes, TTextEncoding& Encoding)
{
    switch (Encoding = MarkOf(Bytes)) {
    case TTextEncoding::Utf8: return !ValidUtf8(Bytes, 3);
    case TTextEncoding::Utf16LE:
    // The mark itself is two bytes, so the parity of the whole size is that of the text.
    case TTextEncoding::Utf16BE: return Bytes.size() % 2 != 0;
    case TTextEncoding::Ansi: break;
    }
    return false;
}

std::string EncodeText(const std::wstring& Text, TTextEncoding Encoding)
{
    switch (Encoding) {
    case TTextEncoding::Utf8: return "\xEF\xBB\xBF" + platform::WideToUtf8(Text);
    case TTextEncoding::Utf16LE: return ToUtf16(Text, false);
    case TTextEncoding::Utf16BE: return ToUtf16(Text, true);
    case TTextEncoding::Ansi: break;
    }
    return platform::WideToAnsi(Text);
}

// The code page has no answer for a character it lacks but a substitute, which differs from the
// original on the way back.
bool FitsAnsi(const std::wstring& Text) { return platform::AnsiToWide(platform::WideToAnsi(Text)) == Text; }

TScriptEncodings ScriptEncodings(TTextEncoding ScriptRead, const std::wstring& ScriptText,
                                 const std::wstring& IncludeText)
{
    // Either text alone is enough to move both files to UTF-8. A script that was read with a mark
    // skips the test, since its encoding can hold both.
    if (ScriptRead == TTextEncoding::Ansi && (!FitsAnsi(ScriptText) || !FitsAnsi(IncludeText)))
        ScriptRead = TTextEncoding::Utf8;
    // The include is never UTF-16: a Utf16LE script gives {Utf16LE, Utf8}.
    return {ScriptRead, ScriptRead == TTextEncoding::Ansi ? TTextEncoding::Ansi : TTextEncoding::Utf8};
}

std::vector<std::wstring> SplitLines(const std::wstring& Text)
{
    std::vector<std::wstring> Lines;
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != L'\r' && Text[I] != L'\n') continue;
        Lines.emplace_back(Text, Start, I - Start);
        // Steps over the LF of a CR LF, which would otherwise count as a second break and add an
        // empty line.
        if (Text[I] == L'\r' && I + 1 < Text.size() && Text[I + 1] == L'\n') ++I;
        Start = I + 1;
    }
    // After a final break Start equals the size and nothing is added; an empty text gives no lines
    // at all.
    if (Start < Text.size()) Lines.emplace_back(Text, Start);
    return Lines;
}

// Not an exact inverse of SplitLines: "a\nb" comes back as "a\r\nb\r\n".
std::wstring JoinLines(const std::vector<std::wstring>& Lines)
{
    size_t Size = 0;
    for (const auto& L : Lines) Size += L.size() + 2;
    std::wstring R;
    R.reserve(Size);
    for (const auto& L : Lines) {
        R += L;
        R += L"\r\n";
    }
    return R;
}

bool LoadTextFile(const std::wstring& Path, std::vector<std::wstring>& Lines, TTextEncoding& Encoding)
{
    std::string Bytes;
    // On failure Lines and Encoding keep what they held.
    if (!platform::ReadFileBytes(Path, Bytes)) return false;
    Lines = SplitLines(DecodeText(Bytes, Encoding));
    return true;
}

bool SaveTextFile(const std::wstring& Path, const std::vector<std::wstring>& Lines, TTextEncoding Encoding)
{
    const std::wstring Text = JoinLines(Lines);
    if (Encoding == TTextEncoding::Ansi && !FitsAnsi(Text)) return false;
    TStagedFile File(Path);
    // When Replace fails, the destructor of File removes the temporary that Write made.
    return File.Write(EncodeText(Text, Encoding)) && File.Replace();
}
