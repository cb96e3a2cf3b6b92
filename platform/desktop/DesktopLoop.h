// The windowed frame loop of the desktop binary: the SDL frame loop that every window shell
// shares (platform/sdl/FrameLoop.h).
#pragma once

#include "platform/sdl/FrameLoop.h"

namespace platform {

// Returns the process exit code.
inline int runDesktopLoop(engine::Engine& engine, engine::Application& app) { return runFrameLoop(engine, app); }

}  // namespace platform
