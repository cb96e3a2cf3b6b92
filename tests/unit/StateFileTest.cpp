/*
 * Builds small node trees and other state sources in memory, turns them into JSON with
 * buildStateJson and parses the text back to check single fields. A test sets only the sources it
 * needs, and those left unset are expected as null. The tests with nodes open an autorelease pool
 * before the first create and keep it until the checks are done. The settings and files test also
 * works in a real folder under the test binary directory.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>

#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioRecord.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/StateWriter.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "platform/headless/StateFile.h"

namespace fs = std::filesystem;

namespace {

// A node that adds its own fields through the describe hook.
class Described : public engine::Node {
public:
    static Described* create() {
        auto* n = new Described();
        return engine::finishCreate(n, n->init());
    }
    std::string_view typeName() const override { return "Described"; }
    // Writes only the extra fields. The common ones, such as name and position, appear in the dump
    // without any call to the base here.
    void describe(engine::StateWriter& out) const override {
        out.text("texture", "res/a.png");
        out.integer("segments", 3);
    }
};

// Uses EXPECT because gtest's fatal ASSERT needs a function returning void. The parser copies
// strings into the document, so the text passed in may be a temporary.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

// A screen class that does not name itself: the dump still shows its class.
class QuietLayer : public engine::Layer {
public:
    static QuietLayer* create() {
        auto* n = new QuietLayer();
        return engine::finishCreate(n, n->init());
    }
};

}  // namespace

TEST(StateFileTest, ClassNamesAreTheDynamicTypes) {
    engine::AutoreleasePool pool;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(QuietLayer::create());
    platform::StateSources sources;
    sources.scene = scene;
    rapidjson::Document doc = parse(platform::buildStateJson(sources));
    // Entry 0 is the scene's own class and the layers follow it.
    ASSERT_EQ(doc["scene"].Size(), 2u);
    EXPECT_STREQ(doc["scene"][1].GetString(), "QuietLayer");
    EXPECT_STREQ(doc["tree"]["children"][0]["class"].GetString(), "QuietLayer");
}

TEST(StateFileTest, DumpsTheTreeWithEveryNodeField) {
    engine::AutoreleasePool pool;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    // The checks below find this layer at children[0] although its z is 2 and the plain node is
    // added without one: the dump follows the order of adding here.
    scene->addChild(layer, 2);
    Described* d = Described::create();
    d->setName("Home");
    d->setTag(7);
    d->setContentSize({100, 50});
    d->setAnchorPoint({0.5f, 0.5f});
    d->setPosition(200, 100);
    d->setScale(2.0f, 0.5f);
    d->setRotation(90.0f);
    d->setVisible(false);
    d->setOpacity(128);
    d->setColor({10, 20, 30});
    d->setGlobalZOrder(10000.0f);
    // A parent offset that differs on each axis lets the world position be told apart from the
    // local one.
    layer->setPosition(10, 20);
    layer->addChild(d, -1);
    scene->addChild(engine::Node::create());

    platform::StateSources sources;
    sources.frame = 5;
    sources.scene = scene;
    rapidjson::Document doc = parse(platform::buildStateJson(sources));

    ASSERT_TRUE(doc["scene"].IsArray());
    ASSERT_EQ(doc["scene"].Size(), 2u);  // the plain node is no layer
    EXPECT_STREQ(doc["scene"][0].GetString(), "Scene");
    EXPECT_STREQ(doc["scene"][1].GetString(), "Layer");

    const auto& tree = doc["tree"];
    EXPECT_STREQ(tree["class"].GetString(), "Scene");
    ASSERT_EQ(tree["children"].Size(), 2u);
    const auto& l = tree["children"][0];
    EXPECT_EQ(l["localZ"].GetInt(), 2);
    const auto& n = l["children"][0];
    EXPECT_STREQ(n["class"].GetString(), "Described");
    EXPECT_STREQ(n["name"].GetString(), "Home");
    EXPECT_EQ(n["tag"].GetInt(), 7);
    // GetDouble takes any JSON number, while GetInt requires one written as an integer, so the
    // getters also check part of the type.
    EXPECT_DOUBLE_EQ(n["position"][0].GetDouble(), 200.0);
    // The layer's offset is added to the node's position: 10 + 200 = 210 and 20 + 100 = 120. The
    // node's own scale, rotation and anchor do not move it.
    EXPECT_DOUBLE_EQ(n["worldPosition"][0].GetDouble(), 210.0);
    EXPECT_DOUBLE_EQ(n["worldPosition"][1].GetDouble(), 120.0);
    EXPECT_DOUBLE_EQ(n["anchor"][1].GetDouble(), 0.5);
    // The size is the unscaled one: 100, not 200, despite the x scale of 2.
    EXPECT_DOUBLE_EQ(n["size"][0].GetDouble(), 100.0);
    EXPECT_DOUBLE_EQ(n["scale"][0].GetDouble(), 2.0);
    EXPECT_DOUBLE_EQ(n["scale"][1].GetDouble(), 0.5);
    EXPECT_DOUBLE_EQ(n["rotation"].GetDouble(), 90.0);
    EXPECT_FALSE(n["visible"].GetBool());
    EXPECT_EQ(n["opacity"].GetInt(), 128);
    EXPECT_EQ(n["colour"][2].GetInt(), 30);
    EXPECT_EQ(n["localZ"].GetInt(), -1);
    EXPECT_DOUBLE_EQ(n["globalZ"].GetDouble(), 10000.0);
    EXPECT_STREQ(n["texture"].GetString(), "res/a.png");
    EXPECT_EQ(n["segments"].GetInt(), 3);
    EXPECT_TRUE(n["children"].Empty());
    // rapidjson asserts when a missing name is indexed, so an unset source should be written as
    // null, not left out.
    EXPECT_TRUE(doc["settings"].IsNull());
}

TEST(StateFileTest, DumpsSettingsAudioAndFilesWithTheirTypes) {
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "state-file-test";
    // Clears what an earlier run left, so old settings or files cannot satisfy the checks. A
    // folder that does not exist is no error.
    fs::remove_all(dir);
    engine::FileSystem files;
    // Must come before Settings is built, which takes its path from here.
    files.setWritablePath(dir.string());
    engine::Settings settings(files.writablePath());
    settings.setBool("soundsOn_Off", false);
    settings.setInteger("saveDraw", 3);
    settings.setString("type_", "classification2");
    ASSERT_TRUE(files.writeWritableFile("1.png", "12345"));

    engine::AudioRecord audio;
    // Zero volumes must come out as the number 0, not be dropped as if unset.
    audio.effectsVolume = 0.0f;
    audio.musicVolume = 0.0f;
    audio.effects.push_back({"Loading/sound/gb.mp3", 0.0f, false});

    platform::StateSources sources;
    sources.settings = &settings;
    sources.audio = &audio;
    sources.files = &files;
    rapidjson::Document doc = parse(platform::buildStateJson(sources));

    EXPECT_TRUE(doc["scene"].IsNull());
    EXPECT_FALSE(doc["settings"]["soundsOn_Off"].GetBool());
    EXPECT_EQ(doc["settings"]["saveDraw"].GetInt(), 3);
    EXPECT_STREQ(doc["settings"]["type_"].GetString(), "classification2");
    EXPECT_DOUBLE_EQ(doc["audio"]["effectsVolume"].GetDouble(), 0.0);
    // No music was set in the record, which gives null, while the audio object itself is present.
    EXPECT_TRUE(doc["audio"]["music"].IsNull());
    EXPECT_STREQ(doc["audio"]["effects"][0]["path"].GetString(), "Loading/sound/gb.mp3");

    // The picture is looked up by name, so the order of the list and any other files in the folder
    // do not matter. The flag catches an empty list, which would pass the loop without a single
    // check.
    bool sawPicture = false;
    for (const auto& f : doc["files"].GetArray()) {
        if (std::string(f["name"].GetString()) == "1.png") {
            sawPicture = true;
            EXPECT_EQ(f["size"].GetInt(), 5);
        }
    }
    EXPECT_TRUE(sawPicture);
}

TEST(StateFileTest, EngineNodesAddTheirOwnFieldsAndClippingNodesTheirStencil) {
    engine::AutoreleasePool pool;
    engine::Scene* scene = engine::Scene::create();
    engine::DrawNode* stencil = engine::DrawNode::create();
    stencil->drawSegment({0, 0}, {10, 10}, 5.0f, {0, 0, 0, 1});
    stencil->drawSegment({10, 10}, {20, 0}, 5.0f, {0, 0, 0, 1});
    // The stencil is handed over here and not added as a child, so it is dumped under its own key
    // and not among the children.
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.0f);
    scene->addChild(clip);

    platform::StateSources sources;
    sources.scene = scene;
    rapidjson::Document doc = parse(platform::buildStateJson(sources));
    const auto& c = doc["tree"]["children"][0];
    EXPECT_STREQ(c["class"].GetString(), "ClippingNode");
    EXPECT_DOUBLE_EQ(c["alphaThreshold"].GetDouble(), 0.0);
    EXPECT_FALSE(c["inverted"].GetBool());
    EXPECT_STREQ(c["stencil"]["class"].GetString(), "DrawNode");
    // One for each drawSegment call above.
    EXPECT_EQ(c["stencil"]["segments"].GetInt(), 2);
}
