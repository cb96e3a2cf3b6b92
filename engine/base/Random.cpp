#include "engine/base/Random.h"

#include <cassert>
#include <random>

namespace engine {
namespace {

// the standard fixes mt19937 to the bit, so its output is the same everywhere;
// the distributions are not, which is why the conversions below are written out.
std::mt19937& generator() {
    static std::mt19937 gen(5489u);
    return gen;
}

}  // namespace

void seedRandom(std::uint32_t seed) { generator().seed(seed); }

float random01() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

int randomInt(int low, int high) {
    assert(low <= high);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    // Multiply-shift keeps the bias below 2^-32 without a loop.
    const std::uint64_t r = (static_cast<std::uint64_t>(generator()()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(r));
}

}  // namespace engine
