// Every lesson picture traced to its end by the real binary headless (`--open
// trace:CAT/NAME`, fast mode), with a script made from the picture's checkpoint file: one
// touch per group, moving from checkpoint to checkpoint while any stands.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lesson-format/LessonPaths.h"
#include "lesson-format/Placements.h"
#include "support/ShellRun.h"
#include "support/StateFiles.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(DL_TEST_BINARY_DIR).parent_path() / "resources";
constexpr int kMaxGroups = 4;

using dltest::findNode;
using dltest::named;
using dltest::texture;
using dltest::visible;

struct Point {
    double x, y;
};

// The checkpoints of each group as canvas points: the file's root sits on the trace
// picture position.
std::vector<std::vector<Point>> checkpointGroups(const fs::path& file) {
    rapidjson::Document doc;
    doc.Parse(dltest::readAll(file).c_str());
    std::vector<std::vector<Point>> groups;
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) return groups;
    const auto offset = [](const rapidjson::Value& node) {
        if (!node.HasMember("position")) return Point{0, 0};
        return Point{node["position"][0].GetDouble(), node["position"][1].GetDouble()};
    };
    const Point root{lessonformat::kTracePicturePosition.x, lessonformat::kTracePicturePosition.y};
    for (const auto& group : doc["root"]["children"].GetArray()) {
        const Point g = offset(group);
        groups.emplace_back();
        if (group.HasMember("children"))
            for (const auto& cp : group["children"].GetArray()) {
                const Point p = offset(cp);
                groups.back().push_back({root.x + g.x + p.x, root.y + g.y + p.y});
            }
    }
    return groups;
}

// The pen's stops for one group, one touch: on the first checkpoint still standing, until
// none stands. A stop takes every checkpoint whose 50 x 50 square holds it (the layer's
// test, in its float arithmetic), so the touch ends exactly when the group is done and
// no step of it paints into the next group's stencil.
std::vector<Point> touchStops(std::vector<Point> standing) {
    std::vector<Point> stops;
    while (!standing.empty()) {
        const Point at = standing.front();
        stops.push_back(at);
        const float px = static_cast<float>(at.x), py = static_cast<float>(at.y);
        std::erase_if(standing, [&](const Point& w) {
            const float wx = static_cast<float>(w.x), wy = static_cast<float>(w.y);
            return px >= wx - 25.0f && px <= wx + 25.0f && py >= wy - 25.0f && py <= wy + 25.0f;
        });
    }
    return stops;
}

const rapidjson::Value* traceLayer(const rapidjson::Document& state) { return dltest::ofClass(state, "FollowDrawing"); }

// The black group pictures fixed on the trace layer (its own sprites), by texture.
std::vector<std::string> fixedPictures(const rapidjson::Document& state) {
    std::vector<std::string> out;
    if (const rapidjson::Value* layer = traceLayer(state))
        for (const auto& child : (*layer)["children"].GetArray())
            if (child["class"] == "Sprite") out.push_back(texture(&child));
    return out;
}

const rapidjson::Value* holderChild(const rapidjson::Document& state, const char* holder, int i) {
    const rapidjson::Value* h = named(state, holder);
    return h ? named(*h, std::to_string(i).c_str()) : nullptr;
}

int runGame(const fs::path& dir, const std::string& open, const std::string& script) {
    fs::create_directories(dir);
    std::ofstream(dir / "run.script") << script;
    const std::string cmd = dltest::shellQuote(DL_GAME_BINARY) + " --headless --fast --resources " +
                            dltest::shellQuote(kResources) + " --open " + dltest::shellQuote(open) + " --script " +
                            dltest::shellQuote(dir / "run.script") + " --out " + dltest::shellQuote(dir / "out") +
                            " --data-dir " + dltest::shellQuote(dir / "data") + " 2>" +
                            dltest::shellQuote(dir / "stderr.txt") + " >/dev/null";
    return std::system(cmd.c_str());
}

}  // namespace

