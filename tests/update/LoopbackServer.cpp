#include "LoopbackServer.h"

#include <ws2tcpip.h>

#include <chrono>

namespace {
struct TWinsock {
    TWinsock()
    {
        WSADATA D;
        WSAStartup(MAKEWORD(2, 2), &D);
    }
};

SOCKET ListenOnLoopback(unsigned short& Port)
{
    // A function-local static starts Winsock once, before the first socket call, even if two
    // threads arrive together.
    static TWinsock Winsock;
    SOCKET S = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below; fixed ports
    // could collide between test runs.
    A.sin_port = 0;
    int Len = sizeof A;
    if (S == INVALID_SOCKET || bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || listen(S, 8) != 0 ||
        getsockname(S, reinterpret_cast<sockaddr*>(&A), &Len) != 0) {
        if (S != INVALID_SOCKET) closesocket(S);
        return INVALID_SOCKET;
    }
    Port = ntohs(A.sin_port);
    return S;
}
} // namespace

// Returns 0 if no socket could be bound.
unsigned short ClosedLoopbackPort()
{
    unsigned short Port = 0;
    SOCKET S = ListenOnLoopback(Port);
    if (S != INVALID_SOCKET) closesocket(S); // the port is free again and nobody listens
    return Port;
}

// If listening fails, no thread starts, and the destructor copes with that. MaxRequests counts
// accepted connections.
TLoopbackServer::TLoopbackServer(int MaxRequests) : FMaxRequests(MaxRequests)
{
    FListen = ListenOnLoopback(FPort);
    if (FListen != INVALID_SOCKET) FThread = std::thread([this] { Run(); });
}

// The order matters: the flags change under the lock so that no waiter misses them, Run is joined
// first because it alone adds to FConnections, and the listening socket closes last because Run
// selects on it.
TLoopbackServer::~TLoopbackServer()
{
    {
        std::lock_guard<std::mutex> G(FLock);
        FStop = true;
        FHold = false;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    for (auto& C : FConnections) C.join();
    if (FListen != INVALID_SOCKET) closesocket(FListen);
}

// Path is the key without its leading slash, as Answer cuts it from the request line. A second
// call for the same path, by this or another setup method, replaces the first.
void TLoopbackServer::Serve(const std::string& Path, const std::string& Body)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kBody, Body};
}

void TLoopbackServer::Redirect(const std::string& Path, const std::string& Location)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kRedirect, Location};
}

void TLoopbackServer::Trickle(const std::string& Path, DWORD EveryMs)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kTrickle, "", EveryMs};
}

void TLoopbackServer::Silent(const std::string& Path)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kSilent, ""};
}

void TLoopbackServer::TrickleHeaders(const std::string& Path, DWORD EveryMs, int Lines, const std::string& Body)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kTrickleHeaders, Body, EveryMs, Lines};
}

void TLoopbackServer::Cut(const std::string& Path, const std::string& Body, size_t Announced)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kCut, Body, 0, 0, Announced};
}

void TLoopbackServer::Raw(const std::string& Path, const std::string& Bytes)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kRaw, Bytes};
}

void TLoopbackServer::FloodHeaders(const std::string& Path, bool OneLine)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kFloodHeaders, "", 0, OneLine ? 1 : 0}; // Lines 1: one line
}

void TLoopbackServer::Burst(const std::string& Path, size_t First, size_t Announced, DWORD EveryMs)
{
    std::lock_guard<std::mutex> G(FLock);
    FAnswers[Path] = TAnswer{kBurst, "", EveryMs, 0, Announced, First};
}

// Requests are still read and logged while held; only their answers wait, for at most five seconds
// each.
void TLoopbackServer::Hold()
{
    std::lock_guard<std::mutex> G(FLock);
    FHold = true;
}

void TLoopbackServer::Release()
{
    {
        std::lock_guard<std::mutex> G(FLock);
        FHold = false;
    }
    FChanged.notify_all();
}

std::wstring TLoopbackServer::Url(const std::string& Path) const
{
    return L"http://127.0.0.1:" + std::to_wstring(FPort) + L"/" + std::wstring(Path.begin(), Path.end());
}

std::vector<std::string> TLoopbackServer::Requests()
{
    std::lock_guard<std::mutex> G(FLock);
    return FRequests;
}

// Count is the total since the server started, so requests that came before the call count too.
// False means the time ran out.
bool TLoopbackServer::WaitForRequests(size_t Count, DWORD TimeoutMs)
{
    std::unique_lock<std::mutex> G(FLock);
    return FChanged.wait_for(G, std::chrono::milliseconds(TimeoutMs), [&] { return FRequests.size() >= Count; });
}

void TLoopbackServer::Run()
{
    for (int Served = 0; Served < FMaxRequests && !FStop;) {
        fd_set R;
        FD_ZERO(&R);
        FD_SET(FListen, &R);
        timeval T{0, 50 * 1000};
        if (select(0, &R, nullptr, nullptr, &T) <= 0) continue;
        SOCKET S = accept(FListen, nullptr, nullptr);
        if (S == INVALID_SOCKET) continue;
        ++Served;
        FConnections.emplace_back([this, S] {
            Answer(S);
            shutdown(S, SD_BOTH);
            closesocket(S);
        });
    }
}

bool TLoopbackServer::Send(SOCKET S, const std::string& Bytes)
{
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    for (size_t Sent = 0; Sent < Bytes.size();) {
        const int N = send(S, Bytes.data() + Sent, static_cast<int>(Bytes.size() - Sent), 0);
        if (N <= 0) return false;
        Sent += N;
    }
    return true;
}

