// Every built lesson through the real game and the real GL path: the demonstration runs
// to its finish on the built resource root; then the pieces as the pen revealed them and
// the finished line drawing are rendered in turn. They differ by at most 2 pixels anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/builder/lessons/LessonBuilder.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "support/DemoRenderTest.h"
#include "support/GLTestContext.h"
#include "unit/DemoLessonServices.h"

namespace {

constexpr int kW = 1136, kH = 640;

struct Lesson {
    std::string category;
    std::string name;
};


std::vector<Lesson> lessons() {
    std::string error;
    std::vector<Lesson> out;
    for (const content::Category& c : content::loadCategories(DL_CONTENT_SOURCES, error))
        for (const content::Picture& p : c.pictures) out.push_back({c.folder, p.name});
    return out;
}

// Dark pixels: the black pieces and line drawing on the white paper.
std::vector<bool> ink(const engine::Image& frame) {
    std::vector<bool> out(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const engine::Color4B c = engine::test::pixelAt(frame, x + 0.5f, y + 0.5f);
            out[static_cast<std::size_t>(y) * kW + x] = c.r + c.g + c.b < 3 * 100;
        }
    return out;
}

// Pixels of `a` with no pixel of `b` within `radius`; the first one's place.
int strays(const std::vector<bool>& a, const std::vector<bool>& b, int radius, int& fx, int& fy) {
    int count = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!a[static_cast<std::size_t>(y) * kW + x]) continue;
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; ++dy)
                for (int dx = -radius; dx <= radius && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (dx * dx + dy * dy > radius * radius || xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
                    near = b[static_cast<std::size_t>(yy) * kW + xx];
                }
            if (!near && count++ == 0) { fx = x; fy = y; }
        }
    return count;
}

// One test for all lessons: a single GL process (each process start and teardown of the
// software GL driver costs time, and under the leak checker a little risk).
class ContentRevealTest : public dltest::DemoRenderTest {
protected:
    void check(const Lesson& l);
};

void ContentRevealTest::check(const Lesson& l) {
    PresentationModeGame* demo = lesson_->open(l.category, l.name);
    ASSERT_NE(demo, nullptr);
    for (int n = 0; n < 60 * 60 && !demo->isFinished(); ++n) lesson_->frame();
    ASSERT_TRUE(demo->isFinished()) << "the demonstration reaches its finish within a minute";
    engine::Node* done = demo->getChildByName("done");
    ASSERT_NE(done, nullptr) << "the finish shows the line drawing";
    ASSERT_EQ(demo->clippers().size(), 4u);
    demo->pen()->setVisible(false);

    for (const auto& c : demo->clippers()) c->setVisible(true);
    done->setVisible(false);
    const std::vector<bool> pieces = ink(frame());
    for (const auto& c : demo->clippers()) c->setVisible(false);
    done->setVisible(true);
    const std::vector<bool> line = ink(frame());

    int shown = 0;
    for (bool v : pieces) shown += v;
    EXPECT_GT(shown, 2000) << "the pen revealed the picture";
    int x = 0, y = 0;
    EXPECT_EQ(strays(pieces, line, 2, x, y), 0) << "revealed ink away from the line drawing, first at (" << x << ", " << y << ")";
    EXPECT_EQ(strays(line, pieces, 2, x, y), 0) << "line drawing the pen never revealed, first at (" << x << ", " << y << ")";
}

TEST_F(ContentRevealTest, RevealedPiecesMatchTheLineDrawing) {
    const std::vector<Lesson> all = lessons();
    ASSERT_EQ(all.size(), 48u);
    for (const Lesson& l : all) {
        SCOPED_TRACE(l.category + "/" + l.name);
        lesson_ = std::make_unique<dltest::DemoLessonServices>(context_, DL_RESOURCE_ROOT);
        check(l);
        lesson_.reset();
    }
}

}  // namespace
