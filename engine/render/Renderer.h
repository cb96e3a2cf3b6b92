// Renderer: draws the scene graph with OpenGL ES 2. The only part of the engine that
// touches GL (with the rest of engine/render).
//
// The shells (desktop window, headless runner) own one renderer per GL context and
// drive it once per frame, on the main thread, with the context current:
//
//     renderer->beginFrame(framebufferWidth, framebufferHeight, designSize);
//     renderer->render(scene);        // any drawable (a scene's root), any number of times
//     renderer->endFrame();           // then the shell presents (swaps)
//
// Projection is exact fit: the design canvas covers the whole framebuffer with
// independent x and y scale (framebuffer size / design size); no letterbox.
//
// Render targets (RenderTarget.h) are recorded when the game asks (a board save in a
// button handler) and run in the next frame: beginFrame() draws them; the frame after
// reads back the pixels of the saves asked for and hands them to a worker that
// encodes and writes the PNG files. A shell that skips frames (headless --fast) must still call
// runOffscreenWork() when hasOffscreenWork() is true.
//
// Frame cost does not grow with the number of segments drawn before: draw nodes bake
// their segments into canvases (SegmentCanvas.h) that receive each segment once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class FrameRecord;
class MainThreadQueue;
class Texture2D;

struct RenderStats {
    std::size_t drawCalls = 0;
    std::size_t quads = 0;
    std::size_t opaqueQuads = 0;         // drawn without blending (nothing shows through)
    std::size_t colourClearsSkipped = 0;  // frames whose first quad covered them opaquely
    std::size_t directSegments = 0;  // segments drawn unbaked (the reference path)
    std::size_t segmentsBaked = 0;
    std::size_t canvasRebuilds = 0;
    std::size_t snapshotRestores = 0;
    std::size_t snapshotsTaken = 0;
    std::size_t canvasGrows = 0;
    std::size_t clipGroups = 0;
    std::size_t offscreenPasses = 0;
    std::size_t readbacks = 0;
    std::size_t partialFrames = 0;    // frames that redrew only what changed
    std::size_t unchangedFrames = 0;  // frames drawn with nothing to redraw
    std::size_t pixelsRedrawn = 0;    // frame pixels inside the redrawn boxes (whole frames too)
    std::size_t layerCacheBuilds = 0;     // the static layers drawn whole into their texture
    std::size_t layerCacheUpdates = 0;    // ... redrawn into it only where they changed
    std::size_t framesOnLayerCache = 0;   // frames drawn as that texture plus what moves
    std::size_t layerEntriesCached = 0;   // root entries the texture stood for, last frame
};

// A box of framebuffer pixels, origin bottom-left as GL counts them.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a frame is drawn and whether it may keep what the frame before drew.
enum class FrameTarget {
    // The default framebuffer, every frame drawn whole (the headless runner, tests).
    Window,
    // An offscreen colour and stencil target that keeps its content from frame to
    // frame: a frame begun with `partial` redraws only what changed, and endFrame()
    // copies the whole target to the default framebuffer for the shell to present.
    Retained,
    // The default framebuffer, redrawing only what changed: only where the platform
    // keeps the back buffer's content across a present (a preserved swap).
    WindowKept,
};

// Called on the main thread once a save has been written (or has failed): whether it
// succeeded, the full path, and on failure why (empty on success).
using SaveCallback = std::function<void(bool ok, const std::string& path, const std::string& error)>;

class Renderer {
public:
    // Needs a current GL ES 2 context. Null, and a logged error, when the shaders do
    // not build or the context has no 8-bit stencil buffer.
    static std::unique_ptr<Renderer> create();
    // Destroy while the context is still current. Runs the offscreen work still queued
    // and waits for the PNG writes, so that no accepted save is lost.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame on the default framebuffer: runs offscreen work, clears colour,
    // depth and stencil. Sizes in pixels; the design size in points.
    // With `partial`, and a frame target that keeps its content, only the part that
    // differs from the last frame drawn is redrawn (the frame must then be drawn by one
    // renderQueue() or render() call; more draw the whole frame next time).
    void beginFrame(int framebufferWidth, int framebufferHeight, Size designSize, bool partial = false);
    // Lets `scene` (null draws nothing) fill a queue under the identity transform and
    // draws that queue.
    void render(Drawable* scene);
    // Draws an already filled queue into the frame.
    void renderQueue(const RenderQueue& queue);
    void endFrame();
    // A frame the shell leaves undrawn (nothing changed): what beginFrame() does besides
    // drawing, so that released GPU objects still go and save completions still run.
    void skipFrame();
    // Waits until the GL commands issued so far are done (glFinish). A shell whose
    // present hands nothing to the driver (an offscreen surface) calls it once per
    // present: a software driver otherwise queues frame after frame, and its memory
    // grows by megabytes a frame (a glFlush alone does not stop that on llvmpipe).
    void waitForGpu();

