// The line widths of the checkpoint walk: the demonstration draws piece k of a picture
// without stroke data with the pen radius penWidth + kWalkPenExtra, where penWidth is the
// table's entry for (category digit, picture number, piece), else the width of the piece
// before. The builder draws those pieces' lines at radius penWidth, so the walking pen
// covers them with 1.7 points to spare.
#pragma once

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace lessonformat {

inline constexpr double kWalkPenExtra = 1.7;

namespace detail {
// Pieces 1 to 4; 0 marks a piece without an entry.
using WidthRow = std::array<double, 4>;
inline constexpr WidthRow kNoWidths{0, 0, 0, 0};

constexpr WidthRow widthRow(int category, int picture) {
    switch (category) {
    case 2:
        switch (picture) {
        case 4: return {7, 9, 3.1, 7};
        case 5: return {7, 9, 5, 0};
        case 6: case 7: return {7, 7, 5, 5};
        case 8: return {7, 5, 5, 5};
        default: return kNoWidths;
        }
    case 3:
        switch (picture) {
        case 2: return {7, 9, 5, 7};
        case 3: return {7, 9, 5, 0};
        case 4: case 5: return {7, 7, 5, 5};
        case 6: case 7: case 8: return {7, 5, 5, 5};
        default: return kNoWidths;
        }
    case 4: case 5: case 6:
        switch (picture) {
        case 2: return {7, 9, 5, 7};
        case 3: return {7, 9, 5, 0};
        case 4: return {7, 7, 5, 5};
        case 5: return {5, 7, 3, 5};
        case 6:
            if (category == 4) return {7, 5, 4, 5};
            if (category == 5) return {7, 5, 5, 3};
            return {7, 5, 5, 5};
        case 7: case 8: return {7, 5, 5, 5};
        default: return kNoWidths;
        }
    default:
        return kNoWidths;
    }
}
}  // namespace detail

// The table's entry, or nothing (category 1, other pictures, pieces outside 1..4, gaps).
constexpr std::optional<double> tablePenWidth(int category, int picture, int piece) {
    if (piece < 1 || piece > 4) return std::nullopt;
    const double width = detail::widthRow(category, picture)[static_cast<std::size_t>(piece - 1)];
    if (width == 0.0) return std::nullopt;
    return width;
}

// The width the walk uses for a piece: the entry, else the latest earlier piece's entry;
// nothing when no piece so far had one.
constexpr std::optional<double> walkPenWidth(int category, int picture, int piece) {
    std::optional<double> width;
    for (int i = 1; i <= piece; ++i)
        if (auto w = tablePenWidth(category, picture, i)) width = w;
    return width;
}

// The integer a text starts with ("12" -> 12, "7a" -> 7); 0 when it starts with none.
inline int leadingInteger(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// The table's category key: the folder name's last character read as a number
// ("classification4" -> 4); 0 when it is not a digit or the name is empty.
inline int categoryDigit(std::string_view category) {
    return category.empty() ? 0 : leadingInteger(category.substr(category.size() - 1));
}

}  // namespace lessonformat
