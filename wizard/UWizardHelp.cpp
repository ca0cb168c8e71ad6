// Three services of the wizard window: the identifier of a new project, the
// manual topic of the page shown, and the built-in language file.
#include "UWizard.h"

#include <htmlhelp.h>

#include <stdexcept>

#include "win/MsgDlg.h"
#include "core/Platform.h"
#include "core/Utils.h"

using namespace UWizard;

namespace {

std::wstring EnvironmentValue(const wchar_t* Name)
{
    DWORD N = GetEnvironmentVariableW(Name, nullptr, 0);
    if (N == 0) return {};
    std::wstring V(N, L'\0');
    N = GetEnvironmentVariableW(Name, V.data(), N);
    V.resize(N);
    return V;
}

} // namespace

// --- Files ---

bool NamesFile(const std::wstring& Path)
{
    if (Path.empty()) return false;
    // Opened for no access, so that a link leads to its target and a dangling one counts as missing.
    HANDLE H = CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        // A file locked by another program is still there.
        if (GetLastError() != ERROR_SHARING_VIOLATION) return false;
        const DWORD A = GetFileAttributesW(Path.c_str());
        return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
    }
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Ok = GetFileInformationByHandle(H, &Info) && !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(H);
    return Ok;
}

// --- Project identifier of a new project ---

void DriveFigures(long long& FreeBytes, long long& TotalBytes)
{
    ULARGE_INTEGER Avail{}, Total{};
    if (GetDiskFreeSpaceExW(L"C:\\", &Avail, &Total, nullptr)) {
        FreeBytes = static_cast<long long>(Avail.QuadPart);
        TotalBytes = static_cast<long long>(Total.QuadPart);
    } else {
        FreeBytes = TotalBytes = -1;
    }
}

std::wstring LocalDateText()
{
    wchar_t Buf[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, Buf, 128);
    return Buf;
}

std::wstring LocalTimeText()
{
    wchar_t Buf[128] = {};
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, Buf, 128);
    return Buf;
}

std::wstring FormatLMUID(const std::wstring& Name, const std::wstring& Version, const std::wstring& Publisher,
                         const std::wstring& Web, long long FreeBytes, long long TotalBytes, const std::wstring& Date,
                         const std::wstring& Time)
{
    return L"{" + Name + L"-" + Version + L"-" + Publisher + L"-" + Web + L" #" + std::to_wstring(FreeBytes) + L" |" +
           std::to_wstring(TotalBytes) + L" @ " + Date + L" " + Time + L"}";
}

std::wstring GetLMUID(const std::wstring& Name, const std::wstring& Version, const std::wstring& Publisher,
                      const std::wstring& Web)
{
    long long Free = -1, Total = -1;
    DriveFigures(Free, Total);
    const std::wstring Date = LocalDateText();
    return FormatLMUID(Name, Version, Publisher, Web, Free, Total, Date, LocalTimeText());
}

void TWizardFrm::VersionEdtChange(TObject* /*Sender*/)
{
    EditLM_UID.SetText(GetLMUID(NombreEdt.Text(), VersionEdt.Text(), PublisherEdt.Text(), WebEdt.Text()));
}

// --- Manual ---

std::wstring ManualPath() { return ProductDir + L"\\LumoraManual.chm"; }

std::wstring HelpTopic(const std::wstring& Command, int Page)
{
    return Page == -1 ? Command : Command + L"#page-" + std::to_wstring(Page);
}

void TWizardFrm::ShowHelp(const std::wstring& Command, int Page)
{
    const std::wstring Path = ManualPath();
    if (!NamesFile(Path)) {
        WarningDlg(L"Before showing the Lumora documentation please configure the Lumora Wizard!",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (!LoadHtmlHelp()) return;
    const std::wstring Topic = HelpTopic(Command, Page);
    HtmlHelpFunc(Handle(), Path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(Topic.c_str()));
}

bool WizardHelpCallback(const std::wstring& Command)
{
    if (!WizardFrm) return true;
    if (WizardFrm->Visible())
        WizardFrm->ShowHelp(Command, WizardFrm->CurrentPage() + 1);
    else
        WizardFrm->ShowHelp(ConfigureTopic, -1);
    return true;
}

// --- Language file ---

std::wstring LanguageFilePath(const std::wstring& LanguageName)
{
    std::wstring Temp = EnvironmentValue(L"TEMP");
    if (auto Semi = Temp.find(L';'); Semi != std::wstring::npos) Temp.erase(Semi);
    return Temp + L"\\" + LanguageName + L".lng";
}

void ExtractLanguageFile(const std::wstring& LanguageName)
{
    const std::wstring Path = LanguageFilePath(LanguageName);
    HMODULE M = LibModule();
    HRSRC R = FindResourceW(M, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL G = R ? LoadResource(M, R) : nullptr;
    const void* Data = G ? LockResource(G) : nullptr;
    if (!Data) throw std::runtime_error("The built-in language file is missing.");
    const std::string Bytes(static_cast<const char*>(Data), SizeofResource(M, R));
    if (!platform::WriteFileBytes(Path, Bytes))
        throw std::runtime_error("Cannot create file " + platform::WideToUtf8(Path) + ".");
    SetLanguageFile(Path);
}
