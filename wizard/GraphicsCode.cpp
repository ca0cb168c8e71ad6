#include "GraphicsCode.h"

#include "converter/Analyzer.h"
#include "scriptgen/ScriptGen.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

#include <iterator>

namespace {

constexpr const wchar_t* Rule = L"; ########################################";
constexpr size_t BoxWidth = 42;

// One builder per block of the include; each writes exactly its lines.
class TGraphicsWriter {
public:
    TGraphicsWriter(const TGraphicsSettings& S, std::vector<std::wstring>& Lines) : S(S), L(Lines) {}

    void Write()
    {
        Banner();
        Identifier();
        Compression();
        Icons();
        LicenseSelection();
        LicenseButtons();
        Splash();
        Background();
        TextColours();
        ButtonsPicture();
        ButtonColours();
        L.push_back(L"; End of file (EOF)");
    }

private:
    void Add(std::wstring Line) { L.push_back(std::move(Line)); }
    void Blank() { L.push_back(L" "); }
    // !define S "V"T. The skin and Modern UI use the symbols inside double
    // quotes ("${MUI_ICON}"), so any text stays one NSIS word there too.
    void Quoted(const std::wstring& Symbol, const std::wstring& Value, const std::wstring& Tail = {})
    {
        Add(L"!define " + Symbol + L" " + NsisQuoteDefine(Value) + Tail);
    }
    // !define S X
    void Plain(const std::wstring& Symbol, const std::wstring& Text) { Add(L"!define " + Symbol + L" " + Text); }
    std::wstring Relative(const std::wstring& P) const { return MakeRelative(P, S.ScriptFile); }

    static std::wstring BoxLine(const std::wstring& Text)
    {
        std::wstring Line = L"; #  " + Text;
        if (Line.size() < BoxWidth - 1) Line.append(BoxWidth - 1 - Line.size(), L' ');
        return Line + L"#";
    }

    void Banner()
    {
        Add(Rule);
        Add(L"; #           Lumora for NSIS            #");
        Add(std::wstring(L"; #    General Release (") + ProductBuild + L")    #");
        Add(BoxLine(MakerCopyright));
        Add(BoxLine(ProductWebSite));
        Add(Rule);
        Add(L"; #           Graphics file              #");
        Add(Rule);
        Blank();
        Add(L"; *****************************************************************************");
        Add(L"; * This file contains settings for graphical interface. Modify them freerly. *");
        Add(L"; * Read enclosed documentation (and comments in scripts) for more details.   *");
        Add(L"; ***************************************************************************** ");
        Blank();
        Add(std::wstring(L"; Script generated with ") + WizardName + L" (v" + WizardVersion + L")");
        Add(std::wstring(L"!echo \"") + ProductName + L" (" + ProductBuild + L"). " + MakerCopyright +
            L". Graphics file.\"");
        Blank();
    }

    void Identifier()
    {
        Add(L"; Unique identifier of project: (Comment out this symbol to switch the design of installer)");
        Quoted(ProjectUidSymbol, S.LMP_UID);
        Blank();
    }

    void Compression()
    {
        Add(L"; Compression");
        if (S.IsConvert) {
            for (const auto& Line : S.CompressorLines) Add(Line);
        } else if (auto Line = CompressionLine(S.CompressionIndex); !Line.empty()) {
            Add(Line);
        }
        Blank();
    }

    void Icons()
    {
        Add(L"; Installer icon");
        Icon(L"MUI_ICON", S.MuiIconInScript, S.MuiIcon, S.InstIcon);
        Add(L"; Uninstaller icon");
        Icon(L"MUI_UNICON", S.MuiUnIconInScript, S.MuiUnIcon, S.UninstIcon);
        Blank();
    }

    // A second define of a symbol the script defines would stop makensis.
    void Icon(const std::wstring& Symbol, bool InScript, const std::wstring& Found, const std::wstring& Field)
    {
        if (InScript)
            Add(L"; " + Symbol + L" is defined in the script, where each of its builds sets its own");
        else
            Quoted(Symbol, !Found.empty() ? Found : Relative(Field));
    }

    void LicenseSelection()
    {
        Add(L"; License page selection ");
        const bool CheckBox = S.IsConvert ? S.LicenseCheckBOx : S.LicenseSelection == 1;
        const bool Radio = S.IsConvert ? S.LicenseRadiobuttons : S.LicenseSelection == 2;
        if (CheckBox) Add(L"!define MUI_LICENSEPAGE_CHECKBOX true");
        if (Radio) Add(L"!define MUI_LICENSEPAGE_RADIOBUTTONS true");
        Blank();
    }

    void LicenseButtons()
    {
        const struct {
            bool On;
            const wchar_t* Comment;
            const wchar_t* Symbol;
        } Buttons[] = {
            {S.PrintLicense, L"; Print button on License page (Use absolute path to file)", L"LUMORA_PRINT_LICENSE"},
            {S.SaveLicense, L"; Save button on License page (Use absolute path to file)", L"LUMORA_SAVE_LICENSE"},
        };
        for (const auto& B : Buttons) {
            if (!B.On) continue;
            Add(B.Comment);
            Plain(B.Symbol, NsisQuoteDefine(S.LicenseFile));
            Blank();
        }
    }

