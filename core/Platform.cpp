// What both sides of the platform seam share.
#include "Platform.h"

#include <utility>

namespace platform {
namespace {

TFileFault& Fault()
{
    static TFileFault Hook;
    return Hook;
}

} // namespace

void SetFileFault(TFileFault Hook) { Fault() = std::move(Hook); }

bool FileFault(TFileOp Op, const std::wstring& Path) { return Fault() && Fault()(Op, Path); }

} // namespace platform
