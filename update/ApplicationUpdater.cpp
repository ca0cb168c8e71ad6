#include "ApplicationUpdater.h"

#include "win/UtilsWin.h"
#include "core/Platform.h"
#include "win/Seam.h"
#include "core/UGlobals.h"

#include <ole2.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace {

std::atomic<int> Running{0};
std::atomic<DWORD> TimeBound{TApplicationUpdater::DownloadTimeBound};

// Any address inside this module names it to the loader.
HMODULE ModuleOfThisCode(DWORD Flags)
{
    HMODULE M = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | Flags, reinterpret_cast<LPCWSTR>(&Running), &M);
    return M;
}

std::wstring SystemErrorText(DWORD Code)
{
    wchar_t* Buf = nullptr;
    const DWORD Flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                        FORMAT_MESSAGE_FROM_HMODULE;
    // WinInet's codes (12000 and up) have their texts in wininet.dll.
    const DWORD N = FormatMessageW(Flags, GetModuleHandleW(L"wininet.dll"), Code, 0, reinterpret_cast<LPWSTR>(&Buf), 0,
                                   nullptr);
    std::wstring Text = N && Buf ? std::wstring(Buf, N) : std::wstring();
    if (Buf) LocalFree(Buf);
    while (!Text.empty() && (Text.back() == L'\r' || Text.back() == L'\n' || Text.back() == L' ')) Text.pop_back();
    return Text;
}

struct TFileHandle {
    HANDLE H = INVALID_HANDLE_VALUE;
    ~TFileHandle()
    {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    }
};

// The downloaded feed, at most MaxFeedBytes + 1 bytes of it: enough to tell that it is too long.
bool ReadFeedFile(const std::wstring& FileName, std::string& Bytes)
{
    TFileHandle File;
    File.H = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File.H == INVALID_HANDLE_VALUE) return false;
    Bytes.resize(MaxFeedBytes + 1);
    size_t Total = 0;
    while (Total < Bytes.size()) {
        DWORD Read = 0;
        if (!ReadFile(File.H, Bytes.data() + Total, static_cast<DWORD>(Bytes.size() - Total), &Read, nullptr))
            return false;
        if (Read == 0) break;
        Total += Read;
    }
    Bytes.resize(Total);
    return true;
}

// The failure report, shared by the worker and the user-interface thread. The
// worker gives up waiting after a bound; the report is then abandoned and the
// user-interface thread, should it get to it later, shows nothing.
enum TReportState : int { rsPending, rsShowing, rsDone, rsAbandoned };

struct TReport {
    std::wstring Text;
    std::atomic<int> State{rsPending};
    std::atomic<int> Refs{2}; // the worker and the window procedure
    HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    void Release()
    {
        if (--Refs == 0) {
            if (Done) CloseHandle(Done);
            delete this;
        }
    }
};

constexpr UINT WM_UPDATE_REPORT = WM_APP + 1; // lParam: TReport*
constexpr UINT WM_UPDATE_DONE = WM_APP + 2;   // the check has ended: the window goes
constexpr const wchar_t* ReportClass = L"LumoraUpdateReport";

LRESULT CALLBACK ReportWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    switch (Msg) {
    case WM_UPDATE_REPORT: {
        auto* R = reinterpret_cast<TReport*>(L);
        int Expected = rsPending;
        if (R->State.compare_exchange_strong(Expected, rsShowing)) {
            try {
                ShowMessageBox(GetActiveWindow(), L"Checking for Update: " + R->Text, ProductName,
                               MB_ICONERROR | MB_OK);
            } catch (...) {
            }
            R->State = rsDone;
            SetEvent(R->Done);
        }
        R->Release();
        return 1;
    }
    case WM_UPDATE_DONE:
        DestroyWindow(Wnd);
        return 1;
    }
    return DefWindowProcW(Wnd, Msg, W, L);
}

