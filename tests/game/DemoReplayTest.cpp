// The demonstration can be watched again: once it has finished, pressing the
// demonstration tab starts it over from its first stroke; before the finish the tab
// leaves it where it stands, and coming back from the trace shows it as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/settings/CornerSettings.h"
#include "support/GameScreenFixture.h"

namespace {

class DemoReplayTest : public dltest::GameScreenFixture {
protected:
    PresentationModeAndFollowDrawing* open() {
        services().settings->setString("type_", "classification1");
        run(PresentationModeAndFollowDrawing::createScene("1"));
        frame();
        return layer<PresentationModeAndFollowDrawing>();
    }
    // Runs frames until the demonstration has finished (at most two minutes).
    void playToTheFinish(PresentationModeAndFollowDrawing* screen) {
        for (int n = 0; n < 120 * 60 && !screen->demoLayer()->isFinished(); ++n) frame();
        ASSERT_TRUE(screen->demoLayer()->isFinished());
    }
    static std::size_t segments(const PresentationModeGame* demo) {
        std::size_t n = 0;
        for (const auto& draw : demo->drawNodes()) n += draw->segmentCount();
        return n;
    }
};

TEST_F(DemoReplayTest, AfterTheFinishTheTabStartsTheDemonstrationAgainFromItsFirstStroke) {
    PresentationModeAndFollowDrawing* screen = open();
    ASSERT_NE(screen, nullptr);
    const engine::Vec2 penAtStart = screen->demoLayer()->pen()->position();
    playToTheFinish(screen);
    ASSERT_FALSE(HasFatalFailure());

    tapNode("PresentationMode");
    PresentationModeGame* demo = screen->demoLayer();
    EXPECT_FALSE(demo->isFinished());
    EXPECT_EQ(demo->pieceCount(), 1);
    EXPECT_EQ(demo->positionX(), 0.0f);
    EXPECT_TRUE(demo->pen()->isVisible());
    EXPECT_EQ(demo->getChildByName("done"), nullptr) << "the line drawing is gone";
    // Two frames in: the pen has barely left its first point.
    EXPECT_LT(segments(demo), 4u);
    EXPECT_LT(demo->pen()->position().distance(penAtStart), 20.0f);
    // The buttons are still drawn above the new demonstration.
    std::vector<engine::Node*> order = screen->children();
    std::stable_sort(order.begin(), order.end(),
                     [](engine::Node* a, engine::Node* b) { return a->localZOrder() < b->localZOrder(); });
    std::size_t demoAt = order.size(), buttonsAt = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == demo) demoAt = i;
        if (order[i]->getChildByName("PresentationMode")) buttonsAt = i;
    }
    EXPECT_LT(demoAt, buttonsAt);

    // It plays to its finish again, and the tab starts it once more, also after "Next".
    playToTheFinish(screen);
    ASSERT_FALSE(HasFatalFailure());
    tapNode("Next");
    ASSERT_TRUE(screen->demoLayer()->isRevealed());
    tapNode("PresentationMode");
    EXPECT_FALSE(screen->demoLayer()->isFinished());
    EXPECT_FALSE(screen->demoLayer()->isRevealed());
    EXPECT_EQ(screen->demoLayer()->pieceCount(), 1);
}

TEST_F(DemoReplayTest, BeforeTheFinishAndOnTheWayBackFromTheTraceTheTabKeepsTheDemonstration) {
    PresentationModeAndFollowDrawing* screen = open();
    ASSERT_NE(screen, nullptr);
    advance(3.0f);
    PresentationModeGame* demo = screen->demoLayer();
    const std::size_t drawn = segments(demo);
    ASSERT_GT(drawn, 10u);
    tapNode("PresentationMode");
    EXPECT_EQ(screen->demoLayer(), demo) << "mid-way, the tab changes nothing";
    EXPECT_GE(segments(demo), drawn);

    playToTheFinish(screen);
    ASSERT_FALSE(HasFatalFailure());
    tapNode("FollowDrawing");
    tapNode("PresentationMode");
    EXPECT_EQ(screen->demoLayer(), demo) << "back from the trace: the finished picture as it was left";
    EXPECT_TRUE(demo->isFinished());
    EXPECT_EQ(demo->positionX(), 0.0f);
    EXPECT_EQ(screen->traceLayer()->positionX(), 1136.0f);
    // Pressed again, now that the finished demonstration is on the canvas: it starts over.
    tapNode("PresentationMode");
    EXPECT_FALSE(screen->demoLayer()->isFinished());
    EXPECT_EQ(screen->demoLayer()->pieceCount(), 1);
}

}  // namespace

TEST_F(DemoReplayTest, LeftHandedTheDemonstrationWatchedAgainKeepsNextOnTheLeftHandsSide) {
    services().settings->setBool(corner::kLeftHandedKey, true);
    PresentationModeAndFollowDrawing* screen = open();
    ASSERT_NE(screen, nullptr);
    const engine::Vec2 nextAt = centreOf("Next");
    EXPECT_LT(nextAt.x, 568.0f) << "mirrored to the left half";
    playToTheFinish(screen);
    ASSERT_FALSE(HasFatalFailure());
    tapNode("PresentationMode");
    ASSERT_FALSE(screen->demoLayer()->isFinished()) << "it starts again";
    const engine::Vec2 again = centreOf("Next");
    EXPECT_NEAR(again.x, nextAt.x, 0.01f);
    EXPECT_NEAR(again.y, nextAt.y, 0.01f);
}
