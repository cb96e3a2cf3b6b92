// Drawing a lesson picture's images with cairo, from its ink lines (the strokes' exact
// paths at the widths the pieces use) and its fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "content/builder/lessons/Lesson.h"
#include "content/builder/lessons/StrokePaths.h"

namespace content {

struct InkLine {
    Polyline path;   // picture space
    double radius;   // half the line width, in points
};

using GroupInk = std::vector<InkLine>;

// Owns a cairo surface.
struct Surface {
    cairo_surface_t* s = nullptr;
    Surface() = default;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    Surface(Surface&& o) noexcept : s(o.s) { o.s = nullptr; }
    Surface& operator=(Surface&& o) noexcept { std::swap(s, o.s); return *this; }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() { if (s) cairo_surface_destroy(s); }
};

// The ink of `groups` in one colour on a transparent image laid out by `placement`.
Surface renderInk(const std::vector<const GroupInk*>& groups, const Placement& placement, Colour colour);

// The coloured picture and the colouring area, both in picture space (608 x 453).
struct PaintedPicture {
    Surface finalPicture;              // fills under dark lines
    std::vector<std::uint8_t> area;    // 1 where paint may go: enclosed areas and the lines
    std::string error;                 // a fill that leaks or sits on a line
};

PaintedPicture paintPicture(const Picture& picture, const std::vector<GroupInk>& ink, const std::string& where);

// The colouring area image: `area` resampled onto its placement, opaque white.
Surface renderColouringArea(const std::vector<std::uint8_t>& area);

// A progress mark: the whole picture in light grey with group `group` (0..3) in colour.
Surface renderProgressImage(const std::vector<GroupInk>& ink, int group);

// The selector's button: the final picture on a rounded card.
Surface renderPictureButton(cairo_surface_t* finalPicture, Colour frame);

inline constexpr Colour kLineColour{45, 36, 40};

}  // namespace content