// The class goes with the module, so that a later load finds its own.
struct TReportClass {
    ATOM Atom = 0;
    TReportClass()
    {
        WNDCLASSEXW C{};
        C.cbSize = sizeof C;
        C.lpfnWndProc = ReportWndProc;
        C.hInstance = ModuleOfThisCode(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
        C.lpszClassName = ReportClass;
        Atom = RegisterClassExW(&C);
    }
    ~TReportClass()
    {
        if (Atom) UnregisterClassW(ReportClass, ModuleOfThisCode(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT));
    }
};

HWND CreateReportWindow()
{
    static TReportClass Class;
    return CreateWindowExW(0, ReportClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           ModuleOfThisCode(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT), nullptr);
}

bool SendBounded(HWND Wnd, UINT Msg, LPARAM L, DWORD Wait)
{
    DWORD_PTR Result = 0;
    return SendMessageTimeoutW(Wnd, Msg, 0, L, SMTO_NORMAL | SMTO_ABORTIFHUNG, Wait, &Result) != 0;
}

std::wstring Widen(const char* S) { return platform::Utf8ToWide(S ? S : ""); }

} // namespace

EOSError::EOSError(DWORD Code, const std::wstring& Message)
    : std::runtime_error("system error " + std::to_string(Code)), Code(Code), Message(Message)
{
}

void RaiseLastOSError()
{
    const DWORD Code = GetLastError();
    std::wstring Text = L"System error " + std::to_wstring(Code);
    const std::wstring Sys = SystemErrorText(Code);
    if (!Sys.empty()) Text += L": " + Sys;
    throw EOSError(Code, Text);
}

std::wstring UpdateFeedUrl()
{
    std::vector<wchar_t> Buf(1024);
    for (;;) {
        const DWORD N = GetPrivateProfileStringW(L"Lumora", L"UpdateUrl", L"", Buf.data(),
                                                 static_cast<DWORD>(Buf.size()), SettingsIniPath().c_str());
        if (N + 1 < Buf.size()) return N ? std::wstring(Buf.data(), N) : std::wstring(UpdateUrl);
        Buf.resize(Buf.size() * 4);
    }
}

bool StartUpdateCheck()
{
    // Checks are started on this thread only, so the count cannot grow in between.
    if (Running > 0) return false;
    try {
        return TApplicationUpdater::Create(rmCheckForUpdate, true, false, UpdateFeedUrl());
    } catch (...) {
        return false;
    }
}

int UpdateChecksRunning() { return Running; }

void SetDownloadTimeBound(DWORD Ms) { TimeBound = Ms ? Ms : TApplicationUpdater::DownloadTimeBound; }

// ---- the thread ----

TApplicationUpdater::TApplicationUpdater(TRunMode runMode, bool isInteractive, bool innoSetup,
                                         const std::wstring& FeedUrl, DWORD ReportWait)
    : Mode(runMode), Interactive(isInteractive), IsInnoSetup(innoSetup), FUrl(FeedUrl), FReportWait(ReportWait)
{
}

TApplicationUpdater::~TApplicationUpdater()
{
    if (FUiThread) CloseHandle(FUiThread);
}

bool TApplicationUpdater::Create(TRunMode runMode, bool isInteractive, bool innoSetup, const std::wstring& FeedUrl,
                                 DWORD ReportWait)
{
    TApplicationUpdater* U;
    try {
        U = new TApplicationUpdater(runMode, isInteractive, innoSetup, FeedUrl, ReportWait);
    } catch (...) {
        return false;
    }
    // Taken here, before the thread exists, so the host cannot unload the
    // library between the start of the thread and its first step.
    U->FModule = ModuleOfThisCode(0);
    U->FReportWindow = CreateReportWindow();
    U->FUiThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
    ++Running;
    HANDLE T = CreateThread(nullptr, 0, ThreadProc, U, 0, nullptr);
    if (!T) {
        --Running;
        if (U->FReportWindow) DestroyWindow(U->FReportWindow);
        if (U->FModule) FreeLibrary(U->FModule);
        delete U;
        return false;
    }
    CloseHandle(T);
    return true;
}

DWORD WINAPI TApplicationUpdater::ThreadProc(void* Self)
{
    auto* U = static_cast<TApplicationUpdater*>(Self);
    const HMODULE Module = U->FModule;
    U->Execute();
    U->CloseReportWindow();
    delete U;
    --Running;
    // Our code must stay loaded until this thread has left it.
    if (Module) FreeLibraryAndExitThread(Module, 0);
    return 0;
}

