// The free drawing board through its touch handlers and buttons, over the built
// resources: the first pen, the pen-size panel (tap or scroll, its animation, the item
// pictures), strokes, undo and clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/StrokeStack.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/boards/DrawGames.h"
#include "support/BoardServices.h"

using engine::Vec2;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class DrawGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = DrawGames::createScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->childCount(), 1u);
        board = dynamic_cast<DrawGames*>(scene->children().front());
        ASSERT_NE(board, nullptr);
        s.enter(scene);
        ASSERT_NE(board->panel(), nullptr);
        ASSERT_NE(board->sizeButton(), nullptr);
    }

    engine::Node* node(const char* name) const { return board->sceneRoot()->getChildByName(name); }
    engine::Node* sizeItem(int i) const { return board->panel()->getChildByName(std::to_string(i)); }
    static Vec2 centreOf(engine::Node* n) { return n->convertToWorldSpace(n->anchorPointInPoints()); }

    void pressSizeButton() {
        s.tap(centreOf(board->sizeButton()));
        s.frame();
    }
    void openPanel() {
        pressSizeButton();
        s.advance(DrawGames::kPanelMoveTime + 0.05f);
        ASSERT_TRUE(board->isPanelOpen());
        ASSERT_FALSE(board->isPanelAnimating());
    }
    std::size_t segmentsDrawn() const {
        return board->strokes()->segmentCount();
    }
    void stroke(Vec2 from, Vec2 to) {
        s.down(from);
        s.move((from + to) * 0.5f);
        s.move(to);
        s.up(to);
    }

    engine::Context ctx;
    engine::ScopedContext scope{ctx};
    dltest::BoardServices s{ctx, DL_RESOURCE_ROOT};
    DrawGames* board = nullptr;
};

}  // namespace

TEST_F(DrawGamesTest, IsBuiltAsTheBoardPictureAsksAndStartsWithRadiusThreeInColourNineteen) {
    // The clipper lies over the board picture and clips to a copy of it, every pixel counting.
    engine::ClippingNode* clipper = board->clipper();
    auto* paper = dynamic_cast<engine::Sprite*>(node("DrawingBoard"));
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(clipper->position(), paper->position());
    EXPECT_FLOAT_EQ(clipper->alphaThreshold(), 1.0f);
    EXPECT_FALSE(clipper->isInverted());
    auto* stencil = dynamic_cast<engine::Sprite*>(clipper->stencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->spriteFrame(), paper->spriteFrame());
    EXPECT_EQ(stencil->position(), Vec2(0, 0));
    // Drawn order: the tools copy over the strokes, colour buttons and panel above it, the pen on top.
    EXPECT_EQ(board->pen()->globalZOrder(), 1200.0f);
    EXPECT_EQ(board->panel()->globalZOrder(), 1000.0f);
    EXPECT_EQ(sizeItem(3)->globalZOrder(), 1100.0f);
    EXPECT_EQ(node("penNode")->getChildByName("7")->globalZOrder(), 1000.0f);
    EXPECT_EQ(board->selectedSizeItem(), board->panel()->children().front());
    EXPECT_FALSE(board->isPanelOpen());

    stroke({400, 300}, {500, 340});
    ASSERT_EQ(board->strokes()->size(), 1u);
    const auto& segments = board->strokes()->newestSegments();
    ASSERT_EQ(segments.size(), 2u);
    for (const engine::Segment& seg : segments) {
        EXPECT_FLOAT_EQ(seg.radius, 3.0f);
        EXPECT_EQ(seg.color, engine::Color4F(38 / 255.0f, 28 / 255.0f, 33 / 255.0f, 1.0f));
    }
    // Each segment ends where the pen is, in the clipper's coordinates, and starts one step back.
    EXPECT_EQ(segments[1].to, clipper->convertToNodeSpace({500, 340}));
    EXPECT_EQ(segments[1].from, clipper->convertToNodeSpace({450, 320}));
    EXPECT_EQ(board->pen()->position(), Vec2(500, 340));
}