// One category a test, so that the six run side by side.
class TraceAllPicturesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TraceAllPicturesTest, EveryLessonPictureIsTracedToItsEndAlongItsCheckpoints) {
    const std::string category = GetParam();
    const auto pictures = dltest::lessonPictures(kResources);
    ASSERT_TRUE(pictures.contains(category)) << "no lesson pictures of " << category << " under " << kResources;
    const std::set<std::string>& names = pictures.at(category);
    EXPECT_EQ(names.size(), 8u);
    const fs::path base = fs::path(DL_TEST_BINARY_DIR) / "e2e" / "TraceAllPicturesTest" / category;
    fs::remove_all(base);
    for (const std::string& picture : names) {
        const std::string id = category + "/" + picture;
        SCOPED_TRACE(id);
        // Screenshots of the first picture of the category, for people to look at.
        const bool shots = picture == *names.begin();
        const auto shot = [&](const char* name) { return shots ? std::string("shot ") + name + "\n" : std::string(); };
        const auto groups = checkpointGroups(kResources / lessonformat::checkpointFile(category, picture));
        ASSERT_GE(groups.size(), 1u);
        ASSERT_LE(groups.size(), static_cast<std::size_t>(kMaxGroups));
        const int n = static_cast<int>(groups.size());

        // One touch per group through its checkpoints; after each group but the last,
        // two states: early in the progress mark's blink (hidden) and late (shown). The
        // step that finishes the last group opens the colouring board in the same frame,
        // so the trace's last state is taken just before that step.
        std::ostringstream script;
        script.precision(9);
        script << "frames 1\nstate start\n" << shot("start");
        for (int g = 0; g < n; ++g) {
            ASSERT_FALSE(groups[g].empty());
            const std::vector<Point> stops = touchStops(groups[g]);
            for (std::size_t i = 0; i < stops.size(); ++i) {
                const bool finishing = g + 1 == n && i + 1 == stops.size();
                if (finishing) script << "state last\n" << shot("last");
                script << (i == 0 ? "down " : "move ") << stops[i].x << " " << stops[i].y << "\n";
                if (g == n / 2 && i == stops.size() / 2 && !finishing) script << shot("tracing");
            }
            script << "up " << stops.back().x << " " << stops.back().y << "\n";
            if (g + 1 < n) script << "frames 9\nstate g" << g + 1 << "a\nframes 30\nstate g" << g + 1 << "b\n";
        }
        script << "frames 2\nstate done\n" << shot("done");
        const fs::path dir = base / picture;
        const int status = runGame(dir, "trace:" + id, script.str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dltest::readAll(dir / "stderr.txt");

        const rapidjson::Document start = dltest::loadState(dir / "out" / "start.json");
        ASSERT_TRUE(start.IsObject());
        EXPECT_TRUE(fixedPictures(start).empty());
        EXPECT_TRUE(visible(holderChild(start, "drawPngSprite_GB", 1)));
        for (int k = 1; k < n; ++k) {
            SCOPED_TRACE("after group " + std::to_string(k));
            const rapidjson::Document a = dltest::loadState(dir / "out" / ("g" + std::to_string(k) + "a.json"));
            const rapidjson::Document b = dltest::loadState(dir / "out" / ("g" + std::to_string(k) + "b.json"));
            ASSERT_TRUE(a.IsObject() && b.IsObject());
            // Groups 1..k fixed in black, in order; group k + 1 in the clipper.
            std::vector<std::string> expected;
            for (int i = 1; i <= k; ++i) expected.push_back(lessonformat::piece(category, picture, i));
            EXPECT_EQ(fixedPictures(a), expected);
            const rapidjson::Value* clipper = named(a, "clipper");
            ASSERT_NE(clipper, nullptr);
            ASSERT_EQ((*clipper)["children"].Size(), 1u);
            EXPECT_EQ(texture(&(*clipper)["children"][0]), lessonformat::piece(category, picture, k + 1));
            EXPECT_EQ(dltest::stencilSegments(*clipper), 0) << "the stencil is cleared for the next group";
            for (int i = 1; i <= kMaxGroups; ++i) {
                EXPECT_EQ(visible(holderChild(a, "drawPngSprite_GB", i)), i == k + 1) << "guide " << i;
                // Only the current mark shows, blinking: hidden early in its second, shown late.
                EXPECT_EQ(visible(holderChild(b, "process", i)), i == k + 1) << "mark " << i;
                EXPECT_FALSE(visible(holderChild(a, "process", i))) << "mark " << i;
            }
            EXPECT_EQ(texture(holderChild(b, "process", k + 1)), lessonformat::progressImage(category, picture, k + 1));
        }
        // Before the last step: the groups before the last fixed, the last in the clipper
        // under its guide alone.
        const rapidjson::Document last = dltest::loadState(dir / "out" / "last.json");
        ASSERT_TRUE(last.IsObject());
        std::vector<std::string> before;
        for (int i = 1; i < n; ++i) before.push_back(lessonformat::piece(category, picture, i));
        EXPECT_EQ(fixedPictures(last), before);
        const rapidjson::Value* clipper = named(last, "clipper");
        ASSERT_NE(clipper, nullptr);
        ASSERT_EQ((*clipper)["children"].Size(), 1u);
        EXPECT_EQ(texture(&(*clipper)["children"][0]), lessonformat::piece(category, picture, n));
        for (int i = 1; i <= kMaxGroups; ++i)
            EXPECT_EQ(visible(holderChild(last, "drawPngSprite_GB", i)), i == n) << "guide " << i;
        // The end: the colouring board of the picture, opened from the trace.
        const rapidjson::Document done = dltest::loadState(dir / "out" / "done.json");
        ASSERT_TRUE(done.IsObject());
        const rapidjson::Value* board = dltest::ofClass(done, "DrawColorGames");
        ASSERT_NE(board, nullptr) << "the finished trace opens the colouring board";
        EXPECT_EQ(std::string((*board)["picture"].GetString()), picture);
        EXPECT_TRUE((*board)["openedFromTrace"].GetBool());
        EXPECT_EQ(std::string(done["settings"]["type_"].GetString()), category);
        EXPECT_EQ(dltest::ofClass(done, "FollowDrawing"), nullptr);
    }
    std::printf("traced %zu pictures of %s; screenshots under %s\n", names.size(), category.c_str(),
                (base / *names.begin()).c_str());
}

INSTANTIATE_TEST_SUITE_P(Categories, TraceAllPicturesTest,
                         ::testing::Values("classification1", "classification2", "classification3", "classification4",
                                           "classification5", "classification6"));
