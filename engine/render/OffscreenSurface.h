// The GPU side of a render target: a framebuffer with an RGBA8 colour texture and a
// 24-bit depth / 8-bit stencil buffer. Renderer-internal; created lazily on the GL
// thread, released through GpuGarbage.
#pragma once

#include "engine/render/GL.h"

namespace engine {

class OffscreenSurface {
public:
    OffscreenSurface(int width, int height) : width_(width), height_(height) {}
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Creates the GL objects on first use; false (logged) when the driver refuses.
    bool ensure();
    GLuint framebuffer() const { return framebuffer_; }
    GLuint texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool failed() const { return failed_; }

private:
    int width_;
    int height_;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    GLuint depthStencil_ = 0;
    GLuint stencil_ = 0;
    bool failed_ = false;
};

}  // namespace engine
