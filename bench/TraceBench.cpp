// Trace benchmark: what one finger step costs on the trace layer, and the frames it
// draws. The trace of a lesson picture is opened as `--open trace:` does; its current
// group gets 300 extra checkpoints off the canvas, so every step tests all of them and
// none goes. Then 2,000 steps along a zigzag over the picture: each step (the segment
// into the stencil, the checkpoint test, the pen move) is timed in CPU time of this
// thread, and every frame with the growing stencil is timed to the end of its drawing
// (glFinish). Median, 99th percentile and worst. Prints one JSON object (and writes it
// to --out FILE).
//
// The coach (TraceCoach: the group's numbered start dot and arrow, the fading guide):
// the frames' CPU time of this thread with it, then the same frames with it taken away,
// the start dot still showing (no checkpoint of the group has gone).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <GLES2/gl2.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/app/Engine.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "game/lessons/FollowDrawing.h"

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
    const std::string outFile = bench::outFileArgument(argc, argv);
    const std::string load = bench::loadAverageText();
    bench::GameRun game("trace-bench", kPicture);
    if (!game.ok()) return 1;
    engine::Engine& engine = game.engine();
    const auto frame = [&] { game.frame(kStep); };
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

    // The coach's share of a frame: frames with it, then the same frames without it, in
    // alternating blocks so that the machine's other work falls on both alike.
    engine::Node* coach = trace->getChildByName("TraceCoach");
    std::vector<double> withCoach, withoutCoach, coachFrames;
    if (coach) {
        coach->retain();
        for (int block = 0; block < 20; ++block) {
            const bool on = block % 2 == 0;
            if (on && !coach->parent()) trace->addChild(coach);
            if (!on && coach->parent()) coach->removeFromParent();
            for (int i = 0; i < 30; ++i) {
                const auto t0 = Clock::now();
                const double c0 = threadCpuMs();
                frame();
                (on ? withCoach : withoutCoach).push_back(threadCpuMs() - c0);
                if (on) coachFrames.push_back(ms(Clock::now() - t0));
            }
        }
        if (!coach->parent()) trace->addChild(coach);
        coach->release();
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double coachCost = median(withCoach) - median(withoutCoach);
    const double coachWorst = coachFrames.empty() ? 0.0 : *std::max_element(coachFrames.begin(), coachFrames.end());

    char head[400];
    std::snprintf(head, sizeof head,
                  "{\n  \"renderer\": \"%s\",\n  \"size\": [1136, 640],\n  \"load_average_at_start\": %s,\n"
                  "  \"picture\": \"%s\",\n  \"checkpoints_tested_per_step\": %zu,\n  \"steps\": %d,\n"
                  "  \"stencil_segments_at_end\": %zu,\n  \"group_at_end\": %d,\n",
                  bench::glRendererName(), load.c_str(), kPicture, tested, kSteps,
                  trace->getDrawNode()->segmentCount(), trace->currentGroup() + 1);
    std::string out = head;
    out += "  \"budget_ms\": {\"step_cpu\": 0.5, \"frame\": 16.7},\n";
    out += "  \"step_cpu\": " + summary(stepCpu) + ",\n";
    out += "  \"frame\": " + summary(frames) + ",\n";
    char coachLine[400];
    std::snprintf(coachLine, sizeof coachLine,
                  "  \"coach\": {\"found\": %s, \"frame_cpu_with\": %s, \"frame_cpu_without\": %s,\n"
                  "    \"cost_ms\": %.4f, \"worst_frame_with_ms\": %.3f, \"under_0_1ms\": %s, \"no_frame_over_16_7ms\": %s}\n}\n",
                  coach ? "true" : "false", summary(withCoach).c_str(), summary(withoutCoach).c_str(), coachCost,
                  coachWorst, coachCost < 0.1 ? "true" : "false", coachWorst < 16.7 ? "true" : "false");
    out += coachLine;
    bench::writeResult(out, outFile);
    return 0;
}
