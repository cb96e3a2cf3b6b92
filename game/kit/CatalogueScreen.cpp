/*
 * Loads the scene file behind a catalogue screen, connects its buttons and carries out what they
 * ask for, such as leaving the screen or opening an entry's address. loadScreen has to succeed
 * first, since the child lookups start at the root it stores. wireButtons then collects the
 * category buttons that markChosenCategory switches. The language code must be set before
 * wireButtons, which picks the pictures by it.
 */
#include "game/kit/CatalogueScreen.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/PlatformSystem.h"
#include "game/kit/BackKey.h"
#include "game/kit/CatalogueCards.h"

namespace kit {
namespace {
constexpr const char* kTag = "catalogue";
}  // namespace

bool CatalogueScreen::loadScreen() {
    visibleSize_ = engine::Scene::visibleSize();
    data_ = MoreScene_Date::getInstance();
    root_ = engine::loadSceneNode(look_.sceneFile);
    if (!root_) return false;
    addChild(root_, 0);
    // A missing "bg" does not fail the load; bg_ is then null, and code that uses it has to test
    // for that.
    bg_ = childAs<engine::Sprite>(root_, "bg", look_.sceneFile);
    return true;
}

engine::Node* CatalogueScreen::cardTemplate() const { return childNamed(root_, "test", look_.sceneFile); }

bool CatalogueScreen::canBuildCards(const engine::Node* cardTemplate) const {
    if (!cardTemplate) DL_LOGW(kTag, "%s: no card template: the catalogue shows no cards", look_.sceneFile);
    return cardTemplate != nullptr;
}

void CatalogueScreen::wireButtons(const std::vector<const char*>& categories,
                                  const engine::Button::TouchHandler& handler) {
    if (auto* ret = childAs<engine::Button>(root_, "Return", look_.sceneFile)) {
        ret->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { close_Btn(b, t); });
        // Back is the way "Return" goes.
        onBackKey(this, [this, ret] {
            // Passes the button as the sender, so Back disables it and plays the same sound as a
            // tap would, and does nothing while the button is not tappable.
            if (tappable(ret)) close_Btn(ret, engine::TouchEventType::Ended);
        });
    }
    const bool useChinese = chinese();
    for (const char* name : categories) {
        auto* button = childAs<engine::Button>(root_, name, look_.sceneFile);
        // Skipping a missing button keeps null pointers out of categoryButtons_, which
        // markChosenCategory goes through without a test.
        if (!button) continue;
        button->setTouchHandler(handler);
        if (!useChinese) {
            const std::string img = std::string(look_.folder) + "Img/" + name;
            // For "PuzzleGames" below "MoreGames/" the normal picture is
            // "MoreGames/Img/PuzzleGames1e.png".
            button->loadPictures(img + "1e.png", img + "2e.png", img + "2e.png", look_.categoryPictures);
        }
        categoryButtons_.push_back(button);
    }
}

void CatalogueScreen::markChosenCategory(const std::string& name) {
    // The same pass enables the other buttons, so the category chosen before takes taps again.
    for (engine::Button* b : categoryButtons_) b->setEnabled(b->name() != name);
}

engine::Button* CatalogueScreen::addArrow(const char* name, engine::Vec2 at,
                                          const engine::Button::TouchHandler& handler) {
    const std::string img = std::string(look_.folder) + "Img/";
    engine::Button* arrow = engine::Button::create(img + "page1.png", img + "page2.png");
    arrow->setName(name);
    arrow->setPosition(at);
    arrow->setTouchHandler(handler);
    addChild(arrow);
    return arrow;
}

void CatalogueScreen::openEntry(const std::vector<game*>* entries, int index) const {
    if (!entries || index < 0 || static_cast<std::size_t>(index) >= entries->size()) return;
    // The host bridge opens only http and https addresses.
    PlatformSystem::getInstance()->onURL((*entries)[static_cast<std::size_t>(index)]->url_i);
}

bool CatalogueScreen::chinese() const { return usesChinese(languageCode_); }

void CatalogueScreen::close_Btn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    feedback::playTouchSound(feedback::TouchSound::No);
    // Disabled before the pop, so that another tap on the button does not pop a second scene.
    sender->setEnabled(false);
    engine::context().stage->popScene();
}

}  // namespace kit
