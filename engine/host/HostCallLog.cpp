/*
 * Answers questions about the recorded calls by scanning the whole list each time, comparing
 * method names exactly.
 */
#include "engine/host/HostCallLog.h"

#include <algorithm>

namespace engine {

std::size_t HostCallLog::count(std::string_view method) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const HostCallRecord& c) { return c.method == method; }));
}

std::size_t HostCallLog::count(std::string_view method, HostCallStatus status) const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const HostCallRecord& c) {
        return c.method == method && c.status == status;
    }));
}

std::vector<std::string> HostCallLog::argumentsOf(std::string_view method, HostCallStatus status) const {
    std::vector<std::string> out;
    for (const HostCallRecord& c : calls_) {
        // A call recorded without arguments is skipped, so the list can be shorter than count()
        // for the same method and status.
        if (c.method == method && c.status == status && !c.args.empty()) out.push_back(c.args.front());
    }
    return out;
}

}  // namespace engine
