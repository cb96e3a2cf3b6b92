#include "engine/render/PreservedSwap.h"

#if !defined(__EMSCRIPTEN__)
#include <EGL/egl.h>
#endif

namespace engine {

bool requestPreservedSwap() {
#if defined(__EMSCRIPTEN__)
    return false;  // the browser's drawing buffer is a matter of the page
#else
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = display == EGL_NO_DISPLAY ? EGL_NO_SURFACE : eglGetCurrentSurface(EGL_DRAW);
    if (surface == EGL_NO_SURFACE) return false;
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

}  // namespace engine