void TApplicationUpdater::Execute()
{
    // COM for the shell's open verb and OLE for the feed, on this thread only.
    const HRESULT Ole = OleInitialize(nullptr);
    // Nothing may leave this thread: an exception at its end would take the editor down.
    try {
        try {
            if (Mode == rmCheckForUpdate) CheckForUpdate();
        } catch (const EOSError& E) {
            HandleException(E.Message);
        } catch (const std::exception& E) {
            HandleException(Widen(E.what()));
        }
    } catch (...) {
        // Anything else, the handlers' own failures too, ends the check as a failed download does.
    }
    if (SUCCEEDED(Ole)) OleUninitialize();
}

void TApplicationUpdater::HandleException(const std::wstring& Message)
{
    // Only a name that cannot be resolved is worth telling; everything else stays silent.
    if (Message.find(L"12007") == std::wstring::npos || !FReportWindow) return;
    TReport* R = nullptr;
    try {
        R = new TReport;
        R->Text = Message;
    } catch (...) {
        delete R;
        return;
    }
    const bool Sent = SendBounded(FReportWindow, WM_UPDATE_REPORT, reinterpret_cast<LPARAM>(R), FReportWait);
    int Expected = rsPending;
    if (R->State.compare_exchange_strong(Expected, rsAbandoned)) {
        // Not taken in time. A window that is gone will never take it either.
        if (!Sent && !IsWindow(FReportWindow)) R->Release();
    } else if (Expected == rsShowing) {
        // The user-interface thread shows it: wait for OK while that thread lives.
        HANDLE Waits[] = {R->Done, FUiThread};
        WaitForMultipleObjects(FUiThread ? 2 : 1, Waits, FALSE, INFINITE);
    }
    R->Release();
}

void TApplicationUpdater::CloseReportWindow()
{
    if (!FReportWindow) return;
    // A window that outlives the check (its thread did not answer) would run this
    // module's code on a late message: keep the module loaded for good then.
    if (!SendBounded(FReportWindow, WM_UPDATE_DONE, 0, FReportWait) && IsWindow(FReportWindow)) {
        HMODULE Pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&ReportWndProc), &Pinned);
    }
    FReportWindow = nullptr;
}

int TApplicationUpdater::Box(const std::wstring& Text, UINT Flags) const
{
    return ShowMessageBox(nullptr, Text, ProductName, Flags);
}

void TApplicationUpdater::Open(const std::wstring& Address) const
{
    if (IsWebAddress(Address)) ShellOpen(nullptr, Address, L"", L"", SW_SHOWNORMAL);
}

void TApplicationUpdater::CheckForUpdate()
{
    currentVersion = StrToVersion(ProductVersion);
    innoSetupVersion = GetInnoSetupVersion();
    nsisVersion = GetNsisVersion();

    std::wstring FileName;
    if (!DownloadFile(FUrl, FileName)) return;

    // From here on a failure ends the check without a word.
    try {
        std::string Bytes;
        TFeedRecords Records;
        if (!ReadFeedFile(FileName, Bytes) || !ReadFeedRecords(Bytes, IsInnoSetup, Records)) {
            // What is not a feed is not kept as one.
            DeleteFileW(FileName.c_str());
            return;
        }
        // Past the bound the file holds only the feed's beginning: reported, not kept.
        if (Bytes.size() > MaxFeedBytes) DeleteFileW(FileName.c_str());
        Bytes = std::string();
        const TDownloadInfo& P = Records.Product;
        const TDownloadInfo& I = Records.Inno;
        const TDownloadInfo& N = Records.Nsis;

        if (!IsUsableProductRecord(P)) {
            if (Interactive) Box(L"Error while looking for the newest version!", MB_ICONERROR | MB_OK);
        } else if (CompareVersion(currentVersion, P.version) == -1) {
            const std::wstring Text = FormatUpdateMessage(P, P.text);
            if (Interactive) {
                const int Answer = Box(Text, MB_ICONQUESTION | MB_YESNOCANCEL);
                if (Answer == IDYES) Open(P.installer);
                else if (Answer == IDNO) Open(P.url);
            }
        }
        if (IsInnoSetup) CheckComponent(true, P, I, innoSetupVersion);
        else CheckComponent(false, P, N, nsisVersion);
    } catch (...) {
    }
}

