// The whole game in the benchmark's process, as the headless shell runs it: host calls
// that open nothing and speak English, SDL without a window on screen, the engine over
// the built resources with 1136 x 640 views that do not wait for vsync, the launch at a
// given start screen (as --open names it), and one frame as the shells draw it. Also the
// small things every game benchmark does: the --out argument, the machine's load, a
// fresh writable folder, the JSON written out.
#pragma once

#include <SDL.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"

namespace bench {

// The FILE of `--out FILE`, empty when not given.
inline std::string outFileArgument(int argc, char** argv) {
    std::string out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    return out;
}

// The one-minute load average as /proc says it (the machine may be shared), "?" unknown.
inline std::string loadAverageText() {
    std::string load = "?";
    if (std::ifstream in("/proc/loadavg"); in) in >> load;
    return load;
}

// Prints the result and writes it to `outFile` when one was given.
inline void writeResult(const std::string& json, const std::string& outFile) {
    std::fputs(json.c_str(), stdout);
    if (!outFile.empty()) std::ofstream(outFile) << json;
}

inline const char* glRendererName() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "?";
}

// Views as the headless shell makes them: fixed size, no vsync; `who` names the
// benchmark in the message of a view that could not be made.
inline engine::ViewFactory offscreenViews(std::string who) {
    return [who](const std::string& name, engine::Size size,
                 const engine::SurfaceAttributes& attributes) -> std::unique_ptr<engine::View> {
        std::string error;
        platform::SdlViewOptions options;
        options.resizable = false;
        options.vsync = false;
        auto view = platform::SdlView::create(name, size, attributes, options, error);
        if (!view) std::fprintf(stderr, "%s: %s\n", who.c_str(), error.c_str());
        return view;
    };
}

inline engine::DesktopHostCalls::Services quietHost() {
    engine::DesktopHostCalls::Services services;
    services.openUrl = [](const std::string&) { return true; };
    services.language = [] { return std::string("en"); };
    return services;
}

// The game launched at `startScreen`, its writable folder a fresh one under the
// temporary folder named after `who`. Only warnings and errors are logged from then on
// (the screens' info lines would cost time in the runs).
class GameRun {
public:
    GameRun(const std::string& who, const std::string& startScreen)
        : who_(who), data_(freshFolder(who)), hostCalls_(quietHost()), hostScope_(hostCalls_), sdl_(/*headless=*/true) {
        if (!sdl_.ok()) {
            std::fprintf(stderr, "%s: %s\n", who_.c_str(), sdl_.error().c_str());
            return;
        }
        app_ = nativeMain();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{DL_RESOURCE_ROOT, data_.string()});
        engine_->setViewFactory(offscreenViews(who_));
        app_->attachEngine(engine_.get());
        engine_->setSurfaceAttributes(app_->surfaceAttributes());
        std::string error;
        game::launchOverrides().startScreen = game::parseStartScreen(startScreen, error);
        if (!game::launchOverrides().startScreen) {
            std::fprintf(stderr, "%s: %s\n", who_.c_str(), error.c_str());
            return;
        }
        if (!app_->onLaunch() || !engine_->view()) {
            std::fprintf(stderr, "%s: the launch failed\n", who_.c_str());
            return;
        }
        engine::setLogSink([](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warn || line.level == engine::LogLevel::Error)
                std::fprintf(stderr, "[%s] %s\n", line.tag.c_str(), line.message.c_str());
        });
        ok_ = true;
    }
    ~GameRun() {
        if (app_) app_->attachEngine(nullptr);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return ok_; }
    engine::Engine& engine() { return *engine_; }

    // One frame as the shells run it: the logic, the pictures still decoding, the
    // drawing, and the GPU's finish (what a swap waits for).
    void frame(float step = 1.0f / 60.0f) {
        engine_->stage().tick(step);
        engine_->services().textures->waitForDecodes();
        engine_->draw(engine_->stage().runningScene());
        glFinish();
    }

private:
    static std::filesystem::path freshFolder(const std::string& who) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dl-" + who);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::string who_;
    std::filesystem::path data_;
    engine::DesktopHostCalls hostCalls_;
    engine::ScopedHostCallBackend hostScope_;
    platform::SdlSession sdl_;
    AppDelegate* app_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    bool ok_ = false;
};

}  // namespace bench
