// The scene nodes drawn through the real GL path, checked by pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include "engine/assets/FileSystem.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/GpuStorage.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SegmentCanvas.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "support/GLTestContext.h"
#include "support/PictureRenderTest.h"

namespace engine {
namespace {

using test::colorNear;
using test::pixelAt;

// Tests that set no clear colour also use this as the colour of an empty frame, so a black probe
// there means nothing was drawn.
const Color4B kBlack{0, 0, 0, 255};
// A clear colour of 0.5 is 127.5 in bytes and may land on 127 or 128, so probes against this grey
// allow a difference of 1.
const Color4B kGrey{128, 128, 128, 255};
const Color4B kWhite{255, 255, 255, 255};

// Pictures are written as PNG files into a resource folder of the test's own, so the
// tests go through the texture cache and the file system as the game does.
class NodeRenderTest : public test::PictureRenderTest {
protected:
    NodeRenderTest() : PictureRenderTest("node-render-test") {}
};

// The stencil is a DrawNode that gains segments between frames, so the clip has to follow the
// current segment list each time the scene is drawn. The picture spans 0..400 by 0..300 in the
// clipper's coordinates, and the probes add the clipper's fractional position to reach the screen.
TEST_F(NodeRenderTest, BlackTintedPictureInAClipShowsOnlyAlongTheDrawnSegments) {
    writePicture("piece.png", 400, 300, [](int, int) { return Color4B{200, 120, 40, 255}; });
    renderer().setClearColor({0.5f, 0.5f, 0.5f, 1});
    RefPtr<Node> scene(Node::create());
    DrawNode* stencil = DrawNode::create();
    ClippingNode* clipper = ClippingNode::create(stencil);
    clipper->setPosition(269.13f, 82.99f);
    scene->addChild(clipper);
    Sprite* piece = Sprite::create("piece.png");
    ASSERT_NE(piece, nullptr);
    piece->setAnchorPoint({0, 0});
    // The tint multiplies the orange picture down to black. A black probe therefore shows the
    // tinted picture itself: the untinted picture would be orange, the stencil's own stroke green
    // and the background grey.
    piece->setColor(Color3B::kBlack);
    clipper->addChild(piece);

    Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 400, 200), kGrey, 1)) << "nothing drawn yet: nothing shows";

    // The pen draws along a path in the clipper's coordinates; the stroke colour is irrelevant.
    for (int i = 0; i < 10; ++i)
        stencil->drawSegment({50.0f + i * 20, 100}, {70.0f + i * 20, 100}, 7, {0, 1, 0, 1});
    // The ten segments join into one path from x 50 to x 250 at y 100, reaching 7 points to each
    // side.
    EXPECT_EQ(stencil->segmentCount(), 10u);
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 269.13f + 150, 82.99f + 100), kBlack, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 269.13f + 150, 82.99f + 105), kBlack, 1));
    // Ten points off the centre line is beyond the reach of 7, while the probe at 105 is only 5
    // off and still shows the picture.
    EXPECT_TRUE(colorNear(pixelAt(frame, 269.13f + 150, 82.99f + 110), kGrey, 1));
    // The path ends at 250 + 7 = 257, so x 300 lies inside the picture but outside the stencil.
    EXPECT_TRUE(colorNear(pixelAt(frame, 269.13f + 300, 82.99f + 100), kGrey, 1));
    // The path is drawn outside the picture too, but only the picture shows.
    stencil->drawSegment({-100, 100}, {0, 100}, 7, {0, 1, 0, 1});
    // The probe at x -50 is the reverse case: the new segment opens the stencil there, but the
    // picture starts at x 0, so the grey background stays.
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 269.13f - 50, 82.99f + 100), kGrey, 1));
}

