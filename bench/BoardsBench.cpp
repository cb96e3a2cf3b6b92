// Boards benchmark: the real free drawing board and gallery in the real engine on this
// machine's GL (offscreen), side by side. Prints one JSON object (and writes it to --out
// FILE when given).
//
//   gallery_open    opening the gallery over 5 and over 500 saved pictures: the listing
//                   and the first frame, the time until the shown picture is on screen,
//                   and the process's resident memory once the shown page and its
//                   neighbours are loaded (each case in a fresh process)
//   gallery_turns   the frames of ten page turns over 500 pictures, while the pictures
//                   of the new neighbours load
//   board           a drawing board with 50 and with 5,000 strokes: the frames of a
//                   stroke being drawn, and the frame of an undo and of a clear; the
//                   undo of a stroke that grows the board's canvas, the way before
//                   (snapshots dropped on a growth) beside the game's way, in one run
//
// Frame time: the stage's tick with its drawing, to glFinish (what a swap waits for).
#include <SDL.h>
#include <GLES2/gl2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StrokeStack.h"
#include "engine/store/Settings.h"
#include "engine/ui/PageView.h"
#include "game/app/AppDelegate.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::Vec2;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string summary(std::vector<double> t) {
    if (t.empty()) return "{\"frames\": 0}";
    std::sort(t.begin(), t.end());
    const auto at = [&](double q) { return t[std::min(t.size() - 1, static_cast<std::size_t>(std::ceil(q * static_cast<double>(t.size())) - 1))]; };
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"median_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, \"frames\": %zu}", t[t.size() / 2],
                  at(0.99), t.back(), t.size());
    return buf;
}
double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

// Resident memory of this process, in MB.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// The game as the headless shell runs it: the launch, then the screens given.
class Game {
public:
    Game(const std::string& resources, const std::string& data)
        : host_(engine::DesktopHostCalls::Services{[](const std::string&) { return true; }, [] { return std::string("en"); },
                                                   engine::exportInto(data + "/exported")}),
          hostScope_(host_), sdl_(true), engine_(engine::EngineConfig{resources, data}) {
        engine_.setViewFactory(bench::offscreenViews("bench"));
        app_ = nativeMain();
        app_->attachEngine(&engine_);
        engine_.setSurfaceAttributes(app_->surfaceAttributes());
        ok_ = sdl_.ok() && engine_.createView("bench", {1136, 640}) && app_->onLaunch();
        // DL_FRAME_TARGET=retained: frames drawn as the window draws them (only what
        // changed, on a kept frame copied to the default framebuffer); else whole.
        const char* target = std::getenv("DL_FRAME_TARGET");
        retained_ = target && !std::strcmp(target, "retained");
        if (ok_ && retained_) engine_.services().renderer->setFrameTarget(engine::FrameTarget::Retained);
        // DL_STATIC_LAYERS=0: every layer drawn every frame (before the static-layer cache).
        const char* layers = std::getenv("DL_STATIC_LAYERS");
        if (ok_ && layers && !std::strcmp(layers, "0")) engine_.services().renderer->setStaticLayerCache(false);
        engine_.stage().setRenderHook([this](engine::Node* scene) {
            if (!render_) return;
            if (retained_) engine_.drawIfChanged(scene);
            else engine_.draw(scene);
        });
    }
    ~Game() {
        engine_.stage().setRenderHook({});
        app_->attachEngine(nullptr);
    }
    bool ok() const { return ok_; }
    bool retained() const { return retained_; }
    engine::Stage& stage() { return engine_.stage(); }
    engine::Context& services() { return engine_.services(); }

    // One frame; its time in ms.
    double frame(bool render = true) {
        render_ = render;
        const auto t0 = Clock::now();
        stage().tick(1.0f / 60.0f);
        if (render) glFinish();
        return ms(Clock::now() - t0);
    }
    void down(Vec2 p) { stage().touchDown(stage().canvasToScreen(p)); }
    void move(Vec2 p) { stage().touchMove(stage().canvasToScreen(p)); }
    void up(Vec2 p) { stage().touchUp(stage().canvasToScreen(p)); }
    // A tap; the longer of its two frames.
    double tap(Vec2 p) {
        down(p);
        const double a = frame();
        up(p);
        return std::max(a, frame());
    }
    template <class T>
    T* layer() {
        engine::Scene* scene = stage().runningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->children())
            if (auto* l = dynamic_cast<T*>(child)) return l;
        return nullptr;
    }

