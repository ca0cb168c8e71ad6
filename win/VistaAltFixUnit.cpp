#include "VistaAltFixUnit.h"

#include <uxtheme.h>

#include <algorithm>

TFormObj::TFormObj(TForm* aForm, bool aRepaintAll, TFunctionPtr Func)
    : Form(aForm), RepaintAll(aRepaintAll), FFunc(Func)
{
    OrgProc = Form->WindowProc;
    Form->WindowProc = [this](TMessage& M) { WndProc(M); };
    // A form destroyed between two idle passes must not be taken for a new one at its address.
    Form->FreeNotification(this, [this] {
        Form = nullptr;
        Used = false;
    });
}

TFormObj::~TFormObj()
{
    if (!Form) return;
    Form->RemoveFreeNotification(this);
    Form->WindowProc = OrgProc;
}

namespace {

void RepaintTree(TControl& C)
{
    if (!C.HandleAllocated()) return;
    C.Repaint();
    for (TControl* Child : C.Controls()) RepaintTree(*Child);
}

} // namespace

void TFormObj::DoRepaint()
{
    if (!NeedRepaint) return;
    NeedRepaint = false;
    if (Form) RepaintTree(*Form);
}

void TFormObj::WndProc(TMessage& M)
{
    OrgProc(M);
    if (M.Msg == WM_UPDATEUISTATE) NeedRepaint = true;
    if (M.Msg == WM_HELP) {
        if (FFunc) FFunc(PagesHelpTopic);
        M.Result = 1;
    }
}

TVistaAltFix::TVistaAltFix(TObject* /*AOwner*/, TFunctionPtr Func) : FFunc(Func)
{
    if (!IsThemedXPOrLater()) return;
    FList = std::make_unique<std::vector<std::unique_ptr<TFormObj>>>();
    FApplicationEvents = std::make_unique<TIdleHook>([this] { ApplicationEventsIdle(); });
}

TVistaAltFix::~TVistaAltFix()
{
    FApplicationEvents.reset();
    FList.reset();
}

bool TVistaAltFix::IsThemedXPOrLater()
{
    if (!IsThemeActive() || !IsAppThemed()) return false;
    OSVERSIONINFOW V{};
    V.dwOSVersionInfoSize = sizeof V;
    return GetVersionExW(&V) && V.dwMajorVersion >= 5;
}

void TVistaAltFix::ApplicationEventsIdle()
{
    for (auto& O : *FList) O->Used = false;
    for (TForm* F : Screen().Forms()) {
        auto It = std::find_if(FList->begin(), FList->end(), [F](const auto& O) { return O->Form == F; });
        if (It != FList->end()) (*It)->Used = true;
        else FList->push_back(std::make_unique<TFormObj>(F, FRepaintAll, FFunc));
    }
    for (size_t I = FList->size(); I-- > 0;) {
        if (!(*FList)[I]->Used) FList->erase(FList->begin() + static_cast<std::ptrdiff_t>(I));
        else (*FList)[I]->DoRepaint();
    }
}
