#pragma once
// The shortcut dialog of the shortcut page: the path of the shortcut and the
// installed file it points to.
#include <string>

#include "win/UIStateForm.h"
#include "ui/Controls.h"

class TEditLinkFrm : public TUIStateForm {
public:
    TEditLinkFrm();

    TLabel Label1;
    TComboBox LinkEdt;    // its Tag is 1 while the user has typed a name
    TLabel Label2;
    TComboBox DestinoEdt; // pick only
    TButton Button2;      // OK
    TButton Button1;      // Cancel

    void LinkEdtChange(TObject* Sender);
    void DestinoEdtChange(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
};

// Shows the shortcut dialog; on OK both values hold what it shows.
bool EditLink(std::wstring& LinkName, std::wstring& Target);
