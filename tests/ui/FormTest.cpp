// The form layer with real windows: layout, modal loop, keys, controls,
// replaceable message handling, actions, idle handlers, lists and INI files.
#include "UiTestSupport.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Checks the form layer against real Win32 windows, asking Windows itself for parents, styles,
// fonts and focus where it can. The sample forms build their controls from one Layout table in the
// constructor. Tests then either call and message the controls directly, or show the form modally
// while a TIdleScript plays one step per idle pass, the last step ending the loop. Idle handlers
// and the list of open forms belong to the whole program, so tests remove what they add or compare
// with the state before. The INI tests at the end work on files beside the program.
class TSampleFrm : public TForm {
public:
    TGroupBox Group;
    TLabel Label1;
    TEdit Edit1;
    TButton Browse;
    TButton OkBtn, CancelBtn;
    TCheckBox Check;
    int OkClicks = 0;
    // Stays -1 until the OK handler has run, so a handler that was never called cannot pass for
    // one that saw a result.
    int ResultSeenInClick = -1;

    TSampleFrm()
    {
        SetBorder(bsDialog);
        SetClientSize(300, 150);
        Position = poScreenCenter;
        Font.Name = L"Tahoma";
        FontChanged();
        // Each row gives a control, its container (null for the form), left, top, width and height
        // within that container, and a caption if it has one. The order of rows is the tab order:
        // Browse comes before Edit1 although it stands to its right.
        Layout({
            {&Group, nullptr, {8, 8, 284, 81}, L"Paths"},
            {&Browse, &Group, {250, 24, 21, 21}, L"..."},
            {&Label1, &Group, {8, 28, 90, 13}, L"&Name:"},
            {&Edit1, &Group, {104, 24, 140, 21}},
            {&Check, nullptr, {8, 96, 120, 17}, L"Check"},
            {&OkBtn, nullptr, {150, 118, 65, 25}, L"&OK"},
            {&CancelBtn, nullptr, {222, 118, 65, 25}, L"&Cancel"},
        });
        OkBtn.SetDefault(true);
        OkBtn.ModalResult = mrOk;
        OkBtn.OnClick = [this](TObject*) {
            ++OkClicks;
            // Reads the form's ModalResult, not the button's, to show what a click handler finds
            // there.
            ResultSeenInClick = ModalResult;
        };
        CancelBtn.SetCancel(true);
        CancelBtn.ModalResult = mrCancel;
    }
};

TEST(FormLayout, ControlsSitAtTheirPixelPlacesInTheirContainersWithTheFormFont)
{
    TSampleFrm F;
    RECT C;
    GetClientRect(F.Handle(), &C);
    EXPECT_EQ(C.right, 300);
    EXPECT_EQ(C.bottom, 150);
    // Asks Windows for the parent, which proves that the edit is a real child of the group box and
    // not just drawn over it.
    EXPECT_EQ(GetParent(F.Edit1.Handle()), F.Group.Handle());
    auto B = F.Edit1.Bounds();
    EXPECT_EQ(B.Left, 104);
    EXPECT_EQ(B.Top, 24);
    EXPECT_EQ(B.Width, 140);
    EXPECT_EQ(B.Height, 21);
    EXPECT_EQ(F.Edit1.Form(), &F);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(F.Edit1.Handle(), WM_GETFONT, 0, 0)), F.FormFont());
    LOGFONTW Lf{};
    GetObjectW(F.FormFont(), sizeof Lf, &Lf);
    EXPECT_STREQ(Lf.lfFaceName, L"Tahoma");
    // Browse, Label1 and Edit1: the label counts as a control here although it is no tab stop.
    EXPECT_EQ(F.Group.Controls().size(), 3u);
}

TEST(FormLayout, TabOrderFollowsTheTableAcrossContainers)
{
    TSampleFrm F;
    std::vector<HWND> Order;
    HWND W = GetNextDlgTabItem(F.Handle(), nullptr, FALSE);
    // Five stops are expected, as the group box and the label are skipped. A null handle ends the
    // walk early and lets the comparison fail.
    for (int I = 0; I < 5 && W; ++I) {
        Order.push_back(W);
        W = GetNextDlgTabItem(F.Handle(), W, FALSE);
    }
    EXPECT_EQ(Order, (std::vector<HWND>{F.Browse.Handle(), F.Edit1.Handle(), F.Check.Handle(), F.OkBtn.Handle(),
                                         F.CancelBtn.Handle()}));
}

