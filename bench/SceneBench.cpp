// Scene benchmark: what a child waits for when a screen opens, on this machine's GL.
// A scene change to the main menu and to the picture selector is timed from the
// factory call to the end of its first drawn frame (glFinish): on a first visit (the
// texture cache emptied before each run, so every picture is read, decoded and
// uploaded) and once its pictures are cached; beside them the steady frame of each
// screen and the logo's frames while its 80 paper scraps are in flight. Median and
// worst of 20 runs each. Prints one JSON object (and writes it to --out FILE).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/SwitchDemoGames.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRuns = 20;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
    double median = 0, worst = 0;
    std::size_t samples = 0;
};

Summary summarise(std::vector<double> t) {
    Summary s;
    if (t.empty()) return s;
    std::sort(t.begin(), t.end());
    s.samples = t.size();
    s.median = t[t.size() / 2];
    s.worst = t.back();
    return s;
}

std::string json(const Summary& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"median_ms\": %.3f, \"worst_ms\": %.3f, \"samples\": %zu}", s.median, s.worst,
                  s.samples);
    return buf;
}

class Bench {
public:
    explicit Bench(bench::GameRun& game) : game_(game), engine_(game.engine()) {}

    void frame() { game_.frame(kStep); }
    double timedFrame() {
        const auto t0 = Clock::now();
        frame();
        return ms(Clock::now() - t0);
    }

    // The factory call, the scene change it asks for, and the first frame of the new scene.
    Summary sceneChange(const std::function<engine::Scene*()>& make, bool firstVisit) {
        std::vector<double> t;
        for (int i = 0; i < kRuns; ++i) {
            if (firstVisit) engine_.services().textures->removeAllTextures();
            const auto t0 = Clock::now();
            engine_.stage().replaceScene(make());
            frame();
            t.push_back(ms(Clock::now() - t0));
        }
        return summarise(t);
    }

    // What one frame of the running scene asks of the GPU (independent of the machine).
    std::string frameWork() {
        engine::Renderer* r = engine_.services().renderer;
        r->resetStats();
        engine_.draw(engine_.stage().runningScene());
        glFinish();
        const engine::RenderStats& st = r->stats();
        char buf[120];
        std::snprintf(buf, sizeof buf, "{\"draw_calls\": %zu, \"quads\": %zu, \"clip_groups\": %zu}", st.drawCalls,
                      st.quads, st.clipGroups);
        return buf;
    }

    Summary steady(int frames) {
        std::vector<double> t;
        for (int i = 0; i < frames; ++i) t.push_back(timedFrame());
        return summarise(t);
    }

    // The logo from its first frame; the frames while all 80 scraps fly are timed.
    Summary logoScraps() {
        engine_.stage().replaceScene(LoadingLayer::create());
        frame();
        auto* logo = dynamic_cast<LoadingLayer*>(engine_.stage().runningScene());
        std::vector<double> t;
        for (int i = 0; logo && i < 360; ++i) {
            const double d = timedFrame();
            engine::Node* box = logo->outerBoxNode();
            const std::size_t flying = box ? box->childCount() : 0;
            if (flying >= 80) t.push_back(d);
            if (engine_.stage().runningScene() != logo) break;
        }
        return summarise(t);
    }

private:
    bench::GameRun& game_;
    engine::Engine& engine_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string outFile = bench::outFileArgument(argc, argv);
    const std::string load = bench::loadAverageText();
    bench::GameRun game("scene-bench", "menu");
    if (!game.ok()) return 1;

    Bench b(game);
    for (int i = 0; i < 30; ++i) b.frame();  // the driver warms up

    const Summary menuFirst = b.sceneChange([] { return PlayGameLayer::createScene(); }, true);
    const Summary menuCached = b.sceneChange([] { return PlayGameLayer::createScene(); }, false);
    const Summary menuSteady = b.steady(120);
    const std::string menuWork = b.frameWork();
    const Summary selectorFirst = b.sceneChange([] { return SwitchDemoGames::createScene("1"); }, true);
    const Summary selectorCached = b.sceneChange([] { return SwitchDemoGames::createScene("1"); }, false);
    const Summary selectorSteady = b.steady(120);
    const std::string selectorWork = b.frameWork();
    const Summary logo = b.logoScraps();

    std::string out = "{\n  \"renderer\": \"" + std::string(bench::glRendererName()) + "\",\n  \"size\": [1136, 640],\n  \"load_average_at_start\": " + load + ",\n";
    out += "  \"budget_ms\": {\"first_visit\": 100, \"cached\": 16.7, \"frame\": 16.7},\n";
    out += "  \"menu\": {\"first_visit\": " + json(menuFirst) + ", \"cached\": " + json(menuCached) +
           ", \"steady_frame\": " + json(menuSteady) + ", \"frame_work\": " + menuWork + "},\n";
    out += "  \"selector\": {\"first_visit\": " + json(selectorFirst) + ", \"cached\": " + json(selectorCached) +
           ", \"steady_frame\": " + json(selectorSteady) + ", \"frame_work\": " + selectorWork + "},\n";
    out += "  \"logo_80_scraps_frame\": " + json(logo) + "\n}\n";
    bench::writeResult(out, outFile);
    return 0;
}
