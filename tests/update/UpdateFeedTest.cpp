// The feed logic of the update check: versions, templates, addresses, records.
#include "update/UpdateFeed.h"

#include <gtest/gtest.h>

namespace {

TVersion V(int A, int B, int C, int D) { return MakeVersion(A, B, C, D); }

TDownloadInfo Sample()
{
    TDownloadInfo I;
    I.version = V(20, 22, 1, 1);
    I.detail = L"Faster skins";
    I.installer = L"https://dl.example/setup.exe";
    I.url = L"https://www.example/news";
    I.email = L"info@example";
    I.date = L"2022-05-01";
    return I;
}

} // namespace

TEST(UpdateVersion, ReadsFourDottedParts)
{
    struct TCase {
        const wchar_t* Text;
        TVersion Expected;
    } Cases[] = {
        {L"20.22.1.1", V(20, 22, 1, 1)}, {L"0.0.0.0", V(0, 0, 0, 0)},   {L"255.255.255.255", V(255, 255, 255, 255)},
        {L"007.1.2.3", V(7, 1, 2, 3)},   {L"3.8.0", V(0, 0, 0, 0)},     {L"1.2.3.4.5", V(0, 0, 0, 0)},
        {L"", V(0, 0, 0, 0)},            {L"20221", V(0, 0, 0, 0)},     {L"1.2.3.4.", V(0, 0, 0, 0)},
    };
    for (const auto& C : Cases) EXPECT_EQ(StrToVersion(C.Text), C.Expected) << C.Text;
}

TEST(UpdateVersion, RejectsPartsOutOfRangeOrNotNumbers)
{
    for (const wchar_t* Bad : {L"256.0.0.0", L"1.2.3.999999999999999999", L"1.-1.0.0", L"1..2.3", L"1.2.3.x",
                               L"1.2.3. 4", L"0x10.0.0.0", L"1.2.3.4 "})
        EXPECT_THROW(StrToVersion(Bad), EVersionError) << Bad;
    EXPECT_THROW(MakeVersion(3, 256, 0, 0), EVersionError);
    EXPECT_THROW(MakeVersion(-1, 0, 0, 0), EVersionError);
}

TEST(UpdateVersion, TextAndOrder)
{
    EXPECT_EQ(VersionToStr(V(20, 22, 1, 0)), L"20.22.1.0");
    EXPECT_EQ(VersionToStr(StrToVersion(L"020.22.01.1")), L"20.22.1.1");
    struct TCase {
        TVersion A, B;
        int Expected;
    } Cases[] = {
        {V(20, 22, 1, 0), V(20, 22, 1, 1), -1}, {V(20, 22, 1, 0), V(20, 22, 1, 0), 0},
        {V(20, 22, 1, 1), V(20, 22, 1, 0), 1},  {V(1, 255, 255, 255), V(2, 0, 0, 0), -1},
        {V(3, 8, 0, 0), V(3, 7, 9, 9), 1},      {V(0, 0, 0, 0), V(0, 0, 0, 1), -1},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CompareVersion(C.A, C.B), C.Expected) << VersionToStr(C.A) << " vs " << VersionToStr(C.B);
}

TEST(UpdateMessage, ProductPlaceholdersInAnyCase)
{
    const std::wstring Out = FormatUpdateMessage(
        Sample(), L"%name% %Current_Version% -> %LATEST_VERSION% (%date%) %Detail%%purchase% %URL% %installer% %eMail%");
    EXPECT_EQ(Out, L"Lumora for NSIS Build 2022.1 -> 20.22.1.1 (2022-05-01) Faster skins "
                   L"https://www.example/news https://dl.example/setup.exe info@example");
}

TEST(UpdateMessage, EveryLineBreakMarkerGivesOneBreak)
{
    struct TCase {
        const wchar_t* Template;
        const wchar_t* Expected;
    } Cases[] = {
        {L"%LATEST_VERSION%<br>%URL%", L"20.22.1.1\r\nhttps://www.example/news"},
        {L"a<BR>b", L"a\r\nb"},
        {L"a\\r\\nb", L"a\r\nb"}, // the four characters: one break, not two
        {L"a\\rb\\nc", L"a\r\nb\r\nc"},
        {L"a\\R\\Nb", L"a\r\nb"},
        {L"no markers", L"no markers"},
    };
    for (const auto& C : Cases) EXPECT_EQ(FormatUpdateMessage(Sample(), C.Template), C.Expected) << C.Template;
}