TEST(FormLayout, TabMovesTheFocusInTabOrder)
{
    TSampleFrm F;
    std::vector<HWND> Seen;
    // Seen as the controls get the focus: other test programs may take the activation away.
    for (TControl* C : std::initializer_list<TControl*>{&F.Check, &F.OkBtn}) {
        auto Old = C->WindowProc;
        // Old is captured by value, because it goes out of scope with each turn of the loop while
        // the handler stays in use. Every message is passed on, so the control works as before.
        C->WindowProc = [&Seen, C, Old](TMessage& M) {
            if (M.Msg == WM_SETFOCUS) Seen.push_back(C->Handle());
            Old(M);
        };
    }
    // The first step tabs from Edit1 to Check, the second from Check to OkBtn, the third closes
    // the form. A step runs only once the queue is empty, so the Tab posted before it has taken
    // effect.
    TIdleScript Script({[&] {
                            Activate(F);
                            F.Edit1.SetFocus();
                            PostKey(VK_TAB, false, F.Edit1.Handle());
                        },
                        [&] {
                            Activate(F);
                            PostKey(VK_TAB, false, F.Check.Handle());
                        },
                        [&] { F.ModalResult = mrOk; }});
    F.ShowModal();
    // A re-activation gives the focus back to the same control once more.
    Seen.erase(std::unique(Seen.begin(), Seen.end()), Seen.end());
    // Only neighbouring repeats were removed: Check, Check, OkBtn becomes Check, OkBtn, while a
    // later return to Check would still show up.
    EXPECT_EQ(Seen, (std::vector<HWND>{F.Check.Handle(), F.OkBtn.Handle()}));
}

// Group boxes inside group boxes, each with a label, for the accelerators.
class TNestedFrm : public TForm {
public:
    TEdit Top;
    TGroupBox Outer;
    TLabel OuterLabel;
    TEdit OuterEdit;
    TGroupBox Inner;
    TButton InnerBtn;
    TLabel InnerLabel;
    TEdit InnerEdit;
    TCheckBox Check;
    TButton OkBtn;

    TNestedFrm()
    {
        SetBorder(bsDialog);
        SetClientSize(300, 220);
        // Each label stands right before its edit, because its accelerator goes to the control
        // that follows it in the same container. The tab order is Top, OuterEdit, InnerBtn,
        // InnerEdit, Check, OkBtn.
        Layout({
            {&Top, nullptr, {8, 8, 200, 21}},
            {&Outer, nullptr, {8, 36, 284, 140}, L"&Outer"},
            {&OuterLabel, &Outer, {8, 24, 60, 13}, L"&Label:"},
            {&OuterEdit, &Outer, {72, 20, 200, 21}},
            {&Inner, &Outer, {8, 50, 268, 80}, L"&Inner"},
            {&InnerBtn, &Inner, {8, 20, 60, 23}, L"Button"},
            {&InnerLabel, &Inner, {8, 52, 60, 13}, L"&Text:"},
            {&InnerEdit, &Inner, {72, 48, 180, 21}},
            {&Check, nullptr, {8, 184, 120, 17}, L"Check"},
            {&OkBtn, nullptr, {220, 184, 72, 25}, L"OK"},
        });
    }
};

TEST(FormFocus, AcceleratorsOfGroupBoxesAndTheirLabelsReachTheControlsInside)
{
    TNestedFrm F;
    ShowWindow(F.Handle(), SW_SHOW);
    // Through the form's key handling at once: other test windows may take the activation.
    const struct {
        wchar_t Key;
        TControl* From;
        TControl* Focus;
    } Keys[] = {
        {L'o', &F.Top, &F.OuterEdit},       // a group box: its first control
        {L'l', &F.Top, &F.OuterEdit},       // a label in a group box: the next control there
        {L'i', &F.Top, &F.InnerBtn},        // a group box in a group box
        {L't', &F.Top, &F.InnerEdit},       // a label in a group box in a group box
        {L'o', &F.InnerEdit, &F.OuterEdit}, // also from inside
        {L'i', &F.Check, &F.InnerBtn},
    };
    for (const auto& K : Keys) {
        ::SetFocus(K.From->Handle());
        // Bit 29 of the last parameter tells that Alt is held, as in a real WM_SYSCHAR.
        MSG Msg{K.From->Handle(), WM_SYSCHAR, K.Key, 1 << 29};
        // True means that the form used up the key, so the message loop would not dispatch it any
        // further.
        EXPECT_TRUE(Application().PreTranslateMessage(Msg)) << char(K.Key);
        EXPECT_EQ(GetFocus(), K.Focus->Handle()) << char(K.Key) << " from " << K.From->Handle();
    }
}

