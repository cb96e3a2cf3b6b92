/*
 * Creates the services so that each one finds those it needs, publishes each in the context once
 * it exists, and takes them down from the stage backwards. A frame is drawn in two steps:
 * buildFrame() walks the scene into a queue and hashes it, then drawFrame() gives the queue to the
 * renderer. The stored hash lets drawIfChanged() skip a frame or redraw part of it. Both draw
 * functions need a successful createView() first.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AffineTransform.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    // Engines may nest, since the destructor puts the earlier context back. They must then end in
    // the reverse order of their creation, or a context that is gone would become current.
    hadContext_ = hasContext();
    previousContext_ = hadContext_ ? &engine::context() : nullptr;
    setContext(&context_);

    mainQueue_ = std::make_unique<MainThreadQueue>();
    context_.mainQueue = mainQueue_.get();

    files_ = std::make_unique<FileSystem>(config_.resourceRoot);
    // Set before the clean-up and the settings below, which both read writablePath().
    if (!config_.writablePath.empty()) files_->setWritablePath(config_.writablePath);
    context_.files = files_.get();

    // Writes cut short by a killed process leave their temporary files; nothing else
    // would ever remove them.
    if (const int left = removeLeftoverTemporaries(files_->writablePath()))
        DL_LOGI("files", "removed %d temporary file(s) of writes that never finished", left);

    settings_ = std::make_unique<Settings>(files_->writablePath());
    context_.settings = settings_.get();

    // The lambda keeps this raw pointer, so files_ has to outlive audio_; the destructor resets
    // them in that order.
    FileSystem* files = files_.get();
    audio_ = std::make_unique<AudioEngine>([files](const std::string& path) { return files->fullPathForFilename(path); });
    context_.audio = audio_.get();

    scheduler_ = std::make_unique<Scheduler>();
    context_.scheduler = scheduler_.get();
    actions_ = std::make_unique<ActionManager>();
    context_.actions = actions_.get();
    events_ = std::make_unique<EventDispatcher>();
    context_.events = events_.get();
    textures_ = std::make_unique<TextureCache>(files_.get(), mainQueue_.get());
    context_.textures = textures_.get();
    spriteFrames_ = std::make_unique<SpriteFrameCache>(textures_.get(), files_.get());
    context_.spriteFrames = spriteFrames_.get();
    stage_ = std::make_unique<Stage>();
    context_.stage = stage_.get();
}

Engine::~Engine() {
    // Scenes and nodes go first, while the services they unregister from still exist.
    context_.stage = nullptr;
    // Here and below the context pointer is cleared before the reset, so code run by a destructor
    // finds null instead of a service half destroyed.
    stage_.reset();
    // Releases what the pool still holds while the actions, scheduler and events are there to
    // unregister from.
    AutoreleasePool::current().drain();
    context_.spriteFrames = nullptr;
    spriteFrames_.reset();
    context_.textures = nullptr;
    textures_.reset();

    context_.renderer = nullptr;
    renderer_.reset();  // while the view's GL context still exists; finishes PNG writes
    view_.reset();
    context_.events = nullptr;
    events_.reset();
    context_.actions = nullptr;
    actions_.reset();
    context_.scheduler = nullptr;
    scheduler_.reset();
    context_.audio = nullptr;
    audio_.reset();
    context_.settings = nullptr;
    settings_.reset();
    context_.files = nullptr;
    files_.reset();
    context_.mainQueue = nullptr;
    mainQueue_.reset();
    setContext(hadContext_ ? previousContext_ : nullptr);
}

View* Engine::createView(const std::string& name, Size frameSize) {
    assert(!view_ && "the engine has a view already");
    if (!viewFactory_) {
        DL_LOGE("engine", "no view factory installed: cannot create the view '%s'", name.c_str());
        return nullptr;
    }
    view_ = viewFactory_(name, frameSize, attributes_);
    if (!view_) return nullptr;
    renderer_ = Renderer::create();
    if (!renderer_) {
        DL_LOGE("engine", "the renderer could not start on the view '%s'", name.c_str());
        // Dropping the view keeps view_ and renderer_ both set or both null, and lets a later call
        // try again.
        view_.reset();
        return nullptr;
    }
    context_.renderer = renderer_.get();
    viewResized();
    return view_.get();
}

void Engine::viewResized() {
    if (!view_) return;
    const Size size = view_->frameSize();
    // A window squeezed to nothing (some window managers report that while minimising)
    // keeps the last real size: the stage divides by it.
    if (!(size.width > 0.0f && size.height > 0.0f)) return;
    stage_->setFrameSize(size.width, size.height);
}

std::uint64_t Engine::buildFrame(Node* scene, RenderQueue& queue) {
    assert(view_ && renderer_);
    const Size fb = view_->framebufferSize();
    const Size design = stage_->designResolution();
    // As the renderer's beginFrame() works it out.
    const float width = static_cast<float>(std::max(static_cast<int>(fb.width), 1));
    const float height = static_cast<float>(std::max(static_cast<int>(fb.height), 1));
    // Each axis has its own scale: a framebuffer of 1920 x 1080 over a design of 960 x 640 gives 2
    // and 1.6875.
    queue.setPixelScale({width / design.width, height / design.height});
    queue.setSegmentBaking(renderer_->segmentBaking());
    if (scene) scene->visit(queue, AffineTransform::identity(), 1.0f);
    std::uint64_t h = queue.fingerprint();
    // The same commands look different over other sizes, so the sizes are hashed too; the last
    // value tells no scene from a scene that queues nothing. The factor keeps fractions through
    // the cast: 0.5 counts as 512, not 0.
    for (float f : {fb.width, fb.height, design.width, design.height, scene ? 1.0f : 0.0f})
        h = (h ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(f * 1024.0f))) * 1099511628211ull;
    return h;
}

void Engine::drawFrame(const RenderQueue& queue, bool hasScene, bool partial) {
    const Size fb = view_->framebufferSize();
    renderer_->beginFrame(static_cast<int>(fb.width), static_cast<int>(fb.height), stage_->designResolution(),
                          partial);
    if (hasScene) renderer_->renderQueue(queue);
    renderer_->endFrame();
}

void Engine::draw(Node* scene) {
    RenderQueue queue;
    // Remembered so that a following drawIfChanged() compares with this frame.
    lastFrame_ = buildFrame(scene, queue);
    haveLastFrame_ = true;
    drawFrame(queue, scene != nullptr, false);
}

bool Engine::drawIfChanged(Node* scene) {
    RenderQueue queue;
    const std::uint64_t frame = buildFrame(scene, queue);
    // The scene is walked in any case, as only the fingerprint shows a change; a skip saves the
    // rendering.
    if (haveLastFrame_ && frame == lastFrame_ && !renderer_->hasOffscreenWork()) {
        renderer_->skipFrame();
        return false;
    }
    // What the screen shows is known: the renderer may redraw only what changed.
    const bool partial = haveLastFrame_;
    lastFrame_ = frame;
    // Set after `partial` was taken from it: otherwise the first frame after invalidateFrame()
    // would be drawn partially over lost content.
    haveLastFrame_ = true;
    drawFrame(queue, scene != nullptr, partial);
    return true;
}

}  // namespace engine
