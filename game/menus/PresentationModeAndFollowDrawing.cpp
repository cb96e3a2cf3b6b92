/*
 * Builds both lesson layers up front and switches between them by moving them. Their x positions
 * are the state: 0 is on the canvas, the canvas width is parked, and traceShown() reads the answer
 * back from there instead of keeping a flag. A switch of layers therefore has to be followed by
 * markTabs(), which derives the tab pictures from that position. Button presses and the Back key
 * both come through btnEvent(), which switches layers or hands over to goHome().
 */
#include "game/menus/PresentationModeAndFollowDrawing.h"

#include "engine/base/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/kit/BackKey.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/TraceCoach.h"
#include "game/lessons/TraceHint.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"
#include "game/settings/LeftHand.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "lesson";
constexpr const char* kSceneFile = "res/PresentationModeAndFollowDrawingLayer.csb";
constexpr const char* kButtons[] = {"Home", "PresentationMode", "FollowDrawing"};
// The buttons lie above both lesson layers, also above a demonstration built again.
constexpr int kButtonsLocalZ = 1;

// The tab that is on shows its full-colour picture, the other its pale one.
struct TabPictures {
    const char* on;
    const char* off;
};
constexpr TabPictures kDemoTabPictures{"res/Img/Lesson/watch_r.png", "res/Img/Lesson/watch_p.png"};
constexpr TabPictures kTraceTabPictures{"res/Img/Lesson/trace_r.png", "res/Img/Lesson/trace_p.png"};

void showTabLook(engine::Button* tab, const TabPictures& pictures, bool on) {
    if (tab) tab->loadNormalPicture(on ? pictures.on : pictures.off);
}


}  // namespace

engine::Scene* PresentationModeAndFollowDrawing::createScene(std::string pictureName, std::string selectorMode) {
    PresentationModeAndFollowDrawing* layer = create(std::move(pictureName), std::move(selectorMode));
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

PresentationModeAndFollowDrawing* PresentationModeAndFollowDrawing::create(std::string pictureName,
                                                                           std::string selectorMode) {
    auto* layer = new PresentationModeAndFollowDrawing();
    layer->pictureName_ = std::move(pictureName);
    // A mode other than "2" becomes "1", so "3" or an empty string opens on the demonstration.
    // Both members are set before init(), which builds the screen from them.
    layer->selectorMode_ = selectorMode == "2" ? "2" : "1";
    return engine::finishCreate(layer, layer->init());
}

bool PresentationModeAndFollowDrawing::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();
    // The width is the parking distance: on a canvas 1136 wide a hidden layer sits at x = 1136.
    // The fixed size stands in when there is no stage.
    visibleSize_ = services.stage ? services.stage->visibleSize() : engine::Size(1136.0f, 640.0f);

    traceLayer_ = FollowDrawing::createScene(pictureName_);
    demoLayer_ = PresentationModeGame::createScene(pictureName_);
    // Both layers are needed, since showTrace() and showDemonstration() use them without null
    // checks; a screen with only one of them is given up.
    if (!traceLayer_ || !demoLayer_) {
        DL_LOGE(kTag, "the lesson layers of picture \"%s\" could not be built", pictureName_.c_str());
        return false;
    }
    addChild(traceLayer_);
    traceLayer_->setPositionX(visibleSize_.width);
    TraceHint::attachTo(traceLayer_);  // looks on; changes nothing in the trace
    TraceCoach::attachTo(traceLayer_);  // start dots, the guide's fading, the finish count
    addChild(demoLayer_);
    demoLayer_->setPosition(0.0f, 0.0f);

    auto handler = [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); };
    engine::Node* root = engine::loadSceneNode(kSceneFile);
    // Left-handed: the tabs, Home, "Next", the progress marks and the waiting pen change
    // sides; the picture, the guide and the hints stay where they are.
    for (engine::Node* layerRoot : traceLayer_->children()) corner::mirrorForLeftHand(layerRoot, {"Pen"}, {"process_GB", "process"});
    for (engine::Node* layerRoot : demoLayer_->children()) corner::mirrorForLeftHand(layerRoot, {"Next"});
    if (root) {
        corner::mirrorForLeftHand(root, {"Home", "PresentationMode", "FollowDrawing"});
        addChild(root, kButtonsLocalZ);
        for (const char* name : kButtons) {
            auto* button = dynamic_cast<engine::Button*>(root->getChildByName(name));
            if (!button) {
                DL_LOGW(kTag, "%s lacks \"%s\"", kSceneFile, name);
                continue;
            }
            button->setTouchHandler(handler);
            if (button->name() == "PresentationMode") demoTab_ = button;
            if (button->name() == "FollowDrawing") traceTab_ = button;
            if (button->name() == "Home") home_ = button;
        }
    }
    if (home_) {
        // Back is the way Home goes.
        kit::onBackKey(this, [this] {
            // Goes through btnEvent() like a real press, so the tap sound and goHome() follow.
            // kit::tappable is asked first, because a key press does not pass through the button's
            // own touch handling.
            if (kit::tappable(home_)) btnEvent(home_, engine::TouchEventType::Ended);
        });
    } else {
        // Reached in two cases, a scene that did not load and a scene without the button; the log
        // text tells them apart by root.
        const std::string leadsTo = "the picture selector in mode " + selectorMode_;
        navigation::keepWayBack(this, kTag, kSceneFile, root ? "has no \"Home\" button" : "could not be built",
                                leadsTo.c_str(), handler);
    }

    // showTrace() marks the tabs itself; in the other case the layers already stand right and only
    // the tab pictures are still to be set.
    if (selectorMode_ == "2")
        showTrace();
    else
        markTabs();
    // The picture's name, then what the shown tab is for.
    Speaker::say(lessonformat::voicePictureNameKey(navigation::storedCategory(), pictureName_));
    // Has to follow the choice of layer above, because traceShown() reads the position set there.
    Speaker::sayNext(traceShown() ? lessonformat::voiceTraceKey(navigation::storedCategory(), pictureName_)
                                  : std::string(lessonformat::kVoiceWatch));
    return true;
}

