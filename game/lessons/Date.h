// Date: one pen stroke of a lesson picture, as read from its stroke-data file.
//
// A plain value type. A default-constructed Date (type 10, loaded false) is the
// end-of-group record that DataManager::getDate() hands out between groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

struct Date {
    // Stroke kinds.
    static constexpr std::int32_t kCircle = 1;
    static constexpr std::int32_t kPolyline = 2;
    static constexpr std::int32_t kSpline = 3;
    static constexpr std::int32_t kArc = 4;
    static constexpr std::int32_t kEndOfGroup = 10;

    std::vector<engine::Vec2> points;  // "pointVector", paired; meaning depends on type
    std::string name;                  // the stroke's key: "date" + its number
    float size = 0.0f;                 // line half-width (segment radius) in canvas points
    engine::Color4F colour{0.0f, 1.0f, 0.0f, 1.0f};  // not in the file: always this green
    float time = 0.0f;                 // seconds per unit of the stroke
    float endTime = 0.0f;              // arcs: seconds after which the arc is cut off
    float angle = 0.0f;                // circles and arcs: start phase in whole turns
    std::int32_t type = kEndOfGroup;   // one of the kinds above
    engine::Vec2 startPoint;           // pen start (types 2, 3) or oval centre (types 1, 4)
    engine::Vec2 centerPoint;          // kept from the file, unused by the player
    engine::Vec2 endPoint;             // kept from the file, unused by the player
    bool loaded = false;               // true in every record read from the file
};
