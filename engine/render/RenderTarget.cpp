/*
 * Drawing for an offscreen surface is collected in a queue and handed to the renderer as jobs,
 * which run later in the order they were added. A pass goes through startPass(), any number of
 * draw() calls and end(), with recording_ guarding that order. Saves attach to the surface's
 * latest job, so they see the passes ended before them and none after. The surface is shared by
 * the target, its jobs and the picture made from it, so each can outlive the others.
 */
#include "engine/render/RenderTarget.h"

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/render/RendererImpl.h"

namespace engine {
namespace {
Renderer* currentRenderer() { return hasContext() ? context().renderer : nullptr; }
MainThreadQueue* currentMainQueue() { return hasContext() ? context().mainQueue : nullptr; }
}  // namespace

RenderTarget* RenderTarget::create(int width, int height) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        DL_LOGW("render", "refusing a %dx%d render target", width, height);
        return nullptr;
    }
    auto* target = new RenderTarget(width, height);
    target->autorelease();
    return target;
}

RenderTarget::RenderTarget(int width, int height)
    : width_(width), height_(height), surface_(std::make_shared<OffscreenSurface>(width, height)) {}

RenderTarget::~RenderTarget() = default;

namespace {
// The target's colour texture as a picture's GPU copy; 0 until the surface exists.
class SurfaceColour : public TextureUpload {
public:
    explicit SurfaceColour(std::shared_ptr<OffscreenSurface> surface) : surface_(std::move(surface)) {}
    // A name of 0 makes the renderer skip quads that use this picture, so a sprite of a surface
    // that failed draws nothing.
    unsigned name() const override { return surface_->failed() ? 0 : surface_->texture(); }

private:
    std::shared_ptr<OffscreenSurface> surface_;
};
}  // namespace

Texture2D* RenderTarget::texture() {
    if (!texture_) texture_ = Texture2D::createFromGpuCopy(width_, height_, std::make_unique<SurfaceColour>(surface_));
    return texture_.get();
}

void RenderTarget::startPass(bool clear, Color4F color) {
    if (recording_) DL_LOGW("render", "render target begun twice; the earlier pass is dropped");
    queue_.clear();
    // One point is one pixel here, whatever the screen's scale: a 1136x640 target is drawn through
    // a 1136x640 projection.
    queue_.setPixelScale({1.0f, 1.0f});
    if (Renderer* r = currentRenderer()) queue_.setSegmentBaking(r->segmentBaking());
    recording_ = true;
    clear_ = clear;
    clearColor_ = color;
}

void RenderTarget::beginWithClear(Color4F color) { startPass(true, color); }

void RenderTarget::begin() { startPass(false, {}); }

void RenderTarget::end() {
    if (!recording_) {
        DL_LOGW("render", "render target ended without begin");
        return;
    }
    recording_ = false;
    Renderer* renderer = currentRenderer();
    if (!renderer) {
        DL_LOGW("render", "no renderer: a render target pass is dropped");
        queue_.clear();
        return;
    }
    // Passing true appends a new job for each pass, so saves attached to an earlier job are not
    // moved past this drawing.
    Renderer::Impl::Job& job = renderer->impl().jobFor(surface_, true);
    job.drawing = true;
    job.clear = clear_;
    job.clearColor = clearColor_;
    job.queue = std::move(queue_);
    // The old queue was moved from, so a fresh one takes its place; startPass() sets its scale and
    // baking again.
    queue_ = RenderQueue();
}

void RenderTarget::draw(Drawable* node) {
    if (!recording_) {
        DL_LOGW("render", "render target drawn outside begin/end");
        return;
    }
    if (node) node->visit(queue_, AffineTransform::identity(), 1.0f);
}

bool RenderTarget::saveToFile(const std::string& fileName, SaveCallback done) {
    FileSystem* files = hasContext() ? context().files : nullptr;
    if (!files) {
        DL_LOGE("render", "cannot save %s: no file system", fileName.c_str());
        return false;
    }
    const std::string path = files->writableFilePath(fileName);
    if (path.empty()) {
        DL_LOGE("render", "cannot save %s: not a writable file name", fileName.c_str());
        return false;
    }
    return saveToPath(path, std::move(done));
}

// On a false return `done` is dropped without being called, so the caller must handle that case
// itself.
bool RenderTarget::saveToPath(const std::string& path, SaveCallback done, ExistingTarget existing) {
    Renderer* renderer = currentRenderer();
    if (!renderer) {
        DL_LOGE("render", "cannot save %s: no renderer", path.c_str());
        return false;
    }
    if (path.empty()) {
        DL_LOGE("render", "cannot save a render target without a file name");
        return false;
    }
    if (recording_) DL_LOGW("render", "saving %s while a pass is still being recorded; that pass is not in it", path.c_str());
    // Passing false reuses the newest job of this surface, or adds one that only saves when none
    // is waiting.
    Renderer::Impl::Job& job = renderer->impl().jobFor(surface_, false);
    job.saves.push_back({path, std::move(done), currentMainQueue(), existing});
    return true;
}

// One run may not be enough: a pass with a save leaves its readback for the next run, hence the
// loop.
Image RenderTarget::readPixels() {
    Renderer* renderer = currentRenderer();
    if (!renderer) return {};
    while (renderer->hasOffscreenWork()) renderer->runOffscreenWork();
    if (!surface_->ensure()) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
    Image image = Renderer::Impl::readBound(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Blending leaves premultiplied colours: half-transparent white is held as 128,128,128,128 and
    // comes out as 255,255,255,128.
    image.unpremultiplyAlpha();
    return image;
}

}  // namespace engine
