// The monkey's own rules. Its random numbers: one seed, one stream; seeds next to each
// other (a run's relaunches take them one after another) give streams that share
// nothing, so a relaunch plays new events instead of the last launch's again, one step
// later. Its gallery grace: a picture may go while the gallery runs or within the grace
// after, even when the folder is looked at only after an event that ran past the grace.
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

// One event of `frames` game frames, the first `gallery` of them with the gallery running
// (frames before `first` were played earlier); `gone` is the frame on which picture
// "5.png" goes (0: it stays). Whether the monkey then takes its going as the gallery's.
struct GraceCase {
    const char* what;
    unsigned long galleryUntil;  // the last frame the gallery runs
    unsigned long eventStart, eventEnd, gone;
    bool allowed;
};

void PrintTo(const GraceCase& c, std::ostream* os) { *os << c.what; }

class GalleryGraceTest : public ::testing::TestWithParam<GraceCase> {};

TEST_P(GalleryGraceTest, APictureGoneWithinTheGraceCountsAsTheGallerys) {
    const GraceCase& c = GetParam();
    platform::GalleryGrace grace;
    bool there = true;
    auto pictures = [&] { return there ? std::set<std::string>{"4.png", "5.png"} : std::set<std::string>{"4.png"}; };
    for (unsigned long f = 1; f < c.eventStart; ++f) grace.frame(f, f <= c.galleryUntil, pictures);
    grace.startEvent();
    for (unsigned long f = c.eventStart; f <= c.eventEnd; ++f) {
        if (f == c.gone) there = false;
        grace.frame(f, f <= c.galleryUntil, pictures);
    }
    EXPECT_EQ(grace.mayHaveGone("5.png", c.eventEnd), c.allowed) << c.what;
    EXPECT_EQ(grace.mayHaveGone("4.png", c.eventEnd), c.allowed && c.eventEnd - c.galleryUntil <= 90) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GalleryGraceTest,
    ::testing::Values(GraceCase{"in the gallery", 100, 50, 100, 80, true},
                      GraceCase{"in the fade, looked at within the grace", 100, 95, 150, 110, true},
                      GraceCase{"in the fade, a long drag looked at after the grace", 100, 95, 200, 110, true},
                      GraceCase{"just before the grace ends", 100, 95, 200, 190, true},
                      GraceCase{"just after the grace ends", 100, 95, 200, 191, false},
                      GraceCase{"an event begun after the grace", 100, 195, 300, 250, false},
                      GraceCase{"no gallery at all", 0, 1, 300, 20, false}));

}  // namespace
