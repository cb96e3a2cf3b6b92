#include "platform/web/WebLoop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "platform/sdl/SdlInput.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebQueries.h"

namespace platform {
namespace {

// A tab that comes back after a long time must not fling every action to its end.
constexpr double kLongestStep = 0.1;

// The size, in CSS pixels, the page shows the canvas at (dl_fit_view); 0 when unchanged.
int gShownWidth = 0;
int gShownHeight = 0;

// The window takes the shown size, and SDL gives the canvas that many pixels times the
// device pixel ratio (the window allows high DPI): a large or dense screen draws sharp
// instead of scaling up 1136 x 640 pixels.
void applyShownSize(engine::Engine& engine) {
    if (gShownWidth <= 0 || gShownHeight <= 0) return;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window) SDL_SetWindowSize(window, gShownWidth, gShownHeight);
    gShownWidth = gShownHeight = 0;
    engine.viewResized();
    engine.invalidateFrame();
}

struct LoopState {
    engine::Engine* engine;
    engine::Application* app;
    WebFiles* files;
    SdlInput input;
    double last = 0.0;  // ms, emscripten_get_now()
};

void deliver(const PlatformEvent& pe, LoopState& s) {
    engine::Stage& stage = s.engine->stage();
    using K = PlatformEvent::Kind;
    switch (pe.kind) {
        case K::TouchDown: stage.touchDown(pe.point); break;
        case K::TouchMove: stage.touchMove(pe.point); break;
        case K::TouchUp: stage.touchUp(pe.point); break;
        case K::BackDown: stage.keyPressed(engine::KeyCode::Back); break;
        case K::BackUp: stage.keyReleased(engine::KeyCode::Back); break;
        case K::Background: s.app->onEnterBackground(); break;
        case K::Foreground:
            s.app->onEnterForeground();
            s.engine->invalidateFrame();
            break;
        case K::Resized:
            s.engine->viewResized();
            s.engine->invalidateFrame();
            break;
        case K::FullscreenToggle:  // F11 is the browser's own
        case K::Quit:              // a page is closed by the browser, not by the game
        case K::None: break;
    }
}

void frame(void* arg) {
    LoopState& s = *static_cast<LoopState*>(arg);
    engine::Stage& stage = s.engine->stage();
    applyShownSize(*s.engine);
    SDL_Event event;
    while (SDL_PollEvent(&event)) deliver(s.input.translate(event, s.engine->view()->frameSize()), s);

    const double now = emscripten_get_now();
    const double dt = std::clamp((now - s.last) / 1000.0, 0.0, kLongestStep);
    s.last = now;
    if (!s.input.inBackground()) {
        stage.tick(static_cast<float>(dt));
        countInspectedFrame();
    }
    // Saves are written on a worker thread and land a frame or two later; each change of
    // the folder is synced once it is there.
    s.files->syncIfChanged();

    if (stage.hasEnded()) {
        DL_LOGI("web", "the game has ended");
        s.files->syncIfChanged();
        stage.setRenderHook({});
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int runWebLoop(engine::Engine& engine, engine::Application& app, WebFiles& files) {
    static LoopState state{&engine, &app, &files, {}, emscripten_get_now()};
    // The browser shows the canvas as last drawn until it is drawn again: a frame that
    // would show the same picture is not drawn, so a still screen costs the tab nothing.
    engine.stage().setRenderHook([&engine](engine::Node* scene) {
        if (engine.drawIfChanged(scene)) countDrawnFrame();
    });
    // 0 frames per second: the browser's animation frames (the display's refresh).
    emscripten_set_main_loop_arg(frame, &state, 0, 1);
    return 0;  // not reached: the browser owns the loop from here
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void dl_fit_view(int width, int height) {
    platform::gShownWidth = width;
    platform::gShownHeight = height;
}
