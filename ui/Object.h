#pragma once
// The root of the form layer's objects: what a Sender and an attached object
// of a string list are. Portable (no <windows.h>), so the text work may use it.
#include <functional>

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