TEST(UpdateMessage, PlaceholdersAreReplacedOnceNeverInsideAValue)
{
    // What a value brings in stays as it is; only its line-break markers count.
    TDownloadInfo I = Sample();
    I.detail = L"see %URL% by %NAME%<br>%DETAIL%";
    EXPECT_EQ(FormatUpdateMessage(I, L"%DETAIL% %URL%"), L"see %URL% by %NAME%\r\n%DETAIL% https://www.example/news");
    // The component notice fills both kinds in one pass: a product value in a component value stays too.
    TDownloadInfo N = Sample();
    N.detail = L"%DETAIL% %NAME%";
    EXPECT_EQ(FormatComponentMessage(false, L"%NSIS_", N, L"%NSIS_%NAME%: %NSIS_%DETAIL% / %DETAIL% %NAME%",
                                     V(3, 8, 0, 0), I),
              L"NSIS: %DETAIL% %NAME% / see %URL% by %NAME%\r\n%DETAIL% Lumora for NSIS");
}

namespace {
std::wstring Repeat(const std::wstring& S, size_t Times)
{
    std::wstring Out;
    Out.reserve(S.size() * Times);
    for (size_t I = 0; I < Times; ++I) Out += S;
    return Out;
}
} // namespace

TEST(UpdateMessage, TextFromAHostileFeedStaysBounded)
{
    // Templates and values as large as a feed may make them.
    const size_t Feed = MaxFeedBytes;
    TDownloadInfo Big = Sample();
    Big.detail = Repeat(L"%DETAIL%", Feed / 8);
    Big.url = Repeat(L"u", Feed);
    struct TCase {
        const char* Name;
        std::wstring Template;
        TDownloadInfo Info;
        std::wstring Starts; // the text begins so
        size_t Length;       // and is this long
    } Cases[] = {
        {"each placeholder a large value", Repeat(L"%DETAIL%", Feed / 8), Big, L"%DETAIL%%DETAIL%", MaxMessageLength},
        {"placeholders only", Repeat(L"%name%", Feed / 6), Sample(), L"Lumora for NSISLumora for NSIS",
         MaxMessageLength},
        {"empty values, then text", Repeat(L"%PURCHASE%", Feed / 10) + L"end", Sample(), L"end", 3},
        {"plain text", Repeat(L"abc", Feed / 3), Sample(), L"abcabc", MaxMessageLength},
        {"a line break at the cut", Repeat(L"x", MaxMessageLength - 1) + L"<br>tail", Sample(), L"xx",
         MaxMessageLength - 1},
        {"a surrogate pair at the cut", Repeat(L"x", MaxMessageLength - 1) + L"\xD83D\xDE00", Sample(), L"xx",
         MaxMessageLength - 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::wstring Out = FormatUpdateMessage(C.Info, C.Template);
        EXPECT_EQ(Out.size(), C.Length);
        EXPECT_EQ(Out.rfind(C.Starts, 0), 0u);
        const std::wstring Notice = FormatComponentMessage(false, L"%NSIS_", C.Info, C.Template, V(3, 8, 0, 0), C.Info);
        EXPECT_EQ(Notice, Out) << "the component notice has the same bound";
    }
    const std::wstring Component =
        FormatComponentMessage(true, L"%INNO_", Big, Repeat(L"%INNO_%URL%%DETAIL%", Feed / 18), V(6, 2, 1, 0), Big);
    EXPECT_EQ(Component.size(), MaxMessageLength);
    EXPECT_EQ(Component.find(L'%'), std::wstring::npos) << "the url fills the text before any detail comes";
}

TEST(UpdateMessage, PrefixedComponentPlaceholders)
{
    TDownloadInfo N = Sample();
    N.version = V(3, 9, 0, 0);
    N.url = L"https://nsis.example/";
    const std::wstring Template = L"%NSIS_%NAME% %nsis_%current_version% -> %NSIS_%LATEST_VERSION%\\n"
                                  L"%NSIS_%URL% %NSIS_%DATE% %NSIS_%DETAIL% %NSIS_%INSTALLER% %NSIS_%EMAIL%"
                                  L" | %NSIS_NAME% %NAME%";
    const std::wstring Out = FormatComponentMessage(false, L"%NSIS_", N, Template, V(3, 8, 0, 0));
    EXPECT_EQ(Out, L"NSIS 3.8.0.0 -> 3.9.0.0\r\nhttps://nsis.example/ 2022-05-01 Faster skins "
                   L"https://dl.example/setup.exe info@example | %NSIS_NAME% %NAME%")
        << "only the prefix directly followed by a product placeholder counts; %NAME% is left for the product";
    // The product pass afterwards fills what the component left.
    const std::wstring Both = FormatUpdateMessage(Sample(), Out);
    EXPECT_EQ(Both.substr(Both.rfind(L'|')), L"| %NSIS_NAME% Lumora for NSIS");
    EXPECT_EQ(FormatComponentMessage(true, L"%INNO_", N, L"%INNO_%NAME% %INNO_%CURRENT_VERSION% %INNO_%PURCHASE%",
                                     V(6, 2, 1, 0)),
              L"Inno Setup 6.2.1.0 %INNO_%PURCHASE%")
        << "the component has no purchase placeholder";
}

TEST(UpdateAddress, OnlyAbsoluteHttpAndHttps)
{
    for (const wchar_t* Good : {L"http://example.com", L"https://example.com/dl/setup.exe", L"HTTPS://Example.com:8443/x?y=1#z",
                                L"http://127.0.0.1:8080/", L"https://[::1]/a", L"https://user@host/p%20q"})
        EXPECT_TRUE(IsWebAddress(Good)) << Good;
    for (const wchar_t* Bad :
         {L"", L"C:\\Windows\\System32\\calc.exe", L"calc.exe", L"\\\\server\\share\\setup.exe", L"file:///C:/x.exe",
          L"ftp://example.com/x", L"javascript:alert(1)", L"https:", L"https://", L"https:///path", L"http:\\\\host\\x",
          L"https://host\\..\\x", L"https://host/a b", L" https://host/", L"https://host/\r\ncalc", L"https://ho\"st/",
          L"mailto:info@example", L"//host/path", L"https://host name/"})
        EXPECT_FALSE(IsWebAddress(Bad)) << Bad;
}

TEST(UpdateAddress, RecordsWithAddressesToOpen)
{
    TDownloadInfo P = Sample();
    EXPECT_TRUE(IsUsableProductRecord(P));
    EXPECT_TRUE(IsUsableComponentRecord(P));
    struct TCase {
        std::wstring TDownloadInfo::*Field;
        const wchar_t* Value;
        bool Product, Component;
    } Cases[] = {
        {&TDownloadInfo::installer, L"", false, true},
        {&TDownloadInfo::installer, L"C:\\Windows\\notepad.exe", false, true},
        {&TDownloadInfo::url, L"\\\\server\\share", false, false},
        {&TDownloadInfo::url, L"", false, false},
    };
    for (const auto& C : Cases) {
        TDownloadInfo I = Sample();
        I.*C.Field = C.Value;
        EXPECT_EQ(IsUsableProductRecord(I), C.Product) << C.Value;
        EXPECT_EQ(IsUsableComponentRecord(I), C.Component) << C.Value;
    }
    P.isError = true;
    EXPECT_FALSE(IsUsableProductRecord(P));
    EXPECT_FALSE(IsUsableComponentRecord(P));
}

namespace {
const char* const FeedText = R"(<?xml version="1.0" encoding="UTF-8"?>
<appinfo>
  <lm-nsis>
    <version>20.22.1.1</version>
    <url>https://www.example/news</url>
    <email>info@example</email>
    <installer>https://dl.example/setup.exe</installer>
    <date>2022-05-01</date>
    <text>%NAME% %LATEST_VERSION% is out.</text>
    <detail>Caf&#xE9; &amp; more</detail>
    <release>final</release>
  </lm-nsis>
  <nsis>
    <version>3.9.0.0</version>
  </nsis>
  <inno>
    <version>6.300.0.0</version>
    <url>https://inno.example/</url>
  </inno>
  <empty>
    <version>1.2.3.4</version><url/><email></email><installer><![CDATA[https://x.example/a]]></installer>
    <date/><text/><detail/><release/>
  </empty>
</appinfo>)";
}

TEST(UpdateFeedRecord, ReadsEveryElementOfARecord)
{
    TVersionFeed Feed;
    ASSERT_TRUE(Feed.Load(FeedText));
    TDownloadInfo P;
    EXPECT_FALSE(ReadAppInfo(Feed, P, L"appinfo\\lm-nsis"));
    EXPECT_EQ(P.version, V(20, 22, 1, 1));
    EXPECT_EQ(P.url, L"https://www.example/news");
    EXPECT_EQ(P.email, L"info@example");
    EXPECT_EQ(P.installer, L"https://dl.example/setup.exe");
    EXPECT_EQ(P.date, L"2022-05-01");
    EXPECT_EQ(P.text, L"%NAME% %LATEST_VERSION% is out.");
    EXPECT_EQ(P.detail, L"Caf\u00e9 & more");
    EXPECT_EQ(P.release, L"final");

    TDownloadInfo E;
    EXPECT_FALSE(ReadAppInfo(Feed, E, L"appinfo\\empty")) << "empty elements are present";
    EXPECT_EQ(E.installer, L"https://x.example/a");
    EXPECT_TRUE(E.url.empty());
}

TEST(UpdateFeedRecord, AMissingElementOrBadVersionEndsTheReading)
{
    TVersionFeed Feed;
    ASSERT_TRUE(Feed.Load(FeedText));
    TDownloadInfo N;
    EXPECT_TRUE(ReadAppInfo(Feed, N, L"appinfo\\nsis")) << "no url";
    EXPECT_EQ(N.version, V(3, 9, 0, 0)) << "what was read before stays";

    TDownloadInfo I;
    I.url = L"stale";
    EXPECT_TRUE(ReadAppInfo(Feed, I, L"appinfo\\inno"));
    EXPECT_EQ(I.version, V(0, 0, 0, 0));
    EXPECT_TRUE(I.url.empty()) << "nothing after the bad version is read";

    TDownloadInfo Missing;
    EXPECT_TRUE(ReadAppInfo(Feed, Missing, L"appinfo\\lm-inno"));
    EXPECT_TRUE(ReadAppInfo(Feed, Missing, L"lm-nsis")) << "paths start at the document: the root comes first";
}

namespace {
// A feed whose product record says Version, filled up to Size bytes with a comment.
std::string FeedOfSize(const std::string& Version, size_t Size = 0)
{
    std::string S = R"(<?xml version="1.0" encoding="UTF-8"?>
<appinfo><lm-nsis><version>)" + Version +
                    R"(</version><url>https://www.example/news</url><email/>
<installer>https://dl.example/setup.exe</installer><date/><text>%LATEST_VERSION%</text><detail/><release/></lm-nsis>
<nsis><version>3.9.0.0</version><url>https://nsis.example/</url><email/><installer/><date/><text/><detail/><release/></nsis>
</appinfo>)";
    const std::string Open = "<!--", Close = "-->";
    if (Size > S.size()) S += Open + std::string(Size - S.size() - Open.size() - Close.size(), 'x') + Close;
    return S;
}
} // namespace

