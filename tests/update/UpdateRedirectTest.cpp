// Where the download goes and what it keeps: redirects resolved by our own
// code with the heap whole after each, answers whose end cannot be told from a
// cut, against real WinInet and a server on 127.0.0.1.
#include "update/ApplicationUpdater.h"
#include "LoopbackServer.h"
#include "core/Platform.h"
#include "win/Seam.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {

// The longest address WinInet takes.
constexpr size_t Longest = MaxAddressLength;

std::wstring Repeat(const std::wstring& S, size_t Times)
{
    std::wstring Out;
    for (size_t I = 0; I < Times; ++I) Out += S;
    return Out;
}

bool HeapsAreWhole() { return HeapValidate(GetProcessHeap(), 0, nullptr) && _heapchk() == _HEAPOK; }

// A feed whose product record is newer than this product: taken, it asks.
std::string NewerFeed()
{
    return "<?xml version=\"1.0\"?>\r\n<appinfo><lm-nsis><version>20.22.1.1</version>"
           "<url>https://www.lumora.example/news</url><email>info@lumora.example</email>"
           "<installer>https://dl.lumora.example/LumoraSetup.exe</installer><date>2022-06-01</date>"
           "<text>newer</text><detail>faster</detail><release>final</release></lm-nsis>"
           "<nsis><version>0.0.0.0</version><url>https://nsis.example/</url><email></email>"
           "<installer></installer><date></date><text>nsis</text><detail></detail><release></release></nsis>"
           "</appinfo>" +
           std::string(12000, ' ');
}

std::string Head(const std::string& Headers)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + Headers + "Connection: close\r\n\r\n";
}

// Body in Pieces chunks, of which only the first Sent go out, each with its
// size in hexadecimal or as Size says; the last chunk only when all went.
std::string Chunked(const std::string& Body, size_t Pieces, size_t Sent, const char* Size = nullptr)
{
    std::string Out;
    const size_t Each = (Body.size() + Pieces - 1) / Pieces;
    for (size_t I = 0; I < Pieces && I < Sent; ++I) {
        const std::string P = Body.substr(I * Each, Each);
        char Hex[16];
        std::snprintf(Hex, sizeof Hex, "%zx", P.size());
        Out += (Size ? std::string(Size) : std::string(Hex)) + "\r\n" + P + "\r\n";
    }
    if (Sent >= Pieces) Out += "0\r\n\r\n";
    return Out;
}

std::wstring IniPath()
{
    wchar_t Buf[MAX_PATH * 4];
    std::wstring P(Buf, GetModuleFileNameW(nullptr, Buf, MAX_PATH * 4));
    return P.substr(0, P.rfind(L'.')) + L".ini";
}

// A temporary folder of this process's own, and the boxes the check shows.
class UpdateDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        Temp = UseOwnTempFolder(L"update-download");
        Seams().MessageBox = [this](HWND, const std::wstring& Text, const std::wstring&, UINT) {
            std::lock_guard<std::mutex> G(Lock);
            Boxes.push_back(Text);
            return IDCANCEL;
        };
        Seams().ShellOpen = [](const TShellOpen&) -> INT_PTR { return 42; };
    }
    void TearDown() override
    {
        ResetSeams();
        DeleteFileW(IniPath().c_str());
        DeleteFileW(FeedFile().c_str());
        RemoveDirectoryW(Temp.c_str());
    }
    std::wstring FeedFile() const { return Temp + L"\\version.xml"; }
    std::vector<std::wstring> Shown()
    {
        std::lock_guard<std::mutex> G(Lock);
        return Boxes;
    }
    // One check as the wizard starts it, with the feed at Url, to its end.
    void RunCheck(const std::wstring& Url)
    {
        WritePrivateProfileStringW(L"Lumora", L"UpdateUrl", Url.c_str(), IniPath().c_str());
        ASSERT_TRUE(StartUpdateCheck());
        const DWORD Start = GetTickCount();
        while (UpdateChecksRunning() != 0 && GetTickCount() - Start < 20000) {
            MSG M;
            while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
            Sleep(10);
        }
        ASSERT_EQ(UpdateChecksRunning(), 0);
    }

    std::wstring Temp;
    std::mutex Lock;
    std::vector<std::wstring> Boxes;
};

