/*
 * Builds a private set of files and caches for each test and lends them to the engine context.
 * Each cache is made after the objects it takes pointers to. TearDown clears the context's
 * pointers, while the objects themselves last until the fixture is destroyed.
 */
#include "support/PictureRenderTest.h"

namespace engine::test {

void PictureRenderTest::SetUp() {
    RenderTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here too.
    if (IsSkipped()) return;
    root_ = std::filesystem::path(DL_TEST_BINARY_DIR) / folder_ /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Pictures left by an earlier run must not be found by this one.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "res");
    std::filesystem::create_directories(root_ / "data");
    files_ = std::make_unique<FileSystem>(root_.string());
    files_->addSearchPath("res");
    files_->setWritablePath((root_ / "data").string());
    textures_ = std::make_unique<TextureCache>(files_.get(), &mainQueue());
    frames_ = std::make_unique<SpriteFrameCache>(textures_.get(), files_.get());
    context_.files = files_.get();
    context_.textures = textures_.get();
    context_.spriteFrames = frames_.get();
}

void PictureRenderTest::TearDown() {
    RenderTest::TearDown();
    context_.files = nullptr;
    context_.textures = nullptr;
    context_.spriteFrames = nullptr;
}

Image PictureRenderTest::frameOf(Node* scene, int w, int h) {
    beginFrame(w, h);
    renderer().render(scene);
    return renderer().readPixels();
}

}  // namespace engine::test
