// RenderTarget: an offscreen picture of a given size (RGBA8 colour, 24-bit depth,
// 8-bit stencil) that a subtree can be drawn into and that can be saved as a PNG.
//
//     auto* target = RenderTarget::create(1136, 640);
//     target->beginWithClear();      // transparent
//     target->draw(board);           // records the subtree as it is now
//     target->end();                 // the drawing runs in the renderer's next frame
//     target->saveToFile("7.png", done);
//
// Recording takes a snapshot of the subtree (hidden nodes are skipped), so the caller
// may change the nodes right after end(). The GPU work happens in the renderer's next
// frame (or runOffscreenWork()); one target point is one pixel. saveToFile returns at
// once: true when the request was accepted (there is a renderer and a usable path).
// The pixels are read back during the frame after the one that drew the pass (so no
// single frame carries both), the PNG is encoded and written
// atomically on a worker thread, and `done` runs on the main thread with the outcome;
// a failed write is logged. Main thread only; needs engine::context().renderer.
//
// texture() shows the target on screen: a sprite of it draws what the target holds from
// the frame that draws its first pass on (nothing before). Its rows run bottom-up, so the
// sprite is flipped vertically to stand upright.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Image.h"
#include "engine/base/AtomicFile.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"

namespace engine {

class OffscreenSurface;

class RenderTarget : public Ref {
public:
    // Autoreleased; null (logged) for sizes outside 1..8192.
    static RenderTarget* create(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Starts recording a pass that first clears to `color` (default transparent).
    void beginWithClear(Color4F color = {0, 0, 0, 0});
    // Starts recording a pass that draws over what the target holds.
    void begin();
    // The queue being recorded, for drawing that is not a node (between begin and end).
    RenderQueue& queue() { return queue_; }
    // Records the subtree (any drawable: a node) as it is now (identity parent
    // transform, full opacity).
    void draw(Drawable* node);
    // Hands the recorded pass to the renderer.
    void end();

    // Asks for a PNG of the target, after every pass ended so far, in the writable
    // folder (a plain file name; refused names are logged) or at a full path. With
    // ExistingTarget::Keep the write fails (and `done` hears so) rather than replace
    // anything that has the name by the time the file is written.
    bool saveToFile(const std::string& fileName, SaveCallback done = {});
    bool saveToPath(const std::string& path, SaveCallback done = {},
                    ExistingTarget existing = ExistingTarget::Replace);

    // A picture of the target's colour for sprites (retained by the target, and keeping
    // the target's GPU surface for as long as anything holds it). Upside down: show it
    // with setFlippedY(true).
    Texture2D* texture();

    // Runs the renderer's pending offscreen work and reads the target back now:
    // top row first, straight alpha. Invalid without a renderer. (Tests, tools.)
    Image readPixels();

protected:
    RenderTarget(int width, int height);
    ~RenderTarget() override;

private:
    void startPass(bool clear, Color4F color);

    int width_;
    int height_;
    std::shared_ptr<OffscreenSurface> surface_;
    RefPtr<Texture2D> texture_;
    RenderQueue queue_;
    bool recording_ = false;
    bool clear_ = false;
    Color4F clearColor_;
};

}  // namespace engine