void TApplicationUpdater::CheckComponent(bool IsInno, const TDownloadInfo& P, const TDownloadInfo& C,
                                         const TVersion& Installed)
{
    if (!IsUsableComponentRecord(C)) {
        if (Interactive)
            Box(IsInno ? L"Error while looking for the Inno Setup details!" : L"Error while looking for the NSIS details!",
                MB_ICONERROR | MB_OK);
        return;
    }
    if (CompareVersion(Installed, C.version) != -1) return;
    // One pass with the product's placeholders: "%NSIS_%NAME%" is taken whole before "%NAME%" is looked for.
    const std::wstring Text = FormatComponentMessage(IsInno, IsInno ? L"%INNO_" : L"%NSIS_", C, C.text, Installed, P);
    if (Box(Text, MB_ICONQUESTION | MB_OKCANCEL) == IDOK && Interactive) Open(C.url);
}

// ---- the download ----

std::wstring TApplicationUpdater::GetTempDir()
{
    std::vector<wchar_t> Buf(MAX_PATH + 1);
    for (;;) {
        const DWORD N = GetTempPathW(static_cast<DWORD>(Buf.size()), Buf.data());
        if (N == 0) return L"";
        if (N < Buf.size()) return std::wstring(Buf.data(), N);
        Buf.resize(N + 1);
    }
}

