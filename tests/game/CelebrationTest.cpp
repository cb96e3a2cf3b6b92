// The finish moments over the built resources: each traced group chimes one step higher
// and pops its mark, the last one opens the colouring board with a burst and a cheer,
// a finished demonstration sparkles with a chime; every celebration goes by itself and
// lets every touch through to the screen below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/app/ScreenRoutes.h"
#include "game/boards/DrawColorGames.h"
#include "game/feedback/Celebration.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "lesson-format/Rewards.h"
#include "support/GameScreenFixture.h"

using engine::Vec2;
using feedback::Celebration;

namespace {

class CelebrationTest : public dltest::GameScreenFixture {
protected:
    CelebrationTest() { game::installScreenRoutes(); }

    PresentationModeAndFollowDrawing* openLesson(const std::string& mode) {
        services().settings->setString("type_", "classification1");
        run(PresentationModeAndFollowDrawing::createScene("1", mode));
        frame();
        return layer<PresentationModeAndFollowDrawing>();
    }
    // The celebrations under `root` (default: the running scene).
    std::vector<Celebration*> celebrations(engine::Node* root = nullptr) {
        std::vector<Celebration*> found;
        std::vector<engine::Node*> stack{root ? root : running()};
        while (!stack.empty()) {
            engine::Node* n = stack.back();
            stack.pop_back();
            if (!n) continue;
            if (auto* c = dynamic_cast<Celebration*>(n)) found.push_back(c);
            for (engine::Node* child : n->children()) stack.push_back(child);
        }
        return found;
    }
    std::vector<std::string> effectsSince(std::size_t from) {
        std::vector<std::string> paths;
        const auto& effects = services().audio->record().effects;
        for (std::size_t i = from; i < effects.size(); ++i) paths.push_back(effects[i].path);
        return paths;
    }
    // One touch along the current group: down on its first standing checkpoint, then a
    // move onto each first standing one until none stands.
    void traceCurrentGroup(FollowDrawing* trace) {
        // The last group's frame replaces the scene: the trace must outlive it here.
        const engine::RefPtr<FollowDrawing> keep(trace);
        const int group = trace->currentGroup();
        std::vector<engine::Node*> standing = trace->getCollision();
        ASSERT_FALSE(standing.empty());
        Vec2 at = standing.front()->convertToWorldSpace({0, 0});
        stage().queueTouch(engine::TouchPhase::Began, at);
        frame();
        for (int step = 0; step < 500 && trace->currentGroup() == group; ++step) {
            standing = trace->getCollision();
            ASSERT_FALSE(standing.empty());
            at = standing.front()->convertToWorldSpace({0, 0});
            stage().queueTouch(engine::TouchPhase::Moved, at);
            frame();
        }
        ASSERT_NE(trace->currentGroup(), group);
        stage().queueTouch(engine::TouchPhase::Ended, at);
        frame();
    }
};

TEST_F(CelebrationTest, EachTracedGroupChimesOneStepHigherAndPopsItsMarkAndTheLastOpensTheBoardWithABurst) {
    PresentationModeAndFollowDrawing* screen = openLesson("2");
    ASSERT_NE(screen, nullptr);
    FollowDrawing* trace = screen->traceLayer();
    ASSERT_EQ(trace->groupCount(), 4);
    engine::Node* marks = find("process_GB");
    ASSERT_NE(marks, nullptr);
    for (int group = 1; group <= 4; ++group) {
        SCOPED_TRACE("group " + std::to_string(group));
        engine::Node* mark = marks->getChildByName(std::to_string(group));
        ASSERT_NE(mark, nullptr);
        const float scale = mark->scaleX();
        EXPECT_LT(mark->opacity(), 255) << "a group still to trace has a pale mark";
        const std::size_t before = services().audio->record().effects.size();
        traceCurrentGroup(trace);
        if (HasFatalFailure()) return;
        const std::vector<std::string> played = effectsSince(before);
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), lessonformat::kGroupChimeSounds[group - 1]);
        if (group < 4) {
            EXPECT_EQ(played.size(), 1u);
            EXPECT_EQ(trace->currentGroup(), group);
            // The pop: bigger a moment later, back to its size when it is over, and bright.
            advance(0.1f);
            EXPECT_GT(mark->scaleX(), scale * 1.2f);
            advance(0.3f);
            EXPECT_FLOAT_EQ(mark->scaleX(), scale);
            EXPECT_EQ(mark->opacity(), 255);
        } else {
            // The last group: the colouring board opens with its burst and the cheer.
            EXPECT_EQ(played, (std::vector<std::string>{lessonformat::kGroupChimeSounds[3], lessonformat::kCheerSound}));
        }
    }
    auto* board = layer<DrawColorGames>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->openedFromTrace());
    std::vector<Celebration*> shown = celebrations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->kind(), Celebration::Kind::Burst);
    EXPECT_EQ(shown[0]->parent(), board);
    EXPECT_GE(shown[0]->pieces().size(), 40u);
    // It goes by itself, in about a second and a half.
    advance(Celebration::kBurstSeconds + 0.1f);
    EXPECT_TRUE(celebrations().empty());
}

TEST_F(CelebrationTest, TheBurstLetsEveryTouchThroughToTheColouringBoard) {
    services().settings->setString("type_", "classification1");
    run(DrawColorGames::createScene("1", true));
    frame();
    auto* board = layer<DrawColorGames>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(celebrations().size(), 1u);
    advance(0.2f);  // the pieces are flying over the picture and the colour buttons
    ASSERT_EQ(celebrations().size(), 1u);
    engine::Node* five = find("penNode")->getChildByName("5");
    ASSERT_NE(five, nullptr);
    tap(five->convertToWorldSpace(five->anchorPointInPoints()));
    EXPECT_EQ(board->colourNumber(), 5);
    drag({520, 300}, {640, 320}, 6);
    ASSERT_FALSE(board->strokes()->empty());
    tapNode("Return");
    tapNode("Return");
    EXPECT_TRUE(board->strokes()->empty()) << "undo works under the burst";
    EXPECT_EQ(celebrations().size(), 1u) << "still flying";
}

TEST_F(CelebrationTest, AFinishedDemonstrationSparklesWithAChimeOnceAndNextStillWorks) {
    PresentationModeAndFollowDrawing* screen = openLesson("1");
    ASSERT_NE(screen, nullptr);
    PresentationModeGame* demo = screen->demoLayer();
    const std::size_t before = services().audio->record().effects.size();
    for (int n = 0; n < 120 * 60 && !demo->isFinished(); ++n) frame();
    ASSERT_TRUE(demo->isFinished());
    EXPECT_FALSE(celebrations(demo).empty()) << "over the demonstration's own layer";
    std::vector<Celebration*> shown = celebrations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->kind(), Celebration::Kind::Sparkle);
    EXPECT_EQ(effectsSince(before), (std::vector<std::string>{lessonformat::kDemonstrationChimeSound}));
    // "Next" under the glints shows the final picture.
    advance(0.3f);
    ASSERT_EQ(celebrations().size(), 1u);
    tapNode("Next");
    EXPECT_TRUE(demo->isRevealed());
    advance(Celebration::kSparkleSeconds);
    EXPECT_TRUE(celebrations().empty());
    // The pen rocks on for ever, but the chime came once.
    advance(5.0f);
    std::size_t chimes = 0;
    for (const std::string& p : effectsSince(before)) chimes += p == lessonformat::kDemonstrationChimeSound;
    EXPECT_EQ(chimes, 1u);
}

}  // namespace
