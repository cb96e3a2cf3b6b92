// The drawing surface: a window on the desktop, an offscreen surface in headless runs.
//
// The platform shell implements it; the engine asks the shell for one through the
// factory the shell installs on the Engine. Game code sees only this interface.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Bits per channel and of the depth and stencil buffers, requested for every surface.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool operator==(const SurfaceAttributes&) const = default;
};

class View {
public:
    explicit View(std::string name) : name_(std::move(name)) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::string& name() const { return name_; }
    // The window size in screen points (what touch coordinates are measured in).
    virtual Size frameSize() const = 0;
    // Asks for another window size; a headless surface takes it at once.
    virtual void setFrameSize(Size size) = 0;
    // The size in pixels of the surface the renderer draws into (larger than the frame
    // size on high-density screens).
    virtual Size framebufferSize() const = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Whether the default framebuffer still holds the frame after present() (a preserved
    // swap), so that the next frame may redraw only what changed, in place.
    virtual bool keepsFrameAcrossPresent() const { return false; }

private:
    std::string name_;
};

// Creates a surface with the given attributes, or returns null (after logging why).
using ViewFactory =
    std::function<std::unique_ptr<View>(const std::string& name, Size frameSize, const SurfaceAttributes& attributes)>;

}  // namespace engine
