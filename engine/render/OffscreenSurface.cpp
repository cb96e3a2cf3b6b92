/*
 * Builds the framebuffer of a render target on the first ensure() and gives up its GL names on
 * destruction. ensure() picks the depth and stencil layout by platform and extensions, books each
 * renderbuffer's bytes in the storage ledger and then tests the whole for completeness. Afterwards
 * either the framebuffer is usable, or the names are all zero and failed_ is set.
 */
#include "engine/render/OffscreenSurface.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/GpuStorage.h"

namespace engine {
namespace {
[[maybe_unused]] bool hasExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The string is null without a current context; the extension then counts as absent.
    return all && std::strstr(all, name) != nullptr;
}
}  // namespace

OffscreenSurface::~OffscreenSurface() {
    if (framebuffer_) discardGpuFramebuffer(framebuffer_);
    if (texture_) discardGpuTexture(texture_);
    if (depthStencil_) discardGpuRenderbuffer(depthStencil_);
    if (stencil_) discardGpuRenderbuffer(stencil_);
}

bool OffscreenSurface::ensure() {
    if (framebuffer_) return true;
    // A refusal is final for this object, so a target used every frame does not rebuild and fail
    // each time.
    if (failed_) return false;
    GLint previous = 0;
    // The caller's framebuffer binding is put back below on both outcomes, so a target can be
    // built while another is bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    texture_ = createTexture(width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
#if defined(__EMSCRIPTEN__)
    // WebGL 1 has one combined depth-and-stencil format with its own attachment point;
    // depth and stencil attached apart make the framebuffer incomplete there.
    constexpr GLenum kWebDepthStencil = 0x84F9, kWebDepthStencilAttachment = 0x821A;
    glRenderbufferStorage(GL_RENDERBUFFER, kWebDepthStencil, width_, height_);
    noteRenderbufferStorage(depthStencil_, pixels * 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, kWebDepthStencilAttachment, GL_RENDERBUFFER, depthStencil_);
#else
    if (hasExtension("GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        noteRenderbufferStorage(depthStencil_, pixels * 4);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        // One packed buffer serves both attachment points, and stencil_ stays 0.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    } else {
        // Plain ES 2: separate depth and stencil buffers (24-bit depth where offered).
        const bool depth24 = hasExtension("GL_OES_depth24");
        glRenderbufferStorage(GL_RENDERBUFFER, depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16, width_, height_);
        // A 100 by 50 target books 5000 * 4 = 20000 bytes here with 24-bit depth or 10000 with
        // 16-bit, and 5000 more for the stencil below.
        noteRenderbufferStorage(depthStencil_, pixels * (depth24 ? 4 : 2));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glGenRenderbuffers(1, &stencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
        noteRenderbufferStorage(stencil_, pixels);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    }
#endif
    const bool complete = framebufferComplete(width_, height_, "render target");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        failed_ = true;
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        glDeleteRenderbuffers(1, &depthStencil_);
        if (stencil_) glDeleteRenderbuffers(1, &stencil_);
        // The ledger is keyed by name, so this must come before the names are zeroed. A name
        // without an entry is ignored, which lets stencil_ be 0 here.
        forgetTextureStorage(texture_);
        forgetRenderbufferStorage(depthStencil_);
        forgetRenderbufferStorage(stencil_);
        // Zeros keep the destructor from discarding names that are already deleted.
        framebuffer_ = texture_ = depthStencil_ = stencil_ = 0;
        return false;
    }
    return true;
}

}  // namespace engine
