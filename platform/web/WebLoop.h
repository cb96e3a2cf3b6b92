// The browser's frame loop: the page's animation frames drive the engine. SDL events in
// (mouse, fingers, Escape as Back, the tab hidden and shown), one engine frame per
// animation frame, then the writable folder is synced to the browser's storage when it
// changed (WebFiles). The browser shows what was drawn when the frame callback returns.
#pragma once

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace platform {

class WebFiles;

// Hands the loop to the browser and does not return: main()'s frame stays alive, so
// `engine`, `app` and `files` may live there. When the game ends the loop stops and the
// page keeps its last picture.
int runWebLoop(engine::Engine& engine, engine::Application& app, WebFiles& files);

}  // namespace platform
