// The demonstration player around its drivers: the finish (line drawing, rocking pen,
// pulsing "Next"), the "Next" button before and after it, and missing pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

constexpr float kTol = 1e-3f;
const Vec2 kNextAt{1040, 80};  // where the fixture scene file puts "Next"

// The lesson fixtures plus the pictures the player shows: the "Next" button's, pieces,
// the line drawing and the final picture of picture "two" (two groups, 0.25 s each).
class DemoPlayerTest : public ::testing::Test {
protected:
    DemoPlayerTest() {
        root_ = dltest::freshTestFolder("-resources");
        fs::copy(dltest::kLessonFixtures, root_, fs::copy_options::recursive);
        const fs::path folder = root_ / "res" / "DrawDemo" / "classification1";
        picture("res/DemoTest/next.png", 120, 80);
        picture("res/DemoTest/show.png", 10, 10);
        for (const char* name : {"two/1.png", "two/2.png", "two_.png", "two.png", "five/1.png", "five/2.png",
                                 "five/3.png", "five/4.png"})
            picture("res/DrawDemo/classification1/" + std::string(name), 608, 453);
        lesson_ = std::make_unique<dltest::DemoLessonServices>(ctx_, root_);
    }

    void picture(const std::string& name, int w, int h) {
        fs::create_directories((root_ / name).parent_path());
        engine::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, engine::Color4B{200, 100, 50, 255});
        std::string error;
        ASSERT_TRUE(engine::writePngFile((root_ / name).string(), image, &error)) << error;
    }
    // A finger tap on a canvas point, through the event dispatcher.
    void tap(Vec2 at) {
        lesson_->events.dispatchTouch(engine::TouchPhase::Began, 1, at);
        lesson_->events.dispatchTouch(engine::TouchPhase::Ended, 1, at);
    }
    static engine::Button* next(PresentationModeGame* demo) {
        for (engine::Node* child : demo->children())
            if (engine::Node* found = child->getChildByName("Next")) return dynamic_cast<engine::Button*>(found);
        return nullptr;
    }
    static engine::Sprite* show(PresentationModeGame* demo) {
        for (engine::Node* child : demo->children())
            if (engine::Node* found = child->getChildByName("Show")) return dynamic_cast<engine::Sprite*>(found);
        return nullptr;
    }

    fs::path root_;
    engine::Context ctx_;
    engine::ScopedContext scope_{ctx_};
    engine::ScopedLogCapture log_;
    std::unique_ptr<dltest::DemoLessonServices> lesson_;
};

}  // namespace

TEST_F(DemoPlayerTest, NextBeforeTheFinishOnlyResetsItsScale) {
    PresentationModeGame* demo = lesson_->open("classification1", "two");
    ASSERT_NE(demo, nullptr);
    engine::Button* button = next(demo);
    ASSERT_NE(button, nullptr);
    lesson_->frame();
    // Faded while it can do nothing, so that it does not look like a way on.
    EXPECT_LE(button->opacity(), PresentationModeGame::kNextWaitingOpacity);
    EXPECT_LT(PresentationModeGame::kNextWaitingOpacity, 160);
    button->setScale(1.1f);
    tap(kNextAt);
    EXPECT_EQ(button->scale(), 1.0f);
    EXPECT_FALSE(demo->isRevealed());
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(show(demo)->isVisible());
    EXPECT_EQ(demo->drawNodes().size(), 1u);
    lesson_->advance(1.0f);
    EXPECT_TRUE(demo->isFinished()) << "the demonstration went on";
}

