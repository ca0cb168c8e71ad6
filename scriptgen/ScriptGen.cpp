#include "ScriptGen.h"

#include <stdexcept>

#include "core/IniFile.h"
#include "core/Platform.h"
#include "ScriptWriter.h"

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

TStrings SplitNames(const wchar_t* Table)
{
    TStrings R;
    std::wstring T = Table;
    for (size_t Pos = 0;;) {
        auto End = T.find(L"\r\n", Pos);
        R.push_back(T.substr(Pos, End == std::wstring::npos ? std::wstring::npos : End - Pos));
        if (End == std::wstring::npos) break;
        Pos = End + 2;
    }
    return R;
}

std::wstring GetFirstPart(const std::wstring& S) { return BeforeFirstBar(S); }

std::wstring GetSecondPart(const std::wstring& S) { return BeforeFirstBar(AfterFirstBar(S)); }

std::int32_t GetThirdPartInt(const std::wstring& S)
{
    int Value = 0;
    return TryStrToInt(AfterFirstBar(AfterFirstBar(S)), Value) ? Value : 4;
}

namespace {

// The 37 items that begin a known "$": the variables, the shortcut folders, "${".
const TStrings& EscapeItems()
{
    static const TStrings Items = [] {
        TStrings R = SplitNames(KnownNsisVariables);
        for (auto& N : SplitNames(PredefinedLinkFolders)) R.push_back(N);
        R.push_back(L"${");
        return R;
    }();
    return Items;
}

bool IsKnownDollar(const std::wstring& S, size_t P)
{
    for (const auto& Item : EscapeItems())
        if (S.compare(P, Item.size(), Item) == 0) return true;
    return false;
}

// "C:" or "\\server\share" at the start of a path; empty for neither.
std::wstring DrivePart(const std::wstring& P)
{
    if (P.size() >= 2 && P[1] == L':') return P.substr(0, 2);
    if (P.rfind(L"\\\\", 0) == 0) {
        auto Server = P.find(L'\\', 2);
        if (Server == std::wstring::npos) return P;
        auto Share = P.find(L'\\', Server + 1);
        return P.substr(0, Share);
    }
    return {};
}

TStrings Folders(const std::wstring& Path)
{
    TStrings R;
    size_t Pos = 0;
    while (Pos <= Path.size()) {
        auto E = Path.find(L'\\', Pos);
        if (E == std::wstring::npos) E = Path.size();
        if (E > Pos) R.push_back(Path.substr(Pos, E - Pos));
        Pos = E + 1;
    }
    return R;
}

} // namespace

std::wstring EscapeDollars(const std::wstring& S)
{
    // Each "$" is judged on the text that follows it; an inserted "$" never
    // changes what follows a later one.
    if (S.find(L'$') == std::wstring::npos) return S;
    std::wstring R;
    R.reserve(S.size() + 8);
    for (size_t I = 0; I < S.size(); ++I) {
        R += S[I];
        if (S[I] == L'$' && !IsKnownDollar(S, I)) R += L'$';
    }
    return R;
}

TRelativeBase::TRelativeBase(const std::wstring& Base) : FEmpty(Base.empty())
{
    if (FEmpty) return;
    std::wstring Drive = DrivePart(Base);
    FDriveUpper = platform::UpperCase(Drive);
    auto Slash = Base.rfind(L'\\');
    if (Slash == std::wstring::npos || Slash < Drive.size()) return;
    for (auto& F : Folders(Base.substr(Drive.size(), Slash - Drive.size()))) FDirsUpper.push_back(platform::UpperCase(F));
}

std::wstring TRelativeBase::Apply(const std::wstring& P) const
{
    if (FEmpty || P.find(L"${NSISDIR}") != std::wstring::npos) return P;
    std::wstring Drive = DrivePart(P);
    if (platform::UpperCase(Drive) != FDriveUpper) return P;

    // The folders of P after its drive, as (start, length); the last part is the file name.
    std::vector<std::pair<size_t, size_t>> Parts;
    for (size_t Pos = Drive.size(); Pos <= P.size();) {
        auto End = P.find(L'\\', Pos);
        if (End == std::wstring::npos) End = P.size();
        if (End > Pos) Parts.emplace_back(Pos, End - Pos);
        Pos = End + 1;
    }
    if (Parts.empty()) return P;
    const size_t FolderCount = Parts.size() - 1;

    size_t Common = 0;
    while (Common < FDirsUpper.size() && Common < FolderCount &&
           platform::UpperCase(P.substr(Parts[Common].first, Parts[Common].second)) == FDirsUpper[Common])
        ++Common;
    std::wstring R;
    R.reserve(P.size());
    for (size_t I = Common; I < FDirsUpper.size(); ++I) R += L"..\\";
    for (size_t I = Common; I < FolderCount; ++I) R.append(P, Parts[I].first, Parts[I].second) += L'\\';
    return R.append(P, Parts.back().first, Parts.back().second);
}

std::wstring MakeRelative(const std::wstring& P, const std::wstring& Base) { return TRelativeBase(Base).Apply(P); }

std::wstring CurrentYearStr() { return std::to_wstring(platform::LocalNow().tm_year + 1900); }

// --- TScriptGen ---

TScriptGen::TScriptGen() : CreatedLinkFolders(SplitNames(PredefinedLinkFolders)) {}

void TScriptGen::AssignGroups(const TGroupList& Strs) { Sections = Strs; }

void TScriptGen::AddLink(const std::wstring& S) { Links.push_back(S); }

TSection* TScriptGen::GetGroup(int I) const
{
    if (I < 0 || static_cast<size_t>(I) >= Sections.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(I) + ")");
    return Sections[static_cast<size_t>(I)].Section;
}

void TScriptGen::Generate(TStrings& Lines, const std::wstring& AScriptFile)
{
    Lines.clear();
    TScriptWriter Writer(*this, Lines);
    Writer.Write(AScriptFile);
}
