// Render benchmark: frame times of draw nodes and clipping on this machine's GL,
// the baked way beside the re-draw-everything way, undo on a full board, and board
// saves. Prints one JSON object (and writes it to --out FILE when given).
//
// Frame time: from beginFrame to glFinish after the frame (what a swap waits for).
// "baked" is the way the game draws (live tails: SegmentCanvas.h); "bake_every_frame"
// the way before them, measured in the same run; "blending_everything" the baked way with
// every quad blended over a cleared frame (before opaque compositing, Renderer.h);
// "layers_drawn_each_frame" the baked way with every layer drawn every frame (before the
// static-layer cache: the picture and the canvas over it are then two fills, not one).
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/GpuStorage.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/StrokeStack.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The framebuffer, the design size, the full-screen pictures and the save target share these
// numbers, so one design unit is one pixel and a full-screen picture is 1136 x 640 = 727,040
// pixels. kDesign, the pen's starting point and the save_1136x640 key in the JSON repeat them as
// literals and have to be changed along with them.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
const Size kDesign{1136, 640};

using bench::Clock;
using bench::json;
using bench::ms;
using bench::processCpuMs;
using bench::Summary;
using bench::summarise;

// Random-walk strokes over the canvas: capsules of radius 10, as a child's scribbles.
struct Scribbler {
    // The fixed seed makes each new Scribbler give the same walk, so rows that start with a fresh
    // pen draw the same shapes. Both the turn and the red channel draw from this one generator, so
    // an extra draw anywhere would change the strokes that follow.
    std::mt19937 rng{12345};
    // This stays within 20 to 1116 across and 20 to 620 up, because next() moves it only to a
    // point that passed the bounds test. With a radius of 10, a capsule therefore keeps at least
    // 10 units from the frame's edge.
    Vec2 p{568, 320};
    float heading = 0;
    // Each call turns the heading by at most half a radian and steps 6 units along it, starting
    // where the last segment ended, so the segments form one connected line.
    Segment next() {
        std::uniform_real_distribution<float> turn(-0.5f, 0.5f);
        heading += turn(rng);
        Vec2 q = p + Vec2(std::cos(heading), std::sin(heading)) * 6.0f;
        if (q.x < 20 || q.x > kWidth - 20 || q.y < 20 || q.y > kHeight - 20) {
            // A step that would leave the bounds is not taken: the heading turns by half a circle
            // and the segment returned has zero length, a dot at p. The caller still gets one
            // segment per call, so segment counts stay exact.
            heading += 3.14159f;
            q = p;
        }
        Segment s{p, q, 10.0f, {static_cast<float>(rng() % 256) / 255.0f, 0.4f, 0.8f, 1.0f}};
        p = q;
        return s;
    }
};

// Times frames through one renderer. The renderer settings are switched by the caller between
// runs, not here, so each measurement depends on what was last set; the Renderer must outlive this
// object.
class Bench {
public:
    Renderer& r;
    bool partial = false;  // frames may redraw only what changed (with a keeping frame target)
    explicit Bench(Renderer& renderer) : r(renderer) {}

    // One frame; returns its time in ms.
    double frame(Node* scene) {
        const auto t0 = Clock::now();
        r.beginFrame(kWidth, kHeight, kDesign, partial);
        r.render(scene);
        r.endFrame();
        // GL only queues work, so without this wait the clock would stop when the commands are
        // submitted, not when the frame is drawn.
        glFinish();
        return ms(Clock::now() - t0);
    }

    // `frames` frames, calling `step` before each.
    template <class Step>
    Summary run(Node* scene, int warmup, int frames, Step step) {
        // Warm-up frames call step too, so the scene grows during them: run(scene, 10, 240,
        // addOne) adds 250 segments but returns 240 samples. Costs that fall on the first frames
        // after a change of settings stay out of the figures.
        for (int i = 0; i < warmup; ++i) {
            step();
            frame(scene);
        }
        std::vector<double> t, cpu;
        for (int i = 0; i < frames; ++i) {
            // The step runs before either clock is read, so adding a segment is not counted; what
            // the frame does with that segment is.
            step();
            const double c0 = processCpuMs();
            t.push_back(frame(scene));
            cpu.push_back(processCpuMs() - c0);
        }
        Summary s = summarise(t);
        // Wall time keeps its whole summary, while only the median of the CPU time is carried over
        // into it.
        s.cpuMedian = summarise(cpu).median;
        return s;
    }
};

