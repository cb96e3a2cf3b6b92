#include "content/builder/lessons/LessonImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <sstream>

#include "content/builder/common/Output.h"

namespace content {
namespace {

constexpr int kW = static_cast<int>(kPictureWidth);
constexpr int kH = static_cast<int>(kPictureHeight);

void setMapping(cairo_t* cr, const PixelMapping& m) {
    cairo_matrix_t mat;
    cairo_matrix_init(&mat, m.xx, 0, 0, m.yy, m.x0, m.y0);
    cairo_set_matrix(cr, &mat);
}

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Lines with round caps and joins, as the pen's capsules draw them.
void strokeLines(cairo_t* cr, const GroupInk& ink, const PixelMapping& m) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const InkLine& l : ink) {
        if (l.path.empty()) continue;
        cairo_save(cr);
        setMapping(cr, m);
        cairo_move_to(cr, l.path[0].x, l.path[0].y);
        for (std::size_t i = 1; i < l.path.size(); ++i) cairo_line_to(cr, l.path[i].x, l.path[i].y);
        if (l.path.size() == 1) cairo_line_to(cr, l.path[0].x, l.path[0].y);
        cairo_set_line_width(cr, 2.0 * l.radius);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Same, with widths fixed in pixels (for thumbnails).
void strokeLinesThin(cairo_t* cr, const GroupInk& ink, const cairo_matrix_t& m, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const InkLine& l : ink) {
        if (l.path.empty()) continue;
        cairo_save(cr);
        cairo_set_matrix(cr, &m);
        cairo_move_to(cr, l.path[0].x, l.path[0].y);
        for (std::size_t i = 1; i < l.path.size(); ++i) cairo_line_to(cr, l.path[i].x, l.path[i].y);
        cairo_restore(cr);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

std::vector<std::uint8_t> inkMask(const std::vector<GroupInk>& ink) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (const GroupInk& g : ink) strokeLines(cr, g, pictureToPixels(piecePlacement()));
    cairo_destroy(cr);
    cairo_surface_flush(s.s);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kW) * kH);
    const unsigned char* data = cairo_image_surface_get_data(s.s);
    const int stride = cairo_image_surface_get_stride(s.s);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) out[static_cast<std::size_t>(y) * kW + x] = data[y * stride + x];
    return out;
}

// 4-connected flood over pixels that are not ink; -1 as label means free.
bool flood(std::vector<int>& label, const std::vector<std::uint8_t>& ink, int sx, int sy, int id) {
    std::deque<std::pair<int, int>> q;
    bool touchesEdge = false;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        std::size_t i = static_cast<std::size_t>(y) * kW + x;
        if (label[i] != -1 || ink[i] >= 128) return;
        label[i] = id;
        q.emplace_back(x, y);
    };
    push(sx, sy);
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        if (x == 0 || y == 0 || x == kW - 1 || y == kH - 1) touchesEdge = true;
        push(x + 1, y);
        push(x - 1, y);
        push(x, y + 1);
        push(x, y - 1);
    }
    return touchesEdge;
}

// Grows region `id` by `steps` pixels into ink pixels, so colour reaches under the lines.
void growIntoInk(std::vector<int>& label, const std::vector<std::uint8_t>& ink, int id, int steps) {
    for (int s = 0; s < steps; ++s) {
        std::vector<std::size_t> add;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (label[i] != -1 || ink[i] == 0) continue;
                bool near = (x > 0 && label[i - 1] == id) || (x < kW - 1 && label[i + 1] == id) ||
                            (y > 0 && label[i - kW] == id) || (y < kH - 1 && label[i + kW] == id);
                if (near) add.push_back(i);
            }
        for (std::size_t i : add) label[i] = id;
    }
}

constexpr int kFar = 1 << 28;

// Distance of every pixel to the nearest set pixel of `from`, in thirds of a pixel
// (the 3-4 chamfer: 3 across an edge, 4 across a corner); kFar where there is none.
std::vector<int> chamferDistance(const std::vector<std::uint8_t>& from) {
    std::vector<int> d(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) d[i] = from[i] ? 0 : kFar;
    auto at = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * kW + x]; };
    auto relax = [&](int& v, int x, int y, int cost) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        v = std::min(v, at(x, y) + cost);
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int& v = at(x, y);
            relax(v, x - 1, y, 3); relax(v, x, y - 1, 3); relax(v, x - 1, y - 1, 4); relax(v, x + 1, y - 1, 4);
        }
    for (int y = kH - 1; y >= 0; --y)
        for (int x = kW - 1; x >= 0; --x) {
            int& v = at(x, y);
            relax(v, x + 1, y, 3); relax(v, x, y + 1, 3); relax(v, x + 1, y + 1, 4); relax(v, x - 1, y + 1, 4);
        }
    return d;
}

