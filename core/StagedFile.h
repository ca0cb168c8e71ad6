#pragma once
// A file replaced whole or not at all. Write puts the new bytes, complete,
// into a temporary file beside the target, flushed to the disk; Replace then
// gives it the target's name in one rename. A target reached through links is
// the file they lead to: it is replaced, beside itself, and the links stay
// links; a link that leads nowhere is not written through. An undoable
// Replace keeps the former file under a second name while the object lives,
// so that a run can put several files in place together, or put back what it
// replaced when a later one fails. Temporary and kept names are the first
// free ones beside the target, with 1, 2, ... added: taking a name is the
// test that it is free.
#include <string>

class TStagedFile {
public:
    explicit TStagedFile(std::wstring Target, std::wstring Suffix = L".tmp");
    ~TStagedFile(); // removes what is left: a temporary not in place, a kept former file
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    const std::wstring& Target() const { return FTarget; } // the file links lead to
    bool Written() const { return FState == TState::Written; }
    // The whole text beside the target; false leaves nothing of it behind.
    // False for a target that is a link leading nowhere.
    bool Write(const std::string& Bytes);
    // The written text takes the target's name; false leaves the target as it
    // was. A read-only target is not replaced.
    bool Replace(bool Undoable = false);
    // After a failed Replace: the target's name, under which no file shows,
    // was found taken.
    bool NameTaken() const { return FTaken; }
    // After an undoable Replace: the target as it was (gone when there was none).
    bool Undo();

private:
    bool Placed(bool Undoable); // the temporary has the target's name
    enum class TState { Empty, Written, Replaced };
    std::wstring FTarget, FSuffix, FTemp, FFormer;
    TState FState = TState::Empty;
    bool FUndoable = false;
    bool FFollowed = true; // the target is not a link that leads nowhere
    bool FTaken = false;
};
