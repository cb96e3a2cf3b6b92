// A lesson picture as its source describes it: four groups of pen strokes, the fills
// of the final picture, and how the game demonstrates it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/builder/lessons/Layout.h"

namespace content {

// The stroke kinds of the stroke-data format.
enum class StrokeType : int { Oval = 1, Polyline = 2, Spline = 3, Arc = 4 };

struct Stroke {
    StrokeType type = StrokeType::Polyline;
    int line = 0;            // source line, for messages
    double size = 0.0;       // pen radius in points
    double time = 0.0;       // seconds per unit (turn, segment, whole curve)
    double endTime = 0.0;    // arcs: seconds after which the turn is cut off
    double angle = 0.0;      // ovals and arcs: start phase in turns
    Point centre;            // ovals and arcs
    std::vector<Point> points;  // ovals/arcs: (radiusX, radiusY) per turn; else vertices
};

struct Group {
    std::string name;
    int line = 0;
    std::vector<Stroke> strokes;
};

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

// A flood fill of the final picture: every seed's region enclosed by the line art.
struct Fill {
    Colour colour;
    int line = 0;
    std::vector<Point> seeds;
};

enum class DemoMode { StrokeData, CheckpointWalk };

struct Picture {
    std::string name;        // "1".."8": the picture button's node name
    std::string title;       // for people ("Cat")
    int line = 0;
    DemoMode mode = DemoMode::StrokeData;
    std::vector<Group> groups;
    std::vector<Fill> fills;
};

struct Category {
    std::string folder;      // "classification1"
    std::string title;       // "Animals"
    std::string sourcePath;  // for messages
    std::vector<Picture> pictures;
};

}  // namespace content
