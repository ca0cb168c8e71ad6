#include "DropFilesTarget.h"

#include "ui/Controls.h"

#include <shellapi.h>

#include <stdexcept>
#include <vector>

namespace {

double LocalStamp()
{
    SYSTEMTIME St;
    GetLocalTime(&St);
    FILETIME Ft;
    SystemTimeToFileTime(&St, &Ft);
    const double Ticks = static_cast<double>((static_cast<ULONGLONG>(Ft.dwHighDateTime) << 32) | Ft.dwLowDateTime);
    return Ticks / 864000000000.0 - 109205.0; // 1601-01-01 to 1899-12-30
}

} // namespace

void TDropFilesInfo::Assign(const TObject& Source)
{
    auto* S = dynamic_cast<const TDropFilesInfo*>(&Source);
    if (!S) throw std::invalid_argument("Cannot assign to a TDropFilesInfo");
    FControl = S->FControl;
    FStamp = S->FStamp;
    FPoint = S->FPoint;
    FFiles->Assign(*S->FFiles);
}

TDropFilesTarget::~TDropFilesTarget()
{
    FDestroying = true;
    SetTargetControl(nullptr);
}

void TDropFilesTarget::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    UnhookTarget();
    FEnabled = Value;
    HookTarget();
}

void TDropFilesTarget::SetTargetControl(TControl* Value)
{
    if (Value == FTargetControl) return;
    UnhookTarget();
    if (FTargetControl) FTargetControl->RemoveFreeNotification(this);
    FTargetControl = Value;
    if (Value) {
        // A control freed first detaches the target, which stays usable without one.
        Value->FreeNotification(this, [this] { SetTargetControl(nullptr); });
        try {
            HookTarget();
        } catch (...) {
            Value->RemoveFreeNotification(this);
            FTargetControl = nullptr;
            throw;
        }
    }
}

void TDropFilesTarget::ColorEdit(TColor Color)
{
    if (auto* E = dynamic_cast<TEdit*>(FTargetControl)) {
        E->SetColor(Color);
        E->Repaint();
    }
}

void TDropFilesTarget::DragDropSuccess() { ColorEdit(DropSuccessColor); }
void TDropFilesTarget::DragDropFailed() { ColorEdit(DropFailedColor); }
void TDropFilesTarget::DragDropRegular() { ColorEdit(clInfoBk); }

void TDropFilesTarget::HookTarget()
{
    if (FDestroying || !FTargetControl) return;
    // The window first: a control that cannot have one is refused before anything changes.
    FTargetControl->HandleNeeded();
    if (auto* E = dynamic_cast<TEdit*>(FTargetControl)) {
        E->SetColor(clInfoBk);
        E->SetCueBanner(E->HelpKeyword);
        E->Repaint();
    }
    FOldWndProc = FTargetControl->WindowProc;
    FTargetControl->WindowProc = [this](TMessage& M) { WndProc(M); };
    FAcceptingWindow = FTargetControl->Handle();
    DragAcceptFiles(FAcceptingWindow, TRUE);
}

void TDropFilesTarget::UnhookTarget()
{
    if (FAcceptingWindow) {
        DragAcceptFiles(FAcceptingWindow, FALSE);
        FAcceptingWindow = nullptr;
    }
    if (FOldWndProc) {
        if (FTargetControl) FTargetControl->WindowProc = FOldWndProc;
        FOldWndProc = nullptr;
    }
    if (auto* E = dynamic_cast<TEdit*>(FTargetControl)) {
        E->SetColor(clWindow);
        E->Repaint();
    }
}

void TDropFilesTarget::WndProc(TMessage& M)
{
    if (M.Msg == WM_DROPFILES) {
        auto Drop = reinterpret_cast<HDROP>(M.WParam);
        M.Result = 0;
        try {
            if (OnDropFiles) HandleDrop(Drop);
        } catch (...) {
            DragFinish(Drop);
            throw;
        }
        DragFinish(Drop);
        return;
    }
    if (M.Msg == WM_DESTROY && FAcceptingWindow) DragAcceptFiles(FAcceptingWindow, FALSE);
    TWndMethod Old = FOldWndProc; // the control may detach us while it handles the message
    if (Old) Old(M);
    if (M.Msg == WM_CREATE) FAcceptingWindow = nullptr;
    // Follows the control's window through re-creation.
    if (FOldWndProc && FTargetControl && FTargetControl->HandleAllocated() &&
        FTargetControl->Handle() != FAcceptingWindow) {
        FAcceptingWindow = FTargetControl->Handle();
        DragAcceptFiles(FAcceptingWindow, TRUE);
    }
}

void TDropFilesTarget::HandleDrop(HDROP DropHandle)
{
    TDropFilesInfo Info;
    Info.FStamp = LocalStamp();
    Info.FControl = FTargetControl;
    DragQueryPoint(DropHandle, &Info.FPoint);
    const UINT Count = DragQueryFileW(DropHandle, 0xFFFFFFFF, nullptr, 0);
    for (UINT I = 0; I < Count; ++I) {
        const UINT Length = DragQueryFileW(DropHandle, I, nullptr, 0);
        std::vector<wchar_t> Buf(Length + 1, L'\0');
        const UINT Got = DragQueryFileW(DropHandle, I, Buf.data(), Length + 1);
        // A list without names reads as one empty name on some systems; an empty name is no path.
        if (Got) Info.FFiles->Add(std::wstring(Buf.data(), Got));
    }
    OnDropFiles(this, Info);
}
