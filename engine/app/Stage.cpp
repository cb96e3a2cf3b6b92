/*
 * Keeps the scene stack, runs the frame and converts between window and canvas coordinates. The
 * functions that change scenes edit only stack_; applySceneChange() compares its top with running_
 * and makes the exits and entries, which tick() lets happen once input, timers and actions are
 * done. Input is queued as it arrives and handed out at the start of the next tick.
 */
#include "engine/app/Stage.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/ActionManager.h"
#include "engine/base/Context.h"
#include "engine/app/TransitionCrossFade.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/timing/Scheduler.h"

namespace engine {
namespace {

constexpr const char* kTag = "stage";

// The scenes that run while `top` is the stage's scene: a transition runs its two.
void collectRunning(Scene* top, std::vector<Scene*>& out) {
    if (!top) return;
    out.push_back(top);
    // The transition is listed before its scenes: a fade F from A to B gives F, A, B.
    // applySceneChange() relies on this order.
    if (auto* t = dynamic_cast<TransitionScene*>(top)) {
        collectRunning(t->outgoing(), out);
        collectRunning(t->incoming(), out);
    }
}

bool contains(const std::vector<Scene*>& v, const Scene* s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

Stage::Stage() = default;

Stage::~Stage() {
    // Both scenes of an unfinished fade get their onExit() here, while the scenes are still held;
    // the isRunning() test spares those that have exited already.
    std::vector<Scene*> running;
    collectRunning(running_.get(), running);
    for (Scene* s : running)
        if (s->isRunning()) s->onExit();
    running_ = nullptr;
    stack_.clear();
}

// ---- scenes ----

void Stage::runWithScene(Scene* scene) {
    assert(scene && "runWithScene needs a scene");
    assert(stack_.empty() && !running_ && "a scene runs already: use replaceScene");
    if (!scene) return;
    // Reached only where asserts are compiled out; the call then acts as replaceScene().
    if (!stack_.empty() || running_) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    // The first scene goes in at once instead of waiting for a tick.
    applySceneChange();
}

void Stage::replaceScene(Scene* scene) {
    assert(scene && "replaceScene needs a scene");
    if (!scene) return;
    if (stack_.empty())
        stack_.emplace_back(scene);
    else
        stack_.back() = scene;
}

void Stage::replaceSceneWithCrossFade(Scene* scene, float seconds) {
    assert(scene && "replaceSceneWithCrossFade needs a scene");
    if (!scene) return;
    // Taken from the stack, not from running_, so a scene asked for earlier in the same frame
    // counts as the one to leave.
    Scene* outgoing = stack_.empty() ? nullptr : stack_.back().get();
    // A fade asked for during a fade starts from the scene that was coming in.
    if (auto* t = dynamic_cast<TransitionScene*>(outgoing)) outgoing = t->incoming();
    // With nothing to fade from, the change is a plain one. Asking for B during a fade from A to B
    // also lands here and cuts that fade short.
    if (!outgoing || outgoing == scene) {
        replaceScene(scene);
        return;
    }
    replaceScene(TransitionCrossFade::create(seconds, scene, outgoing));
}

void Stage::pushScene(Scene* scene) {
    assert(scene && "pushScene needs a scene");
    if (!scene) return;
    // The scene below stays in the stack: it exits at the next change and enters again when it is
    // uncovered.
    stack_.emplace_back(scene);
}

void Stage::popScene() {
    // The last scene is not removed; it stays in place while the app ends.
    if (stack_.size() <= 1) {
        DL_LOGI(kTag, "the last scene was popped: ending");
        end();
        return;
    }
    stack_.pop_back();
}

bool Stage::isInTransition() const { return dynamic_cast<TransitionScene*>(running_.get()) != nullptr; }

void Stage::applySceneChange() {
    // A finished transition hands its place to the scene it brought in.
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get()); t && t->isDone()) {
        // All entries are searched because another scene may have been pushed over the fade in
        // this frame; popping it must uncover the incoming scene, not the finished fade. running_
        // keeps t alive during the loop.
        for (auto& s : stack_)
            if (s.get() == t) s = t->incoming();
    }
    Scene* next = stack_.empty() ? nullptr : stack_.back().get();
    if (next == running_.get()) return;

    // Scenes in both lists are left alone. Going from A to a fade F of A and B, B enters, then F,
    // and A just runs on; when F is done, F and A exit and B runs on.
    std::vector<Scene*> before, after;
    collectRunning(running_.get(), before);
    collectRunning(next, after);

    // The old scene stays alive until it has exited; it may be released right after.
    RefPtr<Scene> old = running_;
    for (Scene* s : before)
        if (!contains(after, s) && s->isRunning()) s->onExit();
    // Changed between the exits and the entries, so isInTransition() already answers for the new
    // scene inside onEnter().
    running_ = next;
    // Inner scenes first: a transition finds its scenes running when it enters.
    for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (!contains(before, *it) && !(*it)->isRunning()) (*it)->onEnter();