TEST(FormFocus, TabAndShiftTabStepIntoAndOutOfGroupBoxes)
{
    TNestedFrm F;
    ShowWindow(F.Handle(), SW_SHOW);
    // Top stands at both ends so that the step from the last control round to the first is tested
    // too: seven entries, six moves.
    const std::vector<TControl*> Order{&F.Top, &F.OuterEdit, &F.InnerBtn, &F.InnerEdit, &F.Check, &F.OkBtn, &F.Top};
    for (bool Back : {false, true}) {
        std::vector<HWND> Want, Seen;
        // Forward takes entries 1 to 6. Backward takes 6 - I, so I = 1 gives entry 5, OkBtn, and I
        // = 6 gives entry 0, Top.
        for (size_t I = 1; I < Order.size(); ++I) Want.push_back(Order[Back ? Order.size() - 1 - I : I]->Handle());
        ::SetFocus(Order[Back ? Order.size() - 1 : 0]->Handle());
        for (size_t I = 1; I < Order.size(); ++I) {
            // With a zero last parameter, WM_NEXTDLGCTL moves to the next control when the first
            // is zero and to the previous one otherwise, so Back can be passed as it is.
            SendMessageW(F.Handle(), WM_NEXTDLGCTL, Back, 0);
            Seen.push_back(GetFocus());
        }
        EXPECT_EQ(Seen, Want) << (Back ? "Shift+Tab" : "Tab");
    }
}

// One way of ending the dialog, with the modal result and the number of OK clicks it must lead to.
struct TKeyCase {
    const char* Name;
    std::function<void(TSampleFrm&)> Act;
    int Result;
    int OkClicks;
};

// GoogleTest finds this function by the argument's type and names the case with it in failure
// messages. Without it the struct would be printed as raw bytes.
void PrintTo(const TKeyCase& C, std::ostream* Os) { *Os << C.Name; }

class ModalEnd : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(ModalEnd, EndsWithTheResultOfTheButtonOrKey)
{
    TSampleFrm F;
    const auto& C = GetParam();
    TIdleScript Script({[&] { C.Act(F); }});
    EXPECT_EQ(F.ShowModal(), C.Result);
    EXPECT_EQ(F.OkClicks, C.OkClicks);
    EXPECT_FALSE(F.Visible()) << "hidden after the modal show, not destroyed";
    EXPECT_TRUE(IsWindow(F.Handle()));
}

