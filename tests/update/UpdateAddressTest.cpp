// Where a redirect of the feed leads and when an answer is whole: references
// resolved as RFC 3986 resolves them, Location checks, Content-Length forms.
#include "update/UpdateFeed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns each wide character into one char, which keeps ASCII text intact but not anything beyond
// it. The results go into trace labels, while the comparisons themselves stay on the wide strings.
std::string Narrow(const std::wstring& S) { return std::string(S.begin(), S.end()); }

// Both pointers refer to string literals, so the tables own nothing and can be passed around as
// plain pointer ranges.
struct TResolveCase {
    const wchar_t* Reference;
    const wchar_t* Target;
};

// Checks the half-open range from Begin to End against one base, so that tables of different
// lengths share the loop. A row that fails does not stop those after it, because the check is an
// EXPECT and not an ASSERT.
void ExpectResolved(const std::wstring& Base, const TResolveCase* Begin, const TResolveCase* End)
{
    for (const TResolveCase* C = Begin; C != End; ++C) {
        // Every row fails at the same source position, so the trace is what tells which reference
        // was wrong.
        SCOPED_TRACE(Narrow(C->Reference));
        EXPECT_EQ(ResolveReference(Base, C->Reference), C->Target);
    }
}

} // namespace

// RFC 3986, section 5.4.1.
TEST(UpdateReference, NormalExamplesOfTheRfc)
{
    // The base has the path "/b/c/d;p" and the query "q". A relative path replaces what follows
    // the last slash, so "g" gives "/b/c/" + "g" and the query is lost. "?y" keeps the path and
    // replaces the query, while "#s" and the empty reference keep both. "../.." steps from "/b/c/"
    // up to "/".
    const TResolveCase Cases[] = {
        {L"g:h", L"g:h"},
        {L"g", L"http://a/b/c/g"},
        {L"./g", L"http://a/b/c/g"},
        {L"g/", L"http://a/b/c/g/"},
        {L"/g", L"http://a/g"},
        {L"//g", L"http://g"},
        {L"?y", L"http://a/b/c/d;p?y"},
        {L"g?y", L"http://a/b/c/g?y"},
        {L"#s", L"http://a/b/c/d;p?q#s"},
        {L"g#s", L"http://a/b/c/g#s"},
        {L"g?y#s", L"http://a/b/c/g?y#s"},
        {L";x", L"http://a/b/c/;x"},
        {L"g;x", L"http://a/b/c/g;x"},
        {L"g;x?y#s", L"http://a/b/c/g;x?y#s"},
        {L"", L"http://a/b/c/d;p?q"},
        {L".", L"http://a/b/c/"},
        {L"./", L"http://a/b/c/"},
        {L"..", L"http://a/b/"},
        {L"../", L"http://a/b/"},
        {L"../g", L"http://a/b/g"},
        {L"../..", L"http://a/"},
        {L"../../", L"http://a/"},
        {L"../../g", L"http://a/g"},
    };
    ExpectResolved(L"http://a/b/c/d;p?q", std::begin(Cases), std::end(Cases));
}

// RFC 3986, section 5.4.2 (a strict parser: "http:g" keeps its own scheme).
TEST(UpdateReference, AbnormalExamplesOfTheRfc)
{
    // Steps above the root are dropped: from "/b/c/" two of them reach "/", and the third and
    // fourth in "../../../../g" change nothing. A segment counts as a step only when it is exactly
    // "." or "..", so "g..", "..g" and ".g" are ordinary names. Parameters belong to their
    // segment, hence "g;x=1/../y" loses "g;x=1" as a whole. Dots after "?" or "#" are left as they
    // stand.
    const TResolveCase Cases[] = {
        {L"../../../g", L"http://a/g"},
        {L"../../../../g", L"http://a/g"},
        {L"/./g", L"http://a/g"},
        {L"/../g", L"http://a/g"},
        {L"g.", L"http://a/b/c/g."},
        {L".g", L"http://a/b/c/.g"},
        {L"g..", L"http://a/b/c/g.."},
        {L"..g", L"http://a/b/c/..g"},
        {L"./../g", L"http://a/b/g"},
        {L"./g/.", L"http://a/b/c/g/"},
        {L"g/./h", L"http://a/b/c/g/h"},
        {L"g/../h", L"http://a/b/c/h"},
        {L"g;x=1/./y", L"http://a/b/c/g;x=1/y"},
        {L"g;x=1/../y", L"http://a/b/c/y"},
        {L"g?y/./x", L"http://a/b/c/g?y/./x"},
        {L"g?y/../x", L"http://a/b/c/g?y/../x"},
        {L"g#s/./x", L"http://a/b/c/g#s/./x"},
        {L"g#s/../x", L"http://a/b/c/g#s/../x"},
        {L"http:g", L"http:g"},
    };
    ExpectResolved(L"http://a/b/c/d;p?q", std::begin(Cases), std::end(Cases));
}