TEST_F(NodeRenderTest, ThresholdZeroStencilFromAPictureClipsToItsOpaquePart) {
    // The area image: an opaque disc on a transparent square.
    writePicture("area.png", 200, 200, [](int x, int y) {
        const int dx = x - 100, dy = y - 100;
        // On the middle row the disc covers about x 20 to x 180, which leaves a transparent margin
        // of 20 pixels on each side within the square.
        return dx * dx + dy * dy < 80 * 80 ? Color4B{10, 10, 10, 255} : Color4B{0, 0, 0, 0};
    });
    RefPtr<Node> scene(Node::create());
    Sprite* area = Sprite::create("area.png");
    ASSERT_NE(area, nullptr);
    area->setAnchorPoint({0, 0});
    ClippingNode* clipper = ClippingNode::create(area);
    // The stencil is drawn as a square picture, so its alpha has to decide the shape. At threshold
    // 0 the pixels with alpha 0 must not open the clip, and the probe at x 10 checks this.
    clipper->setAlphaThreshold(0);
    clipper->setPosition(272.98f, 86.22f);
    scene->addChild(clipper);
    DrawNode* paint = DrawNode::create();
    clipper->addChild(paint);
    paint->drawSegment({-50, 100}, {250, 100}, 5, {1, 0, 0, 1});  // across the whole square and beyond
    const Image frame = frameOf(scene.get());
    const Color4B red{255, 0, 0, 255};
    EXPECT_TRUE(colorNear(pixelAt(frame, 272.98f + 100, 86.22f + 100), red, 1));
    // x 30 is 70 from the disc's centre, inside the radius of 80. x 10 below is 90 away, so it is
    // in the square but off the disc, and x -20 is outside the square although the red line starts
    // at -50.
    EXPECT_TRUE(colorNear(pixelAt(frame, 272.98f + 30, 86.22f + 100), red, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 272.98f + 10, 86.22f + 100), kBlack, 1)) << "transparent corner of the area";
    EXPECT_TRUE(colorNear(pixelAt(frame, 272.98f - 20, 86.22f + 100), kBlack, 1)) << "outside the area image";
}

TEST_F(NodeRenderTest, GlobalZOrder100DrawsAboveLaterSiblingsAndTintMultiplies) {
    writePicture("pen.png", 40, 40, [](int, int) { return Color4B{255, 255, 255, 255}; });
    RefPtr<Node> scene(Node::create());
    Node* holder = Node::create();
    scene->addChild(holder);
    Sprite* pen = Sprite::create("pen.png");
    pen->setPosition(300, 300);
    pen->setGlobalZOrder(100);
    // The picture is pure white, so multiplying by the tint gives the tint itself, and the probe
    // can compare with these same numbers.
    pen->setColor({112, 220, 255});
    holder->addChild(pen);
    // Added later, at the same place, in a sibling subtree: drawn later in tree order.
    ColorLayer* cover = ColorLayer::create({0, 0, 255, 255}, 100, 100);
    // A colour layer extends from its position as the lower left corner, here over 250..350 both
    // ways. The pen is centred on its position and covers 280..320, so (300, 300) tests the
    // overlap and (340, 340) the cover alone.
    cover->setPosition(250, 250);
    scene->addChild(cover);
    // This pair is the control: same picture and same order of adding, but no global order on the
    // sprite. The layer added after it must hide it, which shows that the pen above wins by its
    // global order alone.
    Sprite* below = Sprite::create("pen.png");
    below->setPosition(600, 300);
    scene->addChild(below);
    ColorLayer* over = ColorLayer::create({0, 0, 255, 255}, 100, 100);
    over->setPosition(550, 250);
    scene->addChild(over);
    const Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 300, 300), {112, 220, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 340, 340), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 600, 300), {0, 0, 255, 255}, 1));
}

TEST_F(NodeRenderTest, CanvasCentreLandsAtTheScreenCentreOnA1920x1080Screen) {
    writePicture("dot.png", 4, 4, [](int, int) { return Color4B{255, 255, 255, 255}; });
    RefPtr<Node> scene(Node::create());
    Sprite* dot = Sprite::create("dot.png");
    // The canvas is 1136 x 640 points, so this is its exact middle. At 1080 / 640 = 1.6875 pixels
    // a point the 4-point dot is 6.75 pixels wide and reaches about 3.4 pixels from the centre.
    dot->setPosition(568, 320);
    scene->addChild(dot);
    const Image frame = frameOf(scene.get(), 1920, 1080);
    // These probes use real pixels, not design points. The centre falls on the corner between
    // pixels 959 and 960, so both neighbours must be white, while pixels 8 away are outside the
    // dot.
    EXPECT_TRUE(colorNear(frame.pixel(960, 540), kWhite, 0));
    EXPECT_TRUE(colorNear(frame.pixel(959, 539), kWhite, 0));
    EXPECT_TRUE(colorNear(frame.pixel(960, 548), kBlack, 0));
    EXPECT_TRUE(colorNear(frame.pixel(968, 540), kBlack, 0));
}

