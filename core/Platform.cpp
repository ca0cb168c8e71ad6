// What both sides of the platform seam share.
#include "Platform.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

// The update check reads files on its own thread while a test may set the hook.
std::mutex FaultLock;
TFileFault Fault;

} // namespace

void SetFileFault(TFileFault Hook)
{
    std::lock_guard<std::mutex> Lock(FaultLock);
    Fault = std::move(Hook);
}

bool FileFault(TFileOp Op, const std::wstring& Path)
{
    TFileFault Hook;
    {
        std::lock_guard<std::mutex> Lock(FaultLock);
        if (!Fault) return false;
        Hook = Fault;
    }
    return Hook(Op, Path);
}

} // namespace platform
