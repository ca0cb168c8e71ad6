#pragma once
// A top-level window of the library and its modal show; the application
// object (title, idle handlers, message pre-translation) and the list of open
// forms. See ui/UI.h for how a form is put together.
#include "ui/Control.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TButton;

enum TModalResult : int {
    mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
    mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO,
};

enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
using enum TPosition;
enum class TBorderStyle { bsDialog, bsSingle, bsSizeable, bsToolWindow };
using enum TBorderStyle;
struct TBorderIcons {
    bool SystemMenu = true, Minimize = false, Maximize = false, Help = false;
};

// One row of a form's layout: the control, its container (null: the form),
// its place in the container's client area, its caption.
struct TLayoutItem {
    TControl* Control;
    TControl* Parent;
    TBounds Bounds;
    std::wstring Caption = {};
};

class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    void SetBorder(TBorderStyle Style, TBorderIcons Icons = {});
    void SetClientSize(int Width, int Height);
    TPosition Position = poDesigned;

    // The form's font; children without a font of their own show it.
    TFont Font;
    void FontChanged(); // after changing Font
    HFONT FormFont() const { return FFont.Get(); }
    HFONT FontHandle() const override { return FFont.Get(); }

    // Creates the controls in table order, which is also their tab order.
    void Layout(std::initializer_list<TLayoutItem> Items);

    // Shows the form modally, owned by the active window, and returns the
    // modal result. The form is hidden afterwards, not destroyed.
    int ShowModal();
    bool Modal() const { return FModal; }
    int ModalResult = mrNone; // a non-zero value ends the modal show (after CloseQuery)
    void Close();
    virtual bool CloseQuery();
    std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
    TNotifyEvent OnShow;

    TButton* DefaultButton() const { return FDefault; }
    TButton* CancelButton() const { return FCancel; }
    void SetDefaultButton(TButton* B);
    void SetCancelButton(TButton* B);
    // Actions whose shortcuts the form answers.
    void AddAction(TAction& A) { FActions.push_back(&A); }
    TControl* ActiveControl() const;
    HWND ToolTipHandle() const { return FToolTip; }
    void SetToolHint(TControl& C, const std::wstring& Text);

    // Key handling of the modal loop; true when the message was used.
    bool PreTranslate(MSG& Msg);

protected:
    // A navigation key (Tab, an arrow, Enter, Esc, Alt) reached the form.
    virtual void DialogKey(WORD /*Key*/) {}
    // The form has just become visible on the screen.
    virtual void ShowingChanged() {}

    void CreateParams(TCreateParams& P) override;
    void WndProc(TMessage& M) override;

private:
    void ApplyPosition(HWND Owner);
    void ApplyStyle();
    bool EnterOrEscape(const MSG& Msg);

    TGdiObject<HFONT> FFont;
    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FIcons;
    int FClientW = 0, FClientH = 0;
    bool FModal = false;
    TButton* FDefault = nullptr;
    TButton* FCancel = nullptr;
    std::vector<TAction*> FActions;
    HWND FToolTip = nullptr;
    HWND FLastFocus = nullptr;
};

// The kind of window the library's hints are: a tooltip whose window class
// a derived kind may give more class styles.
class THintWindow {
public:
    struct TCreateParams {
        UINT ClassStyle = 0; // added to the tooltip class's styles
    };
    virtual ~THintWindow() = default;
    virtual void CreateParams(TCreateParams& /*P*/) const {}
};

class TApplication {
public:
    // Caption of the library's plain message boxes.
    std::wstring Title;
    // The kind of the hint windows (set once at start-up, before the first hint).
    template <class T> void SetHintWindowClass() { FHintWindow = std::make_unique<T>(); }
    const THintWindow& HintWindowClass() const { return *FHintWindow; }
    // Called inside a catch block for an exception stopped in a window procedure.
    std::function<void()> OnException;

    int AddIdleHandler(std::function<void()> Handler);
    void RemoveIdleHandler(int Id);
    void DoIdle(); // the modal loop calls this whenever its queue runs empty

    // Runs the messages waiting now (tests, long work); no idle pass.
    void ProcessMessages();
    bool PreTranslateMessage(MSG& Msg);

private:
    struct TIdle {
        int Id;
        std::function<void()> Handler;
    };
    std::vector<TIdle> FIdle;
    int FNextIdle = 1;
    std::unique_ptr<THintWindow> FHintWindow = std::make_unique<THintWindow>();
};
TApplication& Application();

// An idle handler for the life of the object.
class TIdleHook {
public:
    explicit TIdleHook(std::function<void()> Handler) : FId(Application().AddIdleHandler(std::move(Handler))) {}
    ~TIdleHook() { Application().RemoveIdleHandler(FId); }
    TIdleHook(const TIdleHook&) = delete;
    TIdleHook& operator=(const TIdleHook&) = delete;

private:
    int FId;
};

// The library's open forms, in the order they were created.
class TScreen {
public:
    const std::vector<TForm*>& Forms() const { return FForms; }
    TForm* ActiveForm() const;

private:
    friend class TForm;
    std::vector<TForm*> FForms;
};
TScreen& Screen();

// The window class name of the library's hints, after the application's hint window class.
const wchar_t* HintWindowClass();