std::wstring TApplicationUpdater::GetUrlCacheFile(const std::wstring& URL)
{
    DWORD Size = 0;
    if (GetUrlCacheEntryInfoW(URL.c_str(), nullptr, &Size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return L"";
    std::vector<std::uint64_t> Buf(Size / sizeof(std::uint64_t) + 1);
    auto* Entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(Buf.data());
    DWORD Size2 = static_cast<DWORD>(Buf.size() * sizeof(std::uint64_t));
    if (!GetUrlCacheEntryInfoW(URL.c_str(), Entry, &Size2) || !Entry->lpszLocalFileName) return L"";
    return Entry->lpszLocalFileName;
}

namespace {

// What WinInet may still touch once the check has given up on a call: the
// completion, the count of bytes available and the block being read into. It
// lives in the process heap, which outlasts this module, and holds a reference
// for each open handle: the last closing notice or the transfer, whichever
// comes last, frees it.
struct TAsyncState {
    HANDLE Done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE Closing = CreateEventW(nullptr, FALSE, FALSE, nullptr); // a handle has gone
    std::atomic<DWORD_PTR> Result{0};
    std::atomic<DWORD> Error{0};
    std::atomic<int> Refs{1}; // the transfer and each handle not yet closed
    DWORD Available = 0;
    DWORD Read = 0;
    char Block[1024];

    static TAsyncState* New()
    {
        void* P = HeapAlloc(GetProcessHeap(), 0, sizeof(TAsyncState));
        return P ? new (P) TAsyncState : nullptr;
    }
    void Release()
    {
        if (--Refs) return;
        for (HANDLE E : {Done, Closing})
            if (E) CloseHandle(E);
        this->~TAsyncState();
        HeapFree(GetProcessHeap(), 0, this);
    }
};

void CALLBACK StatusCallback(HINTERNET, DWORD_PTR Context, DWORD Status, LPVOID Info, DWORD Length)
{
    auto* S = reinterpret_cast<TAsyncState*>(Context);
    if (!S) return;
    if (Status == INTERNET_STATUS_REQUEST_COMPLETE && Info && Length >= sizeof(INTERNET_ASYNC_RESULT)) {
        const auto* R = static_cast<const INTERNET_ASYNC_RESULT*>(Info);
        S->Result = R->dwResult;
        S->Error = R->dwError;
        SetEvent(S->Done);
    } else if (Status == INTERNET_STATUS_HANDLE_CLOSING) {
        // The handle's last notice: nothing of it touches the state after this.
        SetEvent(S->Closing);
        S->Release();
    }
}

// Keeps a module in the process for good: the one named, or the one holding Address.
void PinModule(const wchar_t* Name, const void* Address = nullptr)
{
    HMODULE M = nullptr;
    const DWORD From = Address ? GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS : 0;
    GetModuleHandleExW(From | GET_MODULE_HANDLE_EX_FLAG_PIN, Address ? static_cast<LPCWSTR>(Address) : Name, &M);
}

// The WinInet handles of one download and its clock. WinInet runs in its
// asynchronous mode: a call that has to wait for the server completes through
// the status callback, and this thread waits for it no longer than the bound.
// A server that sends, however slowly, cannot hold this thread inside WinInet,
// and closing a handle need not end a blocked call (under Wine it does not).
class TTransfer {
public:
    explicit TTransfer(DWORD Bound) : FDeadline(GetTickCount64() + Bound), FBound(Bound), FState(TAsyncState::New()) {}
    ~TTransfer()
    {
        if (!FState) return;
        // Closed with the callback still set: WinInet may change it only while
        // nothing is pending, and a pending call still completes through it.
        for (HINTERNET H : {FRequest, FConnect, FNet})
            if (H) InternetCloseHandle(H);
        const ULONGLONG End = GetTickCount64() + TApplicationUpdater::ClosingWait;
        while (FState->Refs > 1) {
            const ULONGLONG Now = GetTickCount64();
            if (Now >= End) break;
            // A notice may wake this before its reference is given back: look again soon.
            WaitForSingleObject(FState->Closing, static_cast<DWORD>(std::min<ULONGLONG>(End - Now, 10)));
        }
        const bool Closed = FState->Refs == 1;
        // WinInet's own threads may still run its code for a call given up on,
        // and ours for a handle whose end has not been announced.
        if (FPending || !Closed) PinModule(L"wininet.dll");
        if (!Closed) PinModule(nullptr, reinterpret_cast<const void*>(&StatusCallback));
        FState->Release();
    }
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    // The bound has passed: no step starts and no wait lasts beyond it.
    bool Late() const { return GetTickCount64() >= FDeadline; }

    // The Internet handle; false when there is none (the last error says why).
    bool OpenInternet(const std::wstring& Agent)
    {
        if (!FState || !FState->Done || !FState->Closing) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        FNet = InternetOpenW(Agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
        return FNet && InternetSetStatusCallbackW(FNet, StatusCallback) != INTERNET_INVALID_STATUS_CALLBACK;
    }

    // Sends the request for Url and takes its answer's headers; false when the
    // address cannot be taken apart or the bound passes. Throws EOSError when
    // the request fails (a name that cannot be resolved among them).
    bool Open(const std::wstring& Url)
    {
        Drop(FRequest);
        Drop(FConnect);
        if (Late()) return false;
        URL_COMPONENTSW C{};
        C.dwStructSize = sizeof C;
        C.dwHostNameLength = C.dwUserNameLength = C.dwPasswordLength = C.dwUrlPathLength = C.dwExtraInfoLength = 1;
        if (!InternetCrackUrlW(Url.c_str(), 0, 0, &C) || !C.lpszHostName || !C.dwHostNameLength) return false;
        const auto Part = [](const wchar_t* P, DWORD N) { return P ? std::wstring(P, N) : std::wstring(); };
        const std::wstring Host = Part(C.lpszHostName, C.dwHostNameLength);
        const std::wstring User = Part(C.lpszUserName, C.dwUserNameLength);
        const std::wstring Password = Part(C.lpszPassword, C.dwPasswordLength);
        std::wstring Object = Part(C.lpszUrlPath, C.dwUrlPathLength) + Part(C.lpszExtraInfo, C.dwExtraInfoLength);
        if (Object.empty() || Object[0] != L'/') Object.insert(0, 1, L'/');
        const std::wstring::size_type Fragment = Object.find(L'#');
        if (Fragment != std::wstring::npos) Object.erase(Fragment);

        // Callbacks come only for handles with a context.
        const auto Context = reinterpret_cast<DWORD_PTR>(FState);
        LimitWaits(FNet);
        FConnect = Hold(InternetConnectW(FNet, Host.c_str(), C.nPort, User.empty() ? nullptr : User.c_str(),
                                         Password.empty() ? nullptr : Password.c_str(), INTERNET_SERVICE_HTTP, 0,
                                         Context));
        if (!FConnect) RaiseLastOSError();
        LimitWaits(FConnect);
        const DWORD Flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD |
                            (C.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
        // HTTP/1.0: no server may answer it in chunks, whose cut WinInet does not tell from their end.
        FRequest = Hold(HttpOpenRequestW(FConnect, L"GET", EscapeQueryDotSegments(Object).c_str(), L"HTTP/1.0",
                                         nullptr, nullptr, Flags, Context));
        if (!FRequest) RaiseLastOSError();
        LimitWaits(FRequest);
        return Call([&] { return HttpSendRequestW(FRequest, nullptr, 0, nullptr, 0); }, true);
    }

    HINTERNET Request() const { return FRequest; }

    // Reads what has arrived, at most Max bytes, into Block(); Got is 0 at the
    // end of the answer. False when the read fails or the bound passes first.
    bool Read(DWORD Max, DWORD& Got)
    {
        Got = 0;
        for (;;) {
            FState->Available = 0;
            ResetEvent(FState->Done);
            if (Late()) return false;
            if (InternetQueryDataAvailable(FRequest, &FState->Available, 0, 0)) break;
            // Waited for: asked again, it answers from what has arrived.
            if (GetLastError() != ERROR_IO_PENDING || !Await()) return false;
        }
        if (FState->Available == 0) return true;
        const DWORD Want = std::min({Max, FState->Available, static_cast<DWORD>(sizeof FState->Block)});
        FState->Read = 0;
        if (!Call([&] { return InternetReadFile(FRequest, FState->Block, Want, &FState->Read); }, false)) return false;
        Got = std::min(FState->Read, Want);
        return true;
    }
    const char* Block() const { return FState->Block; }

private:
    // Remaining time; 0 once Late.
    DWORD Left() const { return Late() ? 0 : static_cast<DWORD>(FDeadline - GetTickCount64()); }

    // Waits for the pending call's completion within the bound; false when the
    // bound passes first (the call stays pending) or the call failed.
    bool Await()
    {
        FPending = true;
        if (WaitForSingleObject(FState->Done, Left()) != WAIT_OBJECT_0) return false;
        FPending = false;
        if (FState->Result) return true;
        SetLastError(FState->Error);
        return false;
    }

    // Runs a call that may complete later; false when it fails or the bound
    // passes. With Raise, a failure within the bound raises its error.
    template <class F> bool Call(F Start, bool Raise)
    {
        ResetEvent(FState->Done);
        if (Start()) return true;
        if (GetLastError() == ERROR_IO_PENDING) {
            if (Await()) return true;
            if (FPending) return false;
        }
        if (Raise) RaiseLastOSError();
        return false;
    }

    // WinInet's own waits end at the bound too, so that a request given up on
    // does not linger inside WinInet after this download.
    void LimitWaits(HINTERNET H) const
    {
        DWORD Ms = FBound;
        for (DWORD Option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT})
            InternetSetOptionW(H, Option, &Ms, sizeof Ms);
    }

    // Closed with the callback set: its closing notice gives the state's reference back.
    static void Drop(HINTERNET& H)
    {
        if (!H) return;
        InternetCloseHandle(H);
        H = nullptr;
    }

    // A handle with the state as its context holds a reference until its closing notice.
    HINTERNET Hold(HINTERNET H)
    {
        if (H) ++FState->Refs;
        return H;
    }

    const ULONGLONG FDeadline;
    const DWORD FBound;
    TAsyncState* const FState;
    bool FPending = false;
    HINTERNET FNet = nullptr, FConnect = nullptr, FRequest = nullptr;
};

bool IsRedirect(DWORD Status)
{
    return Status == HTTP_STATUS_MOVED || Status == HTTP_STATUS_REDIRECT || Status == HTTP_STATUS_REDIRECT_METHOD ||
           Status == HTTP_STATUS_REDIRECT_KEEP_VERB || Status == 308;
}

// WinInet's limit counts the closing zero.
static_assert(MaxAddressLength == INTERNET_MAX_URL_LENGTH - 1);

// The Location of a redirect; empty when there is none or it is longer than an address can be.
std::wstring LocationOf(HINTERNET Request)
{
    std::vector<wchar_t> Location(MaxAddressLength + 2);
    DWORD Len = static_cast<DWORD>((Location.size() - 1) * sizeof(wchar_t));
    if (!HttpQueryInfoW(Request, HTTP_QUERY_LOCATION, Location.data(), &Len, nullptr)) return L"";
    Location.back() = 0;
    return std::wstring(Location.data(), std::min<size_t>(Len / sizeof(wchar_t), Location.size() - 1));
}

// Each value of the header Query, at most a few of them, each at most a short line;
// false when there are more or longer ones.
bool HeaderValues(HINTERNET Request, DWORD Query, std::vector<std::wstring>& Values)
{
    Values.clear();
    for (DWORD Index = 0; Values.size() < 16;) {
        wchar_t Text[256] = {};
        DWORD Len = sizeof Text - sizeof(wchar_t);
        if (!HttpQueryInfoW(Request, Query, Text, &Len, &Index))
            return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND;
        Values.emplace_back(Text, std::min<size_t>(Len / sizeof(wchar_t), std::size(Text) - 1));
    }
    return false;
}

// Where the answer's body ends; false when a whole body could not be told from a cut one.
bool BodyLengthOf(HINTERNET Request, TBodyLength& Body)
{
    std::vector<std::wstring> Lengths, Codings;
    return HeaderValues(Request, HTTP_QUERY_CONTENT_LENGTH, Lengths) &&
           HeaderValues(Request, HTTP_QUERY_TRANSFER_ENCODING, Codings) &&
           ReadBodyLength(Lengths, !Codings.empty(), Body);
}

} // namespace

std::wstring TApplicationUpdater::RedirectTarget(const std::wstring& Current, const std::wstring& Location)
{
    // Resolved by our own code: WinInet's combining, under Wine, writes past its
    // buffer for a long result and gives addresses the server never named.
    return RedirectTargetOf(Current, Location);
}

bool TApplicationUpdater::DownloadFile(const std::wstring& URL, std::wstring& FileName)
{
    FileName = GetTempDir() + L"version.xml";
    if (platform::FileExists(FileName)) DeleteFileW(FileName.c_str());
    Sleep(123);
    // A copy in the Internet cache would answer the request instead of the server.
    const std::wstring Cached = GetUrlCacheFile(URL);
    if (!Cached.empty() && platform::FileExists(Cached)) DeleteFileW(Cached.c_str());
    FileName = GetTempDir() + L"version.xml";
    Sleep(123);
    if (!IsWebAddress(URL)) return false;

    TTransfer T(TimeBound);
    if (!T.OpenInternet(URL)) RaiseLastOSError();

    // Redirects are followed here, not by WinInet: each counted, each target checked.
    std::wstring Current = URL;
    for (int Redirects = 0;; ++Redirects) {
        if (!T.Open(Current)) return false;
        // An error page is not the feed: only a complete answer counts as downloaded.
        DWORD Status = 0, Len = sizeof Status;
        if (!HttpQueryInfoW(T.Request(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &Status, &Len, nullptr))
            return false;
        if (!IsRedirect(Status)) {
            if (Status != HTTP_STATUS_OK) return false;
            break;
        }
        if (Redirects == MaxRedirects) return false;
        Current = RedirectTarget(Current, LocationOf(T.Request()));
        if (Current.empty()) return false;
    }
    // An answer whose end cannot be told is not the feed: no file is made for it.
    TBodyLength Body;
    if (!BodyLengthOf(T.Request(), Body)) return false;

    TFileHandle File;
    File.H = CreateFileW(FileName.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (File.H == INVALID_HANDLE_VALUE) RaiseLastOSError();
    const auto Failed = [&] {
        CloseHandle(File.H);
        File.H = INVALID_HANDLE_VALUE;
        DeleteFileW(FileName.c_str());
        return false;
    };

    // A longer feed is fetched no further than one byte past the limit; the reading refuses it then.
    for (size_t Total = 0; Total <= MaxFeedBytes;) {
        DWORD Read = 0, Written = 0;
        if (!T.Read(static_cast<DWORD>(MaxFeedBytes + 1 - Total), Read)) return Failed();
        // An answer that ends before the length it announced is cut, not whole.
        if (Read == 0) return IsWholeBody(Body, Total) ? true : Failed();
        if (!WriteFile(File.H, T.Block(), Read, &Written, nullptr) || Written != Read) return Failed();
        Total += Read;
    }
    return true;
}

// ---- the registry ----

namespace {
struct TRegKey {
    HKEY H = nullptr;
    ~TRegKey()
    {
        if (H) RegCloseKey(H);
    }
};

// The key opened for reading; false when it is not there.
bool OpenForReading(HKEY Root, const std::wstring& Key, TRegKey& K)
{
    return RegOpenKeyExW(Root, Key.c_str(), 0, KEY_READ, &K.H) == ERROR_SUCCESS;
}

void Check(LONG R)
{
    if (R != ERROR_SUCCESS) throw EOSError(static_cast<DWORD>(R), L"registry");
}
} // namespace

std::wstring TApplicationUpdater::ReadStringFromRegistry(HKEY Root, const std::wstring& Key, const std::wstring& Name)
{
    try {
        TRegKey K;
        if (!OpenForReading(Root, Key, K)) return L"";
        const wchar_t* ValueName = Name.empty() ? nullptr : Name.c_str();
        DWORD Type = 0, Size = 0;
        LONG R = RegQueryValueExW(K.H, ValueName, nullptr, &Type, nullptr, &Size);
        if (R == ERROR_FILE_NOT_FOUND) return L""; // a missing string reads as empty
        Check(R);
        if (Type != REG_SZ && Type != REG_EXPAND_SZ) throw EOSError(ERROR_INVALID_DATATYPE, L"registry type");
        std::vector<wchar_t> Buf(Size / sizeof(wchar_t) + 1);
        for (;;) {
            Size = static_cast<DWORD>(Buf.size() * sizeof(wchar_t));
            R = RegQueryValueExW(K.H, ValueName, nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Size);
            if (R != ERROR_MORE_DATA) break;
            Buf.resize(Buf.size() * 2);
        }
        Check(R);
        std::wstring Value(Buf.data(), Size / sizeof(wchar_t));
        while (!Value.empty() && Value.back() == L'\0') Value.pop_back();
        return Value;
    } catch (...) {
        ShowMessageBox(nullptr, L"Exception in ToolsAPIUtils.ReadStringFromRegistry()!", HostName, MB_ICONERROR | MB_OK);
        return L"";
    }
}

int TApplicationUpdater::ReadIntFromRegistry(HKEY Root, const std::wstring& Key, const std::wstring& Name)
{
    try {
        TRegKey K;
        if (!OpenForReading(Root, Key, K)) return 0;
        DWORD Type = 0, Value = 0, Size = sizeof Value;
        Check(RegQueryValueExW(K.H, Name.empty() ? nullptr : Name.c_str(), nullptr, &Type,
                               reinterpret_cast<BYTE*>(&Value), &Size));
        if (Type != REG_DWORD || Size != sizeof Value) throw EOSError(ERROR_INVALID_DATATYPE, L"registry type");
        return static_cast<int>(Value);
    } catch (...) {
        ShowMessageBox(nullptr, L"Exception in ToolsAPIUtils.ReadIntFromRegistry()!", HostName, MB_ICONERROR | MB_OK);
        return 0;
    }
}

TVersion TApplicationUpdater::GetInnoSetupVersion()
{
    const std::wstring Key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1";
    if (ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"InstallLocation").empty()) return TVersion{};
    const std::wstring Version = ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"DisplayVersion");
    if (Version.empty()) return TVersion{};
    return StrToVersion(Version + L".0"); // Inno Setup gives three parts
}

TVersion TApplicationUpdater::GetNsisVersion()
{
    const std::wstring Key = L"SOFTWARE\\NSIS";
    if (ReadStringFromRegistry(HKEY_LOCAL_MACHINE, Key, L"").empty()) return TVersion{};
    const long long Major = ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"VersionMajor");
    const long long Minor = ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"VersionMinor");
    const long long Build = ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"VersionBuild");
    const long long Revision = ReadIntFromRegistry(HKEY_LOCAL_MACHINE, Key, L"VersionRevision");
    return MakeVersion(Major, Minor, Build, Revision);
}
