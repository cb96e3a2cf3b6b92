// Drawable: something that fills a render queue with its own drawing. Scene nodes are
// drawables; the renderer and render targets draw one by handing it their queue, so
// that the render folder never walks (or knows) a scene graph.
#pragma once

#include "engine/base/AffineTransform.h"

namespace engine {

class RenderQueue;

class Drawable {
public:
    // Submits this drawable's commands to `queue` under the parent's transform and
    // opacity (0..1). Main thread only.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) = 0;

protected:
    Drawable() = default;
    Drawable(const Drawable&) = default;
    Drawable& operator=(const Drawable&) = default;
    ~Drawable() = default;  // never owned through this interface
};

}  // namespace engine