// The last function turns Name into the test's name, so names must be unique and made of letters,
// digits and underscores. The Cancel cases expect no OK click, which also shows that Enter on a
// focused button does not fall through to the default one.
INSTANTIATE_TEST_SUITE_P(
    Keys, ModalEnd,
    ::testing::Values(
        TKeyCase{"EnterInEditPressesDefault", [](TSampleFrm& F) { F.Edit1.SetFocus(); PostKey(VK_RETURN, false, F.Edit1.Handle()); }, mrOk, 1},
        TKeyCase{"EnterOnFocusedCancelPressesCancel", [](TSampleFrm& F) { F.CancelBtn.SetFocus(); PostKey(VK_RETURN, false, F.CancelBtn.Handle()); },
                 mrCancel, 0},
        TKeyCase{"EscPressesCancel", [](TSampleFrm& F) { F.Edit1.SetFocus(); PostKey(VK_ESCAPE, false, F.Edit1.Handle()); }, mrCancel, 0},
        TKeyCase{"CloseBox", [](TSampleFrm& F) { PostMessageW(F.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel, 0},
        TKeyCase{"ClickOk", [](TSampleFrm& F) { ClickButton(F.OkBtn); }, mrOk, 1}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(Modal, ButtonModalResultIsSetBeforeItsClickHandlerRuns)
{
    TSampleFrm F;
    TIdleScript Script({[&] { ClickButton(F.OkBtn); }});
    F.ShowModal();
    EXPECT_EQ(F.ResultSeenInClick, mrOk);
}

TEST(Modal, CloseQueryCanRefuseAndTheOwnerIsDisabledOnlyWhileModal)
{
    HWND Owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    // The form takes its owner from the window that is active when it is shown, so this one must
    // be active before ShowModal.
    SetActiveWindow(Owner);
    SetForegroundWindow(Owner);
    TSampleFrm F;
    int Asked = 0;
    // Refuses the first request (1 > 1 is false) and allows the second (2 > 1), so the loop must
    // survive one Cancel.
    F.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Asked > 1; };
    bool OwnerEnabledWhileModal = true;
    HWND FormOwner = nullptr;
    TIdleScript Script({
        [&] {
            // Both values are read in the middle of the loop, as the disabled state ends with it.
            OwnerEnabledWhileModal = IsWindowEnabled(Owner);
            FormOwner = GetWindow(F.Handle(), GW_OWNER);
            ClickButton(F.CancelBtn);
        },
        [&] { ClickButton(F.CancelBtn); },
    });
    EXPECT_EQ(F.ShowModal(), mrCancel);
    EXPECT_EQ(Asked, 2);
    EXPECT_FALSE(OwnerEnabledWhileModal);
    EXPECT_EQ(FormOwner, Owner);
    EXPECT_TRUE(IsWindowEnabled(Owner));
    DestroyWindow(Owner);
}

TEST(Modal, OpenFormsAreListedUntilDestroyed)
{
    // Other forms may be open already, so counts and places are taken relative to this number.
    const size_t Before = Screen().Forms().size();
    {
        TSampleFrm A, B;
        ASSERT_EQ(Screen().Forms().size(), Before + 2);
        EXPECT_EQ(Screen().Forms()[Before], &A);
        EXPECT_EQ(Screen().Forms()[Before + 1], &B);
    }
    EXPECT_EQ(Screen().Forms().size(), Before);
}

TEST(Idle, HandlersRunWhenTheQueueIsEmptyAndStopWhenRemoved)
{
    TSampleFrm F;
    int Runs = 0, Other = 0;
    // Added before the script, on which the expected 2 depends: in the second pass this handler
    // counts first and is then removed by the script's step. The third pass no longer reaches it.
    auto Id = Application().AddIdleHandler([&] { ++Other; });
    // Each pass posts a message, so that the loop wakes for the next one.
    TIdleScript Script({[&] { ++Runs; PostMessageW(F.Handle(), WM_NULL, 0, 0); },
                        [&] { Application().RemoveIdleHandler(Id); PostMessageW(F.Handle(), WM_NULL, 0, 0); },
                        [&] { ++Runs; F.ModalResult = mrOk; }});
    EXPECT_EQ(F.ShowModal(), mrOk);
    EXPECT_EQ(Runs, 2);
    EXPECT_EQ(Other, 2) << "ran in the first two passes, then was removed";
}

TEST(WindowProc, CanBeReplacedAndGivenBack)
{
    TSampleFrm F;
    int SetTexts = 0;
    TWndMethod Old = F.Edit1.WindowProc;
    // Counts the message and hands it on to the old handler, without which the edit would never
    // get its text.
    F.Edit1.WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_SETTEXT) ++SetTexts;
        Old(M);
    };
    F.Edit1.SetText(L"one");
    EXPECT_EQ(F.Edit1.Text(), L"one") << "the old handler still does the work";
    // Besides ending the count at one, this is needed because Old and SetTexts are destroyed
    // before the form, whose edit may still receive messages while it goes down.
    F.Edit1.WindowProc = Old;
    F.Edit1.SetText(L"two");
    EXPECT_EQ(SetTexts, 1);
    EXPECT_EQ(F.Edit1.Text(), L"two");
}

TEST(WindowProc, NotificationsReachTheControlInsideAContainer)
{
    TSampleFrm F;
    int Changes = 0;
    // Edit1 and Browse sit in a group box, and Windows sends their notifications to that parent
    // window. They arrive here only if the container passes them back to the control.
    F.Edit1.OnChange = [&](TObject* S) {
        EXPECT_EQ(S, &F.Edit1);
        ++Changes;
    };
    F.Edit1.SetText(L"x");
    int Clicks = 0;
    F.Browse.OnClick = [&](TObject*) { ++Clicks; };
    ClickButton(F.Browse);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Clicks, 1);
}