TEST_F(DemoPlayerTest, FinishShowsTheLineDrawingRocksThePenAndPulsesNext) {
    PresentationModeGame* demo = lesson_->open("classification1", "two");
    engine::Button* button = next(demo);
    ASSERT_NE(button, nullptr);
    while (!demo->isFinished()) lesson_->frame();
    EXPECT_EQ(button->opacity(), 255) << "at the finish Next shows in full";

    engine::Node* done = demo->getChildByName("done");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(done->position(), Vec2(576.98f, 312.72f));
    EXPECT_FLOAT_EQ(done->scale(), 1.01f);
    EXPECT_EQ(done->color(), (engine::Color3B{0, 0, 0}));
    for (const auto& clipper : demo->clippers()) EXPECT_FALSE(clipper->isVisible());

    // The pen: up 50 in 1 s, a quarter turn back in 1 s, then down and upright at once.
    const Vec2 start = demo->pen()->position();
    lesson_->frame();  // the first step of the rocking and of the pulse
    lesson_->advance(0.8f);
    EXPECT_NEAR(button->scale(), 1.2f, kTol);
    lesson_->advance(0.2f);
    EXPECT_NEAR(demo->pen()->position().y, start.y + 50.0f, kTol);
    lesson_->advance(0.6f);
    EXPECT_NEAR(button->scale(), 1.0f, kTol);  // one pulse: 1.6 s
    lesson_->advance(0.4f);
    EXPECT_NEAR(demo->pen()->rotation(), -90.0f, kTol);
    lesson_->advance(1.0f);
    EXPECT_NEAR(demo->pen()->position().y, start.y, kTol);
    EXPECT_NEAR(demo->pen()->rotation(), 0.0f, kTol);
}

TEST_F(DemoPlayerTest, NextAfterTheFinishShowsTheFinalPictureForGood) {
    PresentationModeGame* demo = lesson_->open("classification1", "two");
    engine::Button* button = next(demo);
    ASSERT_NE(button, nullptr);
    while (!demo->isFinished()) lesson_->frame();
    lesson_->advance(0.5f);
    const std::vector<engine::RefPtr<engine::DrawNode>> drawn = demo->drawNodes();
    ASSERT_FALSE(drawn.empty());
    for (const auto& draw : drawn) ASSERT_GT(draw->segmentCount(), 0u);
    tap(kNextAt);

    EXPECT_TRUE(demo->isRevealed());
    EXPECT_EQ(button->scale(), 1.0f);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(demo->getChildByName("done")->isVisible());
    engine::Sprite* picture = show(demo);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->pictureName().find("classification1/two.png") != std::string::npos, true) << picture->pictureName();
    EXPECT_TRUE(demo->drawNodes().empty());
    // The stencil draw nodes are the clipping nodes' stencils: their strokes are emptied.
    for (const auto& draw : drawn) EXPECT_EQ(draw->segmentCount(), 0u);
    EXPECT_FALSE(demo->pen()->isVisible());
    for (const auto& clipper : demo->clippers()) EXPECT_FALSE(clipper->isVisible());
    lesson_->advance(2.0f);
    EXPECT_EQ(button->scale(), 1.0f) << "the pulse is over";
}

TEST_F(DemoPlayerTest, MissingPicturesAreSkippedAndThePenStillDraws) {
    // "polyline" has no pieces and no line drawing in this folder.
    PresentationModeGame* demo = lesson_->open("classification1", "polyline");
    lesson_->advance(0.5f);
    ASSERT_EQ(demo->clippers().size(), 1u);
    EXPECT_EQ(demo->clippers()[0]->childCount(), 0u);
    EXPECT_GT(demo->drawNodes()[0]->segmentCount(), 20u);
    EXPECT_TRUE(log_.contains("no piece image"));
    lesson_->advance(2.0f);
    ASSERT_TRUE(demo->isFinished());
    EXPECT_EQ(demo->getChildByName("done"), nullptr);
    EXPECT_TRUE(demo->clippers()[0]->isVisible()) << "without a line drawing the pieces stay";
    // Without a final picture "Next" leaves the line drawing (here: the pieces) shown.
    tap(kNextAt);
    EXPECT_FALSE(demo->isRevealed());
    EXPECT_TRUE(demo->clippers()[0]->isVisible());
}
