// The windowed frame loop of the desktop binary: the SDL frame loop that every window shell
// shares (platform/sdl/FrameLoop.h).
#pragma once

#include "platform/sdl/FrameLoop.h"

namespace platform {

// Returns the process exit code. `kiosk`: the child lock's fullscreen, which the
// fullscreen key does not leave (closing is the application's onQuitRequested()).
inline int runDesktopLoop(engine::Engine& engine, engine::Application& app, bool kiosk = false) {
    return runFrameLoop(engine, app, kiosk);
}

}  // namespace platform
