// Creating the renderer's GL textures and framebuffers, and the GPU copy of a picture.
// Renderer-internal: includes GL, used only by engine/render sources.
//
// Every texture here is RGBA8 with clamped edges; the framebuffer helpers check
// completeness and delete what they made when the driver refuses (logged, naming what
// it was for), so callers see either a complete framebuffer or nothing. Objects are
// given back through GpuGarbage.h.
#pragma once

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/render/GL.h"

namespace engine {

// A new texture bound to GL_TEXTURE_2D: `pixels` (RGBA8, rows tightly packed) or
// undefined content when null; `filter` is GL_LINEAR or GL_NEAREST.
GLuint createTexture(int width, int height, const void* pixels = nullptr, GLint filter = GL_LINEAR);

// A colour texture with a framebuffer around it.
struct TextureFramebuffer {
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

// A new width x height colour texture and a framebuffer drawing into it, left bound.
// Null objects (and a logged error naming `purpose`) when the framebuffer is not
// complete.
TextureFramebuffer createTextureFramebuffer(int width, int height, const char* purpose);

// True when the bound framebuffer is complete; otherwise logs `purpose` with the size
// and the status.
bool framebufferComplete(int width, int height, const char* purpose);

// Uploads a texture's pending pixels and hands the texture its GPU copy; returns the
// GPU name. The texture owns the copy from now on.
GLuint uploadTexture(Texture2D& texture);

}  // namespace engine
