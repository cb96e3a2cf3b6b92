/*
 * Loads the menu scene, finds its buttons by name and gives them one shared handler that picks the
 * next screen from the name of the button pressed. init() does the set-up in an order that
 * matters: some nodes lend their position to others before they are removed, and the sound switch
 * is made before its state is applied. The switch and the exit dialog are children of the layer,
 * not of the loaded scene, so they do not depend on that scene. exitDialog_ doubles as the flag
 * for an open dialog, which the Back key and the dialog's buttons share.
 */
#include "game/menus/PlayGameLayer.h"

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/PlatformSystem.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/host/StoreAddress.h"
#include "game/kit/NodeLookup.h"
#include "game/menus/ChildLock.h"
#include "game/menus/ParentalGate.h"
#include "game/navigation/Routes.h"
#include "game/settings/CornerSettings.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "menu";
constexpr const char* kMusic = "sounds/GB.mp3";
constexpr const char* kClick = "sounds/btnReady.mp3";
constexpr const char* kSoundKey = "soundsOn_Off";
constexpr const char* kBlockerPicture = "res/Img/ScrivletPalyGames/01.png";
constexpr const char* kBlockerName = "button";

using Handler = void (PlayGameLayer::*)(engine::Ref*, engine::TouchEventType);

void wire(engine::Button* button, PlayGameLayer* layer, Handler handler) {
    // A null button is let through, so a lookup that found nothing can be passed straight in. The
    // handler keeps a bare layer pointer, so a wired button must not be pressed after its layer is
    // gone.
    if (!button) return;
    button->setTouchHandler(
        [layer, handler](engine::Button* sender, engine::TouchEventType type) { (layer->*handler)(sender, type); });
}

}  // namespace

engine::Scene* PlayGameLayer::createScene() {
    PlayGameLayer* layer = create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

PlayGameLayer* PlayGameLayer::create() {
    auto* layer = new PlayGameLayer();
    return engine::finishCreate(layer, layer->init());
}

PlayGameLayer::~PlayGameLayer() {
    if (rootNode_) rootNode_->removeAllChildren();
}

bool PlayGameLayer::init() {
    if (!Layer::init()) return false;
    exitDialog_ = nullptr;
    engine::Context& services = engine::context();

    rootNode_ = engine::loadSceneNode(kSceneFile);
    if (rootNode_) {
        addChild(rootNode_);
    } else {
        DL_LOGW(kTag, "no menu scene %s: the menu shows only its sound switch", kSceneFile);
    }

    for (int i = 1; i <= 4; ++i)
        wire(kit::namedChildAs<engine::Button>(rootNode_, std::to_string(i), kSceneFile), this,
             &PlayGameLayer::playTouchEvent);
    wire(kit::namedChildAs<engine::Button>(rootNode_, "MoreGame_Button", kSceneFile), this,
         &PlayGameLayer::playTouchEvent);
    wire(kit::namedChildAs<engine::Button>(rootNode_, "OpenSavePng", kSceneFile), this,
         &PlayGameLayer::playTouchEvent);
    wire(kit::namedChildAs<engine::Button>(rootNode_, kCornerButton, kSceneFile), this, &PlayGameLayer::playTouchEvent);

    if (services.events) {
        auto* keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
        services.events->addListener(keys, this);
    }

    if (services.audio) services.audio->playMusic(kMusic, true);

    if (engine::Node* share = kit::namedChild(rootNode_, "WeiXin_share", kSceneFile)) {
        share->setLocalZOrder(10);
        wire(kit::namedChildAs<engine::Button>(share, "CircleFriends", kSceneFile), this,
             &PlayGameLayer::playTouchEvent);
        wire(kit::namedChildAs<engine::Button>(share, "Friends", kSceneFile), this, &PlayGameLayer::playTouchEvent);
    }

    // No stored choice, or no settings at all, counts as sound on.
    const bool soundOn = services.settings ? services.settings->getBool(kSoundKey, true) : true;

    soundSwitch_ = engine::Button::create("res/on1.png", "res/on2.png", "");
    // The anchor is removed at the end of init, so its position has to be read before that; the
    // same holds for "Close_Ad_Button" below. An anchor at x = 500 puts the switch at x = 470 on
    // the same height.
    if (engine::Node* anchor = kit::namedChild(rootNode_, "WeiXin_Button", kSceneFile))
        soundSwitch_->setPosition(anchor->positionX() - 30.0f, anchor->positionY());
    addChild(soundSwitch_);
    soundSwitch_->setName(kSoundKey);
    wire(soundSwitch_, this, &PlayGameLayer::sounds_On_Off_TouchEvent);

    applySound(soundOn);

    engine::Node* closeAd = kit::namedChild(rootNode_, "Close_Ad_Button", kSceneFile);
    if (engine::Node* more = rootNode_ ? rootNode_->getChildByName("MoreGame_Button") : nullptr; more && closeAd)
        more->setPosition(closeAd->positionX() - 20.0f, closeAd->positionY());

    for (const char* name : {"Close_Ad_Button", "Email_Button", "WeiXin_Button"})
        if (engine::Node* node = rootNode_ ? rootNode_->getChildByName(name) : nullptr) node->removeFromParent();
    return true;
}

// soundSwitch_ must exist by now, since it is used without a check; init() therefore creates the
// button before calling this.
void PlayGameLayer::applySound(bool on) {
    if (on) soundSwitch_->loadPictures("res/on1.png", "res/on2.png", "");
    else soundSwitch_->loadPictures("res/off1.png", "res/off2.png", "");
    // The master switch over the corner's music, effects and voice choices.
    corner::applyVolumes();
}

void PlayGameLayer::playTouchEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    if (engine::AudioEngine* audio = engine::context().audio) audio->playEffect(kClick, false, 1.0f, 0.0f, 1.0f);
    const std::string& name = button->name();
    // Names of one or two characters are the mode buttons: "4" has its own board, the others pass
    // their name on as the selector's mode. The longer names are told apart below.
    if (name.size() <= 2) {
        engine::Scene* next = name == "4" ? navigation::freeDrawingScene() : navigation::selectorScene(name);
        if (!next) return;  // logged: the menu stays usable
        // Disabled only once the next scene exists; done earlier, a failed build would leave a
        // dead button on a menu that stays.
        button->setEnabled(false);
        engine::context().stage->replaceScene(next);
    } else if (name == "MoreGame_Button") {
        // A way out of the app: behind the grown-ups' check in a gated build.
        ParentalGate::guard([] {
            // The lambda captures nothing, neither the layer nor the button, so it depends on
            // neither still being there when it runs.
            ShowGoogleAdv::showGoogle();
            PlatformSystem::getInstance()->onURL(storeDeveloperAddress());
        });
    } else if (name == kCornerButton) {
        // The grown-ups' corner, behind the grown-ups' check (in every build).
        ParentalGate::require([] {
            if (engine::Scene* corner = navigation::grownUpsCornerScene()) engine::context().stage->replaceScene(corner);
        });
    } else if (name == "OpenSavePng") {
        if (engine::Scene* next = navigation::galleryScene()) {
            button->setEnabled(false);
            engine::context().stage->replaceScene(next);
        }
    }
    // Other buttons ("CircleFriends", "Friends"): the click sound alone.
}

