/*
 * Makes one hidden GL ES 2 window, context and renderer for the whole test process, and lends that
 * renderer to each render test. The first request runs the setup and keeps either the renderer or
 * the reason it failed. SetUp puts the shared renderer into a known state and installs an engine
 * context around it; TearDown finishes outstanding work before removing that context. The pixel
 * helpers turn design points into image pixels and compare colours.
 */
#include "support/GLTestContext.h"

#include <SDL.h>

#include <cstdlib>
#include <cstdio>

namespace engine::test {
namespace {

// After create() has run, either renderer is set or failure says why it is null.
struct GLState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::string failure;
    bool tried = false;
};

GLState& state() {
    static GLState s;
    return s;
}

void create(GLState& s) {
    // Headless: SDL's offscreen driver makes an EGL surface on Mesa without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        s.failure = std::string("SDL video init failed: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s.window = SDL_CreateWindow("render tests", 0, 0, kSurfaceWidth, kSurfaceHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s.window) {
        s.failure = std::string("cannot create an offscreen GL surface: ") + SDL_GetError();
        return;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        s.failure = std::string("cannot create a GL ES 2 context: ") + SDL_GetError();
        return;
    }
    // The renderer is created only once the context is current, as its GL calls need one.
    SDL_GL_MakeCurrent(s.window, s.gl);
    s.renderer = Renderer::create();
    if (!s.renderer) s.failure = "the renderer could not start on this GL context (see the log)";
}

}  // namespace

Renderer* sharedRenderer() {
    GLState& s = state();
    if (!s.tried) {
        // Set before the attempt, so a failed setup is reported once and not repeated for every
        // test.
        s.tried = true;
        create(s);
        if (!s.failure.empty()) std::fprintf(stderr, "render tests: %s\n", s.failure.c_str());
    }
    return s.renderer.get();
}

const std::string& glFailure() {
    // Forces the first attempt, so the reason is valid even if nobody has asked for the renderer
    // yet.
    sharedRenderer();
    return state().failure;
}

void RenderTest::SetUp() {
    renderer_ = sharedRenderer();
    // The skip returns from here with no context installed. TearDown still runs, hence its null
    // check.
    if (!renderer_) GTEST_SKIP() << "no GL context: " << glFailure();
    // The renderer outlives each test, so counters and switches changed by an earlier one are put
    // back here.
    renderer_->resetStats();
    renderer_->setSegmentBaking(true);
    renderer_->setSnapshotsKeptOnGrowth(true);
    renderer_->setOpaqueCompositing(true);
    renderer_->setLiveTails(true);
    renderer_->setClearColor({0, 0, 0, 1});
    context_.renderer = renderer_;
    context_.mainQueue = &mainQueue_;
    scoped_ = std::make_unique<ScopedContext>(context_);
}

void RenderTest::TearDown() {
    if (renderer_) {
        while (renderer_->hasOffscreenWork()) renderer_->runOffscreenWork();
        renderer_->waitForSaves();
    }
    // Queued callbacks run while the engine context is still installed; the pool is drained after
    // them, so objects they autorelease go too.
    mainQueue_.runPending();
    pool_.drain();
    scoped_.reset();
}

void RenderTest::beginFrame(int width, int height) { renderer_->beginFrame(width, height, Size(1136, 640)); }

Color4B pixelAt(const Image& frame, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(frame.width()) / 1136.0f);
    const int py = static_cast<int>(y * static_cast<float>(frame.height()) / 640.0f);
    // Image rows count from the top, design points from the bottom. In a 1920x1080 frame (568,
    // 320) gives column 960 and row 1080 - 1 - 540 = 539. x must stay below 1136 and y below 640.
    return frame.pixel(px, frame.height() - 1 - py);
}

::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance) {
    // The tolerance is inclusive: with 8, a channel of 212 matches 220 but 211 does not.
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
        return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << ", " << int(actual.a) << "), expected ("
                                             << int(expected.r) << ", " << int(expected.g) << ", "
                                             << int(expected.b) << ", " << int(expected.a) << ") +-" << tolerance;
    return ::testing::AssertionSuccess();
}

}  // namespace engine::test
