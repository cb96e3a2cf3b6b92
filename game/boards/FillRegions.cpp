/*
 * Splits a picture's paintable cells into numbered regions and answers which region a tap belongs
 * to. forPicture() turns two images into an open mask and a line mask, and build() labels the
 * cells by flood filling and then gathers each region's cells into runs. The queries afterwards
 * only read labels_ and runs_, which describe the same regions: label k owns runs_[k - 1], and
 * label 0 means no region. Cells are stored row by row from the bottom, while image rows are read
 * from the top, so forPicture() flips y.
 */
#include "game/boards/FillRegions.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Image.h"
#include "lesson-format/Placements.h"

namespace boards {

namespace {

// A line drawing's pixel counts as line from this alpha on (its soft edge stays paintable,
// and the outline drawn above the paint covers it).
constexpr int kLineAlpha = 128;

// Calls visit(j) for each of the 4 neighbours j of cell i that lie on the grid.
template <typename Visit>
void forEachNeighbour(int i, int width, int height, Visit&& visit) {
    // Cells are numbered row by row, so the edge tests stop a step from wrapping: at width 5, cell
    // 5 is (0, 1), and 5 - 1 would be the far end of the row below.
    const int x = i % width, y = i / width;
    if (x > 0) visit(i - 1);
    if (x + 1 < width) visit(i + 1);
    if (y > 0) visit(i - width);
    if (y + 1 < height) visit(i + width);
}

// A lasting empty list, so that runsOf() can return a reference even for a number that is no
// region.
const std::vector<FillRegions::Run>& noRuns() {
    static const std::vector<FillRegions::Run> none;
    return none;
}

}  // namespace

// Works in four passes: widen the lines, flood the areas left between them, grow those areas back
// up to the real lines, then number what is still unlabelled. Bad sizes give an empty result,
// since the loops index both masks without further checks.
FillRegions FillRegions::build(int width, int height, const std::vector<std::uint8_t>& open,
                               const std::vector<std::uint8_t>& line, int closeRadius) {
    FillRegions r;
    if (width <= 0 || height <= 0) return r;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (open.size() != n || line.size() != n) return r;
    r.width_ = width;
    r.height_ = height;

    // The lines widened by a disc of closeRadius cells.
    std::vector<std::uint8_t> closed(line);
    // Holds the offsets of the disc without its centre; radius 2 gives 12. If a line stops at x =
    // 3 and resumes at x = 8, cells 4 to 7 are the gap: one end covers 4 and 5, the other 6 and 7,
    // and the gap is shut. A gap of five would leave one cell open.
    std::vector<std::pair<int, int>> disc;
    for (int dy = -closeRadius; dy <= closeRadius; ++dy)
        for (int dx = -closeRadius; dx <= closeRadius; ++dx)
            if (dx * dx + dy * dy <= closeRadius * closeRadius && (dx || dy)) disc.emplace_back(dx, dy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!line[static_cast<std::size_t>(y) * width + x]) continue;
            // Only a line cell beside a non-line cell widens anything.
            const bool edge = (x > 0 && !line[y * width + x - 1]) || (x + 1 < width && !line[y * width + x + 1]) ||
                              (y > 0 && !line[(y - 1) * width + x]) || (y + 1 < height && !line[(y + 1) * width + x]);
            if (!edge) continue;
            for (auto [dx, dy] : disc) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && u < width && v >= 0 && v < height) closed[static_cast<std::size_t>(v) * width + u] = 1;
            }
        }

    std::vector<std::int32_t>& labels = r.labels_;
    labels.assign(n, 0);
    std::vector<std::int32_t> queue;
    // A cell is labelled as it is queued and so enters at most once per pass; n entries are
    // enough.
    queue.reserve(n);
    int next = 0;
    // Gives the seed's whole connected area the next number. The wall is a parameter because the
    // first pass stops at the widened lines and the last one at the real lines.
    auto flood = [&](std::size_t seed, const std::vector<std::uint8_t>& wall) {
        labels[seed] = ++next;
        queue.clear();
        queue.push_back(static_cast<std::int32_t>(seed));
        for (std::size_t head = 0; head < queue.size(); ++head) {
            forEachNeighbour(queue[head], width, height, [&](int j) {
                if (!labels[j] && open[j] && !wall[j]) {
                    labels[j] = next;
                    queue.push_back(j);
                }
            });
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        if (!labels[i] && open[i] && !closed[i]) flood(i, closed);

    // Grow the areas back over the widened band, nearest first, never across a line.
    queue.clear();
    // All labelled cells start in the queue at distance 0, so first in, first out reaches
    // unlabelled cells in order of distance, and each takes the label of the area that gets there
    // first.
    for (std::size_t i = 0; i < n; ++i)
        if (labels[i]) queue.push_back(static_cast<std::int32_t>(i));
    std::vector<std::uint8_t> steps(n, 0);
    // Limits the growth to 5 steps at radius 2, so an area does not run far along a narrow
    // channel. The counter is one byte, which is enough for a closeRadius up to 127, where the
    // limit is 255.
    const int maxSteps = 2 * closeRadius + 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        if (steps[i] >= maxSteps) continue;
        forEachNeighbour(i, width, height, [&](int j) {
            // Tests the real lines and not the widened ones, as the band between the two is just
            // what has to be regained.
            if (!labels[j] && open[j] && !line[j]) {
                labels[j] = labels[i];
                steps[j] = static_cast<std::uint8_t>(steps[i] + 1);
                queue.push_back(j);
            }
        });
    }
    // Slivers no area reached.
    for (std::size_t i = 0; i < n; ++i)
        if (!labels[i] && open[i] && !line[i]) flood(i, line);

    r.runs_.assign(static_cast<std::size_t>(next), {});
    for (int y = 0; y < height; ++y) {
        const std::int32_t* row = labels.data() + static_cast<std::size_t>(y) * width;
        // Each pass takes one stretch of equal labels. A row 1 1 0 2 2 2 gives region 1 the run
        // 0..2 and region 2 the run 3..6, ends excluded; the 0 is skipped.
        for (int x = 0; x < width;) {
            const int label = row[x];
            int end = x + 1;
            while (end < width && row[end] == label) ++end;
            if (label) r.runs_[static_cast<std::size_t>(label - 1)].push_back(Run{y, x, end});
            x = end;
        }
    }
    return r;
}

