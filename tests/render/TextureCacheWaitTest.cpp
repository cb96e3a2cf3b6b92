#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/FileSystem.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

class TextureCacheWaitTest : public engine::test::RenderTest {};

// Headless runs rely on it: after waitForDecodes() every async load's completion sits
// in the main-thread queue, so the next queue run delivers all of them.
TEST_F(TextureCacheWaitTest, AfterWaitingEveryLoadCompletesInTheNextQueueRun) {
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "texture-wait";
    fs::create_directories(dir);
    engine::Image image(8, 4);
    for (int i = 0; i < 6; ++i) {
        image.setPixel(0, 0, {static_cast<std::uint8_t>(i * 40), 0, 0, 255});
        ASSERT_TRUE(engine::writePngFile((dir / (std::to_string(i) + ".png")).string(), image));
    }
    engine::FileSystem files(dir.string());
    engine::TextureCache cache(&files, &mainQueue());
    int delivered = 0;
    for (int i = 0; i < 6; ++i)
        cache.addImageAsync(std::to_string(i) + ".png", [&delivered](engine::Texture2D* t) {
            EXPECT_NE(t, nullptr);
            ++delivered;
        });
    cache.waitForDecodes();
    mainQueue().runPending();
    EXPECT_EQ(delivered, 6);
    EXPECT_EQ(cache.pendingLoads(), 0u);
    cache.waitForDecodes();  // nothing in hand: returns at once
}
