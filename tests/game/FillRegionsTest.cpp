// The paint bucket's regions on small drawn grids: a closed outline keeps its inside
// apart from its outside, a gap of up to 4 cells does not join them and a wider one
// does, the regions reach up to the lines again, and a tap on a line finds the nearest.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/boards/FillRegions.h"

using boards::FillRegions;

namespace {

constexpr int kW = 60, kH = 50;

struct Grid {
    std::vector<std::uint8_t> open = std::vector<std::uint8_t>(kW * kH, 1);
    std::vector<std::uint8_t> line = std::vector<std::uint8_t>(kW * kH, 0);
    void lineAt(int x, int y) { line[static_cast<std::size_t>(y) * kW + x] = 1; }
    // A square outline two cells thick from (10, 10) to (40, 40), with a gap of `gap`
    // cells in its left side.
    void square(int gap) {
        for (int i = 10; i <= 40; ++i)
            for (int t = 0; t < 2; ++t) {
                lineAt(i, 10 + t);
                lineAt(i, 39 + t);
                lineAt(39 + t, i);
                if (i < 24 || i >= 24 + gap) lineAt(10 + t, i);
            }
    }
    FillRegions regions() const { return FillRegions::build(kW, kH, open, line); }
};

}  // namespace

TEST(FillRegionsTest, AGapUpToFourCellsKeepsTheInsideApartAndAWiderOneJoinsIt) {
    struct Case {
        int gap;
        bool apart;
    };
    for (Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{4, true}, Case{6, false}, Case{9, false}}) {
        Grid grid;
        grid.square(c.gap);
        const FillRegions regions = grid.regions();
        const int inside = regions.labelOf(25, 25), outside = regions.labelOf(2, 2);
        ASSERT_NE(inside, 0) << "gap " << c.gap;
        ASSERT_NE(outside, 0) << "gap " << c.gap;
        EXPECT_EQ(inside != outside, c.apart) << "gap " << c.gap;
        if (!c.apart) continue;
        // The inside reaches the line again after the widening: every open cell inside
        // the square, next to the line too, belongs to it.
        std::size_t cells = 0;
        for (int y = 12; y < 39; ++y)
            for (int x = 12; x < 39; ++x) {
                EXPECT_EQ(regions.labelOf(x, y), inside) << "cell " << x << "," << y << " gap " << c.gap;
                ++cells;
            }
        // ... and at most the gap's own cells beyond it.
        EXPECT_LE(regions.cellsOf(inside), cells + 2u * c.gap * 5u) << "gap " << c.gap;
        // The runs cover exactly the region's cells.
        std::size_t counted = 0;
        for (const FillRegions::Run& run : regions.runsOf(inside))
            for (int x = run.x0; x < run.x1; ++x) {
                EXPECT_EQ(regions.labelOf(x, run.y), inside);
                ++counted;
            }
        EXPECT_EQ(counted, regions.cellsOf(inside));
    }
}

TEST(FillRegionsTest, ATapOnALineFillsTheNearestRegionAndShutCellsFillNothing) {
    Grid grid;
    grid.square(0);
    // Cells outside the area hold no region.
    for (int y = 0; y < kH; ++y) grid.open[static_cast<std::size_t>(y) * kW + 55] = 0;
    const FillRegions regions = grid.regions();
    const int inside = regions.labelOf(25, 25);
    EXPECT_EQ(regions.labelOf(10, 25), 0) << "a line cell";
    EXPECT_EQ(regions.regionAt({11.9f, 25.5f}), inside) << "on the line's inner edge: the inside";
    EXPECT_EQ(regions.regionAt({10.1f, 25.5f}), regions.labelOf(2, 2)) << "on its outer edge: the outside";
    EXPECT_EQ(regions.labelOf(55, 5), 0);
    EXPECT_EQ(regions.regionAt({-30.0f, 5.0f}), 0) << "far off the grid";
    EXPECT_EQ(regions.largest(), regions.labelOf(2, 2));
}

TEST(FillRegionsTest, ASliverNarrowerThanTheWideningIsARegionOfItsOwn) {
    Grid grid;
    // Two lines two cells apart from top to bottom: the widening shuts the strip between.
    for (int y = 0; y < kH; ++y) {
        grid.lineAt(20, y);
        grid.lineAt(23, y);
    }
    const FillRegions regions = grid.regions();
    const int strip = regions.labelOf(21, 25);
    EXPECT_NE(strip, 0);
    EXPECT_EQ(regions.labelOf(22, 3), strip);
    EXPECT_NE(strip, regions.labelOf(5, 5));
    EXPECT_NE(strip, regions.labelOf(40, 5));
    EXPECT_NE(regions.labelOf(5, 5), regions.labelOf(40, 5));
    EXPECT_TRUE(FillRegions::build(0, 0, {}, {}).empty());
    EXPECT_TRUE(FillRegions::build(kW, kH, grid.open, {}).empty()) << "sizes that do not match: no regions";
}
