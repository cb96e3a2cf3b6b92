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

namespace engine {
namespace {

using test::colorNear;
using test::pixelAt;

const Color4B kRed{220, 30, 30, 255};
const Color4B kBlue{30, 60, 220, 255};
const Color4B kWhite{255, 255, 255, 255};

class WidgetRenderTest : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        if (IsSkipped()) return;
        root_ = std::filesystem::path(DL_TEST_BINARY_DIR) / "widget-render-test" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        files_ = std::make_unique<FileSystem>(root_.string());
        textures_ = std::make_unique<TextureCache>(files_.get(), &mainQueue());
        frames_ = std::make_unique<SpriteFrameCache>(textures_.get(), files_.get());
        context_.files = files_.get();
        context_.textures = textures_.get();
        context_.spriteFrames = frames_.get();
    }
    void TearDown() override {
        test::RenderTest::TearDown();
        context_.files = nullptr;
        context_.textures = nullptr;
        context_.spriteFrames = nullptr;
    }

    void writePicture(const std::string& name, int w, int h, Color4B colour) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, colour);
        std::string error;
        ASSERT_TRUE(writePngFile((root_ / name).string(), image, &error)) << error;
    }

    Image frameOf(Node* scene) {
        beginFrame();
        renderer().render(scene);
        return renderer().readPixels();
    }

    std::filesystem::path root_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
};

TEST_F(WidgetRenderTest, LayoutStretchesItsBackgroundPictureOverItsSize) {
    writePicture("bg.png", 4, 4, kRed);
    RefPtr<Node> scene = Node::create();
    scene->addChild(ColorLayer::create(kWhite, 1136, 640));
    Layout* layout = Layout::create({300, 200});
    ASSERT_TRUE(layout->setBackgroundPicture("bg.png"));
    layout->setPosition(100, 100);
    scene->addChild(layout);
    const Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 105, 105), kRed, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 395, 295), kRed, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 405, 150), kWhite, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 305), kWhite, 8));
}

TEST_F(WidgetRenderTest, ListShowsItsItemsOnlyInsideItsWindow) {
    writePicture("item.png", 200, 100, kBlue);
    RefPtr<Node> scene = Node::create();
    scene->addChild(ColorLayer::create(kWhite, 1136, 640));
    ListView* list = ListView::create();
    list->setContentSize({200, 150});  // two items of 100: the second is cut at half
    list->setPosition(400, 200);
    for (int i = 0; i < 2; ++i) list->pushBackItem(Button::create("item.png"));
    scene->addChild(list);

    Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 340), kBlue, 8));  // first item
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 210), kBlue, 8));  // upper half of the second
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 190), kWhite, 8)); // its lower half: outside the window

    list->jumpToBottom();
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 205), kBlue, 8));
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 360), kWhite, 8));  // the first item's top, scrolled out
}

}  // namespace
}  // namespace engine
