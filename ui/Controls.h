#pragma once
// The control classes of the form layer, one small class per kind. Each is
// a member of its form, created by the form's Layout table; state that lives
// in the window (read-only, cue banner, items) is kept in the object too, so
// a re-created window gets it back.
#include "ui/Control.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

class TEdit : public TControl {
public:
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool R);
    void SetCueBanner(const std::wstring& Text); // grey text while empty (not while focused)
    std::wstring CueBanner() const { return FCue; }
    void SetMaxLength(int N); // characters the field takes by typing or pasting; 0 no limit
    void SelectAll();
    bool Multiline = false; // set before Create
    bool Password = false;  // set before Create
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& P) override;
    void AfterCreate() override;
    bool CNCommand(WORD Code, WORD Id) override;
    bool CNCtlColor(HDC Dc, HBRUSH& Brush) override;

private:
    bool FReadOnly = false;
    std::wstring FCue;
    int FMaxLength = 0;
};

class TLabel : public TControl {
public:
    bool WordWrap = true;    // set before Create
    bool ShowAccelChar = true; // "&" marks the accelerator; set before Create
    bool AlignRight = false; // set before Create

protected:
    void CreateParams(TCreateParams& P) override;
    bool CNCtlColor(HDC Dc, HBRUSH& Brush) override;
};

class TButton : public TControl {
public:
    // Default: Enter presses it; Cancel: Esc presses it. The form must exist.
    void SetDefault(bool D);
    void SetCancel(bool C);
    int ModalResult = 0; // given to the form on a click
    TNotifyEvent OnClick;
    // What a click does: the form's modal result first, then the action or OnClick.
    virtual void Click();

protected:
    void CreateParams(TCreateParams& P) override;
    bool CNCommand(WORD Code, WORD Id) override;
};

// A button window with a checked state, kept in the object for a window
// not made yet or re-created: what check boxes and radio buttons share.
class TCheckButton : public TControl {
public:
    bool Checked() const;
    TNotifyEvent OnClick;

protected:
    TCheckButton(const wchar_t* ClassName, DWORD Kind) : FClassName(ClassName), FKind(Kind) {}
    void CreateParams(TCreateParams& P) override;
    void AfterCreate() override;
    // Shows the state C; false when it was shown already.
    bool Store(bool C);
    bool FChecked = false;

private:
    const wchar_t* FClassName;
    DWORD FKind;
};

class TCheckBox : public TCheckButton {
public:
    TCheckBox() : TCheckButton(L"Lumora.CheckBox", BS_AUTOCHECKBOX) {}
    // A change of state runs OnClick, as a click does.
    void SetChecked(bool C);

protected:
    bool CNCommand(WORD Code, WORD Id) override;
};

class TRadioButton : public TCheckButton {
public:
    TRadioButton() : TCheckButton(L"Lumora.RadioButton", BS_RADIOBUTTON) {}
    // Checking one clears the other radio buttons of the same container.
    void SetChecked(bool C);

protected:
    bool CNCommand(WORD Code, WORD Id) override;
};

class TGroupBox : public TControl {
protected:
    void CreateParams(TCreateParams& P) override;
    void WndProc(TMessage& M) override;
};

// A group box with one radio button per item, in rows (and Columns).
class TRadioGroup : public TGroupBox {
public:
    int Columns = 1;
    void SetItems(const std::vector<std::wstring>& Items);
    int Count() const { return static_cast<int>(FButtons.size()); }
    int ItemIndex() const;
    void SetItemIndex(int I);
    TNotifyEvent OnClick;

protected:
    void AfterCreate() override;

private:
    void Arrange();
    std::vector<std::wstring> FItems;
    std::vector<std::unique_ptr<TRadioButton>> FButtons;
    int FIndex = -1;
};

class TComboBox : public TControl {
public:
    bool DropDownList = false; // no free text; set before Create
    bool Sorted = false;       // set before Create
    void SetItems(const std::vector<std::wstring>& Items);
    std::vector<std::wstring> Items() const;
    int AddItem(const std::wstring& S);
    void ClearItems();
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int I);
    void SetMaxLength(int N); // characters the field takes by typing or pasting; 0 no limit
    TNotifyEvent OnChange; // selection or text changed

protected:
    void CreateParams(TCreateParams& P) override;
    void CreateHandle(HWND ParentWnd, const TBounds& B, const std::wstring& Caption) override;
    void AfterCreate() override;
    void SaveState() override;
    bool CNCommand(WORD Code, WORD Id) override;

private:
    std::vector<std::wstring> FItems; // kept for a re-created window
    int FMaxLength = 0;
};

