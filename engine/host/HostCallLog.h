// The record of the host calls one desktop host received, for the headless state file
// ("host": the addresses opened, the ads requested, the language queries) and for tests.
//
// Main thread only, like the calls it records. Records are kept in call order until clear().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostCall.h"

namespace engine {

struct HostCallRecord {
    std::string method;             // the host method's name: "openURL", "displayInterstitial", ...
    std::vector<std::string> args;  // the arguments as passed (UTF-8)
    HostCallStatus status = HostCallStatus::Done;  // Refused: an address not opened; MethodMissing: no such method
    std::string result;             // the returned text ("getLanguage"), else empty
};

class HostCallLog {
public:
    void record(HostCallRecord call) { calls_.push_back(std::move(call)); }

    // Every call so far, oldest first.
    const std::vector<HostCallRecord>& calls() const { return calls_; }

    // How many calls of that method were made (whatever their status).
    std::size_t count(std::string_view method) const;
    // How many calls of that method ended with that status.
    std::size_t count(std::string_view method, HostCallStatus status) const;
    // The first argument of each call of that method with that status, oldest first:
    // argumentsOf("openURL", Done) are the addresses actually handed on.
    std::vector<std::string> argumentsOf(std::string_view method, HostCallStatus status) const;

    void clear() { calls_.clear(); }

private:
    std::vector<HostCallRecord> calls_;
};

}  // namespace engine
