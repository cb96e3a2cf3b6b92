/*
 * Two vectors filled in step tie each button to its palette number: take() rebuilds both,
 * touchBegan() reads them by one shared index, and touchEnded() resets the scales. The nodes are
 * held as plain pointers, so take() must run again if the children change.
 */
#include "game/boards/ColourButtons.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/boards/Palette.h"

namespace boards {

void ColourButtons::take(engine::Node* penNode, const char* logTag) {
    buttons_.clear();
    numbers_.clear();
    if (!penNode) return;  // the board's node lookup said so
    for (engine::Node* button : penNode->children()) {
        const int number = colourNumberFromName(button->name(), 0);
        if (number == 0)
            DL_LOGW(logTag, "colour button \"%s\" is not named 1 to 20: touching it keeps the current colour",
                    button->name().c_str());
        buttons_.push_back(button);
        numbers_.push_back(number);
    }
}

bool ColourButtons::touchBegan(engine::Vec2 location, engine::Sprite* pen, int& colourNumber) {
    bool hit = false;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        engine::Node* button = buttons_[i];
        // Number 0 skips a badly named button. A hit does not end the loop: where the boxes of "3"
        // and then "7" overlap, both shrink and the colour ends as 7.
        if (numbers_[i] == 0 || !button->boundingBox().containsPoint(location)) continue;
        if (auto* picture = dynamic_cast<engine::Sprite*>(button); picture && pen && picture->spriteFrame())
            pen->setSpriteFrame(picture->spriteFrame());
        button->setScale(0.9f);
        colourNumber = numbers_[i];
        hit = true;
    }
    return hit;
}

void ColourButtons::touchEnded() {
    for (engine::Node* button : buttons_) button->setScale(1.0f);
}

}  // namespace boards
