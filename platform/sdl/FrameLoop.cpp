#include "platform/sdl/FrameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/FrameStats.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A long stall (a debugger, a dragged window) must not fling every action to its end.
constexpr double kLongestStep = 0.1;
// A screen left alone this long, still changing (a pulsing hint, a rocking pen, a
// demonstration watched), runs at half the frame rate until the next touch or key.
constexpr double kIdleBeforeSlowing = 8.0;
constexpr double kIdleFrameInterval = 1.0 / 30.0;
// The game's own end waits this long at most for its last sound (the Yes button's, 0.32 s).
constexpr int kLongestSoundOutMs = 600;

// The game's window is the one its GL context draws into. Fullscreen takes the desktop's
// size (no mode change); the resize that follows reaches the engine as Resized.
void toggleFullscreen() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        DL_LOGW("window", "fullscreen could not be %s: %s", full ? "left" : "entered", SDL_GetError());
}

void deliver(const PlatformEvent& pe, engine::Engine& engine, engine::Application& app, bool& running, bool kiosk) {
    engine::Stage& stage = engine.stage();
    using K = PlatformEvent::Kind;
    switch (pe.kind) {
        case K::Quit:
            if (app.onQuitRequested()) running = false;
            break;
        case K::TouchDown: stage.touchDown(pe.point); break;
        case K::TouchMove: stage.touchMove(pe.point); break;
        case K::TouchUp: stage.touchUp(pe.point); break;
        case K::BackDown: stage.keyPressed(engine::KeyCode::Back); break;
        case K::BackUp: stage.keyReleased(engine::KeyCode::Back); break;
        case K::Background: app.onEnterBackground(); break;
        case K::Foreground:
            app.onEnterForeground();
            engine.invalidateFrame();
            break;
        case K::Resized: engine.viewResized(); break;
        case K::FullscreenToggle:
            if (!kiosk) toggleFullscreen();
            break;
        case K::None: break;
    }
}

// Changed frames are drawn only where they changed: in place on the window's back
// buffer where it keeps its content across a swap (a preserved swap), else into a
// frame kept offscreen that is copied to the window at each present (that copy is a
// full-screen fill a frame). DL_FRAME_TARGET picks a way, for benchmarks: "whole"
// draws every changed frame whole on the window (the old way), "retained" the kept
// offscreen frame, "kept" in place (right only where the driver keeps the buffer).
engine::FrameTarget chooseFrameTarget(const engine::View& view) {
    const engine::FrameTarget fitting =
        view.keepsFrameAcrossPresent() ? engine::FrameTarget::WindowKept : engine::FrameTarget::Retained;
    const char* name = std::getenv("DL_FRAME_TARGET");
    if (!name || !*name) return fitting;
    if (std::strcmp(name, "whole") == 0) return engine::FrameTarget::Window;
    if (std::strcmp(name, "kept") == 0) return engine::FrameTarget::WindowKept;
    if (std::strcmp(name, "retained") == 0) return engine::FrameTarget::Retained;
    DL_LOGW("desktop", "DL_FRAME_TARGET=%s is not known (whole, retained, kept)", name);
    return fitting;
}

}  // namespace

int runFrameLoop(engine::Engine& engine, engine::Application& app, bool kiosk) {
    // The child lock keeps the window fullscreen.
    if (kiosk) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            DL_LOGW("desktop", "the child lock could not go fullscreen: %s", SDL_GetError());
    }
    engine::Stage& stage = engine.stage();
    if (engine::Renderer* renderer = engine.services().renderer; renderer && engine.view())
        renderer->setFrameTarget(chooseFrameTarget(*engine.view()));
    std::unique_ptr<FrameStats> stats = FrameStats::fromEnvironment();
    bool drew = false;
    // A frame that would show what the screen shows already is not drawn: the last
    // one stays up, and a still screen costs no GPU (or software rasteriser) time.
    stage.setRenderHook([&engine, &drew](engine::Node* scene) { drew = engine.drawIfChanged(scene); });

    // DL_IDLE_PACING=0 keeps the full rate however long the screen is left alone.
    const char* pacing = std::getenv("DL_IDLE_PACING");
    const bool idlePacing = !(pacing && std::strcmp(pacing, "0") == 0);
    SdlInput input;
    Clock::time_point last = Clock::now();
    Clock::time_point lastInput = last;
    Clock::time_point deadline = last;
    bool running = true;
    while (running && !stage.hasEnded()) {
        SDL_Event event;
        // While in the background nothing is drawn: sleep on the event queue.
        const bool gotFirst = input.inBackground() ? SDL_WaitEventTimeout(&event, 100) != 0 : SDL_PollEvent(&event) != 0;
        for (bool have = gotFirst; have; have = SDL_PollEvent(&event) != 0) {
            // Exposed, resized, shown again: the window may have lost its picture.
            if (event.type == SDL_WINDOWEVENT) engine.invalidateFrame();
            const PlatformEvent pe = input.translate(event, engine.view()->frameSize());
            if (pe.kind != PlatformEvent::Kind::None) lastInput = Clock::now();
            deliver(pe, engine, app, running, kiosk);
        }
        if (!running) break;

        const Clock::time_point now = Clock::now();
        const double dt = std::min(kLongestStep, std::chrono::duration<double>(now - last).count());
        last = now;

        drew = false;
        stage.tick(static_cast<float>(dt));
        if (drew) engine.view()->present();
        if (stats) stats->frame(std::chrono::duration<double, std::milli>(Clock::now() - now).count(), drew,
                                stage.runningScene());

        // The frame interval is kept whether or not the swap waited for the display
        // (some drivers accept a swap interval and return at once): sleep to the deadline.
        if (input.inBackground()) {
            deadline = Clock::now();
            continue;
        }
        double seconds = static_cast<double>(stage.frameInterval());
        if (idlePacing && std::chrono::duration<double>(now - lastInput).count() >= kIdleBeforeSlowing)
            seconds = std::max(seconds, kIdleFrameInterval);
        const auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        deadline += interval;
        const Clock::time_point after = Clock::now();
        // Far behind (a stall): start counting afresh rather than rush to catch up.
        if (deadline + interval < after) deadline = after;
        std::this_thread::sleep_until(deadline);
    }
    // The game ended itself (the exit dialog's Yes): its button's sound plays out before
    // the window goes, for a moment at most.
    if (engine::AudioEngine* audio = engine.services().audio; audio && stage.hasEnded()) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kLongestSoundOutMs);
        while (audio->effectsPlaying() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stage.setRenderHook({});
    return 0;
}

}  // namespace platform
