// TimelineTrack: the keyframes of one property of one node in a timeline.
//
// A track names its node by a path of names from the node the timeline runs on
// ("" is that node, "Plimo/Hat" a grandchild) and holds keys sorted by frame. Between
// two keys the value moves from the first to the second, shaped by the first key's
// easing; before the first key the track holds the first value, after the last key
// the last value. Visibility always holds (it has no in-between). Immutable once
// built; shared by every timeline made from the same file.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

enum class TimelineProperty { Position, Scale, Rotation, Visible, Opacity };

enum class KeyEasing { Linear, SineIn, SineOut, SineInOut, Hold };

// The value of a key. Position and Scale use both components (a uniform scale has
// x == y); Rotation and Opacity use x; Visible uses `on`.
struct KeyValue {
    Vec2 xy;
    bool on = true;
};

struct Keyframe {
    int frame = 0;
    KeyValue value;
    KeyEasing easing = KeyEasing::Linear;
};

// Shapes the fraction t (0..1) of the way between two keys.
float applyKeyEasing(KeyEasing easing, float t);

class TimelineTrack {
public:
    // Keys may come in any order; they are sorted by frame (stable, so of two keys on
    // one frame the later wins). `keys` must not be empty (asserted).
    TimelineTrack(std::string targetPath, TimelineProperty property, std::vector<Keyframe> keys);

    const std::string& targetPath() const { return targetPath_; }
    TimelineProperty property() const { return property_; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    int lastFrame() const { return keys_.back().frame; }

    // The value at a (possibly fractional) frame.
    KeyValue valueAt(float frame) const;
    // Sets the property of `node` to the value at `frame`.
    void apply(Node& node, float frame) const;

private:
    std::string targetPath_;
    TimelineProperty property_;
    std::vector<Keyframe> keys_;
};

// The node at `path` below `from` ("" is `from` itself; each '/'-separated name is the
// first direct child of that name). Null when a step finds nothing.
Node* findNodeByPath(Node& from, std::string_view path);

}  // namespace engine
