// The host's forms and form helpers with real windows: keyboard cues, the
// input prompt, drop targets fed with real WM_DROPFILES messages, and the
// cue-repaint and F1 hook.
#include "win/DropFilesTarget.h"
#include "win/UIStateForm.h"
#include "win/UInputQuery.h"
#include "UiTestSupport.h"
#include "win/VistaAltFixUnit.h"
#include "WinTestSupport.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

namespace {

// --- TUIStateForm ---

class TCueFrm : public TUIStateForm {
public:
    TEdit Edit1;
    TButton Btn;
    // The WParam of each WM_CHANGEUISTATE the form received, in order of arrival.
    std::vector<WPARAM> Changes;
    TCueFrm()
    {
        SetClientSize(200, 80);
        Layout({{&Edit1, nullptr, {8, 8, 100, 21}}, {&Btn, nullptr, {8, 40, 75, 25}, L"&Go"}});
        // The handler is copied before it is replaced and called at the end of the new one.
        // Without that call the form would stop handling its messages.
        auto Old = WindowProc;
        WindowProc = [this, Old](TMessage& M) {
            if (M.Msg == WM_CHANGEUISTATE) Changes.push_back(M.WParam);
            Old(M);
        };
    }
};

TEST(UIStateForm, KeyboardUseShowsFocusRectanglesAndUnderlines)
{
    struct TCase {
        WORD Key;
        bool Sys;
        // The low word is the action, UIS_CLEAR (2); the high word holds the hide flags it clears.
        // 0x10002 clears UISF_HIDEFOCUS (1) and shows focus rectangles; 0x30002 also clears
        // UISF_HIDEACCEL (2) and shows the underlines.
        WPARAM Sent;
    } Cases[] = {{VK_TAB, false, 0x10002}, {VK_DOWN, false, 0x10002}, {VK_MENU, true, 0x30002}};
    for (const auto& C : Cases) {
        TCueFrm F;
        // The number of messages recorded before the key, which separates those caused by showing
        // the form from those caused by the key.
        size_t AtShow = 0;
        // ShowModal blocks, so the script is set up beforehand and acts from inside the modal
        // loop. Closing is a step of its own, which lets the posted key be handled first.
        TIdleScript Script({[&] {
                                AtShow = F.Changes.size();
                                F.Edit1.SetFocus();
                                PostKey(C.Key, C.Sys, F.Edit1.Handle());
                            },
                            [&] { F.ModalResult = mrOk; }});
        F.ShowModal();
        ASSERT_GE(AtShow, 1u);
        EXPECT_EQ(F.Changes[0], 3u) << "UIS_INITIALIZE when it shows";
        // Must hold before the next line reads index AtShow: without a new message that index
        // would lie past the end.
        ASSERT_GT(F.Changes.size(), AtShow) << C.Key;
        EXPECT_EQ(F.Changes[AtShow], C.Sent) << C.Key;
    }
}

TEST(UIStateForm, OtherKeysChangeNoCues)
{
    TCueFrm F;
    size_t AtShow = 0;
    TIdleScript Script({[&] {
                            AtShow = F.Changes.size();
                            F.Edit1.SetFocus();
                            PostKey('A', false, F.Edit1.Handle());
                        },
                        [&] { F.ModalResult = mrOk; }});
    F.ShowModal();
    // The letter goes through the same path as the navigation keys above, but the number of
    // messages must stay as it was at the show.
    EXPECT_EQ(F.Changes.size(), AtShow);
}

// --- InputQuery ---

TEST(InputQuery, LayoutAndCaptions)
{
    // The form is never shown here. Asking for its handle is enough to have a real window to
    // measure.
    TInputQueryFrm F;
    RECT C;
    GetClientRect(F.Handle(), &C);
    EXPECT_EQ(C.right, 261);
    EXPECT_EQ(C.bottom, 89);
    // Note the numbering: Button2 is OK and the default, Button1 is Cancel.
    EXPECT_LT(F.Button2.Left(), F.Button1.Left()) << "OK left of Cancel";
    EXPECT_EQ(F.Button2.Caption(), L"OK");
    EXPECT_EQ(F.Button1.Caption(), L"Cancel");
    EXPECT_EQ(F.DefaultButton(), &F.Button2);
    EXPECT_EQ(F.CancelButton(), &F.Button1);
    // With no starting control, the search for the next tab stop returns the first one, which is
    // where typing should begin.
    EXPECT_EQ(GetNextDlgTabItem(F.Handle(), nullptr, FALSE), F.Edit1.Handle());
}

TEST(InputQuery, ThePromptsAcceleratorFocusesTheEdit)
{
    std::wstring Value;
    bool EditFocused = false;
    TInputQueryFrm* F = nullptr;
    // Watched as the edit sees it: other test programs may take the activation away afterwards.
    TIdleScript Script({[&] {
                            // InputQuery creates its form itself and returns only when it closes,
                            // so the step picks up the newest form on the screen while the prompt
                            // is open.
                            F = dynamic_cast<TInputQueryFrm*>(Screen().Forms().back());
                            auto Old = F->Edit1.WindowProc;
                            F->Edit1.WindowProc = [&EditFocused, Old](TMessage& M) {
                                if (M.Msg == WM_SETFOCUS) EditFocused = true;
                                Old(M);
                            };
                            F->Button1.SetFocus();
                            // Reset after the focus went to the button. The edit may have had the
                            // focus when the form opened, and only a later change may count.
                            EditFocused = false;
                            // The lParam is that of Alt+N: repeat count 1 in the low word and bit
                            // 29 set for the Alt key held down.
                            PostMessageW(F->Button1.Handle(), WM_SYSCHAR, L'n', 0x20000001);
                        },
                        [&] { F->ModalResult = mrCancel; }});
    InputQuery(L"Group", L"&Name:", Value);
    // F is only compared here. The form belongs to the InputQuery call that has just returned, so
    // it must not be used any more.
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(EditFocused);
}

// One way to leave the prompt: what the user does in the form, what InputQuery then returns, and
// what the caller's variable holds afterwards.
struct TQueryCase {
    const char* Name;
    std::function<void(TInputQueryFrm&)> Act;
    bool Result;
    std::wstring Value;
};

TEST(InputQuery, OkTakesTheTextAsTypedAndCancelOrEscLeaveTheValue)
{
    // The spaces around "new name" must survive, since the text is taken untrimmed. The other two
    // cases type something first, so an unchanged "old" shows that the text was dropped.
    const TQueryCase Cases[] = {
        {"Enter", [](TInputQueryFrm& F) { F.Edit1.SetText(L"  new name "); F.Edit1.SetFocus(); PostKey(VK_RETURN, false, F.Edit1.Handle()); },
         true, L"  new name "},
        {"Esc", [](TInputQueryFrm& F) { F.Edit1.SetText(L"typed"); F.Edit1.SetFocus(); PostKey(VK_ESCAPE, false, F.Edit1.Handle()); }, false,
         L"old"},
        {"Cancel button", [](TInputQueryFrm& F) { F.Edit1.SetText(L"typed"); ClickButton(F.Button1); }, false, L"old"},
    };
    for (const auto& C : Cases) {
        std::wstring Value = L"old", Caption, Prompt, Shown;
        // One step is enough, because each action closes the prompt itself. The texts are copied
        // out here as the form is gone once InputQuery returns.
        TIdleScript Script({[&] {
            auto* F = dynamic_cast<TInputQueryFrm*>(Screen().Forms().back());
            ASSERT_NE(F, nullptr);
            Caption = F->Caption();
            Prompt = F->Label1.Caption();
            Shown = F->Edit1.Text();
            C.Act(*F);
        }});
        EXPECT_EQ(InputQuery(L"New group", L"&Name:", Value), C.Result) << C.Name;
        EXPECT_EQ(Value, C.Value) << C.Name;
        EXPECT_EQ(Caption, L"New group");
        EXPECT_EQ(Prompt, L"&Name:");
        EXPECT_EQ(Shown, L"old");
    }
}

// --- TDropFilesTarget ---

class TDropFrm : public TForm {
public:
    TEdit Edit1, Edit2;
    TButton Btn;
    TDropFrm()
    {
        SetClientSize(300, 100);
        // The target takes the cue text of an edit from its HelpKeyword.
        Edit1.HelpKeyword = L"Drag a file here";
        Edit2.HelpKeyword = L"Or here";
        Layout({{&Edit1, nullptr, {8, 8, 200, 21}}, {&Edit2, nullptr, {8, 36, 200, 21}}, {&Btn, nullptr, {8, 64, 75, 25}, L"B"}});
    }
};

// Reads the cue back from the edit window itself. The zeroed buffer gives an empty string if no
// cue was set.
std::wstring Cue(TEdit& E)
{
    wchar_t B[64] = {};
    SendMessageW(E.Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(B), 64);
    return B;
}

class DropTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        Target.OnDropFiles = [this](TObject* S, TDropFilesInfo& I) {
            ++Calls;
            Sender = S;
            // Keeps a copy, so the tests can look at the report after the handler has returned.
            Last.Assign(I);
        };
    }
    // Sends a real drop and tells whether the drop handle was released.
    bool Drop(TControl& C, const std::vector<std::wstring>& Files)
    {
        HGLOBAL H = MakeDrop(Files);
        SendMessageW(C.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0);
        // The message is sent, not posted, so the handling is over by now. GlobalSize gives 0 for
        // a handle that was already freed.
        return GlobalSize(H) == 0;
    }
    // The order matters: members are destroyed in reverse, so the target goes first, while the
    // form and its controls still exist.
    TDropFrm F;
    TDropFilesTarget Target;
    TDropFilesInfo Last;
    TObject* Sender = nullptr;
    int Calls = 0;
};

