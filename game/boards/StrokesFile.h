// StrokesFile: a saved picture's strokes, kept beside it as "N.strokes", so that the
// gallery can draw the picture again as it was drawn.
//
// Text, one record a line, numbers in the C locale:
//
//     dl-strokes 1
//     page W H                      the picture's size in points
//     board draw | board colour C N the board it was drawn on: the free board, or the
//                                   colouring board with picture N of category C
//     stroke R G B A RADIUS P G     colour (0..1), radius (points), P points, G gaps
//     X Y X Y ...                   the P points, in the picture's points (y up)
//     I I ...                       the G gap indices (ascending, 1..P-1), maybe empty
//
// in drawing order, the oldest stroke first (a fill is a stroke of its rows' runs).
// Reading checks everything: the header, the counts against the lines, every number
// finite and in range, and the sizes within the limits below; anything else makes the
// whole file damaged (never a part of a drawing).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/StrokeStack.h"

namespace boards {

struct SavedStrokes {
    engine::Size page;
    // "draw", or "colour CATEGORY NAME" (names of letters, digits, '_' and '-').
    std::string board;
    std::vector<engine::StrokeStack::Stroke> strokes;
};

// Limits of a file that is read: larger ones are damaged.
inline constexpr std::size_t kMaxStrokesFileBytes = 64u << 20;
inline constexpr std::size_t kMaxSavedStrokes = 200000;
inline constexpr std::size_t kMaxSavedPoints = 4000000;
inline constexpr float kMaxSavedRadius = 200.0f;

// The shown strokes of `stack` in the coordinates of the picture its world is drawn
// into (points and radius through the stack's world transform), on a page of `page`.
SavedStrokes strokesOnPage(const engine::StrokeStack& stack, engine::Size page, std::string board);
// True for a board text a file may hold.
bool validBoard(std::string_view board);

std::string encodeStrokes(const SavedStrokes& saved);
// Null when the text is damaged; `error` then says where and what.
std::optional<SavedStrokes> decodeStrokes(std::string_view text, std::string* error = nullptr);

}  // namespace boards
