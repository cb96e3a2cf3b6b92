// The tracing hint's two pictures (lesson-format/TraceHint.h), drawn to match the guide's
// light blue: a soft dot with a white rim, and a short translucent arrow.
#include <cmath>

#include <string>

#include "content/builder/screens/ScreenWriter.h"
#include "content/builder/screens/UiArt.h"
#include "lesson-format/TraceHint.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;

void guideBlue(cairo_t* cr, double alpha) {
    const lessonformat::Rgb c = lessonformat::kGuideTint;
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// 76 x 76: a glow fading out to the edge, a white rim and the blue centre.
Surface hintDot() {
    constexpr int kSize = 76;
    const double c = kSize / 2.0;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(s.s);
    const lessonformat::Rgb t = lessonformat::kGuideTint;
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 14, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, t.r / 255.0, t.g / 255.0, t.b / 255.0, 0.65);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, t.r / 255.0, t.g / 255.0, t.b / 255.0, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, c, c, c, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, c, c, 18, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c, 13, 0, 2 * kPi);
    guideBlue(cr, 1.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// 88 x 44, pointing right from its left edge: a rounded shaft and a head in the guide's
// blue with a white rim, so that it reads where it lies over the guide, at 80 % opacity.
Surface hintArrow() {
    constexpr int kWidth = 88, kHeight = 44;
    const double mid = kHeight / 2.0;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cr = cairo_create(s.s);
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 8, mid - 6);
        cairo_line_to(cr, 54, mid - 6);
        cairo_line_to(cr, 54, mid - 17);
        cairo_line_to(cr, kWidth - 6, mid);
        cairo_line_to(cr, 54, mid + 17);
        cairo_line_to(cr, 54, mid + 6);
        cairo_line_to(cr, 8, mid + 6);
        cairo_arc(cr, 8, mid, 6, kPi / 2, 1.5 * kPi);  // the round tail, through the left
        cairo_close_path(cr);
    };
    // Drawn whole, then laid down at 80 %: the white rim stays outside the blue.
    cairo_push_group(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outline();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    outline();
    guideBlue(cr, 1.0);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.8);
    cairo_destroy(cr);
    return s;
}

// 64 x 64: where group `n` starts, a blue disc in a white rim with its number in dark ink.
Surface startDot(int n) {
    constexpr int kSize = 64;
    const double c = kSize / 2.0;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(s.s);
    cairo_arc(cr, c, c + 1.5, c - 2, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    cairo_arc(cr, c, c, c - 3, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c, c - 8, 0, 2 * kPi);
    guideBlue(cr, 1.0);
    cairo_fill(cr);
    const lessonformat::Rgb t = lessonformat::kGuideTint;
    drawText(cr, std::to_string(n), c, c, 34, Colour{static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g),
                                                     static_cast<std::uint8_t>(t.b)});
    cairo_destroy(cr);
    return s;
}

}  // namespace

void buildTraceHint(ScreenWriter& w) {
    w.png(lessonformat::kHintDotImage, hintDot());
    w.png(lessonformat::kHintArrowImage, hintArrow());
    for (int n = 1; n <= lessonformat::kStartDotCount; ++n) w.png(lessonformat::startDotImage(n), startDot(n));
}

}  // namespace content