    // Makes the GPU copy of a picture now instead of at its first draw (for pictures
    // loaded ahead of the screen that shows them, so that its first frame does not
    // upload them): the same upload the first draw makes, so the same pixels. Nothing
    // happens for a picture uploaded before. Its GPU name. Outside render() only, with
    // the context current.
    unsigned prepareOnGpu(Texture2D& texture);

    // The frame's pixels (after render), top row first, premultiplied alpha as the
    // framebuffer holds them.
    Image readPixels();

    void setClearColor(Color4F color) { clearColor_ = color; }
    // Off: draw nodes draw every segment every frame (the slow reference path, for
    // benchmarks). On by default.
    void setSegmentBaking(bool on) { segmentBaking_ = on; }
    bool segmentBaking() const { return segmentBaking_; }
    // On (the default): canvases bake the newest stroke in batches and the renderer
    // draws its newest segments directly (SegmentCanvas.h). Off: every segment is baked
    // in the frame that shows it first (the way to compare against, for benchmarks).
    void setLiveTails(bool on);
    bool liveTails() const;
    // On (the default): a canvas that grows keeps its undo snapshots. Off: a growth
    // drops them, so that an undo after it redraws every stroke (for benchmarks).
    void setSnapshotsKeptOnGrowth(bool on);
    // On (the default): quads that nothing shows through (opaque pictures and colours)
    // are drawn without blending, and a frame whose first drawing is such a quad over
    // the whole framebuffer skips the colour clear. The same pixels either way; off is
    // the way to compare against, for benchmarks.
    void setOpaqueCompositing(bool on);
    bool opaqueCompositing() const;
    // On (the default): the layers at the bottom of a frame that stay as they are and
    // cover the frame several times over are drawn once into a texture of the frame's
    // size, and a frame is that texture copied plus what moves (StaticLayerCache.h).
    // The same pixels either way; off draws every layer every frame (for benchmarks).
    // Falls back to drawing directly (logged) where the texture cannot be made.
    void setStaticLayerCache(bool on);
    bool staticLayerCache() const;

    // Window by default. Retained falls back to Window (logged) when the target cannot
    // be made.
    void setFrameTarget(FrameTarget target);
    FrameTarget frameTarget() const { return frameTarget_; }
    // The parts of the frame the last renderQueue() redrew (one box over the whole frame
    // when it drew it all; none when nothing changed).
    const std::vector<PixelBox>& lastRedrawn() const { return lastRedrawn_; }

    // Framebuffer pixels per design point in the current frame.
    Vec2 pixelScale() const { return pixelScale_; }
    Size designSize() const { return designSize_; }

    bool hasOffscreenWork() const;
    // Draws the recorded render targets and starts the saves asked of them.
    void runOffscreenWork();
    // Blocks until every PNG write requested so far has finished (its callback is
    // queued on the main thread queue).
    void waitForSaves();
    // PNG writes still encoding or writing.
    std::size_t pendingSaves() const;

    const RenderStats& stats() const { return stats_; }
    void resetStats() { stats_ = RenderStats{}; }

    // Render-target use (RenderTarget.cpp).
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Renderer();
    // Binds the frame's framebuffer, clearing it first when the frame has not drawn yet.
    void bindFrame();
    // The framebuffer the frame is drawn into (0: the default one).
    unsigned frameFramebuffer();
    // The boxes of the frame to redraw for `queue` (the whole frame when it cannot
    // tell); false when nothing changed. Keeps the queue's record for the next frame.
    // `record` is the queue's (FrameDamage.h), null when not made.
    bool redrawBoxes(const RenderQueue& queue, FrameRecord* record, bool firstDrawing, std::vector<PixelBox>& boxes);
    // Pixel boxes of the frame that cover `areas` (design points).
    std::vector<PixelBox> pixelBoxes(const std::vector<Rect>& areas) const;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    Color4F clearColor_{0, 0, 0, 1};
    bool segmentBaking_ = true;
    bool clearPending_ = false;
    bool partial_ = false;
    FrameTarget frameTarget_ = FrameTarget::Window;
    std::vector<PixelBox> lastRedrawn_;
    int width_ = 0;
    int height_ = 0;
    Size designSize_{1136, 640};
    Vec2 pixelScale_{1, 1};
    RenderQueue frameQueue_;
};

}  // namespace engine
