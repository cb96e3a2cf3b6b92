#include "engine/app/Engine.h"

#include <cassert>

#include "engine/base/AffineTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    mainQueue_ = std::make_unique<MainThreadQueue>();
    context_.mainQueue = mainQueue_.get();

    files_ = std::make_unique<FileSystem>(config_.resourceRoot);
    if (!config_.writablePath.empty()) files_->setWritablePath(config_.writablePath);
    context_.files = files_.get();

    settings_ = std::make_unique<Settings>(files_->writablePath());
    context_.settings = settings_.get();

    FileSystem* files = files_.get();
    audio_ = std::make_unique<AudioEngine>([files](const std::string& path) { return files->fullPathForFilename(path); });
    context_.audio = audio_.get();

    scheduler_ = std::make_unique<Scheduler>();
    context_.scheduler = scheduler_.get();
    actions_ = std::make_unique<ActionManager>();
    context_.actions = actions_.get();

    hadContext_ = hasContext();
    previousContext_ = hadContext_ ? &engine::context() : nullptr;
    setContext(&context_);
}

Engine::~Engine() {
    // Scenes and nodes may still sit in the pool; they go before the services they use.
    AutoreleasePool::current().drain();
    context_.renderer = nullptr;
    renderer_.reset();  // while the view's GL context still exists; finishes PNG writes
    view_.reset();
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
        view_.reset();
        return nullptr;
    }
    context_.renderer = renderer_.get();
    return view_.get();
}

void Engine::draw(Node* scene, Size designSize) {
    assert(view_ && renderer_);
    const Size fb = view_->framebufferSize();
    renderer_->beginFrame(static_cast<int>(fb.width), static_cast<int>(fb.height), designSize);
    if (scene) {
        RenderQueue queue;
        queue.setPixelScale(renderer_->pixelScale());
        queue.setSegmentBaking(renderer_->segmentBaking());
        scene->visit(queue, AffineTransform::identity(), 1.0f);
        renderer_->renderQueue(queue);
    }
    renderer_->endFrame();
}

void Engine::setFrameInterval(float seconds) {
    if (!(seconds > 0.0f)) {
        DL_LOGW("engine", "ignored a frame interval of %g s", static_cast<double>(seconds));
        return;
    }
    frameInterval_ = seconds;
}

void Engine::tick(float dt) {
    scheduler_->update(dt);
    actions_->update(dt);
    mainQueue_->runPending();
    AutoreleasePool::current().drain();
}

}  // namespace engine
