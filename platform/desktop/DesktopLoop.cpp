#include "platform/desktop/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "platform/desktop/DesktopInput.h"

namespace platform {
namespace {

// A long stall (a debugger, a dragged window) must not fling every action to its end.
constexpr double kLongestStep = 0.1;

// The game's window is the one its GL context draws into. Fullscreen takes the desktop's
// size (no mode change); the resize that follows reaches the engine as Resized.
void toggleFullscreen() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        DL_LOGW("desktop", "fullscreen could not be %s: %s", full ? "left" : "entered", SDL_GetError());
}

void deliver(const PlatformEvent& pe, engine::Engine& engine, engine::Application& app, bool& running) {
    engine::Stage& stage = engine.stage();
    using K = PlatformEvent::Kind;
    switch (pe.kind) {
        case K::Quit: running = false; break;
        case K::TouchDown: stage.touchDown(pe.point); break;
        case K::TouchMove: stage.touchMove(pe.point); break;
        case K::TouchUp: stage.touchUp(pe.point); break;
        case K::BackDown: stage.keyPressed(engine::KeyCode::Back); break;
        case K::BackUp: stage.keyReleased(engine::KeyCode::Back); break;
        case K::Background: app.onEnterBackground(); break;
        case K::Foreground: app.onEnterForeground(); break;
        case K::Resized: engine.viewResized(); break;
        case K::FullscreenToggle: toggleFullscreen(); break;
        case K::None: break;
    }
}

}  // namespace

int runDesktopLoop(engine::Engine& engine, engine::Application& app) {
    engine::Stage& stage = engine.stage();
    bool drew = false;
    stage.setRenderHook([&engine, &drew](engine::Node* scene) {
        engine.draw(scene);
        drew = true;
    });

    DesktopInput input;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running && !stage.hasEnded()) {
        SDL_Event event;
        // While in the background nothing is drawn: sleep on the event queue.
        const bool gotFirst = input.inBackground() ? SDL_WaitEventTimeout(&event, 100) != 0 : SDL_PollEvent(&event) != 0;
        for (bool have = gotFirst; have; have = SDL_PollEvent(&event) != 0)
            deliver(input.translate(event, engine.view()->frameSize()), engine, app, running);
        if (!running) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kLongestStep, static_cast<double>(now - last) / ticksPerSecond);
        last = now;

        drew = false;
        stage.tick(static_cast<float>(dt));
        if (drew) engine.view()->present();

        // Without vertical sync the swap returns at once: wait out the frame interval.
        if (!input.inBackground() && SDL_GL_GetSwapInterval() == 0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            const double rest = static_cast<double>(stage.frameInterval()) - spent;
            if (rest > 0.0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        }
    }
    stage.setRenderHook({});
    return 0;
}

}  // namespace platform
