/*
 * Lays a modal layer over the running scene and runs a stored function once a button has been held
 * long enough. Touch events only start or reset the hold; the scheduled tick adds up the time and
 * decides when it is complete. Entering the scene pauses the gate's siblings, and closing or
 * leaving it resumes them. A completed hold and a cancel both end in close(), which works once,
 * but pass() takes the function out first so that it survives the closing.
 */
#include "game/menus/ParentalGate.h"

#include <algorithm>

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/NodeLookup.h"

namespace {

constexpr const char* kTag = "gate";
constexpr std::uint8_t kDimAlpha = 170;
constexpr const char* kTimerKey = "hold";
// Frame times are summed in floats: 180 frames of 1/60 s may fall a hair short of 3.
constexpr float kHoldSlack = 1e-3f;

}  // namespace

void ParentalGate::guard(std::function<void()> passed) {
    if (!inThisBuild()) {
        if (passed) passed();
        return;
    }
    engine::Stage* stage = engine::context().stage;
    engine::Scene* scene = stage ? stage->runningScene() : nullptr;
    if (!scene) {
        DL_LOGW(kTag, "no running scene for the grown-ups' check: nothing opened");
        return;
    }
    if (ParentalGate* gate = create(std::move(passed))) scene->addChild(gate, kLocalZ);
}

// Does not ask inThisBuild(). If a gate is already a child of the scene, the new `passed` is
// dropped and the first gate keeps its own function, so repeated requests cannot stack gates.
void ParentalGate::require(std::function<void()> passed) {
    engine::Stage* stage = engine::context().stage;
    engine::Scene* scene = stage ? stage->runningScene() : nullptr;
    if (!scene) {
        DL_LOGW(kTag, "no running scene for the grown-ups' check: nothing opened");
        return;
    }
    for (engine::Node* child : scene->children())
        if (dynamic_cast<ParentalGate*>(child)) return;
    if (ParentalGate* gate = create(std::move(passed))) scene->addChild(gate, kLocalZ);
}

ParentalGate* ParentalGate::create(std::function<void()> passed) {
    auto* gate = new ParentalGate();
    gate->passed_ = std::move(passed);
    return engine::finishCreate(gate, gate->init());
}

ParentalGate::~ParentalGate() = default;

bool ParentalGate::init() {
    if (!ColorLayer::init()) return false;
    setColor({0, 0, 0});
    setOpacity(kDimAlpha);
    setCascadesOpacity(false);  // the dimming is the layer's own; the panel stays opaque
    setName("ParentalGate");
    const engine::Size visible = engine::Scene::visibleSize();

    engine::Node* panel = engine::loadSceneNode(kSceneFile);
    if (panel) {
        addChild(panel);
        panel->setPosition(visible.width / 2.0f, visible.height / 2.0f);
        hold_ = kit::namedChildAs<engine::Button>(panel, "hold", kSceneFile);
        fill_ = kit::namedChild(panel, "fill", kSceneFile);
        if (auto* cancel = kit::namedChildAs<engine::Button>(panel, "cancel", kSceneFile)) {
            cancel->setTouchHandler([this](engine::Button*, engine::TouchEventType type) {
                if (type != engine::TouchEventType::Ended) return;
                feedback::playTouchSound(feedback::TouchSound::No);
                close();
            });
        }
    } else {
        DL_LOGW(kTag, "no gate panel %s: a touch anywhere closes the gate", kSceneFile);
    }
    if (hold_) {
        hold_->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { holdEvent(sender, type); });
    }
    // Sets the bar to zero width at the start, whatever scale the scene file gave it.
    showProgress();

    // Every touch outside the panel's buttons stops here.
    engine::listenToTouches(this, true, engine::claimingEveryTouch([this](const engine::Touch&) {
        if (!hold_) close();  // a gate that cannot be passed must not trap the child
    }));
    if (engine::EventDispatcher* events = engine::context().events) {
        auto* keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [this](engine::KeyCode key) {
            if (key == engine::KeyCode::Back) close();
        };
        events->addListener(keys, this);
    }
    // Runs from the start, but tick returns at once until holdEvent sets holding_.
    schedule([this](float dt) { tick(dt); }, 0.0f, kTimerKey);
    return true;
}

void ParentalGate::onEnter() {
    ColorLayer::onEnter();
    pauseBelow();
}

// Covers a scene that goes away while the gate is open. After close() the list is already empty
// and this resumes nothing.
void ParentalGate::onExit() {
    resumeBelow();
    ColorLayer::onExit();
}

void ParentalGate::holdEvent(engine::Button* sender, engine::TouchEventType type) {
    switch (type) {
        case engine::TouchEventType::Began:
            holding_ = true;
            held_ = 0.0f;
            break;
        case engine::TouchEventType::Moved:
            // Sliding off the button starts the count again.
            if (!sender->isHighlighted()) {
                // Sliding back onto the button does not resume the hold: holding_ becomes true
                // again only with a new Began.
                holding_ = false;
                held_ = 0.0f;
            }
            break;
        default:  // lifted before the end, on or off the button
            holding_ = false;
            held_ = 0.0f;
            break;
    }
    showProgress();
}

void ParentalGate::tick(float dt) {
    if (!holding_ || done_) return;
    held_ += dt;
    showProgress();
    // With the slack, a sum of 2.9995 passes (3.0005) while 2.998 waits for another tick (2.999).
    // The bar is updated first, so it is full when the gate passes.
    if (held_ + kHoldSlack >= kHoldSeconds) pass();
}

void ParentalGate::showProgress() {
    // A hold of 1.5 seconds gives a half-width bar; the clamp keeps a last long frame from
    // stretching it past full.
    if (fill_) fill_->setScaleX(std::clamp(held_ / kHoldSeconds, 0.0f, 1.0f));
}

void ParentalGate::pass() {
    engine::RefPtr<ParentalGate> self(this);  // the guarded function may replace the scene
    // Taken out before close(), which clears passed_. The function runs last, when the gate is off
    // the scene and the siblings are resumed.
    std::function<void()> passed = std::move(passed_);
    passed_ = nullptr;
    feedback::playTouchSound(feedback::TouchSound::Yes);
    close();
    if (passed) passed();
}

// done_ makes a second call harmless and stops tick. Dropping passed_ here is what makes a cancel
// run nothing.
void ParentalGate::close() {
    if (done_) return;
    done_ = true;
    holding_ = false;
    passed_ = nullptr;
    unschedule(kTimerKey);
    resumeBelow();
    removeFromParent();
}

void ParentalGate::pauseBelow() {
    engine::Node* host = parent();
    if (!host) return;
    for (engine::Node* sibling : host->children()) {
        // Siblings that were paused already are left out of the list, so that resumeBelow does not
        // wake something another part of the game had paused.
        if (sibling == this || sibling->isPaused()) continue;
        sibling->pause();
        // The list holds references, so a sibling removed from the scene in the meantime can still
        // be resumed.
        paused_.emplace_back(sibling);
    }
}

void ParentalGate::resumeBelow() {
    for (engine::RefPtr<engine::Node>& node : paused_) node->resume();
    paused_.clear();
}