TEST_F(NodeRenderTest, FlipsRotatedAtlasFramesAndOpacity) {
    // A 2x1 picture, left red and right green, stored rotated in the atlas: a quarter
    // turn clockwise puts red on top and green below.
    writePicture("atlas.png", 8, 8, [](int x, int y) {
        if (x == 4 && y == 0) return Color4B{255, 0, 0, 255};
        if (x == 4 && y == 1) return Color4B{0, 255, 0, 255};
        return Color4B{0, 0, 255, 255};
    });
    std::filesystem::create_directories(root_ / "res" / "ui");
    std::filesystem::copy_file(root_ / "res" / "atlas.png", root_ / "res" / "ui" / "atlas.png");
    {
        // The inner scope closes the stream, so the whole plist is on disk before the frame cache
        // reads it.
        std::ofstream atlas(root_ / "res" / "ui" / "atlas.plist");
        atlas << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>atlas.png</string>
  <key>frames</key><dict>
    <key>pair</key><dict>
      <key>x</key><integer>4</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>2</integer><key>height</key><integer>1</integer>
      <key>rotated</key><true/>
    </dict>
  </dict>
</dict></plist>)";
    }
    ASSERT_TRUE(frames_->addSpriteFramesWithFile("ui/atlas.plist"));
    RefPtr<Node> scene(Node::create());
    struct Case {
        bool flipX;
        float scaleX;
        Color4B left, right;
    } cases[] = {
        {false, 1, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {true, 1, {0, 255, 0, 255}, {255, 0, 0, 255}},
        {false, -1, {0, 255, 0, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        Sprite* pair = Sprite::createWithSpriteFrameName("pair");
        ASSERT_NE(pair, nullptr);
        // The frame takes up 1 x 2 pixels in the atlas, but the sprite must report the upright
        // size of 2 x 1.
        EXPECT_EQ(pair->contentSize(), Size(2, 1));
        // The pair becomes 200 x 100 points around x 568, spanning 468..668. Probes at 518 and 618
        // hit the middle of each stretched pixel, away from the blend between them and from the
        // blue atlas pixels around the frame. A negative scale mirrors about the centre, so it
        // must swap the colours just as the flip does.
        pair->setScale(100 * c.scaleX, 100);
        pair->setFlippedX(c.flipX);
        pair->setPosition(568, 320);
        scene->addChild(pair);
        const Image frame = frameOf(scene.get());
        EXPECT_TRUE(colorNear(pixelAt(frame, 518, 320), c.left, 3));
        EXPECT_TRUE(colorNear(pixelAt(frame, 618, 320), c.right, 3));
        pair->setOpacity(128);
        const Image faded = frameOf(scene.get());
        // Opacity 128 over the black background roughly halves each channel: 255 becomes about 128
        // against the expected 127, within the tolerance. Blue stays 0 because neither half of the
        // pair has any.
        EXPECT_TRUE(colorNear(pixelAt(faded, 518, 320), {static_cast<std::uint8_t>(c.left.r / 2), static_cast<std::uint8_t>(c.left.g / 2), 0, 255}, 3));
        // The next case puts its sprite in the same place, so this one must leave the scene first.
        pair->removeFromParent();
    }
    frames_->removeSpriteFramesFromFile("ui/atlas.plist");
    EXPECT_EQ(frames_->spriteFrameByName("pair"), nullptr);
}

// The board covers x 268..868 and y 120..520 on the canvas. It appears twice, once as the visible
// paper and once as the clipper's stencil, so strokes can show only where there is paper.
TEST_F(NodeRenderTest, BoardSavedIntoTheWritableFolderReadsBackWithItsAlpha) {
    writePicture("board.png", 600, 400, [](int, int) { return Color4B{255, 255, 255, 255}; });
    RefPtr<Node> board(Node::create());
    Sprite* picture = Sprite::create("board.png");
    picture->setPosition(568, 320);
    board->addChild(picture);
    ClippingNode* clipper = ClippingNode::create(Sprite::create("board.png"));
    clipper->setPosition(568, 320);
    board->addChild(clipper);
    DrawNode* stroke = DrawNode::create();
    clipper->addChild(stroke);
    // In the clipper's coordinates, whose origin is the board's centre, the stroke runs from x
    // -400 to x 500. On the canvas that is 168..1068, past both side edges of the board.
    for (int i = 0; i < 30; ++i)
        stroke->drawSegment({-400.0f + i * 30, 0}, {-370.0f + i * 30, 0}, 10, {38 / 255.0f, 28 / 255.0f, 33 / 255.0f, 1});
    Sprite* pen = Sprite::create("board.png");
    pen->setScale(0.1f);
    pen->setPosition(100, 100);
    board->addChild(pen);

    RefPtr<RenderTarget> target(RenderTarget::create(1136, 640));
    // The pen has to be hidden only while the board is recorded. The recorded pass is carried out
    // in a later frame, after the pen is visible again, and must still show the board as it was at
    // draw().
    pen->setVisible(false);
    target->beginWithClear();
    target->draw(board.get());
    target->end();
    pen->setVisible(true);  // the save still leaves the pen out
    bool ok = false;
    std::string savedPath;
    // The callback writes to locals of this test by reference, so it has to run before the test
    // ends. The wait and the queue run below see to that.
    ASSERT_TRUE(target->saveToFile("1.png", [&](bool success, const std::string& path, const std::string&) {
        ok = success;
        savedPath = path;
    }));
    // One frame draws the recorded pass and the next reads its pixels back, so fewer than two
    // would leave nothing to write.
    for (int i = 0; i < 2; ++i) {
        beginFrame();
        renderer().render(board.get());
    }
    // The order matters: the file must be finished first, because its completion is then waiting
    // in the main queue for runPending() to call it.
    renderer().waitForSaves();
    mainQueue().runPending();
    ASSERT_TRUE(ok);
    EXPECT_EQ(savedPath, files_->writableFilePath("1.png"));
    const Image saved = Image::load(savedPath);
    ASSERT_TRUE(saved.valid());
    EXPECT_TRUE(colorNear(saved.pixel(568, 320), {38, 28, 33, 255}, 1));
    EXPECT_TRUE(colorNear(saved.pixel(568, 200), kWhite, 0));
    EXPECT_TRUE(colorNear(saved.pixel(100, 540), {0, 0, 0, 0}, 0)) << "pen left out; transparent outside the board";
    // Column 200 lies on the stroke, which starts at 168, but left of the board's edge at 268.
    // Without the clip this pixel would have the ink colour instead of being transparent.
    EXPECT_TRUE(colorNear(saved.pixel(200, 320), {0, 0, 0, 0}, 0)) << "stroke cut off at the board's edge";
}

TEST_F(NodeRenderTest, StrokeStackUndoClearAndRestoreStayWithinOneCheapFrame) {
    writePicture("board.png", 1000, 600, [](int, int) { return Color4B{255, 255, 255, 255}; });
    RefPtr<Node> scene(Node::create());
    ClippingNode* clipper = ClippingNode::create(Sprite::create("board.png"));
    clipper->setPosition(568, 320);
    scene->addChild(clipper);
    StrokeStack* strokes = StrokeStack::create();
    clipper->addChild(strokes);
    for (int s = 0; s < 6; ++s) {
        strokes->beginStroke({s % 2 ? 1.0f : 0.0f, 0.5f, 1.0f, 1.0f}, 12);
        for (int i = 0; i < 40; ++i)
            strokes->addSegment({-400.0f + i * 20, -200.0f + s * 60}, {-380.0f + i * 20, -200.0f + s * 60});
        frameOf(scene.get());
    }
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
    renderer().resetStats();
    // Undo: the newest stroke goes.
    strokes->undoStroke();
    Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 200 + 5 * 60), kBlack, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 200 + 4 * 60), {0, 128, 255, 255}, 1));
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
    EXPECT_EQ(renderer().stats().snapshotRestores, 1u);
    EXPECT_EQ(renderer().stats().segmentsBaked, 0u);
    // A new stroke after the undo is drawn directly while it is the newest; the stroke
    // before it is baked now, and nothing else.
    strokes->beginStroke({1, 0, 0, 1}, 12);
    strokes->addSegment({0, 0}, {10, 0});
    renderer().resetStats();
    frame = frameOf(scene.get());
    EXPECT_EQ(renderer().stats().segmentsBaked, 40u);
    EXPECT_EQ(renderer().stats().directSegments, 1u);
    EXPECT_TRUE(colorNear(pixelAt(frame, 573, 320), {255, 0, 0, 255}, 1));
    // Clear: every stroke goes.
    strokes->clear();
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 200), kBlack, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 573, 320), kBlack, 1));
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
    // A stroke after the clear, its undo, and the cleared strokes back: the canvas that
    // showed them was kept, so nothing is redrawn.
    strokes->beginStroke({0, 1, 0, 1}, 12);
    strokes->addSegment({-300, 150}, {300, 150});
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 + 150), {0, 255, 0, 255}, 1));
    strokes->undoStroke();
    renderer().resetStats();
    ASSERT_TRUE(strokes->restoreCleared());
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 200 + 4 * 60), {0, 128, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 573, 320), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 + 150), kBlack, 1));
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
    EXPECT_EQ(renderer().stats().segmentsBaked, 0u);
}

