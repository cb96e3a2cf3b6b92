// Colouring benchmark: the real boards over the built resources, 1136 x 640, frames paced at
// 60 Hz as on a device. Prints one JSON object (and writes it to --out FILE).
//
// - The colouring board DrawColorGames holding 2,000 strokes: every frame around a save
//   (the press, the drawing into the picture, the readback, the frames while the worker
//   writes), the time from the press until the PNG is on disk, and the frames of an undo
//   and of a clear.
// - The live stroke on both boards (colouring and free drawing): the frame with the
//   board's pictures and no paint, beside the frame with 100,000 segments while a finger
//   adds one segment a frame, beside the same frames drawn by re-drawing every segment;
//   and the frame of an undo of that stroke; then where that frame goes (the board's
//   parts hidden one by one, with the draw calls of each frame).
//
// - The paint bucket: for each of the 48 pictures, the time to work out its fill regions
//   (once, when the bucket is first chosen) and the frame of a tap that fills its largest
//   region; and the gallery's replay of a 5,000-stroke drawing on the colouring board,
//   every frame of it.
//
// Frame time: from the frame's input to glFinish after the drawing (what a swap waits for);
// the live-stroke rows give the process's CPU time of each frame beside it, which a
// machine shared with other work disturbs much less.
#include <GLES2/gl2.h>

#include <cstring>
#include <ctime>
#include <utility>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "bench/BenchSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StrokeStack.h"
#include "engine/store/Settings.h"
#include "engine/timing/Scheduler.h"
#include "engine/ui/Button.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/StrokeReplay.h"
#include "game/boards/StrokesFile.h"
#include "game/lessons/LessonPicture.h"

using bench::Clock;
using bench::ms;

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kStrokes = 2000;
constexpr int kMovesPerStroke = 10;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

struct Services {
    engine::Scheduler scheduler;
    engine::ActionManager actions;
    engine::EventDispatcher events;
    engine::MainThreadQueue mainQueue;
    engine::FileSystem files{DL_RESOURCE_ROOT};
    std::unique_ptr<engine::Settings> settings;
    engine::TextureCache textures{&files, &mainQueue};
    engine::SpriteFrameCache frames{&textures, &files};
    engine::AutoreleasePool pool;
    engine::Context ctx;
};

class Board {
public:
    Board(Services& s, engine::Renderer& r) : s_(s), r_(r) {}

    // One frame as the stage runs it: the step (input), timers, actions, main-thread
    // completions, the pool, then the drawing. Returns its time in ms, and waits out the
    // rest of the 60 Hz period.
    template <class Step>
    double frame(Step step) {
        const auto t0 = Clock::now();
        const double cpu0 = bench::processCpuMs();
        step();
        s_.scheduler.update(1.0f / 60.0f);
        s_.actions.update(1.0f / 60.0f);
        s_.mainQueue.runPending();
        s_.pool.drain();
        r_.beginFrame(kWidth, kHeight, {kWidth, kHeight});
        r_.render(scene.get());
        r_.endFrame();
        glFinish();
        const auto t1 = Clock::now();
        lastCpuMs = bench::processCpuMs() - cpu0;
        std::this_thread::sleep_until(t0 + kFramePeriod);
        return ms(t1 - t0);
    }
    double frame() {
        return frame([] {});
    }
    void tap(engine::Button* b) {
        const engine::Vec2 at = b->convertToWorldSpace({b->contentSize().width / 2, b->contentSize().height / 2});
        s_.events.dispatchTouch(engine::TouchPhase::Began, 1, at);
        s_.events.dispatchTouch(engine::TouchPhase::Ended, 1, at);
    }
    engine::Button* button(const char* name) const {
        for (engine::Node* child : board->children())
            if (auto* b = dynamic_cast<engine::Button*>(child->getChildByName(name))) return b;
        return nullptr;
    }

