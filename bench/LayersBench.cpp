// Static layers benchmark: how many times each main screen's frame covers the screen
// (fragments drawn / screen pixels, estimated from the commands' bounds), how much of it
// the static-layer cache takes over (StaticLayerCache.h), and the whole frame with the
// cache beside the same frames without it, in alternating blocks of one run: on the
// window's default framebuffer (every changed frame whole: a scene change, a scroll, a
// platform without a kept frame) and on the kept offscreen frame (only what changed
// redrawn, then copied). Wall time to glFinish and the process's CPU per frame, median.
// Prints one JSON object (and writes it to --out FILE).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Context.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticLayerCache.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/lessons/FollowDrawing.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"

namespace {

using bench::Clock;
using bench::ms;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBlock = 40;
constexpr int kBlocks = 3;

struct Screen {
    const char* name;
    std::function<engine::Scene*()> make;
    // The finger on the screen while it is measured (none: left alone).
    std::function<void(engine::Stage&, int frame)> touch;
};

class Bench {
public:
    explicit Bench(bench::GameRun& game) : game_(game), engine_(game.engine()) {}

    engine::Renderer& renderer() { return *engine_.services().renderer; }

    // One frame as a shell draws it: whole, or only what changed (drawIfChanged).
    void frame(bool changedOnly) {
        engine_.stage().tick(kStep);
        engine_.services().textures->waitForDecodes();
        if (changedOnly) engine_.drawIfChanged(engine_.stage().runningScene());
        else engine_.draw(engine_.stage().runningScene());
        glFinish();
    }

    std::string measure(const Screen& screen) {
        engine_.stage().replaceScene(screen.make());
        renderer().setFrameTarget(engine::FrameTarget::Window);
        renderer().setStaticLayerCache(true);
        int n = 0;
        auto step = [&](bool changedOnly) {
            if (screen.touch) screen.touch(engine_.stage(), n);
            ++n;
            frame(changedOnly);
        };
        for (int i = 0; i < 300; ++i) step(false);  // the screen settles (and its cache is built)
        // The frame's coverage, and the cached part's.
        engine::RenderQueue queue;
        queue.setPixelScale(renderer().pixelScale());
        engine_.stage().runningScene()->visit(queue, engine::AffineTransform::identity(), 1.0f);
        const engine::FrameRecord record = engine::FrameRecord::of(queue);
        const engine::Rect full(0, 0, 1136, 640);
        const double overdraw = engine::estimatedOverdraw(record, full);
        renderer().resetStats();
        step(false);
        const std::size_t cached = renderer().stats().layerEntriesCached;
        const double cachedOverdraw = engine::estimatedOverdraw(record, full, 0, cached);

        std::string out = std::string("\"") + screen.name + "\": {\"root_entries\": " +
                          std::to_string(record.entries().size()) + ", \"overdraw\": " + number(overdraw) +
                          ", \"cached_entries\": " + std::to_string(cached) +
                          ", \"cached_overdraw\": " + number(cachedOverdraw);
        for (int changedOnly = 0; changedOnly < 2; ++changedOnly) {
            renderer().setFrameTarget(changedOnly ? engine::FrameTarget::Retained : engine::FrameTarget::Window);
            std::vector<double> wall[2], cpu[2];
            std::size_t onCache = 0, builds = 0, updates = 0;
            for (int block = 0; block < 2 * kBlocks; ++block) {
                const int way = block % 2;  // 0 the old way, 1 with the cache
                renderer().setStaticLayerCache(way == 1);
                for (int i = 0; i < 6; ++i) step(changedOnly);  // the cache settles again
                renderer().resetStats();
                for (int i = 0; i < kBlock; ++i) {
                    const double c0 = bench::processCpuMs();
                    const auto t0 = Clock::now();
                    step(changedOnly);
                    wall[way].push_back(ms(Clock::now() - t0));
                    cpu[way].push_back(bench::processCpuMs() - c0);
                }
                if (way == 1) {
                    onCache += renderer().stats().framesOnLayerCache;
                    builds += renderer().stats().layerCacheBuilds;
                    updates += renderer().stats().layerCacheUpdates;
                }
            }
            const double oldWall = bench::summarise(wall[0]).median, newWall = bench::summarise(wall[1]).median;
            const double oldCpu = bench::summarise(cpu[0]).median, newCpu = bench::summarise(cpu[1]).median;
            out += std::string(", \"") + (changedOnly ? "kept_frame" : "whole_frames") +
                   "\": {\"wall_ms\": {\"direct\": " + number(oldWall) + ", \"cached\": " + number(newWall) +
                   "}, \"cpu_ms\": {\"direct\": " + number(oldCpu) + ", \"cached\": " + number(newCpu) +
                   "}, \"frames_on_cache\": " + std::to_string(onCache) + ", \"cache_builds\": " +
                   std::to_string(builds) + ", \"cache_updates\": " + std::to_string(updates) + "}";
        }
        renderer().setFrameTarget(engine::FrameTarget::Window);
        renderer().setStaticLayerCache(true);
        return out + "}";
    }

    static std::string number(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return buf;
    }

private:
    bench::GameRun& game_;
    engine::Engine& engine_;
};

// A finger that draws loops over the middle of a board, one move a frame (about 12
// points each), a stroke of 120 moves then a lift.
void scribble(engine::Stage& stage, int frame) {
    const int k = frame % 122;
    const float a = 0.05f * static_cast<float>(frame);
    const engine::Vec2 p(568.0f + 250.0f * std::cos(a), 330.0f + 150.0f * std::sin(1.3f * a));
    if (k == 0) stage.touchDown(p);
    else if (k == 121) stage.touchUp(p);
    else stage.touchMove(p);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string outFile = bench::outFileArgument(argc, argv);
    const std::string load = bench::loadAverageText();
    bench::GameRun game("layers-bench", "menu");
    if (!game.ok()) return 1;
    Bench b(game);
    for (int i = 0; i < 30; ++i) b.frame(false);

    auto category = [](const char* name) { engine::context().settings->setString("type_", name); };
    const std::vector<Screen> screens = {
        {"menu", [] { return PlayGameLayer::createScene(); }, nullptr},
        {"selector", [] { return SwitchDemoGames::createScene("1"); }, nullptr},
        {"demonstration",
         [&] {
             category("classification1");
             return PresentationModeAndFollowDrawing::createScene("1");
         },
         nullptr},
        {"trace_left_alone",
         [&] {
             category("classification1");
             engine::Scene* scene = engine::Scene::create();
             scene->addChild(FollowDrawing::createScene("1"));
             return scene;
         },
         nullptr},
        {"colouring_drawing",
         [&] {
             category("classification1");
             return DrawColorGames::createScene("1");
         },
         scribble},
        {"free_drawing", [] { return DrawGames::createScene(); }, nullptr},
        {"free_drawing_drawing", [] { return DrawGames::createScene(); }, scribble},
        {"gallery", [] { return ScreenshotShows::createScene(); }, nullptr},
    };
    std::string out = "{\n  \"renderer\": \"" + std::string(bench::glRendererName()) +
                      "\",\n  \"size\": [1136, 640],\n  \"load_average_at_start\": " + load + ",\n  \"screens\": {\n";
    for (std::size_t i = 0; i < screens.size(); ++i)
        out += "    " + b.measure(screens[i]) + (i + 1 < screens.size() ? ",\n" : "\n");
    out += "  },\n  \"load_average_at_end\": " + bench::loadAverageText() + "\n}\n";
    bench::writeResult(out, outFile);
    return 0;
}
