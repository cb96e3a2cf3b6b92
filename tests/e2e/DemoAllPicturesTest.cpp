// Every lesson picture of the built resources, demonstrated by the real binary headless
// (`--open demo:CAT/NAME`) from its first stroke to the finish; "Next" then shows the
// final picture. Screenshots of each run stay in the test's folder for people to look at.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/ShellRun.h"
#include "support/StateFiles.h"

namespace fs = std::filesystem;

namespace {

// The resources folder is a sibling of the test binaries' folder: build/tests gives
// build/resources. The macro must not end in a slash, because parent_path() would then only strip
// the slash and stay in the same folder.
const fs::path kResources = fs::path(DL_TEST_BINARY_DIR).parent_path() / "resources";
// Well beyond the longest demonstration of the lessons (about 30 s).
constexpr int kDemoSeconds = 120;

using dltest::readAll;
using dltest::shellQuote;

using dltest::findNode;
using dltest::named;
using dltest::stencilSegments;
using dltest::texture;
using dltest::visible;

// The demonstration layer's clipping nodes, in order.
std::vector<const rapidjson::Value*> clippers(const rapidjson::Document& state) {
    // The pointers refer into the document passed in, so it must outlive the result. Without the
    // demonstration layer the list is empty, and callers check for that before taking front().
    std::vector<const rapidjson::Value*> out;
    const rapidjson::Value* layer =
        findNode(state["tree"], [](const rapidjson::Value& n) { return n["class"] == "PresentationModeGame"; });
    if (!layer) return out;
    // Looks at direct children only and keeps their order, which is why front() can stand for
    // piece 1.
    for (const auto& child : (*layer)["children"].GetArray())
        if (child["class"] == "ClippingNode") out.push_back(&child);
    return out;
}

}  // namespace

TEST(DemoAllPicturesTest, EveryLessonPictureIsDemonstratedToTheFinishAndNextShowsTheFinalPicture) {
    const auto pictures = dltest::lessonPictures(kResources);
    // With no pictures the loops below would run zero times and the test would pass without
    // demonstrating anything.
    ASSERT_FALSE(pictures.empty()) << "no lesson pictures under " << kResources;
    ASSERT_TRUE(fs::exists(kResources / "res" / "DemoGamesLayer.csb"));
    ASSERT_TRUE(fs::exists(kResources / "res" / "DrawDemo" / "05.png"));

    const fs::path base = fs::path(DL_TEST_BINARY_DIR) / "e2e" / "DemoAllPicturesTest";
    // Clears the previous run's output, so a state file left from it can't stand in for one this
    // run failed to write.
    fs::remove_all(base);
    std::ostringstream script;
    // One script serves every picture. It takes a state after one frame and another a second later
    // to catch the first stroke, then waits far past the end and takes states on both sides of the
    // tap on "Next".
    script << "frames 1\nstate start\nwait 1\nstate stroke\nshot stroke\nwait " << kDemoSeconds
           << "\nstate finished\nshot finished\ntapnode Next\nframes 2\nstate revealed\nshot revealed\n";
    int demonstrated = 0;
    for (const auto& [category, names] : pictures) {
        for (const std::string& picture : names) {
            const std::string id = category + "/" + picture;
            SCOPED_TRACE(id);
            const fs::path dir = base / category / picture;
            fs::create_directories(dir);
            // The temporary stream closes at the end of this statement, so the script is
            // completely written before the game starts.
            std::ofstream(dir / "demo.script") << script.str();
            // Each picture gets its own output and data folders, so nothing saved by one run
            // reaches the next. The game's stderr is kept in a file to be shown if the run fails.
            const std::string cmd = shellQuote(DL_GAME_BINARY) + " --headless --fast --resources " +
                                    shellQuote(kResources) + " --open " + shellQuote("demo:" + id) + " --script " +
                                    shellQuote(dir / "demo.script") + " --out " + shellQuote(dir / "out") +
                                    " --data-dir " + shellQuote(dir / "data") + " 2>" + shellQuote(dir / "stderr.txt") +
                                    " >/dev/null";
            const int status = std::system(cmd.c_str());
            // std::system returns a wait status, not an exit code, hence the macros. A failure
            // here ends the whole test, and the remaining pictures are not played.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(dir / "stderr.txt");

            const auto load = [&](const char* name) { return dltest::loadState(dir / "out" / (std::string(name) + ".json")); };
            const rapidjson::Document start = load("start"), stroke = load("stroke"), finished = load("finished"),
                                      revealed = load("revealed");
            ASSERT_TRUE(start.IsObject() && stroke.IsObject() && finished.IsObject() && revealed.IsObject());

            // The first stroke starts at once and draws into piece 1's stencil.
            const auto first = clippers(stroke);
            ASSERT_FALSE(first.empty());
            // Compares with the count after the first frame, so segments already there at the
            // start don't pass for a stroke drawn during the following second.
            EXPECT_GT(stencilSegments(*first.front()), stencilSegments(*clippers(start).front()));

            // The finish: the line drawing replaces the pieces.
            const rapidjson::Value* done = named(finished, "done");
            ASSERT_TRUE(visible(done));
            // For classification1/1 this is res/DrawDemo/classification1/1_.png, the line drawing;
            // the final picture checked further down has the same path without the underscore.
            EXPECT_EQ(texture(done), "res/DrawDemo/" + id + "_.png");
            for (const rapidjson::Value* clipper : clippers(finished)) {
                EXPECT_FALSE(visible(clipper));
                // The finish hides the pieces but leaves their strokes in the stencils, so what
                // was drawn can still be counted here.
                EXPECT_GT(stencilSegments(*clipper), 0) << "every piece was drawn";
            }

            // "Next": the final picture, the button gone.
            const rapidjson::Value* show = named(revealed, "Show");
            EXPECT_TRUE(visible(show));
            EXPECT_EQ(texture(show), "res/DrawDemo/" + id + ".png");
            EXPECT_FALSE(visible(named(revealed, "done")));
            EXPECT_FALSE(visible(named(revealed, "Next")));
            const auto revealedClippers = clippers(revealed);
            // The nodes stay and only their stencils are emptied. Comparing the counts also keeps
            // the loop below from passing merely because the nodes have disappeared.
            EXPECT_EQ(revealedClippers.size(), clippers(finished).size());
            for (const rapidjson::Value* clipper : revealedClippers)
                EXPECT_EQ(stencilSegments(*clipper), 0) << "the drawn strokes are gone";
            // Failed EXPECTs don't prevent a picture from being counted; a failed ASSERT leaves
            // the test before this line and before the summary is printed.
            ++demonstrated;
        }
    }
    std::printf("demonstrated %d lesson pictures; screenshots under %s\n", demonstrated, base.c_str());
}