TEST_F(DrawGamesTest, APanelTouchSelectsAnItemOnlyWhenItsVerticalTravelIsAtMostTwenty) {
    struct Case {
        float travel;
        bool selects;
    };
    for (const Case c : {Case{0, true}, Case{20, true}, Case{21, false}}) {
        SCOPED_TRACE(c.travel);
        SetUp();  // a fresh board each time
        openPanel();
        engine::Node* item5 = sizeItem(5);
        const Vec2 c5 = centreOf(item5);
        const Vec2 at{std::round(c5.x), std::round(c5.y)};  // whole points: the travel adds up exactly
        // Up and back down by travel / 2 each, ending where it began: only the travel differs.
        s.down(at);
        s.move(at + Vec2(0, c.travel / 2));
        s.move(at);
        EXPECT_FLOAT_EQ(board->travel(), c.travel);
        s.up(at);
        EXPECT_EQ(segmentsDrawn(), 0u) << "a touch on the panel draws nothing";
        EXPECT_FLOAT_EQ(board->travel(), 0.0f);
        if (c.selects) {
            EXPECT_EQ(board->selectedSizeItem(), item5);
            EXPECT_FLOAT_EQ(board->penSize(), static_cast<float>(item5->tag()));
            EXPECT_TRUE(endsWith(static_cast<engine::Sprite*>(item5)->pictureName(), "res/Img/05/line/5.png"));
            EXPECT_TRUE(endsWith(static_cast<engine::Sprite*>(sizeItem(1))->pictureName(), "res/Img/05/line/01.png"));
        } else {
            EXPECT_EQ(board->selectedSizeItem(), sizeItem(1));
            EXPECT_FLOAT_EQ(board->penSize(), 3.0f);
        }
        EXPECT_TRUE(board->isPanelOpen()) << "a touch on the panel leaves it open";
    }
}

TEST_F(DrawGamesTest, ChoosingItemTwoAfterSixSwapsTheirPicturesAndTheLinesTakeTheNewRadius) {
    openPanel();
    s.tap(centreOf(sizeItem(6)));
    s.tap(centreOf(sizeItem(2)));
    EXPECT_TRUE(endsWith(static_cast<engine::Sprite*>(sizeItem(6))->pictureName(), "res/Img/05/line/06.png"));
    EXPECT_TRUE(endsWith(static_cast<engine::Sprite*>(sizeItem(2))->pictureName(), "res/Img/05/line/2.png"));
    EXPECT_EQ(board->selectedSizeItem(), sizeItem(2));
    const float radius = static_cast<float>(sizeItem(2)->tag());
    EXPECT_FLOAT_EQ(board->penSize(), radius);

    // A touch outside the open panel closes it and draws with the new radius.
    stroke({400, 300}, {420, 300});
    EXPECT_TRUE(board->isPanelAnimating());
    ASSERT_EQ(board->strokes()->size(), 1u);
    EXPECT_FLOAT_EQ(board->strokes()->newestSegments().back().radius, radius);
    s.advance(DrawGames::kPanelMoveTime + 0.05f);
    EXPECT_FALSE(board->isPanelOpen());
    EXPECT_NEAR(board->panel()->scaleX(), DrawGames::kClosedScale, 1e-6);
    EXPECT_EQ(board->panel()->position(), DrawGames::kClosedPosition);
}

TEST_F(DrawGamesTest, AMoveInsideThePanelDrawsNothingForThatMove) {
    openPanel();
    const Vec2 inside = centreOf(sizeItem(3));
    s.down({700, 300});  // outside: a stroke starts, and the panel starts closing
    s.move({720, 300});
    EXPECT_EQ(segmentsDrawn(), 1u);
    s.move(inside);  // the panel has not shrunk yet: this move lies inside it
    EXPECT_EQ(segmentsDrawn(), 1u);
    s.move({700, 250});
    EXPECT_EQ(segmentsDrawn(), 2u);
    s.up({700, 250});
}

