/*
 * Finds a pen width through nested switches on category and picture, then picks the piece from the
 * row found; a zero in the row comes out as an empty optional.
 */
#include "game/lessons/PenWidthTable.h"

#include <array>
#include <charconv>

namespace {

// Pieces 1 to 4; 0 marks a piece without an entry.
using Row = std::array<float, 4>;
constexpr Row kNone{0, 0, 0, 0};

Row rowFor(int category, int picture) {
    switch (category) {
    case 2:
        switch (picture) {
        case 4: return {7, 9, 3.1f, 7};
        case 5: return {7, 9, 5, 0};
        case 6: case 7: return {7, 7, 5, 5};
        case 8: return {7, 5, 5, 5};
        default: return kNone;
        }
    case 3:
        switch (picture) {
        case 2: return {7, 9, 5, 7};
        case 3: return {7, 9, 5, 0};
        case 4: case 5: return {7, 7, 5, 5};
        case 6: case 7: case 8: return {7, 5, 5, 5};
        default: return kNone;
        }
    case 4: case 5: case 6:
        switch (picture) {
        case 2: return {7, 9, 5, 7};
        case 3: return {7, 9, 5, 0};
        case 4: return {7, 7, 5, 5};
        case 5: return {5, 7, 3, 5};
        // The only picture whose row depends on which of the three categories is asked for.
        case 6:
            if (category == 4) return {7, 5, 4, 5};
            if (category == 5) return {7, 5, 5, 3};
            return {7, 5, 5, 5};
        case 7: case 8: return {7, 5, 5, 5};
        default: return kNone;
        }
    default:
        return kNone;
    }
}

}  // namespace

std::optional<float> walkPenWidthEntry(int category, int picture, int piece) {
    if (piece < 1 || piece > 4) return std::nullopt;
    // Pieces count from 1 and the array from 0, so category 2, picture 4, piece 3 reads index 2
    // and gives 3.1. The range check above keeps the index within 0 to 3.
    const float width = rowFor(category, picture)[static_cast<std::size_t>(piece - 1)];
    if (width == 0.0f) return std::nullopt;
    return width;
}

int leadingInteger(std::string_view text) {
    int value = 0;
    // Leading spaces or a plus sign are not skipped, so " 7" gives 0, as does a number too large
    // for int; "-3" gives -3.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}
