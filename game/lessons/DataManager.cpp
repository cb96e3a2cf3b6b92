/*
 * Loads a picture's stroke file as a whole and hands its records out one by one. The constructor
 * builds the path from the "type_" setting and the picture name, reads the property list and
 * passes it to GroupReader, which checks every key while it converts. The first failed check
 * stores its place and reason in `rejection` and ends the reading; the member `groups` is filled,
 * and `empty` cleared, only when the whole file has passed. getDate() then consumes `groups` from
 * the front, so a manager can be played through once.
 */
#include "game/lessons/DataManager.h"

#include <cmath>
#include <optional>

#include "engine/app/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/store/Settings.h"
#include "lesson-format/LessonPaths.h"

namespace {

constexpr const char* kTag = "lessons";

// Values no picture can use: the canvas is 1136 x 640 points, and a lesson lasts
// minutes. Numbers past these bounds (3e38 for a coordinate or a time) would stall the
// demonstration without a word, so a file that holds them is rejected like a damaged one.
constexpr float kMaxCoordinate = 100000.0f;  // points, either sign
constexpr float kMaxSeconds = 600.0f;        // one stroke unit, and an arc's cut-off
constexpr float kMaxTurns = 1000.0f;         // a start phase, either sign

using engine::Value;
using engine::ValueMap;

// Why a file was rejected: the key path and what is wrong there.
struct Rejection {
    std::string where;
    std::string what;
};

// Meant for one file per reader: groupNames grows as groups are read and is not cleared. where_
// always names the group or stroke being looked at, so the checks below need to pass only the
// reason.
class GroupReader {
public:
    // Looks the groups up by number, so the result is in numeric order however the map sorts its
    // keys. As N is the size of the map, finding "1" to "N" also proves that there is no other
    // key: with "1", "2" and "4" the search for "3" fails.
    std::optional<std::vector<std::vector<Date>>> read(const ValueMap& top) {
        std::vector<std::vector<Date>> groups;
        const std::size_t groupCount = top.size();
        groups.reserve(groupCount);
        for (std::size_t i = 1; i <= groupCount; ++i) {
            const std::string key = std::to_string(i);
            where_ = "group \"" + key + "\"";
            const auto it = top.find(key);
            if (it == top.end()) return reject("missing (the groups must be numbered 1 to " +
                                               std::to_string(groupCount) + ")");
            const ValueMap* group = it->second.toValueMap();
            if (!group) return reject("is no dictionary");
            std::vector<Date> strokes;
            if (!readGroup(*group, strokes)) return std::nullopt;
            groups.push_back(std::move(strokes));
        }
        return groups;
    }

    // Runs parallel to the groups returned by read(), for the constructor's log lines.
    std::vector<std::string> groupNames;
    Rejection rejection;

private:
    bool readGroup(const ValueMap& group, std::vector<Date>& strokes) {
        const auto nameIt = group.find("name");
        if (nameIt == group.end()) return fail("has no \"name\"");
        // Other scalar values, such as a number, are accepted and turned into text.
        if (nameIt->second.isMap() || nameIt->second.isVector() || nameIt->second.isNull())
            return fail("has a \"name\" that is no text");
        groupNames.push_back(nameIt->second.asString());
        // Kept because where_ is overwritten for each stroke; adding to where_ itself would string
        // the stroke keys together.
        const std::string groupWhere = where_;
        // One key is the name, found above, so this cannot go below zero. A group with nothing but
        // a name is valid and has no strokes; getDate() answers it with an end-of-group record
        // straight away.
        const std::size_t strokeCount = group.size() - 1;
        strokes.reserve(strokeCount);
        for (std::size_t j = 1; j <= strokeCount; ++j) {
            const std::string key = "date" + std::to_string(j);
            where_ = groupWhere + " stroke \"" + key + "\"";
            const auto it = group.find(key);
            if (it == group.end())
                return fail("missing (the strokes must be numbered date1 to date" + std::to_string(strokeCount) + ")");
            const ValueMap* stroke = it->second.toValueMap();
            if (!stroke) return fail("is no dictionary");
            Date date;
            date.name = key;
            if (!readStroke(*stroke, date)) return false;
            // Set only after every field has passed; it tells a real record from the end-of-group
            // one.
            date.loaded = true;
            strokes.push_back(std::move(date));
        }
        return true;
    }

