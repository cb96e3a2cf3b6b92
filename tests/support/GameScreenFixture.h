// A test fixture for the game's screens over the content builder's resources: a real
// engine (no view, no renderer) with its stage, audio record, settings in a fresh
// folder, and a desktop host that opens nothing and records every call. Frames and
// input go through the stage exactly as in the game: tick() dispatches the queued
// touches and keys, runs timers and actions and applies scene changes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "game/menus/ParentalGate.h"
#include "engine/audio/AudioEngine.h"
#include "platform/headless/NodeFinder.h"
#include "platform/headless/StateFile.h"
#include "support/ShellRun.h"

// The folder under the test binary folder for each test's files; the one-tap form's test
// binaries run beside the gated ones and use their own.
#ifndef DL_TEST_TMP_FOLDER
#define DL_TEST_TMP_FOLDER "tmp"
#endif

namespace dltest {

class GameScreenFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // `resources` empty: the content builder's resource root.
    explicit GameScreenFixture(std::filesystem::path resources = {}) { start(std::move(resources)); }
    ~GameScreenFixture() override { stop(); }

    // A fresh folder for this test under the test binary folder.
    static std::filesystem::path testFolder(const std::string& suffix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::path dir = std::filesystem::path(DL_TEST_BINARY_DIR) / DL_TEST_TMP_FOLDER /
                                    (std::string(info->test_suite_name()) + "." + info->name() + suffix);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    // A copy of the resource root in a fresh folder, for tests that damage a file.
    static std::filesystem::path copyOfResources() {
        std::filesystem::path dir = testFolder("-resources");
        std::filesystem::copy(DL_RESOURCE_ROOT, dir, std::filesystem::copy_options::recursive);
        return dir;
    }

    // A damaged install: a copy of the resource root in which the scene file `sceneFile`
    // (relative to the root) names each of the nodes `renamed` "Renamed" instead, so the
    // code looks them up in vain; then a restart over that copy. Each name must be in
    // the file (a fatal failure otherwise: call it inside ASSERT_NO_FATAL_FAILURE).
    void restartWithRenamedNodes(const std::string& sceneFile, const std::vector<std::string>& renamed) {
        const std::filesystem::path resources = copyOfResources();
        const std::filesystem::path file = resources / sceneFile;
        std::string text = readAll(file);
        for (const std::string& name : renamed) {
            const std::size_t at = text.find("\"" + name + "\"");
            ASSERT_NE(at, std::string::npos) << "no node \"" << name << "\" in " << sceneFile;
            text.replace(at, name.size() + 2, "\"Renamed\"");
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        restart(resources);
    }

    // A damaged install: a copy of the resource root in which the scene file `sceneFile`
    // (relative to the root) holds `text` instead (empty, cut, not JSON...); then a
    // restart over that copy.
    void restartWithSceneText(const std::string& sceneFile, const std::string& text) {
        const std::filesystem::path resources = copyOfResources();
        replaceFile(resources / sceneFile, text);
        restart(resources);
    }
    // Writes `text` over `file` and gives back what it held, for tests that damage one
    // copy of the resources in several ways in turn.
    static std::string replaceFile(const std::filesystem::path& file, const std::string& text) {
        std::string before = readAll(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return before;
    }

    // Tears the engine down and starts a new one over the same writable folder (a
    // restart of the app) or over other resources.
    void restart(std::filesystem::path resources = {}) {
        stop();
        start(std::move(resources), /*keepData=*/true);
    }
    // The same with an empty writable folder (a fresh install), for case tables.
    void reinstall() {
        stop();
        start({});
    }

    engine::Stage& stage() { return engine_->stage(); }
    engine::Context& services() { return engine_->services(); }
    engine::Scene* running() { return stage().runningScene(); }
    void run(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        stage().runWithScene(scene);
    }

    void frame() { stage().tick(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Input in canvas points; every input is followed by a frame, as in a script.
    void down(engine::Vec2 p) { stage().queueTouch(engine::TouchPhase::Began, p); frame(); }
    void move(engine::Vec2 p) { stage().queueTouch(engine::TouchPhase::Moved, p); frame(); }
    void up(engine::Vec2 p) { stage().queueTouch(engine::TouchPhase::Ended, p); frame(); }
    void tap(engine::Vec2 p) { down(p); up(p); }
    // A finger from a to b: a move every frame for `steps` frames.
    void drag(engine::Vec2 a, engine::Vec2 b, int steps) {
        down(a);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        up(b);
    }
    void backKey() {
        stage().keyPressed(engine::KeyCode::Back);
        stage().keyReleased(engine::KeyCode::Back);
        frame();
    }
    // The world centre of the front-most visible node of that name on the running scene's screen.
    engine::Vec2 centreOf(const std::string& name) {
        const engine::Rect screen(engine::Vec2(), stage().visibleSize());
        std::optional<engine::Vec2> c =
            running() ? platform::findVisibleNodeCentre(*running(), name, &screen) : std::nullopt;
        EXPECT_TRUE(c.has_value()) << "no visible node " << name;
        return c.value_or(engine::Vec2{-1000, -1000});
    }
    void tapNode(const std::string& name) { tap(centreOf(name)); }
    // The state file the headless runner would write now (StateFile.h).
    std::string stateJson() {
        platform::StateSources sources;
        sources.frame = stage().frameCount();
        sources.stage = &stage();
        sources.scene = running();
        sources.settings = services().settings;
        sources.audio = &services().audio->record();
        sources.files = services().files;
        return platform::buildStateJson(sources);
    }
    // Taps a way out to the store (the menu's "MoreGame_Button", the rating prompt's
    // "rate"); where the build has the grown-ups' check, then holds its lock through, so
    // that the tap goes on as the one-tap form's does.
    void tapThroughGate(const std::string& name) {
        tapNode(name);
        if (ParentalGate::inThisBuild()) {
            const engine::Vec2 at = centreOf("hold");
            down(at);
            frames(static_cast<int>(ParentalGate::kHoldSeconds * 60.0f));
            up(at);
        }
    }

    // The first node of that name (depth first, hidden ones included) under `from`
    // (default: the running scene), or null.
    engine::Node* find(const std::string& name, engine::Node* from = nullptr) {
        if (!from) from = running();
        if (!from) return nullptr;
        if (from->name() == name) return from;
        for (engine::Node* child : from->children())
            if (engine::Node* n = find(name, child)) return n;
        return nullptr;
    }
    template <class T>
    T* findAs(const std::string& name, engine::Node* from = nullptr) {
        return dynamic_cast<T*>(find(name, from));
    }
    // The first layer of class T among the running scene's children.
    template <class T>
    T* layer() {
        if (!running()) return nullptr;
        if (T* self = dynamic_cast<T*>(running())) return self;
        for (engine::Node* child : running()->children())
            if (T* l = dynamic_cast<T*>(child)) return l;
        return nullptr;
    }

    std::size_t hostCalls(const char* method) const { return host_->log().count(method); }
    std::vector<std::string> opened() const {
        return host_->log().argumentsOf(engine::kHostOpenUrl, engine::HostCallStatus::Done);
    }
    // How many times the effect at that path was played.
    std::size_t played(const std::string& path) {
        std::size_t n = 0;
        for (const auto& e : services().audio->record().effects) n += e.path == path;
        return n;
    }

    std::filesystem::path data_;
    // Where the test host puts exported drawings: beside the writable folder.
    std::filesystem::path exported() const { return data_.parent_path() / (data_.filename().string() + "-pictures"); }

private:
    void start(std::filesystem::path resources, bool keepData = false) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!keepData) {
            data_ = testFolder("-data");
            std::filesystem::remove_all(exported());
        }
        if (resources.empty()) resources = DL_RESOURCE_ROOT;
        engine::EngineConfig config;
        config.resourceRoot = resources.string();
        config.writablePath = data_.string();
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->services().files->addSearchPath("res");
        host_ = std::make_unique<engine::DesktopHostCalls>(engine::DesktopHostCalls::Services{
            [](const std::string&) { return true; }, [] { return std::string("en"); },
            engine::exportInto((data_.parent_path() / (data_.filename().string() + "-pictures")).string())});
        previousHost_ = engine::setHostCallBackend(host_.get());
        engine::Scene::setVisibleSize({1136.0f, 640.0f});
    }
    void stop() {
        engine_.reset();
        engine::setHostCallBackend(previousHost_);
        host_.reset();
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::DesktopHostCalls> host_;
    engine::HostCallBackend* previousHost_ = nullptr;
};

}  // namespace dltest
