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

// The five parts of a reference, as RFC 3986 (appendix B) takes them apart;
// a part that is absent differs from one that is empty.
struct TReference {
    bool HasScheme = false, HasAuthority = false, HasQuery = false, HasFragment = false;
    std::wstring Scheme, Authority, Path, Query, Fragment;
};

bool IsSchemeText(std::wstring_view S)
{
    const auto Alpha = [](wchar_t C) { return (C >= L'a' && C <= L'z') || (C >= L'A' && C <= L'Z'); };
    if (S.empty() || !Alpha(S[0])) return false;
    for (wchar_t C : S)
        if (!Alpha(C) && !(C >= L'0' && C <= L'9') && C != L'+' && C != L'-' && C != L'.') return false;
    return true;
}

// False when the text before the first colon is taken as a scheme and is none.
bool SplitReference(const std::wstring& S, TReference& R)
{
    size_t I = 0;
    const size_t Colon = S.find_first_of(L":/?#");
    if (Colon != std::wstring::npos && S[Colon] == L':') {
        R.Scheme = S.substr(0, Colon);
        if (!IsSchemeText(R.Scheme)) return false;
        R.HasScheme = true;
        I = Colon + 1;
    }
    if (S.compare(I, 2, L"//") == 0) {
        const size_t End = std::min(S.find_first_of(L"/?#", I + 2), S.size());
        R.HasAuthority = true;
        R.Authority = S.substr(I + 2, End - I - 2);
        I = End;
    }
    const size_t PathEnd = std::min(S.find_first_of(L"?#", I), S.size());
    R.Path = S.substr(I, PathEnd - I);
    I = PathEnd;
    if (I < S.size() && S[I] == L'?') {
        const size_t End = std::min(S.find(L'#', I), S.size());
        R.HasQuery = true;
        R.Query = S.substr(I + 1, End - I - 1);
        I = End;
    }
    if (I < S.size()) {
        R.HasFragment = true;
        R.Fragment = S.substr(I + 1);
    }
    return true;
}

// RFC 3986, section 5.2.4.
std::wstring RemoveDotSegments(std::wstring_view In)
{
    std::wstring Out;
    const auto DropLastSegment = [&Out] {
        const size_t Slash = Out.rfind(L'/');
        Out.erase(Slash == std::wstring::npos ? 0 : Slash);
    };
    while (!In.empty()) {
        if (In.starts_with(L"../")) In.remove_prefix(3);
        else if (In.starts_with(L"./")) In.remove_prefix(2);
        else if (In.starts_with(L"/./")) In.remove_prefix(2);
        else if (In == L"/.") In = L"/";
        else if (In.starts_with(L"/../")) {
            In.remove_prefix(3);
            DropLastSegment();
        } else if (In == L"/..") {
            In = L"/";
            DropLastSegment();
        } else if (In == L"." || In == L"..") In = {};
        else {
            const size_t End = std::min(In.find(L'/', 1), In.size());
            Out.append(In.substr(0, End));
            In.remove_prefix(End);
        }
    }
    return Out;
}

// RFC 3986, section 5.2.3.
std::wstring MergePaths(const TReference& Base, const std::wstring& Path)
{
    if (Base.HasAuthority && Base.Path.empty()) return L"/" + Path;
    const size_t Slash = Base.Path.rfind(L'/');
    return Slash == std::wstring::npos ? Path : Base.Path.substr(0, Slash + 1) + Path;
}

// RFC 3986, section 5.3.
std::wstring Recompose(const TReference& R)
{
    std::wstring S;
    if (R.HasScheme) S += R.Scheme + L":";
    if (R.HasAuthority) S += L"//" + R.Authority;
    S += R.Path;
    if (R.HasQuery) S += L"?" + R.Query;
    if (R.HasFragment) S += L"#" + R.Fragment;
    return S;
}

// An address with an authority and an empty path asks for "/".
std::wstring WithRootPath(const std::wstring& Address)
{
    TReference R;
    if (!SplitReference(Address, R) || !R.HasAuthority || !R.Path.empty()) return Address;
    R.Path = L"/";
    return Recompose(R);
}

bool IsOptionalWhiteSpace(wchar_t C) { return C == L' ' || C == L'\t'; }

