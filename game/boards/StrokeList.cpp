/*
 * Keeps strokes_ in step with the holder's children: start() adds a node to both, while undo() and
 * clear() take it from both. Drawing goes to the newest node.
 */
#include "game/boards/StrokeList.h"

#include <cassert>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"

namespace boards {

engine::DrawNode* StrokeList::start() {
    assert(holder_ && "a stroke list needs its holder before the first stroke");
    engine::DrawNode* stroke = engine::DrawNode::create(2.0f);
    holder_->addChild(stroke);
    strokes_.push_back(stroke);
    return stroke;
}

void StrokeList::drawSegment(engine::Vec2 from, engine::Vec2 to, float radius, engine::Color4F colour) {
    engine::DrawNode* stroke = last();
    if (!stroke) stroke = start();
    stroke->drawSegment(from, to, radius, colour);
}

bool StrokeList::undo() {
    if (strokes_.empty()) return false;
    engine::DrawNode* stroke = strokes_.back();
    // Leaves the list before the holder lets go of the node, so strokes_ never keeps a pointer to
    // a removed child.
    strokes_.pop_back();
    holder_->removeChild(stroke);
    return true;
}

void StrokeList::clear() {
    // Oldest first: each one is then found at the front of the holder's children.
    for (engine::DrawNode* stroke : strokes_) holder_->removeChild(stroke);
    strokes_.clear();
}

}  // namespace boards
