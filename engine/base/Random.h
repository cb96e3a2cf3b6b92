// The engine's uniform random source: one generator for the whole game, seeded by the
// shell (`--seed N`, or a fixed seed in headless runs so that they repeat exactly).
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

// Restarts the sequence. The same seed yields the same numbers on every platform.
void seedRandom(std::uint32_t seed);
// A uniform float in [0, 1).
float random01();
// A uniform integer in [low, high], both included; asserts low <= high.
int randomInt(int low, int high);

}  // namespace engine
