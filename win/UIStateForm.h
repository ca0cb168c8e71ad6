#pragma once
// The base of the wizard and its dialogs: focus rectangles and accelerator
// underlines appear as soon as the keyboard is used.
#include "ui/Form.h"

class TUIStateForm : public TForm {
protected:
    void DialogKey(WORD Key) override;
    void ShowingChanged() override;
};