// Clears the 4-connected parts of `set` smaller than kPocketPixels.
constexpr std::size_t kPocketPixels = 80;
void dropPockets(std::vector<std::uint8_t>& set) {
    std::vector<std::uint8_t> seen(set.size(), 0);
    std::vector<std::size_t> part;
    for (std::size_t start = 0; start < set.size(); ++start) {
        if (!set[start] || seen[start]) continue;
        part.assign(1, start);
        seen[start] = 1;
        for (std::size_t k = 0; k < part.size(); ++k) {
            const std::size_t i = part[k];
            const int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW);
            for (std::size_t j : {x > 0 ? i - 1 : i, x + 1 < kW ? i + 1 : i, y > 0 ? i - kW : i, y + 1 < kH ? i + kW : i})
                if (set[j] && !seen[j]) { seen[j] = 1; part.push_back(j); }
        }
        if (part.size() < kPocketPixels)
            for (std::size_t i : part) set[i] = 0;
    }
}

}  // namespace

Surface renderInk(const std::vector<const GroupInk*>& groups, const Placement& placement, Colour colour) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width, placement.height));
    cairo_t* cr = cairo_create(s.s);
    setColour(cr, colour);
    for (const GroupInk* g : groups) strokeLines(cr, *g, pictureToPixels(placement));
    cairo_destroy(cr);
    return s;
}

PaintedPicture paintPicture(const Picture& picture, const std::vector<GroupInk>& ink, const std::string& where) {
    PaintedPicture out;
    const std::vector<std::uint8_t> mask = inkMask(ink);
    const std::size_t n = mask.size();
    std::vector<int> label(n, -1);
    // Everything the border reaches is outside the picture.
    constexpr int kOutside = 0;
    flood(label, mask, 0, 0, kOutside);
    for (int x = 0; x < kW; ++x) { flood(label, mask, x, 0, kOutside); flood(label, mask, x, kH - 1, kOutside); }
    for (int y = 0; y < kH; ++y) { flood(label, mask, 0, y, kOutside); flood(label, mask, kW - 1, y, kOutside); }

    int id = 1;
    std::vector<Colour> colours{Colour{}};
    for (const Fill& f : picture.fills) {
        for (Point seed : f.seeds) {
            const int x = static_cast<int>(seed.x), y = kH - 1 - static_cast<int>(seed.y);
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            std::ostringstream m;
            m << where << ":" << f.line << ": picture " << picture.name << ", fill (" << seed.x << ", " << seed.y << "): ";
            if (mask[i] >= 128) { out.error = m.str() + "the seed lies on a line"; return out; }
            if (label[i] == kOutside) { out.error = m.str() + "the area is not enclosed by lines (the fill leaks out)"; return out; }
            if (label[i] != -1) continue;  // already filled by an earlier seed
            flood(label, mask, x, y, id);
            colours.push_back(f.colour);
            ++id;
        }
    }
    for (int r = 1; r < id; ++r) growIntoInk(label, mask, r, 3);

    out.finalPicture = Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH));
    cairo_surface_flush(out.finalPicture.s);
    unsigned char* data = cairo_image_surface_get_data(out.finalPicture.s);
    const int stride = cairo_image_surface_get_stride(out.finalPicture.s);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int l = label[static_cast<std::size_t>(y) * kW + x];
            if (l <= 0) continue;
            const Colour c = colours[static_cast<std::size_t>(l)];
            const std::uint32_t px = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            std::memcpy(data + y * stride + x * 4, &px, 4);
        }
    cairo_surface_mark_dirty(out.finalPicture.s);
    cairo_t* cr = cairo_create(out.finalPicture.s);
    setColour(cr, kLineColour);
    for (const GroupInk& g : ink) strokeLines(cr, g, pictureToPixels(piecePlacement()));
    cairo_destroy(cr);

    // Paint may go into every enclosed area and under the inner half of the lines, but
    // never beyond the middle of a line that borders the outside: the outline above the
    // paint then hides the paint's edge from both sides. Each line pixel goes to whichever
    // side is nearer (a tie goes inside), so a line between two areas is painted whole and
    // a line standing in the open (a whisker) is not painted at all.
    // A pocket of a few pixels where lines meet (a grass blade on the ground, a stem
    // crossing a leaf) counts as line: drawn a pixel differently it closes or opens.
    std::vector<std::uint8_t> inside(n, 0), outside(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (mask[i] >= 128) continue;
        (label[i] == kOutside ? outside : inside)[i] = 1;
    }
    dropPockets(inside);
    const std::vector<int> toInside = chamferDistance(inside), toOutside = chamferDistance(outside);
    out.area.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        out.area[i] = (inside[i] || (!outside[i] && toInside[i] <= toOutside[i] && toInside[i] < kFar)) ? 1 : 0;
    return out;
}