TEST(WindowProc, RecreatedWindowKeepsItsState)
{
    TSampleFrm F;
    F.Edit1.SetReadOnly(true);
    F.Edit1.SetCueBanner(L"cue");
    F.Edit1.SetText(L"kept");
    HWND Old = F.Edit1.Handle();
    // The native window is destroyed and made anew, so whatever Windows kept in it (text,
    // read-only style, cue, tab place) has to be carried over. The checks below ask the new
    // window, not the object's fields.
    F.Edit1.RecreateWnd();
    EXPECT_NE(F.Edit1.Handle(), Old);
    EXPECT_FALSE(IsWindow(Old));
    EXPECT_EQ(F.Edit1.Text(), L"kept");
    EXPECT_TRUE(GetWindowLongW(F.Edit1.Handle(), GWL_STYLE) & ES_READONLY);
    wchar_t Cue[16] = {};
    SendMessageW(F.Edit1.Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(Cue), 16);
    EXPECT_STREQ(Cue, L"cue");
    // Windows takes the tab order from the order of sibling windows, so the new window must be put
    // back right behind Browse.
    EXPECT_EQ(GetNextDlgTabItem(F.Handle(), F.Browse.Handle(), FALSE), F.Edit1.Handle()) << "tab place kept";
}

TEST(WindowProc, FreeNotificationTellsWhenAControlGoes)
{
    // Declared outside the block, like Told, so that both still exist when the form's end triggers
    // the notice.
    TObject Watcher;
    bool Told = false;
    {
        TSampleFrm F;
        F.Edit1.FreeNotification(&Watcher, [&] { Told = true; });
    }
    EXPECT_TRUE(Told);
}

// Holds one of each choice control, plus a tool bar and two actions, for the control and action
// tests.
class TChoiceFrm : public TForm {
public:
    TCheckBox Check;
    TRadioButton R1, R2;
    TComboBox Combo, SortedCombo;
    TListView List;
    TPageControl Pages;
    TPage P0, P1;
    TLabel OnP1;
    TSpinEdit Spin;
    TToolBar Bar;
    TAction AddAct, DelAct;

    TChoiceFrm()
    {
        SetClientSize(400, 300);
        // Sorting and the list-only style of a combo box are fixed when its window is created, so
        // they are set before Layout.
        SortedCombo.Sorted = true;
        Combo.DropDownList = true;
        List.CheckBoxes = true;
        Spin.MinValue = 1;
        Spin.MaxValue = 10;
        Layout({
            {&Check, nullptr, {8, 8, 100, 17}, L"Check"},
            {&R1, nullptr, {8, 30, 100, 17}, L"One"},
            {&R2, nullptr, {8, 50, 100, 17}, L"Two"},
            {&Combo, nullptr, {120, 8, 120, 21}},
            {&SortedCombo, nullptr, {120, 34, 120, 21}},
            {&List, nullptr, {8, 80, 250, 100}},
            {&Pages, nullptr, {260, 80, 130, 100}},
            {&Spin, nullptr, {8, 190, 60, 21}},
            {&Bar, nullptr, {8, 220, 200, 26}},
        });
        Pages.AddPage(P0, L"Welcome");
        Pages.AddPage(P1, L"Finish");
        // A second table, because its container P1 has to be added to the page control first.
        Layout({{&OnP1, &P1, {4, 4, 100, 13}, L"on page 1"}});
        List.AddColumn(L"Name", 100);
        List.AddColumn(L"Value", 100);
        AddAct.SetText({L"&Add", TextToShortCut(L"Ctrl+N"), L"Add an entry|Adds an entry"});
        // A caption, a shortcut and a hint. The hint may hold a short and a long text parted by a
        // bar, as for AddAct.
        DelAct.SetText({L"&Delete", TextToShortCut(L"Del"), L"Delete"});
        Bar.AddButton(&AddAct);
        // The null entry takes an index as well: AddAct is button 0 and DelAct button 2.
        Bar.AddButton(nullptr);
        Bar.AddButton(&DelAct);
        // Registers the action with the form, apart from its tool button, so that its shortcut is
        // found while a control has the focus.
        AddAction(AddAct);
        AddAction(DelAct);
    }
};

TEST(Controls, CheckBoxAndRadioButtonsReportChangesAsClicks)
{
    TChoiceFrm F;
    int CheckClicks = 0, R1Clicks = 0, R2Clicks = 0;
    F.Check.OnClick = [&](TObject*) { ++CheckClicks; };
    F.R1.OnClick = [&](TObject*) { ++R1Clicks; };
    F.R2.OnClick = [&](TObject*) { ++R2Clicks; };
    F.Check.SetChecked(true);
    // Setting the value it already has is no change and gives no click. The first call and the
    // real click make the two that are expected.
    F.Check.SetChecked(true);
    ClickButton(F.Check);
    EXPECT_FALSE(F.Check.Checked());
    EXPECT_EQ(CheckClicks, 2);
    F.R1.SetChecked(true);
    // Choosing R2 clears R1 without a click on R1, so each counter ends at one.
    ClickButton(F.R2);
    EXPECT_TRUE(F.R2.Checked());
    EXPECT_FALSE(F.R1.Checked()) << "one radio button per container";
    EXPECT_EQ(R1Clicks, 1);
    EXPECT_EQ(R2Clicks, 1);
}

