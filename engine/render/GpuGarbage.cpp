#include "engine/render/GpuGarbage.h"

#include "engine/render/GL.h"
#include "engine/render/GpuStorage.h"

namespace engine {
namespace {
struct Garbage {
    std::vector<GLuint> textures, framebuffers, renderbuffers;
};
// Never destroyed: a renderer that outlives static destruction (one held by a static in a
// test program) still deletes through it at exit.
Garbage& garbage() {
    static Garbage* g = new Garbage;
    return *g;
}
}  // namespace

void discardGpuTexture(unsigned name) { garbage().textures.push_back(name); }
void discardGpuFramebuffer(unsigned name) { garbage().framebuffers.push_back(name); }
void discardGpuRenderbuffer(unsigned name) { garbage().renderbuffers.push_back(name); }

void deleteDiscardedGpuObjects() {
    Garbage& g = garbage();
    if (!g.framebuffers.empty()) glDeleteFramebuffers(static_cast<GLsizei>(g.framebuffers.size()), g.framebuffers.data());
    if (!g.renderbuffers.empty()) glDeleteRenderbuffers(static_cast<GLsizei>(g.renderbuffers.size()), g.renderbuffers.data());
    if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    for (GLuint name : g.textures) forgetTextureStorage(name);
    for (GLuint name : g.renderbuffers) forgetRenderbufferStorage(name);
    g.framebuffers.clear();
    g.renderbuffers.clear();
    g.textures.clear();
}

}  // namespace engine
