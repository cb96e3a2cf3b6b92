#include "platform/headless/HeadlessRunner.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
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

void HeadlessRunner::runFrame() {
    clock_.advance();
    engine_.tick(FixedClock::kStep);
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
    error = "screenshots need the renderer, which this build does not have yet";
    return false;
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
    const std::string json = buildStateJson(sources);
    return engine::writeFileAtomically(path, json.data(), json.size(), &error);
}

}  // namespace platform
