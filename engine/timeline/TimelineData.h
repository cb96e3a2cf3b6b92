// TimelineData: what a timeline animates, as read from a scene file: the frame rate,
// the last frame, the tracks and the named event frames. Immutable once built and
// shared (std::shared_ptr<const TimelineData>) by every Timeline made from it.
#pragma once

#include <string>
#include <vector>

#include "engine/timeline/TimelineTrack.h"

namespace engine {

// A named event frame.
struct TimelineEventFrame {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    float framesPerSecond = 60.0f;
    int lastFrame = 0;                       // frames are numbered 0..lastFrame
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineEventFrame> events;  // sorted by frame, file order within a frame
};

}  // namespace engine
