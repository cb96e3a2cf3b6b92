#include "platform/desktop/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "platform/desktop/DesktopInput.h"

namespace platform {
namespace {

// A long stall (a debugger, a dragged window) must not fling every action to its end.
constexpr double kLongestStep = 0.1;

}  // namespace

int runDesktopLoop(engine::Engine& engine, engine::Application& app) {
    DesktopInput input;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        SDL_Event event;
        // While in the background nothing is drawn: sleep on the event queue.
        const bool gotFirst = input.inBackground() ? SDL_WaitEventTimeout(&event, 100) != 0 : SDL_PollEvent(&event) != 0;
        for (bool have = gotFirst; have; have = SDL_PollEvent(&event) != 0) {
            const engine::Size window = engine.view()->frameSize();
            const PlatformEvent pe = input.translate(event, window);
            switch (pe.kind) {
                case PlatformEvent::Kind::Quit: running = false; break;
                case PlatformEvent::Kind::Background: app.onEnterBackground(); break;
                case PlatformEvent::Kind::Foreground: app.onEnterForeground(); break;
                default: break;
            }
        }
        if (!running) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(kLongestStep, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (input.inBackground()) continue;

        engine.tick(static_cast<float>(dt));
        engine.draw(nullptr, engine::Size(1136.0f, 640.0f));
        engine.view()->present();

        // Without vertical sync the swap returns at once: wait out the frame interval.
        if (SDL_GL_GetSwapInterval() == 0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            const double rest = static_cast<double>(engine.frameInterval()) - spent;
            if (rest > 0.0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        }
    }
    return 0;
}

}  // namespace platform
