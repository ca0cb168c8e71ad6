// The skin settings pages of the real wizard window: browse buttons, colour
// fields, the splash option, the filling of the script generator and the
// graphics include writer with the start of the picture tool. Dialogs and
// message boxes are scripted; files are real.
#include "WizardFixture.h"

#include "converter/Analyzer.h"
#include "core/TextFile.h"

#include "wizard/PicturePreview.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers the file and colour dialogs from lists and records what they were given.
struct TDialogScript {
    // One record is taken for each file dialog call as the dialog opens, before an answer is
    // written, so FileName holds what the window proposed and not what the script chose.
    struct TSeen {
        std::wstring Filter, FileName, DefExt;
        DWORD Flags = 0;
        bool Save = false;
    };
    // Entries are used from the front, one for each dialog, open and save alike. An exhausted list
    // cancels too, so a test that expects no choice can leave it empty.
    std::deque<std::wstring> Files; // an empty entry cancels
    std::deque<COLORREF> Colors;    // a colour with the top byte set cancels
    std::vector<TSeen> Seen;
    std::vector<COLORREF> ColorsOnEntry;

    // The three lambdas hold this object's address, so it has to stay in place and outlive the
    // last dialog the window shows. The fixture keeps it behind a unique_ptr for that.
    TDialogScript()
    {
        Seams().GetOpenFileName = [this](OPENFILENAMEW* O) { return Answer(O, false); };
        Seams().GetSaveFileName = [this](OPENFILENAMEW* O) { return Answer(O, true); };
        Seams().ChooseColor = [this](CHOOSECOLORW* C) {
            ColorsOnEntry.push_back(C->rgbResult);
            // RGB() leaves the top byte at zero, so an entry such as 0xFF000000 cannot be a real
            // colour and marks a cancel. Such an entry is used up as well, and rgbResult stays as
            // it came in.
            if (Colors.empty() || (Colors.front() >> 24)) {
                if (!Colors.empty()) Colors.pop_front();
                return FALSE;
            }
            C->rgbResult = Colors.front();
            Colors.pop_front();
            return TRUE;
        };
    }
    // The call is recorded first and answered afterwards, so cancelled dialogs show up in Seen as
    // well. On cancel the caller's buffer is not touched.
    BOOL Answer(OPENFILENAMEW* O, bool Save)
    {
        TSeen S;
        // A dialog filter is a run of zero-terminated strings closed by an empty one. They are
        // joined with "|" and the last bar is dropped, so "Bitmaps (*.bmp)", "*.BMP" becomes
        // "Bitmaps (*.bmp)|*.BMP".
        for (const wchar_t* P = O->lpstrFilter; P && *P; P += wcslen(P) + 1) S.Filter += std::wstring(P) + L"|";
        if (!S.Filter.empty()) S.Filter.pop_back();
        S.FileName = O->lpstrFile;
        S.DefExt = O->lpstrDefExt ? O->lpstrDefExt : L"";
        S.Flags = O->Flags;
        S.Save = Save;
        Seen.push_back(S);
        if (Files.empty()) return FALSE;
        std::wstring F = Files.front();
        Files.pop_front();
        if (F.empty()) return FALSE;
        wcscpy(O->lpstrFile, F.c_str());
        // wcscpy has put a zero at F.size(). This second one ends the list in the multi-select
        // layout, so code that reads the buffer as a list finds exactly one entry and no remains
        // of older text.
        O->lpstrFile[F.size() + 1] = 0;
        return TRUE;
    }
};

// The real window, shown; its file and colour dialogs answer from TDialogScript.
class GraphicsPage : public WizardWindow {
protected:
    // The scripted answers are installed before the window opens, so a dialog started by the
    // window cannot be a real one that would wait for a user.
    void SetUp() override
    {
        WizardWindow::SetUp();
        Script = std::make_unique<TDialogScript>();
        Open();
    }
    // The base class goes first, while the script still exists. The installed lambdas point into
    // it, so releasing it earlier would leave them with a dead object during the tear-down.
    void TearDown() override
    {
        WizardWindow::TearDown();
        Script.reset();
    }
    std::unique_ptr<TDialogScript> Script;
};

// The fallback for a panel without a colour has a nonzero top byte, so it equals no RGB() value
// and a comparison with one fails instead of passing by chance.
COLORREF ShapeColor(TPanel& P) { return P.Color() ? ColorToRGB(*P.Color()) : 0xDEADBEEF; }

} // namespace

