#include "StagedFile.h"

#include <functional>

#include "Platform.h"

namespace {

using TTake = std::function<bool(const std::wstring& Name, bool* Taken)>;

// The first name beside Path that Take can take: Path + Suffix, else with 1,
// 2, ... added. Taking a name is the test whether it is free, so nothing is
// made just to look, and a name another run takes at the same moment is
// passed over. Empty when Take fails for another reason than a taken name.
std::wstring TakeFreeName(const std::wstring& Path, const std::wstring& Suffix, const TTake& Take)
{
    std::wstring Name = Path + Suffix;
    for (int N = 1;; ++N) {
        bool Taken = false;
        if (Take(Name, &Taken)) return Name;
        if (!Taken) return {};
        Name = Path + Suffix + std::to_wstring(N);
    }
}

std::wstring WriteFreeName(const std::wstring& Path, const std::wstring& Suffix, const std::string& Bytes)
{
    return TakeFreeName(Path, Suffix, [&Bytes](const std::wstring& Name, bool* Taken) {
        return platform::WriteNewFile(Name, Bytes, Taken);
    });
}

} // namespace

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
    FTemp = WriteFreeName(FTarget, FSuffix, Bytes);
    if (FTemp.empty()) return false;
    FState = TState::Written;
    return true;
}

bool TStagedFile::Replace(bool Undoable)
{
    if (FState != TState::Written) return false;
    FTaken = false;
    // A name under which no file shows is taken, never replaced, so that a
    // link to nothing which only a create finds (under Wine) stays; a file
    // another run put there meanwhile is replaced as one that was there.
    if (!platform::FileExists(FTarget)) {
        if (platform::RenameFile(FTemp, FTarget, &FTaken)) return Placed(Undoable);
        if (!FTaken || !platform::FileExists(FTarget)) return false;
        FTaken = false;
    }
    if (platform::IsReadOnly(FTarget)) return false;
    if (Undoable) {
        // A second name keeps the former text without copying it; where the
        // drive has none, a copy does.
        FFormer = TakeFreeName(FTarget, L".old", [this](const std::wstring& Name, bool* Taken) {
            return platform::LinkFile(FTarget, Name, Taken);
        });
        std::string Old;
        if (FFormer.empty() && platform::ReadFileBytes(FTarget, Old)) FFormer = WriteFreeName(FTarget, L".old", Old);
        if (FFormer.empty()) return false;
    }
    if (!platform::RenameReplacing(FTemp, FTarget)) {
        if (!FFormer.empty()) platform::RemoveFile(FFormer);
        FFormer.clear();
        return false;
    }
    return Placed(Undoable);
}

bool TStagedFile::Placed(bool Undoable)
{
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