TEST(Controls, RadioGroupHasOneButtonPerItemAndReportsTheChoice)
{
    TForm F;
    TRadioGroup G;
    G.Columns = 2;
    G.SetItems({L"zlib", L"bzip2", L"lzma"});
    F.Layout({{&G, nullptr, {8, 8, 200, 80}, L"Compression"}});
    ASSERT_EQ(G.Count(), 3);
    // -1 means that no button is chosen yet.
    EXPECT_EQ(G.ItemIndex(), -1);
    int Clicks = 0;
    G.OnClick = [&](TObject* S) {
        EXPECT_EQ(S, &G);
        ++Clicks;
    };
    // Choosing by code calls OnClick too, so this is the first of the two clicks counted.
    G.SetItemIndex(2);
    EXPECT_EQ(G.ItemIndex(), 2);
    std::vector<HWND> Buttons;
    for (HWND W = GetWindow(G.Handle(), GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) Buttons.push_back(W);
    ASSERT_EQ(Buttons.size(), 3u);
    // Sends the group the message it gets when its second button is clicked. Index 1 must then
    // take over from index 2 and the third button lose its mark.
    SendMessageW(G.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Buttons[1]), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Buttons[1]));
    EXPECT_EQ(G.ItemIndex(), 1);
    EXPECT_EQ(SendMessageW(Buttons[2], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Clicks, 2);
}

TEST(Controls, ComboBoxesKeepTheirItemsSortedOrNot)
{
    TChoiceFrm F;
    F.Combo.SetItems({L"b", L"a"});
    F.SortedCombo.SetItems({L"b", L"a", L"C"});
    EXPECT_EQ(F.Combo.Items(), (std::vector<std::wstring>{L"b", L"a"}));
    // Sorting ignores case: by character code the capital C would come first.
    EXPECT_EQ(F.SortedCombo.Items(), (std::vector<std::wstring>{L"a", L"b", L"C"}));
    F.Combo.SetItemIndex(1);
    EXPECT_EQ(F.Combo.ItemIndex(), 1);
    EXPECT_EQ(F.Combo.Text(), L"a");
}

TEST(Controls, ListViewWithCheckBoxesAndColumns)
{
    TChoiceFrm F;
    std::vector<int> Checked;
    F.List.OnItemChecked = [&](TObject*, int I) { Checked.push_back(I); };
    EXPECT_EQ(F.List.AddItem(L"English", {L"1033"}, 7), 0);
    EXPECT_EQ(F.List.AddItem(L"German", {L"1031"}), 1);
    // A list view with check boxes also reports a state change when a row is inserted, and that
    // must not reach the handler as a check.
    EXPECT_TRUE(Checked.empty()) << "adding is not a check";
    F.List.SetChecked(1, true);
    EXPECT_TRUE(F.List.Checked(1));
    EXPECT_FALSE(F.List.Checked(0));
    EXPECT_EQ(Checked, std::vector<int>{1});
    // Column 0 is the item's own text, so column 1 holds the first of the extra texts.
    EXPECT_EQ(F.List.ItemText(1, 1), L"1031");
    EXPECT_EQ(F.List.ItemData(0), 7);
    F.List.SetSelected(1);
    EXPECT_EQ(F.List.Selected(), 1);
}

TEST(Controls, PageControlShowsOnePageAtATime)
{
    TChoiceFrm F;
    EXPECT_EQ(F.Pages.PageCount(), 2);
    // The page added first becomes the active one without being asked to.
    EXPECT_EQ(F.Pages.ActivePageIndex(), 0);
    EXPECT_EQ(F.Pages.PageName(1), L"Finish");
    EXPECT_TRUE(F.P0.Visible());
    EXPECT_FALSE(F.P1.Visible());
    F.Pages.SetActivePageIndex(1);
    EXPECT_FALSE(F.P0.Visible());
    EXPECT_TRUE(F.P1.Visible());
    // The label is a child of its page, so it shows and hides together with it.
    EXPECT_EQ(GetParent(F.OnP1.Handle()), F.P1.Handle());
}

