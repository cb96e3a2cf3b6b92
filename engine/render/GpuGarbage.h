// GPU objects whose owners died, waiting for the renderer to delete them on the GL
// thread at the start of its next frame (owners may die where no GL context is
// current). Main thread only.
#pragma once

#include <vector>

namespace engine {

void discardGpuTexture(unsigned name);
void discardGpuFramebuffer(unsigned name);
void discardGpuRenderbuffer(unsigned name);

// Renderer use: deletes everything discarded so far. Needs a current GL context.
void deleteDiscardedGpuObjects();

}  // namespace engine