    if (isInTransition()) {
        // Touches belong to the scene that leaves; the fade takes them away.
        if (hasContext() && context().events) context().events->cancelTouch();
        // Drops what arrived since this tick took its batch; dispatchInput() discards later
        // batches while the fade runs.
        input_.clear();
    }
}

// ---- application and frame loop ----

void Stage::end() { ended_ = true; }

void Stage::stopFrameLoop() { looping_ = false; }

void Stage::startFrameLoop() { looping_ = true; }

void Stage::setFrameInterval(float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0f)) {
        DL_LOGW(kTag, "ignored a frame interval of %g s", static_cast<double>(seconds));
        return;
    }
    frameInterval_ = seconds;
}

void Stage::tick(float dt) {
    if (!looping_ || ended_) return;
    ++frames_;
    Context* ctx = hasContext() ? &context() : nullptr;

    // Input comes first, so what it starts is already advanced by the timers and actions of this
    // frame.
    dispatchInput();
    if (ctx && ctx->scheduler) ctx->scheduler->update(dt);
    if (ctx && ctx->actions) ctx->actions->update(dt);
    if (ctx && ctx->audio) ctx->audio->advance(dt);
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) t->advance(dt);
    // Only for comparing addresses below: the scene may be destroyed by then and must not be
    // dereferenced.
    Scene* const before = running_.get();
    // Scene changes asked for above happen here, outside the callbacks that asked. Those asked for
    // by the main queue's tasks wait for the next tick.
    applySceneChange();
    if (ctx && ctx->mainQueue) ctx->mainQueue->runPending();
    // Before the texture clean-up, since objects left in the pool could still hold textures of the
    // old scene.
    AutoreleasePool::current().drain();
    // The pictures of a scene that went go with it (the cache keeps its preloads).
    if (running_.get() != before && ctx && ctx->textures) ctx->textures->removeUnusedTextures();
    if (renderHook_ && running_) renderHook_(running_.get());
}

// ---- design resolution ----

void Stage::setFrameSize(float width, float height) {
    if (!(width > 0.0f && height > 0.0f)) {
        DL_LOGW(kTag, "ignored a frame size of %g x %g", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    frameSize_ = {width, height};
}

void Stage::setDesignResolution(Size size, ResolutionPolicy policy) {
    (void)policy;  // exact fit is the only policy
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        DL_LOGW(kTag, "ignored a design resolution of %g x %g", static_cast<double>(size.width),
                static_cast<double>(size.height));
        return;
    }
    design_ = size;
    Scene::setVisibleSize(visibleSize());
}

Vec2 Stage::screenToCanvas(Vec2 screen) const {
    // Screen y runs down and canvas y runs up, hence the flip. With a frame of 1920 x 1080 and a
    // design of 960 x 640, screen (480, 270) becomes canvas (240, 480).
    return {screen.x * design_.width / frameSize_.width,
            (frameSize_.height - screen.y) * design_.height / frameSize_.height};
}

Vec2 Stage::canvasToScreen(Vec2 canvas) const {
    return {canvas.x * frameSize_.width / design_.width,
            frameSize_.height - canvas.y * frameSize_.height / design_.height};
}

// ---- input ----

void Stage::queue(const Input& input) {
    if (ended_) return;
    // The end of a touch is kept while the loop is stopped, so a finger lifted meanwhile does not
    // stay down for the handlers after the restart.
    bool keepsWhileStopped = !input.isKey && (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled);
    if (!looping_ && !keepsWhileStopped) return;
    input_.push_back(input);
}

void Stage::queueTouch(TouchPhase phase, Vec2 canvas, int id) {
    Input in;
    in.phase = phase;
    in.id = id;
    in.location = canvas;
    queue(in);
}

void Stage::touchDown(Vec2 screen, int id) { queueTouch(TouchPhase::Began, screenToCanvas(screen), id); }
void Stage::touchMove(Vec2 screen, int id) { queueTouch(TouchPhase::Moved, screenToCanvas(screen), id); }
void Stage::touchUp(Vec2 screen, int id) { queueTouch(TouchPhase::Ended, screenToCanvas(screen), id); }
void Stage::touchCancel(Vec2 screen, int id) { queueTouch(TouchPhase::Cancelled, screenToCanvas(screen), id); }

void Stage::keyPressed(KeyCode key) {
    Input in;
    in.isKey = true;
    in.key = key;
    in.pressed = true;
    queue(in);
}

void Stage::keyReleased(KeyCode key) {
    Input in;
    in.isKey = true;
    in.key = key;
    in.pressed = false;
    queue(in);
}

void Stage::dispatchInput() {
    std::vector<Input> batch;
    // Handlers may queue input or cause input_ to be cleared; the loop walks its own batch, and
    // new input waits for the next tick.
    batch.swap(input_);
    EventDispatcher* events = hasContext() ? context().events : nullptr;
    // The batch is already taken, so input during a transition is lost, not delayed.
    if (!events || isInTransition()) return;
    for (const Input& in : batch) {
        if (ended_) break;
        if (in.isKey)
            events->dispatchKey(in.key, in.pressed);
        else
            events->dispatchTouch(in.phase, in.id, in.location);
    }
}

}  // namespace engine
