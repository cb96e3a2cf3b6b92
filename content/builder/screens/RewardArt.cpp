// The finish moments' pictures (lesson-format/Rewards.h): plump stars and confetti pieces
// in four bright colours for a finished trace's burst, and a glint for a finished
// demonstration.
#include <cmath>

#include "content/builder/screens/ScreenWriter.h"
#include "lesson-format/Rewards.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kBurst[lessonformat::kBurstColours] = {kYellow, kPink, kBlue, kGreen};

void source(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + i * kPi / 5;  // the first tip points up
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// 56 x 56: a five-pointed star with rounded corners, a white rim and a lighter highlight.
Surface star(Colour c) {
    constexpr int kSize = 56;
    const double m = kSize / 2.0;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, m, m + 2, 23, 11);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    source(cr, c);
    cairo_fill(cr);
    starPath(cr, m - 2, m, 11, 5);
    source(cr, lighter(c, 0.6), 0.8);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// 18 x 30: a rounded paper strip.
Surface confetti(Colour c) {
    constexpr int kWidth = 18, kHeight = 30;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    cairo_t* cr = cairo_create(s.s);
    const double r = 5, x = 2, y = 2, w = kWidth - 4, h = kHeight - 4;
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 3, y + 3, 3, h - 6);
    source(cr, lighter(c, 0.5), 0.7);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// 96 x 96: a four-pointed golden glint with a white heart, in a warm glow, so that it
// shows on the white paper as well as on the line drawing.
Surface sparkle() {
    constexpr int kSize = 96;
    const double m = kSize / 2.0;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(s.s);
    cairo_pattern_t* glow = cairo_pattern_create_radial(m, m, 4, m, m, m * 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.76, 0.03, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.76, 0.03, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, m, m, m, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The glint: four points, their sides curving in; an orange edge round the gold.
    cairo_new_path(cr);
    cairo_move_to(cr, m, 3);
    cairo_curve_to(cr, m + 7, m - 7, m + 7, m - 7, kSize - 3, m);
    cairo_curve_to(cr, m + 7, m + 7, m + 7, m + 7, m, kSize - 3);
    cairo_curve_to(cr, m - 7, m + 7, m - 7, m + 7, 3, m);
    cairo_curve_to(cr, m - 7, m - 7, m - 7, m - 7, m, 3);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1.0, 0.6, 0.0);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.15);
    cairo_fill(cr);
    cairo_arc(cr, m, m, 7, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace

void buildRewards(ScreenWriter& w) {
    for (int i = 0; i < lessonformat::kBurstColours; ++i) {
        w.png(lessonformat::kStarImages[i], star(kBurst[i]));
        w.png(lessonformat::kConfettiImages[i], confetti(kBurst[i]));
    }
    w.png(lessonformat::kSparkleImage, sparkle());
}

}  // namespace content
