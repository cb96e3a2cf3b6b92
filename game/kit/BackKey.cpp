/*
 * Turns a release of the Back key into a call of the owner's action, and tells whether a button
 * could be tapped, so that an action can check its button first.
 */
#include "game/kit/BackKey.h"

#include "engine/app/Context.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"

namespace kit {

engine::KeyboardListener* onBackKey(engine::Node* owner, std::function<void()> action, bool swallow) {
    engine::EventDispatcher* events = engine::hasContext() ? engine::context().events : nullptr;
    if (!events || !owner) return nullptr;
    auto* keys = engine::KeyboardListener::create();
    keys->setSwallowKeys(swallow);
    keys->onKeyReleased = [action = std::move(action)](engine::KeyCode key) {
        // An empty action does nothing here, yet with swallow set its listener still holds keys
        // back.
        if (key == engine::KeyCode::Back && action) action();
    };
    events->addListener(keys, owner);
    return keys;
}

bool tappable(const engine::Button* button) {
    return button && button->isEnabled() && button->isTouchEnabled() && button->isVisibleInTree();
}

}  // namespace kit
