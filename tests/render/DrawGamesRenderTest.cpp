// The free drawing board through the GL path: lines show on the board picture and are
// cut off at its edge, under the frame; a saved picture holds the lines, and a tap
// (a touch without movement) leaves only the pen where it ended, which the save leaves out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Image.h"
#include "engine/scene/StrokeStack.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/boards/DrawGames.h"
#include "support/BoardServices.h"
#include "support/GLTestContext.h"

using engine::Color4B;
using engine::Vec2;
using engine::test::colorNear;
using engine::test::pixelAt;

namespace {

class DrawGamesRenderTest : public engine::test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        services_ = std::make_unique<dltest::BoardServices>(context_, DL_RESOURCE_ROOT);
        scene_ = DrawGames::createScene();
        ASSERT_NE(scene_.get(), nullptr);
        services_->enter(scene_.get());
    }
    void TearDown() override {
        scene_ = nullptr;
        services_.reset();
        RenderTest::TearDown();
    }
    engine::Image frame() {
        beginFrame();
        renderer().render(scene_.get());
        return renderer().readPixels();
    }
    void drag(Vec2 from, Vec2 to) {
        services_->down(from);
        for (int i = 1; i <= 20; ++i) services_->move(from + (to - from) * (i / 20.0f));
        services_->up(to);
    }

    DrawGames* board() const {
        for (engine::Node* child : scene_->children())
            if (auto* b = dynamic_cast<DrawGames*>(child)) return b;
        return nullptr;
    }

    std::unique_ptr<dltest::BoardServices> services_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace

TEST_F(DrawGamesRenderTest, LinesShowOnTheBoardAndStopAtItsEdge) {
    const engine::Image before = frame();
    // Out through the right edge, and out through the top; the board's paper spans
    // x 270..890, y 65..565, its frame 14 points more all round.
    drag({600, 315}, {1000, 315});
    drag({500, 400}, {500, 630});
    services_->tap({1130, 5});  // the pen waits where a touch ended: out of the way
    const engine::Image after = frame();
    const Color4B ink{38, 28, 33, 255};

    struct Probe {
        float x, y;
        bool inked;
    };
    const Probe probes[] = {
        {700, 315, true},  {885, 315, true},   {500, 500, true},  {500, 560, true},
        {897, 315, false},  // on the frame, which covers the strokes
        {950, 315, false}, {1000, 315, false}, {500, 572, false}, {500, 600, false}, {500, 625, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
        if (p.inked)
            EXPECT_TRUE(colorNear(pixelAt(after, p.x, p.y), ink, 6));
        else
            EXPECT_TRUE(colorNear(pixelAt(after, p.x, p.y), pixelAt(before, p.x, p.y), 0)) << "unchanged";
    }
}

TEST_F(DrawGamesRenderTest, ASavedPictureHoldsTheLinesAndTheTapsDotButNotThePen) {
    DrawGames* layer = board();
    ASSERT_NE(layer, nullptr);
    auto* save = dynamic_cast<engine::Button*>(layer->sceneRoot()->getChildByName("Save"));
    ASSERT_NE(save, nullptr);
    const Vec2 line{700, 300}, tapped{420, 440};
    const Color4B ink{38, 28, 33, 255}, paper{255, 255, 255, 255};
    drag({600, 300}, {800, 300});
    services_->tap(tapped);
    services_->frame();

    // The tap leaves a dot of the pen's size (radius 3) under the pen, which rests where
    // the touch ended and is bigger than the dot.
    const Vec2 besideDot = tapped + Vec2{8, 0};
    const engine::Image screen = frame();
    EXPECT_TRUE(layer->pen()->isVisible());
    EXPECT_FALSE(colorNear(pixelAt(screen, besideDot.x, besideDot.y), paper, 10)) << "the pen shows at the tap";
    EXPECT_TRUE(colorNear(pixelAt(screen, line.x, line.y), ink, 6));
    ASSERT_EQ(layer->strokes()->newestSegments().size(), 1u) << "the tap's stroke is its dot";

    services_->tap(save->convertToWorldSpace({save->contentSize().width / 2, save->contentSize().height / 2}));
    EXPECT_TRUE(layer->pen()->isVisible()) << "the pen comes back in the frame of the press";
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();
    services_->frame();

    const engine::Image saved = engine::Image::load((services_->data / "1.png").string());
    ASSERT_TRUE(saved.valid()) << "no 1.png in the writable folder";
    ASSERT_EQ(saved.width(), 1136);
    ASSERT_EQ(saved.height(), 640);
    EXPECT_TRUE(colorNear(pixelAt(saved, line.x, line.y), ink, 6)) << "the line is in the picture";
    EXPECT_TRUE(colorNear(pixelAt(saved, tapped.x, tapped.y), ink, 6)) << "so is the tap's dot";
    EXPECT_TRUE(colorNear(pixelAt(saved, besideDot.x, besideDot.y), paper, 0)) << "the pen is not";
    EXPECT_EQ(services_->settings.getInteger("saveDraw"), 1);
}
