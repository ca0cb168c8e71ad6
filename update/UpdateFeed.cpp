#include "UpdateFeed.h"

#include "core/Platform.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

const wchar_t* const LineBreakMarkers[] = {L"<br>", L"\\r\\n", L"\\r", L"\\n"};

bool SameNoCase(std::wstring_view S, size_t At, std::wstring_view Find)
{
    if (S.size() - At < Find.size()) return false;
    for (size_t I = 0; I < Find.size(); ++I)
        if (AsciiUpper(S[At + I]) != AsciiUpper(Find[I])) return false;
    return true;
}

// The length of the line-break marker at At, 0 when there is none.
size_t LineBreakAt(std::wstring_view S, size_t At)
{
    for (const wchar_t* M : LineBreakMarkers)
        if (SameNoCase(S, At, M)) return std::wstring_view(M).size();
    return 0;
}

struct TField {
    std::wstring Placeholder;
    std::wstring Value;
};

// A message text that stops growing at MaxMessageLength characters.
class TMessageText {
public:
    bool Full() const { return FText.size() >= MaxMessageLength; }
    // One character or one line-break marker of S at At; gives the count taken from S.
    size_t PutAt(std::wstring_view S, size_t At)
    {
        if (const size_t N = LineBreakAt(S, At)) {
            FText += L"\r\n";
            return N;
        }
        FText += S[At];
        return 1;
    }
    void Put(std::wstring_view S)
    {
        for (size_t I = 0; I < S.size() && !Full();) I += PutAt(S, I);
    }
    std::wstring Take()
    {
        if (Full()) {
            FText.resize(MaxMessageLength);
            // Not half a line break or half a surrogate pair at the cut.
            if (FText.back() == L'\r' || (FText.back() >= 0xD800 && FText.back() <= 0xDBFF)) FText.pop_back();
        }
        return std::move(FText);
    }

private:
    std::wstring FText;
};

// One pass over Template: at each place the first field whose placeholder is
// there gives its value, which is not searched for placeholders again.
std::wstring FillTemplate(std::wstring_view Template, const std::vector<TField>& Fields)
{
    TMessageText Out;
    for (size_t I = 0; I < Template.size() && !Out.Full();) {
        const auto F = std::find_if(Fields.begin(), Fields.end(),
                                    [&](const TField& F) { return SameNoCase(Template, I, F.Placeholder); });
        if (F == Fields.end()) {
            I += Out.PutAt(Template, I);
        } else {
            Out.Put(F->Value);
            I += F->Placeholder.size();
        }
    }
    return Out.Take();
}

std::vector<TField> ProductFields(const TDownloadInfo& Info)
{
    return {
        {L"%NAME%", ProductName},
        {L"%CURRENT_VERSION%", ProductBuild},
        {L"%DETAIL%", Info.detail},
        {L"%LATEST_VERSION%", VersionToStr(Info.version)},
        {L"%PURCHASE%", L""},
        {L"%DATE%", Info.date},
        {L"%URL%", Info.url},
        {L"%INSTALLER%", Info.installer},
        {L"%EMAIL%", Info.email},
    };
}

std::vector<TField> ComponentFields(bool IsInno, const std::wstring& Prefix, const TDownloadInfo& Info,
                                    const TVersion& Installed)
{
    return {
        {Prefix + L"%NAME%", IsInno ? L"Inno Setup" : L"NSIS"},
        {Prefix + L"%CURRENT_VERSION%", VersionToStr(Installed)},
        {Prefix + L"%DETAIL%", Info.detail},
        {Prefix + L"%LATEST_VERSION%", VersionToStr(Info.version)},
        {Prefix + L"%DATE%", Info.date},
        {Prefix + L"%URL%", Info.url},
        {Prefix + L"%INSTALLER%", Info.installer},
        {Prefix + L"%EMAIL%", Info.email},
    };
}

std::wstring TrimXmlSpace(const std::wstring& S)
{
    const wchar_t* const Space = L" \t\r\n";
    const size_t First = S.find_first_not_of(Space);
    if (First == std::wstring::npos) return L"";
    return S.substr(First, S.find_last_not_of(Space) - First + 1);
}

std::uint8_t VersionPart(long long V)
{
    if (V < 0 || V > 255) throw EVersionError("version part out of range");
    return static_cast<std::uint8_t>(V);
}

long long DecimalPart(const std::wstring& S)
{
    if (S.empty()) throw EVersionError("empty version part");
    long long V = 0;
    for (wchar_t C : S) {
        if (C < L'0' || C > L'9') throw EVersionError("version part is not a number");
        V = V * 10 + (C - L'0');
        if (V > 255) throw EVersionError("version part out of range");
    }
    return V;
}

bool IsAuthorityChar(wchar_t C)
{
    if ((C >= L'a' && C <= L'z') || (C >= L'A' && C <= L'Z') || (C >= L'0' && C <= L'9')) return true;
    return std::wstring_view(L"-._~!$&'()*+,;=:@[]%").find(C) != std::wstring_view::npos;
}

} // namespace

TVersion StrToVersion(const std::wstring& S)
{
    std::vector<std::wstring> Parts(1);
    for (wchar_t C : S) {
        if (C == L'.') Parts.emplace_back();
        else Parts.back() += C;
    }
    if (Parts.size() != 4) return TVersion{};
    return MakeVersion(DecimalPart(Parts[0]), DecimalPart(Parts[1]), DecimalPart(Parts[2]), DecimalPart(Parts[3]));
}

