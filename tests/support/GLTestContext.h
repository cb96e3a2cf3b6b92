// A headless GL ES 2 context for render tests: SDL's offscreen video driver over
// Mesa's software GL (EGL), 8-bit stencil, 24-bit depth, a 1920x1080 surface. One
// context per test process, made on first use.
//
// RenderTest is the fixture: it skips the test, with the reason, only when no context
// can be created, and installs an engine context with the renderer and a main-thread
// queue for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Context.h"
#include "engine/assets/Image.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"

namespace engine::test {

// The shared renderer, or null when no GL context could be created (see failure()).
Renderer* sharedRenderer();
const std::string& glFailure();

inline constexpr int kSurfaceWidth = 1920;
inline constexpr int kSurfaceHeight = 1080;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Renderer& renderer() { return *renderer_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }

    // A frame on the default framebuffer at the design size 1136x640.
    void beginFrame(int width = 1136, int height = 640);

private:
    Renderer* renderer_ = nullptr;
    MainThreadQueue mainQueue_;
    AutoreleasePool pool_;

protected:
    Context context_;

private:
    std::unique_ptr<ScopedContext> scoped_;
};

// A screen pixel at a design point (origin bottom-left) of a frame of the 1136x640
// design canvas, whatever the frame's pixel size.
Color4B pixelAt(const Image& frame, float x, float y);

// Channel-wise closeness of two colours.
::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance);

}  // namespace engine::test
