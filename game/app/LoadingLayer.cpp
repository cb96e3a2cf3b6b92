/*
 * Plays the logo and hands over to the main menu. init() calls loadPlimoBox(), which builds the
 * nodes and sets the timers; everything later starts from one of these, from the box timeline's
 * event or from the Back key. The event reaches onFrameEvent(), which starts the pop-up, the
 * sounds and the bursts. Two flags, animation finished and loads finished, decide the hand-over:
 * isEndanimation() and loadingCallback() each look at the other's flag, and the later one calls
 * switchingScenarios().
 */
#include "game/app/LoadingLayer.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"
#include "game/menus/PlayGameLayer.h"
#include "game/navigation/Routes.h"

namespace {

constexpr const char* kTag = "logo";
constexpr const char* kSceneFile = "Loading/LoadingLayer.csb";
constexpr const char* kBoxTimeline = "Loading/Box.csb";
constexpr const char* kAtlas = "Loading/Plist.plist";
constexpr const char* kSoundGb = "Loading/sound/gb.mp3";
constexpr const char* kSoundBox = "Loading/sound/plimo box.mp3";
constexpr const char* kSoundTivorandel = "Loading/sound/tivorandel.mp3";
constexpr const char* kBurstKey = "createZhi";

// Without an audio engine the sound is skipped, so callers need no check of their own.
void playEffect(const char* path) {
    if (engine::AudioEngine* audio = engine::context().audio) audio->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

LoadingLayer* LoadingLayer::create() {
    auto* layer = new LoadingLayer();
    return engine::finishCreate(layer, layer->init());
}

// The warm-up is ended before the context check, so that it stops even when the engine's services
// are already gone. This also covers a scene destroyed before its hand-over.
LoadingLayer::~LoadingLayer() {
    warmUp_.end();
    if (!engine::hasContext()) return;
    engine::Context& services = engine::context();
    if (services.spriteFrames) services.spriteFrames->removeSpriteFramesFromFile(kAtlas);
    if (services.audio) services.audio->resumeAllEffects();
}

// Only a failing base scene gives false. A missing logo file does not, so the timers still bring
// the menu.
bool LoadingLayer::init() {
    if (!Scene::init()) return false;
    loadPlimoBox();
    return true;
}

void LoadingLayer::loadPlimoBox() {
    if (engine::Node* root = engine::loadSceneNode(kSceneFile)) {
        addChild(root, 0);
        boxNode_ = kit::namedChild(root, "Box", kSceneFile);
    } else {
        DL_LOGW(kTag, "no logo scene %s: the logo shows nothing, the menu still follows", kSceneFile);
    }
    if (boxNode_) {
        if (engine::Timeline* timeline = engine::loadSceneTimeline(kBoxTimeline)) {
            boxNode_->runAction(timeline);
            timeline->play(0, 90, false);
            // This handler is the way into onFrameEvent(): with no box or no timeline there is no
            // pop-up, no burst and no box sound, while the timers below run all the same.
            timeline->setFrameEventHandler([this](const engine::TimelineFrameEvent& e) { onFrameEvent(e); });
        }
        outerBoxNode_ = kit::namedChild(boxNode_, "OuterBoxNode", kSceneFile);
    }
    // A total of 0 is what isEndanimation() reads as nothing to wait for.
    loadTotal_ = 0;
    loadDone_ = 0;
    scheduleOnce([this](float dt) { loadstart(dt); }, 0.0f, "loadstart");
    scheduleOnce([this](float dt) { playSounds(dt); }, 0.5f, "playSounds");
    // skipAnimation() cancels this timer by its key, so the two strings must stay the same.
    scheduleOnce([this](float dt) { isEndanimation(dt); }, kAnimationSeconds, "isEndanimation");
    // Back is not dead here: it takes the child on to the menu (whose Back asks to leave).
    kit::onBackKey(this, [this] { skipAnimation(); });
    scheduleOnce([this](float dt) { warmMenuPictures(dt); }, kWarmUpSeconds, "warmMenuPictures");
    if (engine::AudioEngine* audio = engine::context().audio) {
        audio->preloadEffect(kSoundTivorandel);
        audio->preloadEffect(kSoundBox);
        audio->preloadEffect(kSoundGb);
    }
}

void LoadingLayer::onFrameEvent(const engine::TimelineFrameEvent& frame) {
    if (frame.name != "123") return;
    if (engine::Node* plimo = kit::namedChild(boxNode_, "Plimo", kSceneFile)) {
        const engine::Size visible = visibleSize();
        // Lowered by 30 on a wide view such as 1280 x 720, by 70 on a tall or square one.
        plimo->setPositionY(plimo->positionY() - (visible.width > visible.height ? 30.0f : 70.0f));
        plimo->runAction(engine::InSequence::create(engine::Wait::create(1.7f),
                                                    engine::RunCallback::create([this, plimo] { popUp(plimo); })));
    }
    // Run on the layer and not on Plimo, so the sounds come even when the figure is missing. The
    // box sound follows 1.8 s after the event, the second one 1.2 s later, at 3.0 s.
    runAction(engine::InSequence::create(engine::Wait::create(1.8f),
                                         engine::RunCallback::create([this] { playSoundPair(); })));
    schedule([this](float dt) { createZhi(dt); }, kBurstInterval, kBurstKey);
}

void LoadingLayer::popUp(engine::Node* plimo) {
    plimo->setVisible(true);
    engine::RotateByAngle* right = engine::RotateByAngle::create(0.3f, 10.0f);
    engine::RotateByAngle* left = engine::RotateByAngle::create(0.3f, -10.0f);
    // Each turn is undone by its reverse (+10, -10, -10, +10), so a round ends at the angle it
    // began with and the figure does not drift. A round lasts 1.2 + 4 x 0.3 + 0.5 = 2.9 s.
    plimo->runAction(engine::RepeatEndlessly::create(
        engine::InSequence::create(engine::ScaleToFactor::create(1.2f, 1.0f), right, right->reverse(), left,
                                   left->reverse(), engine::Wait::create(0.5f))));
}

void LoadingLayer::playSoundPair() {
    // The layer's own tag is the marker that the sounds have played: a second event frame plays
    // nothing. Setting another tag on this layer would let them play again.
    if (tag() != kSoundPlayedTag) {
        playEffect(kSoundBox);
        runAction(engine::InSequence::create(engine::Wait::create(1.2f),
                                             engine::RunCallback::create([] { playEffect(kSoundTivorandel); })));
    }
    setTag(kSoundPlayedTag);
}

void LoadingLayer::createZhi(float /*dt*/) {
    zhiCount_ += 1;
    // Calls 1 to 3 leave the timer running. The 4th stops it and sets the count back to 0, but
    // still throws its own scraps, which makes 4 x 20 = 80.
    if (zhiCount_ > 3) {
        zhiCount_ = 0;
        unschedule(kBurstKey);
    }
    // Tested after the counting, so that the timer stops after four calls even without the node.
    if (!outerBoxNode_) return;  // logged when the scene was built
    const engine::Size visible = visibleSize();
    const float w = visible.width, h = visible.height;
    for (int i = 0; i < kScrapsPerBurst; ++i) {
        engine::Sprite* scrap = engine::Sprite::create("Loading/Zhi" + std::to_string(std::rand() % 4 + 1) + ".png");
        if (!scrap) continue;  // logged by the texture cache
        scrap->setPosition(w / 2.0f, h / 2.0f + h / 32.0f);
        // About nine scraps in ten are tinted. Red and green fall in 120 to 249 and blue in 120 to
        // 219, so the casts to 8 bits lose nothing.
        if (engine::random01() < 0.9f) {
            const auto red = static_cast<std::uint8_t>(std::rand() % 130 + 120);
            const auto green = static_cast<std::uint8_t>(std::rand() % 130 + 120);
            const auto blue = static_cast<std::uint8_t>(std::rand() % 100 + 120);
            scrap->setColor(engine::Color3B{red, green, blue});
        }
        scrap->setScale(static_cast<float>(std::rand() % 5 + 4) / 10.0f);
        outerBoxNode_->addChild(scrap);
        const float height = static_cast<float>(std::rand() % 100) + h / 4.0f;
        // The landing places lie in a band 700 wide around the middle: with w = 1000 the offset is
        // 150 and x runs from 150 to 849.
        const float targetX = static_cast<float>(std::rand() % 700) + (w - 700.0f) / 2.0f;
        const float targetY = static_cast<float>(std::rand() % 200) + h / 9.0f;
        // The detaching sits in the same sequence as the jump, so each scrap removes itself when
        // it lands and the bursts leave no nodes behind.
        scrap->runAction(engine::InParallel::create(
            engine::SineEaseInOut::create(engine::InSequence::create(
                engine::JumpToPoint::create(1.5f, {targetX, targetY}, height, 1), engine::DetachFromParent::create())),
            engine::RotateToAngle::create(1.5f, 1500.0f),
            engine::OrbitTurn::create(0.5f, 10.0f, 0.0f, 45.0f, 180.0f, 90.0f, 0.0f)));
        // Raised 0.7 s into the 1.5 s flight. The action runs on the scrap itself, which is still
        // attached then.
        scrap->runAction(engine::InSequence::create(
            engine::Wait::create(0.7f), engine::RunCallback::create([scrap] { scrap->setGlobalZOrder(10000.0f); })));
    }
}

void LoadingLayer::playSounds(float /*dt*/) {
    DL_LOGI(kTag, "gb.mp3");
    playEffect(kSoundGb);
}

void LoadingLayer::loadstart(float /*dt*/) {
    engine::Context& services = engine::context();
    std::vector<std::string> images;
    loadingImgle(&images);
    for (const std::string& path : images) {
        loadTotal_ += 1;
        if (services.textures)
            services.textures->addImageAsync(path, [this](engine::Texture2D* t) { loadingCallback(t); });
    }
    // An atlas counts as one load, that of its picture. Its frame list is registered at once,
    // without waiting for the picture's callback.
    std::vector<std::string> atlases;
    loadingGraphImgle(atlases);
    for (const std::string& base : atlases) {
        loadTotal_ += 1;
        if (services.textures)
            services.textures->addImageAsync(base + ".png", [this](engine::Texture2D* t) { loadingCallback(t); });
        if (services.spriteFrames) services.spriteFrames->addSpriteFramesWithFile(base + ".plist");
    }
}

void LoadingLayer::loadingImgle(std::vector<std::string>* /*list*/) {}

void LoadingLayer::loadingGraphImgle(std::vector<std::string>& /*array*/) {}

// The texture is not looked at: a callback counts as a completion whatever it brings. With three
// loads, the third call sets the flag, and it hands over only if the animation has already ended.
void LoadingLayer::loadingCallback(engine::Texture2D* /*texture*/) {
    loadDone_ += 1;
    if (loadDone_ == loadTotal_) {
        isLoadFinished_ = true;
        if (isAnimationFinished_) switchingScenarios();
    }
}

void LoadingLayer::isEndanimation(float /*dt*/) {
    // The total is tested as well because isLoadFinished_ is set only by a load's callback, which
    // never comes when nothing was requested.
    if (isLoadFinished_ || loadTotal_ == 0) switchingScenarios();
    isAnimationFinished_ = true;
}

void LoadingLayer::skipAnimation() {
    if (isAnimationFinished_) return;
    // Cancelled first, or the timer would reach isEndanimation() a second time and hand over
    // again. With loads still pending, the call below only sets the flag.
    unschedule("isEndanimation");
    isEndanimation(0.0f);
}

// The order matters: the menu is built while the warmed pictures are still held, and only then
// does the warm-up let go of them.
void LoadingLayer::switchingScenarios() {
    ++handOvers_;
    // Through the route table where it is set: the browser build waits there for the
    // menu's files if they are not in yet.
    engine::Scene* menu = navigation::routes().mainMenu ? navigation::mainMenuScene() : PlayGameLayer::createScene();
    // The menu holds its pictures now; the cache need not keep them beyond its scene.
    warmUp_.end();
    if (engine::Stage* stage = engine::context().stage) stage->replaceScene(menu);
}

void LoadingLayer::warmMenuPictures(float /*dt*/) {
    if (warmUp_.started() || !engine::context().textures) return;
    std::string why;
    // Only the list of files is read here. Without it the logo goes on unchanged, and the menu
    // loads its own pictures when it is built.
    std::optional<std::vector<std::string>> pictures = engine::scenePictureFiles(PlayGameLayer::kSceneFile, &why);
    if (!pictures) {
        DL_LOGW(kTag, "the menu's pictures are not warmed ahead: %s: %s", PlayGameLayer::kSceneFile, why.c_str());
        return;
    }
    warmUp_.start(std::move(*pictures));
}