class TListView : public TControl {
public:
    bool CheckBoxes = false;        // set before Create
    bool ShowColumnHeaders = true;  // set before Create
    bool RowSelect = true;          // set before Create
    bool MultiSelect = false;       // set before Create
    bool ColumnClick = true;        // headers act as buttons; set before Create
    void AddColumn(const std::wstring& Caption, int Width);
    int Count() const;
    int AddItem(const std::wstring& Caption, const std::vector<std::wstring>& SubItems = {}, LPARAM Data = 0);
    int InsertItem(int Index, const std::wstring& Caption, const std::vector<std::wstring>& SubItems = {},
                   LPARAM Data = 0);
    void DeleteItem(int I);
    void Clear();
    std::wstring ItemCaption(int I) const { return ItemText(I, 0); }
    std::wstring ItemText(int I, int Column) const;
    void SetItemText(int I, int Column, const std::wstring& S);
    LPARAM ItemData(int I) const;
    bool Checked(int I) const;
    void SetChecked(int I, bool C);
    int Selected() const; // first selected item, -1 when none
    void SetSelected(int I);
    TNotifyEvent OnSelectItem;
    std::function<void(TObject* Sender, int Item)> OnItemChecked;
    TNotifyEvent OnDblClick;

protected:
    void CreateParams(TCreateParams& P) override;
    void AfterCreate() override;
    bool CNNotify(NMHDR* N, LRESULT& Result) override;

private:
    bool FFilling = false;
};

class TPanel : public TControl {
public:
    enum TBevelKind { bvNone, bvRaised, bvLowered };
    TBevelKind BevelOuter = bvNone; // set before Create

protected:
    void CreateParams(TCreateParams& P) override;
    void WndProc(TMessage& M) override;
};

// One page of a page container.
class TPage : public TPanel {};

// Pages stacked at the same place, one shown at a time, chosen by index.
class TPageControl : public TPanel {
public:
    // Adds Page (a member of the form) as the next page; its caption names it.
    void AddPage(TPage& Page, const std::wstring& Name);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TPage& Page(int I) const { return *FPages.at(static_cast<size_t>(I)); }
    std::wstring PageName(int I) const { return FNames.at(static_cast<size_t>(I)); }
    int ActivePageIndex() const { return FActive; }
    void SetActivePageIndex(int I);

private:
    std::vector<TPage*> FPages;
    std::vector<std::wstring> FNames;
    int FActive = -1;
};

class TImage : public TControl {
public:
    ~TImage() override;
    bool Stretch = false;
    bool Center = false;
    // Takes ownership of Bitmap.
    void SetBitmap(HBITMAP Bitmap);
    HBITMAP Bitmap() const { return FBitmap; }
    bool LoadFromFile(const std::wstring& BmpFile);

protected:
    void CreateParams(TCreateParams& P) override;
    void WndProc(TMessage& M) override;

private:
    HBITMAP FBitmap = nullptr;
};

class TBevel : public TControl {
public:
    enum TShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
    TShape Shape = bsBox;

protected:
    void CreateParams(TCreateParams& P) override;
    void WndProc(TMessage& M) override;
};

// A tool bar whose buttons run actions; a button follows its action's
// enabled state and shows its hint.
class TToolBar : public TControl {
public:
    ~TToolBar() override;
    bool ShowCaptions = false;       // set before Create
    void SetImages(HIMAGELIST Images); // not owned
    // A button for A (null: a separator); Image defaults to A's ImageIndex.
    void AddButton(TAction* A);
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    bool ButtonEnabled(int I) const;
    void ActionChanged() override;
    void ClickButton(int I); // as a mouse click does

protected:
    void CreateParams(TCreateParams& P) override;
    void AfterCreate() override;
    bool CNCommand(WORD Code, WORD Id) override;
    bool CNNotify(NMHDR* N, LRESULT& Result) override;
    void WndProc(TMessage& M) override;

private:
    struct TToolButton {
        TAction* Action;
        int Command;
    };
    std::vector<TToolButton> FButtons;
    std::vector<TAction*> FLinked;
    HWND FTips = nullptr;
    std::wstring FTipText;
};

// An edit for a whole number with an up-down control beside it.
class TSpinEdit : public TControl {
public:
    ~TSpinEdit() override;
    int MinValue = 0, MaxValue = 100; // set before Create
    int Increment = 1;                // one click of an arrow; set before Create
    int Value() const;
    void SetValue(int V);
    TNotifyEvent OnChange;
    void SetEnabled(bool E) override;
    HWND UpDownHandle() const { return FUpDown; }

protected:
    void CreateParams(TCreateParams& P) override;
    void AfterCreate() override;
    bool CNCommand(WORD Code, WORD Id) override;

private:
    HWND FUpDown = nullptr;
};