TEST_F(GraphicsPage, ColourButtonsWriteRedGreenBlueAndFillThePreview)
{
    // A COLORREF keeps red in its lowest byte, so RGB(18, 52, 86) is 0x563412 as a number while
    // the field must read 0x123456. Three different parts make a swapped order visible, and the
    // last entry cancels the third dialog.
    Script->Colors = {RGB(255, 0, 0), RGB(18, 52, 86), 0xFF000000u};
    Frm->ButtonGraphicsTextColorClick(nullptr);
    EXPECT_EQ(Frm->EditTextColor.Text(), L"0xFF0000");
    EXPECT_EQ(ShapeColor(Frm->ShapeTextsColor), RGB(255, 0, 0));
    Frm->ButtonButtonsDisabledColorClick(nullptr);
    EXPECT_EQ(Frm->EditButtonsDisabledColor.Text(), L"0x123456");
    EXPECT_EQ(ShapeColor(Frm->ShapeButtonsDisabled), RGB(18, 52, 86));
    // Cancelled: nothing changes.
    Frm->ButtonGraphicsHeadersColorClick(nullptr);
    EXPECT_EQ(Frm->EditHeadersColor.Text(), L"0xFFFFFF");
    EXPECT_EQ(ShapeColor(Frm->ShapeHeadersColor), RGB(255, 255, 255));
    // One dialog for all six buttons: it opens with the colour it gave last.
    EXPECT_EQ(Script->ColorsOnEntry, (std::vector<COLORREF>{0, RGB(255, 0, 0), RGB(18, 52, 86)}));
    EXPECT_TRUE(Boxes->Boxes.empty());
}

TEST_F(GraphicsPage, TypedColoursMoveThePreviewOnlyWhenComplete)
{
    // The references tie each field to its own panel, so an event wired to the wrong panel fails
    // in the row concerned.
    struct {
        TEdit& Edit;
        TPanel& Shape;
    } Pairs[] = {
        {Frm->EditTextColor, Frm->ShapeTextsColor},         {Frm->EditHeadersColor, Frm->ShapeHeadersColor},
        {Frm->EditButtonsTextColor, Frm->ShapeButtonsText}, {Frm->EditButtonsFocusedColor, Frm->ShapeButtonsFocused},
        {Frm->EditButtonsDownColor, Frm->ShapeButtonsDown}, {Frm->EditButtonsDisabledColor, Frm->ShapeButtonsDisabled},
    };
    for (auto& P : Pairs) {
        // The digits count as complete without the "0x" prefix too. Green then serves as the known
        // colour that the incomplete texts below must leave in the panel.
        P.Edit.SetText(L"00FF00");
        EXPECT_EQ(ShapeColor(P.Shape), RGB(0, 255, 0));
        for (const wchar_t* Partial : {L"0x00FF0", L"", L"0x", L"white", L"0x12345G"}) {
            P.Edit.SetText(Partial);
            EXPECT_EQ(ShapeColor(P.Shape), RGB(0, 255, 0)) << platform::WideToUtf8(Partial);
            EXPECT_EQ(P.Edit.Text(), Partial) << "the text is never corrected";
        }
        // A complete colour after the partial texts shows that the preview follows again. The
        // three different bytes also check their order.
        P.Edit.SetText(L"0x123456");
        EXPECT_EQ(ShapeColor(P.Shape), RGB(0x12, 0x34, 0x56));
    }
    EXPECT_TRUE(Boxes->Boxes.empty());
}