// Makes a w x h texture of one colour. The alpha matters to the callers: 255 lets a picture be
// drawn without blending when opaque compositing is on, while the 128 used for the translucent
// ones does not.
Texture2D* solidPicture(int w, int h, Color4B c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
    return Texture2D::create(std::move(image));
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    int baselineFrames = 20;
    bool fillOnly = false;
    bool drawNodeOnly = false;
    bool driverMemory = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value matches only if another argument follows, so a trailing
        // --out is passed over like an unknown word. The ++i takes the value, so it is not read as
        // an option itself. For --baseline-frames, text that is not a number becomes 0 and is
        // raised to 3.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--fill-only")) fillOnly = true;
        else if (!std::strcmp(argv[i], "--draw-node-only")) drawNodeOnly = true;  // the live-stroke rows alone
        else if (!std::strcmp(argv[i], "--driver-memory")) driverMemory = true;
        else if (!std::strcmp(argv[i], "--baseline-frames") && i + 1 < argc) baselineFrames = std::max(3, std::atoi(argv[++i]));
    }
    // Declared outside the block below so that it is destroyed after the renderer, the scenes and
    // the textures in that block, which need the GL context while they are released.
    bench::GlWindow window(kWidth, kHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }
    const std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Read before the benchmark draws its own frames, so it tells how busy the machine was with
    // other work.
    const double load = bench::loadAverage();
    {
        AutoreleasePool pool;
        MainThreadQueue mainQueue;
        // The context further down holds plain pointers to the renderer, the queue and the file
        // system. All three are declared before it and before ScopedContext, so they are destroyed
        // after both.
        auto renderer = Renderer::create();
        if (!renderer) return 1;
        // The board saves use the fixed names 1.png to 5.png, so a later run reuses the same names
        // instead of piling up files.
        auto dataDir = std::filesystem::temp_directory_path() / "dl-render-bench";
        std::filesystem::create_directories(dataDir);
        FileSystem files;
        files.setWritablePath(dataDir.string());
        Context ctx;
        ctx.renderer = renderer.get();
        ctx.mainQueue = &mainQueue;
        ctx.files = &files;
        ScopedContext scoped(ctx);
        Bench bench(*renderer);
        if (driverMemory) {
            // The GL driver's own share of a game's anonymous memory: this process holds
            // the context, the window's framebuffer, the renderer and every shader variant
            // the game's frames use (pictures opaque and translucent, segments, a canvas
            // with a live tail, a stencil clip, a canvas mask), with one small picture.
            Scribbler pen;
            RefPtr<Node> scene(Node::create());
            Sprite* background = Sprite::createWithTexture(solidPicture(64, 64, {250, 245, 230, 255}));
            background->setAnchorPoint({0, 0});
            // The 64 x 64 picture is stretched by 17.75 and 10 to cover the frame. It fills the
            // screen with 4,096 texels instead of 727,040, which keeps picture data from hiding
            // the driver's share of the memory.
            background->setScale(kWidth / 64.0f, kHeight / 64.0f);
            scene->addChild(background);
            Sprite* glass = Sprite::createWithTexture(solidPicture(64, 64, {100, 90, 80, 128}));
            glass->setPosition({300, 300});
            scene->addChild(glass);
            DrawNode* strokes = DrawNode::create();
            scene->addChild(strokes);
            DrawNode* stencil = DrawNode::create();
            ClippingNode* masked = ClippingNode::create(stencil);
            masked->addChild(Sprite::createWithTexture(solidPicture(64, 64, {0, 0, 255, 255})));
            scene->addChild(masked);
            DrawNode* stencil2 = DrawNode::create();
            ClippingNode* clipped = ClippingNode::create(stencil2);
            clipped->addChild(DrawNode::create());
            scene->addChild(clipped);
            for (int i = 0; i < 300; ++i) {
                const Segment a = pen.next();
                strokes->drawSegment(a.from, a.to, a.radius, a.color);
                stencil->drawSegment(a.from, a.to, a.radius, a.color);
                stencil2->drawSegment(a.from, a.to, a.radius, a.color);
                // The cast is unchecked and holds only because the DrawNode added above is the
                // clipped node's first child. Another kind of node added before it would make this
                // call undefined.
                static_cast<DrawNode*>(clipped->children().front())->drawSegment(a.from, a.to, a.radius, a.color);
            }
            for (int i = 0; i < 30; ++i) bench.frame(scene.get());
            // The kernel lists these values in kB. atol starts after the label, skips the blanks
            // and stops at the unit, so a line "VmRSS:   20480 kB" gives 20480, printed as 20.0
            // MiB. Where the file or a label is absent the value stays at -1.
            std::ifstream in("/proc/self/status");
            std::string line;
            long anon = -1, resident = -1;
            while (std::getline(in, line)) {
                if (line.rfind("RssAnon:", 0) == 0) anon = std::atol(line.c_str() + 8);
                if (line.rfind("VmRSS:", 0) == 0) resident = std::atol(line.c_str() + 6);
            }
            const GpuStorage gpu = gpuStorage();
            std::printf("{\"gl_renderer\": \"%s\", \"framebuffer\": [%d, %d], \"resident_mib\": %.1f, "
                        "\"anon_mib\": %.1f, \"gpu_storage_mib\": %.1f, \"draw_calls_per_frame\": %zu}\n",
                        glRenderer.c_str(), kWidth, kHeight, static_cast<double>(resident) / 1024.0,
                        static_cast<double>(anon) / 1024.0, static_cast<double>(gpu.bytes) / 1048576.0,
                        renderer->stats().drawCalls / 30);
            return 0;
        }
        std::ostringstream js;
        js << "{\n  \"gl_renderer\": \"" << glRenderer << "\",\n  \"framebuffer\": [" << kWidth << ", " << kHeight
           << "],\n  \"segment_radius\": 10,\n  \"load_average_at_start\": " << load << ",\n";

        // ---- draw node of 0, 10k, 100k segments; one new segment per frame; alone, and
        // over a full-screen picture as on every screen of the game ----
        double empty = 0, baked100k = 0, baseline100k = 0, emptyOnPicture = 0, baked100kOnPicture = 0;
        // These medians outlive the loops because the goals at the end divide the 100,000-segment
        // row by the empty one. The 10,000-segment row goes only into the JSON.
        double emptyEachFrame = 0, eachFrame100k = 0, emptyEachFrameOnPicture = 0, eachFrame100kOnPicture = 0;
        double emptyBlendingOnPicture = 0, blending100kOnPicture = 0;
        double emptyDamage = 0, damage100k = 0, emptyDamageOnPicture = 0, damage100kOnPicture = 0;
        double emptyLayered = 0, layered100k = 0, emptyLayeredOnPicture = 0, layered100kOnPicture = 0;
        // The first pass draws on the bare cleared frame and the second over a full-screen
        // picture. With --fill-only the bound is 0 and the whole section is skipped.
        for (int onPicture = 0; onPicture < (fillOnly ? 0 : 2); ++onPicture) {
        js << (onPicture ? "  \"draw_node_over_picture\": {\n" : "  \"draw_node\": {\n");
        const std::size_t counts[] = {0, 10000, 100000};
        for (std::size_t ci = 0; ci < 3; ++ci) {
            const std::size_t count = counts[ci];
            Scribbler pen;
            // A new scene, node and pen for each count keep the segments added by one row's runs
            // out of the next row.
            RefPtr<Node> scene(Node::create());
            if (onPicture) {
                Sprite* background = Sprite::createWithTexture(solidPicture(kWidth, kHeight, {250, 245, 230, 255}));
                background->setAnchorPoint({0, 0});
                scene->addChild(background);
            }
            DrawNode* node = DrawNode::create();
            scene->addChild(node);
            for (std::size_t i = 0; i < count; ++i) node->drawSegment(pen.next().from, pen.p, 10, {0.2f, 0.4f, 0.9f, 1});
            renderer->setSegmentBaking(true);
            // A single sample, not a median: all the segments reach the renderer in this one
            // frame, and that happens once per scene.
            const double firstFrame = bench.frame(scene.get());  // bakes everything once
            auto addOne = [&] {
                // With a count of 0 nothing is ever added, so the empty row times an unchanging
                // scene. The ratio of 100k to empty therefore includes the cost of showing one new
                // segment per frame as well as that of the old ones.
                if (count > 0) {
                    const Segment s = pen.next();
                    node->drawSegment(s.from, s.to, s.radius, s.color);
                }
            };
            // This is the reference run with the default settings. The runs after it share the
            // scene and go on adding to it: six runs of 250 segments bring the 100,000 row to
            // 101,500 before everything is redrawn.
            const Summary ours = bench.run(scene.get(), 10, 240, addOne);
            // Every layer drawn every frame, as before the static-layer cache.
            renderer->setStaticLayerCache(false);
            const Summary layered = bench.run(scene.get(), 10, 240, addOne);
            // Each switch is put back before the next one is changed, so each variant differs from
            // the reference in one respect. A switch left off would carry over into all the later
            // rows and sections.
            renderer->setStaticLayerCache(true);
            // The conditional picks which of the two variables is assigned, so one line serves
            // both the bare pass and the pass over the picture.
            if (count == 0) (onPicture ? emptyLayeredOnPicture : emptyLayered) = layered.median;
            if (count == 100000) (onPicture ? layered100kOnPicture : layered100k) = layered.median;
            // The way before live tails: the newest segment baked in the frame that shows it.
            renderer->setLiveTails(false);
            const Summary eachFrame = bench.run(scene.get(), 10, 240, addOne);
            renderer->setLiveTails(true);
            // Every quad blended and the frame cleared, as before opaque compositing.
            renderer->setOpaqueCompositing(false);
            const Summary blending = bench.run(scene.get(), 10, 240, addOne);
            renderer->setOpaqueCompositing(true);
            // Only what changed redrawn: on a kept frame copied whole to the default
            // framebuffer (as the window draws), and in place on the default framebuffer
            // (as a preserved swap would allow; no copy).
            Summary damage, damageInPlace;
            // This flag and the frame target belong together: the flag lets a frame redraw only a
            // part, and the target has to keep the rest from the frame before. Both are put back
            // before any other run, since a Window target is not taken to keep its pixels.
            bench.partial = true;
            renderer->setFrameTarget(FrameTarget::Retained);
            damage = bench.run(scene.get(), 10, 240, addOne);
            renderer->setFrameTarget(FrameTarget::WindowKept);
            damageInPlace = bench.run(scene.get(), 10, 240, addOne);
            renderer->setFrameTarget(FrameTarget::Window);
            bench.partial = false;
            if (count == 0) (onPicture ? emptyDamageOnPicture : emptyDamage) = damage.median;
            if (count == 100000) (onPicture ? damage100kOnPicture : damage100k) = damage.median;
            if (onPicture && count == 0) emptyBlendingOnPicture = blending.median;
            if (onPicture && count == 100000) blending100kOnPicture = blending.median;
            if (count == 0) (onPicture ? emptyEachFrameOnPicture : emptyEachFrame) = eachFrame.median;
            if (count == 100000) (onPicture ? eachFrame100kOnPicture : eachFrame100k) = eachFrame.median;
            Summary base;
            // Redrawing everything is timed on the bare frame for all counts, but over the picture
            // only for the empty node. In the other rows over the picture base is never filled, so
            // their redraw_everything and speedup entries are not measurements.
            if (!onPicture || count == 0) {
                renderer->setSegmentBaking(false);
                // Two warm-up frames and fewer samples, 20 by default for the largest count, keep
                // this run short, because each frame draws all the segments again.
                base = bench.run(scene.get(), 2, count >= 100000 ? baselineFrames : 60, addOne);
                renderer->setSegmentBaking(true);
            }
            if (count == 0) (onPicture ? emptyOnPicture : empty) = ours.median;
            if (count == 100000 && onPicture) baked100kOnPicture = ours.median;
            if (count == 100000 && !onPicture) {
                baked100k = ours.median;
                baseline100k = base.median;
            }
            // The speedup is the median of redrawing everything over the baked median, so 48 ms
            // against 2 ms gives 24. The floor of 1e-6 keeps a median of zero from causing a
            // division by zero. The last row leaves out the comma, as JSON requires.
            js << "    \"" << count << "\": {\"baked\": " << json(ours) << ", \"layers_drawn_each_frame\": " << json(layered)
               << ", \"bake_every_frame\": " << json(eachFrame)
               << ", \"blending_everything\": " << json(blending)
               << ", \"changed_part_kept_frame\": " << json(damage) << ", \"changed_part_in_place\": " << json(damageInPlace)
               << ", \"redraw_everything\": " << json(base)
               << ", \"first_frame_bake_ms\": " << firstFrame << ", \"speedup\": " << (base.median / std::max(ours.median, 1e-6))
               << "}" << (ci < 2 ? "," : "") << "\n";
        }
        js << "  },\n";
        }

        // Ends the run after the live-stroke rows, with only those goals that the rows can supply.
        // The goals object also closes the outer JSON object, so nothing may be appended after it.
        if (drawNodeOnly) {
            js << "  \"goals\": {\"changed_part_100k_over_empty\": " << damage100k / std::max(emptyDamage, 1e-6)
               << ", \"changed_part_over_picture_100k_over_empty\": "
               << damage100kOnPicture / std::max(emptyDamageOnPicture, 1e-6)
               << ", \"redraw_everything_100k_over_changed_part\": " << baseline100k / std::max(damage100k, 1e-6)
               << ", \"draw_node_100k_over_empty\": " << baked100k / std::max(empty, 1e-6)
               << ", \"over_picture_100k_over_empty\": " << baked100kOnPicture / std::max(emptyOnPicture, 1e-6)
               << ", \"redraw_everything_100k_over_baked\": " << baseline100k / std::max(baked100k, 1e-6) << ", \"layers_drawn_each_frame_100k_over_empty\": " << layered100k / std::max(emptyLayered, 1e-6)
               << ", \"layers_drawn_each_frame_over_picture_100k_over_empty\": "
               << layered100kOnPicture / std::max(emptyLayeredOnPicture, 1e-6)
               << ", \"redraw_everything_100k_over_baked_layers_drawn_each_frame\": " << baseline100k / std::max(layered100k, 1e-6) << "}\n}\n";
            std::fputs(js.str().c_str(), stdout);
            if (!out.empty()) std::ofstream(out) << js.str();
            return 0;
        }

        // ---- the fill of one full-screen picture: what a frame costs beyond the clear ----
        {
            js << "  \"one_fullscreen_picture\": {";
            struct Fill {
                const char* name;
                Color4B colour;
                bool opaqueCompositing;
            };
            // The rows are meant to be subtracted: "none" is the bare frame, the two opaque rows
            // draw the same picture and differ only in compositing, and the translucent one has to
            // blend even with opaque compositing on.
            const Fill fills[] = {{"none", {0, 0, 0, 0}, true},
                                  {"opaque_unblended", {250, 245, 230, 255}, true},
                                  {"opaque_blended", {250, 245, 230, 255}, false},
                                  {"translucent_blended", {100, 90, 80, 128}, true}};
            for (std::size_t f = 0; f < std::size(fills); ++f) {
                RefPtr<Node> scene(Node::create());
                // The alpha of 0 in the "none" row means no picture at all, not an invisible one
                // that would still be submitted.
                if (fills[f].colour.a) {
                    Sprite* picture = Sprite::createWithTexture(solidPicture(kWidth, kHeight, fills[f].colour));
                    picture->setAnchorPoint({0, 0});
                    scene->addChild(picture);
                }
                renderer->setOpaqueCompositing(fills[f].opaqueCompositing);
                const Summary fill = bench.run(scene.get(), 10, 240, [] {});
                renderer->setOpaqueCompositing(true);
                js << (f ? ", " : "") << "\"" << fills[f].name << "\": " << json(fill);
            }
            js << "},\n";
        }
        if (fillOnly) {
            std::fputs(js.str().c_str(), stdout);
            return 0;
        }

        // ---- a clipping node revealing a full-screen picture ----
        {
            Scribbler pen;
            RefPtr<Node> scene(Node::create());
            DrawNode* stencil = DrawNode::create();
            ClippingNode* clipper = ClippingNode::create(stencil);
            scene->addChild(clipper);
            Sprite* picture = Sprite::createWithTexture(solidPicture(kWidth, kHeight, {200, 150, 90, 255}));
            picture->setAnchorPoint({0, 0});
            picture->setColor(Color3B::kBlack);
            clipper->addChild(picture);
            for (int i = 0; i < 10000; ++i) {
                const Segment s = pen.next();
                stencil->drawSegment(s.from, s.to, s.radius, s.color);
            }
            // Takes the first drawing of the 10,000 stencil segments out of the way, so the run
            // below measures only the growth by one segment per frame.
            bench.frame(scene.get());
            auto addOne = [&] {
                const Segment s = pen.next();
                stencil->drawSegment(s.from, s.to, s.radius, s.color);
            };
            const Summary ours = bench.run(scene.get(), 10, 240, addOne);
            // Only what changed redrawn, on a kept frame (as the window draws), and the
            // pixels such a frame redraws.
            bench.partial = true;
            renderer->setFrameTarget(FrameTarget::Retained);
            const Summary damage = bench.run(scene.get(), 10, 240, addOne);
            // The counters are cleared after the timed run and the next run has no warm-up, so the
            // pixel count covers exactly the 60 frames it is divided by.
            renderer->resetStats();
            bench.run(scene.get(), 0, 60, addOne);
            const double pixels = static_cast<double>(renderer->stats().pixelsRedrawn) / 60.0;
            renderer->setFrameTarget(FrameTarget::Window);
            bench.partial = false;
            renderer->setSegmentBaking(false);
            const Summary base = bench.run(scene.get(), 2, 60, addOne);
            renderer->setSegmentBaking(true);
            js << "  \"clipping_reveal_fullscreen_10k\": {\"baked\": " << json(ours)
               << ", \"changed_part_kept_frame\": " << json(damage) << ", \"pixels_redrawn_per_frame\": " << pixels
               << ", \"redraw_everything\": " << json(base)
               << ", \"speedup\": " << base.median / std::max(ours.median, 1e-6) << "},\n";
        }

        // ---- a board of 100k segments in 800 strokes: undo, and saves ----
        double worstUndo = 0;
        Summary saveFrames;
        double saveLatency = 0;
        {
            Scribbler pen;
            RefPtr<Node> board(Node::create());
            Sprite* paper = Sprite::createWithTexture(solidPicture(kWidth, kHeight, {255, 255, 255, 255}));
            paper->setAnchorPoint({0, 0});
            board->addChild(paper);
            ClippingNode* clipper = ClippingNode::create(Sprite::createWithTexture(solidPicture(kWidth, kHeight, {255, 255, 255, 255})));
            // Anchored at the corner like the paper, so that the mask covers the same area. The
            // strokes then go through the clipping path over the whole board.
            static_cast<Node*>(clipper->stencil())->setAnchorPoint({0, 0});
            board->addChild(clipper);
            // Each stroke takes the colour and width of its first segment, as a finger's does.
            StrokeStack* strokes = StrokeStack::create();
            clipper->addChild(strokes);
            // Colour and radius are given only when a stroke begins, as addSegment takes just the
            // two points. The colours the pen makes for later segments are dropped.
            auto beginWith = [&](const Segment& s) {
                strokes->beginStroke(s.color, s.radius);
                strokes->addSegment(s.from, s.to);
            };
            // The first segment comes from beginWith, so the loop starts at 1 and addStroke(125)
            // adds exactly 125.
            auto addStroke = [&](int segments) {
                beginWith(pen.next());
                for (int i = 1; i < segments; ++i) {
                    const Segment s = pen.next();
                    strokes->addSegment(s.from, s.to);
                }
            };
            for (int s = 0; s < 799; ++s) addStroke(125);
            // The 799 strokes so far hold 99,875 segments. They are drawn once here, so that their
            // cost does not fall on the first sample of the stroke below.
            bench.frame(board.get());
            // The last stroke arrives segment by segment, as a finger draws it.
            std::vector<double> drawing;
            beginWith(pen.next());
            drawing.push_back(bench.frame(board.get()));
            for (int i = 1; i < 125; ++i) {
                const Segment s = pen.next();
                strokes->addSegment(s.from, s.to);
                drawing.push_back(bench.frame(board.get()));
            }
            // 799 x 125 plus the 125 just drawn makes 100,000. It is read here because the undos
            // and saves below change the board.
            const std::size_t total = strokes->segmentCount();
            // Undo cycles: draw a stroke over 30 frames, undo it.
            std::vector<double> undo;
            for (int cycle = 0; cycle < 10; ++cycle) {
                beginWith(pen.next());
                bench.frame(board.get());
                for (int i = 1; i < 30; ++i) {
                    const Segment s = pen.next();
                    strokes->addSegment(s.from, s.to);
                    bench.frame(board.get());
                }
                // The call itself is outside the timing; the sample is the frame after it, in
                // which the canvas has to show the board without the stroke. Each cycle undoes
                // what it drew, so all ten start from the same 800 strokes.
                strokes->undoStroke();
                undo.push_back(bench.frame(board.get()));
            }
            // Undo of earlier strokes, one after another (the snapshot ring covers the newest).
            std::vector<double> undoRun;
            // Cleared here so that the restores and rebuilds read after the loop belong to these
            // three undos alone, and tell whether the frames were served from snapshots or by
            // building the canvas again.
            renderer->resetStats();
            for (int i = 0; i < 3; ++i) {
                strokes->undoStroke();
                undoRun.push_back(bench.frame(board.get()));
            }
            const std::size_t restores = renderer->stats().snapshotRestores;
            const std::size_t rebuilds = renderer->stats().canvasRebuilds;
            const Summary u = summarise(undo);
            const Summary ur = summarise(undoRun);
            worstUndo = std::max(u.max, ur.max);
            // Saves: request a save, keep drawing frames until the file is written.
            std::vector<double> latencies, during;
            for (int n = 0; n < 5; ++n) {
                bool done = false;
                bool ok = false;
                RefPtr<RenderTarget> target(RenderTarget::create(kWidth, kHeight));
                // The clock starts before the board is drawn into the target, so the latency
                // covers that drawing, the save and the frames drawn meanwhile.
                const auto t0 = Clock::now();
                target->beginWithClear();
                target->draw(board.get());
                target->end();
                // The callback writes to done and ok by reference, so this pass of the loop must
                // not be left before it has run. The while loop below sees to that, and has no
                // time limit: a save that never called back would keep it going.
                target->saveToFile(std::to_string(n + 1) + ".png", [&](bool success, const std::string&, const std::string&) {
                    done = true;
                    ok = success;
                });
                while (!done) {
                    const Segment s = pen.next();
                    strokes->addSegment(s.from, s.to);
                    during.push_back(bench.frame(board.get()));
                    // Run after the frame has been timed, so work done here counts towards the
                    // latency but not towards the frame times. As done is tested once per pass,
                    // the latency is rounded up to the end of a frame.
                    mainQueue.runPending();
                }
                latencies.push_back(ms(Clock::now() - t0));
                if (!ok) std::fprintf(stderr, "save %d failed\n", n + 1);
            }
            saveFrames = summarise(during);
            saveLatency = summarise(latencies).median;
            js << "  \"board_100k\": {\"segments\": " << total << ", \"strokes\": " << strokes->size()
               << ", \"drawing_a_stroke\": " << json(summarise(drawing)) << ", \"undo_after_new_stroke\": " << json(u)
               << ", \"undo_three_in_a_row\": " << json(ur) << ", \"snapshot_restores\": " << restores
               << ", \"rebuilds\": " << rebuilds << "},\n";
            js << "  \"save_1136x640\": {\"latency_median_ms\": " << saveLatency << ", \"frames_during_save\": " << json(saveFrames)
               << "},\n";
        }
        // A ratio of 1.0 means that 100,000 segments cost no more per frame than an empty node.
        // With medians of 2.4 ms and 2.0 ms it is 1.2, which meets the 1.3 limit; 2.8 ms would
        // give 1.4 and miss it.
        const double ratio = baked100k / std::max(empty, 1e-6);
        const double ratioOnPicture = baked100kOnPicture / std::max(emptyOnPicture, 1e-6);
        // Written last, because the sections before it end with a comma and this text closes the
        // outer object. The limit of 16.7 ms is one frame at 60 per second, and it is held against
        // the worst undo and save frames, not their medians.
        js << "  \"goals\": {\"changed_part_100k_over_empty\": " << damage100k / std::max(emptyDamage, 1e-6)
           << ", \"changed_part_over_picture_100k_over_empty\": " << damage100kOnPicture / std::max(emptyDamageOnPicture, 1e-6)
           << ", \"redraw_everything_100k_over_changed_part\": " << baseline100k / std::max(damage100k, 1e-6)
           << ", \"draw_node_100k_over_empty\": " << ratio << ", \"draw_node_100k_within_1_3x\": "
           << (ratio <= 1.3 ? "true" : "false") << ", \"over_picture_100k_over_empty\": " << ratioOnPicture
           << ", \"over_picture_within_1_3x\": " << (ratioOnPicture <= 1.3 ? "true" : "false") << ", \"redraw_everything_100k_over_baked\": " << baseline100k / std::max(baked100k, 1e-6)
           << ", \"layers_drawn_each_frame_100k_over_empty\": " << layered100k / std::max(emptyLayered, 1e-6)
           << ", \"layers_drawn_each_frame_over_picture_100k_over_empty\": " << layered100kOnPicture / std::max(emptyLayeredOnPicture, 1e-6)
           << ", \"redraw_everything_100k_over_baked_layers_drawn_each_frame\": " << baseline100k / std::max(layered100k, 1e-6)
           << ", \"bake_every_frame_100k_over_empty\": " << eachFrame100k / std::max(emptyEachFrame, 1e-6)
           << ", \"bake_every_frame_over_picture_100k_over_empty\": " << eachFrame100kOnPicture / std::max(emptyEachFrameOnPicture, 1e-6)
           << ", \"blending_everything_over_picture_100k_over_empty\": " << blending100kOnPicture / std::max(emptyBlendingOnPicture, 1e-6)
           << ", \"over_picture_empty_blending_over_opaque\": " << emptyBlendingOnPicture / std::max(emptyOnPicture, 1e-6)
           << ", \"over_picture_100k_blending_over_opaque\": " << blending100kOnPicture / std::max(baked100kOnPicture, 1e-6)
           << ", \"undo_worst_frame_ms\": " << worstUndo << ", \"undo_within_one_frame\": " << (worstUndo <= 16.7 ? "true" : "false")
           << ", \"longest_frame_during_save_ms\": " << saveFrames.max << ", \"no_frame_over_16_7ms_during_save\": "
           << (saveFrames.max <= 16.7 ? "true" : "false") << "}\n}\n";
        std::fputs(js.str().c_str(), stdout);
        if (!out.empty()) std::ofstream(out) << js.str();
        // Waiting comes first, so that anything posted to the queue during the wait is still run
        // by the next line, while the renderer, the context and the queue exist.
        renderer->waitForSaves();
        mainQueue.runPending();
    }
    return 0;
}
