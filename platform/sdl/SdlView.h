// The SDL window and its GLES2 context: the engine's View on the desktop, in the browser and, with
// SDL's offscreen video driver, in headless runs.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/app/View.h"

namespace platform {

struct SdlViewOptions {
    bool resizable = true;
    bool vsync = true;
    // The window's title bar. The view keeps the name the game gave it; the title is the
    // app's own name. Empty: the view's name.
    std::string title;
};

class SdlView final : public engine::View {
public:
    // Opens the window and makes its GLES 2 context current. Null with `error` set
    // when SDL or the driver cannot give a context with the attributes.
    static std::unique_ptr<SdlView> create(const std::string& name, engine::Size frameSize,
                                           const engine::SurfaceAttributes& attributes,
                                           const SdlViewOptions& options, std::string& error);
    ~SdlView() override;

    engine::Size frameSize() const override;
    void setFrameSize(engine::Size size) override;
    engine::Size framebufferSize() const override;
    void present() override;
    bool keepsFrameAcrossPresent() const override { return preservedSwap_; }

    Uint32 windowId() const { return SDL_GetWindowID(window_); }
    SDL_Window* window() const { return window_; }
    // The picture in the title bar and the task list; false (logged) when it is not a
    // valid picture.
    bool setIcon(const std::string& pngPath);
    // The bits the driver actually gave (at least the ones asked for).
    const engine::SurfaceAttributes& grantedAttributes() const { return granted_; }

private:
    SdlView(std::string name, SDL_Window* window, SDL_GLContext gl);
    SDL_Window* window_;
    SDL_GLContext gl_;
    engine::SurfaceAttributes granted_;
    bool preservedSwap_ = false;
};

}  // namespace platform