TEST_F(NodeRenderTest, DrawingIsRebakedOnceForAFinerScreen) {
    RefPtr<Node> scene(Node::create());
    DrawNode* line = DrawNode::create();
    // One whole batch, so that all of it is baked.
    for (std::size_t i = 0; i < SegmentCanvas::kBatch; ++i) {
        const float x = 100.0f + 400.0f * static_cast<float>(i) / SegmentCanvas::kBatch;
        line->drawSegment({x, 100}, {x + 400.0f / SegmentCanvas::kBatch, 100}, 2, {1, 1, 1, 1});
    }
    scene->addChild(line);
    // This first frame bakes the line at the default screen size, which gives the larger screen
    // below something too coarse to reuse.
    frameOf(scene.get());
    renderer().resetStats();
    const Image big = frameOf(scene.get(), 1920, 1080);
    EXPECT_EQ(renderer().stats().canvasRebuilds, 1u);
    // A 4-point line is 6.75 pixels high here: its middle rows are solid, not blurred.
    const int y = 1080 - 1 - static_cast<int>(100 * 1080 / 640.0f);
    // The line's centre is 168.75 pixels from the bottom and it covers about 165.4 to 172.1. The
    // rows tested as solid are 166, 168 and 170 from the bottom, and y + 6 is row 162, clear of
    // the edge.
    EXPECT_TRUE(colorNear(big.pixel(500, y), kWhite, 2));
    EXPECT_TRUE(colorNear(big.pixel(500, y - 2), kWhite, 2));
    EXPECT_TRUE(colorNear(big.pixel(500, y + 2), kWhite, 2));
    EXPECT_TRUE(colorNear(big.pixel(500, y + 6), kBlack, 2));
    frameOf(scene.get(), 1920, 1080);
    frameOf(scene.get());  // a coarser screen reuses the finer bake
    EXPECT_EQ(renderer().stats().canvasRebuilds, 1u);
}

