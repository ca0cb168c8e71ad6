#include "StagedFile.h"

#include "Platform.h"

std::wstring FreeName(const std::wstring& Path, const std::wstring& Suffix)
{
    // A folder or a link left by an earlier run takes a name as a file does.
    std::wstring Name = Path + Suffix;
    for (int N = 1; platform::PathExists(Name); ++N) Name = Path + Suffix + std::to_wstring(N);
    return Name;
}

TStagedFile::TStagedFile(std::wstring Target, std::wstring Suffix) : FSuffix(std::move(Suffix))
{
    // The file a link leads to is replaced, beside itself, and the link stays.
    FFollowed = platform::FinalPath(Target, FTarget);
    if (!FFollowed) FTarget = std::move(Target);
}

TStagedFile::~TStagedFile()
{
    if (FState == TState::Written) platform::RemoveFile(FTemp);
    if (FState == TState::Replaced && !FFormer.empty()) platform::RemoveFile(FFormer);
}

bool TStagedFile::Write(const std::string& Bytes)
{
    if (FState != TState::Empty || !FFollowed) return false;
    FTemp = FreeName(FTarget, FSuffix);
    if (!platform::WriteNewFile(FTemp, Bytes)) {
        FTemp.clear();
        return false;
    }
    FState = TState::Written;
    return true;
}

bool TStagedFile::Replace(bool Undoable)
{
    if (FState != TState::Written || platform::IsReadOnly(FTarget)) return false;
    if (Undoable && platform::FileExists(FTarget)) {
        FFormer = FreeName(FTarget, L".old");
        // A second name keeps the former text without copying it; where the
        // drive has none, a copy does.
        std::string Old;
        if (!platform::LinkFile(FTarget, FFormer) &&
            !(platform::ReadFileBytes(FTarget, Old) && platform::WriteNewFile(FFormer, Old))) {
            FFormer.clear();
            return false;
        }
    }
    if (!platform::RenameReplacing(FTemp, FTarget)) {
        if (!FFormer.empty()) platform::RemoveFile(FFormer);
        FFormer.clear();
        return false;
    }
    FTemp.clear();
    FState = TState::Replaced;
    FUndoable = Undoable;
    return true;
}

bool TStagedFile::Undo()
{
    if (FState != TState::Replaced || !FUndoable) return false;
    const bool Ok = FFormer.empty() ? platform::RemoveFile(FTarget) : platform::RenameReplacing(FFormer, FTarget);
    if (!Ok) return false;
    FFormer.clear();
    FState = TState::Empty;
    return true;
}
