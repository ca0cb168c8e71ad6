#pragma once
// Reading and writing text files the way the library does everywhere: a
// UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects the encoding, else the
// ANSI code page; written lines end in CR LF.
#include <string>
#include <vector>

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Decodes file bytes; Encoding receives what the mark said (Ansi when none).
// What is not text in that encoding becomes U+FFFD, and a last odd byte of
// UTF-16 is dropped: readers that must not change a byte ask BrokenText first.
std::wstring DecodeText(const std::string& Bytes, TTextEncoding& Encoding);
// Whether the bytes are not whole text of the encoding their mark names: true
// for UTF-8 with an invalid sequence and for UTF-16 of an odd byte count;
// Encoding receives the encoding. Bytes without a mark are ANSI, which any
// bytes are.
bool BrokenText(const std::string& Bytes, TTextEncoding& Encoding);
// Encodes text, with the byte-order mark of the encoding (none for Ansi).
// In the ANSI code page a character it lacks is lost: writers choose their
// encoding with FitsAnsi or ScriptEncodings first.
std::string EncodeText(const std::wstring& Text, TTextEncoding Encoding);

// The text comes back unchanged through the ANSI code page.
bool FitsAnsi(const std::wstring& Text);

// What a script and its graphics include are written in. The script keeps
// the encoding it was read in (a new script: ANSI). The include follows it:
// UTF-8 with a mark beside a script with a mark, which makensis 3 reads on any
// code page; ANSI beside an ANSI script, as stored projects and makensis 2
// expect. When either text would not fit the ANSI code page, both become
// UTF-8 with a mark, so that no character is lost.
struct TScriptEncodings {
    TTextEncoding Script;
    TTextEncoding Include;
};
TScriptEncodings ScriptEncodings(TTextEncoding ScriptRead, const std::wstring& ScriptText,
                                 const std::wstring& IncludeText);

// Splits at CR LF, single CR or single LF. A final line break gives no empty last line.
std::vector<std::wstring> SplitLines(const std::wstring& Text);
// Joins with CR LF after every line (the last one too).
std::wstring JoinLines(const std::vector<std::wstring>& Lines);

bool LoadTextFile(const std::wstring& Path, std::vector<std::wstring>& Lines, TTextEncoding& Encoding);
// Written whole or not at all (TStagedFile): a failure leaves the file as it
// was. Fails, writing nothing, when Ansi is asked for a text that does not fit it.
bool SaveTextFile(const std::wstring& Path, const std::vector<std::wstring>& Lines,
                  TTextEncoding Encoding = TTextEncoding::Ansi);
