// The start of the app and the main menu through the real binary: the logo hands over
// to the menu, the sound switch outlives a restart, the exit dialog's "Yes" ends the
// run, the selector opens in each mode, and the headless tour walks its whole way.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "game/menus/ParentalGate.h"
#include "support/HeadlessGameRun.h"
#include "support/StateFiles.h"
#include "support/ShellRun.h"

namespace {

using MenuRun = dltest::HeadlessGameRun;
namespace fs = std::filesystem;

// Where the build has the grown-ups' check, the script lines that hold its lock through
// (25 points below the canvas centre); nothing in the one-tap form.
std::string throughGate() {
    return ParentalGate::inThisBuild() ? "down 568 295\nwait 3\nup 568 295\n" : "";
}

std::string sceneOf(const rapidjson::Document& d) {
    std::string s;
    for (const auto& c : d["scene"].GetArray()) s += std::string(c.GetString()) + " ";
    return s;
}

TEST_F(MenuRun, TheLogoHandsOverToTheMenuAtFrame360) {
    ASSERT_EQ(run("frames 359\nstate a\nframes 1\nstate b\n"), 0) << errors;
    EXPECT_EQ(sceneOf(state("a")), "LoadingLayer ");
    EXPECT_EQ(sceneOf(state("b")), "Scene PlayGameLayer ");
}

TEST_F(MenuRun, TheSoundSwitchOutlivesARestart) {
    ASSERT_EQ(run("frames 2\ntapnode soundsOn_Off\nstate a\n", "--open menu"), 0) << errors;
    rapidjson::Document a = state("a");
    EXPECT_FALSE(a["settings"]["soundsOn_Off"].GetBool());
    EXPECT_DOUBLE_EQ(a["audio"]["musicVolume"].GetDouble(), 0.0);

    // The next start is silent from its first frame, the logo's sounds included.
    ASSERT_EQ(run("frames 1\nstate b\nwait 4\nstate c\n"), 0) << errors;
    rapidjson::Document b = state("b");
    EXPECT_EQ(sceneOf(b), "LoadingLayer ");
    EXPECT_DOUBLE_EQ(b["audio"]["effectsVolume"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(b["audio"]["musicVolume"].GetDouble(), 0.0);
    rapidjson::Document c = state("c");
    ASSERT_GE(c["audio"]["effects"].Size(), 3u);
    for (const auto& e : c["audio"]["effects"].GetArray()) EXPECT_DOUBLE_EQ(e["volume"].GetDouble(), 0.0);

    // Switched on again, it stays on.
    ASSERT_EQ(run("frames 2\ntapnode soundsOn_Off\n", "--open menu"), 0) << errors;
    ASSERT_EQ(run("frames 2\nstate d\n", "--open menu"), 0) << errors;
    rapidjson::Document d = state("d");
    EXPECT_TRUE(d["settings"]["soundsOn_Off"].GetBool());
    EXPECT_DOUBLE_EQ(d["audio"]["effectsVolume"].GetDouble(), 1.0);
}

TEST_F(MenuRun, BackThenYesEndsTheRun) {
    ASSERT_EQ(run("frames 2\nkey back\nwait 0.6\nstate open\ntapnode Yes\nstate ended\nframes 10\nstate later\n", "--open menu"),
              0)
        << errors;
    EXPECT_FALSE(state("open")["stage"]["ended"].GetBool());
    rapidjson::Document ended = state("ended");
    EXPECT_TRUE(ended["stage"]["ended"].GetBool());
    // Nothing advances after "Yes".
    EXPECT_EQ(state("later")["stage"]["frames"].GetInt(), ended["stage"]["frames"].GetInt());
}

TEST_F(MenuRun, TheStoreButtonShowsInTheHostSection) {
    ASSERT_EQ(run("frames 2\ntapnode MoreGame_Button\n" + throughGate() + "state s\n", "--open menu"), 0) << errors;
    rapidjson::Document s = state("s");
    EXPECT_EQ(s["host"]["adsRequested"].GetInt(), 1);
    ASSERT_EQ(s["host"]["opened"].Size(), 1u);
    EXPECT_NE(std::string(s["host"]["opened"][0].GetString()).find("/store/apps/developer?id="), std::string::npos);
    EXPECT_EQ(sceneOf(s), "Scene PlayGameLayer ");
}

TEST_F(MenuRun, OpenSelectorTakesTheModesOneToThree) {
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(run("frames 2\nstate s\n", std::string("--open selector:") + mode), 0) << errors;
        rapidjson::Document s = state("s");
        EXPECT_EQ(sceneOf(s), "Scene SwitchDemoGames ");
    }
    for (const char* bad : {"selector", "selector:", "selector:0", "selector:4", "selector:12"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run("frames 1\n", std::string("--open ") + bad), 2);
        EXPECT_NE(errors.find("selector:MODE"), std::string::npos) << errors;
    }
}

// The tour that `make run` plays without a display: logo, menu, selector, a tab, a
// scrolled list, two picks into the lesson screen and Home back, the rating prompt at
// the third pick, the lesson screen after it, back to the menu and out.
TEST_F(MenuRun, TheHeadlessTourWalksItsWholeWay) {
    const std::string tour = dltest::readAll(fs::path(DL_TEST_FIXTURES) / ".." / ".." / "scripts" / "tour.script");
    ASSERT_FALSE(tour.empty());
    ASSERT_EQ(run(tour, "--fast"), 0) << errors;
    EXPECT_EQ(sceneOf(state("04-menu")), "Scene PlayGameLayer ");
    EXPECT_EQ(sceneOf(state("07-selector")), "Scene SwitchDemoGames ");
    rapidjson::Document prompt = state("12-rating-prompt");
    EXPECT_EQ(sceneOf(prompt), "Scene SwitchDemoGames CommentsLayer ");
    EXPECT_EQ(std::string(prompt["settings"]["type_"].GetString()), "classification3");
    EXPECT_EQ(prompt["settings"]["GameCount"].GetInt(), 2);
    EXPECT_EQ(sceneOf(state("13-lesson-after-prompt")), "Scene PresentationModeAndFollowDrawing ");
    rapidjson::Document ended = state("15-ended");
    EXPECT_EQ(sceneOf(ended), "Scene PlayGameLayer ");
    EXPECT_TRUE(ended["stage"]["ended"].GetBool());
    // What the tour heard, in order: the exit dialog's question; the first pick's name and
    // Watch; the second pick's name (Home came before Watch); the third pick's name, and
    // again when its lesson opened after the prompt, then Watch; the question again.
    EXPECT_EQ(dltest::spokenLines(ended),
              (std::vector<std::string>{"exit", "name.classification3.2", "watch", "name.classification3.2",
                                        "name.classification3.7", "name.classification3.7", "watch", "exit"}));
    for (const char* shot : {"01-logo-start", "07-selector", "08-selector-tab-3", "09-selector-scrolled", "10-lesson",
                             "11-selector-from-lesson", "12-rating-prompt", "13-lesson-after-prompt",
                             "14-menu-from-selector"})
        EXPECT_TRUE(fs::is_regular_file(out_ / (std::string(shot) + ".png"))) << shot;
}

// Mode "3" end to end: each pick opens the colouring board and its "Home" comes back to
// the selector on the same category; the third pick shows the rating prompt over the
// selector, and the board of that picture opens only when the prompt closes. After
// "rate" (store page once, "isDone") the next pick goes straight to its board.
TEST_F(MenuRun, TheThirdColouringPickWaitsForTheRatingPrompt) {
    const std::string toTab4 = "frames 2\ntap 1000 275\nwait 0.4\n";
    const std::string pickAndHome = "frames 2\ntapnode Home\nframes 2\n";
    ASSERT_EQ(run(toTab4 + "tap 180 415\n" + pickAndHome + "tap 465 415\n" + pickAndHome +
                      "tap 750 170\nframes 2\nstate prompt\ntap 100 300\nframes 2\nstate stillPrompt\n"
                      "tapnode rate\n" + throughGate() + "frames 2\nstate board\n" + pickAndHome + "tap 180 415\nframes 2\nstate straight\n",
                  "--open selector:3"),
              0)
        << errors;
    rapidjson::Document prompt = state("prompt");
    EXPECT_EQ(sceneOf(prompt), "Scene SwitchDemoGames CommentsLayer ");
    EXPECT_EQ(std::string(prompt["settings"]["type_"].GetString()), "classification4");
    EXPECT_EQ(prompt["host"]["adsRequested"].GetInt(), 2);  // the two Home presses
    EXPECT_EQ(sceneOf(state("stillPrompt")), "Scene SwitchDemoGames CommentsLayer ");

    rapidjson::Document b = state("board");
    EXPECT_EQ(sceneOf(b), "Scene DrawColorGames ");
    // The board of the third pick's picture.
    EXPECT_NE(dltest::readAll(out_ / "board.json").find("res/DrawDemo/classification4/7_.png"), std::string::npos);
    EXPECT_TRUE(b["settings"]["isDone"].GetBool());
    ASSERT_EQ(b["host"]["opened"].Size(), 1u);
    EXPECT_NE(std::string(b["host"]["opened"][0].GetString()).find("/store/apps/details?id="), std::string::npos);

    rapidjson::Document straight = state("straight");
    EXPECT_EQ(sceneOf(straight), "Scene DrawColorGames ");
    EXPECT_EQ(straight["host"]["opened"].Size(), 1u);
    EXPECT_EQ(straight["settings"]["GameCount"].GetInt(), 2);
}

}  // namespace