TEST_F(UpdateDownload, RedirectDecisionsLeaveTheHeapWhole)
{
    const std::wstring Https = L"https://feed.example/d/version.xml";
    const std::wstring Long = L"http://feed.example/" + std::wstring(2058, L'y');
    const std::wstring LongestAddress = L"https://feed.example/" + std::wstring(Longest - 21, L'y');
    struct TCase {
        std::wstring Current, Location, Target; // an empty target: not followed
    } Cases[] = {
        {Https, L"../feed.xml", L"https://feed.example/feed.xml"},
        {Https, L"https://other.example", L"https://other.example/"},
        {Https, L"/download?f=/../version.xml", L"https://feed.example/download?f=/../version.xml"},
        {Long, L"?q", Long + L"?q"},
        {Long, L"?" + std::wstring(5, L'q'), L""},
        {Long + L"/", L"g/../" + std::wstring(100, L'z'), L""},
        {Https, L"/" + std::wstring(Longest - 21, L'y'), LongestAddress},
        {Https, L"/" + std::wstring(Longest - 20, L'y'), L""},
        {Https, L"/" + std::wstring(Longest - 1, L'y'), L""},
        {Https, std::wstring(Longest, L'y'), L""},
        {LongestAddress, L"?" + std::wstring(Longest, L'q'), L""},
        {LongestAddress, LongestAddress, LongestAddress},
        {Https, L"HTTPS://Other.example/a/../version.xml", L"HTTPS://Other.example/a/../version.xml"},
        {Https, L"/" + Repeat(L"a/../", 417) + L"version.xml", L""}, // short once resolved, but too long to resolve
    };
    ASSERT_TRUE(HeapsAreWhole());
    // Every decision, and again: damage from one shows in a later one.
    for (int Round = 0; Round < 3; ++Round)
        for (const auto& C : Cases) {
            SCOPED_TRACE(platform::WideToUtf8(C.Current.substr(0, 40) + L" -> " + C.Location.substr(0, 40)));
            EXPECT_EQ(TApplicationUpdater::RedirectTarget(C.Current, C.Location), C.Target);
            ASSERT_TRUE(HeapsAreWhole());
        }
}

// "http://127.0.0.1:PORT/" of Server.
std::string Root(TLoopbackServer& Server) { return platform::WideToUtf8(Server.Url("")); }