    // `n` frames, calling `step` before each: wall times, and the CPU times beside them.
    template <class Step>
    std::pair<bench::Summary, bench::Summary> frames(int n, Step step) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < n; ++i) {
            wall.push_back(frame(step));
            cpu.push_back(lastCpuMs);
        }
        return {bench::summarise(wall), bench::summarise(cpu)};
    }
    std::pair<bench::Summary, bench::Summary> frames(int n) {
        return frames(n, [] {});
    }

    engine::RefPtr<engine::Scene> scene;
    engine::Layer* board = nullptr;
    double lastCpuMs = 0;

private:
    Services& s_;
    engine::Renderer& r_;
};

// Random walks of a finger inside a rectangle.
struct Walker {
    std::mt19937 rng{4242};
    engine::Rect area;
    engine::Vec2 p;
    float heading = 0;
    engine::Vec2 start() {
        std::uniform_real_distribution<float> x(area.origin.x, area.origin.x + area.size.width),
            y(area.origin.y, area.origin.y + area.size.height);
        p = {x(rng), y(rng)};
        return p;
    }
    engine::Vec2 next() {
        std::uniform_real_distribution<float> turn(-0.5f, 0.5f);
        heading += turn(rng);
        engine::Vec2 q = p + engine::Vec2(std::cos(heading), std::sin(heading)) * 4.0f;
        if (!area.containsPoint(q)) {
            heading += 3.14159f;
            q = p;
        }
        p = q;
        return p;
    }
};

struct LiveStroke {
    std::string json;
    double overEmpty = 0;         // drawing at 100k segments / no paint
    double redrawOverBaked = 0;   // re-drawing every segment / baked
    double overEmptyCpu = 0;      // the same two by the process's CPU time
    double redrawOverBakedCpu = 0;
};