private:
    engine::DesktopHostCalls host_;
    engine::ScopedHostCallBackend hostScope_;
    platform::SdlSession sdl_;
    engine::Engine engine_;
    AppDelegate* app_ = nullptr;
    bool ok_ = false;
    bool render_ = true;
    bool retained_ = false;
};

// Every case's folders, under one folder of this run (set before the cases fork).
fs::path gRunFolder;

fs::path freshFolder(const std::string& name) {
    fs::path dir = gRunFolder / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// `count` saved pictures of the board's size: one written, the others copies of it.
void fillGallery(const fs::path& data, int count) {
    engine::Image image(1136, 640);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 1136; ++x)
            image.setPixel(x, y, engine::Color4B{static_cast<std::uint8_t>(x / 5), static_cast<std::uint8_t>(y / 3), 180, 255});
    std::string error;
    if (!engine::writePngFile((data / "1.png").string(), image, &error)) std::fprintf(stderr, "bench: %s\n", error.c_str());
    for (int k = 2; k <= count; ++k) fs::copy_file(data / "1.png", data / (std::to_string(k) + ".png"));
    std::ofstream(data / "settings.json") << "{\"saveDraw\": " << count << "}";
}

// The gallery over `count` pictures, in this process: its figures as a JSON object.
std::string galleryCase(const std::string& resources, int count, bool turns) {
    const fs::path data = freshFolder("gallery-" + std::to_string(count));
    fillGallery(data, count);
    Game game(resources, data.string());
    if (!game.ok()) return "null";
    game.frame();
    const double before = residentMb();

    const auto t0 = Clock::now();
    game.stage().replaceScene(ScreenshotShows::createScene());
    game.frame();
    const double openMs = ms(Clock::now() - t0);
    ScreenshotShows* gallery = game.layer<ScreenshotShows>();
    if (!gallery) return "null";
    auto shownLoaded = [&] {
        const std::vector<int> resident = gallery->residentNumbers();
        const int shown = gallery->pageView()->currentPageIndex() + 1;
        return std::find(resident.begin(), resident.end(), shown) != resident.end();
    };
    int frames = 1;
    while (!shownLoaded() && frames < 600) {
        game.frame();
        ++frames;
    }
    const double shownMs = ms(Clock::now() - t0);
    for (int i = 0; i < 30; ++i) game.frame();  // the neighbours arrive
    const double after = residentMb();

    std::ostringstream js;
    js << "{\"pictures\": " << count << ", \"pages\": " << gallery->pageNumbers().size() << ", \"open_ms\": " << openMs
       << ", \"shown_picture_ms\": " << shownMs << ", \"resident_mb\": " << after << ", \"resident_before_mb\": " << before;
    if (turns) {
        // Ten page turns with the arrow, every frame of each turn's 0.6 s.
        std::vector<double> turnFrames;
        const Vec2 next{1136 - 60, 300};
        engine::Node* arrow = gallery->getChildByName("next");
        const Vec2 at = arrow ? arrow->convertToWorldSpace(arrow->anchorPointInPoints()) : next;
        for (int turn = 0; turn < 10; ++turn) {
            turnFrames.push_back(game.tap(at));
            for (int i = 0; i < 36; ++i) turnFrames.push_back(game.frame());
        }
        js << ", \"page_turn_frames\": " << summary(turnFrames) << ", \"page_after_turns\": " << gallery->pageView()->currentPageIndex() + 1;
    }
    js << "}";
    return js.str();
}

