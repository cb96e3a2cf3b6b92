#include "game/lessons/DataManager.h"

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

using engine::Value;
using engine::ValueMap;

// Why a file was rejected: the key path and what is wrong there.
struct Rejection {
    std::string where;
    std::string what;
};

class GroupReader {
public:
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

    std::vector<std::string> groupNames;
    Rejection rejection;

private:
    bool readGroup(const ValueMap& group, std::vector<Date>& strokes) {
        const auto nameIt = group.find("name");
        if (nameIt == group.end()) return fail("has no \"name\"");
        if (nameIt->second.isMap() || nameIt->second.isVector() || nameIt->second.isNull())
            return fail("has a \"name\" that is no text");
        groupNames.push_back(nameIt->second.asString());
        const std::string groupWhere = where_;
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
            date.loaded = true;
            strokes.push_back(std::move(date));
        }
        return true;
    }

    bool readStroke(const ValueMap& stroke, Date& date) {
        struct FloatField {
            const char* key;
            float* target;
        };
        const FloatField fields[] = {
            {"size", &date.size},
            {"time", &date.time},
            {"endTime", &date.endTime},
            {"angle", &date.angle},
            {"startPointX", &date.startPoint.x},
            {"startPointY", &date.startPoint.y},
            {"endPointX", &date.endPoint.x},
            {"endPointY", &date.endPoint.y},
            {"centerPointX", &date.centerPoint.x},
            {"centerPointY", &date.centerPoint.y},
        };
        for (const auto& field : fields) {
            const Value* value = find(stroke, field.key);
            if (!value) return false;
            const auto number = value->toFloat();
            if (!number) return fail(std::string("\"") + field.key + "\" is no finite number");
            *field.target = *number;
        }

        const Value* type = find(stroke, "type");
        if (!type) return false;
        const auto typeNumber = type->toInt();
        if (!typeNumber) return fail("\"type\" is no integer");
        date.type = *typeNumber;

        const Value* pointValue = find(stroke, "pointVector");
        if (!pointValue) return false;
        const engine::ValueVector* coords = pointValue->toValueVector();
        if (!coords) return fail("\"pointVector\" is no array");
        if (coords->size() % 2 != 0)
            return fail("\"pointVector\" holds an odd count of numbers (" + std::to_string(coords->size()) + ")");
        date.points.reserve(coords->size() / 2);
        for (std::size_t k = 0; k < coords->size(); k += 2) {
            const auto x = (*coords)[k].toFloat();
            const auto y = (*coords)[k + 1].toFloat();
            if (!x || !y)
                return fail("\"pointVector\" element " + std::to_string(x ? k + 1 : k) + " is no finite number");
            date.points.emplace_back(*x, *y);
        }
        return true;
    }

    const Value* find(const ValueMap& map, const char* key) {
        const auto it = map.find(key);
        if (it != map.end()) return &it->second;
        fail(std::string("lacks \"") + key + "\"");
        return nullptr;
    }

    bool fail(std::string what) {
        rejection = {where_, std::move(what)};
        return false;
    }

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

DataManager::DataManager(std::string name_) : name(std::move(name_)) {
    if (!engine::hasContext() || !engine::context().files) {
        DL_LOGW(kTag, "no file system: picture %s has no stroke data", name.c_str());
        return;
    }
    engine::Context& ctx = engine::context();
    const std::string category = ctx.settings ? ctx.settings->getString("type_") : std::string();
    const std::string path = filePath(category, name);

    const ValueMap top = engine::readPropertyListMap(*ctx.files, path);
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

Date DataManager::getDate() {
    if (groups.empty()) return Date();
    auto& first = groups.front();
    if (!first.empty()) {
        Date next = std::move(first.front());
        first.erase(first.begin());
        return next;
    }
    groups.erase(groups.begin());
    return Date();
}
