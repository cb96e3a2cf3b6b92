// A sink for named values that describe an object's state, for dumps that tests read
// (the headless runner's state files). Objects write their fields into the object
// the writer has open; they never open or close objects themselves.
#pragma once

#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class StateWriter {
public:
    virtual ~StateWriter() = default;
    // Distinct names rather than overloads: a string literal would convert to bool.
    virtual void boolean(std::string_view key, bool value) = 0;
    virtual void integer(std::string_view key, long long value) = 0;
    virtual void number(std::string_view key, double value) = 0;
    virtual void text(std::string_view key, std::string_view value) = 0;
    virtual void point(std::string_view key, Vec2 value) = 0;     // [x, y]
    virtual void size(std::string_view key, Size value) = 0;      // [width, height]
    virtual void colour(std::string_view key, Color3B value) = 0;  // [r, g, b], 0..255
    virtual void colourF(std::string_view key, Color4F value) = 0; // [r, g, b, a], 0..1
};

}  // namespace engine
