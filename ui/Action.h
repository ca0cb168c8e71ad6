#pragma once
// A command of a form: caption, shortcut, hint, enabled state and what it
// does. Buttons and tool buttons linked to it show its caption, hint and
// state; the form runs it when its shortcut is pressed.
#include "core/Utils.h"
#include "ui/Object.h"

#include <string>
#include <vector>

class TControl;

class TAction : public TObject {
public:
    std::wstring Caption() const { return FText.Caption; }
    TShortCut ShortCut() const { return FText.ShortCut; }
    std::wstring Hint() const { return FText.Hint; }
    bool Enabled() const { return FEnabled; }
    int ImageIndex = -1;
    int Tag = 0;

    void SetCaption(const std::wstring& S);
    void SetShortCut(TShortCut S) { FText.ShortCut = S; }
    void SetHint(const std::wstring& S);
    void SetEnabled(bool E);
    // Caption, shortcut and hint at once, e.g. from SetActionFromLang.
    void SetText(const TActionText& T);
    const TActionText& ActionText() const { return FText; }

    TNotifyEvent OnExecute;
    // Runs OnExecute when enabled; true when it ran.
    bool Execute();

    void AddClient(TControl* C);
    void RemoveClient(TControl* C);
    ~TAction() override;

private:
    void Changed();
    TActionText FText;
    bool FEnabled = true;
    std::vector<TControl*> FClients;
};
