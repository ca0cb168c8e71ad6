#pragma once
// Helpers for the generator tests: the built-in language file, scripts as
// lines, and finding lines.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scriptgen/ScriptGen.h"
#include "TestFiles.h"
#include "core/TextFile.h"
#include "core/Utils.h"

// The language file the wizard starts with.
inline void UseBuiltInLanguage() { SetLanguageFile(NativeSourcePath("resources/English.lng")); }

// The script as the wizard saves it: every item a line, items of several
// lines (multi-line descriptions) split up.
inline TStrings ScriptLines(TScriptGen& Gen, const std::wstring& ScriptFile = L"C:\\Proj\\setup.nsi")
{
    TStrings Lines;
    Gen.Generate(Lines, ScriptFile);
    return SplitLines(JoinLines(Lines));
}

inline bool HasLine(const TStrings& Lines, const std::wstring& Line)
{
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

// Index of the first line equal to Line at or after From; -1 when none.
inline int IndexOf(const TStrings& Lines, const std::wstring& Line, int From = 0)
{
    for (size_t I = static_cast<size_t>(std::max(From, 0)); I < Lines.size(); ++I)
        if (Lines[I] == Line) return static_cast<int>(I);
    return -1;
}

inline int CountOf(const TStrings& Lines, const std::wstring& Line)
{
    return static_cast<int>(std::count(Lines.begin(), Lines.end(), Line));
}

// The lines from the line equal to First up to and including the next line equal to Last.
inline TStrings Block(const TStrings& Lines, const std::wstring& First, const std::wstring& Last)
{
    int A = IndexOf(Lines, First);
    if (A < 0) return {};
    int B = IndexOf(Lines, Last, A + 1);
    if (B < 0) return {};
    return TStrings(Lines.begin() + A, Lines.begin() + B + 1);
}

// Lines that begin with Prefix, in order.
inline TStrings LinesStartingWith(const TStrings& Lines, const std::wstring& Prefix)
{
    TStrings R;
    for (const auto& L : Lines)
        if (L.rfind(Prefix, 0) == 0) R.push_back(L);
    return R;
}

// A small project as the wizard fills it: Modern UI, English, comments on.
struct TProject {
    std::vector<std::unique_ptr<TSection>> Owned;
    TGroupList Groups;

    TSection& Add(const std::wstring& Name, const std::wstring& Comment, TStrings Files)
    {
        Owned.push_back(std::make_unique<TSection>());
        Owned.back()->Comment = Comment;
        Owned.back()->Files = std::move(Files);
        Groups.push_back({Name, Owned.back().get()});
        return *Owned.back();
    }
};

inline void WizardDefaults(TScriptGen& G)
{
    G.ModernUI = true;
    G.AllowCodeComments = true;
    G.AppName = L"App";
    G.Version = L"1.0";
    G.InstDir = L"$PROGRAMFILES\\App";
    G.ExeInst = L"C:\\Proj\\setup.exe";
    G.LangList = {L"English"};
}