TEST(Controls, SpinEditKeepsItsValueInRange)
{
    TChoiceFrm F;
    // With a range of 1 to 10, an untouched edit reads as the minimum and 50 is cut to 10. Text
    // that is no number falls back to 1, not to the last valid 4.
    EXPECT_EQ(F.Spin.Value(), 1);
    F.Spin.SetValue(50);
    EXPECT_EQ(F.Spin.Value(), 10);
    F.Spin.SetText(L"4");
    EXPECT_EQ(F.Spin.Value(), 4);
    F.Spin.SetText(L"x");
    EXPECT_EQ(F.Spin.Value(), 1);
    // The up-down control must have the edit as its buddy, or its arrows would not change the
    // edit's number.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(F.Spin.UpDownHandle(), UDM_GETBUDDY, 0, 0)), F.Spin.Handle());
}

TEST(Actions, ShortcutsAndToolButtonsRunEnabledActions)
{
    TChoiceFrm F;
    int Adds = 0, Dels = 0;
    F.AddAct.OnExecute = [&](TObject*) { ++Adds; };
    F.DelAct.OnExecute = [&](TObject*) { ++Dels; };
    // Disabling the action must grey its tool button at once and later keep the Delete key from
    // running it.
    F.DelAct.SetEnabled(false);
    EXPECT_FALSE(F.Bar.ButtonEnabled(2));
    TIdleScript Script({
        [&] {
            F.List.SetFocus();
            PostKey(VK_DELETE, false, F.List.Handle()); // disabled: the key goes on to the list
            F.Bar.ClickButton(0);
        },
        [&] {
            // Enabled only in the next idle pass, when the first Delete has left the queue. Just
            // the second key press can count, hence one deletion.
            F.DelAct.SetEnabled(true);
            PostKey(VK_DELETE, false, F.List.Handle());
        },
        [&] { F.ModalResult = mrOk; },
    });
    F.ShowModal();
    EXPECT_TRUE(F.Bar.ButtonEnabled(2));
    EXPECT_EQ(Adds, 1);
    EXPECT_EQ(Dels, 1);
}

TEST(Actions, LinkedButtonShowsTheActionAndHintsBecomeTooltips)
{
    TSampleFrm F;
    TAction A;
    A.SetText({L"&Run", 0, L"Runs it|Runs it for long"});
    F.Browse.SetAction(&A);
    EXPECT_EQ(F.Browse.Caption(), L"&Run");
    A.SetEnabled(false);
    EXPECT_FALSE(F.Browse.Enabled());
    ASSERT_NE(F.ToolTipHandle(), nullptr);
    TTTOOLINFOW Ti{};
    // The size without the structure's last, newer field. Older versions of the common controls
    // refuse the full size.
    Ti.cbSize = TTTOOLINFOW_V2_SIZE;
    Ti.hwnd = F.Handle();
    // The tool is identified by the window handle of its control.
    Ti.uId = reinterpret_cast<UINT_PTR>(F.Browse.Handle());
    wchar_t Text[80] = {};
    Ti.lpszText = Text;
    SendMessageW(F.ToolTipHandle(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&Ti));
    // Only the part of the hint before the bar becomes the tooltip.
    EXPECT_STREQ(Text, L"Runs it");
}

TEST(StringList, LookUpsIgnoreCaseAndObjectsStayAttached)
{
    TStringList L;
    TObject A, B;
    L.Add(L"Alpha", &A);
    L.Add(L"beta=2", &B);
    // Inserting at index 2 of two entries appends. The entry differs from the first only in case
    // and is kept, and look-ups return the first match.
    L.Insert(2, L"alpha");
    EXPECT_EQ(L.IndexOf(L"ALPHA"), 0);
    EXPECT_EQ(L.IndexOf(L"gamma"), -1);
    EXPECT_EQ(L.IndexOfName(L"BETA"), 1);
    EXPECT_EQ(L.Values(L"Beta"), L"2");
    EXPECT_EQ(L.Objects(1), &B);
    EXPECT_EQ(L.IndexOfObject(&A), 0);
    // An empty value removes the whole line, so three entries become two.
    L.SetValue(L"beta", L"");
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(L.Text(), L"Alpha\r\nalpha\r\n");
    // Both kinds of line break are accepted, and the break at the end does not add an empty entry.
    L.SetText(L"b\r\nA\nc\r\n");
    EXPECT_EQ(L.ToVector(), (std::vector<std::wstring>{L"b", L"A", L"c"}));
    L.Sort();
    EXPECT_EQ(L.ToVector(), (std::vector<std::wstring>{L"A", L"b", L"c"}));
    // Three entries have indexes 0 to 2, so 3 is the first one that must throw.
    EXPECT_THROW(L[3], std::out_of_range);
}