TEST_F(DropTarget, ReportsEveryDropWithItsFilesInOrder)
{
    Target.SetTargetControl(&F.Edit1);
    // 3 + 300 + 9 = 312 characters, more than a buffer of MAX_PATH (260) could hold.
    const std::wstring Long = L"C:\\" + std::wstring(300, L'x') + L"\\file.txt";
    struct TCase {
        const char* Name;
        std::vector<std::wstring> Files;
    } Cases[] = {
        {"several", {L"C:\\a\\one.nsi", L"C:\\b", L"C:\\c\\three.nsh"}},
        {"none", {}},
        {"longer than 260", {Long}},
    };
    double Before = 0;
    for (const auto& C : Cases) {
        const int Was = Calls;
        EXPECT_TRUE(Drop(F.Edit1, C.Files)) << C.Name << ": the drop is released";
        EXPECT_EQ(Calls, Was + 1) << C.Name;
        EXPECT_EQ(Last.Files().ToVector(), C.Files) << C.Name;
        EXPECT_EQ(Sender, &Target);
        EXPECT_EQ(Last.Control(), &F.Edit1);
        EXPECT_EQ(Last.Point().x, 5);
        EXPECT_EQ(Last.Point().y, 6);
        // Carried from case to case, so stamps may be equal but never go backwards.
        EXPECT_GE(Last.Stamp(), Before);
        Before = Last.Stamp();
    }
    EXPECT_GT(Before, 45000.0) << "days since 1899";
    // Last still holds the final case, the long path; its length shows that nothing was cut off.
    EXPECT_EQ(Last.Files()[0].size(), Long.size());
}