TEST_F(DrawGamesTest, TwoTapsOnPenSizeWithinHalfASecondRunOneAnimation) {
    pressSizeButton();
    EXPECT_TRUE(board->isPanelAnimating());
    EXPECT_FALSE(board->sizeButton()->isEnabled());
    s.advance(0.2f);
    pressSizeButton();  // ignored: the button is disabled while the panel moves
    EXPECT_EQ(board->panel()->numberOfRunningActions(), 1u);
    s.advance(0.35f);
    EXPECT_TRUE(board->isPanelOpen());
    EXPECT_FALSE(board->isPanelAnimating());
    EXPECT_TRUE(board->sizeButton()->isEnabled());
    EXPECT_NEAR(board->panel()->scaleX(), DrawGames::kOpenScaleX, 1e-5);
    EXPECT_NEAR(board->panel()->scaleY(), DrawGames::kOpenScaleY, 1e-5);
    EXPECT_EQ(board->panel()->position(), DrawGames::kOpenPosition);

    // A direct second request while it moves is ignored too.
    pressSizeButton();
    board->scaleListView(board->sizeButton());
    EXPECT_EQ(board->panel()->numberOfRunningActions(), 1u);
    s.advance(0.55f);
    EXPECT_FALSE(board->isPanelOpen());
}

