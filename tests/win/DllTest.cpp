// The product as the host editor sees it: loaded with LoadLibraryW, called
// through its plain export names, answering real message boxes.
#include "WinTestSupport.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using TWizardClick = BOOL(__stdcall*)(HWND, wchar_t**, const wchar_t*);
using TBlockFree = void(__stdcall*)(void*);
using TCommand = void(__stdcall*)(HWND);

class ProductDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dll = LoadLibraryW((BuildDir() + L"\\LumoraWizard.dll").c_str());
        ASSERT_NE(Dll, nullptr);
        Ini = ExeDir() + L"\\dll_tests.ini";
        DeleteFileW(Ini.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(Ini.c_str());
        if (Dll) FreeLibrary(Dll);
    }
    template <class T> T Export(const char* Name) { return reinterpret_cast<T>(GetProcAddress(Dll, Name)); }
    void Configure(const std::wstring& Nsis, const std::wstring& Dir)
    {
        WritePrivateProfileStringW(L"Lumora", L"NSIS", Nsis.c_str(), Ini.c_str());
        WritePrivateProfileStringW(L"Lumora", L"Directory", Dir.c_str(), Ini.c_str());
    }
    HMODULE Dll = nullptr;
    std::wstring Ini;
};

std::set<std::string> ExportNames(HMODULE M)
{
    auto* Base = reinterpret_cast<const BYTE*>(M);
    auto* Dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base);
    auto* Nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(Base + Dos->e_lfanew);
    const auto& Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* Exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(Base + Dir.VirtualAddress);
    auto* Names = reinterpret_cast<const DWORD*>(Base + Exp->AddressOfNames);
    std::set<std::string> R;
    for (DWORD I = 0; I < Exp->NumberOfNames; ++I) R.insert(reinterpret_cast<const char*>(Base + Names[I]));
    return R;
}

const std::wstring LumoraDir = L"C:\\Program Files\\Lumora";
const std::wstring Makensis = L"C:\\Program Files\\NSIS\\makensis.exe";

} // namespace

TEST_F(ProductDll, ExportsExactlyTheSevenCommandsByPlainName)
{
    EXPECT_EQ(ExportNames(Dll), (std::set<std::string>{"AboutClick", "BlockFree", "ConfigureClick", "ManualClick",
                                                        "RunSplicerClick", "WebsiteClick", "WizardClick"}));
    for (const char* N : {"WizardClick", "BlockFree", "ConfigureClick", "ManualClick", "RunSplicerClick",
                          "AboutClick", "WebsiteClick"})
        EXPECT_NE(GetProcAddress(Dll, N), nullptr) << N;
}

TEST_F(ProductDll, CarriesTheEnglishLanguageFileAndTheManifest)
{
    HRSRC R = FindResourceW(Dll, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    ASSERT_NE(R, nullptr);
    std::string Bytes(static_cast<const char*>(LockResource(LoadResource(Dll, R))), SizeofResource(Dll, R));
    EXPECT_EQ(Bytes, ReadUtf8(WinPath(std::string(LUMORA_SOURCE_DIR) + "/resources/English.lng")));
    EXPECT_NE(FindResourceW(Dll, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)), nullptr);
    EXPECT_NE(FindResourceW(Dll, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)), nullptr) << "version information";
}

TEST_F(ProductDll, WizardUnconfiguredReturnsAnEmptyBlock)
{
    TBoxWatcher Boxes;
    TDriverThread Closer(CancelConfigDialog());
    wchar_t* Result = reinterpret_cast<wchar_t*>(1);
    BOOL R = Export<TWizardClick>("WizardClick")(nullptr, &Result, nullptr);
    EXPECT_EQ(R, 0);
    ASSERT_NE(Result, nullptr);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, Result), 2u);
    EXPECT_EQ(Result[0], L'\0');
    Export<TBlockFree>("BlockFree")(Result);
    Export<TBlockFree>("BlockFree")(nullptr);
    auto Seen = Boxes.Seen();
    ASSERT_GE(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, L"Lumora Wizard for NSIS is not configured correctly!");
}

