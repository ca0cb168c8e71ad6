#pragma once
// What the written scripts use of the skin's NSIS library: its include files,
// macro, function and plug-in names, and the groups of lines that new scripts
// and converted scripts carry with the same texts. The skin itself is not part
// of this library; scripts only refer to it.
#include <cstdio>
#include <string>

namespace skin {

// Include files, after "MUI2.nsh" and the graphics include.
inline constexpr const wchar_t* FunctionsInclude = L"${NSISDIR}\\Lumora\\Lumora_functions.nsh";
inline constexpr const wchar_t* StartMenuInclude = L"${NSISDIR}\\Lumora\\Lumora_StartMenu.nsh";
// The same as whole lines.
inline constexpr const wchar_t* FunctionsIncludeLine = L"!include \"${NSISDIR}\\Lumora\\Lumora_functions.nsh\"";
inline constexpr const wchar_t* StartMenuIncludeLine = L"!include \"${NSISDIR}\\Lumora\\Lumora_StartMenu.nsh\"";

// Names of Lumora_functions.nsh.
inline constexpr const wchar_t* Redraw = L"LumoraRedraw";
inline constexpr const wchar_t* UnRedraw = L"un.LumoraRedraw";
inline constexpr const wchar_t* RedrawLicenseLeave = L"LumoraRedrawLicenseLeave";
inline constexpr const wchar_t* FunctionDescriptionBegin = L"LUMORA_FUNCTION_DESCRIPTION_BEGIN";
inline constexpr const wchar_t* DescriptionText = L"LUMORA_DESCRIPTION_TEXT";
inline constexpr const wchar_t* FunctionDescriptionEnd = L"LUMORA_FUNCTION_DESCRIPTION_END";
inline constexpr const wchar_t* RedrawCheckBox = L"LumoraRedrawCheckBox";
inline constexpr const wchar_t* RedrawRadioButton = L"LumoraRedrawRadioButton";
inline constexpr const wchar_t* RedrawLabel = L"LumoraRedrawLabel";
inline constexpr const wchar_t* RedrawnsDialogsPage = L"LumoraRedrawnsDialogsPage";

// Names of Lumora_StartMenu.nsh: the skinned start-menu page and its macros.
inline constexpr const wchar_t* PageStartMenu = L"MUI_PAGE_STARTMENU_LM";
inline constexpr const wchar_t* StartMenuNoDisable = L"MUI_STARTMENUPAGE_LM_NODISABLE";
inline constexpr const wchar_t* StartMenuDefaultFolder = L"MUI_STARTMENUPAGE_LM_DEFAULTFOLDER";
inline constexpr const wchar_t* StartMenuRegistryRoot = L"MUI_STARTMENUPAGE_LM_REGISTRY_ROOT";
inline constexpr const wchar_t* StartMenuRegistryKey = L"MUI_STARTMENUPAGE_LM_REGISTRY_KEY";
inline constexpr const wchar_t* StartMenuRegistryValueName = L"MUI_STARTMENUPAGE_LM_REGISTRY_VALUENAME";
inline constexpr const wchar_t* StartMenuWriteBegin = L"MUI_STARTMENU_LM_WRITE_BEGIN";
inline constexpr const wchar_t* StartMenuWriteEnd = L"MUI_STARTMENU_LM_WRITE_END";
inline constexpr const wchar_t* StartMenuGetFolder = L"MUI_STARTMENU_GETFOLDER_LM";

// The plug-in call that unloads the skin, in .onGUIEnd and un.onGUIEnd.
inline constexpr const wchar_t* UnInitButtonsLine = L"  Lumora::UnInitButtons";

// Language strings a new script defines for the licence page's buttons.
inline constexpr const wchar_t* ButtonPrint = L"LumoraButtonPrint";
inline constexpr const wchar_t* ButtonSave = L"LumoraButtonSave";
inline constexpr const wchar_t* SaveLicenseOverwrite = L"LumoraSaveLicenseOverwrite";

// Splash block of the installer's .onInit; does nothing unless the graphics
// include defines the picture.
inline constexpr const wchar_t* SplashBlock[] = {
    L"  ; Splash Bitmap",
    L"  !ifdef LUMORA_SPLASH_BITMAP",
    L"     InitPluginsDir",
    L"     File /oname=$PLUGINSDIR\\splash.bmp \"${LUMORA_SPLASH_BITMAP}\"",
    L"     advsplash::show ${LUMORA_SPLASH_BITMAP_TIME} 1500 1500 -1 $PLUGINSDIR\\splash",
    L"     Pop $0 ; Result",
    L"     Delete $PLUGINSDIR\\splash.bmp",
    L"  !endif",
};

// The lines that open the component-description function, right after
// "!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN".
inline constexpr const wchar_t* DescriptionBeginLine = L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_BEGIN";
inline constexpr const wchar_t* DescriptionLines[] = {
    L"  FindWindow $R0 \"#32770\" \"\" $HWNDPARENT",
    L"  GetDlgItem $R0 $R0 1043 ; Description item (must be added to the UI)",
    L"  ShowWindow $R0 ${SW_HIDE}",
    L"  ShowWindow $R0 ${SW_SHOW}",
};
// ...and the two that close it.
inline constexpr const wchar_t* DescriptionHideLine = L"  ShowWindow $R0 ${SW_HIDE}";
inline constexpr const wchar_t* DescriptionEndLine = L"!insertmacro LUMORA_FUNCTION_DESCRIPTION_END";

// "  !insertmacro LUMORA_DESCRIPTION_TEXT ${SectionNN} $(DESC_SectionNN)", NN
// the section number with at least two digits.
inline std::wstring DescriptionTextLine(int SectionNumber)
{
    wchar_t Buf[128];
    std::swprintf(Buf, 128, L"  !insertmacro LUMORA_DESCRIPTION_TEXT ${Section%.2d} $(DESC_Section%.2d)",
                  SectionNumber, SectionNumber);
    return Buf;
}

// The Change-UI pair, once among the page definitions.
inline constexpr const wchar_t* ChangeUILines[] = {L"${LumoraChangeUI}", L"XPStyle on"};
// The skin's page set-up inside Section00 and the Uninstall section.
inline constexpr const wchar_t* InitInstallPageLine = L"  ${LumoraInitInstallPage}";

} // namespace skin