TEST(UpdateReference, BasesWithoutAPathOrAQueryAndReferencesThatAreNone)
{
    const TResolveCase NoPath[] = {
        {L"g", L"http://a/g"},
        {L"?y", L"http://a?y"},
        {L"", L"http://a"},
        {L"#s", L"http://a#s"},
    };
    ExpectResolved(L"http://a", std::begin(NoPath), std::end(NoPath));
    // The base's fragment is never carried over; an empty query stays one.
    const TResolveCase WithFragment[] = {{L"", L"http://a/b?"}, {L"g", L"http://a/g"}};
    // The base's query is present but empty. The empty reference takes it over, question mark
    // included, and drops "#f"; "g" replaces the last segment "b" and drops the query as well.
    ExpectResolved(L"http://a/b?#f", std::begin(WithFragment), std::end(WithFragment));
    // An empty string is the answer for a reference that cannot be resolved, so callers must test
    // for it before using the result.
    EXPECT_EQ(ResolveReference(L"/b/c", L"g"), L"") << "no scheme to resolve against";
    // A scheme has to begin with a letter, so "1x" is none, and a relative path may not have a
    // colon in its first segment either. Neither reading fits.
    EXPECT_EQ(ResolveReference(L"http://a/b", L"1x:y"), L"") << "a colon after what is no scheme";
}

// The longest address that is followed, on a host of our own: "https://feed.example/" and the rest.
std::wstring AddressOfLength(size_t Length, const std::wstring& Start = L"https://feed.example/")
{
    // The subtraction is unsigned, so Length must not be less than Start's size, which is 21 for
    // the default. AddressOfLength(100) is those 21 characters followed by 79 times "y".
    return Start + std::wstring(Length - Start.size(), L'y');
}

