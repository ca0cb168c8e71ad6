#pragma once
// The library's own form layer: plain Win32 with comctl32 v6.
//
// A form is a class derived from TForm that holds its controls as members
// and creates them in its constructor from a layout table: each row names
// the control, its container (nullptr: the form), its pixel place inside the
// container's client area and its caption. Rows are created in order, which
// is also the tab order. Callers fill public fields, call ShowModal, read the
// fields and destroy the form.
//
//   class TAskFrm : public TForm {
//   public:
//       TEdit Edit1;
//       TButton OkBtn, CancelBtn;
//       TAskFrm()
//       {
//           SetBorder(bsDialog);
//           SetClientSize(261, 89);
//           Position = poScreenCenter;
//           SetDialogFont(Font); // from the language file
//           FontChanged();
//           Layout({
//               {&Edit1, nullptr, {16, 24, 233, 21}},
//               {&OkBtn, nullptr, {96, 56, 75, 25}, L"OK"},
//               {&CancelBtn, nullptr, {176, 56, 75, 25}, L"Cancel"},
//           });
//           OkBtn.SetDefault(true);   // Enter
//           OkBtn.ModalResult = mrOk;
//           CancelBtn.SetCancel(true); // Esc
//           CancelBtn.ModalResult = mrCancel;
//           Edit1.OnChange = [this](TObject*) { OkBtn.SetEnabled(!Edit1.Text().empty()); };
//       }
//   };
//
//   TAskFrm F;
//   F.Edit1.SetText(L"x");
//   if (F.ShowModal() == mrOk) Use(F.Edit1.Text());
//
// ShowModal disables the active window (the owner), runs its own loop with
// IsDialogMessage and the idle handlers, and enables the owner again before
// the form hides. Set ModalResult (or click a button that has one) to end it;
// CloseQuery / OnCloseQuery can refuse. Every control's messages pass
// through its WindowProc, which may be replaced and given back.
//
// Containers: TGroupBox, TPanel, TPage (of a TPageControl); their children
// name them as Parent in the layout table. Pages are added with
// PageControl.AddPage(Page, Name) before their children are laid out.
#include "ui/Action.h"
#include "ui/Control.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/IniFiles.h"
#include "ui/StringList.h"
