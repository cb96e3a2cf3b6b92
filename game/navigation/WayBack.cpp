#include "game/navigation/WayBack.h"

#include <utility>

#include "engine/app/Context.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/ColorLayer.h"

namespace navigation {
namespace {

constexpr const char* kHomePicture = "res/Img/UI/homeBtn_r.png";
constexpr const char* kHomePressedPicture = "res/Img/UI/homeBtn_c.png";
// Without its picture the button is still a square a finger can find.
constexpr float kBareSide = 100.0f;

}  // namespace

engine::Button* addWayBack(engine::Node* screen, engine::Button::TouchHandler handler) {
    engine::Button* home = engine::Button::create(kHomePicture, kHomePressedPicture);
    home->setName("Home");
    if (home->contentSize().width <= 0.0f || home->contentSize().height <= 0.0f) {
        home->setContentSize({kBareSide, kBareSide});
        home->addChild(engine::ColorLayer::create(engine::Color4B{255, 170, 40, 255}, kBareSide, kBareSide));
    }
    home->setPosition(kFallbackHomeX, kFallbackHomeY);
    home->setTouchHandler(handler);
    // Over everything the screen has, so that no leftover of its scene file takes the touch.
    screen->addChild(home, kFallbackHomeLocalZ);
    if (engine::EventDispatcher* events = engine::hasContext() ? engine::context().events : nullptr) {
        auto* keys = engine::KeyboardListener::create();
        // Only while a finger could tap the button (not once a first press disabled it,
        // nor while a save hides it).
        keys->onKeyReleased = [home, handler](engine::KeyCode key) {
            if (key == engine::KeyCode::Back && home->isEnabled() && home->isTouchEnabled() &&
                home->isVisibleInTree() && handler)
                handler(home, engine::TouchEventType::Ended);
        };
        events->addListener(keys, screen);
    }
    return home;
}

engine::Button* keepWayBack(engine::Node* screen, const char* tag, const std::string& sceneFile, const char* why,
                            const char* leadsTo, engine::Button::TouchHandler handler) {
    engine::Button* home = addWayBack(screen, std::move(handler));
    DL_LOGW(tag, "%s %s: a Home button of the screen's own and the Back key lead to %s", sceneFile.c_str(), why,
            leadsTo);
    return home;
}

}  // namespace navigation
