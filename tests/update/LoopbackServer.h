#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check's tests: serves the
// bodies it was given, or misbehaves on a path as told (redirects, trickles,
// falls silent), answers a bounded number of requests, each on a thread of its
// own, and stops by itself when that number is reached or when it is destroyed.
#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackServer {
public:
    explicit TLoopbackServer(int MaxRequests = 8);
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    void Serve(const std::string& Path, const std::string& Body); // other paths get 404
    void Redirect(const std::string& Path, const std::string& Location); // 302 to Location, as given
    void Trickle(const std::string& Path, DWORD EveryMs = 1000); // 200 and its headers, then a byte every EveryMs
    void Silent(const std::string& Path);  // 200 and its headers, then nothing
    // The status line, then header lines a byte every EveryMs: Lines of them and
    // then Body, or without end when Lines is 0.
    void TrickleHeaders(const std::string& Path, DWORD EveryMs = 1000, int Lines = 0, const std::string& Body = "");
    void Cut(const std::string& Path, const std::string& Body, size_t Announced); // announces more than Body, sends Body
    // Sends Bytes as they stand, status line and headers too, then closes: for
    // answers that no well-behaved server gives.
    void Raw(const std::string& Path, const std::string& Bytes);
    // The status line, then header lines of 200 characters without end, or one
    // endless header line, each sent as fast as the client takes it.
    void FloodHeaders(const std::string& Path, bool OneLine = false);
    // Announces Announced bytes, sends First of them at once, then a byte every EveryMs.
    void Burst(const std::string& Path, size_t First, size_t Announced, DWORD EveryMs);
    void Hold();    // answers wait (at most a few seconds) until Release
    void Release();
    std::wstring Url(const std::string& Path) const; // http://127.0.0.1:PORT/Path
    unsigned short Port() const { return FPort; }
    std::vector<std::string> Requests();              // request lines seen, in order
    bool WaitForRequests(size_t Count, DWORD TimeoutMs);

private:
    enum TKind { kBody, kRedirect, kTrickle, kSilent, kTrickleHeaders, kCut, kRaw, kFloodHeaders, kBurst };
    struct TAnswer {
        TKind Kind = kBody;
        std::string Text; // the body, or the redirect's Location
        DWORD EveryMs = 1000;
        int Lines = 0;
        size_t Announced = 0;
        size_t First = 0;
    };

    void Run();
    void Answer(SOCKET S);
    bool Send(SOCKET S, const std::string& Bytes);
    bool Linger(SOCKET S, DWORD Ms); // false once the client has gone or the server stops
    void Flood(SOCKET S, const std::string& Unit); // Unit again and again while the client takes it

    SOCKET FListen = INVALID_SOCKET;
    unsigned short FPort = 0;
    int FMaxRequests;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::map<std::string, TAnswer> FAnswers;
    std::vector<std::string> FRequests;
    bool FHold = false;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::vector<std::thread> FConnections;
};

// A port on 127.0.0.1 where nothing listens.
unsigned short ClosedLoopbackPort();
