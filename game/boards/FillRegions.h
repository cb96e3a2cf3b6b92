// FillRegions: the colouring board's paint-bucket regions, worked out once per picture.
//
// The grid is the colouring area's (one cell a point, the strokes' coordinates: cell
// (x, y) covers x..x+1, y..y+1, y up). A cell is open when paint may go there (the
// area lets it through) and it is not under a line of the line drawing. The lines are
// first widened by `closeRadius` cells, so that a gap in a line of up to twice that
// does not join the areas on its two sides; the areas found then are grown back over
// the widened band, up to the lines, each cell going to the nearest area. Open cells
// that no area reaches (slivers narrower than the widening) form areas of their own.
//
// A region is kept as its rows' runs of cells, so that a fill is a handful of
// segments drawn in the frame of the tap. Main thread only; no engine state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace boards {

class FillRegions {
public:
    // A row's run of cells of one region: cells x0..x1-1 of row y.
    struct Run {
        int y = 0;
        int x0 = 0;
        int x1 = 0;
    };

    // Widening of the lines, in cells: closes gaps in a line of up to 4 points.
    static constexpr int kCloseRadius = 2;
    // How far from a tap on a line (cells) the nearest region is looked for.
    static constexpr int kReach = 4;

    FillRegions() = default;

    // `open` and `line` hold width * height cells, row 0 the bottom one: open is 1 where
    // paint may go, line is 1 under a line.
    static FillRegions build(int width, int height, const std::vector<std::uint8_t>& open,
                             const std::vector<std::uint8_t>& line, int closeRadius = kCloseRadius);
    // The regions of a lesson picture, from its colouring area and its line drawing (full
    // paths), placed as the board places them. Empty (every tap fills nothing) when the
    // area cannot be read; without a line drawing the whole area is one region. `error`
    // names what was missing.
    static FillRegions forPicture(const std::string& areaPath, const std::string& linePath, std::string* error,
                                  int closeRadius = kCloseRadius);

    bool empty() const { return runs_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Regions are numbered 1..count(); 0 is no region.
    int count() const { return static_cast<int>(runs_.size()); }
    // The region under `p` (the strokes' coordinates), else the nearest within kReach
    // cells, else 0.
    int regionAt(engine::Vec2 p) const;
    // The runs of region `region` (1..count()), bottom row first.
    const std::vector<Run>& runsOf(int region) const;
    // The region of cell (x, y); 0 outside the grid or under a line.
    int labelOf(int x, int y) const;
    // The region with the most cells.
    int largest() const;
    std::size_t cellsOf(int region) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> labels_;
    std::vector<std::vector<Run>> runs_;  // [region - 1]
};

}  // namespace boards
