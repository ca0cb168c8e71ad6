#include "UInputQuery.h"

#include "core/Utils.h"

TInputQueryFrm::TInputQueryFrm()
{
    SetBorder(bsDialog);
    SetClientSize(261, 89);
    Position = poMainFormCenter;
    SetDialogFont(Font);
    FontChanged();
    Label1.WordWrap = false;
    Edit1.SetMaxLength(MaxFieldLength); // a section name, written into the script
    // Tab order Edit1, Button1, Button2, Label1: the label's accelerator then reaches Edit1, the next tab stop.
    Layout({
        {&Edit1, nullptr, {16, 24, 233, 21}},
        {&Button1, nullptr, {176, 56, 75, 25}},
        {&Button2, nullptr, {96, 56, 75, 25}},
        {&Label1, nullptr, {16, 8, 233, 13}},
    });
    Button1.SetCancel(true);
    Button1.ModalResult = mrCancel;
    Button2.SetDefault(true);
    Button2.ModalResult = mrOk;
    Button2.SetCaption(GetLangString(L"OK"));
    Button1.SetCaption(GetLangString(L"Cancel"));
}

bool InputQuery(const std::wstring& Caption, const std::wstring& Prompt, std::wstring& Value)
{
    TInputQueryFrm F;
    F.Edit1.SetText(Value);
    F.SetCaption(Caption);
    F.Label1.SetCaption(Prompt);
    if (F.ShowModal() != mrOk) return false;
    Value = F.Edit1.Text();
    return true;
}
