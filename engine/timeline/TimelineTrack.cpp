/*
 * Turns a track's keys into a value for a given frame and writes that value to a node. The
 * constructor sorts the keys and leaves one per frame; valueAt() relies on both when it searches
 * and divides, and apply() passes its result to the setter for the track's property.
 * findNodeByPath() is separate from the tracks: it walks a name path down from a node.
 */
#include "engine/timeline/TimelineTrack.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/scene/Node.h"

namespace engine {

float applyKeyEasing(KeyEasing easing, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (easing) {
        case KeyEasing::Linear: return t;
        case KeyEasing::SineIn: return 1.0f - std::cos(t * pi * 0.5f);
        case KeyEasing::SineOut: return std::sin(t * pi * 0.5f);
        case KeyEasing::SineInOut: return -0.5f * (std::cos(pi * t) - 1.0f);
        // A fraction of 0 keeps valueAt() on the first key's value until the next key's frame is
        // reached.
        case KeyEasing::Hold: return 0.0f;
    }
    return t;
}

TimelineTrack::TimelineTrack(std::string targetPath, TimelineProperty property, std::vector<Keyframe> keys)
    : targetPath_(std::move(targetPath)), property_(property), keys_(std::move(keys)) {
    assert(!keys_.empty() && "a track needs at least one key");
    // Stability keeps keys of one frame in file order, so the overwrite below leaves the later
    // one.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    // Of several keys on one frame only the last (in file order) counts.
    std::vector<Keyframe> unique;
    for (const Keyframe& k : keys_) {
        if (!unique.empty() && unique.back().frame == k.frame) unique.back() = k;
        else unique.push_back(k);
    }
    keys_ = std::move(unique);
}

KeyValue TimelineTrack::valueAt(float frame) const {
    // These two returns also guarantee a key on each side of the frame, so next - 1 and *next
    // below are valid.
    if (frame <= static_cast<float>(keys_.front().frame)) return keys_.front().value;
    if (frame >= static_cast<float>(keys_.back().frame)) return keys_.back().value;
    // The last key at or before the frame.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), frame,
                                 [](float f, const Keyframe& k) { return f < static_cast<float>(k.frame); });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (property_ == TimelineProperty::Visible) return a.value;
    // Never zero, because the constructor left one key per frame. With linear keys x = 0 at frame
    // 10 and x = 100 at frame 20, frame 15 gives t = 0.5 and x = 50.
    const float span = static_cast<float>(b.frame - a.frame);
    const float t = applyKeyEasing(a.easing, (frame - static_cast<float>(a.frame)) / span);
    KeyValue v;
    v.xy = a.value.xy + (b.value.xy - a.value.xy) * t;
    return v;
}

void TimelineTrack::apply(Node& node, float frame) const {
    const KeyValue v = valueAt(frame);
    switch (property_) {
        case TimelineProperty::Position: node.setPosition(v.xy); break;
        case TimelineProperty::Scale: node.setScale(v.xy.x, v.xy.y); break;
        case TimelineProperty::Rotation: node.setRotation(v.xy.x); break;
        case TimelineProperty::Visible: node.setVisible(v.on); break;
        case TimelineProperty::Opacity:
            // Clamped before the narrowing cast: 260 becomes 255, where the cast alone would wrap
            // it to 4.
            node.setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v.xy.x), 0L, 255L)));
            break;
    }
}

Node* findNodeByPath(Node& from, std::string_view path) {
    Node* node = &from;
    while (!path.empty() && node) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        node = node->getChildByName(name);
        // With no slash left, name was the whole rest, and the empty path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

}  // namespace engine