// The drawing board with `strokes` strokes drawn by touch (not rendered while they go
// in), then the frames of one more stroke, an undo and a clear.
std::string boardCase(const std::string& resources, int strokes) {
    const fs::path data = freshFolder("board-" + std::to_string(strokes));
    Game game(resources, data.string());
    if (!game.ok()) return "null";
    game.stage().replaceScene(DrawGames::createScene());
    game.frame();
    DrawGames* board = game.layer<DrawGames>();
    if (!board) return "null";
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(300, 860), y(100, 530), step(-30, 30);
    for (int s = 0; s < strokes; ++s) {
        Vec2 p{x(rng), y(rng)};
        game.down(p);
        game.frame(false);
        for (int i = 0; i < 4; ++i) {
            p = {std::clamp(p.x + step(rng), 300.0f, 860.0f), std::clamp(p.y + step(rng), 100.0f, 530.0f)};
            game.move(p);
            game.frame(false);
        }
        game.up(p);
        game.frame(false);
    }
    for (int i = 0; i < 10; ++i) game.frame();  // everything drawn once
    std::vector<double> drawing;
    // Inside the area the strokes already cover, so that the canvas does not grow.
    Vec2 p{580, 495};
    game.down(p);
    drawing.push_back(game.frame());
    for (int i = 0; i < 120; ++i) {
        p = {580 + 250 * std::sin(i * 0.05f), 315 + 180 * std::cos(i * 0.07f)};
        game.move(p);
        drawing.push_back(game.frame());
    }
    game.up(p);
    drawing.push_back(game.frame());
    const std::size_t before = board->strokes()->size();
    auto centre = [&](const char* name) {
        engine::Node* n = board->sceneRoot()->getChildByName(name);
        return n ? n->convertToWorldSpace(n->anchorPointInPoints()) : Vec2{};
    };
    engine::Renderer* renderer = game.services().renderer;
    renderer->resetStats();
    const double undo = game.tap(centre("Return"));
    const std::size_t afterUndo = board->strokes()->size();
    const double undoNext = game.frame();
    const std::size_t restores = renderer->stats().snapshotRestores, rebuilds = renderer->stats().canvasRebuilds;
    // A long stroke, 200 moves among the strokes and 60 out past the area drawn so far,
    // so that the canvas grows as the stroke's first batch is baked; then its undo. The
    // old way (a growth drops the undo snapshots, so the undo redraws every stroke)
    // beside the game's way (they stay), each growing the canvas in its own direction.
    struct Growing {
        double undoMs;
        std::size_t grows, rebuilds, restores;
    };
    auto growingUndo = [&](bool keep, Vec2 towards) {
        renderer->setSnapshotsKeptOnGrowth(keep);
        renderer->resetStats();
        Vec2 q{580, 315};
        game.down(q);
        game.frame();
        for (int i = 0; i < 200; ++i) {
            q = {580 + 200 * std::sin(i * 0.05f), 315 + 150 * std::cos(i * 0.07f)};
            game.move(q);
            game.frame();
        }
        const Vec2 start = q;
        for (int i = 1; i <= 60; ++i) {
            q = start + (towards - start) * (static_cast<float>(i) / 60.0f);
            game.move(q);
            game.frame();
        }
        game.up(q);
        game.frame();
        Growing g{};
        g.grows = renderer->stats().canvasGrows;
        renderer->resetStats();
        g.undoMs = std::max(game.tap(centre("Return")), game.frame());
        g.rebuilds = renderer->stats().canvasRebuilds;
        g.restores = renderer->stats().snapshotRestores;
        renderer->setSnapshotsKeptOnGrowth(true);
        return g;
    };
    // Far enough that each grows the canvas past the padding the one before left.
    const Growing dropped = growingUndo(false, {100, 625});
    const Growing kept = growingUndo(true, {1125, 15});
    auto growingJson = [](const Growing& g) {
        std::ostringstream o;
        o << "{\"undo_ms\": " << g.undoMs << ", \"grows\": " << g.grows << ", \"rebuilds\": " << g.rebuilds
          << ", \"snapshot_restores\": " << g.restores << "}";
        return o.str();
    };
    const double clear = game.tap(centre("remove"));
    const double clearNext = game.frame();
    std::ostringstream js;
    js << "{\"strokes\": " << before << ", \"drawing_a_stroke\": " << summary(drawing) << ", \"drawing_median_ms\": " << median(drawing)
       << ", \"undo_frame_ms\": " << std::max(undo, undoNext) << ", \"undo_removed\": " << before - afterUndo
       << ", \"undo_snapshot_restores\": " << restores << ", \"undo_rebuilds\": " << rebuilds
       << ", \"undo_after_growth_snapshots_dropped\": " << growingJson(dropped)
       << ", \"undo_after_growth\": " << growingJson(kept)
       << ", \"undo_after_growth_dropped_over_kept\": " << dropped.undoMs / std::max(kept.undoMs, 1e-6)
       << ", \"clear_frame_ms\": " << std::max(clear, clearNext) << ", \"left_after_clear\": " << board->strokes()->size() << "}";
    return js.str();
}

