/*
 * Turns touches into strokes and button presses into board actions. A touch enters by touchBegan()
 * or bucketBegan(), goes on through touchMoved() and must finish with touchEnded() or
 * touchCancelled(), which reset the state it left. Both beginnings go through pickAt(), so colours
 * are picked alike; dotPending_ and drawing_ tell the end of the touch what it may add or take
 * back.
 */
#include "game/boards/BoardCore.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/ui/Button.h"
#include "game/boards/Palette.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ShowGoogleAdv.h"

namespace boards {

BoardCore::BoardCore() : palette_(makePalette()), colourNumber_(kStartColour) {}

// Colour numbers count from 1: number 19 reads index 18. The number must stay between 1 and the
// palette's size, as nothing checks it here.
engine::Color4F BoardCore::colour() const { return palette_[static_cast<std::size_t>(colourNumber_ - 1)]; }

// Needs strokes_, which the callers check first. The pen and the strokes may have different
// parents, so the point goes through world coordinates.
engine::Vec2 BoardCore::penPoint(engine::Vec2 location) {
    if (!pen_ || !pen_->parent()) return strokes_->convertToNodeSpace(location);
    pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
    return strokes_->convertToNodeSpace(pen_->parent()->convertToWorldSpace(pen_->position()));
}

bool BoardCore::pickAt(engine::Vec2 location) {
    if (pen_ && pen_->parent()) pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
    bool pickedColour = false;
    if (!colourButtons_.buttons().empty()) {
        // The buttons' boxes are in their parent's coordinates ("penNode").
        const engine::Node* holder = colourButtons_.buttons().front()->parent();
        pickedColour =
            colourButtons_.touchBegan(holder ? holder->convertToNodeSpace(location) : location, pen_, colourNumber_);
        if (pickedColour) feedback::playTouchSound(feedback::TouchSound::Pick);
    }
    // Cleared for each new touch; touchBegan() sets it again afterwards, while a bucket touch
    // leaves it false.
    dotPending_ = false;
    return pickedColour;
}

void BoardCore::bucketBegan(engine::Vec2 location, const std::function<void(engine::Vec2, engine::Color4F)>& fill) {
    // The pick comes first in the test, so colours can be chosen even on a board without strokes.
    if (pickAt(location) || !strokes_) return;
    const engine::Vec2 at = penPoint(location);
    if (hasPaper_ && !paper_.containsPoint(at)) return;
    if (fill) fill(at, colour());
}

void BoardCore::touchBegan(engine::Vec2 location, float radius) {
    radius_ = radius;
    // Picked before the stroke begins, so that the stroke already has the new colour.
    const bool pickedColour = pickAt(location);
    if (!strokes_) return;
    strokes_->beginStroke(colour(), radius_);
    drawing_ = true;
    downAt_ = penPoint(location);
    dotPending_ = !pickedColour && (!hasPaper_ || paper_.containsPoint(downAt_));
}

bool BoardCore::paintShows(engine::Vec2 at) const {
    // The paper is widened by the radius, since paint centred just outside still reaches in: with
    // the left edge at 0 and a radius of 10, x = -10 passes and x = -11 does not.
    if (hasPaper_ && (at.x < paper_.minX() - radius_ || at.x > paper_.maxX() + radius_ ||
                      at.y < paper_.minY() - radius_ || at.y > paper_.maxY() + radius_))
        return false;
    return !paintShows_ || paintShows_(at, radius_);
}

bool BoardCore::anySegmentShows(const std::vector<engine::Segment>& segments) const {
    // Points along each segment, at most a point apart, so that no part of it is missed.
    for (const engine::Segment& segment : segments) {
        const engine::Vec2 step = segment.to - segment.from;
        // A segment 2.5 long gives n = 3, so four points about 0.83 apart. One of length 0 gives n
        // = 1, which keeps the division below valid.
        const int n = std::max(1, static_cast<int>(std::ceil(step.length())));
        for (int i = 0; i <= n; ++i)
            if (paintShows(segment.from + step * (static_cast<float>(i) / static_cast<float>(n)))) return true;
    }
    return false;
}

void BoardCore::touchEnded() {
    colourButtons_.touchEnded();
    if (strokes_ && !strokes_->empty()) {
        const std::vector<engine::Segment>& drawn = strokes_->newestSegments();
        // The dot is a segment of no length. In the other branch drawing_ matters: after a bucket
        // touch the newest stroke is an older one, which must not be undone.
        if (drawn.empty()) {
            // A tap: its stroke is still the newest and holds nothing.
            if (dotPending_ && (!paintShows_ || paintShows_(downAt_, radius_))) strokes_->addSegment(downAt_, downAt_);
        } else if (drawing_ && !anySegmentShows(drawn)) {
            // Paint that shows nowhere would be taken by the next Undo with nothing
            // changing on screen: the touch leaves nothing.
            strokes_->undoStroke();
        }
    }
    dotPending_ = false;
    drawing_ = false;
}

// What the touch has drawn so far stays: its stroke is neither tested nor undone.
void BoardCore::touchCancelled() {
    colourButtons_.touchEnded();
    dotPending_ = false;
    drawing_ = false;
}

void BoardCore::touchMoved(engine::Vec2 location, engine::Vec2 delta) {
    if (!strokes_) return;
    const engine::Vec2 p = penPoint(location);
    // A clear during the touch took its stroke: the rest of the touch is a new one.
    if (strokes_->empty()) strokes_->beginStroke(colour(), radius_);
    // With p at (100, 50) and a delta of (4, 0), the segment runs from (96, 50) to (100, 50).
    strokes_->addSegment(p - delta, p);
}

void BoardCore::buttonEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    const std::string& name = button->name();
    if (name == "Return") {
        feedback::playTouchSound(feedback::TouchSound::Undo);
        if (strokes_) strokes_->undo();
    } else if (name == "remove") {
        feedback::playTouchSound(feedback::TouchSound::Clear);
        if (strokes_) strokes_->clear();
    } else {
        // Every action registered under the name runs, in the order of the onButton() calls; an
        // unknown name does nothing.
        for (const auto& [actionName, action] : actions_)
            if (actionName == name) action(button);
    }
}

bool BoardCore::leaveFor(engine::Button* sender, engine::Scene* next) {
    engine::Stage* stage = engine::context().stage;
    // Checked before the button is disabled, so that a failed leave keeps it usable.
    if (!next || !stage) return false;
    if (sender) sender->setEnabled(false);
    feedback::playTouchSound(feedback::TouchSound::Tap);
    ShowGoogleAdv::showGoogle();
    stage->replaceScene(next);
    return true;
}

}  // namespace boards
