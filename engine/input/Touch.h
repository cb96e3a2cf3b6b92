// One finger on the screen, in design-canvas points (origin bottom-left, y up).
//
// The event dispatcher keeps the touch while the finger is down and hands it to the
// listeners by reference; a listener that wants it later copies it.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    Vec2 location() const { return location_; }
    // Where the finger was at the event before this one (the start for the first).
    Vec2 previousLocation() const { return previous_; }
    // Where the finger came down.
    Vec2 startLocation() const { return start_; }
    // The step since the event before: zero at the start of a touch.
    Vec2 delta() const { return location_ - previous_; }

    // Moves the finger: the current location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
