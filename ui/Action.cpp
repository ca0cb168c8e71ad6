#include "ui/Action.h"

#include "ui/Control.h"

#include <algorithm>

void TAction::SetCaption(const std::wstring& S)
{
    FText.Caption = S;
    Changed();
}

void TAction::SetHint(const std::wstring& S)
{
    FText.Hint = S;
    Changed();
}

void TAction::SetEnabled(bool E)
{
    if (FEnabled == E) return;
    FEnabled = E;
    Changed();
}

void TAction::SetText(const TActionText& T)
{
    FText = T;
    Changed();
}

bool TAction::Execute()
{
    if (!FEnabled || !OnExecute) return false;
    OnExecute(this);
    return true;
}

void TAction::AddClient(TControl* C)
{
    if (std::find(FClients.begin(), FClients.end(), C) == FClients.end()) FClients.push_back(C);
}

void TAction::RemoveClient(TControl* C) { std::erase(FClients, C); }

TAction::~TAction()
{
    auto Clients = FClients;
    for (TControl* C : Clients) C->SetAction(nullptr);
}

void TAction::Changed()
{
    auto Clients = FClients;
    for (TControl* C : Clients) C->ActionChanged();
}