TEST(UpdateRedirect, TargetsAreWhatTheServerNamed)
{
    const std::wstring Https = L"https://feed.example/d/v.xml", Http = L"http://feed.example/d/v.xml";
    // 2078 characters leave room for exactly five more under a limit of 2083. The rows that add
    // "?q", "?qqqq" and "?qqqqq" make 2080, 2083 and 2084 characters, and the last one must be
    // refused.
    const std::wstring Long = AddressOfLength(2078, L"http://feed.example/");
    // "/a/../a/../.../version.xml": as long as an address can be, or one step more.
    std::wstring Dots = L"version.xml";
    while (Dots.size() + 6 <= MaxAddressLength) Dots.insert(0, L"a/../");
    // The loop adds five characters at a time and leaves one free for this slash. With a limit of
    // 2083 it grows from 11 to 2081, and the slash makes it 2082.
    Dots.insert(0, L"/");
    // The strings are std::wstring because some rows are built at run time and one holds a zero
    // character, which a plain pointer would end at.
    struct TCase {
        const char* Name;
        std::wstring Current, Location, Target; // an empty target: not followed
    } Cases[] = {
        {"to http from https", Https, L"http://feed.example/d/v.xml", L""},
        {"to http from https, scheme in capitals", Https, L"HTTP://other.example/version.xml", L""},
        {"absolute", Https, L"https://other.example/version.xml", L"https://other.example/version.xml"},
        {"absolute as given, case and dots", Https, L"HTTPS://Other.example/a/../version.xml",
         L"HTTPS://Other.example/a/../version.xml"},
        {"absolute without a path", Https, L"https://other.example", L"https://other.example/"},
        {"absolute without a path, with a query", Https, L"https://other.example?v=2", L"https://other.example/?v=2"},
        {"without a scheme", Https, L"//other.example/version.xml", L"https://other.example/version.xml"},
        {"without a scheme or a path", Https, L"//other.example", L"https://other.example/"},
        {"up one folder", Https, L"../feed.xml", L"https://feed.example/feed.xml"},
        {"from the root", Https, L"/feed.xml?v=2", L"https://feed.example/feed.xml?v=2"},
        {"dots inside a query stay", Https, L"/download?f=/../version.xml",
         L"https://feed.example/download?f=/../version.xml"},
        {"dots inside a fragment stay", Https, L"g#/../x", L"https://feed.example/d/g#/../x"},
        {"a query after a long address", Long, L"?q", Long + L"?q"},
        {"a query after a long address, the longest", Long, L"?qqqq", Long + L"?qqqq"},
        {"a query after a long address, one past the longest", Long, L"?qqqqq", L""},
        {"a query after an address without a path", L"http://feed.example", L"?q", L"http://feed.example/?q"},
        {"to https from http", Http, L"https://other.example/version.xml", L"https://other.example/version.xml"},
        {"to http from http", Http, L"http://other.example/version.xml", L"http://other.example/version.xml"},
        {"to ftp", Http, L"ftp://feed.example/version.xml", L""},
        {"to a local file", Https, L"file:///C:/windows/win.ini", L""},
        {"to a share", Http, L"\\\\server\\share\\version.xml", L""},
        {"to another scheme, relative to nothing", Http, L"javascript:alert(1)", L""},
        {"a colon after what is no scheme", Http, L"1x:version.xml", L""},
        {"no Location", Http, L"", L""},
        {"a Location with a zero", Http, std::wstring(L"/a\0b", 4), L""},
        {"the longest absolute", Https, AddressOfLength(MaxAddressLength), AddressOfLength(MaxAddressLength)},
        {"one past the longest absolute", Https, AddressOfLength(MaxAddressLength + 1), L""},
        {"resolved to one past the longest", Https, L"/" + std::wstring(MaxAddressLength - 20, L'y'), L""},
        {"resolved to the longest", Https, L"/" + std::wstring(MaxAddressLength - 21, L'y'),
         AddressOfLength(MaxAddressLength)},
        // Short once resolved, but no Location longer than an address is taken apart.
        {"a Location past the longest that resolves short", Https, L"/a/.." + Dots, L""},
        {"a Location as long as the longest that resolves short", Https, Dots,
         L"https://feed.example/version.xml"},
    };
    // These two asserts guard the table itself. The last row needs a Location within the limit,
    // and the row before it, five characters longer through "/a/..", needs one beyond it;
    // otherwise both rows would test the same side.
    ASSERT_LE(Dots.size(), MaxAddressLength);
    ASSERT_GT(Dots.size() + 5, MaxAddressLength);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The target is compared character by character, so an absolute Location must keep its
        // capitals and its dot segments, and gains no more than the slash of a missing path. Each
        // kind of refusal gives the same empty string.
        EXPECT_EQ(RedirectTargetOf(C.Current, C.Location), C.Target);
    }
}