TEST_F(NodeRenderTest, LabelDrawsItsTextInItsColour) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The font is read from the system by its full path, so a machine without it skips the test
    // instead of failing.
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    RefPtr<Node> scene(Node::create());
    Label* label = Label::create("HHHH", font, 60);
    ASSERT_NE(label, nullptr);
    label->setTextColor({255, 200, 0, 255});
    label->setPosition(568, 320);
    scene->addChild(label);
    const Image frame = frameOf(scene.get());
    // Somewhere along the middle row the stems of the H's are solid.
    int solid = 0;
    for (int x = 0; x < 1136; ++x) solid += colorNear(frame.pixel(x, 640 - 1 - 320), {255, 200, 0, 255}, 2) ? 1 : 0;
    // Four H's have eight upright stems, so a count above 40 needs more than five solid pixels a
    // stem on average. Counting along the row avoids relying on the exact place of any glyph.
    EXPECT_GT(solid, 40);
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 420), kBlack, 0));
}

// A picture given its GPU copy ahead (before any draw shows it) holds it from then on,
// is not uploaded a second time, and draws the same pixels as the same picture uploaded
// at its first draw.
TEST_F(NodeRenderTest, APicturePreparedOnTheGpuAheadDrawsAsOneUploadedAtItsFirstDraw) {
    // The products stay within a byte (3 * 60 = 180, 2 * 100 = 200) and give each pixel its own
    // colour, so a shifted or mirrored upload would show. The half-transparent first column brings
    // alpha handling into the comparison.
    const auto paint = [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 100), 200,
                       static_cast<std::uint8_t>(x == 0 ? 128 : 255)};
    };
    writePicture("ahead.png", 4, 3, paint);
    writePicture("lazy.png", 4, 3, paint);
    Texture2D* ahead = textures_->addImage("ahead.png");
    ASSERT_NE(ahead, nullptr);
    // A name of 0 means there is no GPU copy yet: loading into the cache does not upload by
    // itself.
    EXPECT_EQ(ahead->gpuName(), 0u);
    const std::size_t before = gpuStorage().bytes;
    const unsigned name = renderer().prepareOnGpu(*ahead);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(ahead->gpuName(), name);
    EXPECT_EQ(ahead->pendingPixels(), nullptr);  // the CPU copy went with the upload
    // Four bytes for each of the 4 x 3 pixels make 48. The second prepareOnGpu() must leave the
    // total there, since a repeated upload could otherwise go unnoticed behind the same name.
    EXPECT_EQ(gpuStorage().bytes, before + 4 * 3 * 4);
    EXPECT_EQ(renderer().prepareOnGpu(*ahead), name);  // once only
    EXPECT_EQ(gpuStorage().bytes, before + 4 * 3 * 4);

    RefPtr<Node> scene(Node::create());
    for (const auto& [file, x] : {std::pair{"ahead.png", 300.0f}, std::pair{"lazy.png", 700.0f}}) {
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(x, 300);
        // Each picture becomes 80 x 60 points, so offsets up to 35 and 25 stay inside it. Both
        // centres are whole points on the same row, and the two can be compared probe by probe.
        sprite->setScale(20);
        scene->addChild(sprite);
    }
    const Image frame = frameOf(scene.get());
    EXPECT_EQ(ahead->gpuName(), name);
    for (int dy = -25; dy <= 25; dy += 5)
        for (int dx = -35; dx <= 35; dx += 5) {
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            const Color4B a = pixelAt(frame, 300.0f + dx, 300.0f + dy);
            const Color4B l = pixelAt(frame, 700.0f + dx, 300.0f + dy);
            // The comparison is exact, with no tolerance, because both pictures must go through
            // the same sampling and blending.
            EXPECT_EQ(std::tie(a.r, a.g, a.b, a.a), std::tie(l.r, l.g, l.b, l.a));
        }
}

