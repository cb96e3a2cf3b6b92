#include "platform/sdl/SdlView.h"

#include "engine/assets/Image.h"

#include <algorithm>
#include <cmath>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/PreservedSwap.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#endif

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The leak checker stops every thread at exit; Mesa's software rasteriser threads,
// torn down at the same moment, now and then crash its tracer. One rendering thread
// draws the same pixels.
void useOneRasterThread() { setenv("LP_NUM_THREADS", "0", 0); }

// Mesa's drivers keep a small allocation for their whole life and are unloaded at exit,
// so the leak checker sees it without a module to name or suppress. Pinning the loaded
// driver modules keeps them (and a readable report) until the process ends.
void pinGlDriverModules() {
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) {
            if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        }
        return 0;
    }, nullptr);
}
#else
void useOneRasterThread() {}
void pinGlDriverModules() {}
#endif

int toPixels(float points) { return std::max(1, static_cast<int>(std::lround(points))); }

}  // namespace

std::unique_ptr<SdlView> SdlView::create(const std::string& name, engine::Size frameSize,
                                         const engine::SurfaceAttributes& attributes,
                                         const SdlViewOptions& options, std::string& error) {
    useOneRasterThread();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // On X11, EGL rather than GLX: an EGL surface can be asked to keep its content
    // across a swap (SDL_VIDEO_X11_FORCE_EGL=0 in the environment keeps GLX). Where EGL
    // gives no window or context, GLX is tried once.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool eglAsked = driver && std::strcmp(driver, "x11") == 0 &&
                          SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    auto open = [&] {
        return SDL_CreateWindow(options.title.empty() ? name.c_str() : options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, toPixels(frameSize.width), toPixels(frameSize.height), flags);
    };
    SDL_Window* window = open();
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl && eglAsked) {
        DL_LOGW("view", "no OpenGL ES context through EGL (%s); trying GLX", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "0", SDL_HINT_DEFAULT);
        window = open();
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (!window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    if (!gl) {
        error = std::string("cannot create an OpenGL ES 2 context with depth 24 and stencil 8: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<SdlView> view(new SdlView(name, window, gl));
    pinGlDriverModules();

    engine::SurfaceAttributes& g = view->granted_;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &g.red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g.green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &g.blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &g.alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &g.depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &g.stencil);
    // Without stencil bits no lesson can reveal its picture: refuse rather than draw wrong.
    if (g.stencil < attributes.stencil) {
        error = "the GL driver gave " + std::to_string(g.stencil) + " stencil bits, " +
                std::to_string(attributes.stencil) + " are needed";
        return nullptr;
    }
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        DL_LOGI("view", "no vertical sync (%s); the frame loop paces itself", SDL_GetError());
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    view->preservedSwap_ = engine::requestPreservedSwap();
    DL_LOGI("view", "the window's back buffer %s its content across a swap",
            view->preservedSwap_ ? "keeps" : "does not keep");
    return view;
}

SdlView::SdlView(std::string name, SDL_Window* window, SDL_GLContext gl)
    : engine::View(std::move(name)), window_(window), gl_(gl) {}

SdlView::~SdlView() {
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
}

engine::Size SdlView::frameSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlView::setFrameSize(engine::Size size) {
    SDL_SetWindowSize(window_, toPixels(size.width), toPixels(size.height));
}

engine::Size SdlView::framebufferSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlView::present() { SDL_GL_SwapWindow(window_); }

bool SdlView::setIcon(const std::string& pngPath) {
    std::string error;
    engine::Image image = engine::Image::load(pngPath, &error);
    if (!image.valid()) {
        DL_LOGW("view", "no window icon: %s", error.c_str());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.data(), image.width(), image.height(), 32,
                                                              static_cast<int>(image.rowBytes()), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        DL_LOGW("view", "no window icon: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace platform
