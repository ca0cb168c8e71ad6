#pragma once
// The script converter: checks an existing Modern UI script and rewrites it
// in place, as a line list, so that it uses the Lumora skin.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptLines.h"
#include "scriptgen/SkinLib.h"

enum class TResultCode : std::uint8_t {
    OK = 0,
    Error = 1,
    WithWarnings = 2,
    Mui2Missing = 3,
    UnknownError = 4,
    AnalyzeInProgress = 5,
    Used_INSTALLOPTIONS = 6,
};

// Keywords of the converter; the first three are read by the wizard and the
// graphics include writer as well.
inline constexpr const wchar_t* ProjectUidSymbol = L"LUMORA_PROJECT_UID";
inline constexpr const wchar_t* MuiNsh = L"MUI.nsh";
inline constexpr const wchar_t* Mui2Nsh = L"MUI2.nsh";

namespace keyword {
inline constexpr const wchar_t* Define = L"!define";
inline constexpr const wchar_t* InsertMacro = L"!insertmacro";
inline constexpr const wchar_t* Include = L"!include";
inline constexpr const wchar_t* ProductName = L"PRODUCT_NAME";
inline constexpr const wchar_t* ProductVersion = L"PRODUCT_VERSION";
inline constexpr const wchar_t* ProductPublisher = L"PRODUCT_PUBLISHER";
inline constexpr const wchar_t* ProductWebSite = L"PRODUCT_WEB_SITE";
inline constexpr const wchar_t* Name = L"Name";
inline constexpr const wchar_t* OutFile = L"OutFile";
inline constexpr const wchar_t* MuiInstallOptions = L"MUI_INSTALLOPTIONS";
inline constexpr const wchar_t* InstallOptions = L"INSTALLOPTIONS";
inline constexpr const wchar_t* WasDefined = L"was defined";
inline constexpr const wchar_t* Function = L"Function";
inline constexpr const wchar_t* OnInit = L".onInit";
inline constexpr const wchar_t* UnOnInit = L"un.onInit";
inline constexpr const wchar_t* OnGUIEnd = L"onGUIEnd";
inline constexpr const wchar_t* UnOnGUIEnd = L"un.onGUIEnd";
inline constexpr const wchar_t* Section = L"Section";
inline constexpr const wchar_t* XPStyle = L"XPStyle";
inline constexpr const wchar_t* MuiIcon = L"MUI_ICON";
inline constexpr const wchar_t* MuiUnIcon = L"MUI_UNICON";
inline constexpr const wchar_t* LicenseCheckBox = L"MUI_LICENSEPAGE_CHECKBOX";
inline constexpr const wchar_t* LicenseRadioButtons = L"MUI_LICENSEPAGE_RADIOBUTTONS";
inline constexpr const wchar_t* Unicode = L"Unicode";
inline constexpr const wchar_t* True = L"True";
inline constexpr const wchar_t* False = L"False";
inline constexpr const wchar_t* WriteUninstaller = L"WriteUninstaller";
inline constexpr const wchar_t* ReserveFileInstallOptions = L"MUI_RESERVEFILE_INSTALLOPTIONS";
inline constexpr const wchar_t* SetCompress = L"SetCompress";
inline constexpr const wchar_t* CustomFunctionShow = L"MUI_PAGE_CUSTOMFUNCTION_SHOW";
inline constexpr const wchar_t* LumoraRedraw = skin::Redraw;
inline constexpr const wchar_t* SectionUninstallQuoted = L"Section \"Uninstall\"";
inline constexpr const wchar_t* SectionUninstall = L"Section Uninstall";
inline constexpr const wchar_t* DescriptionBegin = L"MUI_FUNCTION_DESCRIPTION_BEGIN";
inline constexpr const wchar_t* DescriptionEnd = L"MUI_FUNCTION_DESCRIPTION_END";
inline constexpr const wchar_t* DescriptionText = L"MUI_DESCRIPTION_TEXT";
inline constexpr const wchar_t* LumoraDescriptionBegin = skin::FunctionDescriptionBegin;
inline constexpr const wchar_t* LumoraDescriptionEnd = skin::FunctionDescriptionEnd;
inline constexpr const wchar_t* LumoraDescriptionText = skin::DescriptionText;
inline constexpr const wchar_t* CreateCheckbox = L"${NSD_CreateCheckbox}";
inline constexpr const wchar_t* CreateRadioButton = L"${NSD_CreateRadioButton"; // no closing brace
inline constexpr const wchar_t* CreateLabel = L"${NSD_CreateLabel}";
inline constexpr const wchar_t* CreateStatic = L"nsDialogs::CreateControl STATIC";
inline constexpr const wchar_t* SsBitmap = L"SS_BITMAP";
inline constexpr const wchar_t* NsDialogsShow = L"nsDialogs::Show";
inline constexpr const wchar_t* Pop = L"Pop";
} // namespace keyword