TEST_F(UpdateDownload, RedirectsGoWhereTheServerSaid)
{
    struct TCase {
        const char* Name;
        std::function<std::string(TLoopbackServer&)> Setup; // gives the path the feed is served at
    } Cases[] = {
        {"a query after a long address",
         [](TLoopbackServer& S) {
             const std::string Long = "longloc/" + std::string(2078 - Root(S).size() - 8, 'y');
             S.Redirect("version.xml", Root(S) + Long);
             S.Redirect(Long, "?q");
             S.Serve(Long + "?q", NewerFeed());
             return Long + "?q";
         }},
        {"dots inside a query",
         [](TLoopbackServer& S) {
             S.Redirect("version.xml", "/download?f=/../version.xml");
             // Percent-encoded, as WinInet under Wine would remove them; the same to the server.
             S.Serve("download?f=/%2E%2E/version.xml", NewerFeed());
             return std::string("download?f=/%2E%2E/version.xml");
         }},
        {"an absolute address without a path",
         [](TLoopbackServer& S) {
             S.Redirect("version.xml", Root(S).substr(0, Root(S).size() - 1));
             S.Serve("", NewerFeed());
             return std::string();
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server(10);
        Boxes.clear();
        const std::string Last = C.Setup(Server);
        RunCheck(Server.Url("version.xml"));
        const auto Requests = Server.Requests();
        ASSERT_FALSE(Requests.empty());
        EXPECT_EQ(Requests.back(), "GET /" + Last + " HTTP/1.0");
        EXPECT_EQ(Shown(), std::vector<std::wstring>{L"newer"}) << "the feed there was taken";
    }
}

TEST_F(UpdateDownload, OnlyAnAnswerWhoseEndIsToldIsTheFeed)
{
    const std::string Feed = NewerFeed();
    const std::string Short = std::to_string(Feed.size() + 4000), Exact = std::to_string(Feed.size());
    struct TCase {
        const char* Name;
        std::string Answer;
        bool Taken;
    } Cases[] = {
        {"one decimal number", Head("Content-Length: " + Exact + "\r\n") + Feed, true},
        {"a list of equal ones", Head("Content-Length: " + Exact + ", " + Exact + "\r\n") + Feed, true},
        {"the length repeated", Head("Content-Length: " + Exact + "\r\nContent-Length: " + Exact + "\r\n") + Feed,
         true},
        {"no length, the connection ends it", Head("") + Feed, true},
        {"a body 4,000 bytes short", Head("Content-Length: " + Short + "\r\n") + Feed, false},
        {"a sign, 4,000 bytes short", Head("Content-Length: +" + Short + "\r\n") + Feed, false},
        {"a sign", Head("Content-Length: +" + Exact + "\r\n") + Feed, false},
        {"a list, 4,000 bytes short", Head("Content-Length: " + Short + ", " + Short + "\r\n") + Feed, false},
        {"hexadecimal", Head("Content-Length: 0x3e80\r\n") + Feed, false},
        {"a list of unequal ones", Head("Content-Length: " + Exact + ", " + Short + "\r\n") + Feed, false},
        {"unequal headers", Head("Content-Length: " + Exact + "\r\nContent-Length: " + Short + "\r\n") + Feed, false},
        {"empty", Head("Content-Length:\r\n") + Feed, false},
        {"huge", Head("Content-Length: 99999999999999999999999999\r\n") + Feed, false},
        {"chunked, closed after 5 of 12 chunks", Head("Transfer-Encoding: chunked\r\n") + Chunked(Feed, 12, 5), false},
        {"chunked, a chunk size zz", Head("Transfer-Encoding: chunked\r\n") + Chunked(Feed, 12, 12, "zz"), false},
        {"chunked, closed inside a chunk",
         Head("Transfer-Encoding: chunked\r\n") + Chunked(Feed, 12, 12).substr(0, Feed.size() / 2), false},
        // Its end cannot be told from a cut, and no server may send it to an HTTP/1.0 request.
        {"chunked and whole", Head("Transfer-Encoding: chunked\r\n") + Chunked(Feed, 12, 12), false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        Server.Raw("version.xml", C.Answer);
        std::wstring FileName;
        EXPECT_EQ(TApplicationUpdater::DownloadFile(Server.Url("version.xml"), FileName), C.Taken);
        EXPECT_EQ(FileName, FeedFile());
        if (C.Taken) EXPECT_EQ(ReadUtf8(FeedFile()), Feed);
        else EXPECT_FALSE(platform::FileExists(FeedFile())) << "no part of the answer is left";
        EXPECT_EQ(Server.Requests(), std::vector<std::string>{"GET /version.xml HTTP/1.0"})
            << "asked so that no server answers in chunks";
        DeleteFileW(FeedFile().c_str());
    }
}

TEST_F(UpdateDownload, ACutOrBrokenFeedAsksNothingAndLeavesNoFile)
{
    const std::string Feed = NewerFeed();
    const std::string Broken = Feed.substr(0, Feed.find("</appinfo>"));
    struct TCase {
        const char* Name;
        std::string Answer;
    } Cases[] = {
        {"a sign, 4,000 bytes short", Head("Content-Length: +" + std::to_string(Feed.size() + 4000) + "\r\n") + Feed},
        {"chunked, closed after 5 of 12 chunks", Head("Transfer-Encoding: chunked\r\n") + Chunked(Feed, 12, 5)},
        {"whole, but no document", Head("Content-Length: " + std::to_string(Broken.size()) + "\r\n") + Broken},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoopbackServer Server;
        Server.Raw("version.xml", C.Answer);
        Boxes.clear();
        RunCheck(Server.Url("version.xml"));
        EXPECT_EQ(Server.Requests().size(), 1u);
        EXPECT_TRUE(Shown().empty());
        EXPECT_FALSE(platform::FileExists(FeedFile())) << "what is not the feed is not kept as one";
    }
}

} // namespace
