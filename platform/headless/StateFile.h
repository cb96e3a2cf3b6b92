// The state file of a headless run: one JSON object that tests assert on.
//   scene     class names of the running scene's layers
//   tree      every node of the running scene, children nested
//   settings  every stored key with its typed value
//   audio     volumes, the music playing, the effects played so far
//   host      the host calls made so far
//   files     the writable folder's files with their sizes
//   frame     frames run since launch
// A section whose service the engine does not run is null.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

std::string buildStateJson(engine::Engine& engine, std::uint64_t frame);

}  // namespace platform
