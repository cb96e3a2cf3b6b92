/*
 * Writes a 4x4 PNG below a test resource root, loads it as a sprite through a real file system and
 * texture cache, then parses the sprite's JSON description and checks how the picture is named.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/FileSystem.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "platform/headless/JsonWriter.h"
#include "support/GLTestContext.h"

#include <rapidjson/document.h>

namespace fs = std::filesystem;

class SpriteDescribeTest : public engine::test::RenderTest {};

// State dumps name a sprite's picture below the resource root, the same on every machine.
TEST_F(SpriteDescribeTest, TextureNamesAreRelativeToTheResourceRoot) {
    const fs::path root = fs::path(DL_TEST_BINARY_DIR) / "sprite-describe";
    fs::create_directories(root / "res");
    ASSERT_TRUE(engine::writePngFile((root / "res" / "sun.png").string(), engine::Image(4, 4)));
    engine::FileSystem files(root.string());
    files.addSearchPath("res");
    engine::TextureCache textures(&files, &mainQueue());
    context_.files = &files;
    context_.textures = &textures;

    engine::Sprite* sprite = engine::Sprite::create("sun.png");
    ASSERT_NE(sprite, nullptr);
    platform::JsonWriter json;
    // describe() is called inside an object opened here, and the closed result must parse as one
    // document.
    json.beginObject();
    sprite->describe(json);
    json.endObject();
    rapidjson::Document d;
    d.Parse(json.str().c_str());
    ASSERT_TRUE(d.HasMember("texture")) << json.str();
    // Loaded as "sun.png", found through the search path: the name keeps "res/" but drops the
    // root.
    EXPECT_STREQ(d["texture"].GetString(), "res/sun.png");
    // The file system and cache are locals, while context_ lives on into TearDown, so its pointers
    // to them are cleared here.
    context_.files = nullptr;
    context_.textures = nullptr;
}
