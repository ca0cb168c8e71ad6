#pragma once
// The base of every window of the form layer: one TControl owns one HWND.
// Messages reach the control through WindowProc, a replaceable handler (the
// drop targets and the F1 hook put their own in front and give it back);
// its default is the virtual WndProc, which ends in the window class's own
// procedure. Parents hand WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* back to the
// child control they came from, so each control class handles its own
// notifications whatever container it sits in.
#include <windows.h>

#include "core/Utils.h"
#include "ui/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TForm;
class TAction;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

// Colours as the form layer stores them: RGB with red in the low byte, or a
// system colour (top byte 0xFF, COLOR_* index in the low byte).
using TColor = std::uint32_t;
inline constexpr TColor clSystem = 0xFF000000u;
inline constexpr TColor clWindow = clSystem | COLOR_WINDOW;
inline constexpr TColor clBtnFace = clSystem | COLOR_BTNFACE;
inline constexpr TColor clInfoBk = clSystem | COLOR_INFOBK;
inline constexpr TColor clWindowText = clSystem | COLOR_WINDOWTEXT;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
COLORREF ColorToRGB(TColor C);

// Name and size as SetDialogFont fills them, plus what labels need.
struct TFont : TFontSpec {
    TFont() { Name = L"MS Sans Serif"; }
    bool Bold = false;
    int Height = 0; // pixels; when not 0 it wins over Size
};

// An owned GDI object.
template <class H> class TGdiObject {
public:
    TGdiObject() = default;
    explicit TGdiObject(H Handle) : FHandle(Handle) {}
    ~TGdiObject() { Reset(); }
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    void Reset(H Handle = nullptr)
    {
        if (FHandle) DeleteObject(FHandle);
        FHandle = Handle;
    }
    H Get() const { return FHandle; }

private:
    H FHandle = nullptr;
};

HFONT CreateFontFrom(const TFont& Font);

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TControl : public TObject {
public:
    TControl();
    ~TControl() override;

    // Creates the window as a child of Parent at pixel position B. Style and
    // ExStyle add to what the control class needs.
    void Create(TControl& Parent, const TBounds& B, const std::wstring& Caption = {});
    // Places the control in Parent without a window yet; HandleNeeded creates it.
    void Place(TControl& Parent, const TBounds& B, const std::wstring& Caption = {});
    // Creates the window now when the control has none (its parent's first).
    void HandleNeeded();
    // Destroys the window and creates it again with the same state.
    void RecreateWnd();

    HWND Handle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    TControl* Parent() const { return FParent; }
    TForm* Form() const; // the form this control sits on (itself for a form)
    const std::vector<TControl*>& Controls() const { return FChildren; }
    int Id() const { return FId; }

    // Replaceable message handler; save it before replacing, call the saved
    // one for what you do not handle, and give it back when done.
    TWndMethod WindowProc;
    void Perform(TMessage& M) { WindowProc(M); }
    LRESULT Perform(UINT Msg, WPARAM WP = 0, LPARAM LP = 0);

    std::wstring Text() const;
    void SetText(const std::wstring& S);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& S) { SetText(S); }

    bool Enabled() const;
    virtual void SetEnabled(bool E);
    bool Visible() const;
    void SetVisible(bool V);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;

    TBounds Bounds() const; // in the parent's client coordinates
    void SetBounds(const TBounds& B);
    int Left() const { return Bounds().Left; }
    int Top() const { return Bounds().Top; }
    int Width() const { return Bounds().Width; }
    int Height() const { return Bounds().Height; }
    int ClientWidth() const;
    int ClientHeight() const;

    // The own background colour; none means the parent's.
    std::optional<TColor> Color() const { return FColor; }
    void SetColor(TColor C);
    void ResetColor();
    void SetFont(const TFont& F);   // an own font for this control
    virtual HFONT FontHandle() const; // the font it shows (its own or the form's)
    void SetTextColor(TColor C);
    HBRUSH BackBrush(); // a brush of Color (button face when none)

    // Tooltip text: the part before "|" shows on hover.
    std::wstring Hint() const { return FHint; }
    void SetHint(const std::wstring& H);
    bool ShowHint = true;

    std::wstring HelpKeyword;
    int Tag = 0;
    TAction* Action() const { return FAction; }
    virtual void SetAction(TAction* A);
    virtual void ActionChanged(); // the linked action's caption, hint or state changed

    // Paints the whole window now, not at the next WM_PAINT.
    void Repaint();
    void Invalidate();

    // Tell Who when this control goes; Who must call RemoveFreeNotification when it goes first.
    void FreeNotification(TObject* Who, std::function<void()> Removed);
    void RemoveFreeNotification(TObject* Who);

    // The control object of a window of this layer, or null.
    static TControl* FromHandle(HWND W);

protected:
    struct TCreateParams {
        const wchar_t* ClassName = L"";
        DWORD Style = WS_CHILD | WS_VISIBLE;
        DWORD ExStyle = 0;
    };
    virtual void CreateParams(TCreateParams& P) = 0;
    virtual void CreateHandle(HWND ParentWnd, const TBounds& B, const std::wstring& Caption);
    virtual void AfterCreate() {} // the window exists: set up what lives in it
    virtual void SaveState() {}   // before RecreateWnd destroys the window
    virtual void DestroyHandle();

    // The message handling of the control class; ends in DefaultHandler.
    virtual void WndProc(TMessage& M);
    void DefaultHandler(TMessage& M);

    // Notifications a parent hands back to the child they came from.
    virtual bool CNCommand(WORD /*Code*/, WORD /*Id*/) { return false; }
    virtual bool CNNotify(NMHDR* /*N*/, LRESULT& /*Result*/) { return false; }
    // Colours the child; false when it has no colour of its own.
    virtual bool CNCtlColor(HDC Dc, HBRUSH& Brush);

    void AddChild(TControl* C) { FChildren.push_back(C); }
    void RemoveChild(TControl* C);

    HWND FHandle = nullptr;
    TControl* FParent = nullptr;
    WNDPROC FDefProc = nullptr;
    std::optional<TColor> FColor;
    std::optional<TColor> FTextColor;
    std::unique_ptr<TGdiObject<HFONT>> FOwnFont;
    TAction* FAction = nullptr;

private:
    friend LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM);
    friend class TForm;
    void UpdateToolTip();

    std::vector<TControl*> FChildren;
    int FId = 0;
    TBounds FCreateBounds;
    std::wstring FCreateText;
    std::wstring FHint;
    TGdiObject<HBRUSH> FBrush;
    TColor FBrushColor = 0;
    struct TFreeNote {
        TObject* Who;
        std::function<void()> Removed;
    };
    std::vector<TFreeNote> FFreeNotes;
};

// Reports an exception caught in a window procedure (the form layer's
// Application.OnException, by default silent).
void HandleWindowException();
void UnregisterLayerClasses(); // at unload, before the module's code goes
void SetHintOwner(HWND Tip, TControl* Owner); // lets a control's own tooltip reach it

// Registers a window class of this layer: Base names a system class to
// superclass (nullptr for a plain window that ends in DefWindowProc).
const wchar_t* LayerClass(const wchar_t* Name, const wchar_t* Base, UINT ExtraStyle = 0);
HINSTANCE LayerInstance();
