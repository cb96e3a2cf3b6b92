// The headless tour of the finish moments (scripts/tour-rewards.script) through the real
// binary: the demonstration's sparkle and chime, its replay, the trace's rising group
// chimes, the colouring board's burst and cheer, and three saves (during the burst,
// during the first save's flash, after everything) that are byte-identical.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lesson-format/Rewards.h"
#include "support/HeadlessGameRun.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;

namespace {

using RewardsTourRun = dltest::HeadlessGameRun;

std::vector<std::string> effectsOf(const rapidjson::Document& state) {
    std::vector<std::string> paths;
    for (const auto& e : state["audio"]["effects"].GetArray()) paths.push_back(e["path"].GetString());
    return paths;
}

std::size_t count(const std::vector<std::string>& paths, const std::string& path) {
    std::size_t n = 0;
    for (const std::string& p : paths) n += p == path;
    return n;
}

TEST_F(RewardsTourRun, TheFinishMomentsPlayAndTheSavesStayFreeOfThem) {
    const std::string tour =
        dltest::readAll(fs::path(DL_TEST_FIXTURES) / ".." / ".." / "scripts" / "tour-rewards.script");
    ASSERT_FALSE(tour.empty());
    ASSERT_EQ(run(tour, "--fast --open lesson:classification1/1"), 0) << errors;

    const std::vector<std::string> demo = effectsOf(state("32-demo-finish"));
    EXPECT_EQ(count(demo, lessonformat::kDemonstrationChimeSound), 1u);

    const std::vector<std::string> traced = effectsOf(state("36-trace-three-groups"));
    std::vector<std::string> chimes;
    for (const std::string& p : traced)
        if (p.rfind("sounds/reward_chime", 0) == 0) chimes.push_back(p);
    EXPECT_EQ(chimes, (std::vector<std::string>{lessonformat::kGroupChimeSounds[0], lessonformat::kGroupChimeSounds[1],
                                                lessonformat::kGroupChimeSounds[2]}));

    const rapidjson::Document burst = state("37-colouring-burst");
    EXPECT_EQ(std::string(burst["scene"][1].GetString()), "DrawColorGames");
    EXPECT_EQ(count(effectsOf(burst), lessonformat::kCheerSound), 1u);
    EXPECT_NE(dltest::readAll(out_ / "37-colouring-burst.json").find("\"Celebration\""), std::string::npos);

    const rapidjson::Document after = state("40-colouring-after-saves");
    EXPECT_EQ(count(effectsOf(after), "sounds/paizhaosheng.wav"), 3u);
    EXPECT_EQ(dltest::readAll(out_ / "40-colouring-after-saves.json").find("\"Celebration\""), std::string::npos)
        << "every celebration has gone";
    const std::string third = dltest::readAll(data_ / "3.png");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(dltest::readAll(data_ / "1.png"), third);
    EXPECT_EQ(dltest::readAll(data_ / "2.png"), third);
    for (const char* shot : {"31-demo-finish-sparkle", "34-trace-group-1-pop", "37-colouring-burst", "38-save-flash",
                             "39-save-copy-shrinking"})
        EXPECT_TRUE(fs::is_regular_file(out_ / (std::string(shot) + ".png"))) << shot;
}

// The free board's saves: the flash and the shrinking copy on the screen, never in the
// pictures (during the flash, during the first copy, after everything).
TEST_F(RewardsTourRun, TheFreeBoardsSavesFlashButStayByteIdentical) {
    const std::string script = "wait 0.5\ndrag 400 300 700 400 0.4\ntapnode Save\nstate flash\nwait 0.35\n"
                               "tapnode Save\nwait 2\ntapnode Save\nwait 1\nstate after\n";
    ASSERT_EQ(run(script, "--fast --open draw"), 0) << errors;
    const std::string flash = dltest::readAll(out_ / "flash.json");
    EXPECT_NE(flash.find("\"saveFlash\""), std::string::npos) << "the flash is on the screen";
    EXPECT_EQ(dltest::readAll(out_ / "after.json").find("\"Celebration\""), std::string::npos);
    const std::string third = dltest::readAll(data_ / "3.png");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(dltest::readAll(data_ / "1.png"), third);
    EXPECT_EQ(dltest::readAll(data_ / "2.png"), third);
}

}  // namespace