// One Content-Length value: decimal numbers separated by commas, each with
// optional white space around it; empty elements of the list are passed over.
bool ReadLengthList(std::wstring_view S, std::vector<unsigned long long>& Lengths)
{
    for (;;) {
        const size_t Comma = std::min(S.find(L','), S.size());
        std::wstring_view E = S.substr(0, Comma);
        while (!E.empty() && IsOptionalWhiteSpace(E.front())) E.remove_prefix(1);
        while (!E.empty() && IsOptionalWhiteSpace(E.back())) E.remove_suffix(1);
        if (!E.empty()) {
            unsigned long long V = 0;
            for (wchar_t C : E) {
                if (C < L'0' || C > L'9') return false;
                // Far past any feed, and far from overflowing.
                if (V > MaxContentLength / 10) return false;
                V = V * 10 + (C - L'0');
            }
            Lengths.push_back(V);
        }
        if (Comma == S.size()) return true;
        S.remove_prefix(Comma + 1);
    }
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

std::wstring ResolveReference(const std::wstring& Base, const std::wstring& Reference)
{
    TReference B, R, T;
    if (!SplitReference(Base, B) || !B.HasScheme || !SplitReference(Reference, R)) return L"";
    if (R.HasScheme) {
        T = R;
        T.Path = RemoveDotSegments(R.Path);
    } else {
        if (R.HasAuthority) {
            T.HasAuthority = true;
            T.Authority = R.Authority;
            T.Path = RemoveDotSegments(R.Path);
            T.HasQuery = R.HasQuery;
            T.Query = R.Query;
        } else {
            if (R.Path.empty()) {
                T.Path = B.Path;
                T.HasQuery = R.HasQuery || B.HasQuery;
                T.Query = R.HasQuery ? R.Query : B.Query;
            } else {
                T.Path = RemoveDotSegments(R.Path[0] == L'/' ? R.Path : MergePaths(B, R.Path));
                T.HasQuery = R.HasQuery;
                T.Query = R.Query;
            }
            T.HasAuthority = B.HasAuthority;
            T.Authority = B.Authority;
        }
        T.HasScheme = true;
        T.Scheme = B.Scheme;
    }
    T.HasFragment = R.HasFragment;
    T.Fragment = R.Fragment;
    return Recompose(T);
}

std::wstring RedirectTargetOf(const std::wstring& Current, const std::wstring& Location)
{
    // Nothing longer than an address is taken apart, however short it would resolve.
    if (Location.empty() || Location.size() > MaxAddressLength || Location.find(L'\0') != std::wstring::npos)
        return L"";
    TReference L;
    if (!SplitReference(Location, L)) return L"";
    // An absolute target goes where the server said, dot segments and all.
    const std::wstring Target = WithRootPath(L.HasScheme ? Location : ResolveReference(Current, Location));
    if (Target.size() > MaxAddressLength || !IsWebAddress(Target)) return L"";
    // The feed chooses where the user is sent: what came over https does not go on in the clear.
    if (IsHttpsAddress(Current) && !IsHttpsAddress(Target)) return L"";
    return Target;
}

std::wstring EscapeQueryDotSegments(const std::wstring& Object)
{
    const size_t Query = Object.find(L'?');
    if (Query == std::wstring::npos) return Object;
    std::wstring Out = Object.substr(0, Query + 1);
    for (size_t I = Query + 1;;) {
        const size_t End = std::min(Object.find(L'/', I), Object.size());
        const std::wstring_view Segment = std::wstring_view(Object).substr(I, End - I);
        if (Segment == L"." || Segment == L"..") {
            for (size_t N = 0; N < Segment.size(); ++N) Out += L"%2E";
        } else {
            Out += Segment;
        }
        if (End == Object.size()) return Out;
        Out += L'/';
        I = End + 1;
    }
}

bool ReadBodyLength(const std::vector<std::wstring>& ContentLengths, bool TransferCoded, TBodyLength& Body)
{
    Body = TBodyLength{};
    if (TransferCoded) return false;
    if (ContentLengths.empty()) return true;
    std::vector<unsigned long long> Lengths;
    for (const std::wstring& V : ContentLengths)
        if (!ReadLengthList(V, Lengths)) return false;
    if (Lengths.empty()) return false;
    for (unsigned long long L : Lengths)
        if (L != Lengths[0]) return false;
    Body.Known = true;
    Body.Length = Lengths[0];
    return true;
}

bool IsWholeBody(const TBodyLength& Body, unsigned long long Received)
{
    return !Body.Known || Received == Body.Length;
}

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
