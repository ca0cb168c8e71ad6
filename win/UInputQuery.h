#pragma once
// The library's one-line text prompt.
#include "UIStateForm.h"
#include "ui/Controls.h"

#include <string>

class TInputQueryFrm : public TUIStateForm {
public:
    TInputQueryFrm();
    TLabel Label1;
    TEdit Edit1;
    TButton Button1; // Cancel
    TButton Button2; // OK
};

// Shows the prompt; on OK, Value := the text as typed and true.
bool InputQuery(const std::wstring& Caption, const std::wstring& Prompt, std::wstring& Value);
