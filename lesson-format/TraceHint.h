// The tracing hint's pictures: what the content builder draws and what the trace hint
// shows over a stuck trace (a pulsing dot at the next checkpoint, a short arrow towards
// the one after it), both in the light blue of the trace layer's guide.
#pragma once

#include <string>

namespace lessonformat {

// The byte colour the trace layer tints its guide pictures with.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};
inline constexpr Rgb kGuideTint{112, 220, 255};

// A round dot, centred on the checkpoint (anchor 0.5, 0.5).
inline constexpr const char* kHintDotImage = "res/TraceHint/dot.png";
// An arrow pointing along +x; shown with anchor (0, 0.5), its tail at the node's position.
inline constexpr const char* kHintArrowImage = "res/TraceHint/arrow.png";

// Where a group starts: a larger dot with the group's number, centred on its first
// checkpoint, for groups 1 to kStartDotCount.
inline constexpr int kStartDotCount = 4;
inline std::string startDotImage(int group) { return "res/TraceHint/start" + std::to_string(group) + ".png"; }

}  // namespace lessonformat