TEST(IniFile, WritesKeysInOrderAndReportsAFailedWrite)
{
    const std::wstring File = ExeDir() + L"\\ui_ini_test.ini";
    // Keys left by an earlier run would change the order that ReadSection is checked for.
    DeleteFileW(File.c_str());
    {
        TIniFile Ini(File);
        Ini.WriteString(L"Lumora", L"NSIS", L"C:\\x\\makensis.exe");
        Ini.WriteString(L"Lumora", L"Directory", L"C:\\y");
        Ini.WriteInteger(L"Other", L"N", 12);
        // Sections and keys are found regardless of case.
        EXPECT_EQ(Ini.ReadString(L"lumora", L"nsis", L""), L"C:\\x\\makensis.exe");
        EXPECT_EQ(Ini.ReadInteger(L"Other", L"N", 0), 12);
        EXPECT_EQ(Ini.ReadSection(L"Lumora"), (std::vector<std::wstring>{L"NSIS", L"Directory"}));
        EXPECT_TRUE(Ini.ValueExists(L"Lumora", L"directory"));
    }
    DeleteFileW(File.c_str());
    // The file's folder does not exist, so the write must fail, and only then is the error thrown:
    // constructing the object does not throw.
    TIniFile Bad(ExeDir() + L"\\no-such-folder\\x.ini");
    EXPECT_THROW(Bad.WriteString(L"A", L"B", L"C"), EIniFileError);
}

TEST(IniFile, TextTheCodePageLacksMakesTheFileUnicodeAndKeepsWhatItHeld)
{
    // Reads the raw bytes past TIniFile, because the encoding itself is what is tested.
    auto Bytes = [](const std::wstring& F) {
        std::ifstream In(std::filesystem::path(F), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    };
    const std::wstring Paths = ExeDir() + L"\\ui_ini_unicode.ini";
    const std::wstring Japanese = L"C:\\\u00DCn\u00EF \u65E5\u672C\\makensis.exe";

    // A new file that must hold such a path.
    DeleteFileW(Paths.c_str());
    TIniFile(Paths).WriteString(L"Lumora", L"NSIS", Japanese);
    // A fresh object reads the value back, so the text has to come from the file and not from the
    // object that wrote it.
    EXPECT_EQ(TIniFile(Paths).ReadString(L"Lumora", L"NSIS", L""), Japanese);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(Bytes(Paths).substr(0, 2), "\xFF\xFE");

    // An ANSI file keeps every line it had, its own accents included.
    {
        std::ofstream Out(std::filesystem::path(Paths), std::ios::binary | std::ios::trunc);
        // Byte E9 is é in code page 1252, so the é expected below needs a system code page that
        // maps this byte the same way.
        Out << "[Lumora]\r\nNSIS=C:\\caf\xE9\\makensis.exe\r\n[Other]\r\nKey=Value\r\n";
    }
    TIniFile(Paths).WriteString(L"Lumora", L"Directory", L"C:\\\u65E5\u672C");
    TIniFile Ini(Paths);
    // The old line was read in the code page and written back as Unicode. Copying its bytes
    // unchanged would have spoilt the accent.
    EXPECT_EQ(Ini.ReadString(L"Lumora", L"NSIS", L""), L"C:\\caf\u00E9\\makensis.exe");
    EXPECT_EQ(Ini.ReadString(L"Other", L"Key", L""), L"Value");
    EXPECT_EQ(Ini.ReadString(L"Lumora", L"Directory", L""), L"C:\\\u65E5\u672C");
    EXPECT_EQ(Bytes(Paths).substr(0, 2), "\xFF\xFE");

    // Text the code page holds leaves an ANSI file as it was made.
    DeleteFileW(Paths.c_str());
    TIniFile(Paths).WriteString(L"Lumora", L"Directory", L"C:\\caf\u00E9");
    // The file begins directly with the bracket of its section, so no byte order mark was written.
    EXPECT_EQ(Bytes(Paths).substr(0, 1), "[");
    EXPECT_EQ(TIniFile(Paths).ReadString(L"Lumora", L"Directory", L""), L"C:\\caf\u00E9");
    DeleteFileW(Paths.c_str());
}

} // namespace
