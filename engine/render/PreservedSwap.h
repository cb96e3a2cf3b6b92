// Asks the GL surface current on this thread to keep its content across a swap (an EGL
// preserved swap), so that a frame may redraw only what changed in place. Whether it
// now does: false without EGL (a GLX context) or where the surface's config does not
// allow it. In the browser, whether the WebGL context keeps its drawing buffer
// (preserveDrawingBuffer, asked for when the context is created).
#pragma once

namespace engine {

bool requestPreservedSwap();

}  // namespace engine
