#pragma once
// Lets one control of a form accept files dropped from the shell. The target
// puts its own message handler in front of the control's while attached and
// gives the old one back when detached. An edit target also shows the
// tooltip colour and its HelpKeyword as a cue banner.
#include "ui/Control.h"
#include "ui/StringList.h"

#include <shellapi.h>

#include <functional>
#include <memory>

class TDropFilesInfo : public TObject {
public:
    TDropFilesInfo() : FFiles(std::make_unique<TStringList>()) {}
    TControl* Control() const { return FControl; }
    double Stamp() const { return FStamp; } // local date and time, days since 1899-12-30
    POINT Point() const { return FPoint; }  // in the target's client coordinates
    const TStringList& Files() const { return *FFiles; }
    // Copies another drop report; throws for any other source.
    void Assign(const TObject& Source);

private:
    friend class TDropFilesTarget;
    TControl* FControl = nullptr;
    double FStamp = 0;
    POINT FPoint{};
    std::unique_ptr<TStringList> FFiles;
};

using TDropFilesEvent = std::function<void(TObject* Sender, TDropFilesInfo& Info)>;

class TDropFilesTarget : public TObject {
public:
    TDropFilesTarget() = default;
    ~TDropFilesTarget() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TControl* TargetControl() const { return FTargetControl; }
    void SetTargetControl(TControl* Value);
    TDropFilesEvent OnDropFiles;

    // Colour an edit target after a drop (or after its value was set another way).
    void DragDropSuccess();
    void DragDropFailed();
    void DragDropRegular();

    HWND AcceptingWindow() const { return FAcceptingWindow; }

private:
    void HookTarget();
    void UnhookTarget();
    void WndProc(TMessage& Message);
    void HandleDrop(HDROP DropHandle);
    void ColorEdit(TColor Color);

    TControl* FTargetControl = nullptr;
    bool FEnabled = true;
    bool FDestroying = false;
    HWND FAcceptingWindow = nullptr;
    TWndMethod FOldWndProc;
};

inline constexpr TColor DropSuccessColor = clMoneyGreen;
inline constexpr TColor DropFailedColor = 0x5555E5;
