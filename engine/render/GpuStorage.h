// A ledger of the pixel storage the engine has asked the GL driver to hold: picture and
// canvas textures, render targets' colour, depth and stencil. The driver keeps that
// storage in its own memory (with a software GL, in the process's anonymous memory), so
// the ledger lets a memory figure tell the game's own heap from the driver's share.
// Counts bytes as the formats ask (4 per RGBA texel), not the driver's padding. The
// default framebuffer (the window's) is not in it. Main thread only.
#pragma once

#include <cstddef>

namespace engine {

struct GpuStorage {
    std::size_t bytes = 0;      // held now
    std::size_t peakBytes = 0;  // the most held at once so far
    std::size_t textures = 0;   // how many textures and renderbuffers hold it now
    std::size_t renderbuffers = 0;
};

GpuStorage gpuStorage();

// Renderer use: storage given to a texture or a renderbuffer name, and given back when
// the name is deleted.
void noteTextureStorage(unsigned name, std::size_t bytes);
void noteRenderbufferStorage(unsigned name, std::size_t bytes);
void forgetTextureStorage(unsigned name);
void forgetRenderbufferStorage(unsigned name);

}  // namespace engine
