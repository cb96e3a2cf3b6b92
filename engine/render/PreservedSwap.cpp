#include "engine/render/PreservedSwap.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#else
#include <EGL/egl.h>
#endif

namespace engine {

bool requestPreservedSwap() {
#if defined(__EMSCRIPTEN__)
    // The page asks for it when the context is created (preserveDrawingBuffer): only
    // what the context was given can be known here.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    EmscriptenWebGLContextAttributes attributes;
    if (!context || emscripten_webgl_get_context_attributes(context, &attributes) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    return attributes.preserveDrawingBuffer;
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