void PresentationModeAndFollowDrawing::showTrace() {
    traceLayer_->setPositionX(0.0f);
    demoLayer_->setPositionX(visibleSize_.width);
    // Off the canvas the pen would draw on unseen; showDemonstration() resumes it.
    demoLayer_->drawPenPause();
    markTabs();
}

void PresentationModeAndFollowDrawing::showDemonstration() {
    // A finished demonstration already on the canvas is watched again from the start.
    if (!traceShown() && demoLayer_->isFinished()) {
        replayDemonstration();
        return;
    }
    traceLayer_->setPositionX(visibleSize_.width);
    demoLayer_->setPositionX(0.0f);
    demoLayer_->drawPenResume();
    markTabs();
}

void PresentationModeAndFollowDrawing::replayDemonstration() {
    // Built before the old layer is removed, so a failure leaves the screen as it was.
    PresentationModeGame* fresh = PresentationModeGame::createScene(pictureName_);
    if (!fresh) {
        DL_LOGW(kTag, "the demonstration of \"%s\" could not be built again: the finished one stays",
                pictureName_.c_str());
        return;
    }
    removeChild(demoLayer_);
    // The old layer may be gone after removeChild, so the pointer must move on at once; btnEvent()
    // reads demoLayer_ again right after a replay.
    demoLayer_ = fresh;
    // Its "Next" takes the hand's side, as the first one's did.
    for (engine::Node* layerRoot : demoLayer_->children()) corner::mirrorForLeftHand(layerRoot, {"Next"});
    addChild(demoLayer_);
    demoLayer_->setPosition(0.0f, 0.0f);
    DL_LOGI(kTag, "the demonstration of \"%s\" starts again", pictureName_.c_str());
}

// The exact comparison works because the layers are put in one step at 0 or at the canvas width,
// not slid through the values between.
bool PresentationModeAndFollowDrawing::traceShown() const { return traceLayer_ && traceLayer_->positionX() == 0.0f; }

void PresentationModeAndFollowDrawing::markTabs() {
    const bool trace = traceShown();
    showTabLook(demoTab_, kDemoTabPictures, !trace);
    showTabLook(traceTab_, kTraceTabPictures, trace);
}

void PresentationModeAndFollowDrawing::btnEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    const std::string& name = button->name();
    feedback::playTouchSound(feedback::TouchSound::Tap);
    if (name == "FollowDrawing") {
        showTrace();
        Speaker::say(lessonformat::voiceTraceKey(navigation::storedCategory(), pictureName_));
    } else if (name == "PresentationMode") {
        showDemonstration();
        // Asked after the switch: a replay has put a fresh layer here, so the prompt is spoken; a
        // finished demonstration that was just brought back, or could not be built again, gets no
        // prompt.
        if (!demoLayer_->isFinished()) Speaker::say(lessonformat::kVoiceWatch);
    } else if (name == "Home")
        goHome(button, selectorMode_);
}

void PresentationModeAndFollowDrawing::goHome(engine::Button* home, const std::string& mode) {
    // The scene is built first and Home is disabled only once both scene and stage are there, so a
    // failure leaves the button working. The method is static and uses no member, so it can serve
    // without an object of this class.
    engine::Scene* scene = navigation::selectorSceneOnStoredCategory(mode);
    engine::Stage* stage = engine::hasContext() ? engine::context().stage : nullptr;
    if (!scene || !stage) {
        DL_LOGW(kTag, "Home: the picture selector (mode %s) could not be built; the screen stays", mode.c_str());
        return;
    }
    home->setEnabled(false);
    ShowGoogleAdv::showGoogle();
    stage->replaceScene(scene);
}
