#include "UEditLink.h"

#include "win/MsgDlg.h"
#include "UEditFile.h"
#include "UWizard.h"
#include "UWizardFiles.h"
#include "core/Utils.h"

using namespace UWizard;

TEditLinkFrm::TEditLinkFrm()
{
    SetUpEditDialog(*this, poMainFormCenter, 336, 110);
    DestinoEdt.DropDownList = true;
    Layout({
        {&Label1, nullptr, {8, 6, 320, 13}},
        {&LinkEdt, nullptr, {8, 21, 320, 21}},
        {&Label2, nullptr, {8, 46, 320, 13}},
        {&DestinoEdt, nullptr, {8, 61, 320, 21}},
        {&Button2, nullptr, {172, 84, 75, 23}},
        {&Button1, nullptr, {253, 84, 75, 23}},
    });
    SetUpOkCancel(Button2, Button1);
    LinkEdt.SetMaxLength(MaxFieldLength); // the shortcut's path, written as typed
    LinkEdt.OnChange = [this](TObject* S) { LinkEdtChange(S); };
    DestinoEdt.OnChange = [this](TObject* S) { DestinoEdtChange(S); };
    SetCaption(GetLangString(L"EditLinkCaption"));
    Label1.SetCaption(GetLangString(L"ShortCut"));
    Label2.SetCaption(GetLangString(L"Dest"));
    Button2.SetCaption(GetLangString(L"OK"));
    Button1.SetCaption(GetLangString(L"Cancel"));
    OnCloseQuery = [this](TObject* S, bool& CanClose) { FormCloseQuery(S, CanClose); };
}

void TEditLinkFrm::LinkEdtChange(TObject*)
{
    // A pick from the list is told before the field shows the picked text.
    std::wstring Text = LinkEdt.Text();
    const int I = LinkEdt.ItemIndex();
    if (Text.empty() && I >= 0) Text = LinkEdt.Items()[size_t(I)];
    LinkEdt.Tag = Text.empty() ? 0 : 1;
}

void TEditLinkFrm::DestinoEdtChange(TObject*)
{
    if (!LinkEdt.Text().empty() || LinkEdt.Tag != 0) return;
    int I = DestinoEdt.ItemIndex();
    LinkEdt.SetText(DefaultLinkName(I < 0 ? std::wstring() : DestinoEdt.Items()[size_t(I)]));
    LinkEdt.Tag = 0;
}

void TEditLinkFrm::FormCloseQuery(TObject*, bool& CanClose)
{
    if (ModalResult == mrOk && LinkEdt.Text().empty()) {
        WarningDlg(GetLangString(L"NoLinkName"), MB_OK);
        CanClose = false;
    }
}

bool EditLink(std::wstring& LinkName, std::wstring& Target)
{
    TEditLinkFrm Frm;
    if (WizardFrm) {
        TStrings Files, Folders;
        WizardFrm->GetFileList(Files, L"");
        WizardFrm->GetShortCutDirList(Folders);
        Frm.DestinoEdt.SetItems(Files);
        Frm.LinkEdt.SetItems(Folders);
    }
    const auto Items = Frm.DestinoEdt.Items();
    for (size_t I = 0; I < Items.size(); ++I)
        if (SameTextAscii(Items[I], Target)) {
            Frm.DestinoEdt.SetItemIndex(int(I));
            break;
        }
    Frm.LinkEdt.SetText(LinkName);
    if (Frm.ShowModal() != mrOk) return false;
    int I = Frm.DestinoEdt.ItemIndex();
    Target = I < 0 ? std::wstring() : Frm.DestinoEdt.Items()[size_t(I)];
    LinkName = Frm.LinkEdt.Text();
    return true;
}