TEST(UpdateFeedRecord, TableOfFeeds)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Product, Nsis; // usable
        TVersion Version;
    } Cases[] = {
        {"plain", FeedOfSize("9.9.9.9"), true, true, V(9, 9, 9, 9)},
        {"white space around the version", FeedOfSize("\n    9.9.9.9\n  "), true, true, V(9, 9, 9, 9)},
        {"tabs and line ends around it", FeedOfSize("\t\r\n9.9.9.9\r\n\t"), true, true, V(9, 9, 9, 9)},
        {"white space inside the version", FeedOfSize("9.9. 9.9"), false, true, V(0, 0, 0, 0)},
        {"no version at all", FeedOfSize("  "), true, true, V(0, 0, 0, 0)},
        {"exactly the bound", FeedOfSize("9.9.9.9", MaxFeedBytes), true, true, V(9, 9, 9, 9)},
        {"one byte more", FeedOfSize("9.9.9.9", MaxFeedBytes + 1), false, false, V(0, 0, 0, 0)},
        {"far more", FeedOfSize("9.9.9.9", 3 * MaxFeedBytes), false, false, V(0, 0, 0, 0)},
        {"far more and broken", std::string(3 * MaxFeedBytes, '<'), false, false, V(0, 0, 0, 0)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFeedRecords R;
        ASSERT_TRUE(ReadFeedRecords(C.Bytes, false, R)) << "too long counts as unusable records, not as no feed";
        EXPECT_EQ(IsUsableProductRecord(R.Product), C.Product);
        EXPECT_EQ(IsUsableComponentRecord(R.Nsis), C.Nsis);
        EXPECT_TRUE(R.Inno.isError);
        EXPECT_EQ(R.Product.version, C.Version);
    }
    TFeedRecords R;
    EXPECT_FALSE(ReadFeedRecords("<appinfo><lm-nsis>", false, R)) << "not a document: the check ends silently";
    ASSERT_TRUE(ReadFeedRecords(FeedOfSize("9.9.9.9"), true, R));
    EXPECT_TRUE(R.Product.isError) << "the Inno Setup edition reads lm-inno";
}

TEST(UpdateFeedRecord, PathLookUpAndBrokenDocuments)
{
    TVersionFeed Feed;
    ASSERT_TRUE(Feed.Load(FeedText));
    std::wstring T;
    EXPECT_TRUE(Feed.ElementText(L"appinfo\\lm-nsis\\release", T));
    EXPECT_EQ(T, L"final");
    EXPECT_FALSE(Feed.ElementText(L"appinfo\\lm-nsis\\nothing", T));
    EXPECT_FALSE(Feed.ElementText(L"appinfo\\\\lm-nsis", T));

    TVersionFeed Broken;
    EXPECT_FALSE(Broken.Load("<appinfo><lm-nsis><version>1.2.3.4</version>"));
    EXPECT_FALSE(Broken.Load("<!DOCTYPE html><html><body>404 Not Found</body></html"));
}
