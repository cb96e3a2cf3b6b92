/*
 * Checks that reseeding with the same number replays random01 exactly, that its values lie in [0,
 * 1), and that randomInt can return both of its bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"

TEST(RandomTest, TheSameSeedRepeatsTheSequenceAndValuesStayInRange) {
    engine::seedRandom(7);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(engine::random01());
    engine::seedRandom(7);
    std::set<int> ints;
    for (int i = 0; i < 100; ++i) {
        float f = engine::random01();
        EXPECT_EQ(f, first[static_cast<std::size_t>(i)]);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    // From -2 to 2 there are five integers, so 2000 draws practically cannot miss one.
    for (int i = 0; i < 2000; ++i) {
        int v = engine::randomInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        ints.insert(v);
    }
    EXPECT_EQ(ints.size(), 5u);  // every value turns up
    engine::seedRandom(8);
    EXPECT_NE(engine::random01(), first[0]);
}
