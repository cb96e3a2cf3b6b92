#include "engine/host/HostCall.h"

#include <atomic>

#include "engine/host/DesktopHostCalls.h"

namespace engine {
namespace {
std::atomic<HostCallBackend*> gInstalled{nullptr};
}

const char* toString(HostCallStatus status) {
    switch (status) {
        case HostCallStatus::Done: return "done";
        case HostCallStatus::MethodMissing: return "missing";
        case HostCallStatus::Refused: return "refused";
        case HostCallStatus::Threw: return "threw";
    }
    return "?";
}

HostCallBackend& hostCalls() {
    if (HostCallBackend* installed = gInstalled.load()) return *installed;
    // Built on first use only, so a shell that installs its own backend never makes one.
    static DesktopHostCalls fallback;
    return fallback;
}

HostCallBackend* setHostCallBackend(HostCallBackend* backend) { return gInstalled.exchange(backend); }

}  // namespace engine
