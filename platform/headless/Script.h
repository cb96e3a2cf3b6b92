// The headless script language: one command a line, `#` starts a comment.
//
// Coordinates are design-canvas points (origin bottom-left, y up), times are seconds.
// Parsing checks every line before anything runs, so a bad line costs nothing but
// the error message, which names the line (the runner exits 2 on it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace platform {

enum class ScriptCommandKind {
    Wait,        // wait T
    Frames,      // frames N
    Tap,         // tap X Y
    Down,        // down X Y
    Move,        // move X Y
    Up,          // up X Y
    Drag,        // drag X1 Y1 X2 Y2 T
    Path,        // path T X1 Y1 X2 Y2 ...
    TapNode,     // tapnode NAME
    KeyBack,     // key back
    Background,  // background
    Foreground,  // foreground
    Shot,        // shot NAME
    State,       // state NAME
};

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Frames;
    int line = 0;                       // 1-based line in the script text
    double seconds = 0.0;               // wait, drag, path
    long frames = 0;                    // frames
    std::vector<engine::Vec2> points;   // tap/down/move/up: 1, drag: 2, path: 2 or more
    std::string name;                   // tapnode (node name), shot/state (file stem)
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; commands is empty then
    bool ok() const { return !error.has_value(); }
};

// The frame rate of the fixed clock: every script time is counted in these frames.
inline constexpr int kScriptFramesPerSecond = 60;
// Longest time one command may ask for (a guard against typos such as `wait 1e9`).
inline constexpr double kScriptMaxSeconds = 24.0 * 3600.0;
// Farthest a coordinate may lie from the origin, in canvas points (anything past it
// would not even be a finite 32-bit float a little further on).
inline constexpr double kScriptMaxCoordinate = 1.0e6;

ParsedScript parseScript(std::string_view text);

// Whole frames for a time in seconds, rounded to the nearest frame.
long framesForSeconds(double seconds);

// "FILE:LINE: message", the form the runner prints.
std::string formatScriptError(std::string_view file, const ScriptError& error);

}  // namespace platform
