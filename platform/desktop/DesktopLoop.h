// The windowed frame loop: SDL events in, one engine frame per display refresh (or
// per frame interval when the display gives no vertical sync), until the window closes.
#pragma once

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace platform {

// Returns the process exit code.
int runDesktopLoop(engine::Engine& engine, engine::Application& app);

}  // namespace platform