void PlayGameLayer::sounds_On_Off_TouchEvent(engine::Ref* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    engine::Settings* settings = engine::context().settings;
    // The new state is the opposite of the stored one. With nothing stored the old state reads as
    // on, so the first tap turns the sound off.
    const bool on = !(settings ? settings->getBool(kSoundKey, true) : true);
    // Stored before applySound, because corner::applyVolumes gets no argument that would tell it
    // the new state.
    if (settings) settings->setBool(kSoundKey, on);
    applySound(on);
}

void PlayGameLayer::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    if (exitDialog_) {
        // The dialog and its blocker go together; a blocker left behind would go on taking the
        // menu's touches.
        closeExitDialog();
        removeChildByName(kBlockerName);
        return;
    }
    openExitDialog();
}

void PlayGameLayer::openExitDialog() {
    const engine::Size visible = engine::Scene::visibleSize();
    // An invisible button over the canvas takes every touch beside the dialog.
    engine::Button* blocker = engine::Button::create(kBlockerPicture, kBlockerPicture, "");
    blocker->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    blocker->setName(kBlockerName);
    blocker->setOpacity(0);
    // Added before the dialog and with the same default z order, so the dialog comes to lie above
    // it and its buttons can be pressed.
    addChild(blocker);

    exitDialog_ = engine::loadSceneNode(kDialogFile);
    if (!exitDialog_) {
        // Without a dialog the blocker would leave the menu dead: Back still removes both.
        exitDialog_ = engine::Node::create();
        DL_LOGW(kTag, "no exit dialog %s: Back closes the empty dialog again", kDialogFile);
    }
    exitDialog_->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    addChild(exitDialog_);
    Speaker::say(lessonformat::kVoiceExit);

    engine::Node* bg = kit::namedChild(exitDialog_, "bg", kDialogFile);
    // Without "bg" there are no buttons to wire, but exitDialog_ is already set, so Back can still
    // close what was opened.
    if (!bg) return;
    // A bounce of 0.55 seconds in all: up to 1.2 times the size, down to 0.8, then to 1.0, which
    // must come last to leave the dialog at its true size.
    bg->runAction(engine::InSequence::create(engine::ScaleToFactor::create(0.3f, 1.2f),
                                             engine::ScaleToFactor::create(0.15f, 0.8f),
                                             engine::ScaleToFactor::create(0.1f, 1.0f)));
    if (auto* title = kit::namedChildAs<engine::Sprite>(bg, "title", kDialogFile))
        title->setTexture("res/Edit/title.png");
    wire(kit::namedChildAs<engine::Button>(bg, "Yes", kDialogFile), this, &PlayGameLayer::exitBtnEvent);
    wire(kit::namedChildAs<engine::Button>(bg, "No", kDialogFile), this, &PlayGameLayer::exitBtnEvent);
}

void PlayGameLayer::closeExitDialog() {
    if (!exitDialog_) return;
    exitDialog_->removeFromParent();
    // Cleared because the removal may destroy the node, and because null tells onKeyReleased that
    // the next Back opens a dialog.
    exitDialog_ = nullptr;
}

void PlayGameLayer::exitBtnEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    removeChildByName(kBlockerName);
    feedback::playTouchSound(button->name() == "Yes" ? feedback::TouchSound::Yes : feedback::TouchSound::No);
    if (button->name() == "Yes") {
        DL_LOGI(kTag, "the exit dialog was confirmed");
        // With the child lock on, the grown-ups' check comes first; the dialog closes.
        if (!ChildLock::leave()) closeExitDialog();
    } else if (button->name() == "No") {
        // The pressed button is part of the dialog and may go with it, so it is not used after
        // this call.
        closeExitDialog();
    }
}
