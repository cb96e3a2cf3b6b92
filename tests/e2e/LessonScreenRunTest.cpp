// The lesson screen through the real binary: the tabs slide the two layers and the
// tab of the layer on the canvas shows selected; the demonstration waits while the
// trace is shown and goes on where it stood, the trace keeps what was drawn; "Home"
// leads to the picture selector in the mode that opened the screen, with the picture's
// category selected.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeadlessGameRun.h"
#include "support/StateFiles.h"

namespace {

using LessonScreenRun = dltest::HeadlessGameRun;

std::string sceneOf(const rapidjson::Document& d) {
    std::string s;
    for (const auto& c : d["scene"].GetArray()) s += std::string(c.GetString()) + " ";
    return s;
}

double layerX(const rapidjson::Document& s, const char* cls) {
    const rapidjson::Value* layer = dltest::ofClass(s, cls);
    return layer ? (*layer)["position"][0].GetDouble() : -1.0;
}

// The demonstration's pen: the one sprite of the player's pen holder.
std::vector<double> demoPen(const rapidjson::Document& s) {
    if (const rapidjson::Value* layer = dltest::ofClass(s, "PresentationModeGame"))
        for (const auto& child : (*layer)["children"].GetArray())
            if (child["class"] == "Node" && child["name"] == "" && child["children"].Size() == 1)
                return {child["children"][0]["position"][0].GetDouble(), child["children"][0]["position"][1].GetDouble()};
    return {};
}

int traceSegments(const rapidjson::Document& s) {
    const rapidjson::Value* layer = dltest::ofClass(s, "FollowDrawing");
    const rapidjson::Value* clipper = layer ? dltest::named(*layer, "clipper") : nullptr;
    return clipper ? dltest::stencilSegments(*clipper) : -1;
}

// The pictures the two tabs show, as "demo-tab-picture trace-tab-picture" (file names):
// the tab of the layer on the canvas shows its full-colour "_r" picture, the other its
// pale "_p" one.
std::string tabLooks(const rapidjson::Document& s) {
    const rapidjson::Value* root = dltest::named(s, "PresentationModeAndFollowDrawingLayer");
    std::string looks;
    for (const char* tab : {"PresentationMode", "FollowDrawing"}) {
        const std::string path = root ? dltest::texture(dltest::named(*root, tab)) : std::string();
        looks += (looks.empty() ? "" : " ") + std::filesystem::path(path).filename().string();
    }
    return looks;
}
constexpr const char* kDemoTabOn = "watch_r.png trace_p.png";
constexpr const char* kTraceTabOn = "watch_p.png trace_r.png";

// A script line tapping the world position of a node; empty without the node.
std::string tapAt(const rapidjson::Value* node) {
    if (!node) return {};
    std::ostringstream out;
    out << "tap " << (*node)["worldPosition"][0].GetDouble() << " " << (*node)["worldPosition"][1].GetDouble() << "\n";
    return out.str();
}

// A picture of one of the selector's lists.
const rapidjson::Value* listPicture(const rapidjson::Document& s, const char* list, const char* picture) {
    const rapidjson::Value* root = dltest::named(s, "SwitchDemoGamesLayer");
    if (root)
        for (const auto& node : (*root)["children"].GetArray())
            if (node["class"] == "ScrollView" && node["name"] == list) return dltest::named(node, picture);
    return nullptr;
}

// "FollowDrawing" then "PresentationMode": the demonstration waits while the trace is
// shown and goes on from where it stood; the trace keeps what was drawn on it.
TEST_F(LessonScreenRun, TabsSlideTheLayersPauseTheDemonstrationAndKeepTheTrace) {
    ASSERT_EQ(run("frames 1\nstate enter\nshot enter\nwait 1\n"
                  "tapnode FollowDrawing\nstate traceShown\n"
                  "drag 400 300 700 350 0.5\nwait 2\nstate traceDrawn\nshot traceDrawn\n"
                  "tapnode FollowDrawing\nstate traceAgain\n"
                  "tapnode PresentationMode\nstate demoShown\nwait 1\nstate demoOn\nshot demoOn\n",
                  "--fast --open lesson:classification1/1"),
              0)
        << errors;
    const rapidjson::Document enter = state("enter"), shown = state("traceShown"), drawn = state("traceDrawn"),
                              again = state("traceAgain"), demo = state("demoShown"), on = state("demoOn");
    EXPECT_EQ(sceneOf(enter), "Scene PresentationModeAndFollowDrawing ");
    EXPECT_EQ(layerX(enter, "FollowDrawing"), 1136.0);
    EXPECT_EQ(layerX(enter, "PresentationModeGame"), 0.0);
    EXPECT_EQ(tabLooks(enter), kDemoTabOn);
    EXPECT_EQ(tabLooks(shown), kTraceTabOn);
    EXPECT_EQ(tabLooks(again), kTraceTabOn);
    EXPECT_EQ(tabLooks(demo), kDemoTabOn);
    EXPECT_EQ(layerX(shown, "FollowDrawing"), 0.0);
    EXPECT_EQ(layerX(shown, "PresentationModeGame"), 1136.0);
    ASSERT_EQ(demoPen(shown).size(), 2u);
    EXPECT_EQ(demoPen(drawn), demoPen(shown)) << "the demonstration waits while the trace is shown";
    EXPECT_GT(traceSegments(drawn), 10);
    EXPECT_EQ(layerX(again, "FollowDrawing"), 0.0) << "a second release keeps the places";
    EXPECT_EQ(demoPen(again), demoPen(shown));
    EXPECT_EQ(layerX(demo, "FollowDrawing"), 1136.0);
    EXPECT_EQ(layerX(demo, "PresentationModeGame"), 0.0);
    EXPECT_EQ(traceSegments(demo), traceSegments(drawn)) << "the trace keeps what was drawn";
    EXPECT_NE(demoPen(on), demoPen(demo)) << "the demonstration goes on";
    EXPECT_EQ(traceSegments(on), traceSegments(drawn));
}

// From the selector to the lesson screen and "Home" back, in both selector modes that
// open it: mode "1" opens on the demonstration, mode "2" with the trace in place, and
// "Home" returns to the selector in the same mode with tab "5" selected and its list
// shown, so the next pick opens the lesson screen the same way again.
TEST_F(LessonScreenRun, HomeReturnsToTheSelectorInItsModeWithTheSameCategory) {
    const struct {
        const char* mode;
        double traceX, demoX;
        const char* tabs;
    } cases[] = {{"1", 1136.0, 0.0, kDemoTabOn}, {"2", 0.0, 1136.0, kTraceTabOn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        const std::string open = std::string("--fast --open selector:") + c.mode;
        // Where tab "5" sits, and where its list puts its third picture once shown.
        ASSERT_EQ(run("frames 2\nstate selector\n", open), 0) << errors;
        const rapidjson::Document selector = state("selector");
        const rapidjson::Value* tabs = dltest::named(selector, "btn");
        ASSERT_NE(tabs, nullptr);
        const std::string tapTab = tapAt(dltest::named(*tabs, "5"));
        ASSERT_FALSE(tapTab.empty());
        std::filesystem::remove_all(data_);
        ASSERT_EQ(run("frames 2\n" + tapTab + "frames 2\nstate tab\n", open), 0) << errors;
        const std::string pick = tapAt(listPicture(state("tab"), "5", "3"));
        ASSERT_FALSE(pick.empty());

        std::filesystem::remove_all(data_);
        ASSERT_EQ(run("frames 2\n" + tapTab + "frames 2\n" + pick + "frames 2\nstate lesson\nshot lesson\n" +
                          "tapnode Home\nwait 1\nstate home\nshot home\n" + pick +
                          "frames 2\nstate again\n",
                      open),
                  0)
            << errors;
        const rapidjson::Document lesson = state("lesson"), home = state("home"), again = state("again");
        ASSERT_EQ(sceneOf(lesson), "Scene PresentationModeAndFollowDrawing ");
        EXPECT_EQ(std::string(lesson["settings"]["type_"].GetString()), "classification5");
        EXPECT_EQ(layerX(lesson, "FollowDrawing"), c.traceX);
        EXPECT_EQ(layerX(lesson, "PresentationModeGame"), c.demoX);
        EXPECT_EQ(tabLooks(lesson), c.tabs) << "the tab of the layer in place shows selected";

        ASSERT_EQ(sceneOf(home), "Scene SwitchDemoGames ");
        EXPECT_EQ(home["host"]["adsRequested"].GetInt(), 1);
        const rapidjson::Value* tab5 = dltest::named(home, "5");
        ASSERT_NE(tab5, nullptr);
        EXPECT_NEAR((*tab5)["position"][0].GetDouble(), 1065.28, 0.01) << "tab 5 selected";
        for (const char* list : {"1", "2", "3", "4", "5", "6"}) {
            const rapidjson::Value* first = listPicture(home, list, "1");
            ASSERT_NE(first, nullptr) << list;
            EXPECT_EQ((*first)["worldPosition"][0].GetDouble() < 2000.0, std::string(list) == "5") << "list " << list;
        }

        ASSERT_EQ(sceneOf(again), "Scene PresentationModeAndFollowDrawing ");
        EXPECT_EQ(layerX(again, "FollowDrawing"), c.traceX);
        EXPECT_EQ(layerX(again, "PresentationModeGame"), c.demoX);
    }
}

// A picture whose files are missing (a damaged resource folder): the lesson screen still
// comes up with both layers, says what is missing, and Home still leads to the selector.
TEST_F(LessonScreenRun, APictureWithoutItsFilesStillShowsTheScreenAndHomeWorks) {
    ASSERT_EQ(run("frames 2\nstate lesson\ntapnode FollowDrawing\ndrag 400 300 600 300 0.3\nstate trace\n"
                  "tapnode Home\nwait 1\nstate home\n",
                  "--fast --open lesson:classification2/absent"),
              0)
        << errors;
    const rapidjson::Document lesson = state("lesson"), trace = state("trace"), home = state("home");
    EXPECT_EQ(sceneOf(lesson), "Scene PresentationModeAndFollowDrawing ");
    EXPECT_NE(errors.find("FollowDemoDrawingabsent.csb"), std::string::npos) << errors;
    EXPECT_NE(errors.find("absent/1.png"), std::string::npos) << errors;
    EXPECT_EQ(layerX(trace, "FollowDrawing"), 0.0);
    EXPECT_GT(traceSegments(trace), 0) << "the child can still draw";
    EXPECT_EQ(sceneOf(home), "Scene SwitchDemoGames ");
    const rapidjson::Value* tabs = dltest::named(home, "btn");
    ASSERT_NE(tabs, nullptr);
    EXPECT_NEAR((*dltest::named(*tabs, "2"))["position"][0].GetDouble(), 1065.28, 0.01) << "tab 2 selected";
}

}  // namespace
