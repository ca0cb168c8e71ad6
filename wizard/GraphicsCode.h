#pragma once
// The text of the graphics include (<script>.graphics.nsh): the skin settings
// of a project as NSIS defines. Portable: the wizard fills a TGraphicsSettings
// from its controls and its converter object; the file itself is written by
// the caller.
#include <cstdint>
#include <string>
#include <vector>

class TAnalyzer;

struct TGraphicsSettings {
    // From the converter object (a new-script run carries only the identifier).
    std::wstring LMP_UID;
    bool IsConvert = false;
    bool LicenseCheckBOx = false;
    bool LicenseRadiobuttons = false;
    std::wstring MuiIcon;
    std::wstring MuiUnIcon;
    // The converted script defines the symbol itself, in each of its builds:
    // the include defines none.
    bool MuiIconInScript = false;
    bool MuiUnIconInScript = false;
    // A conversion keeps the script's own compression: the lines the rewrite
    // took out of it, in their order; none when the script set none.
    std::vector<std::wstring> CompressorLines;

    // A new script's compression code: 0 zlib, 1 bzip2, 2 lzma, 3 off, other none.
    std::uint8_t CompressionIndex = 0;

    // The wizard's fields, as shown.
    std::wstring InstIcon;
    std::wstring UninstIcon;
    int LicenseSelection = 0; // position of the first checked child of the acceptance group
    bool PrintLicense = false;
    bool SaveLicense = false;
    std::wstring LicenseFile;
    bool UseSplash = false;
    std::wstring SplashBitmap;
    int SplashTime = 0; // milliseconds
    std::wstring Background;
    bool RtlLanguages = false;
    std::wstring TextColor;
    std::wstring HeadersColor;
    std::wstring ButtonsPicture;
    std::wstring ButtonsTextColor;
    std::wstring ButtonsFocusedColor;
    std::wstring ButtonsDownColor;
    std::wstring ButtonsDisabledColor;

    // The script the paths are made relative to; empty keeps them as they are.
    std::wstring ScriptFile;
};

// Settings that carry the converter object's findings (identifier, licence
// flags, icons, compressor lines); the rest keeps its defaults.
TGraphicsSettings SettingsFromAnalyzer(const TAnalyzer& Analyzer);

// FilePath (with its trailing backslash) + FileName + ".graphics.nsh".
std::wstring GraphicsIncludeName(const std::wstring& FilePath, const std::wstring& FileName);
// The inner picture that the cutting tool makes from the background:
// "C:\Pics\bg.bmp" gives "C:\Pics\bg-inner.bmp", or "C:\Pics\bg-inner-rtl.bmp".
std::wstring InnerPictureName(const std::wstring& Background, bool Rtl = false);
// The folder of a picture, up to and including its last "\" or ":".
std::wstring PictureFolder(const std::wstring& Background);
// The compression line of a code, empty for none.
std::wstring CompressionLine(std::uint8_t CompressionIndex);
// The cutting tool's parameters: " -c " or " -r " and the picture in double quotes.
std::wstring SplicerParams(const wchar_t* Option, const std::wstring& Background);

// Every line of the include, in order.
std::vector<std::wstring> GraphicsCodeLines(const TGraphicsSettings& Settings);
