// PictureRenderTest: a RenderTest whose pictures are real PNG files, so the tests go
// through the file system, the texture cache and the sprite-frame cache as the game does.
//
// Each test gets a fresh folder DL_TEST_BINARY_DIR/<folder>/<test name> with "res" (the
// search path, where writePicture() puts its files) and "data" (the writable path). The
// caches are installed in the engine context for the test's duration.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Node.h"
#include "support/GLTestContext.h"

namespace engine::test {

class PictureRenderTest : public RenderTest {
protected:
    // folder: the test file's own folder under the test binary directory.
    explicit PictureRenderTest(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override;
    void TearDown() override;

    // Writes res/<name>: `paint(x, y)` gives the colour of each pixel (y down).
    template <class Paint>
    void writePicture(const std::string& name, int w, int h, Paint paint) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, paint(x, y));
        std::string error;
        ASSERT_TRUE(writePngFile((root_ / "res" / name).string(), image, &error)) << error;
    }
    // Writes res/<name> in one colour.
    void writePicture(const std::string& name, int w, int h, Color4B colour) {
        writePicture(name, w, h, [colour](int, int) { return colour; });
    }

    // The scene drawn into a frame of w x h pixels, read back.
    Image frameOf(Node* scene, int w = 1136, int h = 640);

    std::filesystem::path root_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;

private:
    std::string folder_;
};

}  // namespace engine::test
