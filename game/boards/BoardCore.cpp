#include "game/boards/BoardCore.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/boards/Palette.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ShowGoogleAdv.h"

namespace boards {

BoardCore::BoardCore() : palette_(makePalette()), colourNumber_(kStartColour) {}

void BoardCore::touchBegan(engine::Vec2 location) {
    strokes_.start();
    if (pen_ && pen_->parent()) pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
    if (colourButtons_.buttons().empty()) return;
    // The buttons' boxes are in their parent's coordinates ("penNode").
    const engine::Node* holder = colourButtons_.buttons().front()->parent();
    if (colourButtons_.touchBegan(holder ? holder->convertToNodeSpace(location) : location, pen_, colourNumber_))
        feedback::playTouchSound(feedback::TouchSound::Pick);
}

void BoardCore::touchMoved(engine::Vec2 location, engine::Vec2 delta, float radius) {
    const engine::Node* holder = strokes_.holder();
    if (!holder) return;
    engine::Vec2 p = holder->convertToNodeSpace(location);
    if (pen_ && pen_->parent()) {
        pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
        p = holder->convertToNodeSpace(pen_->parent()->convertToWorldSpace(pen_->position()));
    }
    strokes_.drawSegment(p - delta, p, radius, palette_[static_cast<std::size_t>(colourNumber_ - 1)]);
}

void BoardCore::buttonEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    const std::string& name = button->name();
    if (name == "Return") {
        feedback::playTouchSound(feedback::TouchSound::Undo);
        strokes_.undo();
    } else if (name == "remove") {
        feedback::playTouchSound(feedback::TouchSound::Clear);
        strokes_.clear();
    } else {
        for (const auto& [actionName, action] : actions_)
            if (actionName == name) action(button);
    }
}

bool BoardCore::leaveFor(engine::Button* sender, engine::Scene* next) {
    engine::Stage* stage = engine::context().stage;
    if (!next || !stage) return false;
    if (sender) sender->setEnabled(false);
    feedback::playTouchSound(feedback::TouchSound::Tap);
    ShowGoogleAdv::showGoogle();
    stage->replaceScene(next);
    return true;
}

}  // namespace boards
