#pragma once
// What every subsystem shares: the wizard's mode, the script record and the
// product constants.
#include <cstdint>
#include <string>

enum class TConvertMode : std::uint8_t { enNone = 0, enOpenFile = 1, enNewFile = 2 };
using enum TConvertMode;

struct TScriptFile {
    bool IsLMProjectDefined = false; // never set or read
    std::wstring FileName;           // the script to convert
    TConvertMode ConvertMode = enNone;
    std::wstring LM_UID;             // never set or read
};

inline constexpr const wchar_t* WizardName = L"Lumora Wizard for NSIS";
inline constexpr const wchar_t* WizardVersion = L"1.17.01";
inline constexpr const wchar_t* ProductName = L"Lumora for NSIS";
inline constexpr const wchar_t* ProductBuild = L"Build 2022.1";
inline constexpr const wchar_t* ProductVersion = L"20.22.1.0";
inline constexpr const wchar_t* RequiredNsis = L"NSIS 3 (Recommended!), NSIS 2 (Ansi or Unicode)";

// The host program this edition of the library is made for.
inline constexpr const wchar_t* HostName = L"Quillon";
inline constexpr const wchar_t* HostEdition = L"Quillon edition";
inline constexpr const wchar_t* HostVersions = L"1.0.0.1 ~ 1.0.2.7";

// Addresses of the maker and the product. Settings of the build, not of the user.
inline constexpr const wchar_t* ProductWebSite = L"https://www.lumora-nsis.example/";
inline constexpr const wchar_t* MakerWebSite = L"https://www.lumora-software.example/";
inline constexpr const wchar_t* MakerCopyright = L"Copyright (C) Lumora Software";
// The version feed: version.xml at the root of the product's web site.
inline constexpr const wchar_t* UpdateUrl = L"https://www.lumora-nsis.example/version.xml";

// Reads "0xRRGGBB" or "RRGGBB"; Color (red in the low byte) changes only on success.
bool TryHexToColor(const std::wstring& S, std::uint32_t& Color);
