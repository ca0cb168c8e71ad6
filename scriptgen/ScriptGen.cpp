#include "ScriptGen.h"

#include "IniFile.h"
#include "Platform.h"

const wchar_t* const KnownNsisVariables =
    L"$INSTDIR\r\n$PROGRAMFILES\r\n$TEMP\r\n$DESKTOP\r\n$SYSDIR\r\n$EXEDIR\r\n$WINDIR\r\n$STARTMENU\r\n"
    L"$SMPROGRAMS\r\n$QUICKLAUNCH\r\n$COMMONFILES\r\n$DOCUMENTS\r\n$SENDTO\r\n$RECENT\r\n$FAVORITES\r\n"
    L"$MUSIC\r\n$PICTURES\r\n$VIDEOS\r\n$NETHOOD\r\n$FONTS\r\n$TEMPLATES\r\n$APPDATA\r\n$PRINTHOOD\r\n"
    L"$INTERNET_CACHE\r\n$COOKIES\r\n$HISTORY\r\n$PROFILE\r\n$ADMINTOOLS\r\n$RESOURCES\r\n"
    L"$RESOURCES_LOCALIZED\r\n$CDBURN_AREA";
const wchar_t* const PredefinedLinkFolders = L"$StartMenuFolder\r\n$DESKTOP\r\n$STARTMENU\r\n$SMPROGRAMS\r\n$QUICKLAUNCH";

namespace {

// The text after the first "|", all of S when it holds none.
std::wstring AfterFirstBar(const std::wstring& S)
{
    auto P = S.find(L'|');
    return P == std::wstring::npos ? S : S.substr(P + 1);
}

std::wstring BeforeFirstBar(const std::wstring& S) { return S.substr(0, S.find(L'|')); }

} // namespace

std::wstring GetFirstPart(const std::wstring& S) { return BeforeFirstBar(S); }

std::wstring GetSecondPart(const std::wstring& S) { return BeforeFirstBar(AfterFirstBar(S)); }

std::int32_t GetThirdPartInt(const std::wstring& S)
{
    int Value = 0;
    return TryStrToInt(AfterFirstBar(AfterFirstBar(S)), Value) ? Value : 4;
}
