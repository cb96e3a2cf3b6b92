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

// How changed frames reach the canvas:
//   Kept      the WebGL context keeps its drawing buffer (preserveDrawingBuffer) and a
//             frame redraws only what changed, scissored, in place (as the desktop window
//             with a preserved swap);
//   Whole     the browser clears the drawing buffer once shown: every changed frame is
//             drawn whole;
//   Retained  the frame is kept in an offscreen target, redrawn where it changed and
//             copied whole onto the canvas (a full-screen fill a frame).
// A frame that shows what the canvas shows already is not drawn in any way.
enum class WebFrameWay { Whole, Kept, Retained };
// The way measured cheapest in Chromium (docs/web.md).
constexpr WebFrameWay kDefaultFrameWay = WebFrameWay::Kept;

// Picks the way (the page's global dlFrameTarget, "whole", "kept" or "retained", else the
// default) and asks the WebGL context SDL creates next to keep its drawing buffer when the
// way needs it. Call before the view is made.
WebFrameWay prepareCanvasContext();

// Hands the loop to the browser and does not return: main()'s frame stays alive, so
// `engine`, `app` and `files` may live there. When the game ends the loop stops and the
// page keeps its last picture.
int runWebLoop(engine::Engine& engine, engine::Application& app, WebFiles& files);

}  // namespace platform
