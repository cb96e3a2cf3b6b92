/*
 * Gives typed access to one JSON object and keeps track of which keys were asked for. Each typed
 * getter goes through lookup(), which marks the key and finds its value; a missing key gives
 * nothing silently, and a value of the wrong form gives nothing after one report. Callers ask for
 * the keys they understand first and call reportUnknownKeys() last, since it names whatever was
 * not marked. The JSON object is held by pointer, not copied, so it must outlive the reader.
 */
#include "engine/scenefile/SceneProperties.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

const rapidjson::Value& json(const void* p) { return *static_cast<const rapidjson::Value*>(p); }

// The range is tested on the double, before narrowing: 1e9 passes and 2e9 fails. `out` is written
// only on success.
bool finiteNumber(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

// [3, "a"] fails after x is written, so `out` may be used only when this returns true.
bool numberPair(const rapidjson::Value& v, Vec2& out) {
    if (!v.IsArray() || v.Size() != 2) return false;
    return finiteNumber(v[0], out.x) && finiteNumber(v[1], out.y);
}

}  // namespace

void SceneReport::problem(std::string_view place, std::string_view message) {
    ++problems;
    DL_LOGW("scene", "%s: %.*s: %.*s", file.c_str(), static_cast<int>(place.size()), place.data(),
            static_cast<int>(message.size()), message.data());
}

SceneProperties::SceneProperties(const void* jsonObject, SceneReport& report, std::string place)
    : object_(jsonObject), report_(report), place_(std::move(place)) {}

// Unlike lookup(), this does not mark the key as known.
bool SceneProperties::has(std::string_view key) const {
    const rapidjson::Value& o = json(object_);
    return o.FindMember(rapidjson::StringRef(key.data(), key.size())) != o.MemberEnd();
}

void SceneProperties::markKnown(std::string_view key) {
    if (std::find(known_.begin(), known_.end(), key) == known_.end()) known_.emplace_back(key);
}

const void* SceneProperties::lookup(std::string_view key) {
    // Marked before the search, so a key whose value turns out to have the wrong type is reported
    // once, not a second time as unknown.
    markKnown(key);
    const rapidjson::Value& o = json(object_);
    // The key is passed with its length, so it need not end in a zero byte, and it is not copied.
    auto it = o.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return it == o.MemberEnd() ? nullptr : &it->value;
}

void SceneProperties::report(std::string_view message) const { report_.problem(place_, message); }

void SceneProperties::wrongType(std::string_view key, std::string_view expected) {
    report("\"" + std::string(key) + "\" must be " + std::string(expected) + "; ignored");
}

std::optional<std::string> SceneProperties::text(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    if (!json(p).IsString()) {
        wrongType(key, "a string");
        return std::nullopt;
    }
    return std::string(json(p).GetString(), json(p).GetStringLength());
}

std::optional<bool> SceneProperties::boolean(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    if (!json(p).IsBool()) {
        wrongType(key, "true or false");
        return std::nullopt;
    }
    return json(p).GetBool();
}

std::optional<float> SceneProperties::number(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    float f = 0.0f;
    if (!finiteNumber(json(p), f)) {
        wrongType(key, "a number");
        return std::nullopt;
    }
    return f;
}

std::optional<int> SceneProperties::integer(std::string_view key, int min, int max) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    const rapidjson::Value& v = json(p);
    // IsInt comes first because GetInt requires it. Both limits are included, and 3.0 is refused
    // since the parser stores it as a double.
    if (!v.IsInt() || v.GetInt() < min || v.GetInt() > max) {
        wrongType(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return std::nullopt;
    }
    return v.GetInt();
}

std::optional<Vec2> SceneProperties::point(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    Vec2 v;
    if (!numberPair(json(p), v)) {
        wrongType(key, "[x, y]");
        return std::nullopt;
    }
    return v;
}

std::optional<Size> SceneProperties::size(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    Vec2 v;
    // numberPair lets negative numbers through, so they are refused here: [100, 0] is a size,
    // [100, -1] is not.
    if (!numberPair(json(p), v) || v.x < 0.0f || v.y < 0.0f) {
        wrongType(key, "[width, height] with both at least 0");
        return std::nullopt;
    }
    return Size(v.x, v.y);
}

std::optional<Color3B> SceneProperties::colour(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    const rapidjson::Value& v = json(p);
    bool ok = v.IsArray() && v.Size() == 3;
    // Stops at the first bad element. The range check has to precede the casts below: 256 cast to
    // std::uint8_t would become 0.
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i) ok = v[i].IsInt() && v[i].GetInt() >= 0 && v[i].GetInt() <= 255;
    if (!ok) {
        wrongType(key, "[r, g, b] with whole numbers from 0 to 255");
        return std::nullopt;
    }
    return Color3B{static_cast<std::uint8_t>(v[0].GetInt()), static_cast<std::uint8_t>(v[1].GetInt()),
                   static_cast<std::uint8_t>(v[2].GetInt())};
}

std::optional<Vec2> SceneProperties::scale(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    float f = 0.0f;
    // A single number scales both axes: 2 gives (2, 2), while [2, -1] is kept as it is, negative
    // values included.
    if (finiteNumber(json(p), f)) return Vec2(f, f);
    Vec2 v;
    if (numberPair(json(p), v)) return v;
    wrongType(key, "a number or [sx, sy]");
    return std::nullopt;
}

std::optional<ScenePicture> SceneProperties::picture(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    const rapidjson::Value& v = json(p);
    if (v.IsString()) return ScenePicture{PictureSource::File, std::string(v.GetString(), v.GetStringLength())};
    // Exactly one member is required, so an object naming both a file and a frame is refused
    // rather than one being preferred.
    if (v.IsObject() && v.MemberCount() == 1) {
        const auto& m = *v.MemberBegin();
        const std::string_view which(m.name.GetString(), m.name.GetStringLength());
        if ((which == "file" || which == "frame") && m.value.IsString())
            return ScenePicture{which == "file" ? PictureSource::File : PictureSource::SpriteFrame,
                                std::string(m.value.GetString(), m.value.GetStringLength())};
    }
    wrongType(key, "a picture: a file name, {\"file\": NAME} or {\"frame\": NAME}");
    return std::nullopt;
}

std::optional<std::vector<std::string>> SceneProperties::textList(std::string_view key) {
    const void* p = lookup(key);
    if (!p) return std::nullopt;
    const rapidjson::Value& v = json(p);
    bool ok = v.IsArray();
    // One element that is not a string rejects the whole list; an empty array is valid and gives
    // an empty list.
    for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) ok = v[i].IsString();
    if (!ok) {
        wrongType(key, "an array of strings");
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const auto& e : v.GetArray()) out.emplace_back(e.GetString(), e.GetStringLength());
    return out;
}

void SceneProperties::reportUnknownKeys() const {
    // Run before the readers have finished, this would report keys that are merely not asked for
    // yet.
    for (const auto& m : json(object_).GetObject()) {
        const std::string_view key(m.name.GetString(), m.name.GetStringLength());
        if (std::find(known_.begin(), known_.end(), key) == known_.end())
            report("unknown property \"" + std::string(key) + "\"; skipped");
    }
}

}  // namespace engine
