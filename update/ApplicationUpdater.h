#pragma once
// The background update check: a worker thread that fetches the version feed,
// compares it with this product and with the installed NSIS, and asks the user
// in its own message boxes. The thread frees itself when it ends.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "UpdateFeed.h"

enum class TRunMode : std::uint8_t { rmCheckForUpdate = 0 };
using enum TRunMode;

// A failed system call: the code and the system's text, e.g.
// "System error 12007: The server name or address could not be resolved".
class EOSError : public std::runtime_error {
public:
    EOSError(DWORD Code, const std::wstring& Message);
    DWORD Code;
    std::wstring Message;
};
[[noreturn]] void RaiseLastOSError();

// The address of the version feed: key UpdateUrl of section Lumora in the
// settings INI beside the host program, else the built-in UpdateUrl.
std::wstring UpdateFeedUrl();

// The wizard's one call, made each time the user leaves the welcome page with
// Next: starts an interactive check for the NSIS edition and forgets it. Call
// it on the user-interface thread; its message loops serve the failure report.
// One check at a time: while one still runs, none is started. False when no
// new check was started (one still runs, or no thread could be started).
bool StartUpdateCheck();

// Checks still running in this module (for tests that wait for the end).
int UpdateChecksRunning();

// The download's time bound in milliseconds; tests shorten it. 0 restores DownloadTimeBound.
void SetDownloadTimeBound(DWORD Ms);

class TApplicationUpdater {
public:
    // How long a worker waits for the user-interface thread to take its report.
    static constexpr DWORD DefaultReportWait = 30000;
    // The whole download, from opening the address to its last byte, ends within this:
    // a slow or silent server cannot keep the check or its thread alive.
    static constexpr DWORD DownloadTimeBound = 30000;
    // How long the download's end waits past the bound for WinInet to let go of its handles.
    static constexpr DWORD ClosingWait = 2000;
    // Redirects followed by the download itself, each to an absolute http or https address.
    static constexpr int MaxRedirects = 5;

    // Starts a check with the feed at FeedUrl; the report of a failed name
    // resolution goes to the calling thread. False when no thread was started; never throws.
    static bool Create(TRunMode runMode, bool isInteractive, bool innoSetup, const std::wstring& FeedUrl,
                       DWORD ReportWait = DefaultReportWait);

    // Fetches URL into the temporary folder as version.xml; true when the whole
    // document was written, or of a longer one the first MaxFeedBytes + 1 bytes,
    // which the reading refuses as too long. False, with no file left, when the
    // time bound passes, a redirect is not followed (see RedirectTarget) or goes
    // too far, the answer is not the document, its end cannot be told from a
    // cut (see ReadBodyLength) or it ends before the length it announced.
    // Throws EOSError when it cannot start the transfer.
    static bool DownloadFile(const std::wstring& URL, std::wstring& FileName);
    // Where a redirect from Current to Location leads (see RedirectTargetOf);
    // empty when it is not followed.
    static std::wstring RedirectTarget(const std::wstring& Current, const std::wstring& Location);
    static std::wstring GetUrlCacheFile(const std::wstring& URL); // empty when not cached
    static std::wstring GetTempDir();                             // with a trailing backslash

    // Read-only registry values; an empty Name reads the key's default value. A
    // missing key gives the empty text or 0; a read that fails shows its box.
    static std::wstring ReadStringFromRegistry(HKEY Root, const std::wstring& Key, const std::wstring& Name);
    static int ReadIntFromRegistry(HKEY Root, const std::wstring& Key, const std::wstring& Name);
    // Installed versions, 0.0.0.0 when not installed; throw EVersionError for parts above 255.
    static TVersion GetInnoSetupVersion();
    static TVersion GetNsisVersion();

    TApplicationUpdater(const TApplicationUpdater&) = delete;
    TApplicationUpdater& operator=(const TApplicationUpdater&) = delete;

private:
    TApplicationUpdater(TRunMode runMode, bool isInteractive, bool innoSetup, const std::wstring& FeedUrl,
                        DWORD ReportWait);
    ~TApplicationUpdater();
    static DWORD WINAPI ThreadProc(void* Self);

    void Execute();
    void HandleException(const std::wstring& Message);
    void CheckForUpdate();
    void CheckComponent(bool IsInno, const TDownloadInfo& P, const TDownloadInfo& C, const TVersion& Installed);
    int Box(const std::wstring& Text, UINT Flags) const;
    void Open(const std::wstring& Address) const;
    void CloseReportWindow();

    TRunMode Mode;
    bool Interactive;
    bool IsInnoSetup;
    TVersion currentVersion;
    TVersion innoSetupVersion;
    TVersion nsisVersion;
    std::wstring FUrl;
    DWORD FReportWait;
    HWND FReportWindow = nullptr; // on the creating thread; takes the failure report
    HANDLE FUiThread = nullptr;   // the creating thread, to stop waiting when it is gone
    HMODULE FModule = nullptr;    // our reference on the module holding this code
};