// The live stroke on one board: no paint, then 100,000 segments with a finger adding one
// a frame, then the same frames re-drawing every segment, then an undo of that stroke.
template <class Make, class Area>
LiveStroke liveStroke(Services& s, engine::Renderer& r, Make make, Area areaOf) {
    constexpr int kTouches = 1000;
    constexpr int kMoves = 100;
    LiveStroke result;
    Board b(s, r);
    b.scene = make();
    if (!b.scene) return result;
    b.scene->onEnter();
    b.board = dynamic_cast<engine::Layer*>(b.scene->children().front());
    engine::Button* undo = b.board ? b.button("Return") : nullptr;
    if (!undo) return result;
    Walker finger;
    finger.area = areaOf(b.board);

    for (int i = 0; i < 30; ++i) b.frame();
    const auto empty = b.frames(120);
    // The same frames with every quad blended over a cleared frame (before opaque
    // compositing, Renderer.h).
    r.setOpaqueCompositing(false);
    const auto emptyBlending = b.frames(120);
    r.setOpaqueCompositing(true);

    for (int i = 0; i < kTouches; ++i) {
        s.events.dispatchTouch(engine::TouchPhase::Began, 1, finger.start());
        for (int m = 0; m < kMoves; ++m) s.events.dispatchTouch(engine::TouchPhase::Moved, 1, finger.next());
        s.events.dispatchTouch(engine::TouchPhase::Ended, 1, finger.p);
    }
    r.resetStats();
    const double firstFrame = b.frame();  // bakes every segment once
    const std::size_t baked = r.stats().segmentsBaked;
    for (int i = 0; i < 10; ++i) b.frame();
    const auto still = b.frames(120);

    // The finger down and moving: one new segment a frame.
    s.events.dispatchTouch(engine::TouchPhase::Began, 1, finger.start());
    auto move = [&] { s.events.dispatchTouch(engine::TouchPhase::Moved, 1, finger.next()); };
    for (int i = 0; i < 10; ++i) b.frame(move);
    const auto drawing = b.frames(240, move);
    r.setOpaqueCompositing(false);
    const auto drawingBlending = b.frames(120, move);
    r.setOpaqueCompositing(true);
    r.setSegmentBaking(false);
    const auto redraw = b.frames(20, move);
    r.setSegmentBaking(true);
    s.events.dispatchTouch(engine::TouchPhase::Ended, 1, finger.p);
    b.frame();

    r.resetStats();
    const double undoFrame = b.frame([&] { b.tap(undo); });
    const std::size_t restores = r.stats().snapshotRestores, rebuilds = r.stats().canvasRebuilds;
    const double afterUndo = b.frame();

    // Where the frame goes: the board's parts hidden one by one, the topmost first, down
    // to a frame that draws nothing but the clear.
    std::ostringstream split;
    std::string hidden;
    auto measurePart = [&] {
        r.resetStats();
        b.frame();
        const std::size_t calls = r.stats().drawCalls;
        const auto part = b.frames(60);
        split << (hidden.empty() ? "" : ", ") << "{\"hidden\": \"" << (hidden.empty() ? "nothing" : hidden)
              << "\", \"wall_median_ms\": " << part.first.median << ", \"cpu_median_ms\": " << part.second.median
              << ", \"draw_calls\": " << calls << "}";
    };
    measurePart();
    const std::vector<engine::Node*> parts(b.board->children().begin(), b.board->children().end());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        engine::Node* part = *it;
        if (!part->isVisible()) continue;
        part->setVisible(false);
        hidden += (hidden.empty() ? "" : " + ") + (part->name().empty() ? std::string(part->typeName()) : part->name());
        measurePart();
    }

    auto ratio = [](const bench::Summary& num, const bench::Summary& den) { return num.median / std::max(den.median, 1e-6); };
    result.overEmpty = ratio(drawing.first, empty.first);
    result.redrawOverBaked = ratio(redraw.first, drawing.first);
    result.overEmptyCpu = ratio(drawing.second, empty.second);
    result.redrawOverBakedCpu = ratio(redraw.second, drawing.second);
    std::ostringstream js;
    js << "{\"segments\": " << kTouches * kMoves << ", \"touches\": " << kTouches
       << ",\n      \"wall\": {\"no_paint\": " << bench::json(empty.first) << ", \"still_100k\": " << bench::json(still.first)
       << ", \"drawing_100k\": " << bench::json(drawing.first)
       << ", \"drawing_100k_redraw_everything\": " << bench::json(redraw.first)
       << ", \"no_paint_blending_everything\": " << bench::json(emptyBlending.first)
       << ", \"drawing_100k_blending_everything\": " << bench::json(drawingBlending.first) << "}"
       << ",\n      \"cpu\": {\"no_paint\": " << bench::json(empty.second) << ", \"still_100k\": " << bench::json(still.second)
       << ", \"drawing_100k\": " << bench::json(drawing.second)
       << ", \"drawing_100k_redraw_everything\": " << bench::json(redraw.second)
       << ", \"no_paint_blending_everything\": " << bench::json(emptyBlending.second)
       << ", \"drawing_100k_blending_everything\": " << bench::json(drawingBlending.second) << "}"
       << ",\n      \"first_frame_bakes_ms\": " << firstFrame << ", \"segments_baked_then\": " << baked
       << ", \"undo_press_frame_ms\": " << undoFrame << ", \"frame_after_undo_ms\": " << afterUndo
       << ", \"undo_snapshot_restores\": " << restores << ", \"undo_rebuilds\": " << rebuilds
       << ",\n      \"drawing_100k_over_no_paint\": {\"wall\": " << result.overEmpty << ", \"cpu\": " << result.overEmptyCpu
       << "}, \"redraw_everything_over_baked\": {\"wall\": " << result.redrawOverBaked << ", \"cpu\": " << result.redrawOverBakedCpu
       << "},\n      \"frame_with_parts_hidden_at_100k\": [" << split.str() << "]}";
    result.json = js.str();
    b.scene->onExit();
    b.scene = nullptr;
    s.pool.drain();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    bench::GlWindow window(kWidth, kHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }
    const double load = bench::loadAverage();
    auto renderer = engine::Renderer::create();
    if (!renderer) return 1;
    std::ostringstream js;
    {
        Services s;
        const auto dataDir = std::filesystem::temp_directory_path() / "dl-colouring-bench";
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        s.files.addSearchPath("res");
        s.files.setWritablePath(dataDir.string());
        s.settings = std::make_unique<engine::Settings>(dataDir.string());
        s.settings->setString("type_", "classification1");
        s.ctx = {nullptr,     &s.scheduler, &s.actions, &s.events, &s.files, s.settings.get(), nullptr,
                 &s.textures, &s.frames,    renderer.get(), &s.mainQueue};
        engine::ScopedContext scoped(s.ctx);

        Board b(s, *renderer);
        b.scene = DrawColorGames::createScene("1");
        if (!b.scene) return 1;
        b.scene->onEnter();
        auto* colouring = dynamic_cast<DrawColorGames*>(b.scene->children().front());
        b.board = colouring;
        engine::Button* save = b.button("Save");
        engine::Button* undo = b.button("Return");
        engine::Button* clear = b.button("remove");
        if (!colouring || !save || !undo || !clear) return 1;

        // 2,000 touches of 10 moves each over the picture, as a child's scribbles.
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> x(300, 860), y(110, 520), step(-8, 8);
        for (int i = 0; i < kStrokes; ++i) {
            engine::Vec2 p{x(rng), y(rng)};
            s.events.dispatchTouch(engine::TouchPhase::Began, 1, p);
            for (int m = 0; m < kMovesPerStroke; ++m) {
                p += engine::Vec2{step(rng), step(rng)};
                s.events.dispatchTouch(engine::TouchPhase::Moved, 1, p);
            }
            s.events.dispatchTouch(engine::TouchPhase::Ended, 1, p);
        }
        for (int i = 0; i < 30; ++i) b.frame();

        // Saves: 10 frames before the press, the press, the frames until the file is there.
        std::vector<double> around, latencies;
        double pressFrame = 0;
        for (int n = 1; n <= 5; ++n) {
            for (int i = 0; i < 10; ++i) around.push_back(b.frame());
            const std::string path = (dataDir / (std::to_string(n) + ".png")).string();
            Clock::time_point pressed;
            const double press = b.frame([&] {
                pressed = Clock::now();
                b.tap(save);
            });
            pressFrame = std::max(pressFrame, press);
            around.push_back(press);
            while (!std::filesystem::exists(path)) around.push_back(b.frame());
            latencies.push_back(ms(Clock::now() - pressed));
            for (int i = 0; i < 10; ++i) around.push_back(b.frame());
        }
        const bench::Summary saveFrames = bench::summarise(around);
        const bench::Summary latency = bench::summarise(latencies);

        // Undo: the frame of the press; ten undos in a row. Then clear.
        std::vector<double> undos;
        for (int i = 0; i < 10; ++i) undos.push_back(b.frame([&] { b.tap(undo); }));
        const std::size_t left = colouring->strokes()->size();
        const double clearFrame = b.frame([&] { b.tap(clear); });
        const double afterClear = b.frame();
        const bench::Summary undo10 = bench::summarise(undos);

        renderer->waitForSaves();
        s.mainQueue.runPending();
        b.scene->onExit();
        b.scene = nullptr;
        s.pool.drain();

        // The live stroke on both boards.
        const LiveStroke colourLive = liveStroke(
            s, *renderer, [] { return DrawColorGames::createScene("1"); },
            [](engine::Layer*) {
                // Inside the picture's box, where the area lets paint through and where not.
                const engine::Vec2 area = canvasPoint(lessonformat::colouringAreaPlacement().bottomLeft());
                return engine::Rect{area.x + 10, area.y + 10, 588, 433};
            });
        const LiveStroke freeLive = liveStroke(
            s, *renderer, [] { return DrawGames::createScene(); },
            [](engine::Layer* layer) {
                auto* board = dynamic_cast<DrawGames*>(layer);
                engine::Node* paper = board && board->sceneRoot() ? board->sceneRoot()->getChildByName("DrawingBoard") : nullptr;
                engine::Rect r = paper ? paper->boundingBox() : engine::Rect{300, 100, 500, 400};
                r.origin.x += 20;
                r.origin.y += 20;
                r.size.width -= 40;
                r.size.height -= 40;
                return r;
            });

        // The paint bucket on every picture: regions once, then the fill of the largest.
        std::vector<double> regionTimes, fillFrames;
        std::string slowest;
        double slowestFill = 0;
        std::size_t largestCells = 0;
        for (int c = 1; c <= 6; ++c)
            for (int n = 1; n <= 8; ++n) {
                const std::string category = "classification" + std::to_string(c), name = std::to_string(n);
                s.settings->setString("type_", category);
                Board fb(s, *renderer);
                fb.scene = DrawColorGames::createScene(name);
                if (!fb.scene) return 1;
                fb.scene->onEnter();
                auto* board = dynamic_cast<DrawColorGames*>(fb.scene->children().front());
                fb.board = board;
                engine::Button* bucket = board ? fb.button("Fill") : nullptr;
                if (!bucket) return 1;
                for (int i = 0; i < 5; ++i) fb.frame();
                const auto r0 = Clock::now();
                fb.tap(bucket);  // works the regions out
                regionTimes.push_back(ms(Clock::now() - r0));
                const boards::FillRegions& regions = board->fillRegions();
                const int region = regions.largest();
                if (region == 0 || regions.runsOf(region).empty()) return 1;
                const boards::FillRegions::Run run = regions.runsOf(region)[regions.runsOf(region).size() / 2];
                const engine::Vec2 at = board->strokes()->convertToWorldSpace(
                    {static_cast<float>(run.x0 + run.x1) / 2.0f, static_cast<float>(run.y) + 0.5f});
                fb.frame();
                const double fill = fb.frame([&] {
                    s.events.dispatchTouch(engine::TouchPhase::Began, 1, at);
                    s.events.dispatchTouch(engine::TouchPhase::Ended, 1, at);
                });
                fillFrames.push_back(fill);
                if (fill > slowestFill) {
                    slowestFill = fill;
                    slowest = category + "/" + name;
                }
                largestCells = std::max(largestCells, regions.cellsOf(region));
                fb.scene->onExit();
                fb.scene = nullptr;
                s.pool.drain();
            }
        const bench::Summary regionSummary = bench::summarise(regionTimes);
        const bench::Summary fillSummary = bench::summarise(fillFrames);

        // A replay of 5,000 strokes of 12 points on the colouring board.
        boards::SavedStrokes drawing;
        drawing.page = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
        drawing.board = "colour classification1 1";
        {
            std::mt19937 walk(777);
            std::uniform_real_distribution<float> wx(300, 860), wy(110, 520), wstep(-8, 8), colour(0, 1);
            for (int i = 0; i < 5000; ++i) {
                engine::StrokeStack::Stroke stroke;
                stroke.colour = {colour(walk), colour(walk), colour(walk), 1.0f};
                stroke.radius = 5.0f;
                engine::Vec2 p{wx(walk), wy(walk)};
                for (int k = 0; k < 12; ++k) {
                    stroke.points.push_back(p);
                    p += engine::Vec2{wstep(walk), wstep(walk)};
                }
                drawing.strokes.push_back(std::move(stroke));
            }
        }
        Board rb(s, *renderer);
        rb.scene = engine::Scene::create();
        boards::StrokeReplay* replay = boards::StrokeReplay::create(drawing);
        if (!replay) return 1;
        rb.scene->addChild(replay);
        rb.scene->onEnter();
        std::vector<double> replayFrames, replayCpu;
        while (!replay->finished()) {
            replayFrames.push_back(rb.frame());
            replayCpu.push_back(rb.lastCpuMs);
        }
        const bench::Summary replaySummary = bench::summarise(replayFrames);
        const bench::Summary replayCpuSummary = bench::summarise(replayCpu);
        std::size_t replayLate = 0;
        for (double f : replayFrames) replayLate += f > 16.7 ? 1 : 0;
        const std::size_t replaySegments = replay->segmentCount();
        const float replayDuration = replay->duration();
        rb.scene->onExit();
        rb.scene = nullptr;
        s.pool.drain();

        js << "{\n  \"gl_renderer\": \"" << reinterpret_cast<const char*>(glGetString(GL_RENDERER))
           << "\",\n  \"framebuffer\": [" << kWidth << ", " << kHeight << "],\n  \"load_average_at_start\": " << load
           << ",\n  \"colouring_2000_strokes\": {\"strokes\": " << kStrokes << ", \"segments\": " << kStrokes * kMovesPerStroke
           << ",\n    \"save\": {\"frames_around_save\": " << bench::json(saveFrames)
           << ", \"press_frame_max_ms\": " << pressFrame << ", \"file_on_disk_ms\": " << bench::json(latency)
           << "},\n    \"undo\": " << bench::json(undo10) << ",\n    \"clear\": {\"press_frame_ms\": " << clearFrame
           << ", \"next_frame_ms\": " << afterClear << ", \"strokes_before\": " << left << "}},"
           << "\n  \"live_stroke\": {\n    \"colouring\": " << colourLive.json << ",\n    \"free_drawing\": " << freeLive.json
           << "\n  },\n  \"fill_48_pictures\": {\"regions_ms\": " << bench::json(regionSummary)
           << ", \"fill_largest_region_frame_ms\": " << bench::json(fillSummary) << ", \"slowest\": \"" << slowest
           << "\", \"largest_region_cells\": " << largestCells << "},"
           << "\n  \"replay_5000_strokes\": {\"segments\": " << replaySegments << ", \"duration_s\": "
           << replayDuration << ", \"frames\": " << bench::json(replaySummary)
           << ", \"cpu\": " << bench::json(replayCpuSummary) << ", \"frames_over_16_7ms\": " << replayLate << "},"
           << "\n  \"goals\": {\"fill_in_one_frame\": " << (fillSummary.max < 16.7 ? "true" : "false")
           << ", \"replay_at_60_fps\": " << (replayLate == 0 ? "true" : "false") << ",\n    \"every_frame_around_save_under_16_7ms\": "
           << (saveFrames.max < 16.7 ? "true" : "false") << ", \"file_within_100ms\": "
           << (latency.max <= 100.0 ? "true" : "false") << ", \"undo_in_one_frame\": "
           << (undo10.max < 16.7 ? "true" : "false") << ", \"clear_in_one_frame\": "
           << (clearFrame < 16.7 ? "true" : "false")
           << ",\n    \"colouring_drawing_100k_within_1_3x\": {\"wall\": " << (colourLive.overEmpty <= 1.3 ? "true" : "false")
           << ", \"cpu\": " << (colourLive.overEmptyCpu <= 1.3 ? "true" : "false") << "}"
           << ", \"colouring_redraw_everything_100x\": {\"wall\": " << (colourLive.redrawOverBaked >= 100 ? "true" : "false")
           << ", \"cpu\": " << (colourLive.redrawOverBakedCpu >= 100 ? "true" : "false") << "}"
           << ",\n    \"free_drawing_100k_within_1_3x\": {\"wall\": " << (freeLive.overEmpty <= 1.3 ? "true" : "false")
           << ", \"cpu\": " << (freeLive.overEmptyCpu <= 1.3 ? "true" : "false") << "}"
           << ", \"free_drawing_redraw_everything_100x\": {\"wall\": " << (freeLive.redrawOverBaked >= 100 ? "true" : "false")
           << ", \"cpu\": " << (freeLive.redrawOverBakedCpu >= 100 ? "true" : "false") << "}"
           << "}\n}\n";
    }
    std::fputs(js.str().c_str(), stdout);
    if (!out.empty()) std::ofstream(out) << js.str();
    return 0;
}