TVersion MakeVersion(long long Major, long long Minor, long long Build, long long Revision)
{
    return TVersion{VersionPart(Major), VersionPart(Minor), VersionPart(Build), VersionPart(Revision)};
}

std::wstring VersionToStr(const TVersion& V)
{
    return std::to_wstring(V.Major) + L"." + std::to_wstring(V.Minor) + L"." + std::to_wstring(V.Build) + L"." +
           std::to_wstring(V.Revision);
}

int CompareVersion(const TVersion& A, const TVersion& B)
{
    const std::uint8_t PA[] = {A.Major, A.Minor, A.Build, A.Revision};
    const std::uint8_t PB[] = {B.Major, B.Minor, B.Build, B.Revision};
    for (int I = 0; I < 4; ++I) {
        if (PA[I] < PB[I]) return -1;
        if (PA[I] > PB[I]) return 1;
    }
    return 0;
}

std::wstring FormatUpdateMessage(const TDownloadInfo& Info, const std::wstring& Template)
{
    return FillTemplate(Template, ProductFields(Info));
}

std::wstring FormatComponentMessage(bool IsInno, const std::wstring& Prefix, const TDownloadInfo& Info,
                                    const std::wstring& Template, const TVersion& Installed)
{
    return FillTemplate(Template, ComponentFields(IsInno, Prefix, Info, Installed));
}

std::wstring FormatComponentMessage(bool IsInno, const std::wstring& Prefix, const TDownloadInfo& Info,
                                    const std::wstring& Template, const TVersion& Installed,
                                    const TDownloadInfo& Product)
{
    std::vector<TField> Fields = ComponentFields(IsInno, Prefix, Info, Installed);
    for (TField& F : ProductFields(Product)) Fields.push_back(std::move(F));
    return FillTemplate(Template, Fields);
}

bool IsWebAddress(const std::wstring& S)
{
    size_t Start;
    if (SameNoCase(S, 0, L"http://")) Start = 7;
    else if (SameNoCase(S, 0, L"https://")) Start = 8;
    else return false;
    // No blanks, controls, backslashes or quotes anywhere: the shell must see one plain address.
    for (wchar_t C : S)
        if (C <= 0x20 || (C >= 0x7F && C <= 0x9F) || C == L'\\' || C == L'"') return false;
    const size_t End = std::min(S.find_first_of(L"/?#", Start), S.size());
    if (End == Start) return false;
    for (size_t I = Start; I < End; ++I)
        if (!IsAuthorityChar(S[I])) return false;
    return true;
}

bool IsHttpsAddress(const std::wstring& S) { return SameNoCase(S, 0, L"https://"); }

bool IsUsableProductRecord(const TDownloadInfo& Info)
{
    return !Info.isError && IsWebAddress(Info.installer) && IsWebAddress(Info.url);
}

bool IsUsableComponentRecord(const TDownloadInfo& Info) { return !Info.isError && IsWebAddress(Info.url); }

TVersionFeed::TVersionFeed() : FDoc(std::make_unique<pugi::xml_document>()) {}

TVersionFeed::~TVersionFeed() = default;

bool TVersionFeed::Load(const std::string& Bytes)
{
    return static_cast<bool>(FDoc->load_buffer(Bytes.data(), Bytes.size()));
}

bool TVersionFeed::ElementText(const std::wstring& Path, std::wstring& Text) const
{
    pugi::xml_node Node = *FDoc;
    size_t Start = 0;
    for (;;) {
        const size_t End = std::min(Path.find(L'\\', Start), Path.size());
        Node = Node.child(platform::WideToUtf8(Path.substr(Start, End - Start)).c_str());
        if (!Node) return false;
        if (End == Path.size()) break;
        Start = End + 1;
    }
    Text = platform::Utf8ToWide(Node.text().get());
    return true;
}

bool ReadAppInfo(const TVersionFeed& Doc, TDownloadInfo& Info, const std::wstring& Path)
{
    Info = TDownloadInfo{};
    std::wstring Version;
    if (!Doc.ElementText(Path + L"\\version", Version)) return true;
    try {
        Info.version = StrToVersion(TrimXmlSpace(Version));
    } catch (const EVersionError&) {
        return true;
    }
    std::pair<const wchar_t*, std::wstring*> Fields[] = {
        {L"url", &Info.url},   {L"email", &Info.email},   {L"installer", &Info.installer}, {L"date", &Info.date},
        {L"text", &Info.text}, {L"detail", &Info.detail}, {L"release", &Info.release},
    };
    for (auto& [Name, Field] : Fields)
        if (!Doc.ElementText(Path + L"\\" + Name, *Field)) return true;
    return false;
}

bool ReadFeedRecords(const std::string& Bytes, bool IsInnoSetup, TFeedRecords& Records)
{
    Records = TFeedRecords{};
    if (Bytes.size() > MaxFeedBytes) {
        for (TDownloadInfo* R : {&Records.Product, &Records.Inno, &Records.Nsis}) R->isError = true;
        return true;
    }
    TVersionFeed Feed;
    if (!Feed.Load(Bytes)) return false;
    Records.Product.isError =
        ReadAppInfo(Feed, Records.Product, IsInnoSetup ? L"appinfo\\lm-inno" : L"appinfo\\lm-nsis");
    Records.Inno.isError = ReadAppInfo(Feed, Records.Inno, L"appinfo\\inno");
    Records.Nsis.isError = ReadAppInfo(Feed, Records.Nsis, L"appinfo\\nsis");
    return true;
}