TEST_F(DrawGamesTest, ReturnUndoesTheNewestStrokeAndRemoveClearsThemAll) {
    auto* undo = dynamic_cast<engine::Button*>(node("Return"));
    auto* clear = dynamic_cast<engine::Button*>(node("remove"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(clear, nullptr);
    s.tap(centreOf(undo));  // nothing to undo
    EXPECT_TRUE(board->strokes()->empty());

    stroke({400, 200}, {450, 200});
    stroke({400, 300}, {450, 300});
    stroke({400, 400}, {450, 400});
    ASSERT_EQ(board->strokes()->size(), 3u);
    const std::vector<engine::Segment> second = board->strokes()->segmentsOf(1);
    s.tap(centreOf(undo));
    ASSERT_EQ(board->strokes()->size(), 2u);
    EXPECT_EQ(board->strokes()->newestSegments().back().to, second.back().to);

    s.tap(centreOf(clear));
    EXPECT_TRUE(board->strokes()->empty());
    // A tap on a button draws no stroke of its own.
    EXPECT_EQ(segmentsDrawn(), 0u);
}

TEST_F(DrawGamesTest, AColourButtonPicksItsColourForTheWholeTouchAndShrinksUntilItEnds) {
    engine::Node* five = node("penNode")->getChildByName("5");
    ASSERT_NE(five, nullptr);
    const Vec2 at = centreOf(five);
    s.down(at);
    EXPECT_EQ(board->colourNumber(), 5);
    EXPECT_FLOAT_EQ(five->scale(), 0.9f);
    EXPECT_EQ(board->pen()->spriteFrame(), static_cast<engine::Sprite*>(five)->spriteFrame());
    s.move({400, 300});
    s.move({420, 300});
    s.up({420, 300});
    EXPECT_FLOAT_EQ(five->scale(), 1.0f);
    EXPECT_EQ(board->strokes()->newestSegments().back().color,
              engine::Color4F(246 / 255.0f, 142 / 255.0f, 86 / 255.0f, 1.0f));
}

// Nothing lost by accident: the Undo after the bin brings back every stroke it took,
// a colour tap's empty stroke does not soak up an Undo, and a tap leaves a dot.
TEST_F(DrawGamesTest, UndoAfterTheBinBringsBackEveryStrokeItTook) {
    auto* undo = dynamic_cast<engine::Button*>(node("Return"));
    auto* clear = dynamic_cast<engine::Button*>(node("remove"));
    ASSERT_TRUE(undo && clear);
    stroke({400, 200}, {450, 200});
    stroke({400, 300}, {450, 300});
    stroke({400, 400}, {450, 400});
    const std::size_t drawn = board->strokes()->segmentCount();
    s.tap(centreOf(clear));
    EXPECT_EQ(board->strokes()->segmentCount(), 0u);
    s.tap(centreOf(undo));
    EXPECT_EQ(board->strokes()->size(), 3u);
    EXPECT_EQ(board->strokes()->segmentCount(), drawn);
    s.tap(centreOf(undo));
    EXPECT_EQ(board->strokes()->size(), 2u) << "then Undo goes on stroke by stroke";
}

TEST_F(DrawGamesTest, UndoAfterAColourTapTakesTheLastStrokeWithPaint) {
    auto* undo = dynamic_cast<engine::Button*>(node("Return"));
    ASSERT_NE(undo, nullptr);
    stroke({400, 200}, {450, 200});
    stroke({400, 300}, {450, 300});
    s.tap(centreOf(node("penNode")->getChildByName("5")));
    EXPECT_EQ(board->colourNumber(), 5);
    s.tap(centreOf(undo));
    ASSERT_EQ(board->strokes()->size(), 1u) << "the second stroke goes, with the colour tap's empty one";
    EXPECT_NEAR(board->strokes()->segmentsOf(0).back().to.y, board->clipper()->convertToNodeSpace({450, 200}).y, 1e-3);
}

// A stroke that never reaches the paper would leave paint nobody sees, which the next
// Undo would take with nothing changing on screen: it leaves nothing.
TEST_F(DrawGamesTest, AStrokeWhollyOffThePaperLeavesNothingAndUndoTakesTheLastOneThatShows) {
    auto* undo = dynamic_cast<engine::Button*>(node("Return"));
    ASSERT_NE(undo, nullptr);
    stroke({400, 300}, {450, 300});
    const std::size_t shown = segmentsDrawn();
    ASSERT_GT(shown, 0u);
    // Over the margin above the paper, and along the gap between the palette and the frame.
    stroke({400, 615}, {800, 620});
    EXPECT_EQ(segmentsDrawn(), shown) << "above the paper";
    stroke({282, 450}, {282, 150});
    EXPECT_EQ(segmentsDrawn(), shown) << "beside the paper";
    // One that goes onto the paper stays whole.
    stroke({400, 615}, {400, 500});
    EXPECT_EQ(segmentsDrawn(), shown + 2);
    s.tap(centreOf(undo));
    EXPECT_EQ(segmentsDrawn(), shown);
    s.tap(centreOf(undo));
    EXPECT_EQ(segmentsDrawn(), 0u) << "the second Undo takes the first stroke";
}

TEST_F(DrawGamesTest, ATapOnTheBoardDrawsOneDotOfThePensSizeAndColour) {
    s.tap(centreOf(node("penNode")->getChildByName("12")));
    EXPECT_EQ(board->strokes()->segmentCount(), 0u) << "a colour tap leaves no dot";
    const Vec2 at{500, 300};
    s.tap(at);
    ASSERT_EQ(board->strokes()->newestSegments().size(), 1u);
    const engine::Segment& dot = board->strokes()->newestSegments()[0];
    EXPECT_EQ(dot.from, dot.to);
    const Vec2 expected = board->clipper()->convertToNodeSpace(at);
    EXPECT_NEAR(dot.to.x, expected.x, 1e-3);
    EXPECT_NEAR(dot.to.y, expected.y, 1e-3);
    EXPECT_FLOAT_EQ(dot.radius, board->penSize());
    EXPECT_EQ(dot.color, board->palette()[11]);
    // Off the board picture a dot would never show: none is drawn.
    s.tap({1100, 300});
    EXPECT_EQ(board->strokes()->segmentCount(), 1u);
}
