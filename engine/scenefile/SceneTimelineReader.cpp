/*
 * Turns the timeline object of a scene file into a TimelineData, skipping malformed parts and
 * carrying on with the rest. readSceneTimeline() hands the array elements to readTrack() and
 * readEvent(), which append to the same data, and works out the last frame once both arrays are
 * in. Each object read gets its own SceneProperties, whose getters log bad values themselves, so
 * the code here mostly reports what they stay silent about, such as absent keys.
 * reportUnknownKeys() has to come after the last getter, since only keys asked for count as known.
 */
#include "engine/scenefile/SceneTimelineReader.h"

#include <algorithm>

#include <rapidjson/document.h>

namespace engine {

namespace {

// The cast is unchecked, so the pointer must really refer to a rapidjson::Value.
const rapidjson::Value& json(const void* p) { return *static_cast<const rapidjson::Value*>(p); }

// Upper bound for key frames, event frames and the length. Whole numbers up to here convert
// exactly to the float that Timeline::applyFrame() hands to a track.
constexpr int kMaxFrame = 1000000;

// Matches exactly, including case. An unknown name costs the whole track, because the property
// decides how its key values are read.
std::optional<TimelineProperty> propertyNamed(std::string_view name) {
    if (name == "position") return TimelineProperty::Position;
    if (name == "scale") return TimelineProperty::Scale;
    if (name == "rotation") return TimelineProperty::Rotation;
    if (name == "visible") return TimelineProperty::Visible;
    if (name == "opacity") return TimelineProperty::Opacity;
    return std::nullopt;
}

// Unlike an unknown property, an unknown ease costs nothing but the ease: readTrack() keeps the
// key and uses linear.
std::optional<KeyEasing> easingNamed(std::string_view name) {
    if (name == "linear") return KeyEasing::Linear;
    if (name == "sineIn") return KeyEasing::SineIn;
    if (name == "sineOut") return KeyEasing::SineOut;
    if (name == "sineInOut") return KeyEasing::SineInOut;
    if (name == "hold") return KeyEasing::Hold;
    return std::nullopt;
}

// Which part of KeyValue is filled depends on the property: visible sets `on`, the others `xy`.
// Single numbers go into x with y at 0, so a rotation of 45 becomes {45, 0}. A bad value returns
// nullopt without a message here, as the getter has logged it.
std::optional<KeyValue> readValue(SceneProperties& key, TimelineProperty property) {
    if (!key.has("value")) {
        key.markKnown("value");
        key.report("a key needs a \"value\"; key skipped");
        return std::nullopt;
    }
    KeyValue v;
    switch (property) {
        case TimelineProperty::Position:
            if (auto p = key.point("value")) v.xy = *p;
            else return std::nullopt;
            break;
        case TimelineProperty::Scale:
            if (auto s = key.scale("value")) v.xy = *s;
            else return std::nullopt;
            break;
        case TimelineProperty::Rotation:
            if (auto r = key.number("value")) v.xy = {*r, 0.0f};
            else return std::nullopt;
            break;
        case TimelineProperty::Visible:
            if (auto b = key.boolean("value")) v.on = *b;
            else return std::nullopt;
            break;
        case TimelineProperty::Opacity:
            if (auto o = key.integer("value", 0, 255)) v.xy = {static_cast<float>(*o), 0.0f};
            else return std::nullopt;
            break;
    }
    return v;
}

// Calls fn(elementPointer, place) for each element of the array `key` of `owner`;
// reports a value that is not an array.
template <class Fn>
void forEachElement(SceneProperties& owner, const rapidjson::Value& object, const char* key, const std::string& place,
                    Fn fn) {
    // Marked before the lookup, so an array read past SceneProperties isn't logged as unknown
    // later.
    owner.markKnown(key);
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return;
    if (!it->value.IsArray()) {
        owner.report(std::string("\"") + key + "\" must be an array; ignored");
        return;
    }
    rapidjson::SizeType i = 0;
    for (const auto& element : it->value.GetArray()) {
        // Places nest as the reader descends, for example "timeline/tracks[2]/keys[0]".
        fn(element, place + "/" + key + "[" + std::to_string(i) + "]");
        ++i;
    }
}

void readTrack(const rapidjson::Value& v, const std::string& place, SceneReport& report, TimelineData& data) {
    if (!v.IsObject()) {
        report.problem(place, "a track must be an object; skipped");
        return;
    }
    SceneProperties track(&v, report, place);
    const std::string target = track.text("target").value_or("");
    const std::optional<std::string> propertyName = track.text("property");
    const std::optional<TimelineProperty> property = propertyName ? propertyNamed(*propertyName) : std::nullopt;
    std::vector<Keyframe> keys;
    if (property) {
        forEachElement(track, v, "keys", place, [&](const rapidjson::Value& k, const std::string& keyPlace) {
            if (!k.IsObject()) {
                report.problem(keyPlace, "a key must be an object; skipped");
                return;
            }
            SceneProperties key(&k, report, keyPlace);
            const std::optional<int> frame = key.integer("frame", 0, kMaxFrame);
            // The getter returns nullopt for an absent frame and for a bad one, but logs only the
            // bad one; has() picks out the absent case.
            if (!key.has("frame")) key.report("a key needs a \"frame\"; key skipped");
            // Read even when the frame is unusable, so one load shows all problems of the key and
            // "value" counts as known.
            std::optional<KeyValue> value = readValue(key, *property);
            KeyEasing easing = KeyEasing::Linear;
            if (auto e = key.text("ease")) {
                if (auto known = easingNamed(*e)) easing = *known;
                else key.report("unknown ease \"" + *e + "\"; linear used");
            }
            key.reportUnknownKeys();
            // A bad key drops out alone; the track goes on with its good ones.
            if (frame && value) keys.push_back(Keyframe{*frame, *value, easing});
        });
    } else {
        // The keys can't be read without a property; marking them avoids a misleading unknown-key
        // message.
        track.markKnown("keys");
        track.report(propertyName ? "unknown property \"" + *propertyName + "\" to animate; track skipped"
                                  : std::string("a track needs a \"property\"; track skipped"));
    }
    track.reportUnknownKeys();
    if (!property) return;
    // Also reached when "keys" is absent or no array.
    if (keys.empty()) {
        report.problem(place, "a track needs at least one good key; track skipped");
        return;
    }
    data.tracks.emplace_back(target, *property, std::move(keys));
}

void readEvent(const rapidjson::Value& v, const std::string& place, SceneReport& report, TimelineData& data) {
    if (!v.IsObject()) {
        report.problem(place, "an event must be an object; skipped");
        return;
    }
    SceneProperties event(&v, report, place);
    const std::optional<int> frame = event.integer("frame", 0, kMaxFrame);
    const std::optional<std::string> name = event.text("name");
    event.reportUnknownKeys();
    if (!frame || !name) {
        // Only absent keys are reported here; a wrong type or range is already in the log.
        if (!event.has("frame") || !event.has("name")) event.report("an event needs a \"frame\" and a \"name\"; skipped");
        return;
    }
    data.events.push_back(TimelineEventFrame{*frame, *name});
}

}  // namespace

std::shared_ptr<const TimelineData> readSceneTimeline(const void* jsonValue, SceneReport& report) {
    const rapidjson::Value& v = json(jsonValue);
    const std::string place = "timeline";
    if (!v.IsObject()) {
        report.problem(place, "the timeline must be an object");
        return nullptr;
    }
    auto data = std::make_shared<TimelineData>();
    SceneProperties timeline(&v, report, place);
    if (auto fps = timeline.number("fps")) {
        // Zero must not get through, because Timeline::step() divides by this rate. A rejected
        // value leaves the default of TimelineData in place.
        if (*fps > 0.0f && *fps <= 1000.0f) data->framesPerSecond = *fps;
        else timeline.report("\"fps\" must be above 0 and at most 1000; 60 used");
    }
    const std::optional<int> length = timeline.integer("length", 0, kMaxFrame);
    forEachElement(timeline, v, "tracks", place,
                   [&](const rapidjson::Value& t, const std::string& p) { readTrack(t, p, report, *data); });
    forEachElement(timeline, v, "events", place,
                   [&](const rapidjson::Value& e, const std::string& p) { readEvent(e, p, report, *data); });
    timeline.reportUnknownKeys();

    // Timeline::reportEvents() finds a frame's events by binary search and needs this order. The
    // stable sort keeps events of the same frame in file order.
    std::stable_sort(data->events.begin(), data->events.end(),
                     [](const TimelineEventFrame& a, const TimelineEventFrame& b) { return a.frame < b.frame; });
    int lastUsed = 0;
    for (const TimelineTrack& t : data->tracks) lastUsed = std::max(lastUsed, t.lastFrame());
    for (const TimelineEventFrame& e : data->events) lastUsed = std::max(lastUsed, e.frame);
    // A given length wins even when it is shorter than the content. With keys up to 40 and an
    // event at 55, no length gives 55, while a length of 50 gives 50 and the event is reported
    // below.
    data->lastFrame = length.value_or(lastUsed);
    // Can only find something when a length was given. The event is reported but stays in the
    // data.
    for (const TimelineEventFrame& e : data->events) {
        if (e.frame > data->lastFrame)
            report.problem(place, "event \"" + e.name + "\" at frame " + std::to_string(e.frame) +
                                      " lies beyond the last frame " + std::to_string(data->lastFrame) +
                                      " and is never reported");
    }
    return data;
}

}  // namespace engine
