// Straight moves: by an offset and to a point, in the target's parent coordinates.
//
// Both carry outside movement along: each step first adds to the start position whatever
// moved the node since the previous step (another action, a touch handler), so the move
// goes on from where the node was put instead of snapping back. Subclasses that draw the
// travelled path (the game's drawing moves) override update() and use the protected
// state below, keeping the same meaning.
#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveByOffset : public IntervalAction {
public:
    static MoveByOffset* create(float duration, Vec2 offset);
    // Start and previous position := the target's position.
    void startWithTarget(Node* target) override;
    // position = start + delta * t, after carrying outside movement into start.
    void update(float t) override;
    MoveByOffset* clone() const override;
    // The move by -offset.
    MoveByOffset* reverse() const override;

protected:
    MoveByOffset() = default;
    bool initWithDuration(float duration, Vec2 offset);

    Vec2 positionDelta_;     // the whole move
    Vec2 startPosition_;     // where the move started, plus outside movement so far
    Vec2 previousPosition_;  // where the last step put the node
};

class MoveToPoint : public MoveByOffset {
public:
    static MoveToPoint* create(float duration, Vec2 position);
    // As the base, then delta := end position - start position.
    void startWithTarget(Node* target) override;
    MoveToPoint* clone() const override;
    // Not reversible: null (logged).
    MoveByOffset* reverse() const override;

protected:
    MoveToPoint() = default;
    bool initWithDuration(float duration, Vec2 position);

    Vec2 endPosition_;
};

}  // namespace engine
