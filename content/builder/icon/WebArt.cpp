#include "content/builder/icon/WebArt.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "content/builder/common/Output.h"
#include "content/builder/icon/AppIcon.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A phone, `w` x `h`, centred at (cx, cy): a white body with a dark screen.
void phone(cairo_t* cr, double cx, double cy, double w, double h, double alpha) {
    roundedRectangle(cr, cx - w / 2, cy - h / 2, w, h, std::min(w, h) * 0.14);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    const double m = std::min(w, h) * 0.09;
    roundedRectangle(cr, cx - w / 2 + m, cy - h / 2 + m, w - 2 * m, h - 2 * m, m * 0.8);
    cairo_set_source_rgba(cr, 0.16, 0.71, 0.96, alpha);
    cairo_fill(cr);
}

// 320 x 320 on transparent: an upright phone, faint, a curved arrow and the phone lying on
// its side, bright: turn it round. No words, for children who cannot read yet.
std::string writeTurnPicture(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 320);
    cairo_t* cr = cairo_create(s);
    phone(cr, 110, 150, 90, 160, 0.45);
    phone(cr, 190, 210, 190, 106, 1.0);
    // The arrow: a quarter turn over the top right, clockwise, with its head.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 16);
    cairo_set_source_rgb(cr, 1.0, 0.8, 0.16);
    cairo_arc(cr, 150, 150, 110, -0.62 * kPi, -0.12 * kPi);
    cairo_stroke(cr);
    const double a = -0.12 * kPi, tipX = 150 + 110 * std::cos(a), tipY = 150 + 110 * std::sin(a);
    cairo_move_to(cr, tipX + 26, tipY - 22);
    cairo_line_to(cr, tipX + 4, tipY + 22);
    cairo_line_to(cr, tipX - 30, tipY - 12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : path + ": cannot be written";
}

// 160 x 160 on transparent: the wait picture of a screen whose pictures are still on their
// way: a round white plate with a yellow hourglass, its sand half run down. The game turns
// it slowly while it waits. No words.
std::string writeWaitPicture(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 160);
    cairo_t* cr = cairo_create(s);
    cairo_arc(cr, 80, 80, 76, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.16, 0.71, 0.96);
    cairo_stroke(cr);
    // The glass: two triangles meeting at the waist, between two bars.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 52, 40);
    cairo_line_to(cr, 108, 40);
    cairo_line_to(cr, 84, 80);
    cairo_line_to(cr, 108, 120);
    cairo_line_to(cr, 52, 120);
    cairo_line_to(cr, 76, 80);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1.0, 0.97, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgb(cr, 0.11, 0.17, 0.33);
    cairo_stroke(cr);
    // The sand: what is left above, the heap below, and the thread between.
    cairo_set_source_rgb(cr, 1.0, 0.8, 0.16);
    cairo_move_to(cr, 66, 58);
    cairo_line_to(cr, 94, 58);
    cairo_line_to(cr, 80, 78);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 58, 116);
    cairo_curve_to(cr, 66, 98, 94, 98, 102, 116);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 80, 78);
    cairo_line_to(cr, 80, 106);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.11, 0.17, 0.33);
    cairo_set_line_width(cr, 8);
    for (double y : {38.0, 122.0}) {
        cairo_move_to(cr, 44, y);
        cairo_line_to(cr, 116, y);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : path + ": cannot be written";
}

}  // namespace

std::string writeWebArt(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder + ": " + ec.message();
    for (int size : {192, 512}) {
        std::string e = writeAppIcon(folder + "/icon-" + std::to_string(size) + ".png", size);
        if (!e.empty()) return e;
    }
    if (std::string e = writeTurnPicture(folder + "/turn.png"); !e.empty()) return e;
    return writeWaitPicture(folder + "/wait.png");
}

}  // namespace content
