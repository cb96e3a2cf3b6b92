// The free drawing board through the GL path: lines show on the board picture and are
// cut off at its edge, under the frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Scene.h"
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
