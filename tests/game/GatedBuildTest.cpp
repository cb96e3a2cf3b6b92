// The ways out to the store in a gated build (the default, PARENTAL_GATE ON): the menu's
// store button and the rating prompt's "rate" go on only after a completed 3-second
// hold; a tap, a 2.9-second hold, cancel and Back change nothing. (A one-tap binary has
// no such paths and skips these.)
#include "game/menus/ParentalGate.h"

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/store/Settings.h"
#include "game/menus/CommentsLayer.h"
#include "game/menus/PlayGameLayer.h"
#include "support/GameScreenFixture.h"

namespace {

class GatedBuildTest : public dltest::GameScreenFixture {
protected:
    void SetUp() override {
        if (!ParentalGate::inThisBuild()) GTEST_SKIP() << "the one-tap form has no grown-ups' check";
    }
    ParentalGate* gate() { return layer<ParentalGate>(); }
    void hold(int frameCount) {
        const engine::Vec2 at = centreOf("hold");
        down(at);
        frames(frameCount - 1);
        up(at);
    }
    std::size_t ads() const { return hostCalls("displayInterstitial"); }
};

}  // namespace

TEST_F(GatedBuildTest, TheStoreButtonOpensTheStorePageOnlyAfterAThreeSecondHold) {
    run(PlayGameLayer::createScene());
    frame();
    tapNode("MoreGame_Button");
    EXPECT_EQ(played("sounds/btnReady.mp3"), 1u) << "the menu's click, as before";
    ASSERT_NE(gate(), nullptr);
    const auto settingsBefore = services().settings->entries();

    tapNode("hold");
    hold(174);  // 2.9 s
    frames(2);
    EXPECT_EQ(ads(), 0u);
    EXPECT_TRUE(opened().empty());
    ASSERT_NE(gate(), nullptr);

    hold(180);
    frames(2);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(ads(), 1u);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_NE(opened()[0].find("/store/apps/developer?id="), std::string::npos) << opened()[0];
    EXPECT_NE(layer<PlayGameLayer>(), nullptr) << "the menu stays";
    EXPECT_EQ(services().settings->entries(), settingsBefore);
}

TEST_F(GatedBuildTest, CancelOrBackOverTheMenuCallsNothingAndOpensNoExitDialog) {
    run(PlayGameLayer::createScene());
    frame();
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "Back" : "cancel");
        tapNode("MoreGame_Button");
        ASSERT_NE(gate(), nullptr);
        if (back) backKey(); else tapNode("cancel");
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(find("Edit"), nullptr) << "Back closed the gate only";
    }
    EXPECT_EQ(ads(), 0u);
    EXPECT_TRUE(opened().empty());
    backKey();  // the menu has its Back key again
    EXPECT_NE(find("Edit"), nullptr);
}

TEST_F(GatedBuildTest, RateGoesOnToTheStoreIsDoneAndTheCallbackOnlyAfterTheHold) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create());
    run(scene);
    frame();
    int callbacks = 0;
    ASSERT_TRUE(CommentsLayer::IsShowComment(1, [&] { ++callbacks; }));

    // Cancelled: back to the prompt, nothing called, nothing written.
    const auto settingsBefore = services().settings->entries();
    tapNode("rate");
    ASSERT_NE(gate(), nullptr);
    hold(174);
    tapNode("cancel");
    EXPECT_EQ(gate(), nullptr);
    EXPECT_NE(layer<CommentsLayer>(), nullptr) << "the prompt is still open";
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(services().settings->entries(), settingsBefore);

    tapNode("rate");
    hold(180);
    frames(2);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_NE(opened()[0].find("/store/apps/details?id="), std::string::npos) << opened()[0];
    EXPECT_TRUE(services().settings->getBool("isDone", false));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(layer<CommentsLayer>(), nullptr);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(ads(), 0u) << "the prompt asks for no ad";
}
