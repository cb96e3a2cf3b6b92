// Widgets drawn through the real GL path: backgrounds and clipping, checked by pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/FileSystem.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "support/GLTestContext.h"
#include "support/PictureRenderTest.h"

namespace engine {
namespace {

using test::colorNear;
using test::pixelAt;

const Color4B kRed{220, 30, 30, 255};
const Color4B kBlue{30, 60, 220, 255};
const Color4B kWhite{255, 255, 255, 255};

class WidgetRenderTest : public test::PictureRenderTest {
protected:
    WidgetRenderTest() : PictureRenderTest("widget-render-test") {}
};

TEST_F(WidgetRenderTest, LayoutStretchesItsBackgroundPictureOverItsSize) {
    // One flat colour, far smaller than the layout, so red near the layout's far corner can only
    // come from stretching.
    writePicture("bg.png", 4, 4, kRed);
    RefPtr<Node> scene = Node::create();
    scene->addChild(ColorLayer::create(kWhite, 1136, 640));
    Layout* layout = Layout::create({300, 200});
    ASSERT_TRUE(layout->setBackgroundPicture("bg.png"));
    layout->setPosition(100, 100);
    scene->addChild(layout);
    const Image frame = frameOf(scene.get());
    // The layout covers x 100 to 400 and y 100 to 300; these two points lie 5 inside opposite
    // corners.
    EXPECT_TRUE(colorNear(pixelAt(frame, 105, 105), kRed, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 395, 295), kRed, 8));
    // Just 5 beyond the right edge, then 5 above the top edge: the picture must not spill over.
    EXPECT_TRUE(colorNear(pixelAt(frame, 405, 150), kWhite, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 305), kWhite, 8));
}

TEST_F(WidgetRenderTest, ListShowsItsItemsOnlyInsideItsWindow) {
    writePicture("item.png", 200, 100, kBlue);
    RefPtr<Node> scene = Node::create();
    scene->addChild(ColorLayer::create(kWhite, 1136, 640));
    ListView* list = ListView::create();
    list->setContentSize({200, 150});  // two items of 100: the second is cut at half
    // The window covers x 400 to 600 and y 200 to 350. Items stack from the top, so the first
    // takes y 250 to 350 and the second 150 to 250.
    list->setPosition(400, 200);
    for (int i = 0; i < 2; ++i) list->pushBackItem(Button::create("item.png"));
    scene->addChild(list);

    Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 340), kBlue, 8));  // first item
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 210), kBlue, 8));  // upper half of the second
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 190), kWhite, 8)); // its lower half: outside the window

    // The items are 200 high in a window of 150, so the jump moves them up by 50: the first to y
    // 300 to 400, the second to 200 to 300.
    list->jumpToBottom();
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 205), kBlue, 8));
    // y 360 falls within the moved first item but above the window's top at 350, so clipping must
    // hide it.
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 360), kWhite, 8));  // the first item's top, scrolled out
}

}  // namespace
}  // namespace engine
