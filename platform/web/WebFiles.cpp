#include "platform/web/WebFiles.h"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform {

WebFiles::WebFiles(std::string folder) : folder_(std::move(folder)) {
    bool settling = false;
    synced_ = listing(settling);
}

std::string WebFiles::listing(bool& settling) const {
    settling = false;
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) settling = true;
        const auto size = static_cast<unsigned long long>(entry.file_size(fileEc));
        const auto time = static_cast<long long>(entry.last_write_time(fileEc).time_since_epoch().count());
        lines.push_back(entry.path().filename().string() + ' ' + std::to_string(size) + ' ' + std::to_string(time));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    return out;
}

void WebFiles::syncIfChanged() {
    // Module.dlFiles (shell-pre.js): busy while a sync runs, whose changes are picked up
    // by the next call after it ends; failed after a sync that did not finish, which is
    // then done again.
    if (EM_ASM_INT({ return Module.dlFiles.busy ? 1 : 0; })) return;
    if (EM_ASM_INT({ var f = Module.dlFiles.failed; Module.dlFiles.failed = false; return f ? 1 : 0; }))
        synced_.clear();
    bool settling = false;
    std::string now = listing(settling);
    if (now == synced_) return;
    // A file being written (AtomicFile's temporary beside it) is synced once it has been
    // renamed into place, not halfway; a temporary left behind holds a sync back only so long.
    if (settling && ++settlingFrames_ < kLongestSettle) return;
    settlingFrames_ = 0;
    synced_ = std::move(now);
    EM_ASM({ Module.dlFiles.sync(); });
}

}  // namespace platform
