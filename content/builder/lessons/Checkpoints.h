// Checkpoints of a lesson picture: points along each group's strokes, in drawing order.
// The trace mode removes them under the finger; the checkpoint walk draws straight lines
// between them, so they follow curves closely enough that the walking pen covers the
// piece's lines, and a checkpoint where the pen jumps to a new stroke is a pen lift ("c").
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/StrokePaths.h"

namespace content {

struct Checkpoint {
    Point position;     // picture space
    bool penLift = false;
};

using CheckpointGroup = std::vector<Checkpoint>;

inline constexpr double kCheckpointSpacing = 30.0;   // at most this far apart
inline constexpr double kCheckpointDeviation = 0.5;  // chords stay this close to the curve

// `arcTrimSeconds` as for strokePaths.
CheckpointGroup groupCheckpoints(const Group& group, double arcTrimSeconds);

// The checkpoint file: a scene file whose root holds one node per group ("1".."4"), each
// holding its checkpoints ("c" for a pen lift, "p" otherwise) at positions relative to
// the file's root, which the game places at kPictureCentre.
std::string checkpointSceneFile(const std::vector<CheckpointGroup>& groups, const std::string& title);

}  // namespace content
