#include "platform/web/WebLoop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Context.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebQueries.h"

// The way of drawing asked by the page (the global dlFrameTarget, for benchmarks and
// tests): 0 none, 1 "whole", 2 "kept", 3 "retained".
EM_JS(int, dl_asked_frame_way, (), {
    var way = globalThis['dlFrameTarget'];
    return way === 'whole' ? 1 : way === 'kept' ? 2 : way === 'retained' ? 3 : 0;
});

// The next WebGL context SDL creates (through emscripten's EGL) keeps its drawing buffer
// after the browser has shown it, or clears it as browsers do by default.
EM_JS(void, dl_keep_drawing_buffer, (int keep), {
    EGL.contextAttributes['preserveDrawingBuffer'] = !!keep;
});

namespace platform {
namespace {

WebFrameWay gWay = kDefaultFrameWay;
engine::Engine* gDrawingEngine = nullptr;
std::string gDrawingReply;

const char* wayName(WebFrameWay way) {
    switch (way) {
        case WebFrameWay::Whole: return "whole";
        case WebFrameWay::Kept: return "kept";
        case WebFrameWay::Retained: return "retained";
    }
    return "whole";
}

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

WebFrameWay prepareCanvasContext() {
    switch (dl_asked_frame_way()) {
        case 1: gWay = WebFrameWay::Whole; break;
        case 2: gWay = WebFrameWay::Kept; break;
        case 3: gWay = WebFrameWay::Retained; break;
        default: gWay = kDefaultFrameWay; break;
    }
    dl_keep_drawing_buffer(gWay == WebFrameWay::Kept ? 1 : 0);
    return gWay;
}

int runWebLoop(engine::Engine& engine, engine::Application& app, WebFiles& files) {
    static LoopState state{&engine, &app, &files, {}, emscripten_get_now()};
    gDrawingEngine = &engine;
    if (engine::Renderer* renderer = engine.services().renderer; renderer && engine.view()) {
        engine::FrameTarget target = engine::FrameTarget::Window;
        if (gWay == WebFrameWay::Retained) target = engine::FrameTarget::Retained;
        if (gWay == WebFrameWay::Kept) {
            if (engine.view()->keepsFrameAcrossPresent())
                target = engine::FrameTarget::WindowKept;
            else
                DL_LOGW("web", "the canvas does not keep its drawing buffer: every changed frame is drawn whole");
        }
        renderer->setFrameTarget(target);
        const char* how = target == engine::FrameTarget::Window     ? "whole"
                          : target == engine::FrameTarget::Retained ? "into a kept offscreen frame, where they changed"
                                                                    : "in place, where they changed";
        DL_LOGI("web", "changed frames are drawn %s", how);
    }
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

extern "C" {

EMSCRIPTEN_KEEPALIVE void dl_fit_view(int width, int height) {
    platform::gShownWidth = width;
    platform::gShownHeight = height;
}

// How the frames are drawn, for the page's tests: the way, the renderer's frame target
// ("whole", "kept", "retained"), the frames drawn where they changed, the frame pixels
// redrawn so far, and the boxes the last drawn frame redrew (framebuffer pixels, origin
// bottom-left).
EMSCRIPTEN_KEEPALIVE const char* dl_frame_drawing() {
    using namespace platform;
    gDrawingReply = "null";
    engine::Renderer* renderer = gDrawingEngine ? gDrawingEngine->services().renderer : nullptr;
    if (!renderer) return gDrawingReply.c_str();
    const engine::FrameTarget target = renderer->frameTarget();
    const engine::RenderStats& stats = renderer->stats();
    gDrawingReply = std::string("{\"way\": \"") + wayName(gWay) + "\", \"target\": \"" +
                    (target == engine::FrameTarget::Window     ? "whole"
                     : target == engine::FrameTarget::Retained ? "retained"
                                                               : "kept") +
                    "\", \"partialFrames\": " + std::to_string(stats.partialFrames) +
                    ", \"pixelsRedrawn\": " + std::to_string(stats.pixelsRedrawn) + ", \"lastRedrawn\": [";
    const char* sep = "";
    for (const engine::PixelBox& box : renderer->lastRedrawn()) {
        char text[96];
        std::snprintf(text, sizeof text, "%s[%d, %d, %d, %d]", sep, box.x, box.y, box.width, box.height);
        gDrawingReply += text;
        sep = ", ";
    }
    gDrawingReply += "]}";
    return gDrawingReply.c_str();
}

// The next frame is drawn whole, whatever changed (for the tests' reference pictures).
EMSCRIPTEN_KEEPALIVE void dl_redraw_whole() {
    if (platform::gDrawingEngine) platform::gDrawingEngine->invalidateFrame();
}

}  // extern "C"
