#include "platform/headless/HeadlessRunner.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "platform/headless/StateFile.h"

namespace platform {

HeadlessRunner::HeadlessRunner(engine::Engine& engine, engine::Application& app, HeadlessOptions options)
    : engine_(engine), app_(app), options_(std::move(options)) {}

int HeadlessRunner::run(const std::vector<ScriptCommand>& script) {
    if (std::optional<ScriptFailure> failure = playScript(script, *this)) {
        std::fprintf(stderr, "%s\n", formatScriptError(options_.scriptFile, {failure->line, failure->message}).c_str());
        return 1;
    }
    return 0;
}

engine::Node* HeadlessRunner::runningScene() const { return nullptr; }

void HeadlessRunner::drawFrame() {
    engine_.draw(runningScene(), engine::Size(1136.0f, 640.0f));
}

void HeadlessRunner::runFrame() {
    clock_.advance();
    engine_.tick(FixedClock::kStep);
    engine::Renderer* renderer = engine_.services().renderer;
    if (!options_.fast) {
        drawFrame();
        engine_.view()->present();
    } else if (renderer->hasOffscreenWork()) {
        renderer->runOffscreenWork();  // a save or a render target cannot wait for a shot
    }
    // Saves finish within their frame, so their completions run at the same frame in
    // every run.
    renderer->waitForSaves();
}

// Until the stage exists there is nothing that takes input; say so once.
static void inputNotWired() {
    static bool said = false;
    if (!said) DL_LOGW("headless", "this build has no stage yet: script input is dropped");
    said = true;
}

void HeadlessRunner::touchDown(engine::Vec2) { inputNotWired(); }
void HeadlessRunner::touchMove(engine::Vec2) { inputNotWired(); }
void HeadlessRunner::touchUp(engine::Vec2) { inputNotWired(); }
void HeadlessRunner::backKey() { inputNotWired(); }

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

std::optional<engine::Vec2> HeadlessRunner::findNodeCentre(const std::string&) { return std::nullopt; }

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
    // Drawn afresh: with --fast the last frame may not have been drawn at all.
    drawFrame();
    engine::Image image = engine_.services().renderer->readPixels();
    // The screen shows colours, not the framebuffer's alpha: store the picture opaque.
    std::uint8_t* px = image.data();
    for (std::size_t i = 3; i < image.byteSize(); i += 4) px[i] = 255;
    image.setPremultiplied(false);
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
    const std::string json = buildStateJson(sources);
    return engine::writeFileAtomically(path, json.data(), json.size(), &error);
}

}  // namespace platform
