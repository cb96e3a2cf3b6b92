// SDL's start and end for one run. Headless runs use the offscreen video driver
// (Mesa's software GL through EGL) and the dummy audio driver, so they need neither a
// display nor a sound device.
#pragma once

#include <string>

namespace platform {

class SdlSession {
public:
    // Starts SDL's video and events; check ok() and error().
    explicit SdlSession(bool headless);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

}  // namespace platform
