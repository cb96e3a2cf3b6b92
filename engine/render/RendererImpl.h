// Renderer internals shared by Renderer.cpp and RenderTarget.cpp. Includes GL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/GpuPrograms.h"
#include "engine/render/ImageSaver.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SegmentCanvas.h"
#include "engine/render/StaticLayerCache.h"

namespace engine {

struct Renderer::Impl {
    struct SaveRequest {
        std::string path;
        SaveCallback done;
        MainThreadQueue* completions = nullptr;
        ExistingTarget existing = ExistingTarget::Replace;
    };
    // One recorded pass into a render target, and the saves asked after it.
    struct Job {
        std::shared_ptr<OffscreenSurface> surface;
        bool drawing = false;
        bool clear = false;
        Color4F clearColor;
        RenderQueue queue;
        std::vector<SaveRequest> saves;
    };

    GpuPrograms gpu;
    CanvasStats canvasStats;
    bool liveTails = true;
    bool snapshotsKeptOnGrowth = true;
    bool opaqueCompositing = true;
    std::vector<Job> jobs;
    // Saves whose pass ran in this frame: read back at the next one, so that a frame
    // carries either the drawing or the readback of a save, not both.
    std::vector<Job> readbacks;
    std::unique_ptr<ImageSaver> saver = std::make_unique<ImageSaver>();

    // The frame kept between frames (FrameTarget::Retained) and what it shows.
    std::unique_ptr<OffscreenSurface> retained;
    bool retainedFailed = false;
    FrameRecord lastFrame;
    bool haveLastFrame = false;
    int lastWidth = 0;
    int lastHeight = 0;
    Color4F lastClear;

    // The frame's static layers, flattened into one texture of the frame's size.
    bool layersOn = true;
    StaticLayerCache layers;
    // A copy of what the static layers leave on the frame, taken from the frame itself:
    // drawn into a texture of its own instead, a software rasteriser may round soft
    // edges differently (it lays the window's pixels out the other way up).
    GLuint layerTexture = 0;
    int layerWidth = 0;
    int layerHeight = 0;

    // Brings every canvas of the queue up to date (before any drawing of the pass).
    void prepare(const RenderQueue& queue, RenderStats& stats);
    // Draws the queue into the bound framebuffer (viewport already set); prepare() must
    // have run for it. With `pendingClear`, the framebuffer is cleared to that colour
    // (and depth and stencil) before the first drawing.
    // With `frameBox`, only the pixels inside it are touched (the rest of the frame is
    // kept from the frame before). With `entries`, only the root entries whose place in
    // it is `inEntries` are drawn (RootEntrySet).
    void execute(const RenderQueue& queue, const Projection& projection, Vec2 pixelScale, int width, int height,
                 RenderStats& stats, const Color4F* pendingClear = nullptr, const PixelBox* frameBox = nullptr,
                 const std::vector<bool>* entries = nullptr, bool inEntries = true);
    // Reads the bound framebuffer, premultiplied: top row first, or as GL gives it
    // (bottom row first) when `topFirst` is false.
    static Image readBound(int width, int height, bool topFirst = true);
    // The static layers' texture at the frame's size; false (the cache disabled, logged)
    // when it cannot be made.
    bool ensureLayerTexture(int width, int height);
    // The bound frame's pixels in `box` into the static layers' texture; the cache is
    // disabled (logged) when the driver refuses the copy.
    void keepLayers(const PixelBox& box);
    // The static layers' texture copied onto the bound frame (in `box`, or whole), with
    // depth and stencil cleared there: what drawing those layers from the clear leaves.
    void composeLayers(const PixelBox* box, int width, int height, RenderStats& stats);
    // A texture of the bound frame's size drawn over it texel on pixel, without blending
    // (within the scissor in force).
    void drawWhole(GLuint texture, int width, int height);
    Job& jobFor(const std::shared_ptr<OffscreenSurface>& surface, bool newPass);
    void foldCanvasStats(RenderStats& stats);
};

}  // namespace engine
