// The windowed frame loop: SDL events in, one engine frame per display refresh (or
// per frame interval when the display gives no vertical sync), until the window closes.
#pragma once

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace platform {

// Returns the process exit code. `kiosk`: the child lock's fullscreen, which the
// fullscreen key does not leave (closing is the application's onQuitRequested()).
int runDesktopLoop(engine::Engine& engine, engine::Application& app, bool kiosk = false);

}  // namespace platform
