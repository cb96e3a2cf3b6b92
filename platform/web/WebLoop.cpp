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
        case K::Foreground: s.app->onEnterForeground(); break;
        case K::Resized: s.engine->viewResized(); break;
        case K::FullscreenToggle:  // F11 is the browser's own
        case K::Quit:              // a page is closed by the browser, not by the game
        case K::None: break;
    }
}

void frame(void* arg) {
    LoopState& s = *static_cast<LoopState*>(arg);
    engine::Stage& stage = s.engine->stage();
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
    // The browser presents the canvas after every animation frame: drawing is enough.
    engine.stage().setRenderHook([&engine](engine::Node* scene) { engine.draw(scene); });
    // 0 frames per second: the browser's animation frames (the display's refresh).
    emscripten_set_main_loop_arg(frame, &state, 0, 1);
    return 0;  // not reached: the browser owns the loop from here
}

}  // namespace platform
