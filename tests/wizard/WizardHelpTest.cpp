// F1 and the manual topics, the identifier of a new project, and the
// built-in language file in the temporary folder.
#include "WizardFixture.h"

#include <htmlhelp.h>

#include "win/VistaAltFixUnit.h"

using P = TWizardFrm;

namespace {

struct THelpCall {
    HWND Wnd;
    std::wstring File;
    UINT Command;
    std::wstring Topic;
};
std::vector<THelpCall> HelpCalls;

HWND WINAPI RecordHelp(HWND W, LPCWSTR File, UINT Command, DWORD_PTR Data)
{
    HelpCalls.push_back(
        {W, File ? File : L"", Command, Command == HH_DISPLAY_TOPIC && Data ? reinterpret_cast<LPCWSTR>(Data) : L""});
    return nullptr;
}

// The help entry point replaced for the span of a test.
class THelpSeam {
public:
    THelpSeam()
    {
        HelpCalls.clear();
        FSaved = HtmlHelpFunc;
        HtmlHelpFunc = &RecordHelp;
    }
    ~THelpSeam() { HtmlHelpFunc = FSaved; }

private:
    THtmlHelpFunc FSaved;
};

// The key as the keyboard sends it, to the focused control of the foreground window (the
// fixture holds the display's foreground for the test).
void PressF1(HWND Window, HWND Focus)
{
    SetForegroundWindow(Window);
    SetFocus(Focus);
    INPUT In[2] = {};
    In[0].type = In[1].type = INPUT_KEYBOARD;
    In[0].ki.wVk = In[1].ki.wVk = VK_F1;
    In[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, In, sizeof(INPUT));
    for (int I = 0; I < 40 && HelpCalls.empty(); ++I) {
        Sleep(25);
        Application().ProcessMessages();
    }
}

} // namespace

TEST_F(WizardWindow, F1OpensThePageTopicOfTheManual)
{
    if (!TVistaAltFix::IsThemedXPOrLater()) GTEST_SKIP() << "no visual styles: the F1 hook is inert";
    THelpSeam Help;
    Open();
    WalkNewTo(P::pgInstOptions);
    Application().DoIdle(); // the hook takes over the forms when the loop runs idle
    PressF1(Frm->Handle(), Frm->ExeEdt.Handle());
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].File, L"C:\\Program Files\\Lumora\\LumoraManual.chm");
    EXPECT_EQ(HelpCalls[0].Command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    EXPECT_EQ(HelpCalls[0].Topic, L"html/Using - Pages.html#page-4");
    EXPECT_EQ(HelpCalls[0].Wnd, Frm->Handle());

    // Every page has its own anchor, from 1 for the welcome page.
    HelpCalls.clear();
    for (int I = P::pgInstOptions; I > P::pgWelcome; --I) Back();
    SendMessageW(Frm->Handle(), WM_HELP, 0, 0);
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].Topic, L"html/Using - Pages.html#page-1");
}

TEST_F(WizardWindow, HelpTopicsAndTheMissingManual)
{
    THelpSeam Help;
    Open();
    EXPECT_EQ(HelpTopic(PagesTopic, 3), L"html/Using - Pages.html#page-3");
    EXPECT_EQ(HelpTopic(ConfigureTopic, -1), L"html/Using - Configure Standalone.html");

    // While the window is hidden the configuration topic is shown.
    ShowWindow(Frm->Handle(), SW_HIDE);
    WizardHelpCallback(PagesTopic);
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].Topic, L"html/Using - Configure Standalone.html");

    // No manual in the product folder: a warning and no help call.
    HelpCalls.clear();
    UWizard::ProductDir = L"C:\\nowhere";
    ShowWindow(Frm->Handle(), SW_SHOW);
    EXPECT_TRUE(WizardHelpCallback(PagesTopic));
    EXPECT_TRUE(HelpCalls.empty());
    EXPECT_EQ(BoxTexts(*Boxes),
              (std::vector<std::wstring>{L"Before showing the Lumora documentation please configure the Lumora Wizard!"}));
    UWizard::ProductDir = LumoraDir;
}

