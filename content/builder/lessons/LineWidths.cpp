/*
 * Finds the pen width of a picture's piece from a table written out as code. One function looks up
 * a single entry by category, picture and piece; the other calls it for the pieces in turn to fill
 * gaps.
 */
#include "content/builder/lessons/LineWidths.h"

namespace content {

std::optional<double> tablePenWidth(int c, int p, int k) {
    if (k < 1 || k > 4) return std::nullopt;
    struct Row { double w[4]; };
    auto pick = [k](Row r) -> std::optional<double> {
        double v = r.w[k - 1];
        if (v < 0) return std::nullopt;
        return v;
    };
    // A negative width marks a piece without an entry, which pick turns into an empty result.
    constexpr double kNone = -1;
    if (c == 2) {
        if (p == 4) return pick({{7, 9, 3.1, 7}});
        if (p == 5) return pick({{7, 9, 5, kNone}});
        if (p == 6 || p == 7) return pick({{7, 7, 5, 5}});
        if (p == 8) return pick({{7, 5, 5, 5}});
    } else if (c == 3) {
        if (p == 2) return pick({{7, 9, 5, 7}});
        if (p == 3) return pick({{7, 9, 5, kNone}});
        if (p == 4 || p == 5) return pick({{7, 7, 5, 5}});
        if (p >= 6 && p <= 8) return pick({{7, 5, 5, 5}});
    } else if (c >= 4 && c <= 6) {
        if (p == 2) return pick({{7, 9, 5, 7}});
        if (p == 3) return pick({{7, 9, 5, kNone}});
        if (p == 4) return pick({{7, 7, 5, 5}});
        if (p == 5) return pick({{5, 7, 3, 5}});
        if (p == 6) {
            if (c == 4) return pick({{7, 5, 4, 5}});
            if (c == 5) return pick({{7, 5, 5, 3}});
            return pick({{7, 5, 5, 5}});
        }
        if (p == 7 || p == 8) return pick({{7, 5, 5, 5}});
    }
    return std::nullopt;
}

std::optional<double> walkPenWidth(int c, int p, int k) {
    std::optional<double> width;
    // Later entries overwrite earlier ones and gaps change nothing: for category 2, picture 5,
    // pieces 1 to 4 give 7, 9, 5 and 5.
    for (int i = 1; i <= k; ++i)
        if (auto w = tablePenWidth(c, p, i)) width = w;
    return width;
}

}  // namespace content
