#include "content/builder/icon/AppIcon.h"

#include <cairo.h>
#include <cairo-svg.h>

#include <cmath>
#include <filesystem>

#include "content/builder/common/Output.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;

void setRgb(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

// The rainbow: five round-capped arcs, outermost first, over the lower half of the tile.
void drawRainbow(cairo_t* cr) {
    const int colours[][3] = {{235, 64, 52}, {250, 160, 30}, {250, 215, 40}, {80, 190, 70}, {60, 130, 230}};
    const double width = 0.075;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    for (int i = 0; i < 5; ++i) {
        setRgb(cr, colours[i][0], colours[i][1], colours[i][2]);
        cairo_new_path(cr);
        cairo_arc(cr, 0.5, 0.72, 0.36 - i * width, kPi * 1.08, kPi * 1.92);
        cairo_stroke(cr);
    }
}

// A yellow pencil lying from the lower left to the upper right, its tip at (tipX, tipY).
void drawPencil(cairo_t* cr, double tipX, double tipY) {
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    cairo_rotate(cr, -kPi * 0.30);
    const double body = 0.40, half = 0.065, point = 0.13;
    // Body, with a darker stripe, the pink eraser and the wooden point with its lead.
    setRgb(cr, 255, 200, 40);
    cairo_rectangle(cr, -point - body, -half, body, 2 * half);
    cairo_fill(cr);
    setRgb(cr, 235, 160, 20);
    cairo_rectangle(cr, -point - body, -half * 0.25, body, half * 0.5);
    cairo_fill(cr);
    setRgb(cr, 245, 120, 160);
    roundedRectangle(cr, -point - body - 0.08, -half, 0.09, 2 * half, 0.03);
    cairo_fill(cr);
    setRgb(cr, 240, 205, 160);
    cairo_move_to(cr, -point, -half);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -point, half);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, 60, 60, 70);
    cairo_move_to(cr, -point * 0.35, -half * 0.35);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -point * 0.35, half * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The icon in units of its side (0..1), into `cr`.
void drawIcon(cairo_t* cr) {
    // The tile: a rounded square in a soft sky gradient, with a white rim drawn last.
    roundedRectangle(cr, 0.04, 0.04, 0.92, 0.92, 0.2);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0.04, 0, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.82, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.78, 0.93, 1.0);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // The rainbow and the pencil inside the tile (the pencil runs out under its rim).
    cairo_save(cr);
    roundedRectangle(cr, 0.04, 0.04, 0.92, 0.92, 0.2);
    cairo_clip(cr);
    drawRainbow(cr);
    // The pencil's tip ends the outer arc, as if it had just drawn it.
    drawPencil(cr, 0.5 + 0.36 * std::cos(kPi * 1.92), 0.72 + 0.36 * std::sin(kPi * 1.92));
    cairo_restore(cr);

    roundedRectangle(cr, 0.04, 0.04, 0.92, 0.92, 0.2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 0.035);
    cairo_stroke(cr);

}

}  // namespace

std::string writeAppIcon(const std::string& path, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size, size);
    drawIcon(cr);
    cairo_destroy(cr);
    const std::filesystem::path target(path);
    std::string error = writePng(target.parent_path().string(), target.filename().string(), surface);
    cairo_surface_destroy(surface);
    return error;
}

std::string writeScalableAppIcon(const std::string& path) {
    // 256 units on a side; cairo writes the same shapes as vector paths.
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 256, 256);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 256, 256);
    drawIcon(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : path + ": " + cairo_status_to_string(status);
}

std::string writeIconTheme(const std::string& folder) {
    std::error_code ec;
    for (int size : kIconThemeSizes) {
        const std::string dir = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(dir, ec);
        if (ec) return dir + ": " + ec.message();
        std::string e = writeAppIcon(dir + "/drawing-lessons.png", size);
        if (!e.empty()) return e;
    }
    const std::string scalable = folder + "/scalable/apps";
    std::filesystem::create_directories(scalable, ec);
    if (ec) return scalable + ": " + ec.message();
    return writeScalableAppIcon(scalable + "/drawing-lessons.svg");
}

}  // namespace content