TEST_F(WizardWindow, ClosingClosesTheHelpWindows)
{
    THelpSeam Help;
    Open();
    ShowWindow(Frm->Handle(), SW_HIDE);
    Boxes->Answers = {IDYES};
    PostMessageW(Frm->CancelarBtn.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Frm->ShowModal(), mrCancel);
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].Command, static_cast<UINT>(HH_CLOSE_ALL));
    EXPECT_EQ(HelpCalls[0].File, L"C:\\Program Files\\Lumora\\LumoraManual.chm");
}

TEST(WizardIdentifier, NewProjectIdentifierPieces)
{
    EXPECT_EQ(FormatLMUID(L"App", L"1.0", L"Pub", L"http://x", 1234, 98765, L"01/02/2027", L"10:11:12"),
              L"{App-1.0-Pub-http://x #1234 |98765 @ 01/02/2027 10:11:12}");
    EXPECT_EQ(FormatLMUID(L"", L"", L"", L"", -1, -1, L"d", L"t"), L"{--- #-1 |-1 @ d t}");
    EXPECT_EQ(FormatLMUID(L" a ", L"", L"", L"", 0, 0, L"d", L"t"), L"{ a --- #0 |0 @ d t}") << "not trimmed";

    long long Free = 0, Total = 0;
    DriveFigures(Free, Total);
    EXPECT_GT(Total, 0);
    EXPECT_GE(Free, 0);
    const std::wstring Uid = GetLMUID(L"A", L"B", L"C", L"D");
    EXPECT_EQ(Uid.rfind(L"{A-B-C-D #" + std::to_wstring(Free).substr(0, 1), 0), 0u) << platform::WideToUtf8(Uid);
    EXPECT_NE(Uid.find(L" @ " + LocalDateText() + L" "), std::wstring::npos);
}

TEST_F(WizardWindow, IdentifierFollowsTheApplicationFields)
{
    Open();
    const std::wstring Start = Frm->EditLM_UID.Text();
    EXPECT_EQ(Start.rfind(L"{My application-1.0-My company, Inc.-http://www.mycompany.example #", 0), 0u)
        << platform::WideToUtf8(Start);
    Next();
    Click(Frm->RadioButtonNew);
    Next();
    for (auto [Edit, Text] : {std::pair{&Frm->NombreEdt, L"N"}, std::pair{&Frm->VersionEdt, L"V"},
                              std::pair{&Frm->PublisherEdt, L"P"}, std::pair{&Frm->WebEdt, L"W"}})
        Type(*Edit, Text);
    EXPECT_EQ(Frm->EditLM_UID.Text().rfind(L"{N-V-P-W #", 0), 0u);
    EXPECT_TRUE(Frm->EditLM_UID.ReadOnly());
}

TEST(WizardLanguageFile, WrittenToTheFirstTempFolderAndSelected)
{
    TTempDir Dir;
    const std::wstring Saved = [] {
        wchar_t B[1024] = {};
        GetEnvironmentVariableW(L"TEMP", B, 1024);
        return std::wstring(B);
    }();
    const std::wstring Folder = Dir.File("t");
    CreateDirectoryW(Folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"TEMP", (Folder + L";C:\\other").c_str());
    EXPECT_EQ(LanguageFilePath(L"English"), Folder + L"\\English.lng");
    platform::WriteFileBytes(Folder + L"\\English.lng", "stale");
    ExtractLanguageFile(L"English");
    EXPECT_EQ(ReadBytes(Folder + L"\\English.lng"), ReadBytes(NativeSourcePath("resources/English.lng")));
    EXPECT_EQ(LangFile, Folder + L"\\English.lng");
    EXPECT_EQ(GetLangString(L"NoAppName"), L"Please specify the application name.");

    // A folder that cannot be written: the error goes to the caller and the language file stays.
    SetEnvironmentVariableW(L"TEMP", L"C:\\no\\such\\folder");
    EXPECT_THROW(ExtractLanguageFile(L"English"), std::runtime_error);
    EXPECT_EQ(LangFile, Folder + L"\\English.lng");
    SetEnvironmentVariableW(L"TEMP", Saved.c_str());
}