void TLoopbackServer::Flood(SOCKET S, const std::string& Unit)
{
    while (!FStop) {
        // Sent only where there is room, so that a client that stops taking cannot hold the server.
        fd_set W;
        FD_ZERO(&W);
        FD_SET(S, &W);
        timeval T{0, 50 * 1000};
        const int Ready = select(0, nullptr, &W, nullptr, &T);
        if (Ready < 0 || (Ready > 0 && !Send(S, Unit))) return;
    }
}

// True once Ms have passed with the client still connected, false on a stop or a close. Bytes that
// arrive are dropped. The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0
// to 0x10 gives 32 ms.
bool TLoopbackServer::Linger(SOCKET S, DWORD Ms)
{
    for (const DWORD Start = GetTickCount(); GetTickCount() - Start < Ms;) {
        if (FStop) return false;
        fd_set R;
        FD_ZERO(&R);
        FD_SET(S, &R);
        timeval T{0, 50 * 1000};
        if (select(0, &R, nullptr, nullptr, &T) > 0) {
            char C;
            if (recv(S, &C, 1, 0) <= 0) return false; // closed by the client
        }
    }
    return !FStop;
}

void TLoopbackServer::Answer(SOCKET S)
{
    DWORD Timeout = 2000;
    setsockopt(S, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&Timeout), sizeof Timeout);
    std::string Request;
    char Buf[1024];
    while (Request.find("\r\n\r\n") == std::string::npos && Request.size() < 16384) {
        const int N = recv(S, Buf, sizeof Buf, 0);
        // A timeout or a close ends the reading, and whatever came so far is still logged, even an
        // empty line.
        if (N <= 0) break;
        Request.append(Buf, N);
    }
    const std::string Line = Request.substr(0, Request.find("\r\n"));
    std::string Path;
    // For "GET /feed.xml HTTP/1.0" the next space is at 13, so 8 characters from 5 give
    // "feed.xml". Other methods leave Path empty, the same key as "/".
    if (Line.rfind("GET /", 0) == 0) Path = Line.substr(5, Line.find(' ', 5) - 5);
    TAnswer A;
    bool Found;
    {
        std::unique_lock<std::mutex> G(FLock);
        // Logged and announced before the hold, so a test can wait for the request, change the
        // answer and then release it: the lookup comes after the wait.
        FRequests.push_back(Line);
        FChanged.notify_all();
        FChanged.wait_for(G, std::chrono::seconds(5), [&] { return !FHold || FStop; });
        auto It = FAnswers.find(Path);
        Found = It != FAnswers.end();
        if (Found) A = It->second;
    }
    if (!Found) A.Text = "<html><body>Not found</body></html>";
    const char* Status = !Found ? "HTTP/1.0 404 Not Found" : A.Kind == kRedirect ? "HTTP/1.0 302 Found" : "HTTP/1.0 200 OK";
    std::string Head = std::string(Status) + "\r\nContent-Type: text/xml\r\nCache-Control: max-age=3600\r\n";
    if (A.Kind == kRedirect) Head += "Location: " + A.Text + "\r\n";
    // A slow answer promises more than it will ever send.
    const size_t Length = A.Kind == kTrickle || A.Kind == kSilent ? 100000
                          : A.Kind == kRedirect                  ? 0
                          : A.Kind == kCut                       ? A.Announced
                                                                 : A.Text.size();
    const std::string Tail = "Content-Length: " + std::to_string(Length) + "\r\nConnection: close\r\n\r\n";
    Head += Tail;
    switch (A.Kind) {
    case kRaw:
        // Head is left out, so the stored bytes must bring their own status line and headers.
        Send(S, A.Text);
        break;
    case kBody:
    case kCut:
        Send(S, Head + A.Text);
        break;
    case kRedirect:
        Send(S, Head);
        break;
    case kTrickle:
        if (!Send(S, Head + "<")) break;
        while (Linger(S, A.EveryMs) && Send(S, "x")) {
        }
        break;
    case kTrickleHeaders: {
        if (!Send(S, "HTTP/1.0 200 OK\r\n")) break;
        const std::string Line = "X-Slow: y\r\n";
        const size_t Bytes = A.Lines * Line.size();
        size_t I = 0;
        for (; (!Bytes || I < Bytes) && Linger(S, A.EveryMs) && Send(S, Line.substr(I % Line.size(), 1)); ++I) {
        }
        if (Bytes && I == Bytes) Send(S, Tail + A.Text);
        break;
    }
    case kFloodHeaders:
        if (!Send(S, "HTTP/1.0 200 OK\r\n")) break;
        if (A.Lines) {
            if (Send(S, "X-Flood: ")) Flood(S, std::string(200, 'y'));
        } else {
            // 9 + 189 + 2 makes 200 bytes for each complete header line.
            Flood(S, "X-Flood: " + std::string(189, 'y') + "\r\n");
        }
        break;
    case kBurst:
        if (!Send(S, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(A.Announced) +
                         "\r\nConnection: close\r\n\r\n" + std::string(A.First, 'x')))
            break;
        // The first part went out with the headers; with First 10 and Announced 12, two more
        // single bytes follow.
        for (size_t I = A.First; I < A.Announced && !FStop && Send(S, "x"); ++I) Sleep(A.EveryMs);
        break;
    case kSilent:
        // The headers arrive whole but the body never starts; the connection stays open until the
        // client closes it or the server stops.
        if (Send(S, Head))
            while (Linger(S, 1000)) {
            }
        break;
    }
}
