#include "WinTestSupport.h"

#include "core/Platform.h"

std::wstring WinPath(const std::string& UnixPath)
{
    std::wstring P = platform::Utf8ToWide(UnixPath);
    for (auto& C : P)
        if (C == L'/') C = L'\\';
    return L"Z:" + P;
}

std::wstring BuildDir() { return WinPath(LUMORA_BUILD_DIR); }

std::wstring ExeDir()
{
    wchar_t Buf[MAX_PATH * 4];
    DWORD N = GetModuleFileNameW(nullptr, Buf, MAX_PATH * 4);
    std::wstring P(Buf, N);
    return P.substr(0, P.find_last_of(L'\\'));
}

std::wstring PrefixPath(const std::wstring& Relative) { return L"C:\\" + Relative; }

std::string ReadUtf8(const std::wstring& Path)
{
    std::string B;
    platform::ReadFileBytes(Path, B);
    return B;
}

std::wstring UseOwnTempFolder(const std::wstring& Name)
{
    const std::wstring Temp = ExeDir() + L"\\" + Name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(Temp.c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", Temp.c_str());
    SetEnvironmentVariableW(L"TEMP", Temp.c_str());
    return Temp;
}

void SaveWindowBitmap(HWND W, const std::wstring& File)
{
    RECT R;
    GetWindowRect(W, &R);
    const int Cx = R.right - R.left, Cy = R.bottom - R.top;
    HDC Screen = GetDC(nullptr);
    HDC Mem = CreateCompatibleDC(Screen);
    BITMAPINFO Bi{};
    Bi.bmiHeader = {sizeof(BITMAPINFOHEADER), Cx, Cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HBITMAP B = CreateDIBSection(Screen, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HGDIOBJ Old = SelectObject(Mem, B);
    BitBlt(Mem, 0, 0, Cx, Cy, Screen, R.left, R.top, SRCCOPY);
    GdiFlush();
    SelectObject(Mem, Old);
    const DWORD Stride = (Cx * 3 + 3) & ~3u;
    BITMAPFILEHEADER F{0x4D42, static_cast<DWORD>(sizeof F + sizeof Bi.bmiHeader + Stride * Cy), 0, 0,
                       static_cast<DWORD>(sizeof F + sizeof Bi.bmiHeader)};
    std::string Out(reinterpret_cast<const char*>(&F), sizeof F);
    Out.append(reinterpret_cast<const char*>(&Bi.bmiHeader), sizeof Bi.bmiHeader);
    if (Bits) Out.append(static_cast<const char*>(Bits), static_cast<size_t>(Stride) * Cy);
    platform::WriteFileBytes(File, Out);
    DeleteObject(B);
    DeleteDC(Mem);
    ReleaseDC(nullptr, Screen);
}

bool WaitForFileText(const std::wstring& Path, const std::wstring& Needle, DWORD TimeoutMs, std::string* Text)
{
    const std::string N = platform::WideToUtf8(Needle);
    for (DWORD Start = GetTickCount();;) {
        std::string B = ReadUtf8(Path);
        if (B.find(N) != std::string::npos) {
            if (Text) *Text = B;
            return true;
        }
        if (GetTickCount() - Start > TimeoutMs) {
            if (Text) *Text = B;
            return false;
        }
        Sleep(50);
    }
}

namespace {
struct TFind {
    DWORD Pid;
    std::vector<HWND> Found;
};
BOOL CALLBACK CollectDialogs(HWND W, LPARAM L)
{
    auto* F = reinterpret_cast<TFind*>(L);
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    wchar_t Cls[16] = {};
    GetClassNameW(W, Cls, 16);
    if (P == F->Pid && std::wstring(Cls) == L"#32770" && IsWindowVisible(W)) F->Found.push_back(W);
    return TRUE;
}
} // namespace

TBoxWatcher::TBoxWatcher(std::vector<int> Answers) : FAnswers(Answers.begin(), Answers.end())
{
    FThread = std::thread([this] { Run(); });
}

TBoxWatcher::~TBoxWatcher()
{
    FStop = true;
    FThread.join();
}

std::vector<TBoxSeen> TBoxWatcher::Seen()
{
    std::lock_guard<std::mutex> G(FLock);
    return FSeen;
}

void TBoxWatcher::Run()
{
    const DWORD Pid = GetCurrentProcessId();
    while (!FStop) {
        TFind F{Pid, {}};
        EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&F));
        for (HWND W : F.Found) {
            std::lock_guard<std::mutex> G(FLock);
            bool Done = false;
            for (HWND D : FDone) Done = Done || D == W;
            if (Done && IsWindow(W)) continue;
            TBoxSeen S;
            wchar_t Buf[4096];
            GetWindowTextW(W, Buf, 4096);
            S.Caption = Buf;
            HWND Text = GetDlgItem(W, 0xFFFF);
            if (Text) {
                GetWindowTextW(Text, Buf, 4096);
                S.Text = Buf;
            }
            S.Owner = GetWindow(W, GW_OWNER);
            FSeen.push_back(S);
            int Answer = IDOK;
            if (!FAnswers.empty()) {
                Answer = FAnswers.front();
                FAnswers.pop_front();
            }
            FDone.push_back(W);
            PostMessageW(W, WM_COMMAND, MAKEWPARAM(Answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(W, Answer)));
        }
        Sleep(30);
    }
}

TScriptedSeams::TScriptedSeams(std::vector<int> Script) : Answers(Script.begin(), Script.end())
{
    auto& S = Seams();
    S.MessageBox = [this](HWND Owner, const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
        Boxes.push_back(TBoxSeen{Caption, Text, Flags, Owner});
        int A = IDOK;
        if (!Answers.empty()) {
            A = Answers.front();
            Answers.pop_front();
        }
        return A;
    };
    S.ShellOpen = [this](const TShellOpen& R) {
        Opens.push_back(R);
        return static_cast<INT_PTR>(42);
    };
}

TScriptedSeams::~TScriptedSeams() { ResetSeams(); }
