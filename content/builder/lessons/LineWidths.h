// Line widths of pictures that are demonstrated by walking their checkpoints: the game
// draws piece k of such a picture with the pen radius penWidth + 1.7, where penWidth comes
// from its built-in table (category digit, picture number, piece). The builder draws those
// pieces' lines at radius penWidth, so the walking pen covers them with 1.7 points to spare.
#pragma once

#include <optional>

namespace content {

// The table's entry, or nothing where the table has none.
std::optional<double> tablePenWidth(int category, int picture, int piece);

// The width the game uses for a piece: the entry, else the previous piece's width; empty
// when no piece so far had an entry (the builder refuses such pictures in that mode).
std::optional<double> walkPenWidth(int category, int picture, int piece);

inline constexpr double kWalkPenExtra = 1.7;

}  // namespace content
