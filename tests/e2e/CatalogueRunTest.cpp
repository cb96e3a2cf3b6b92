// The more-games catalogue's two tours through the real binary (--open more and
// --open more-vertical on a portrait surface): the screen comes up over the empty scene,
// a download hands the entry's store address to the host, and Return pops back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/HeadlessGameRun.h"

namespace {

using CatalogueRun = dltest::HeadlessGameRun;

// Copies the names in file order, so comparing with a vector checks the number of entries and
// their order as well as the names.
std::vector<std::string> sceneOf(const rapidjson::Document& d) {
    std::vector<std::string> s;
    for (const auto& c : d["scene"].GetArray()) s.emplace_back(c.GetString());
    return s;
}

std::vector<std::string> openedOf(const rapidjson::Document& d) {
    std::vector<std::string> s;
    for (const auto& c : d["host"]["opened"].GetArray()) s.emplace_back(c.GetString());
    return s;
}

// Climbs two folders from the fixtures to reach the tour scripts. The state names in the test's
// table have to match the ones these scripts write, so renaming a state in a script means changing
// the table too.
std::string tour(const char* name) {
    return dltest::readAll(dltest::fs::path(DL_TEST_FIXTURES) / ".." / ".." / "scripts" / name);
}

}  // namespace

TEST_F(CatalogueRun, BothToursOpenTheScreenDownloadAndCloseBackToTheSceneBelow) {
    struct Case {
        const char* script;
        const char* options;
        const char* prefix;
        const char* screen;
        // The design size expected in the first state. The upright case swaps the two numbers to
        // match its --size 640x1136.
        float width, height;
        const char* after;  // the state after the download
        const char* closed;
        const char* address;
    } cases[] = {
        {"tour-more.script", "--fast --open more", "more-01-children", "MoreScene", 1136, 640, "more-06-after-download",
         "more-07-closed", "https://example.com/apps/the-great-big-treasure-hunt-across-the-s"},
        {"tour-more-vertical.script", "--fast --open more-vertical --size 640x1136", "morev-01-all",
         "MoreScene_Vertical", 640, 1136, "morev-06-after-download", "morev-08-closed",
         "https://example.com/apps/jigsaw-zoo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = tour(c.script);
        // An empty script would write none of the states read below, so the case stops here.
        ASSERT_FALSE(script.empty());
        ASSERT_EQ(run(script, c.options), 0) << errors;
        const rapidjson::Document first = state(c.prefix);
        EXPECT_EQ(sceneOf(first), std::vector<std::string>{c.screen});
        EXPECT_FLOAT_EQ(first["stage"]["designSize"][0].GetFloat(), c.width);
        EXPECT_FLOAT_EQ(first["stage"]["designSize"][1].GetFloat(), c.height);
        // Nothing is open before the download, so the address found in the next state must come
        // from the steps between the two.
        EXPECT_TRUE(openedOf(first).empty());
        EXPECT_EQ(openedOf(state(c.after)), std::vector<std::string>{c.address});
        const rapidjson::Document closed = state(c.closed);
        EXPECT_EQ(sceneOf(closed), (std::vector<std::string>{"Scene", "ColorLayer"}));
        // Still exactly one address: closing the screen neither opened another nor cleared the
        // list.
        EXPECT_EQ(openedOf(closed), std::vector<std::string>{c.address});
    }
}