TEST_F(ProductDll, AboutShowsItsText)
{
    TBoxWatcher Boxes;
    Export<TCommand>("AboutClick")(nullptr);
    auto Seen = Boxes.Seen();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Caption, L"About... ");
    EXPECT_EQ(Seen[0].Text, L"Lumora Wizard for NSIS\r\n"
                            L"\r\n"
                            L"Version:\r\n"
                            L"- 1.17.01 (Quillon edition)\r\n"
                            L"\r\n"
                            L"Required components: \r\n"
                            L"- Lumora for NSIS (Build 2022.1)\r\n"
                            L"- NSIS 3 (Recommended!), NSIS 2 (Ansi or Unicode)\r\n"
                            L"- Quillon 1.0.0.1 ~ 1.0.2.7\r\n"
                            L"\r\n"
                            L"Copyright (C) Lumora Software\r\n"
                            L"\r\n"
                            L"https://www.lumora-software.example/\r\n"
                            L"https://www.lumora-nsis.example/");
}

TEST_F(ProductDll, ManualAndPictureToolOpenFromTheConfiguredFolder)
{
    // A product folder of this test's own: the picture tool keeps its log
    // beside it; the manual's viewer is the one .chm files open with.
    const std::wstring Folder = LumoraDir + L"\\ConfiguredFolder";
    CreateDirectoryW(Folder.c_str(), nullptr);
    for (const wchar_t* F : {L"\\LumoraManual.chm", L"\\SplicerGUI.exe"})
        ASSERT_TRUE(CopyFileW((LumoraDir + F).c_str(), (Folder + F).c_str(), FALSE)) << GetLastError();
    Configure(Makensis, Folder);
    struct Case {
        const char* Export;
        std::wstring Log, Needle;
    } Cases[] = {
        {"ManualClick", LumoraDir + L"\\ManualViewer.exe.log", L"\"" + Folder + L"\\LumoraManual.chm\""},
        {"RunSplicerClick", Folder + L"\\SplicerGUI.exe.log", L"cwd=" + Folder + L"\r\n"},
    };
    TBoxWatcher Boxes;
    for (const auto& C : Cases) {
        DeleteFileW(C.Log.c_str());
        Export<TCommand>(C.Export)(nullptr);
        std::string Text;
        EXPECT_TRUE(WaitForFileText(C.Log, C.Needle, 10000, &Text)) << C.Export << ": " << Text;
    }
    EXPECT_TRUE(Boxes.Seen().empty()) << "configured: no message";
}

TEST_F(ProductDll, WebsiteOpensTheProductAddress)
{
    const std::wstring Log = L"C:\\Program Files\\Web\\Browser.exe.log";
    DeleteFileW(Log.c_str());
    Export<TCommand>("WebsiteClick")(nullptr);
    std::string Text;
    EXPECT_TRUE(WaitForFileText(Log, L"https://www.lumora-nsis.example/", 10000, &Text)) << Text;
}

TEST_F(ProductDll, UnconfiguredManualAsksNothingFurtherWithoutTheDialog)
{
    // A folder of this test's own with a manual in it: had the command gone on,
    // the viewer's log would name it (other tests open the shared manual meanwhile).
    const std::wstring Folder = LumoraDir + L"\\UnconfiguredManual";
    CreateDirectoryW(Folder.c_str(), nullptr);
    CopyFileW((LumoraDir + L"\\LumoraManual.chm").c_str(), (Folder + L"\\LumoraManual.chm").c_str(), FALSE);
    Configure(L"", Folder);
    TBoxWatcher Boxes;
    TDriverThread Closer(CancelConfigDialog());
    Export<TCommand>("ManualClick")(nullptr);
    auto Seen = Boxes.Seen();
    ASSERT_GE(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, L"Lumora Wizard for NSIS is not configured correctly!");
    Sleep(300);
    EXPECT_EQ(ReadUtf8(LumoraDir + L"\\ManualViewer.exe.log").find("UnconfiguredManual"), std::string::npos);
}
