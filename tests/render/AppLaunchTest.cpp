// The game's launch handler and lifecycle over a real engine (on the shared GL context
// of the render tests, behind a view that is not a window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "game/app/AppDelegate.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace {

// A short silent 16-bit mono WAV file.
void writeSilentWav(const fs::path& path) {
    // 2205 samples at 22050 Hz last a tenth of a second, and at two bytes each they take 4410
    // bytes.
    const std::uint32_t samples = 2205, rate = 22050, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // WAV fields are little-endian, so both helpers put the low byte first, whatever the byte
    // order of the host.
    auto u32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&out](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own eight-byte header: 36 bytes of remaining headers plus 4410
    // of samples give 4446.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

// A view that only remembers a size. Its framebuffer equals its frame, so one point is one pixel,
// and present() has nothing to swap.
class FakeView final : public engine::View {
public:
    FakeView(std::string name, engine::Size size) : engine::View(std::move(name)), size_(size) {}
    engine::Size frameSize() const override { return size_; }
    void setFrameSize(engine::Size size) override { size_ = size; }
    engine::Size framebufferSize() const override { return size_; }
    void present() override {}

private:
    engine::Size size_;
};

class AppLaunchTest : public engine::test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip raised in the base SetUp() only returns from that function, so it has to be
        // checked here before going on.
        if (IsSkipped()) return;
        // Set before start() builds the engine, so that SDL picks its dummy driver and needs no
        // sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a directory of its own, emptied first, so stored settings cannot leak from
        // another test or an earlier run.
        dir_ = fs::path(DL_TEST_BINARY_DIR) / "app-launch" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }

    // Kept apart from SetUp() so that a test can first write the settings or sounds the engine
    // will find.
    void start() {
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{dir_.string(), (dir_ / "data").string()});
        engine_->setViewFactory([this](const std::string& name, engine::Size size, const engine::SurfaceAttributes& a) {
            requested_ = a;
            return std::make_unique<FakeView>(name, size);
        });
        app_ = std::make_unique<AppDelegate>();
        app_->attachEngine(engine_.get());
        // The attributes must be set before any view is created, because the factory above records
        // what it is handed at that moment.
        engine_->setSurfaceAttributes(app_->surfaceAttributes());
    }

    // Runs after a skipped SetUp() too, when both pointers are null. The app holds a raw engine
    // pointer, so it is detached and destroyed before the engine goes.
    void TearDown() override {
        if (app_) app_->attachEngine(nullptr);
        app_.reset();
        engine_.reset();
        RenderTest::TearDown();
    }

    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<AppDelegate> app_;
    engine::SurfaceAttributes requested_{};
};

}  // namespace

TEST_F(AppLaunchTest, LaunchWithoutAViewMakesMyGameAndConfiguresTheEngine) {
    start();
    ASSERT_TRUE(app_->onLaunch());
    engine::Stage& stage = engine_->stage();
    ASSERT_NE(engine_->view(), nullptr);
    EXPECT_EQ(engine_->view()->name(), "My Game");
    EXPECT_EQ(engine_->view()->frameSize(), engine::Size(1136, 640));
    EXPECT_EQ(requested_, (engine::SurfaceAttributes{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(stage.designResolution(), engine::Size(1136, 640));
    EXPECT_EQ(stage.frameInterval(), 0.016666668f);
    EXPECT_EQ(engine_->services().files->searchPaths(), (std::vector<std::string>{"", "res/"}));
    // A fresh install: the switch reads as on.
    EXPECT_EQ(engine_->services().audio->effectsVolume(), 1.0f);
    EXPECT_EQ(engine_->services().audio->musicVolume(), 1.0f);
    EXPECT_NE(stage.runningScene(), nullptr);
}

TEST_F(AppLaunchTest, TheSoundSwitchStoredOffSilencesBothVolumes) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // start() runs.
    std::ofstream(dir_ / "data" / "settings.json") << "{\"soundsOn_Off\": false}";
    start();
    ASSERT_TRUE(app_->onLaunch());
    EXPECT_EQ(engine_->services().audio->effectsVolume(), 0.0f);
    EXPECT_EQ(engine_->services().audio->musicVolume(), 0.0f);
}

TEST_F(AppLaunchTest, ADeviceViewKeepsItsSizeAndTheCanvasIsStretchedOverIt) {
    start();
    // With a view already present, launching must neither replace nor resize it.
    ASSERT_NE(engine_->createView("device", {1920, 1080}), nullptr);
    ASSERT_TRUE(app_->onLaunch());
    EXPECT_EQ(engine_->view()->name(), "device");
    EXPECT_EQ(engine_->view()->frameSize(), engine::Size(1920, 1080));
    // Each axis scales on its own: 960 * 1136 / 1920 = 568 and 540 * 640 / 1080 = 320.
    const engine::Vec2 centre = engine_->stage().screenToCanvas({960, 540});
    EXPECT_FLOAT_EQ(centre.x, 568.0f);
    EXPECT_FLOAT_EQ(centre.y, 320.0f);
    // Canvas y grows upwards and screen y downwards, so the top edge at 640 becomes 0.
    const engine::Vec2 corner = engine_->stage().canvasToScreen({1136, 640});  // top right
    EXPECT_FLOAT_EQ(corner.x, 1920.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
}

TEST_F(AppLaunchTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    start();
    ASSERT_TRUE(app_->onLaunch());
    engine::Stage& stage = engine_->stage();
    stage.tick(1.0f / 60.0f);
    app_->onEnterBackground();
    EXPECT_FALSE(stage.isFrameLoopRunning());
    // Read after the loop has stopped: the next tick must leave the count alone, and the one after
    // the restart adds exactly one.
    const unsigned long frames = stage.frameCount();
    stage.tick(1.0f / 60.0f);
    EXPECT_EQ(stage.frameCount(), frames);
    app_->onEnterForeground();
    EXPECT_TRUE(stage.isFrameLoopRunning());
    stage.tick(1.0f / 60.0f);
    EXPECT_EQ(stage.frameCount(), frames + 1);
}

TEST_F(AppLaunchTest, BackgroundPausesTheMusicOnlyAndForegroundResumesIt) {
    // Written into the engine's first configured directory, which is why the bare name "tune.wav"
    // finds it.
    writeSilentWav(dir_ / "tune.wav");
    start();
    ASSERT_TRUE(app_->onLaunch());
    engine::AudioEngine& audio = *engine_->services().audio;
    audio.playMusic("tune.wav", true);
    ASSERT_EQ(audio.record().music, "tune.wav");
    app_->onEnterBackground();
    EXPECT_TRUE(audio.record().musicPaused);
    app_->onEnterForeground();
    EXPECT_FALSE(audio.record().musicPaused);
    // The track is still the recorded one, so it was resumed and not dropped.
    EXPECT_EQ(audio.record().music, "tune.wav");
}
