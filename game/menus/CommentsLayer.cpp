#include "game/menus/CommentsLayer.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/PlatformSystem.h"
#include "game/host/StoreAddress.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"
#include "game/menus/ParentalGate.h"

namespace {

constexpr const char* kTag = "rating";
// This key and the next live in the stored settings: under another name the count would start from
// 0 and a stored isDone would no longer be found.
constexpr const char* kCountKey = "GameCount";
constexpr const char* kDoneKey = "isDone";
constexpr std::uint8_t kDimAlpha = 150;

}  // namespace

bool CommentsLayer::IsShowComment(int threshold, std::function<void()> callback) {
    CommentsLayer* window = createLayer(threshold, std::move(callback));
    if (!window) return false;
    engine::Stage* stage = engine::context().stage;
    engine::Scene* scene = stage ? stage->runningScene() : nullptr;
    if (!scene) {
        // Nowhere to show it: the caller goes on as if it was not due.
        DL_LOGW(kTag, "no running scene for the rating prompt");
        return false;
    }
    scene->addChild(window, kLocalZ);
    return true;
}

CommentsLayer* CommentsLayer::createLayer(int threshold, std::function<void()> callback) {
    auto* window = new CommentsLayer();
    window->closeCallback_ = std::move(callback);
    window->showThreshold_ = threshold;
    return engine::finishCreate(window, window->init());
}

CommentsLayer::~CommentsLayer() = default;

bool CommentsLayer::init() {
    engine::Settings* settings = engine::context().settings;
    const bool done = settings && settings->getBool(kDoneKey, false);
    if (!ColorLayer::init() || done) return false;
    const int count = settings ? settings->getInteger(kCountKey, 0) : 0;
    if (count + 1 < showThreshold_) {
        if (settings) settings->setInteger(kCountKey, count + 1);
        return false;
    }

    setColor({0, 0, 0});
    setOpacity(kDimAlpha);
    setCascadesOpacity(false);  // the dimming is the layer's own; the window stays opaque
    visibleSize_ = engine::Scene::visibleSize();

    engine::listenToTouches(this, true, engine::claimingEveryTouch([this](const engine::Touch&) {
        if (!hasButtons_) close();  // a damaged window must still let the child go on
    }));
    // Back is "cancel"; the screen below must not go back as well.
    kit::onBackKey(this, [this] { close(); }, /*swallow=*/true);

    engine::Node* window = engine::loadSceneNode(kSceneFile);
    if (!window) {
        DL_LOGW(kTag, "no rating window %s: a touch anywhere closes the prompt", kSceneFile);
        return true;
    }
    addChild(window);
    window->setPosition(visibleSize_.width / 2.0f, visibleSize_.height / 2.0f);
    window->setName("CommentsLayer");

    auto wire = [this, window](const char* name, const char* normal, const char* pressed) {
        engine::Button* button = kit::namedChildAs<engine::Button>(window, name, kSceneFile);
        if (!button) return;
        button->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { myBtnCallback(sender, type); });
        button->loadPictures(normal, pressed, "");
        hasButtons_ = true;
    };
    wire("cancel", "commentsWindow/e_cancelBtn_r.png", "commentsWindow/e_cancelBtn_c.png");
    wire("rate", "commentsWindow/e_rateBtn_r.png", "commentsWindow/e_rateBtn_c.png");
    if (auto* title = kit::namedChildAs<engine::Sprite>(window, "title", kSceneFile))
        title->setTexture("commentsWindow/title_3.png");
    return true;
}

void CommentsLayer::myBtnCallback(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    const bool rate = button && button->name() == "rate";
    feedback::playTouchSound(rate ? feedback::TouchSound::Yes : feedback::TouchSound::No);
    if (rate) {
        // A way out of the app: behind the grown-ups' check in a gated build (the window
        // stays open under it until the check is passed or cancelled).
        ParentalGate::guard([self = engine::RefPtr<CommentsLayer>(this)] {
            PlatformSystem::getInstance()->onURL(storeDetailsAddress());
            if (engine::Settings* settings = engine::context().settings) settings->setBool(kDoneKey, true);
            self->close();
        });
        return;
    }
    close();
}

void CommentsLayer::close() {
    // Kept alive to the end of this call: the callback may replace the scene.
    engine::RefPtr<CommentsLayer> self(this);
    // Taken out of the member first, so a second close, even one made from within the callback,
    // finds nothing to run.
    std::function<void()> callback = std::move(closeCallback_);
    closeCallback_ = nullptr;
    if (callback) callback();
    removeFromParent();
}
