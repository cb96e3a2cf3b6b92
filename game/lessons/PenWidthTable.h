// The line widths of the checkpoint walk: the pen's base width for a piece of a picture,
// by the category digit (the last character of "classification2".."classification6"),
// the picture number and the piece number (from 1). Pictures and pieces without an
// entry keep the width of the piece before.
#pragma once

#include <optional>
#include <string_view>

// The table's entry, or nothing (category 1, other pictures, pieces above 4, gaps).
std::optional<float> walkPenWidthEntry(int category, int picture, int piece);

// The integer a text starts with ("12" -> 12, "7a" -> 7); 0 when it starts with none.
int leadingInteger(std::string_view text);
