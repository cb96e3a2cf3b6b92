/*
 * Answers the page's questions about the running game through exported C functions.
 * setInspectedEngine() supplies the engine and host log, the count functions advance the two frame
 * counters, and the queries only read these. Both text queries answer through gReply, so each call
 * overwrites the previous answer.
 */
#include "platform/web/WebQueries.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/app/Context.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "platform/headless/NodeFinder.h"
#include "platform/headless/StateFile.h"

namespace platform {
namespace {

engine::Engine* gEngine = nullptr;
const engine::HostCallLog* gHostLog = nullptr;
std::uint64_t gFrames = 0;
std::uint64_t gDrawnFrames = 0;
std::string gReply;  // the last answer: JavaScript copies it out before the next call

}  // namespace

void setInspectedEngine(engine::Engine* engine, const engine::HostCallLog* hostLog) {
    gEngine = engine;
    gHostLog = hostLog;
}

void countInspectedFrame() { ++gFrames; }
void countDrawnFrame() { ++gDrawnFrames; }

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dl_state() {
    using namespace platform;
    // The answer while no engine is set: valid JSON, so a caller can parse it either way.
    gReply = "null";
    if (!gEngine) return gReply.c_str();
    engine::Context& services = gEngine->services();
    StateSources sources;
    sources.frame = gFrames;
    sources.settings = services.settings;
    sources.audio = services.audio ? &services.audio->record() : nullptr;
    sources.files = services.files;
    sources.host = gHostLog;
    sources.scene = gEngine->stage().runningScene();
    sources.stage = &gEngine->stage();
    gReply = buildStateJson(sources);
    return gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* dl_node_centre(const char* name) {
    using namespace platform;
    // Cleared first, so each early return below gives the empty answer and not the previous one.
    gReply.clear();
    if (!gEngine || !name) return gReply.c_str();
    engine::Node* scene = gEngine->stage().runningScene();
    if (!scene) return gReply.c_str();
    const engine::Rect screen(engine::Vec2(), gEngine->stage().visibleSize());
    if (std::optional<engine::Vec2> at = findVisibleNodeCentre(*scene, name, &screen)) {
        char text[64];
        // A centre at (568, 320) is written as "568.00 320.00".
        std::snprintf(text, sizeof text, "%.2f %.2f", static_cast<double>(at->x), static_cast<double>(at->y));
        gReply = text;
    }
    return gReply.c_str();
}

// A double arrives in JavaScript as an ordinary number, which a 64-bit integer would not; it is
// exact up to 2^53 frames.
EMSCRIPTEN_KEEPALIVE double dl_frames() { return static_cast<double>(platform::gFrames); }

EMSCRIPTEN_KEEPALIVE double dl_drawn_frames() { return static_cast<double>(platform::gDrawnFrames); }

}  // extern "C"
