/*
 * Turns the game's current state into one JSON text. buildStateJson opens the root object and
 * passes a single JsonWriter by reference to a helper for each section after the frame number, so
 * the order of writer calls is the order of the output and each helper must close what it opens.
 * The helpers read straight from the engine objects they are given and keep nothing between calls.
 * The scene pointer feeds two sections: a flat list of class names and the recursive node tree.
 */
#include "platform/headless/StateFile.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <variant>

#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioRecord.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCallLog.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"
#include "platform/headless/JsonWriter.h"
#include "platform/sdl/NodeNames.h"

namespace platform {

namespace {

std::string className(const engine::Node& node) { return nodeClassName(node); }

void writeScene(JsonWriter& json, const engine::Node& scene) {
    json.beginArray();
    json.value(std::string_view(className(scene)));
    // The cast also accepts classes derived from Layer, and the name written is the child's own
    // class. Children that are not layers are left out here but still show up in the tree section.
    for (const engine::Node* child : scene.children())
        if (dynamic_cast<const engine::Layer*>(child)) json.value(std::string_view(className(*child)));
    json.endArray();
}

void writeStage(JsonWriter& json, const engine::Stage& stage) {
    json.beginObject();
    json.boolean("frameLoopRunning", stage.isFrameLoopRunning());
    json.boolean("ended", stage.hasEnded());
    // This count comes from the stage itself, whereas the root's "frame" is whatever number the
    // caller put into StateSources, so the two may differ.
    json.integer("frames", static_cast<long long>(stage.frameCount()));
    json.number("frameInterval", static_cast<double>(stage.frameInterval()));
    json.size("designSize", stage.designResolution());
    json.size("frameSize", stage.frameSize());
    json.endObject();
}

void writeSettings(JsonWriter& json, const engine::Settings& settings) {
    json.beginObject();
    for (const auto& [key, entry] : settings.entries()) {
        json.key(key);
        // The branch is picked at compile time from the exact type of the stored value, so a bool
        // stays a JSON boolean and an int a number. Other types fall to the last branch and must
        // convert to string_view: adding a double to the settings variant, for example, would not
        // compile until it gets a branch here.
        std::visit([&json](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) json.value(v);
            else if constexpr (std::is_same_v<T, int>) json.value(static_cast<long long>(v));
            else json.value(std::string_view(v));
        }, entry);
    }
    json.endObject();
}

void writeAudio(JsonWriter& json, const engine::AudioRecord& audio) {
    json.beginObject();
    json.number("effectsVolume", static_cast<double>(audio.effectsVolume));
    json.number("musicVolume", static_cast<double>(audio.musicVolume));
    json.number("voiceVolume", static_cast<double>(audio.voiceVolume));
    json.key("music");
    // An empty path is written as null, so a test can tell "no music" from a file name without
    // comparing strings.
    if (audio.music.empty()) json.null();
    else json.value(std::string_view(audio.music));
    json.boolean("musicPaused", audio.musicPaused);
    json.boolean("musicDucked", audio.musicDucked);
    json.key("effects");
    json.beginArray();
    for (const engine::PlayedEffect& e : audio.effects) {
        json.beginObject();
        json.text("path", e.path);
        json.number("volume", static_cast<double>(e.volume));
        json.boolean("loop", e.loop);
        json.endObject();
    }
    json.endArray();
    json.key("voice");
    json.beginArray();
    // Voice entries have the same type as effects, but their loop field is not written.
    for (const engine::PlayedEffect& e : audio.voice) {
        json.beginObject();
        json.text("path", e.path);
        json.number("volume", static_cast<double>(e.volume));
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void writeFiles(JsonWriter& json, engine::FileSystem& files) {
    json.beginArray();
    for (const engine::WritableFileInfo& f : files.listWritableFiles()) {
        json.beginObject();
        json.text("name", f.name);
        json.integer("size", static_cast<long long>(f.size));
        json.endObject();
    }
    json.endArray();
}

void writeStrings(JsonWriter& json, const std::vector<std::string>& values) {
    json.beginArray();
    for (const std::string& v : values) json.value(std::string_view(v));
    json.endArray();
}

void writeHost(JsonWriter& json, const engine::HostCallLog& log) {
    json.beginObject();
    json.key("opened");
    // This list asks the log for calls with status Done, while the two counts below pass no
    // status. The "calls" array then gives each logged call with its own status and result.
    writeStrings(json, log.argumentsOf(engine::kHostOpenUrl, engine::HostCallStatus::Done));
    json.integer("adsRequested", static_cast<long long>(log.count(engine::kHostDisplayInterstitial)));
    json.integer("languageQueries", static_cast<long long>(log.count(engine::kHostGetLanguage)));
    json.key("calls");
    json.beginArray();
    for (const engine::HostCallRecord& call : log.calls()) {
        json.beginObject();
        json.text("method", call.method);
        json.key("args");
        writeStrings(json, call.args);
        json.text("status", engine::toString(call.status));
        json.text("result", call.result);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

}  // namespace

// Writes the node's common fields, then its own extras, then its children by recursion, so the
// nesting of the output mirrors the scene and the call depth grows with the depth of the tree.
// Hidden nodes are written too, with "visible" false.
void writeNodeTree(JsonWriter& json, const engine::Node& node) {
    json.beginObject();
    json.text("class", className(node));
    json.text("name", node.name());
    json.integer("tag", node.tag());
    json.point("position", node.position());
    json.point("worldPosition", node.worldPosition());
    json.point("anchor", node.anchorPoint());
    json.size("size", node.contentSize());
    json.point("scale", {node.scaleX(), node.scaleY()});
    json.number("rotation", static_cast<double>(node.rotation()));
    json.boolean("visible", node.isVisible());
    json.integer("opacity", node.opacity());
    json.colour("colour", node.color());
    json.integer("localZ", node.localZOrder());
    json.number("globalZ", static_cast<double>(node.globalZOrder()));
    // The node's object is still open here, so what describe writes lands between "globalZ" and
    // "children". An override must write whole key and value pairs and close whatever it opens, or
    // the rest of the tree is misplaced.
    node.describe(json);
    // A clipping node's stencil is no child of it, but what it holds matters (the
    // strokes a lesson has drawn so far).
    if (const auto* clip = dynamic_cast<const engine::ClippingNode*>(&node)) {
        json.key("stencil");
        // The stencil goes through the same function, so its own children and any clipping nodes
        // inside it are written in full. A clipping node without a stencil still gets the key,
        // with null.
        if (clip->stencil()) writeNodeTree(json, *clip->stencil());
        else json.null();
    }
    json.key("children");
    json.beginArray();
    for (const engine::Node* child : node.children()) writeNodeTree(json, *child);
    json.endArray();
    json.endObject();
}

std::string buildStateJson(const StateSources& s) {
    JsonWriter json;
    json.beginObject();
    json.integer("frame", static_cast<long long>(s.frame));

    // Each section writes its key before testing the pointer, so the set of root keys stays the
    // same whichever services are there, and a key is always followed by exactly one value.
    json.key("stage");
    if (s.stage) writeStage(json, *s.stage);
    else json.null();

    json.key("scene");
    if (s.scene) writeScene(json, *s.scene);
    else json.null();

    json.key("tree");
    if (s.scene) writeNodeTree(json, *s.scene);
    else json.null();

    json.key("settings");
    if (s.settings) writeSettings(json, *s.settings);
    else json.null();

    json.key("audio");
    if (s.audio) writeAudio(json, *s.audio);
    else json.null();

    json.key("host");
    if (s.host) writeHost(json, *s.host);
    else json.null();

    json.key("files");
    if (s.files) writeFiles(json, *s.files);
    else json.null();

    json.endObject();
    return json.str();
}

}  // namespace platform
