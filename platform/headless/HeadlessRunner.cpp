#include "platform/headless/HeadlessRunner.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/headless/NodeFinder.h"
#include "platform/headless/StateFile.h"

namespace platform {

HeadlessRunner::HeadlessRunner(engine::Engine& engine, engine::Application& app, HeadlessOptions options)
    : engine_(engine), app_(app), options_(std::move(options)), stats_(FrameStats::fromEnvironment()) {
    engine_.stage().setRenderHook([this](engine::Node* scene) {
        if (options_.fast || !engine_.view()) return;
        // As in the window: a frame that shows nothing new is not drawn. Shots draw
        // afresh, so the pictures do not depend on it.
        if (!engine_.drawIfChanged(scene)) return;
        engine_.view()->present();
        // The offscreen surface's present hands nothing to the driver: without this a
        // software driver queues frame after frame.
        engine_.services().renderer->waitForGpu();
        presented_ = true;
    });
}

HeadlessRunner::~HeadlessRunner() { engine_.stage().setRenderHook({}); }

int HeadlessRunner::run(const std::vector<ScriptCommand>& script) {
    if (std::optional<ScriptFailure> failure = playScript(script, *this)) {
        std::fprintf(stderr, "%s\n", formatScriptError(options_.scriptFile, {failure->line, failure->message}).c_str());
        return 1;
    }
    return 0;
}

engine::Node* HeadlessRunner::runningScene() const { return engine_.stage().runningScene(); }

void HeadlessRunner::runFrame() {
    const double startMs = stats_ ? stats_->sinceLaunchMs() : 0.0;
    clock_.advance();
    presented_ = false;
    engine_.stage().tick(FixedClock::kStep);
    engine::Renderer* renderer = engine_.services().renderer;
    if (stats_) stats_->frame(stats_->sinceLaunchMs() - startMs, presented_, runningScene());
    if (!renderer) return;  // a run without a surface (tests of the logic alone)
    // A save or a render target cannot wait for the next drawn frame.
    if (options_.fast && renderer->hasOffscreenWork() && engine_.stage().isFrameLoopRunning())
        renderer->runOffscreenWork();
    // Picture loads and saves finish within their frame, so that their completions run
    // at the same frame in every run.
    engine_.services().textures->waitForDecodes();
    renderer->waitForSaves();
}

// Script points are canvas points; they enter where the mouse does, as screen points.
void HeadlessRunner::touchDown(engine::Vec2 canvas) {
    engine::Stage& s = engine_.stage();
    s.touchDown(s.canvasToScreen(canvas));
}
void HeadlessRunner::touchMove(engine::Vec2 canvas) {
    engine::Stage& s = engine_.stage();
    s.touchMove(s.canvasToScreen(canvas));
}
void HeadlessRunner::touchUp(engine::Vec2 canvas) {
    engine::Stage& s = engine_.stage();
    s.touchUp(s.canvasToScreen(canvas));
}
void HeadlessRunner::backKey() {
    engine_.stage().keyPressed(engine::KeyCode::Back);
    engine_.stage().keyReleased(engine::KeyCode::Back);
}

void HeadlessRunner::enterBackground() {
    if (background_) return;
    background_ = true;
    app_.onEnterBackground();
}

void HeadlessRunner::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.onEnterForeground();
}

std::optional<engine::Vec2> HeadlessRunner::findNodeCentre(const std::string& name) {
    engine::Node* scene = runningScene();
    if (!scene) return std::nullopt;
    const engine::Rect screen(engine::Vec2(), engine_.stage().visibleSize());
    return findVisibleNodeCentre(*scene, name, &screen);
}

std::string HeadlessRunner::outPath(const std::string& name, const char* extension, std::string& error) const {
    if (options_.outDir.empty()) {
        error = "no out folder (give --out DIR)";
        return {};
    }
    return options_.outDir + "/" + name + extension;
}

bool HeadlessRunner::writeShot(const std::string& name, std::string& error) {
    std::string path = outPath(name, ".png", error);
    if (path.empty()) return false;
    if (!engine_.view()) {
        error = "there is no surface to take a picture of";
        return false;
    }
    // Drawn afresh: with --fast the last frame may not have been drawn at all.
    engine_.draw(runningScene());
    engine::Image image = engine_.services().renderer->readPixels();
    // The screen shows colours, not the framebuffer's alpha: store the picture opaque.
    std::uint8_t* px = image.data();
    for (std::size_t i = 3; i < image.byteSize(); i += 4) px[i] = 255;
    image.setPremultiplied(false);
    if (stats_) stats_->memory(name);
    return engine::writePngFile(path, image, &error);
}

bool HeadlessRunner::writeState(const std::string& name, std::string& error) {
    std::string path = outPath(name, ".json", error);
    if (path.empty()) return false;
    StateSources sources;
    sources.frame = clock_.frames();
    engine::Context& services = engine_.services();
    sources.settings = services.settings;
    sources.audio = services.audio ? &services.audio->record() : nullptr;
    sources.files = services.files;
    sources.host = options_.hostLog;
    sources.scene = runningScene();
    sources.stage = &engine_.stage();
    const std::string json = buildStateJson(sources);
    return engine::writeFileAtomically(path, json.data(), json.size(), &error);
}

}  // namespace platform
