// The start of the app and the main menu through the real binary: the logo hands over
// to the menu, the sound switch outlives a restart, and the exit dialog's "Yes" ends
// the run.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "support/HeadlessGameRun.h"

namespace {

using MenuRun = dltest::HeadlessGameRun;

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
    ASSERT_EQ(run("frames 2\ntapnode MoreGame_Button\nstate s\n", "--open menu"), 0) << errors;
    rapidjson::Document s = state("s");
    EXPECT_EQ(s["host"]["adsRequested"].GetInt(), 1);
    ASSERT_EQ(s["host"]["opened"].Size(), 1u);
    EXPECT_NE(std::string(s["host"]["opened"][0].GetString()).find("/store/apps/developer?id="), std::string::npos);
    EXPECT_EQ(sceneOf(s), "Scene PlayGameLayer ");
}

}  // namespace
