// The state file of a headless run: one JSON object that tests assert on.
//   frame     frames run since launch
//   stage     the frame loop (running, frames ticked, interval) and the canvas on the
//             screen (design size, frame size)
//   scene     the running scene's class, then the classes of its layers (its direct
//             children that are layers), in child order
//   tree      the running scene and every node under it, children nested in child order
//             (a clipping node's stencil under "stencil")
//   settings  every stored key with its typed value
//   audio     volumes, the music playing, the effects played so far
//   host      the host calls made so far
//   files     the writable folder's files with their sizes
// A section whose service is missing is null (scene and tree: no running scene).
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class FileSystem;
class HostCallLog;
class Node;
class Settings;
class Stage;
struct AudioRecord;
}  // namespace engine

namespace platform {

class JsonWriter;

struct StateSources {
    std::uint64_t frame = 0;
    const engine::Stage* stage = nullptr;
    const engine::Node* scene = nullptr;
    const engine::Settings* settings = nullptr;
    const engine::AudioRecord* audio = nullptr;
    const engine::HostCallLog* host = nullptr;
    engine::FileSystem* files = nullptr;
};

std::string buildStateJson(const StateSources& sources);

// One node and its subtree as a JSON object (the "tree" entries).
void writeNodeTree(JsonWriter& json, const engine::Node& node);

}  // namespace platform