// The page macros the rewrite knows; a position links a show-function entry to its macro.
inline constexpr const wchar_t* InstallerPageMacros[5] = {
    L"MUI_PAGE_LICENSE", L"MUI_PAGE_COMPONENTS", L"MUI_PAGE_DIRECTORY", L"MUI_PAGE_STARTMENU", L"MUI_PAGE_INSTFILES"};
inline constexpr const wchar_t* UninstallerPageMacros[5] = {
    L"MUI_UNPAGE_CONFIRM", L"MUI_UNPAGE_LICENSE", L"MUI_UNPAGE_COMPONENTS", L"MUI_UNPAGE_DIRECTORY",
    L"MUI_UNPAGE_INSTFILES"};

// Containment as the converter means it: both texts upper-cased by the user's
// language rules; an empty text contains nothing and an empty needle is never found.
bool ContainsText(std::wstring_view Text, std::wstring_view Sub);

// Line tests of every scan.
bool IsCommentLine(std::wstring_view Line);
bool IsDefineLine(std::wstring_view Line, std::wstring_view Symbol);
bool IsInsertMacroLine(std::wstring_view Line, std::wstring_view Macro);
bool IsEmptyLine(std::wstring_view Line);

class TAnalyzer {
public:
    TAnalyzer() = default;

    std::wstring LMP_UID;
    bool UseSplash = false;
    bool LicenseCheckBOx = false;
    bool LicenseRadiobuttons = false;
    bool IsConvert = false;
    std::wstring MuiIcon;
    std::wstring MuiUnIcon;
    // The script keeps its own defines of MUI_ICON or MUI_UNICON: one stands in
    // a conditional block or a macro body, has an option (/ifndef, /redef, ...)
    // or a value that refers to a define other than ${NSISDIR}, or the script
    // undefines the symbol, so only the define where it stands gives each
    // build its icon. The graphics include then defines no such symbol.
    bool MuiIconInScript = false;
    bool MuiUnIconInScript = false;
    // The compressor lines the rewrite moved out of the script (SetCompressor,
    // SetCompressorDictSize), without their indentation, in script order, so
    // that the graphics include sets them again.
    std::vector<std::wstring> CompressorLines;
    // What the graphics include is written in; the run that saves the script
    // sets it so that the include follows the script (ScriptEncodings).
    TTextEncoding IncludeEncoding = TTextEncoding::Ansi;

    bool Analyze(const TScriptLines& SourceData, TResultCode& ResultCode);
    bool UpdateFile(const std::wstring& FileName, TScriptLines& SourceData, TResultCode& ResultCode);
    bool QuickAnalyze(const TScriptLines& SourceData, TResultCode& ResultCode);
    void ShowResults() const;
    std::wstring GenerateLMUID(const TScriptLines& SourceData);
    std::wstring GetSymbolFromLine(const TScriptLines& SourceData, const std::wstring& Line,
                                   const std::wstring& Symbol) const;
    std::wstring ReplaceSymbolsFromText(const TScriptLines& SourceData, const std::wstring& Text) const;

    // Diagnostics.
    int GetTotalLines() const { return TotalLines; }
    int GetMUInshLine() const { return MUInshLine; }
    std::wstring ResultsText() const;

    // Nesting of reference resolution: a value met deeper than this keeps its references.
    static constexpr int MaxResolveDepth = 6;
    // A resolved value is never longer than a line as read.
    static constexpr size_t MaxValueLength = TScriptLines::MaxReadLength;

private:
    std::wstring ValueAfter(const TScriptLines& SourceData, std::wstring_view Line, size_t Pos, size_t Len,
                            int Depth) const;
    std::wstring Resolve(const TScriptLines& SourceData, const std::wstring& Text, int Depth) const;
    std::wstring SymbolFromLine(const TScriptLines& SourceData, std::wstring_view Line, std::wstring_view Symbol,
                                int Depth) const;

    int TotalLines = 0;
    int MUInshLine = -1;
};

// Where ShowResults sends its text; the library sets it to a message box when
// it is loaded. Unset, ShowResults shows nothing.
extern void (*AnalyzerMessageHook)(const std::wstring& Text);
