/*
 * Draws coloured quads and strokes into offscreen targets and checks what comes back, either read
 * directly or saved as a PNG. Commands are recorded between begin and end and carried out later by
 * the renderer. A save then passes through three stages: the frames draw and read back the pixels,
 * a writer stores the file, and the main queue delivers the result. The tests step through these
 * stages by hand, in that order, for a save that succeeds and for one that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "support/GLTestContext.h"
#include "support/RenderRecipes.h"

namespace engine {
namespace {

using test::colorNear;
using test::rectQuad;

class RenderTargetTest : public test::RenderTest {
protected:
    // Each test gets a folder named after itself, so the count of files left behind is not
    // disturbed by other tests. The folder outlives the run.
    std::filesystem::path folder() {
        auto dir = std::filesystem::path(DL_TEST_BINARY_DIR) / "render-target-test" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(RenderTargetTest, SavedPngReadsBackWithTheSamePixelsAndAlpha) {
    RefPtr<RenderTarget> target(RenderTarget::create(1136, 640));
    target->beginWithClear();
    target->queue().addQuad(0, nullptr, rectQuad({0, 0, 200, 100}, {255, 0, 0, 255}));
    // The queue takes premultiplied colours, but the image gives straight ones: half-transparent
    // green comes back as (0, 255, 0, 128), not with its green halved.
    target->queue().addQuad(0, nullptr, rectQuad({300, 300, 100, 100}, premultipliedColor({0, 255, 0}, 0.5f)));
    auto stroke = std::make_shared<SegmentBuffer>();
    // The middle of this segment is (750, 360), which is where the saved picture is probed below.
    stroke->add({{600, 320}, {900, 400}, 12, {0.2f, 0.4f, 1.0f, 1.0f}});
    target->queue().addSegments(0, AffineTransform(), stroke->segments().data(), stroke->size(), 1.0f);
    target->end();

    const std::string path = (folder() / "roundtrip.png").string();
    // A file from an earlier run could otherwise be loaded in place of the one this save should
    // write.
    std::filesystem::remove(path);
    bool called = false, succeeded = false;
    ASSERT_TRUE(target->saveToPath(path, [&](bool ok, const std::string& p, const std::string& error) {
        called = true;
        succeeded = ok;
        EXPECT_EQ(p, path);
        EXPECT_EQ(error, "");
    }));
    EXPECT_TRUE(renderer().hasOffscreenWork());
    beginFrame();  // draws the pass
    beginFrame();  // reads the pixels back and hands them to the writer
    EXPECT_FALSE(renderer().hasOffscreenWork());
    renderer().waitForSaves();
    EXPECT_FALSE(called) << "the completion must wait for the main thread";
    mainQueue().runPending();
    ASSERT_TRUE(called);
    EXPECT_TRUE(succeeded);

    std::string error;
    const Image saved = Image::load(path, &error);
    ASSERT_TRUE(saved.valid()) << error;
    const Image direct = target->readPixels();
    ASSERT_EQ(saved.width(), 1136);
    ASSERT_EQ(saved.height(), 640);
    ASSERT_EQ(direct.byteSize(), saved.byteSize());
    EXPECT_TRUE(std::equal(direct.data(), direct.data() + direct.byteSize(), saved.data()));
    // Top row first: the red block sits at the bottom-left.
    EXPECT_TRUE(colorNear(saved.pixel(10, 639), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(saved.pixel(350, 639 - 350), {0, 255, 0, 128}, 1));
    EXPECT_TRUE(colorNear(saved.pixel(1000, 100), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(colorNear(saved.pixel(750, 639 - 360), {51, 102, 255, 255}, 2));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(RenderTargetTest, FailedWriteIsLoggedAndReported) {
    RefPtr<RenderTarget> target(RenderTarget::create(64, 64));
    target->beginWithClear({1, 1, 1, 1});
    target->end();
    ScopedLogCapture log;
    bool called = false, succeeded = true;
    std::string reason;
    // The request itself is accepted, since the missing folder only matters once the file is
    // written. The failure therefore arrives through the callback and the log, not through the
    // return value.
    ASSERT_TRUE(target->saveToPath((folder() / "no-such-folder" / "x.png").string(),
                                   [&](bool ok, const std::string&, const std::string& error) {
                                       called = true;
                                       succeeded = ok;
                                       reason = error;
                                   }));
    while (renderer().hasOffscreenWork()) renderer().runOffscreenWork();
    renderer().waitForSaves();
    mainQueue().runPending();
    EXPECT_TRUE(called);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(reason.empty()) << "a failure carries its reason";
    EXPECT_TRUE(log.contains("x.png"));
}

TEST_F(RenderTargetTest, RecordingIsASnapshotOfWhatWasSubmitted) {
    RefPtr<RenderTarget> target(RenderTarget::create(100, 100));
    target->beginWithClear();
    target->queue().addQuad(0, nullptr, rectQuad({0, 0, 50, 100}, {0, 0, 255, 255}));
    target->end();
    // A second pass that keeps the first one's pixels.
    target->begin();
    // begin() does not clear, so the blue left half must survive this pass, which paints only the
    // right half.
    target->queue().addQuad(0, nullptr, rectQuad({50, 0, 50, 100}, {255, 255, 0, 255}));
    target->end();
    // No frame is run in between, so both passes must have been carried out, in order, by the time
    // readPixels() returns.
    const Image pixels = target->readPixels();
    EXPECT_TRUE(colorNear(pixels.pixel(10, 50), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(colorNear(pixels.pixel(90, 50), {255, 255, 0, 255}, 0));
}

}  // namespace
}  // namespace engine
