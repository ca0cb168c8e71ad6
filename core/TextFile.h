#pragma once
// Reading and writing text files the way the library does everywhere: a
// UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects the encoding, else the
// ANSI code page; written lines end in CR LF.
#include <string>
#include <vector>

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Decodes file bytes; Encoding receives what the mark said (Ansi when none).
std::wstring DecodeText(const std::string& Bytes, TTextEncoding& Encoding);
// Encodes text, with the byte-order mark of the encoding (none for Ansi).
std::string EncodeText(const std::wstring& Text, TTextEncoding Encoding);

// Splits at CR LF, single CR or single LF. A final line break gives no empty last line.
std::vector<std::wstring> SplitLines(const std::wstring& Text);
// Joins with CR LF after every line (the last one too).
std::wstring JoinLines(const std::vector<std::wstring>& Lines);

bool LoadTextFile(const std::wstring& Path, std::vector<std::wstring>& Lines, TTextEncoding& Encoding);
bool SaveTextFile(const std::wstring& Path, const std::vector<std::wstring>& Lines,
                  TTextEncoding Encoding = TTextEncoding::Ansi);