// A render target shown on screen through its texture: nothing before its pass is
// drawn, then its picture, upright when the sprite is flipped, scaled like any sprite.
TEST_F(NodeRenderTest, ARenderTargetsTextureShowsWhatItWasDrawnWithFromTheFrameThatDrawsIt) {
    renderer().setClearColor({0.5f, 0.5f, 0.5f, 1});
    // The board: red in its lower half, blue in its upper half.
    RefPtr<Node> board(Node::create());
    board->addChild(ColorLayer::create({255, 0, 0, 255}, 1136, 320));
    ColorLayer* top = ColorLayer::create({0, 0, 255, 255}, 1136, 320);
    top->setPosition(0, 320);
    board->addChild(top);

    RefPtr<RenderTarget> target(RenderTarget::create(1136, 640));
    Texture2D* picture = target->texture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, target->texture()) << "one texture per target";
    EXPECT_EQ(picture->pixelsWide(), 1136);
    EXPECT_EQ(picture->pixelsHigh(), 640);

    RefPtr<Node> scene(Node::create());
    Sprite* copy = Sprite::createWithTexture(picture);
    copy->setFlippedY(true);
    copy->setScale(0.25f);
    copy->setPosition(568, 320);
    scene->addChild(copy);
    Image frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 40), {128, 128, 128, 255}, 1)) << "no pass yet: nothing shows";

    target->beginWithClear();
    target->draw(board.get());
    target->end();
    // The board changes right after: the copy keeps what was recorded.
    top->setColor({0, 255, 0});
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 - 40), {255, 0, 0, 255}, 2)) << "the lower half, below";
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 + 40), {0, 0, 255, 255}, 2)) << "the upper half, above";
    EXPECT_TRUE(colorNear(pixelAt(frame, 568 - 160, 320), {128, 128, 128, 255}, 1)) << "a quarter of the size";
    // The texture keeps the picture after the target is gone.
    target = nullptr;
    frame = frameOf(scene.get());
    EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320 + 40), {0, 0, 255, 255}, 2));
}

}  // namespace
}  // namespace engine