    // Writes straight into `date` as it goes. After a failure the record is half filled, and the
    // caller drops it.
    bool readStroke(const ValueMap& stroke, Date& date) {
        // The range each number must lie in; `low` itself is allowed unless `open`.
        struct FloatField {
            const char* key;
            float* target;
            float low;
            float high;
            bool open;
            const char* range;
        };
        constexpr float C = kMaxCoordinate;
        // Each row points into `date`, so one loop can check and store all ten numbers. Only
        // "time" has an open lower end: 0 is refused and 600 accepted.
        const FloatField fields[] = {
            {"size", &date.size, 0.0f, C, false, "from 0 to 100000 points"},
            {"time", &date.time, 0.0f, kMaxSeconds, true, "above 0 and at most 600 seconds"},
            {"endTime", &date.endTime, 0.0f, kMaxSeconds, false, "from 0 to 600 seconds"},
            {"angle", &date.angle, -kMaxTurns, kMaxTurns, false, "within 1000 turns either way"},
            {"startPointX", &date.startPoint.x, -C, C, false, "within 100000 points of 0"},
            {"startPointY", &date.startPoint.y, -C, C, false, "within 100000 points of 0"},
            {"endPointX", &date.endPoint.x, -C, C, false, "within 100000 points of 0"},
            {"endPointY", &date.endPoint.y, -C, C, false, "within 100000 points of 0"},
            {"centerPointX", &date.centerPoint.x, -C, C, false, "within 100000 points of 0"},
            {"centerPointY", &date.centerPoint.y, -C, C, false, "within 100000 points of 0"},
        };
        for (const auto& field : fields) {
            const Value* value = find(stroke, field.key);
            if (!value) return false;
            const auto number = value->toFloat();
            if (!number) return fail(std::string("\"") + field.key + "\" is no finite number");
            const float v = *number;
            if (v < field.low || v > field.high || (field.open && v == field.low))
                return fail(std::string("\"") + field.key + "\" is " + std::to_string(v) + ", not " + field.range);
            *field.target = v;
        }

        const Value* type = find(stroke, "type");
        if (!type) return false;
        const auto typeNumber = type->toInt();
        if (!typeNumber) return fail("\"type\" is no integer");
        date.type = *typeNumber;
        // The table above lets an "endTime" of 0 through, as only arcs need more; that can be
        // tested only now that the type is known.
        if (date.type == Date::kArc && date.endTime <= 0.0f)
            return fail("\"endTime\" of an arc is " + std::to_string(date.endTime) + ", not above 0");

        const Value* pointValue = find(stroke, "pointVector");
        if (!pointValue) return false;
        const engine::ValueVector* coords = pointValue->toValueVector();
        if (!coords) return fail("\"pointVector\" is no array");
        // The array is flat, x and y in turn: six numbers make three points.
        if (coords->size() % 2 != 0)
            return fail("\"pointVector\" holds an odd count of numbers (" + std::to_string(coords->size()) + ")");
        date.points.reserve(coords->size() / 2);
        for (std::size_t k = 0; k < coords->size(); k += 2) {
            const auto x = (*coords)[k].toFloat();
            const auto y = (*coords)[k + 1].toFloat();
            if (!x || !y)
                return fail("\"pointVector\" element " + std::to_string(x ? k + 1 : k) + " is no finite number");
            if (std::fabs(*x) > kMaxCoordinate || std::fabs(*y) > kMaxCoordinate)
                return fail("\"pointVector\" element " + std::to_string(std::fabs(*x) > kMaxCoordinate ? k : k + 1) +
                            " is not within 100000 points of 0");
            date.points.emplace_back(*x, *y);
        }
        return true;
    }

    // Records the missing key itself, so a caller that gets null only has to return false.
    const Value* find(const ValueMap& map, const char* key) {
        const auto it = map.find(key);
        if (it != map.end()) return &it->second;
        fail(std::string("lacks \"") + key + "\"");
        return nullptr;
    }

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string what) {
        rejection = {where_, std::move(what)};
        return false;
    }

    // The counterpart of fail() for read(), whose result is an optional.
    std::nullopt_t reject(std::string what) {
        fail(std::move(what));
        return std::nullopt;
    }

    std::string where_;
};

}  // namespace

std::string DataManager::filePath(const std::string& category, const std::string& name) {
    return lessonformat::strokeData(category, name);
}

// The parameter has been moved from by the time the body runs, so the body uses the member `name`.
DataManager::DataManager(std::string name_) : name(std::move(name_)) {
    if (!engine::hasContext() || !engine::context().files) {
        DL_LOGW(kTag, "no file system: picture %s has no stroke data", name.c_str());
        return;
    }
    engine::Context& ctx = engine::context();
    const std::string category = ctx.settings ? ctx.settings->getString("type_") : std::string();
    const std::string path = filePath(category, name);

    const ValueMap top = engine::readPropertyListMap(*ctx.files, path);
    // An empty map counts as a picture without stroke data and is logged at debug level; only a
    // file that breaks the format earns a warning.
    if (top.empty()) {
        DL_LOGD(kTag, "no stroke data in %s", path.c_str());
        return;
    }

    GroupReader reader;
    auto loaded = reader.read(top);
    if (!loaded) {
        DL_LOGW(kTag, "%s rejected: %s %s", path.c_str(), reader.rejection.where.c_str(),
                reader.rejection.what.c_str());
        return;
    }
    groups = std::move(*loaded);
    empty = false;
    for (std::size_t i = 0; i < groups.size(); ++i)
        DL_LOGD(kTag, "%s group %zu \"%s\": %zu strokes", path.c_str(), i + 1, reader.groupNames[i].c_str(),
                groups[i].size());
}

// Two groups of two strokes and one stroke give stroke, stroke, end, stroke, end, and from then on
// end at every call.
Date DataManager::getDate() {
    if (groups.empty()) return Date();
    auto& first = groups.front();
    if (!first.empty()) {
        // Moved out before the erase, which shifts the remaining strokes forward over this place.
        Date next = std::move(first.front());
        first.erase(first.begin());
        return next;
    }
    groups.erase(groups.begin());
    return Date();
}
