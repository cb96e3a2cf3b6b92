// The demonstration's reveal through the real GL path: after the first stroke only the
// part of piece 1 under the pen's path shows, in black.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "support/DemoRenderTest.h"
#include "support/GLTestContext.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::test::colorNear;
using engine::test::pixelAt;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kGrey{128, 128, 128, 255};
constexpr float kOriginX = PresentationModeGame::kPictureOriginX;
constexpr float kOriginY = PresentationModeGame::kPictureOriginY;

class DemoRevealTest : public dltest::DemoRenderTest {
protected:
    void SetUp() override {
        dltest::DemoRenderTest::SetUp();
        if (IsSkipped()) return;
        // The polyline fixture ((0,0) -> (100,0) -> (100,100), radius 4, then a marker
        // stroke) with a piece 1 that covers the whole picture box.
        root_ = dltest::freshTestFolder("-resources");
        const fs::path folder = root_ / "res" / "DrawDemo" / "classification1";
        fs::create_directories(folder / "polyline");
        fs::copy_file(dltest::kLessonFixtures / "res" / "DrawDemo" / "classification1" / "datepolyline.plist",
                      folder / "datepolyline.plist");
        engine::Image piece(608, 453);
        for (int y = 0; y < 453; ++y)
            for (int x = 0; x < 608; ++x) piece.setPixel(x, y, Color4B{230, 180, 60, 255});
        std::string error;
        ASSERT_TRUE(engine::writePngFile((folder / "polyline" / "1.png").string(), piece, &error)) << error;
        lesson_ = std::make_unique<dltest::DemoLessonServices>(context_, root_);
        renderer().setClearColor({0.5f, 0.5f, 0.5f, 1.0f});
    }
    // The colour at a point of the picture (stroke coordinates).
    static Color4B at(const engine::Image& image, float x, float y) { return pixelAt(image, kOriginX + x, kOriginY + y); }

    fs::path root_;
    engine::ScopedLogCapture log_;  // no pen image, no scene file in this folder
};

}  // namespace

TEST_F(DemoRevealTest, AfterTheFirstStrokeOnlyThePartOfPiece1UnderItShowsInBlack) {
    PresentationModeGame* demo = lesson_->open("classification1", "polyline");
    ASSERT_NE(demo, nullptr);
    engine::Image image = frame();
    EXPECT_TRUE(colorNear(at(image, 50, 0), kGrey, 1)) << "nothing drawn yet: nothing shows";

    // The first stroke takes two 0.5 s segments; then the pen jumps to the marker stroke.
    for (int n = 0; n < 62; ++n) lesson_->frame();
    ASSERT_EQ(demo->pen()->position(), engine::Vec2(500, 400));
    const std::size_t firstStroke = demo->drawNodes().at(0)->segmentCount();
    ASSERT_EQ(firstStroke, 62u);

    image = frame();
    const struct {
        float x, y;
        bool shown;
    } probes[] = {
        {1.5f, 1.5f, true}, {50, 1.5f, true}, {98.5f, 1.5f, true}, {100, 50, true}, {100, 100, true},
        {50, 2.5f, true}, {50, 7, false}, {50, -2, false},   {50, 50, false}, {0, 20, false},   {106, 50, false},
        {300, 200, false}, {500, 400, false}, {600, 440, false},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(colorNear(at(image, p.x, p.y), p.shown ? kBlack : kGrey, 1)) << p.x << ", " << p.y;
}