// Runs `work` in a child process (a clean heap for memory figures); its JSON text.
template <class Work>
std::string inChild(Work work) {
    int fds[2];
    if (::pipe(fds) != 0) return "null";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string text = work();
        const ssize_t written = ::write(fds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text.empty() ? "null" : text;
}

double field(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -1.0 : std::atof(json.c_str() + at + key.size() + 4);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::string resources = DL_RESOURCE_ROOT;
    bool boardOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) resources = argv[++i];
        else if (!std::strcmp(argv[i], "--board-only")) boardOnly = true;  // the board cases alone
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double load = 0;
    if (std::ifstream loadavg("/proc/loadavg"); loadavg) loadavg >> load;
    gRunFolder = fs::temp_directory_path() / ("dl-boards-bench-" + std::to_string(::getpid()));

    const std::string g5 = boardOnly ? "{}" : inChild([&] { return galleryCase(resources, 5, false); });
    const std::string g500 = boardOnly ? "{}" : inChild([&] { return galleryCase(resources, 500, true); });
    const std::string b50 = inChild([&] { return boardCase(resources, 50); });
    const std::string b5000 = inChild([&] { return boardCase(resources, 5000); });

    const double open500 = field(g500, "open_ms");
    const double memory = field(g500, "resident_mb") - field(g5, "resident_mb");
    const std::size_t turns = g500.find("page_turn_frames");
    const double turnMax = turns == std::string::npos ? -1 : field(g500.substr(turns), "max_ms");
    const double turnP99 = turns == std::string::npos ? -1 : field(g500.substr(turns), "p99_ms");
    const double drawRatio = field(b5000, "drawing_median_ms") / std::max(field(b50, "drawing_median_ms"), 1e-6);
    const double undo = field(b5000, "undo_frame_ms"), clear = field(b5000, "clear_frame_ms");
    const double growthRatio = field(b5000, "undo_after_growth_dropped_over_kept");
    const std::size_t grown = b5000.find("\"undo_after_growth\": ");
    const double growthUndo = grown == std::string::npos ? -1 : field(b5000.substr(grown), "undo_ms");

    std::ostringstream js;
    const char* target = std::getenv("DL_FRAME_TARGET");
    js << "{\n  \"load_average_at_start\": " << load << ",\n  \"frame_target\": \""
       << (target && !std::strcmp(target, "retained") ? "retained" : "whole") << "\",\n  \"static_layers\": \""
       << (std::getenv("DL_STATIC_LAYERS") && !std::strcmp(std::getenv("DL_STATIC_LAYERS"), "0") ? "drawn each frame" : "cached")
       << "\",\n  \"gallery_5\": " << g5 << ",\n  \"gallery_500\": " << g500 << ",\n  \"board_50\": " << b50
       << ",\n  \"board_5000\": " << b5000 << ",\n  \"goals\": {\"gallery_500_open_ms\": " << open500
       << ", \"open_under_200ms\": " << (open500 >= 0 && open500 < 200 ? "true" : "false")
       << ", \"resident_500_over_5_mb\": " << memory << ", \"within_30mb\": " << (memory <= 30 ? "true" : "false")
       << ", \"page_turn_p99_ms\": " << turnP99 << ", \"page_turn_max_ms\": " << turnMax
       << ", \"page_turn_frames_under_16_7ms\": " << (turnMax >= 0 && turnMax < 16.7 ? "true" : "false")
       << ", \"board_5000_over_50\": " << drawRatio << ", \"within_1_3x\": " << (drawRatio <= 1.3 ? "true" : "false")
       << ", \"undo_frame_ms\": " << undo << ", \"clear_frame_ms\": " << clear
       << ", \"undo_after_growth_ms\": " << growthUndo << ", \"undo_after_growth_old_way_over_now\": " << growthRatio
       << ", \"undo_over_a_drawing_frame\": " << undo / std::max(field(b5000, "drawing_median_ms"), 1e-6)
       << ", \"page_turn_p99_over_a_drawing_frame\": " << turnP99 / std::max(field(b50, "drawing_median_ms"), 1e-6)
       << ", \"undo_and_clear_within_one_frame\": " << (undo >= 0 && clear >= 0 && std::max(undo, clear) <= 16.7 ? "true" : "false")
       << "}\n}\n";
    std::fputs(js.str().c_str(), stdout);
    if (!out.empty()) std::ofstream(out) << js.str();
    fs::remove_all(gRunFolder);
    return 0;
}
