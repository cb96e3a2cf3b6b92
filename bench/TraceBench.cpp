// Trace benchmark: what one finger step costs on the trace layer, and the frames it
// draws. The trace of a lesson picture is opened as `--open trace:` does; its current
// group gets 300 extra checkpoints off the canvas, so every step tests all of them and
// none goes. Then 2,000 steps along a zigzag over the picture: each step (the segment
// into the stencil, the checkpoint test, the pen move) is timed in CPU time of this
// thread, and every frame with the growing stencil is timed to the end of its drawing
// (glFinish). Median, 99th percentile and worst. Prints one JSON object (and writes it
// to --out FILE).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <GLES2/gl2.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "game/lessons/FollowDrawing.h"
#include "platform/desktop/SdlSession.h"
#include "platform/desktop/SdlView.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kExtraCheckpoints = 300;
constexpr int kSteps = 2000;
constexpr const char* kPicture = "trace:classification1/1";

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string summary(std::vector<double> t) {
    if (t.empty()) return "{}";
    std::sort(t.begin(), t.end());
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"median_ms\": %.4f, \"p99_ms\": %.4f, \"worst_ms\": %.4f, \"samples\": %zu}",
                  t[t.size() / 2], t[t.size() * 99 / 100], t.back(), t.size());
    return buf;
}

FollowDrawing* findTrace(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* trace = dynamic_cast<FollowDrawing*>(node)) return trace;
    for (engine::Node* child : node->children())
        if (FollowDrawing* trace = findTrace(child)) return trace;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outFile;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") outFile = argv[i + 1];

    std::string load = "?";
    if (std::ifstream in("/proc/loadavg"); in) in >> load;  // the machine may be shared
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "dl-trace-bench";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    engine::DesktopHostCalls::Services hostServices;
    hostServices.openUrl = [](const std::string&) { return true; };
    hostServices.language = [] { return std::string("en"); };
    engine::DesktopHostCalls hostCalls(hostServices);
    engine::ScopedHostCallBackend hostScope(hostCalls);

    platform::SdlSession sdl(/*headless=*/true);
    if (!sdl.ok()) {
        std::fprintf(stderr, "trace bench: %s\n", sdl.error().c_str());
        return 1;
    }
    AppDelegate* app = nativeMain();
    engine::Engine engine(engine::EngineConfig{DL_RESOURCE_ROOT, data.string()});
    engine.setViewFactory([](const std::string& name, engine::Size size, const engine::SurfaceAttributes& attributes)
                              -> std::unique_ptr<engine::View> {
        std::string error;
        platform::SdlViewOptions options;
        options.resizable = false;
        options.vsync = false;
        auto view = platform::SdlView::create(name, size, attributes, options, error);
        if (!view) std::fprintf(stderr, "trace bench: %s\n", error.c_str());
        return view;
    });
    app->attachEngine(&engine);
    engine.setSurfaceAttributes(app->surfaceAttributes());
    std::string error;
    game::launchOverrides().startScreen = game::parseStartScreen(kPicture, error);
    if (!app->onLaunch() || !engine.view()) {
        std::fprintf(stderr, "trace bench: the launch failed\n");
        return 1;
    }
    engine::setLogSink([](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Warn || line.level == engine::LogLevel::Error)
            std::fprintf(stderr, "[%s] %s\n", line.tag.c_str(), line.message.c_str());
    });
    const auto frame = [&] {
        engine.stage().tick(kStep);
        engine.services().textures->waitForDecodes();
        engine.draw(engine.stage().runningScene());
        glFinish();
    };
    for (int i = 0; i < 30; ++i) frame();  // the driver warms up

    FollowDrawing* trace = findTrace(engine.stage().runningScene());
    if (!trace || trace->getCollision().empty()) {
        std::fprintf(stderr, "trace bench: no trace with checkpoints for %s\n", kPicture);
        return 1;
    }
    engine::Node* group = trace->tools()->children()[static_cast<std::size_t>(trace->currentGroup())];
    for (int i = 0; i < kExtraCheckpoints; ++i) {
        engine::Node* checkpoint = engine::Node::create();
        checkpoint->setPosition(-3000.0f - static_cast<float>(i), -3000.0f);  // never under the pen
        group->addChild(checkpoint);
    }
    const std::size_t tested = trace->getCollision().size();

    // A zigzag in the strip left of the board, where no checkpoint of a picture lies,
    // so the group stays the same and every step tests all its checkpoints.
    engine::Touch touch(1, {30.0f, 100.0f});
    trace->onTouchBegan(touch);
    std::vector<double> stepCpu, frames;
    stepCpu.reserve(kSteps);
    frames.reserve(kSteps);
    for (int i = 1; i <= kSteps; ++i) {
        const float x = 30.0f + static_cast<float>(i % 200);
        const float y = 100.0f + 20.0f * std::sin(static_cast<float>(i) * 0.3f) + static_cast<float>(i / 200) * 40.0f;
        touch.moveTo({x, y});
        const double c0 = threadCpuMs();
        trace->onTouchMoved(touch);
        stepCpu.push_back(threadCpuMs() - c0);
        const auto t0 = Clock::now();
        frame();
        frames.push_back(ms(Clock::now() - t0));
    }
    trace->onTouchEnded(touch);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    char head[400];
    std::snprintf(head, sizeof head,
                  "{\n  \"renderer\": \"%s\",\n  \"size\": [1136, 640],\n  \"load_average_at_start\": %s,\n"
                  "  \"picture\": \"%s\",\n  \"checkpoints_tested_per_step\": %zu,\n  \"steps\": %d,\n"
                  "  \"stencil_segments_at_end\": %zu,\n  \"group_at_end\": %d,\n",
                  renderer ? renderer : "?", load.c_str(), kPicture, tested, kSteps,
                  trace->getDrawNode()->segmentCount(), trace->currentGroup() + 1);
    std::string out = head;
    out += "  \"budget_ms\": {\"step_cpu\": 0.5, \"frame\": 16.7},\n";
    out += "  \"step_cpu\": " + summary(stepCpu) + ",\n";
    out += "  \"frame\": " + summary(frames) + "\n}\n";
    std::fputs(out.c_str(), stdout);
    if (!outFile.empty()) std::ofstream(outFile) << out;

    app->attachEngine(nullptr);
    return 0;
}
