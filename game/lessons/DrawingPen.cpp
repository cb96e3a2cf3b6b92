/*
 * Passes a pen's segment on to its draw node, or drops it when none is set.
 */
#include "game/lessons/DrawingPen.h"

#include "engine/scene/DrawNode.h"

void DrawingPen::drawSegment(engine::Vec2 from, engine::Vec2 to, float segmentRadius,
                             engine::Color4F segmentColour) const {
    if (drawNode) drawNode->drawSegment(from, to, segmentRadius, segmentColour);
}
