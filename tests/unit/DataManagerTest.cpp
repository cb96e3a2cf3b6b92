/*
 * Loads lesson stroke files through DataManager and checks what comes out: strokes handed out
 * group by group, the value of each field, and an empty manager when the category, the file or its
 * format is wrong. A LessonContext must exist and "type_" must be set before the manager is built,
 * because loading happens in its constructor. The first tests read fixture files. The rejection
 * tests build a valid property list in memory, break one thing in it, write it to a fresh folder
 * and load it from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "game/lessons/DataManager.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The folder name joins suite, test and suffix, for example
// "RejectionTest.TheValidBaseFileLoads-root", so tests do not share files. Removing it first keeps
// leftovers of an earlier run out of the result. A second call with the same suffix in one test
// wipes the first folder. Call it only while a test runs, since there is no current test info
// otherwise.
fs::path freshFolder(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" /
                   (std::string(info->test_suite_name()) + "." + info->name() + suffix);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// An engine context with a file system rooted at `root` (searching "res" too) and a
// settings store in a fresh folder.
class LessonContext {
public:
    // The settings folder is wiped for each LessonContext, so a "type_" set in an earlier one does
    // not carry over and must be set again.
    explicit LessonContext(const fs::path& root)
        : files_(root.string()), settings_(freshFolder("-settings").string()) {
        files_.addSearchPath("res");
        // Members are initialised before this body runs, so scope_ has already been built from
        // ctx_ when these pointers are filled in.
        ctx_.files = &files_;
        ctx_.settings = &settings_;
    }
    FileSystem& files() { return files_; }
    Settings& settings() { return settings_; }

private:
    // The order of these members matters. scope_ is last, so it is built after the context and
    // destroyed first, while the context and the services it points to still exist.
    FileSystem files_;
    Settings settings_;
    Context ctx_;
    ScopedContext scope_{ctx_};
};

// The record getDate() gives when it has no stroke: at the end of a group, after the last group,
// and from an empty manager. Type 10 lies outside the types 1 to 4 that the fixture strokes use,
// and loaded stays false, so a caller can tell it from a real stroke.
void expectDefaultRecord(const Date& d) {
    EXPECT_EQ(d.type, 10);
    EXPECT_FALSE(d.loaded);
    EXPECT_TRUE(d.points.empty());
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.size, 0.0f);
    EXPECT_EQ(d.colour, Color4F(0, 1, 0, 1));
    EXPECT_EQ(d.startPoint, Vec2());
}

// The folder above "res": the lesson paths already begin with "res/DrawDemo/", so they resolve
// from here.
const fs::path kLessonRoot = fs::path(DL_TEST_FIXTURES) / "lessons";

}  // namespace

TEST(DataManagerTest, HandsOutStrokesGroupByGroupThenEndOfGroupRecords) {
    LessonContext lesson(kLessonRoot);
    lesson.settings().setString("type_", "classification2");
    DataManager data("5");
    ASSERT_FALSE(data.empty);
    EXPECT_EQ(data.name, "5");
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_EQ(data.groups[0].size(), 3u);
    EXPECT_EQ(data.groups[1].size(), 2u);

    // Each stroke is identified by its start point (file order of the keys does not matter).
    const std::pair<const char*, float> expected[] = {{"date1", 100}, {"date2", 110}, {"date3", 120}, {nullptr, 0},
                                                      {"date1", 130}, {"date2", 140}, {nullptr, 0}, {nullptr, 0},
                                                      {nullptr, 0}};
    // Nine calls: three strokes, one end record, two strokes, one end record, then two more
    // default records, because calls past the end keep giving them. A null name in the table
    // stands for such a record.
    for (const auto& [name, startX] : expected) {
        const Date d = data.getDate();
        if (!name) {
            expectDefaultRecord(d);
            continue;
        }
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(startX));
        EXPECT_EQ(d.name, name);
        EXPECT_EQ(d.startPoint.x, startX);
        EXPECT_TRUE(d.loaded);
    }
    // getDate() uses the groups up as it goes, so the two groups counted above are gone now.
    EXPECT_TRUE(data.groups.empty());
}

// Reads the groups directly instead of through getDate(), which would remove them. The strokes
// hold their numbers in different forms (real, integer, text), and each form must load to the same
// kind of field.
TEST(DataManagerTest, ReadsEveryFieldOfAStroke) {
    LessonContext lesson(kLessonRoot);
    lesson.settings().setString("type_", "classification2");
    DataManager data("5");
    // An assertion that stops the test, because the lines below index into both groups.
    ASSERT_EQ(data.groups.size(), 2u);

    const Date& polyline = data.groups[0][0];  // numbers stored as reals
    EXPECT_EQ(polyline.points, (std::vector<Vec2>{{10, 20}, {30, 40}}));
    EXPECT_EQ(polyline.size, 7.0f);
    EXPECT_EQ(polyline.colour, Color4F(0, 1, 0, 1));
    EXPECT_EQ(polyline.time, 1.5f);
    EXPECT_EQ(polyline.endTime, 0.0f);
    EXPECT_EQ(polyline.angle, 0.25f);
    EXPECT_EQ(polyline.type, 2);
    EXPECT_EQ(polyline.startPoint, Vec2(100, 200));
    EXPECT_EQ(polyline.endPoint, Vec2(101, 201));
    EXPECT_EQ(polyline.centerPoint, Vec2(102, 202));
    EXPECT_TRUE(polyline.loaded);

    const Date& spline = data.groups[0][1];  // numbers stored as integers
    EXPECT_EQ(spline.points, (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(spline.type, 3);
    EXPECT_EQ(spline.time, 1.0f);  // 1.5 written as an integer element

    const Date& circle = data.groups[0][2];  // numbers stored as numeric strings
    // A stroke may have an empty point list. Leaving the "pointVector" key out is another matter
    // and rejects the file, as the cases further down show.
    EXPECT_TRUE(circle.points.empty());
    EXPECT_EQ(circle.type, 1);
    EXPECT_EQ(circle.angle, 0.25f);
    EXPECT_EQ(circle.centerPoint, Vec2(122, 222));

    const Date& arc = data.groups[1][1];
    EXPECT_EQ(arc.type, 4);
    EXPECT_EQ(arc.endTime, 0.75f);
    EXPECT_EQ(arc.points, (std::vector<Vec2>{{7.5f, 8.5f}}));
}

TEST(DataManagerTest, MissingCategoryOrFileGivesAnEmptyManager) {
    LessonContext lesson(kLessonRoot);
    // An empty category leaves an empty path part, hence the double slash.
    EXPECT_EQ(DataManager::filePath("", "5"), "res/DrawDemo//date5.plist");
    {
        DataManager data("5");  // "type_" absent
        EXPECT_TRUE(data.empty);
        EXPECT_TRUE(data.groups.empty());
        // Asking an empty manager for a stroke is allowed and gives the default record.
        expectDefaultRecord(data.getDate());
    }
    lesson.settings().setString("type_", "classification2");
    EXPECT_TRUE(DataManager("6").empty);
    // A hostile category never leaves the resource root.
    lesson.settings().setString("type_", "../lessons/res/DrawDemo/classification2");
    // Capturing starts before the load so that its message is caught. An empty manager alone would
    // look the same for a file that simply does not exist; the "refused" line tells the two apart.
    ScopedLogCapture log;
    EXPECT_TRUE(DataManager("5").empty);
    EXPECT_TRUE(log.contains("refused"));
}

namespace {

// Takes a double, so number(5) is stored as a real, while Value(2) for "type" below stays an
// integer.
Value number(double v) { return Value(v); }

// A complete stroke with all twelve keys the loader requires. The flat pointVector 1, 2, 3, 4
// means the two points (1, 2) and (3, 4), so its length must be even. An endTime of 0 is accepted
// here because type 2 is not an arc. startX is the mark by which a test recognises the stroke.
ValueMap stroke(double startX) {
    return ValueMap{{"size", number(5)},         {"time", number(1)},          {"endTime", number(0)},
                    {"angle", number(0)},        {"startPointX", number(startX)}, {"startPointY", number(1)},
                    {"endPointX", number(2)},    {"endPointY", number(3)},     {"centerPointX", number(4)},
                    {"centerPointY", number(5)}, {"type", Value(2)},
                    {"pointVector", Value(ValueVector{number(1), number(2), number(3), number(4)})}};
}

// Groups "1" (two strokes) and "2" (one stroke).
ValueMap validFile() {
    // Group keys count up from "1" and stroke keys from "date1" without gaps, and each group has
    // its "name" beside its strokes.
    return ValueMap{
        {"1", Value(ValueMap{{"name", Value("a")}, {"date1", Value(stroke(1))}, {"date2", Value(stroke(2))}})},
        {"2", Value(ValueMap{{"name", Value("b")}, {"date1", Value(stroke(3))}})},
    };
}

// Both helpers return references into the file, so a change made through them alters the map that
// is later written.
ValueMap& group(ValueMap& file, const char* key) { return file.at(key).asValueMap(); }
ValueMap& strokeOf(ValueMap& file, const char* g, const char* s) { return group(file, g).at(s).asValueMap(); }

// Moves the entry to another key without copying its value. The old key must exist, because an
// empty node has no key to set. Renaming "2" to "3" leaves "1" and "3", which is the gap a case
// needs.
void renameKey(ValueMap& map, const std::string& from, const std::string& to) {
    auto node = map.extract(from);
    node.key() = to;
    map.insert(std::move(node));
}

class RejectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The category folder has to be made here, since opening an output stream does not create
        // folders.
        root_ = freshFolder("-root");
        fs::create_directories(root_ / "res/DrawDemo/c");
    }
    // Replaces the file of the previous call. The stream is a temporary that closes at the end of
    // the statement, so the text is on disk before a manager reads it.
    void write(const ValueMap& file) {
        std::ofstream(root_ / "res/DrawDemo/c/date1.plist") << writePropertyList(file);
    }
    fs::path root_;
};

}  // namespace

// The control for the test below: as the unbroken file loads, a rejection there comes from the one
// change made to it.
TEST_F(RejectionTest, TheValidBaseFileLoads) {
    write(validFile());
    LessonContext lesson(root_);
    lesson.settings().setString("type_", "c");
    DataManager data("1");
    EXPECT_FALSE(data.empty);
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_EQ(data.groups[0].size(), 2u);
    EXPECT_EQ(data.groups[1][0].startPoint.x, 3.0f);
}

// One fault anywhere must empty the whole manager, so a bad stroke in group "2" also discards the
// good group "1".
TEST_F(RejectionTest, FilesBreakingTheFormatAreRejectedWhole) {
    struct Case {
        const char* what;
        std::function<void(ValueMap&)> breakIt;
        const char* logged;  // the key named in the log line
    };
    // The number cases reach different checks. 1e39 is beyond the largest float, about 3.4e38, and
    // fails on conversion; 3e38 still fits a float and fails on its range instead. 601 is just
    // past the 600 seconds that endTime may have.
    std::vector<Case> cases = {
        {"gap in the groups", [](ValueMap& f) { renameKey(f, "2", "3"); }, "group \"2\""},
        {"group is no dict", [](ValueMap& f) { f["2"] = Value("x"); }, "group \"2\""},
        {"group without name", [](ValueMap& f) { group(f, "1").erase("name"); }, "\"name\""},
        {"gap in the strokes", [](ValueMap& f) { renameKey(group(f, "1"), "date2", "date3"); }, "\"date2\""},
        {"stroke is no dict", [](ValueMap& f) { group(f, "2")["date1"] = Value(1); }, "\"date1\""},
        {"odd pointVector",
         [](ValueMap& f) { strokeOf(f, "1", "date2")["pointVector"].asValueVector().pop_back(); }, "odd"},
        {"pointVector no array", [](ValueMap& f) { strokeOf(f, "1", "date1")["pointVector"] = Value(1); },
         "\"pointVector\""},
        {"pointVector text",
         [](ValueMap& f) { strokeOf(f, "1", "date1")["pointVector"].asValueVector()[3] = Value("four"); },
         "element 3"},
        {"size text", [](ValueMap& f) { strokeOf(f, "2", "date1")["size"] = Value("big"); }, "\"size\""},
        {"size bool", [](ValueMap& f) { strokeOf(f, "2", "date1")["size"] = Value(true); }, "\"size\""},
        {"size dict", [](ValueMap& f) { strokeOf(f, "2", "date1")["size"] = Value(ValueMap{}); }, "\"size\""},
        {"time nan", [](ValueMap& f) { strokeOf(f, "2", "date1")["time"] = Value(std::nan("")); }, "\"time\""},
        {"angle inf", [](ValueMap& f) { strokeOf(f, "2", "date1")["angle"] = Value(HUGE_VAL); }, "\"angle\""},
        {"beyond float", [](ValueMap& f) { strokeOf(f, "2", "date1")["startPointX"] = Value(1e39); },
         "\"startPointX\""},
        {"type text", [](ValueMap& f) { strokeOf(f, "1", "date1")["type"] = Value("polyline"); }, "\"type\""},
        {"type beyond int", [](ValueMap& f) { strokeOf(f, "1", "date1")["type"] = Value(1e12); }, "\"type\""},
        // Numbers that read well but that no picture can use.
        {"huge coordinate", [](ValueMap& f) { strokeOf(f, "2", "date1")["startPointY"] = Value(3e38); },
         "\"startPointY\" is"},
        {"huge point", [](ValueMap& f) { strokeOf(f, "1", "date1")["pointVector"].asValueVector()[2] = Value(-3e38); },
         "element 2 is not within"},
        {"huge time", [](ValueMap& f) { strokeOf(f, "1", "date2")["time"] = Value(3e38); }, "\"time\" is"},
        {"zero time", [](ValueMap& f) { strokeOf(f, "1", "date2")["time"] = Value(0); }, "\"time\" is"},
        {"negative time", [](ValueMap& f) { strokeOf(f, "1", "date2")["time"] = Value(-1); }, "\"time\" is"},
        {"endTime past ten minutes", [](ValueMap& f) { strokeOf(f, "2", "date1")["endTime"] = Value(601); },
         "\"endTime\" is"},
        {"arc without cut-off",
         [](ValueMap& f) { strokeOf(f, "2", "date1")["type"] = Value(Date::kArc); }, "\"endTime\" of an arc"},
        {"huge size", [](ValueMap& f) { strokeOf(f, "2", "date1")["size"] = Value(1e6); }, "\"size\" is"},
        {"huge angle", [](ValueMap& f) { strokeOf(f, "2", "date1")["angle"] = Value(1e6); }, "\"angle\" is"},
    };
    // Adds one case per required key, each erasing it from the second stroke of group "1". The
    // lambda keeps only the pointer, which stays valid after the loop because string literals last
    // for the whole program.
    for (const char* key : {"size", "time", "endTime", "angle", "startPointX", "startPointY", "endPointX",
                            "endPointY", "centerPointX", "centerPointY", "type", "pointVector"})
        cases.push_back({key, [key](ValueMap& f) { strokeOf(f, "1", "date2").erase(key); }, key});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new valid file, otherwise the faults of earlier cases would add
        // up and hide which one was noticed.
        ValueMap file = validFile();
        c.breakIt(file);
        write(file);
        LessonContext lesson(root_);
        lesson.settings().setString("type_", "c");
        ScopedLogCapture log;
        DataManager data("1");
        EXPECT_TRUE(data.empty);
        EXPECT_TRUE(data.groups.empty());
        expectDefaultRecord(data.getDate());
        // Tag, file path and expected text must all appear in the same log line; spread over
        // several lines they do not count.
        bool named = false;
        for (const auto& line : log.lines())
            if (line.tag == "lessons" && line.message.find("res/DrawDemo/c/date1.plist") != std::string::npos &&
                line.message.find(c.logged) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << "no log line names the file and " << c.logged;
    }
}

TEST_F(RejectionTest, LoadingLogsGroupNamesAndCounts) {
    write(validFile());
    LessonContext lesson(root_);
    lesson.settings().setString("type_", "c");
    ScopedLogCapture log;
    DataManager data("1");
    // The count is followed by "strokes" even for a single one, so the second text reads "1
    // strokes".
    EXPECT_TRUE(log.contains("group 1 \"a\": 2 strokes"));
    EXPECT_TRUE(log.contains("group 2 \"b\": 1 strokes"));
}