TEST(UpdateAnswer, ContentLengthForms)
{
    struct TCase {
        const char* Name;
        std::vector<std::wstring> Values; // one per Content-Length header
        // A transfer coding makes the answer unreadable whether or not a length came with it.
        bool TransferCoded;
        // Readable is the return value, Known and Length are what is left in the result. Only the
        // row without any header is readable with an unknown length; each unreadable row must
        // leave an unknown length of 0.
        bool Readable;
        bool Known;
        unsigned long long Length;
    } Cases[] = {
        {"none", {}, false, true, false, 0},
        {"one number", {L"12000"}, false, true, true, 12000},
        {"zero", {L"0"}, false, true, true, 0},
        {"leading zeros", {L"0012"}, false, true, true, 12},
        {"white space around", {L" \t12 "}, false, true, true, 12},
        {"a list of equal ones", {L"12000, 12000"}, false, true, true, 12000},
        {"equal headers", {L"12000", L"12000"}, false, true, true, 12000},
        {"an empty element of a list", {L"12,,12,"}, false, true, true, 12},
        {"a sign", {L"+12000"}, false, false, false, 0},
        {"a minus", {L"-1"}, false, false, false, 0},
        {"hexadecimal", {L"0x2ee0"}, false, false, false, 0},
        {"a list of unequal ones", {L"12000, 16000"}, false, false, false, 0},
        {"unequal headers", {L"12000", L"16000"}, false, false, false, 0},
        {"empty", {L""}, false, false, false, 0},
        {"only commas", {L" , "}, false, false, false, 0},
        {"a blank inside", {L"12 000"}, false, false, false, 0},
        {"a unit", {L"12000 bytes"}, false, false, false, 0},
        {"huge", {L"99999999999999999999999999"}, false, false, false, 0},
        {"past the largest read", {std::to_wstring(MaxContentLength * 10)}, false, false, false, 0},
        {"chunked", {}, true, false, false, 0},
        {"chunked with a length", {L"12000"}, true, false, false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBodyLength Body;
        // Starts from the opposite of the expected value, so that a function that forgets to write
        // Known fails the row. The row "none" begins with true and has to come back false, even
        // though the call succeeds.
        Body.Known = !C.Known;
        EXPECT_EQ(ReadBodyLength(C.Values, C.TransferCoded, Body), C.Readable);
        EXPECT_EQ(Body.Known, C.Known);
        EXPECT_EQ(Body.Length, C.Length);
    }
}

TEST(UpdateAnswer, OnlyTheAnnouncedLengthIsWhole)
{
    // A default TBodyLength has no known length. Then any number of bytes counts as whole, since
    // there is nothing to compare with, whereas an announced length must be met exactly: 11999 and
    // 12001 bytes are both wrong for 12000.
    const TBodyLength Announced{true, 12000}, Unknown{};
    EXPECT_TRUE(IsWholeBody(Announced, 12000));
    EXPECT_FALSE(IsWholeBody(Announced, 8000)) << "cut";
    EXPECT_FALSE(IsWholeBody(Announced, 0));
    EXPECT_FALSE(IsWholeBody(Announced, 12001)) << "more than announced";
    EXPECT_TRUE(IsWholeBody(TBodyLength{true, 0}, 0));
    EXPECT_TRUE(IsWholeBody(Unknown, 0)) << "the end of the connection ends it";
    EXPECT_TRUE(IsWholeBody(Unknown, 5000));
}

TEST(UpdateRequest, DotSegmentsOfTheQueryAreWrittenEscaped)
{
    // Object is a path with its query. Behind the first question mark, pieces between slashes are
    // escaped when they are exactly "." or "..". In "/download?f=/../version.xml" the pieces are
    // "f=", ".." and "version.xml", and the middle one becomes "%2E%2E". Longer pieces such as
    // "..." or "..c" stay, and a second question mark starts no new query.
    struct TCase {
        const wchar_t* Object;
        const wchar_t* Sent;
    } Cases[] = {
        {L"/a/../b", L"/a/../b"}, // the path is the server's to resolve
        {L"/download?f=/../version.xml", L"/download?f=/%2E%2E/version.xml"},
        {L"/d?./x/.", L"/d?%2E/x/%2E"},
        {L"/d?..", L"/d?%2E%2E"},
        {L"/d?a/.../b/..c/.d/", L"/d?a/.../b/..c/.d/"},
        {L"/d?v=1.2&f=a.xml", L"/d?v=1.2&f=a.xml"},
        {L"/d?", L"/d?"},
        {L"/d?//", L"/d?//"},
        {L"/d?q?/../", L"/d?q?/%2E%2E/"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(Narrow(C.Object));
        EXPECT_EQ(EscapeQueryDotSegments(C.Object), C.Sent);
    }
}
