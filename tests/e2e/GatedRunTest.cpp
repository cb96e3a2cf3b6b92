// The gated store form (the default build's) through the real binary:
// the store button shows the grown-ups' check; only a 3-second hold on the lock gets to
// the ad request and the store page.
#include "game/menus/ParentalGate.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "support/HeadlessGameRun.h"

namespace {

class GatedRun : public dltest::HeadlessGameRun {
protected:
    void SetUp() override {
        if (!ParentalGate::inThisBuild()) GTEST_SKIP() << "the one-tap form has no grown-ups' check";
        HeadlessGameRun::SetUp();
    }
};

bool hasNode(const rapidjson::Value& node, const std::string& name) {
    if (name == node["name"].GetString()) return true;
    for (const auto& child : node["children"].GetArray())
        if (hasNode(child, name)) return true;
    return false;
}

}  // namespace

TEST_F(GatedRun, TheStorePageOpensOnceAfterAThreeSecondHoldOnTheLock) {
    // The lock sits 25 points below the canvas centre.
    const std::string script =
        "frames 2\n"
        "tapnode MoreGame_Button\n"
        "state gate\n"
        "tap 568 295\n"
        "down 568 295\nwait 2.9\nup 568 295\n"
        "state short\n"
        "down 568 295\nwait 3\nup 568 295\n"
        "frames 2\n"
        "state passed\n";
    ASSERT_EQ(run(script, "--open menu"), 0) << errors;

    rapidjson::Document gate = state("gate");
    EXPECT_TRUE(hasNode(gate["tree"], "ParentalGate"));
    EXPECT_EQ(gate["host"]["adsRequested"].GetInt(), 0);
    rapidjson::Document shortHold = state("short");
    EXPECT_EQ(shortHold["host"]["adsRequested"].GetInt(), 0);
    EXPECT_EQ(shortHold["host"]["opened"].Size(), 0u);

    rapidjson::Document passed = state("passed");
    EXPECT_FALSE(hasNode(passed["tree"], "ParentalGate"));
    EXPECT_EQ(passed["host"]["adsRequested"].GetInt(), 1);
    ASSERT_EQ(passed["host"]["opened"].Size(), 1u);
    EXPECT_NE(std::string(passed["host"]["opened"][0].GetString()).find("/store/apps/developer?id="), std::string::npos);
}