TEST_F(GraphicsPage, IconPathsBelowTheNsisFolderBecomeNsisdir)
{
    // The first two rows show that the prefix is compared without regard to case. "C:\Program" is
    // shorter than the prefix and has to come back unchanged.
    const struct {
        const wchar_t* Path;
        const wchar_t* Expected;
    } Cases[] = {
        {L"c:\\program files\\nsis\\Contrib\\Graphics\\Icons\\modern-install.ico",
         L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico"},
        {L"C:\\Program Files\\NSIS\\x.ico", L"${NSISDIR}\\x.ico"},
        {L"D:\\Icons\\app.ico", L"D:\\Icons\\app.ico"},
        {L"C:\\Program Files\\NSIS2\\x.ico", L"${NSISDIR}2\\x.ico"}, // a plain prefix test, as the rule says
        {L"C:\\Program", L"C:\\Program"},
        // Every later occurrence of the same text, with the case it has at the start.
        {L"C:\\Program Files\\NSIS\\C:\\Program Files\\NSIS\\a.ico", L"${NSISDIR}\\${NSISDIR}\\a.ico"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Frm->ToNsisPath(C.Path), C.Expected) << platform::WideToUtf8(C.Path);
}

TEST_F(GraphicsPage, BrowseButtonsFillTheirFieldsFromTheirDialogs)
{
    // This lies below the NSIS folder. The icon fields must shorten it to ${NSISDIR}, while the
    // picture, licence and output fields below keep such paths in full.
    const std::wstring NsisIcon = L"C:\\Program Files\\NSIS\\Contrib\\Graphics\\Icons\\modern-install.ico";
    const std::wstring Bitmaps = L"Bitmaps (*.bmp)|*.BMP";
    const std::wstring Background = L"All supported formats (*.bmp, *.jpg, *.gif)|*.BMP;*.JPG;*.JPEG;*.GIF|Windows "
                                    L"bitmap (*.bmp)|*.BMP|JPEG / JFIF (*.jpg)|*.JPG|CompuServe GIF (*.gif)|*.GIF";
    // Each row names a click handler, the field it fills and the dialog it should show. Filter
    // only points into the strings above, so those have to live as long as the table.
    struct TCase {
        void (TWizardFrm::*Handler)(TObject*);
        TEdit& Target;
        std::wstring Chosen, Expected;
        const wchar_t* Filter; // nullptr: whatever the dialog had
        bool Save;
    } Cases[] = {
        {&TWizardFrm::BUIBtnClick, Frm->UninstIconEdt, NsisIcon, L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico",
         L"Icons files (*.ico)|*.ICO", false},
        {&TWizardFrm::Button1Click, Frm->InstIconEdt, NsisIcon, L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico",
         nullptr, false},
        {&TWizardFrm::Button1Click, Frm->InstIconEdt, L"D:\\Icons\\app.ico", L"D:\\Icons\\app.ico", nullptr, false},
        {&TWizardFrm::ButtonSplashBitmapClick, Frm->EditSplashBitmap, L"C:\\Program Files\\NSIS\\s.bmp",
         L"C:\\Program Files\\NSIS\\s.bmp", Bitmaps.c_str(), false},
        {&TWizardFrm::ButtonGraphicsBackgroundClick, Frm->EditBackground, L"C:\\Program Files\\NSIS\\bg.jpg",
         L"C:\\Program Files\\NSIS\\bg.jpg", Background.c_str(), false},
        {&TWizardFrm::ButtonButtonsPictureClick, Frm->EditButtonsPicture, L"C:\\Pics\\b.bmp", L"C:\\Pics\\b.bmp",
         Bitmaps.c_str(), false},
        {&TWizardFrm::ExaminarLicBtnClick, Frm->LicFileEdt, L"C:\\Program Files\\NSIS\\License.txt",
         L"C:\\Program Files\\NSIS\\License.txt", nullptr, false},
        {&TWizardFrm::Button3Click, Frm->ExeEdt, L"C:\\Out\\MySetup.exe", L"C:\\Out\\MySetup.exe",
         L"Executable files (*.exe)|*.exe|All files (*.*)|*.*", true},
    };
    for (auto& C : Cases) {
        SCOPED_TRACE(platform::WideToUtf8(C.Chosen));
        // Two answers serve the two clicks of one round: the first fills the field, the second
        // cancels and must leave it alone. Assigning the whole list also drops anything a failed
        // round left over.
        Script->Files = {C.Chosen, L""}; // OK, then Cancel
        (Frm.get()->*C.Handler)(nullptr);
        EXPECT_EQ(C.Target.Text(), C.Expected);
        ASSERT_FALSE(Script->Seen.empty());
        EXPECT_EQ(Script->Seen.back().Save, C.Save);
        if (C.Filter) EXPECT_EQ(Script->Seen.back().Filter, C.Filter);
        (Frm.get()->*C.Handler)(nullptr); // cancelled: the field keeps its text
        EXPECT_EQ(C.Target.Text(), C.Expected);
        // The reference is taken after the second click on purpose: that click appends to Seen,
        // which may move the records and leave an earlier reference dangling.
        const auto& Again = Script->Seen.back();
        if (C.Save || C.Handler == &TWizardFrm::ExaminarLicBtnClick)
            EXPECT_EQ(Again.FileName, C.Chosen) << "the last choice stays";
        else
            EXPECT_EQ(Again.FileName, L"") << "the file name is cleared";
    }
    // The last row of the table is the save dialog for the output file, so the newest record
    // belongs to it. A row added after it would make the two checks below look at another dialog.
    const auto& Exe = Script->Seen.back();
    EXPECT_EQ(Exe.DefExt, L"exe");
    EXPECT_TRUE(Exe.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(Boxes->Boxes.empty());
}

TEST_F(GraphicsPage, TheSplashBoxEnablesItsControls)
{
    TControl* Controls[] = {&Frm->EditSplashBitmap, &Frm->ButtonSplashBitmap, &Frm->Label11,
                            &Frm->LabelSplashBitmapTime, &Frm->SpinEdit1};
    for (auto* C : Controls) EXPECT_FALSE(C->Enabled());
    Frm->EditSplashBitmap.SetText(L"C:\\s.bmp");
    Frm->SpinEdit1.SetValue(2500);
    Frm->CheckBoxUseSplash.SetChecked(true); // runs the click handler
    for (auto* C : Controls) EXPECT_TRUE(C->Enabled());
    EXPECT_EQ(Frm->EditSplashBitmap.Color(), std::optional<TColor>(clInfoBk));
    Frm->CheckBoxUseSplash.SetChecked(false);
    for (auto* C : Controls) EXPECT_FALSE(C->Enabled());
    EXPECT_EQ(Frm->EditSplashBitmap.Color(), std::optional<TColor>(clBtnFace));
    // Switching the box off changes only the enabled state and the field's colour. The path and
    // the time have to survive, so a user who checks the box again finds them as before.
    EXPECT_EQ(Frm->EditSplashBitmap.Text(), L"C:\\s.bmp");
    EXPECT_EQ(Frm->SpinEdit1.Value(), 2500);
}

// One click on the upper arrow, as the mouse gives it to the arrows' window.
TEST_F(GraphicsPage, TheSplashTimeStepsByAHundredWithoutLimits)
{
    // The arrows belong to a control that is disabled until the splash box is checked, so this
    // comes before any click.
    Frm->CheckBoxUseSplash.SetChecked(true);
    HWND Arrows = Frm->SpinEdit1.UpDownHandle();
    ASSERT_NE(Arrows, nullptr);
    // A quarter of the way down the arrows' window lies inside the upper arrow, which counts up.
    // Button down and up are both sent, since the release ends the press, and Pump handles
    // whatever the click has posted.
    auto ClickUp = [&] {
        RECT R;
        GetClientRect(Arrows, &R);
        const LPARAM Upper = MAKELPARAM(R.right / 2, R.bottom / 4);
        SendMessageW(Arrows, WM_LBUTTONDOWN, MK_LBUTTON, Upper);
        SendMessageW(Arrows, WM_LBUTTONUP, 0, Upper);
        Pump();
    };
    EXPECT_EQ(Frm->SpinEdit1.Value(), 5000);
    ClickUp();
    EXPECT_EQ(Frm->SpinEdit1.Text(), L"5100");
    // Below 0 and past the 16-bit range the value is kept, and the arrows go on from it.
    for (const wchar_t* Typed : {L"-250", L"40000"}) {
        // A signed 16-bit position ends at 32767, so 40000 would be cut if the value were kept
        // there. One click has to give 40100, and -250 has to become -150.
        Type(Frm->SpinEdit1, Typed);
        EXPECT_EQ(Frm->SpinEdit1.Text(), Typed);
        EXPECT_EQ(Frm->SpinEdit1.Value(), std::stoi(Typed));
        ClickUp();
        EXPECT_EQ(Frm->SpinEdit1.Value(), std::stoi(Typed) + 100) << platform::WideToUtf8(Typed);
    }
    // This is also below the signed 16-bit range, and it arrives through SetValue instead of
    // typing. The text must show it in full.
    Frm->SpinEdit1.SetValue(-70000);
    EXPECT_EQ(Frm->SpinEdit1.Text(), L"-70000");
}

namespace {

std::vector<std::wstring> FileLines(const std::wstring& Path)
{
    std::vector<std::wstring> L;
    TTextEncoding E;
    LoadTextFile(Path, L, E);
    return L;
}

// Lines are compared whole, leading blanks included. A check that a line is absent therefore
// proves something only when its text is spelled exactly as the generator would write it.
bool Has(const std::vector<std::wstring>& Lines, const std::wstring& Line)
{
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

} // namespace

// The tool starts hidden with the picture quoted, twice with right-to-left;
// bSave false writes nothing and asks nothing.
TEST_F(GraphicsPage, ThePictureToolStartsForEveryRunEvenWithoutSaving)
{
    TTempDir Dir;
    const std::wstring Folder = Dir.File("") , Bg = Dir.File("My Pics\\bg.bmp");
    // The blank in the folder name is what makes the quoting of the picture path matter. The
    // folder is created because a missing picture folder can bring up a warning, and this test
    // expects no box at all.
    CreateDirectoryW(Dir.File("My Pics").c_str(), nullptr);
    Frm->EditBackground.SetText(Bg);
    Frm->CheckBoxRtlLanguages.SetChecked(true);
    TAnalyzer A;
    const DWORD Start = GetTickCount();
    Frm->GenerateGraphicsCode(A, false, Folder, L"setup", L"");
    // Two pauses of 1234 ms make 2468, and 50 ms are taken off because GetTickCount moves in
    // coarse steps, which leaves 2418. The unsigned difference stays right even if the counter
    // wraps in between.
    EXPECT_GE(GetTickCount() - Start, 2 * 1234u - 50) << "a pause after each start";
    EXPECT_FALSE(platform::FileExists(Folder + L"setup.graphics.nsh"));
    // This has to be an ASSERT, since the loop below reads both entries by index.
    ASSERT_EQ(Boxes->Opens.size(), 2u);
    // Each option starts with a blank and ends with the opening quote, so the full parameter reads
    // like -c "...\My Pics\bg.bmp" with one blank in front. The order also fixes that the -c run
    // comes before the -r run.
    const wchar_t* Options[] = {L" -c \"", L" -r \""};
    for (int I = 0; I < 2; ++I) {
        const auto& O = Boxes->Opens[static_cast<size_t>(I)];
        EXPECT_EQ(O.Verb, L"open");
        EXPECT_EQ(O.File, L"\"C:\\Program Files\\Lumora\\Splicer.exe\"");
        EXPECT_EQ(O.Params, Options[I] + Bg + L"\"");
        EXPECT_EQ(O.Dir, L"");
        EXPECT_EQ(O.Show, SW_HIDE);
        EXPECT_EQ(O.Owner, Frm->Handle());
    }
    EXPECT_TRUE(Boxes->Boxes.empty());
}

TEST_F(GraphicsPage, AnExistingIncludeIsReplacedOnlyAfterYes)
{
    TTempDir Dir;
    const std::wstring Folder = Dir.File(""), Include = Folder + L"setup.graphics.nsh";
    Frm->EditBackground.SetText(Dir.File("bg.bmp"));
    TAnalyzer A;
    // The id is written into the include and differs from run to run, so the file's content tells
    // which run wrote it last.
    A.LMP_UID = L"{first}";
    Frm->GenerateGraphicsCode(A, true, Folder, L"setup", L"");
    const std::string First = ReadBytes(Include);
    ASSERT_FALSE(First.empty());
    // The first line is "; " with 40 number signs and a line end, 44 bytes in all. The closing
    // line below has 21 bytes, line end included, so nothing may follow it in the file.
    EXPECT_EQ(First.substr(0, 44), "; ########################################\r\n");
    EXPECT_EQ(First.substr(First.size() - 21), "; End of file (EOF)\r\n");
    EXPECT_NE(First.find("!define LUMORA_PROJECT_UID \"{first}\"\r\n"), std::string::npos);
    EXPECT_TRUE(Boxes->Boxes.empty()) << "no question for a new file";

    A.LMP_UID = L"{second}";
    Boxes->Answers = {IDNO};
    Frm->GenerateGraphicsCode(A, true, Folder, L"setup", L"");
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Text, L"Do you want to overwrite file " + Include + L"?");
    // The low byte of the flags holds the button set and the icon, here 0x04 and 0x20. Higher
    // bits, such as the default button, are left out of the comparison.
    EXPECT_EQ(Boxes->Boxes[0].Flags & 0xFF, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    EXPECT_EQ(ReadBytes(Include), First) << "No keeps the old file";

    Boxes->Answers = {IDYES};
    Frm->GenerateGraphicsCode(A, true, Folder, L"setup", L"");
    // The list of boxes is not cleared between the runs, so the count is a running total: one
    // question for the run answered with No and one for this run.
    EXPECT_EQ(Boxes->Boxes.size(), 2u);
    EXPECT_NE(ReadBytes(Include).find("{second}"), std::string::npos);

    // A file of another run in the temporary's place is neither used nor removed, and
    // nothing of this run is left beside the include.
    const std::wstring Foreign = Include + L".tmp";
    ASSERT_TRUE(platform::WriteFileBytes(Foreign, "not ours"));
    A.LMP_UID = L"{third}";
    Boxes->Answers = {IDYES};
    Frm->GenerateGraphicsCode(A, true, Folder, L"setup", L"");
    EXPECT_EQ(Boxes->Boxes.size(), 3u);
    EXPECT_NE(ReadBytes(Include).find("{third}"), std::string::npos);
    EXPECT_EQ(ReadBytes(Foreign), "not ours");
    // A directory is listed in no fixed order, so the names go into a set. Comparing the whole set
    // also catches an extra file under a name nobody thought of.
    std::set<std::wstring> Names;
    for (const auto& F : std::filesystem::directory_iterator(Dir.Path())) Names.insert(F.path().filename().wstring());
    EXPECT_EQ(Names, (std::set<std::wstring>{L"setup.graphics.nsh", L"setup.graphics.nsh.tmp"}));
}

TEST_F(GraphicsPage, SavingFailuresAndUnwritablePictureFoldersAreReported)
{
    TTempDir Dir;
    // A picture folder that does not exist: the write check warns, the include is still written.
    Frm->EditBackground.SetText(Dir.File("missing\\bg.bmp"));
    TAnalyzer A;
    Frm->GenerateGraphicsCode(A, true, Dir.File(""), L"setup", L"");
    EXPECT_TRUE(platform::FileExists(Dir.File("setup.graphics.nsh")));
    ASSERT_EQ(Boxes->Boxes.size(), 1u) << "the write check's warning";
    EXPECT_EQ(Boxes->Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

    // An include folder that does not exist: one error box, the run goes on.
    Boxes->Boxes.clear();
    // The picture folder is now one that exists, so the write check stays quiet and the single box
    // below can only come from the include that could not be saved.
    Frm->EditBackground.SetText(Dir.File("bg.bmp"));
    Frm->GenerateGraphicsCode(A, true, Dir.File("nowhere\\"), L"setup", L"");
    ASSERT_EQ(Boxes->Boxes.size(), 1u);
    EXPECT_EQ(Boxes->Boxes[0].Text, L"Error saving file!");
    EXPECT_EQ(Boxes->Boxes[0].Caption, L"");
    EXPECT_EQ(Boxes->Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(Boxes->Boxes[0].Owner, Frm->Handle());
}

// The include reads the window's fields: acceptance from the first checked
// choice, print and save blocks, the splash time as typed, relative paths.
TEST_F(GraphicsPage, TheIncludeReadsTheWindowsFields)
{
    TTempDir Dir;
    Frm->EditBackground.SetText(L"C:\\Proj\\bg.jpg");
    Frm->EditButtonsPicture.SetText(L"C:\\Proj\\Gfx\\b.bmp");
    Frm->LicFileEdt.SetText(L"C:\\Proj\\License.txt");
    Frm->LicenseForceSelectionBtns1.SetChecked(true);
    Frm->CheckBoxPrintLicense.SetChecked(true);
    Frm->CheckBoxUseSplash.SetChecked(true);
    Frm->EditSplashBitmap.SetText(L"C:\\Proj\\s.bmp");
    Frm->SpinEdit1.SetValue(2500);
    // The text of a colour field goes into the include as it stands, even when it is no colour the
    // preview would accept.
    Frm->EditTextColor.SetText(L"white");
    Frm->InstIconEdt.SetText(L"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico");
    TAnalyzer A;
    // GenerateGraphicsCode takes the compression from this shared variable, which GenerateCode
    // sets from the list. That call is not made here, so the test sets it; 255 is the code for no
    // selection.
    UWizard::CompressionIndex = 255;
    // The script path in the last argument is the base for relative names: next to
    // C:\Proj\setup.nsi, C:\Proj\Gfx\b.bmp becomes Gfx\b.bmp. The licence path for printing stays
    // absolute. The small bitmap's name is made from the background's, so bg.jpg gives
    // bg-inner.jpg.
    Frm->GenerateGraphicsCode(A, true, Dir.File(""), L"setup", L"C:\\Proj\\setup.nsi");
    const auto L = FileLines(Dir.File("setup.graphics.nsh"));
    for (const wchar_t* Line : {
             L"!define LUMORA_BACKGROUND_BITMAP \"bg.jpg\" ; 690x496 px",
             L"!define LUMORA_SMALL_BITMAP \"bg-inner.jpg\" ; 450x228 px",
             L"!define LUMORA_BUTTON_BITMAP \"Gfx\\b.bmp\" ; 83x104 px - 4 states: normal, focused, pressed, disabled",
             L"!define LUMORA_PRINT_LICENSE \"C:\\Proj\\License.txt\"",
             L"!define LUMORA_SPLASH_BITMAP \"s.bmp\"",
             L"!define LUMORA_SPLASH_BITMAP_TIME 2500 ; Time in miliseconds",
             L"!define LUMORA_LABELS_TEXT_COLOR \"white\"",
             L"!define MUI_ICON \"${NSISDIR}\\Contrib\\Graphics\\Icons\\modern-install.ico\"",
         })
        EXPECT_TRUE(Has(L, Line)) << platform::WideToUtf8(Line);
    // With the first licence choice checked neither of the two MUI defines may appear. The save
    // block is checked as well, since asking for the print block must not bring it along.
    EXPECT_FALSE(Has(L, L"!define MUI_LICENSEPAGE_CHECKBOX true"));
    EXPECT_FALSE(Has(L, L"!define MUI_LICENSEPAGE_RADIOBUTTONS true"));
    EXPECT_FALSE(Has(L, L"; Save button on License page (Use absolute path to file)"));
    const auto C = std::find(L.begin(), L.end(), L"; Compression");
    ASSERT_NE(C, L.end());
    // The line after the heading is a single blank, not an empty string. Reading it is valid
    // because the include goes on after this heading up to its end-of-file line.
    EXPECT_EQ(*(C + 1), L" ") << "code 255: no compression line";
}

TEST_F(GraphicsPage, GenerateCodeCarriesEveryPage)
{
    Frm->NombreEdt.SetText(L"Tally");
    Frm->VersionEdt.SetText(L"3.1");
    // Every language is set one way or the other, so the count of two below does not depend on
    // which ones the window checks by default.
    for (int I = 0; I < Frm->LangList.Count(); ++I) {
        const auto Caption = Frm->LangList.ItemCaption(I);
        Frm->LangList.SetChecked(I, Caption == L"German" || Caption == L"English");
    }
    Frm->CompressEdt.SetItemIndex(0); // bzip2
    TStrings Lines;
    Frm->GenerateCode(Lines, L"C:\\Proj\\tally.nsi");
    EXPECT_EQ(UWizard::CompressionIndex, 1);
    const auto Langs = std::count_if(Lines.begin(), Lines.end(),
                                     [](const std::wstring& S) { return S.find(L"MUI_LANGUAGE") != std::wstring::npos; });
    EXPECT_EQ(Langs, 2);
    EXPECT_TRUE(Has(Lines, L"!insertmacro MUI_LANGUAGE \"English\""));
    EXPECT_TRUE(Has(Lines, L"!insertmacro MUI_LANGUAGE \"German\""));
    // The include's name follows from the script's: tally.nsi gives tally.graphics.nsh, without a
    // folder because both lie side by side.
    EXPECT_TRUE(Has(Lines, L"!include \"tally.graphics.nsh\""));
    const bool Comments = std::any_of(Lines.begin(), Lines.end(), [](const std::wstring& S) { return S.rfind(L"; ", 0) == 0; });
    EXPECT_TRUE(Comments);

    // The list's order is not the order of the codes: the first two items are swapped, and an
    // empty selection (-1) gives 255. A change to the list's items has to keep this mapping.
    const struct {
        int Item, Code;
    } Codes[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {-1, 255}};
    for (const auto& C : Codes) {
        Frm->CompressEdt.SetItemIndex(C.Item);
        Frm->GenerateCode(Lines, L"C:\\Proj\\tally.nsi");
        EXPECT_EQ(UWizard::CompressionIndex, C.Code) << C.Item;
    }

    // Shift held while the script is generated: no comment lines.
    BYTE Keys[256];
    // The whole table is read first so that the other keys keep their state. The high bit, 0x80,
    // means that a key is down. The table belongs to the calling thread, so GenerateCode has to
    // run on this one.
    GetKeyboardState(Keys);
    Keys[VK_SHIFT] = 0x80;
    SetKeyboardState(Keys);
    Frm->GenerateCode(Lines, L"C:\\Proj\\tally.nsi");
    // Shift is released before the result is checked, so the pressed state does not leak into
    // later steps on this thread.
    Keys[VK_SHIFT] = 0;
    SetKeyboardState(Keys);
    // Lines still held comments from the calls above, so this also shows that GenerateCode
    // replaces the old content and does not add to it.
    EXPECT_FALSE(std::any_of(Lines.begin(), Lines.end(), [](const std::wstring& S) { return S.rfind(L"; ", 0) == 0; }));
}

TEST_F(GraphicsPage, GenerateCodeTakesShortcutsWebIconAndMainProgram)
{
    // This counts the lines that contain the text, not its occurrences, so two hits within one
    // line count once.
    auto Count = [](const TStrings& Lines, const std::wstring& Part) {
        return std::count_if(Lines.begin(), Lines.end(),
                             [&](const std::wstring& S) { return S.find(Part) != std::wstring::npos; });
    };
    TStrings Lines;
    // The main program is the first ".exe" of the sections: its App Paths key and the
    // registry value that holds its installed path.
    Frm->CurrentSection()->Files = {L"C:\\src\\readme.txt|$INSTDIR"};
    Frm->GenerateCode(Lines, L"C:\\Proj\\app.nsi");
    EXPECT_EQ(Count(Lines, L"PRODUCT_DIR_REGKEY"), 0) << "no section file ends in .exe";
    // The first match wins and the case of the extension does not matter: Tally.EXE is taken,
    // other.exe is not. Its installed path is the entry's target folder plus the file name,
    // $INSTDIR\bin\Tally.EXE.
    Frm->CurrentSection()->Files = {L"C:\\src\\readme.txt|$INSTDIR", L"C:\\src\\Tally.EXE|$INSTDIR\\bin",
                                    L"C:\\src\\other.exe|$INSTDIR"};
    Frm->GenerateCode(Lines, L"C:\\Proj\\app.nsi");
    EXPECT_TRUE(Has(Lines, L"!define PRODUCT_DIR_REGKEY \"Software\\Microsoft\\Windows\\CurrentVersion\\App "
                           L"Paths\\Tally.EXE\""));
    EXPECT_TRUE(Has(Lines, L"  WriteRegStr HKLM \"${PRODUCT_DIR_REGKEY}\" \"\" \"$INSTDIR\\bin\\Tally.EXE\""));
    // Two shortcut rows in order, each the row's path, "|" and its target.
    Frm->CurrentSection()->Files = {L"C:\\src\\app.exe|$INSTDIR"};
    // The default shortcuts go first, so the two rows added here are the only ones in the script.
    Frm->IconLst.Clear();
    Frm->IconLst.AddItem(L"$DESKTOP\\App.lnk", {L"$INSTDIR\\app.exe"});
    Frm->IconLst.AddItem(L"$QUICKLAUNCH\\App.lnk", {L"$INSTDIR\\app.exe"});
    Frm->GenerateCode(Lines, L"C:\\Proj\\app.nsi");
    const auto Desktop = std::find_if(Lines.begin(), Lines.end(), [](const std::wstring& S) {
        return S.find(L"CreateShortCut \"$DESKTOP\\App.lnk\" \"$INSTDIR\\app.exe\"") != std::wstring::npos;
    });
    const auto Quick = std::find_if(Lines.begin(), Lines.end(), [](const std::wstring& S) {
        return S.find(L"CreateShortCut \"$QUICKLAUNCH\\App.lnk\" \"$INSTDIR\\app.exe\"") != std::wstring::npos;
    });
    ASSERT_NE(Desktop, Lines.end());
    ASSERT_NE(Quick, Lines.end());
    EXPECT_LT(Desktop, Quick);
    // The web shortcut needs its box checked and enabled (the web site page
    // disables it while no address is given).
    Frm->WebIconChk.SetChecked(true);
    Frm->WebIconChk.SetEnabled(true);
    Frm->GenerateCode(Lines, L"C:\\Proj\\app.nsi");
    EXPECT_GT(Count(Lines, L".url"), 0);
    // The box stays checked and is only disabled, which alone has to keep the web shortcut out of
    // the script.
    Frm->WebIconChk.SetEnabled(false);
    Frm->GenerateCode(Lines, L"C:\\Proj\\app.nsi");
    EXPECT_EQ(Count(Lines, L".url"), 0);
}

namespace {

struct TDialogFound {
    std::vector<HWND> Found;
};

// EnumWindows walks the top-level windows of all programs, hence the process test. #32770 is the
// class of every standard dialog, message boxes included; the control 1148, read later for the
// chosen name, tells the file dialog apart.
BOOL CALLBACK FindFileDialog(HWND W, LPARAM L)
{
    DWORD P = 0;
    GetWindowThreadProcessId(W, &P);
    wchar_t Cls[16] = {};
    GetClassNameW(W, Cls, 16);
    if (P == GetCurrentProcessId() && std::wstring(Cls) == L"#32770" && IsWindowVisible(W) && GetDlgItem(W, 1148))
        reinterpret_cast<TDialogFound*>(L)->Found.push_back(W);
    return TRUE;
}

BOOL CALLBACK FindById(HWND W, LPARAM L)
{
    auto* P = reinterpret_cast<std::pair<int, HWND>*>(L);
    // The enumeration runs on after a hit, so the test for an empty result keeps the first match
    // from being replaced by a later one.
    if (GetDlgCtrlID(W) == P->first && !P->second) P->second = W;
    return TRUE;
}

// EnumChildWindows also reaches children of children, which GetDlgItem does not. The result is
// null when no window has the id, and the callers' retry loops count on that.
HWND Descendant(HWND Root, int Id)
{
    std::pair<int, HWND> P{Id, nullptr};
    EnumChildWindows(Root, FindById, reinterpret_cast<LPARAM>(&P));
    return P.second;
}

} // namespace

// The real open dialog of the picture browses: selecting a picture in its
// list shows it scaled beside the list, with its size.
TEST_F(GraphicsPage, ThePictureDialogShowsTheSelectedPicture)
{
    // This replaces the scripted answer with the system's own dialog, because the preview beside
    // the list exists only in a real one.
    Seams().GetOpenFileName = [](OPENFILENAMEW* O) { return ::GetOpenFileNameW(O); };
    wchar_t Old[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, Old);
    SetCurrentDirectoryW(Fixture("pictures").c_str());
    std::wstring SizeText, Selected;
    // The click further down blocks this thread until the dialog closes, so a second thread plays
    // the user. It shares SizeText and Selected with the test, which reads them only after join.
    std::thread Person([&] {
        HWND D = nullptr;
        for (int I = 0; I < 300 && !D; ++I, Sleep(30)) {
            TDialogFound F;
            EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&F));
            if (!F.Found.empty()) D = F.Found.front();
        }
        if (!D) return;
        HWND List = nullptr;
        // The list may appear later than the dialog itself, so the search is repeated, up to 100
        // times with 30 ms between, about three seconds.
        for (int I = 0; I < 100 && !List; ++I, Sleep(30)) List = FindWindowExW(Descendant(D, 0x461), nullptr, L"SysListView32", nullptr);
        if (List) {
            // A partial match compares only the start of the item's text, so it works whether the
            // list shows file extensions or hides them.
            LVFINDINFOW Find{LVFI_PARTIAL | LVFI_STRING, L"background-690x496", 0, {}, 0};
            const int Item = static_cast<int>(SendMessageW(List, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Find)));
            LVITEMW It{};
            It.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            It.state = LVIS_SELECTED | LVIS_FOCUSED;
            if (Item >= 0) SendMessageW(List, LVM_SETITEMSTATE, Item, reinterpret_cast<LPARAM>(&It));
            // The size text may follow the selection with a delay. The loop ends at the first text
            // that is not empty, or gives up after about three seconds and leaves the check below
            // to fail.
            for (int I = 0; I < 100 && SizeText.empty(); ++I, Sleep(30)) {
                wchar_t Buf[128] = {};
                GetWindowTextW(Descendant(D, TPicturePreview::SizeId), Buf, 128);
                SizeText = Buf;
            }
            wchar_t Name[MAX_PATH] = {};
            GetWindowTextW(Descendant(D, 1148), Name, MAX_PATH);
            Selected = Name;
            if (const char* Dir = getenv("LUMORA_WIZARD_SHOTS")) SaveWindowBitmap(D, WinPath(std::string(Dir) + "/picture-dialog.bmp"));
        }
        // This stands outside the list block so that the dialog closes even when no list was
        // found; otherwise the click would not return and join would not be reached. The message
        // is posted, so the dialog's own loop handles it.
        PostMessageW(D, WM_COMMAND, IDCANCEL, 0);
    });
    Frm->ButtonGraphicsBackgroundClick(nullptr);
    Person.join();
    SetCurrentDirectoryW(Old);
    EXPECT_EQ(SizeText, L"690 x 496 px") << platform::WideToUtf8(Selected);
    EXPECT_EQ(Frm->EditBackground.Text(), L"") << "cancelled";
}

// The page shows the two pictures as they are typed, chosen or dropped.
TEST_F(GraphicsPage, ThePagePreviewsFollowThePictureFields)
{
    Type(Frm->EditBackground, Fixture("pictures/background-690x496.jpg"));
    ASSERT_NE(Frm->BackgroundPreview.Bitmap(), nullptr);
    EXPECT_EQ(Frm->BackgroundPreview.Hint(), L"690 x 496 px");
    Type(Frm->EditButtonsPicture, Fixture("pictures/buttons-83x104.bmp"));
    ASSERT_NE(Frm->ButtonsPreview.Bitmap(), nullptr);
    EXPECT_EQ(Frm->ButtonsPreview.Hint(), L"83 x 104 px");
    // Half a path, a file that is no picture: the preview empties, quietly.
    for (const std::wstring& Text : {Fixture("pictures/background-690"), Fixture("pictures/not-a-picture.bmp"), std::wstring()}) {
        // The preview held a picture before the first of these texts, so an empty one shows that
        // the old bitmap was dropped and not just never loaded.
        Type(Frm->EditBackground, Text);
        EXPECT_EQ(Frm->BackgroundPreview.Bitmap(), nullptr) << platform::WideToUtf8(Text);
    }
    // Three changes to the background field must not have touched the other preview, whose own
    // field still names a good picture.
    EXPECT_NE(Frm->ButtonsPreview.Bitmap(), nullptr);
    EXPECT_TRUE(Boxes->Boxes.empty());
}
