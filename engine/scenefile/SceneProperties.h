// SceneProperties: the properties of one node (or timeline part) of a scene file, read
// by name, with every problem reported at its place in the file.
//
// Each getter returns nullopt when the key is absent, and also when its value has the
// wrong type or range; the latter is logged (tag "scene") with the file and the place,
// e.g. `res/Menu.csb: root/children[2] ("Home"): "scale" must be a number or [sx, sy]`.
// Every key asked for counts as known; reportUnknownKeys() logs the others once the
// reader is done. Lives only while its file is being read. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/PictureSource.h"

namespace engine {

// The problems found in one file: each is logged (tag "scene") as
// "FILE: PLACE: MESSAGE" and counted.
struct SceneReport {
    std::string file;
    unsigned problems = 0;
    void problem(std::string_view place, std::string_view message);
};

// A picture named in a scene file.
struct ScenePicture {
    PictureSource source = PictureSource::File;
    std::string name;
};

class SceneProperties {
public:
    // `jsonObject` is the file's JSON object for this place (an opaque pointer, so that
    // the JSON library stays out of this header); `place` names it in reports, which go
    // to `report` (it must outlive this reader).
    SceneProperties(const void* jsonObject, SceneReport& report, std::string place);

    const std::string& file() const { return report_.file; }
    SceneReport& sceneReport() const { return report_; }
    const std::string& place() const { return place_; }

    bool has(std::string_view key) const;
    std::optional<std::string> text(std::string_view key);
    std::optional<bool> boolean(std::string_view key);
    std::optional<float> number(std::string_view key);
    // A whole number within [min, max].
    std::optional<int> integer(std::string_view key, int min, int max);
    std::optional<Vec2> point(std::string_view key);
    // Both components >= 0.
    std::optional<Size> size(std::string_view key);
    std::optional<Color3B> colour(std::string_view key);
    // A number (uniform) or [sx, sy].
    std::optional<Vec2> scale(std::string_view key);
    // A string (a file) or { "file": ... } / { "frame": ... }.
    std::optional<ScenePicture> picture(std::string_view key);
    // An array of strings.
    std::optional<std::vector<std::string>> textList(std::string_view key);

    // Marks a key as known without reading it (the loader reads "children" itself).
    void markKnown(std::string_view key);
    // Logs a problem at this place.
    void report(std::string_view message) const;
    // Logs each key that no getter asked for.
    void reportUnknownKeys() const;

private:
    const void* lookup(std::string_view key);
    void wrongType(std::string_view key, std::string_view expected);

    const void* object_;
    SceneReport& report_;
    std::string place_;
    std::vector<std::string> known_;
};

}  // namespace engine
