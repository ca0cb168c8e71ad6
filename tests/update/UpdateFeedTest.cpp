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

TEST(UpdateMessage, PlaceholdersAreReplacedInTheirOrder)
{
    // A detail that names a later placeholder gets it filled; an earlier one stays.
    TDownloadInfo I = Sample();
    I.detail = L"see %URL% by %NAME%";
    EXPECT_EQ(FormatUpdateMessage(I, L"%DETAIL%"), L"see https://www.example/news by %NAME%");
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