FillRegions FillRegions::forPicture(const std::string& areaPath, const std::string& linePath, std::string* error,
                                    int closeRadius) {
    std::string why;
    const engine::Image area = engine::Image::load(areaPath, &why);
    if (!area.valid()) {
        if (error) *error = why;
        return {};
    }
    const int w = area.width(), h = area.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint8_t> open(n, 0), line(n, 0);
    // Cell row 0 is the bottom one, so it reads the image's last row: at height 100, y = 0 reads
    // row 99. Any alpha above 0 counts as open.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) open[static_cast<std::size_t>(y) * w + x] = area.pixel(x, h - 1 - y).a > 0;

    // A missing drawing is not fatal: the line mask stays all zero, and the regions are still
    // built although `error` is filled in.
    const engine::Image drawing = linePath.empty() ? engine::Image() : engine::Image::load(linePath, &why);
    if (drawing.valid()) {
        // The line drawing's pixel under each cell's centre, both placed as the board does.
        constexpr lessonformat::Placement areaAt = lessonformat::colouringAreaPlacement();
        constexpr lessonformat::Placement lineAt = lessonformat::lineDrawingPlacement();
        const double s = lineAt.scale;
        // The drawing's bottom-left corner on the board. For example, position 400, anchor 0.5,
        // width 1000 and scale 0.5 give 400 - 250 = 150.
        const double cornerX = lineAt.position.x - lineAt.anchor.x * drawing.width() * s;
        const double cornerY = lineAt.position.y - lineAt.anchor.y * drawing.height() * s;
        const lessonformat::Point origin = areaAt.bottomLeft();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Goes from the cell's centre to a drawing pixel by undoing placement and scale.
                // With the corner at 150, scale 0.5 and an origin of 0, cell x = 200 gives (200.5
                // - 150) / 0.5 = 101.
                const double u = (origin.x + x + 0.5 - cornerX) / s, v = (origin.y + y + 0.5 - cornerY) / s;
                const int px = static_cast<int>(std::floor(u));
                const int py = drawing.height() - 1 - static_cast<int>(std::floor(v));
                line[static_cast<std::size_t>(y) * w + x] = drawing.pixel(px, py).a >= kLineAlpha;
            }
    } else if (error) {
        *error = why.empty() ? "no line drawing" : why;
    }
    return build(w, h, open, line, closeRadius);
}

int FillRegions::labelOf(int x, int y) const {
    // regionAt() relies on this check, as its search may probe cells beyond the grid's edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return labels_[static_cast<std::size_t>(y) * width_ + x];
}

int FillRegions::regionAt(engine::Vec2 p) const {
    // Rounds down instead of cutting off the fraction, so -0.3 becomes cell -1, outside the grid,
    // and not cell 0.
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (int label = labelOf(x, y)) return label;
    // Starts at 17, so squared distances up to 16 qualify and the search covers a disc: offset (4,
    // 0) is accepted, (4, 1) is not. On a tie the cell met first stays, which is the one in the
    // lower row, then further left.
    int best = 0, bestDistance = kReach * kReach + 1;
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int d = dx * dx + dy * dy;
            if (d < bestDistance)
                if (int label = labelOf(x + dx, y + dy)) {
                    best = label;
                    bestDistance = d;
                }
        }
    return best;
}

const std::vector<FillRegions::Run>& FillRegions::runsOf(int region) const {
    if (region < 1 || region > count()) return noRuns();
    return runs_[static_cast<std::size_t>(region - 1)];
}

std::size_t FillRegions::cellsOf(int region) const {
    std::size_t cells = 0;
    // An unknown region has an empty list here and so counts 0 cells.
    for (const Run& run : runsOf(region)) cells += static_cast<std::size_t>(run.x1 - run.x0);
    return cells;
}

int FillRegions::largest() const {
    int best = 0;
    std::size_t most = 0;
    // The strict comparison lets the lowest number win among equals; without regions the result is
    // 0.
    for (int i = 1; i <= count(); ++i)
        if (std::size_t c = cellsOf(i); c > most) {
            most = c;
            best = i;
        }
    return best;
}

}  // namespace boards