Surface renderColouringArea(const std::vector<std::uint8_t>& area) {
    Surface src(cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH));
    cairo_surface_flush(src.s);
    unsigned char* data = cairo_image_surface_get_data(src.s);
    const int stride = cairo_image_surface_get_stride(src.s);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) data[y * stride + x] = area[static_cast<std::size_t>(y) * kW + x] ? 255 : 0;
    cairo_surface_mark_dirty(src.s);

    const Placement p = colouringAreaPlacement();
    const PixelMapping m = pictureToPixels(p);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height));
    cairo_t* cr = cairo_create(out.s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Picture-space pixel (x, y_down) lands on m applied to (x, kH - y_down).
    cairo_translate(cr, m.x0, m.y0 - kH * m.xx);
    cairo_scale(cr, m.xx, -m.yy);
    // Nearest pixel, not a blend: the board lets paint through wherever alpha is above 0,
    // so a soft edge would widen the area by a pixel.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(src.s);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    return out;
}

Surface renderProgressImage(const std::vector<GroupInk>& ink, int group) {
    constexpr int w = 120, h = 90;
    static const Colour kGroupColours[4] = {{255, 99, 132}, {54, 162, 235}, {255, 176, 0}, {75, 192, 92}};
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 3, 3, w - 6, h - 6, 16);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    setColour(cr, kGroupColours[group % 4]);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    const double scale = std::min((w - 24) / kPictureWidth, (h - 20) / kPictureHeight);
    cairo_matrix_t m;
    cairo_matrix_init(&m, scale, 0, 0, -scale, (w - kPictureWidth * scale) / 2, (h + kPictureHeight * scale) / 2);
    cairo_set_source_rgb(cr, 0.78, 0.80, 0.84);
    for (std::size_t g = 0; g < ink.size(); ++g)
        if (static_cast<int>(g) != group) strokeLinesThin(cr, ink[g], m, 2.0);
    setColour(cr, kGroupColours[group % 4]);
    strokeLinesThin(cr, ink[static_cast<std::size_t>(group)], m, 3.5);
    cairo_destroy(cr);
    return s;
}

Surface renderPictureButton(cairo_surface_t* finalPicture, Colour frame) {
    constexpr int w = 270, h = 210;  // a big target: about a third of the selector's list across
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    // A soft shadow, the card, its frame.
    roundedRectangle(cr, 6, 9, w - 10, h - 12, 24);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    roundedRectangle(cr, 4, 4, w - 10, h - 12, 24);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    setColour(cr, frame);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The picture's own extent, so that it fills the card.
    cairo_surface_flush(finalPicture);
    const unsigned char* d = cairo_image_surface_get_data(finalPicture);
    const int stride = cairo_image_surface_get_stride(finalPicture);
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (d[y * stride + x * 4 + 3] > 0) { x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y); }
    if (x1 < x0) { x0 = 0; y0 = 0; x1 = kW - 1; y1 = kH - 1; }
    const double bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    const double boxW = w - 44, boxH = h - 48;
    const double scale = std::min(boxW / bw, boxH / bh);
    cairo_save(cr);
    cairo_translate(cr, 4 + (w - 10 - bw * scale) / 2, 4 + (h - 12 - bh * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, finalPicture, -x0, -y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace content
