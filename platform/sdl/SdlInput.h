// Turns SDL events into the game's input: one touch (the left mouse button, or the
// first finger down until it lifts), the Back key (Escape, the Android Back key) and
// the lifecycle (minimised or sent to the background, and back).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/base/Geometry.h"

namespace platform {

struct PlatformEvent {
    enum class Kind { None, TouchDown, TouchMove, TouchUp, BackDown, BackUp, Background, Foreground, Resized, FullscreenToggle, Quit };
    Kind kind = Kind::None;
    engine::Vec2 point;  // touches: screen points, origin top-left, y down
};

class SdlInput {
public:
    // `windowSize` in screen points turns the fingers' normalised positions into points.
    PlatformEvent translate(const SDL_Event& event, engine::Size windowSize);

    bool touching() const { return source_ != Source::None; }
    bool inBackground() const { return background_; }

private:
    enum class Source { None, Mouse, Finger };
    PlatformEvent lifecycle(bool toBackground);

    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    engine::Vec2 last_;
    bool background_ = false;
};

}  // namespace platform
