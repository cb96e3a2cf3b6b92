// The SDL frame loop that the window shells share (desktop, Android): SDL events in, one
// engine frame per frame interval, paced to a deadline, a frame that would show what the
// screen shows already left undrawn; background and foreground go to the application's
// handlers, the Back key (Escape, Android's Back) to the stage. Runs until the window
// closes (SDL_QUIT) or the stage ends.
#pragma once

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace platform {

// Returns the process exit code. `kiosk`: the child lock's fullscreen, which the
// fullscreen key does not leave; a close request asks the application first
// (onQuitRequested) in every form.
int runFrameLoop(engine::Engine& engine, engine::Application& app, bool kiosk = false);

}  // namespace platform
