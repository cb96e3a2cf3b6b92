// The monkey's random numbers: one seed, one stream; seeds next to each other (a run's
// relaunches take them one after another) give streams that share nothing, so a
// relaunch plays new events instead of the last launch's again, one step later.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/headless/Monkey.h"

namespace {

std::vector<std::uint64_t> stream(std::uint64_t seed, int n) {
    platform::MonkeyRandom random(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random.next());
    return out;
}

TEST(MonkeyRandom, TheSameSeedGivesTheSameStream) {
    EXPECT_EQ(stream(7, 500), stream(7, 500));
    EXPECT_NE(stream(7, 500), stream(8, 500));
}

TEST(MonkeyRandom, NearbySeedsShareNoNumberAmongTheirFirstThousands) {
    std::unordered_map<std::uint64_t, std::uint64_t> seen;  // number -> the seed that drew it
    for (std::uint64_t seed : {0ull, 1ull, 2ull, 3ull, 100001ull, 100002ull, 101001ull, 200001ull}) {
        for (std::uint64_t n : stream(seed, 4000)) {
            const auto [at, fresh] = seen.emplace(n, seed);
            EXPECT_TRUE(fresh || at->second == seed) << "seeds " << at->second << " and " << seed << " share " << n;
            if (!fresh && at->second != seed) return;
        }
    }
}

TEST(MonkeyRandom, UnitStaysInItsRangeAndSpreadsOverIt) {
    platform::MonkeyRandom random(42);
    int low = 0, high = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = random.unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        low += u < 0.1;
        high += u >= 0.9;
    }
    EXPECT_GT(low, 800);
    EXPECT_GT(high, 800);
}

}  // namespace