    void Splash()
    {
        if (!S.UseSplash) return;
        Add(L"; Comment out this line if you do not wish to show a splash picture");
        Quoted(L"LUMORA_SPLASH_BITMAP", Relative(S.SplashBitmap));
        Plain(L"LUMORA_SPLASH_BITMAP_TIME", std::to_wstring(S.SplashTime) + L" ; Time in miliseconds");
        Blank();
    }

    void Background()
    {
        Add(L"; Installer background picture");
        Quoted(L"LUMORA_BACKGROUND_BITMAP", Relative(S.Background), L" ; 690x496 px");
        Quoted(L"LUMORA_SMALL_BITMAP", Relative(InnerPictureName(S.Background)), L" ; 450x228 px");
        if (S.RtlLanguages) {
            Add(L"; Support for RTL languages (Note that some RTL languages require Unicode build of NSIS 2 or NSIS 3.)");
            Quoted(L"LUMORA_SMALL_BITMAP_RTL", Relative(InnerPictureName(S.Background, true)), L" ; 450x228 px");
        }
        Blank();
    }

    void TextColours()
    {
        Add(L"; Color of labels in installer - all visible texts. Format: 0xRRGGBB");
        Quoted(L"LUMORA_LABELS_TEXT_COLOR", S.TextColor);
        Add(L"; Color of headers (usually at the top of page) ");
        Quoted(L"LUMORA_HEADER_TEXT_COLOR", S.HeadersColor);
        Blank();
    }

    void ButtonsPicture()
    {
        Add(L"; See documentation for details about creating button picture");
        Quoted(L"LUMORA_BUTTON_BITMAP", Relative(S.ButtonsPicture),
               L" ; 83x104 px - 4 states: normal, focused, pressed, disabled");
        Blank();
    }

    void ButtonColours()
    {
        Add(L"; Color for button texts for Normal/Focused/Pressed/Disabled state. Format: 0xRRGGBB");
        Quoted(L"LUMORA_BUTTONS_TEXT_COLOR", S.ButtonsTextColor);
        Quoted(L"LUMORA_BUTTONS_TEXT_COLOR_FOCUSED", S.ButtonsFocusedColor);
        Quoted(L"LUMORA_BUTTONS_TEXT_COLOR_PRESSED", S.ButtonsDownColor);
        Quoted(L"LUMORA_BUTTONS_TEXT_COLOR_DISABLED", S.ButtonsDisabledColor);
        Blank();
    }

    const TGraphicsSettings& S;
    std::vector<std::wstring>& L;
};

} // namespace

std::wstring GraphicsIncludeName(const std::wstring& FilePath, const std::wstring& FileName)
{
    return FilePath + FileName + L".graphics.nsh";
}

std::wstring InnerPictureName(const std::wstring& Background, bool Rtl)
{
    // The base drops four characters (".bmp") whatever the extension's length.
    const std::wstring Base = Background.size() < 5 ? std::wstring() : Background.substr(0, Background.size() - 4);
    const auto Sep = Background.find_last_of(L"\\:");
    const auto Dot = Background.rfind(L'.');
    const std::wstring Ext =
        Dot == std::wstring::npos || (Sep != std::wstring::npos && Dot < Sep) ? std::wstring() : Background.substr(Dot);
    return Base + (Rtl ? L"-inner-rtl" : L"-inner") + Ext;
}

std::wstring PictureFolder(const std::wstring& Background)
{
    const auto Sep = Background.find_last_of(L"\\:");
    return Sep == std::wstring::npos ? std::wstring() : Background.substr(0, Sep + 1);
}

std::wstring CompressionLine(std::uint8_t CompressionIndex)
{
    static const wchar_t* const Lines[] = {L"SetCompressor zlib", L"SetCompressor bzip2", L"SetCompressor lzma",
                                           L"SetCompress off"};
    return CompressionIndex < std::size(Lines) ? Lines[CompressionIndex] : L"";
}

std::wstring SplicerParams(const wchar_t* Option, const std::wstring& Background)
{
    return std::wstring(L" ") + Option + L" \"" + Background + L"\"";
}

TGraphicsSettings SettingsFromAnalyzer(const TAnalyzer& Analyzer)
{
    TGraphicsSettings S;
    S.LMP_UID = Analyzer.LMP_UID;
    S.IsConvert = Analyzer.IsConvert;
    S.LicenseCheckBOx = Analyzer.LicenseCheckBOx;
    S.LicenseRadiobuttons = Analyzer.LicenseRadiobuttons;
    S.MuiIcon = Analyzer.MuiIcon;
    S.MuiUnIcon = Analyzer.MuiUnIcon;
    S.MuiIconInScript = Analyzer.MuiIconInScript;
    S.MuiUnIconInScript = Analyzer.MuiUnIconInScript;
    S.CompressorLines = Analyzer.CompressorLines;
    return S;
}

std::vector<std::wstring> GraphicsCodeLines(const TGraphicsSettings& Settings)
{
    std::vector<std::wstring> Lines;
    TGraphicsWriter(Settings, Lines).Write();
    return Lines;
}
