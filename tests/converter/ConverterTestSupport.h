#pragma once
// Shared helpers of the converter tests.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/Analyzer.h"

inline TScriptLines MakeLines(const std::vector<std::wstring>& L) { return TScriptLines(L); }

// Index of the first line equal to Text at or after From, -1 when none.
inline int IndexOf(const TScriptLines& L, const std::wstring& Text, int From = 0)
{
    for (int I = From; I < L.Count(); ++I)
        if (L.Full(I) == Text) return I;
    return -1;
}

inline int CountOf(const TScriptLines& L, const std::wstring& Text)
{
    int N = 0;
    for (int I = 0; I < L.Count(); ++I) N += L.Full(I) == Text;
    return N;
}

// Lines From.. as a vector, for comparing a run of lines at once.
inline std::vector<std::wstring> Slice(const TScriptLines& L, int From, int Count)
{
    std::vector<std::wstring> R;
    for (int I = From; I < From + Count; ++I) R.push_back(L.Full(I));
    return R;
}

// The lines of a converted script's header; three more with the start-menu include.
inline constexpr int HeaderLines = 32;

// The header's graphics include of a script named Base.nsi: beside the script
// under NSIS 3, also with -NOCD; the plain name under NSIS 2.
inline std::vector<std::wstring> GraphicsIncludeBlock(const std::wstring& Base)
{
    return {L"!ifdef __FILEDIR__ ; beside this script, also under makensis -NOCD",
            L"  !if /FileExists \"${__FILEDIR__}\\${__FILE__}\"",
            L"    !include \"${__FILEDIR__}\\" + Base + L".graphics.nsh\"",
            L"  !else ; makensis changed into the script's folder",
            L"    !include \"" + Base + L".graphics.nsh\"",
            L"  !endif",
            L"!else ; NSIS 2",
            L"  !include \"" + Base + L".graphics.nsh\"",
            L"!endif"};
}

// The body of a converted script: what follows the header.
inline std::vector<std::wstring> BodyOf(const TScriptLines& L, int Header = HeaderLines)
{
    return Slice(L, Header, L.Count() - Header);
}

struct TConverted {
    TScriptLines Lines;
    TAnalyzer Analyzer;
};

inline TConverted Convert(const std::vector<std::wstring>& Script, bool Splash = false,
                          const std::wstring& FileName = L"C:\\Proj\\Setup.nsi")
{
    TConverted C{MakeLines(Script), {}};
    C.Analyzer.LMP_UID = L"{uid}";
    C.Analyzer.UseSplash = Splash;
    C.Analyzer.IsConvert = true;
    TResultCode R = TResultCode::AnalyzeInProgress;
    C.Analyzer.UpdateFile(FileName, C.Lines, R);
    return C;
}