TEST_F(DropTarget, WithoutAHandlerTheDropIsOnlyReleased)
{
    Target.OnDropFiles = nullptr;
    Target.SetTargetControl(&F.Edit1);
    EXPECT_TRUE(Drop(F.Edit1, {L"C:\\x.nsi"}));
    EXPECT_EQ(Calls, 0);
}

TEST_F(DropTarget, AFailingHandlerStillReleasesTheDrop)
{
    // The exception must neither skip the release of the handle nor leave the window procedure: it
    // ends up in Application().OnException.
    Target.OnDropFiles = [](TObject*, TDropFilesInfo&) { throw std::runtime_error("handler failed"); };
    Target.SetTargetControl(&F.Edit1);
    int Reported = 0;
    Application().OnException = [&] { ++Reported; };
    EXPECT_TRUE(Drop(F.Edit1, {L"C:\\x.nsi"}));
    // The callback refers to the local counter, so it has to be removed before this test ends.
    Application().OnException = nullptr;
    EXPECT_EQ(Reported, 1);
}

TEST_F(DropTarget, EditTargetsShowTheirCueAndColours)
{
    // Making an edit the target sets its colour, its cue and the accept-files style together. The
    // three calls below switch only between the colours for success, failure and the normal state.
    Target.SetTargetControl(&F.Edit1);
    EXPECT_EQ(F.Edit1.Color(), clInfoBk);
    EXPECT_EQ(Cue(F.Edit1), L"Drag a file here");
    EXPECT_TRUE(GetWindowLongW(F.Edit1.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    Target.DragDropSuccess();
    EXPECT_EQ(F.Edit1.Color(), clMoneyGreen);
    Target.DragDropFailed();
    EXPECT_EQ(F.Edit1.Color(), TColor{0x5555E5});
    Target.DragDropRegular();
    EXPECT_EQ(F.Edit1.Color(), clInfoBk);

    // Moving to another edit gives the first one back its own handler and colour.
    Target.SetTargetControl(&F.Edit2);
    EXPECT_EQ(F.Edit1.Color(), clWindow);
    EXPECT_FALSE(GetWindowLongW(F.Edit1.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(Cue(F.Edit2), L"Or here");
    EXPECT_EQ(F.Edit2.Color(), clInfoBk);
    HGLOBAL H = MakeDrop({L"C:\\x"});
    SendMessageW(F.Edit1.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0);
    // No target handles this drop, so its memory still belongs to the test and is freed here.
    GlobalFree(H);
    EXPECT_EQ(Calls, 0) << "the first edit is no target any more";
    Drop(F.Edit2, {L"C:\\y"});
    EXPECT_EQ(Calls, 1);
}

TEST_F(DropTarget, OtherControlsAcceptDropsWithoutColours)
{
    Target.SetTargetControl(&F.Btn);
    Target.DragDropFailed();
    // The failure colour is for edits only: a button keeps having no colour of its own, yet takes
    // drops like any target.
    EXPECT_FALSE(F.Btn.Color().has_value());
    EXPECT_TRUE(Drop(F.Btn, {L"C:\\x"}));
    EXPECT_EQ(Calls, 1);
}

TEST_F(DropTarget, FollowsTheControlThroughARecreatedWindow)
{
    Target.SetTargetControl(&F.Edit1);
    HWND Old = F.Edit1.Handle();
    // The new window starts without the accept-files style that was set on the old one, so the
    // target has to register again by itself.
    F.Edit1.RecreateWnd();
    ASSERT_NE(F.Edit1.Handle(), Old);
    EXPECT_EQ(Target.AcceptingWindow(), F.Edit1.Handle());
    EXPECT_TRUE(GetWindowLongW(F.Edit1.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(Drop(F.Edit1, {L"C:\\again.nsi"}));
    EXPECT_EQ(Calls, 1);
}

TEST_F(DropTarget, AControlWithoutAWindowGetsOneAndTakesDrops)
{
    TEdit Late;
    Late.HelpKeyword = L"Drop it late";
    Late.Place(F, {8, 70, 200, 21});
    // The precondition of this test: placing the control on the form has not created its window
    // yet, so SetTargetControl has to.
    ASSERT_FALSE(Late.HandleAllocated());
    Target.SetTargetControl(&Late);
    ASSERT_TRUE(Late.HandleAllocated());
    EXPECT_EQ(GetParent(Late.Handle()), F.Handle());
    EXPECT_EQ(Target.AcceptingWindow(), Late.Handle());
    EXPECT_TRUE(GetWindowLongW(Late.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(Cue(Late), L"Drop it late");
    EXPECT_EQ(Late.Color(), clInfoBk);
    EXPECT_TRUE(Drop(Late, {L"C:\\late\\one.nsi"}));
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Last.Control(), &Late);
    EXPECT_EQ(Last.Files().ToVector(), std::vector<std::wstring>{L"C:\\late\\one.nsi"});

    // A control that sits nowhere cannot get a window: a clear error, no half-attached target.
    TEdit Loose;
    EXPECT_THROW(Target.SetTargetControl(&Loose), std::logic_error);
    // The failed call does not fall back to Late either: the target has let go of its former
    // control and ends up with none.
    EXPECT_EQ(Target.TargetControl(), nullptr);
    EXPECT_EQ(Target.AcceptingWindow(), nullptr);
    EXPECT_FALSE(Loose.Color().has_value());
}

TEST(DropTargetLife, AControlFreedFirstDetachesTheTarget)
{
    TDropFilesTarget Target;
    int Calls = 0;
    Target.OnDropFiles = [&](TObject*, TDropFilesInfo&) { ++Calls; };
    TForm F;
    {
        // Lives only inside this block, so it is destroyed while the target still points to it.
        // The target must notice that by itself.
        TEdit E;
        F.Layout({{&E, nullptr, {0, 0, 100, 21}}});
        Target.SetTargetControl(&E);
    }
    EXPECT_EQ(Target.TargetControl(), nullptr);
    EXPECT_EQ(Target.AcceptingWindow(), nullptr);
    // Without its control the target stays usable: the next edit takes drops and colours.
    TEdit Next;
    F.Layout({{&Next, nullptr, {0, 30, 100, 21}}});
    Target.SetTargetControl(&Next);
    EXPECT_EQ(Next.Color(), clInfoBk);
    HGLOBAL H = MakeDrop({L"C:\\x.nsi"});
    SendMessageW(Next.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0);
    EXPECT_EQ(GlobalSize(H), 0u) << "the drop is released";
    EXPECT_EQ(Calls, 1);
    // Detaches while the edit still exists, the explicit counterpart to the automatic detaching
    // above.
    Target.SetTargetControl(nullptr);
}

TEST(DropInfo, AssignTakesOnlyADropReport)
{
    // Copying a filled report is shown by every drop test (the fixture keeps a copy of each).
    TDropFilesInfo A;
    TObject Other;
    EXPECT_THROW(A.Assign(Other), std::invalid_argument);
}

// --- TVistaAltFix ---

std::vector<std::wstring> HelpCalls;
// Stands in for the help function and only notes the page asked for. The list is global because a
// plain function has no state of its own, so SetUp has to empty it for each test.
bool RecordHelp(const std::wstring& Command)
{
    HelpCalls.push_back(Command);
    return false;
}

class TPaintFrm : public TUIStateForm {
public:
    TPanel Panel;
    TEdit Edit1;
    // Counts the WM_PAINT messages of the panel, a child control, to make repaints of the form's
    // contents countable.
    int PanelPaints = 0;
    TPaintFrm()
    {
        SetClientSize(200, 100);
        Layout({{&Panel, nullptr, {8, 8, 100, 40}}, {&Edit1, nullptr, {8, 60, 100, 21}}});
        auto Old = Panel.WindowProc;
        Panel.WindowProc = [this, Old](TMessage& M) {
            if (M.Msg == WM_PAINT) ++PanelPaints;
            Old(M);
        };
    }
};

class AltFix : public ::testing::Test {
protected:
    void SetUp() override
    {
        HelpCalls.clear();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // visual styles.
        ASSERT_TRUE(TVistaAltFix::IsThemedXPOrLater()) << "visual styles are on in the test prefix";
    }
};

TEST_F(AltFix, F1InAnyFormCallsTheHelpFunctionOnceAndAnswersOne)
{
    TVistaAltFix Fix(nullptr, RecordHelp);
    TPaintFrm F;
    LRESULT Answer = 0;
    // The state of the idle driver below, which runs again and again: first wait for the hook,
    // then press F1 until help was called or five tries are used up, then send WM_HELP directly
    // and close.
    int Hooked = 0, Tries = 0, Waits = 0;
    // Other test programs share the display: press again if the key went to another foreground window.
    TIdleHook Driver([&] {
        if (F.ModalResult != mrNone) return;
        if (!Hooked) {
            Hooked = Fix.HookCount();
        } else if (HelpCalls.empty() && Tries < 5 && (Tries == 0 || ++Waits > 20)) {
            ++Tries;
            Waits = 0;
            // SendRealKey goes to whichever window has the foreground, so the form has to be
            // brought there before each try.
            SetForegroundWindow(F.Handle());
            F.Edit1.SetFocus();
            SendRealKey(VK_F1);
        } else if (!HelpCalls.empty() || Tries == 5) {
            HELPINFO Hi{sizeof Hi};
            // Taken before the direct message, which adds a call of its own and would blur the
            // count for the key.
            const size_t ByKey = HelpCalls.size();
            Answer = SendMessageW(F.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&Hi));
            EXPECT_EQ(ByKey, 1u) << "one call for one key press";
            F.ModalResult = mrOk;
            return;
        } else {
            Sleep(10);
        }
        // An idle pass follows only after a message was handled. This empty one keeps the driver
        // going when nothing else arrives.
        PostMessageW(F.Handle(), WM_NULL, 0, 0);
    });
    F.ShowModal();
    EXPECT_EQ(Hooked, 1);
    EXPECT_EQ(HelpCalls, (std::vector<std::wstring>{L"html/Using - Pages.html", L"html/Using - Pages.html"}))
        << "one for the key, one for the message sent directly";
    EXPECT_EQ(Answer, 1);
}

TEST_F(AltFix, SeveralCueChangesBetweenTwoIdlePassesRepaintOnce)
{
    TVistaAltFix Fix(nullptr, RecordHelp);
    TPaintFrm F;
    int Before = -1, AfterOne = -1, AfterTwo = -1;
    // The first step does nothing: it only lets an idle pass go by in which the component hooks
    // the form.
    TIdleScript Script({[&] {}, // hooked
                        [&] {
                            Before = F.PanelPaints;
                            // Sends clear, set, clear without returning to the message loop, so
                            // all three changes fall between the same two idle passes and must
                            // lead to one repaint.
                            for (int I = 0; I < 3; ++I)
                                SendMessageW(F.Handle(), WM_UPDATEUISTATE, MAKEWPARAM(I % 2 ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS), 0);
                        },
                        [&] {
                            AfterOne = F.PanelPaints;
                            // Forces one more idle pass without any cue change, to show that the
                            // repaint request does not stay pending.
                            PostMessageW(F.Handle(), WM_NULL, 0, 0);
                        },
                        [&] {
                            AfterTwo = F.PanelPaints;
                            F.ModalResult = mrOk;
                        }});
    F.ShowModal();
    EXPECT_EQ(AfterOne, Before + 1);
    EXPECT_EQ(AfterTwo, AfterOne) << "nothing more without a new cue change";
}

TEST_F(AltFix, ClosedFormsAreDroppedAndHiddenOnesStayHooked)
{
    TVistaAltFix Fix(nullptr, RecordHelp);
    TPaintFrm Main;
    // Neither this form nor the next is ever shown. They are hooked all the same, which makes
    // three with the main form.
    auto Hidden = std::make_unique<TPaintFrm>();
    auto Gone = std::make_unique<TPaintFrm>();
    int Hooked = 0, AfterFree = 0;
    TIdleScript Script({[&] { Hooked = Fix.HookCount(); },
                        [&] {
                            // Destroyed while hooked and while the component lives. The next idle
                            // pass must drop it from the count without touching the dead form.
                            Gone.reset();
                            PostMessageW(Main.Handle(), WM_NULL, 0, 0);
                        },
                        [&] {
                            AfterFree = Fix.HookCount();
                            Main.ModalResult = mrOk;
                        }});
    Main.ShowModal();
    EXPECT_EQ(Hooked, 3);
    EXPECT_EQ(AfterFree, 2);
    // The hidden form still answers F1 through the hook.
    HELPINFO Hi{sizeof Hi};
    SendMessageW(Hidden->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&Hi));
    EXPECT_EQ(HelpCalls.size(), 1u);
}

TEST_F(AltFix, FormsOutlivingTheComponentGetTheirHandlerBack)
{
    TPaintFrm F;
    // A lambda has a type of its own, so target<decltype(Own)>() returns non-null exactly when
    // this handler sits directly in WindowProc, and null while another one is wrapped around it.
    auto Own = [Old = F.WindowProc](TMessage& M) { Old(M); };
    F.WindowProc = Own;
    {
        // The inner block ends the component before the form. Its destructor has to put the saved
        // handler back, or the form would go on calling into a destroyed object.
        TVistaAltFix Fix(nullptr, RecordHelp);
        TIdleScript Script({[&] { F.ModalResult = mrOk; }});
        F.ShowModal();
        EXPECT_EQ(Fix.HookCount(), 1);
        EXPECT_EQ(F.WindowProc.target<decltype(Own)>(), nullptr) << "hooked while the component lives";
    }
    EXPECT_NE(F.WindowProc.target<decltype(Own)>(), nullptr) << "the form's own handler is back";
    HELPINFO Hi{sizeof Hi};
    SendMessageW(F.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&Hi));
    // WM_HELP now takes the form's own path, so the recorder hears nothing of it.
    EXPECT_TRUE(HelpCalls.empty());
}

} // namespace
