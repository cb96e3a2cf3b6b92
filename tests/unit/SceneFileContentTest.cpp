// Every scene file the content builder makes loads without a single reported problem:
// the builder and the loader agree on the format, and every picture a file names exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SceneFileContentTest : public dltest::EngineFixture {
protected:
    // The resources folder is expected next to the test's own binary folder, in their common
    // parent.
    SceneFileContentTest()
        : resources((fs::path(DL_TEST_BINARY_DIR).parent_path() / "resources").lexically_normal()),
          files(resources.string()),
          textures(&files),
          frames(&textures, &files) {
        files.addSearchPath("res");  // as the game's launch does
        context.files = &files;
        context.textures = &textures;
        context.spriteFrames = &frames;
    }

    // The order of these members matters: each cache is built from pointers to the ones declared
    // above it, and destruction runs in reverse, so nothing outlives what it points to.
    fs::path resources;
    FileSystem files;
    TextureCache textures;
    SpriteFrameCache frames;
};

}  // namespace

TEST_F(SceneFileContentTest, EveryBuiltSceneFileLoadsWithoutProblems) {
    if (!fs::is_directory(resources)) GTEST_SKIP() << "no built resources at " << resources;
    std::vector<std::string> scenes;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        if (entry.is_regular_file() && entry.path().extension() == ".csb")
            scenes.push_back(entry.path().lexically_relative(resources).generic_string());
    }
    // Skipping makes an empty run visible; the loop below would otherwise pass without checking
    // anything.
    if (scenes.empty()) GTEST_SKIP() << "the builder made no scene files yet";
    for (const std::string& scene : scenes) {
        // A new capture for every scene keeps one file's messages from being blamed on the next.
        ScopedLogCapture log;
        SceneFileContents contents = readSceneFile(scene, SceneParts::Nodes);
        EXPECT_TRUE(contents.ok) << scene;
        EXPECT_EQ(contents.problems, 0u) << scene;
        // Warnings fail the test even when the problem count is 0, which catches complaints from
        // code that does not add to that count.
        for (const LogLine& line : log.lines())
            if (line.level >= LogLevel::Warn) ADD_FAILURE() << scene << ": [" << line.tag << "] " << line.message;
    }
}
