// The built lesson images line up: for every picture, the pieces as the demonstration
// reveals them (each piece through the capsules its own pen strokes draw, stepped at 60
// frames per second as the drawing actions step) and the finished line drawing (placed
// centred at (576.98, 312.72), scaled by 1.01) differ by at most 2 pixels anywhere.
// The strokes come from the built stroke-data files and checkpoint files.
#include <gtest/gtest.h>

#include <cairo.h>
#include <rapidjson/document.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/builder/lessons/Layout.h"
#include "content/builder/lessons/LessonBuilder.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/PropertyList.h"
#include "lesson-format/PenWidths.h"

namespace {

constexpr int kCanvasW = 1136;
constexpr int kCanvasH = 640;
constexpr float kFrame = 1.0f / 60.0f;

// A pen move from a to b, thickened by radius and rounded at both ends. Equal end points are valid
// and give a round dot. Canvas y runs upwards, so drawing code has to flip it.
struct Capsule {
    float ax, ay, bx, by, radius;  // canvas points
};

struct Case {
    std::string category;
    std::string name;
    // Chooses the source of the pen path: true reads the stroke-data file, false walks the
    // checkpoint file.
    bool strokeData = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case as "category/name" in
// failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.category << "/" << c.name; }

std::vector<Case> allCases() {
    std::string error;
    std::vector<Case> out;
    for (const content::Category& c : content::loadCategories(DL_CONTENT_SOURCES, error))
        for (const content::Picture& p : c.pictures)
            out.push_back({c.folder, p.name, p.mode == content::DemoMode::StrokeData});
    return out;
}

// The elapsed fractions at which an action of `duration` seconds is stepped.
std::vector<float> stepFractions(float duration, float stopAfter = -1.0f) {
    std::vector<float> out;
    // A duration of 0.04 s gives 0, 0.417, 0.833 and 1: the last step is clamped, so the action
    // ends exactly at its target. With stopAfter = 0.05 and a long duration, steps 0, 1 and 2
    // remain, because step 3 would end at 0.067 s. The 1e-6 keeps step 2, whose frame ends right
    // at the limit, from being lost to rounding.
    for (int k = 0;; ++k) {
        // Multiplying by k instead of adding up frames keeps rounding errors from accumulating.
        const float elapsed = static_cast<float>(k) * kFrame;
        // A cut-off: the last step the pen surely makes comes a frame before it fires.
        if (stopAfter >= 0 && elapsed + kFrame > stopAfter + 1e-6f) break;
        const float t = std::min(1.0f, elapsed / duration);
        out.push_back(t);
        if (t >= 1.0f) break;
    }
    return out;
}

// One piece's pen path through the stroke-data sequencer and the drawing actions.
class StrokeSimulator {
public:
    // One list of capsules per group, in group order, so index 0 belongs to piece 1.
    std::vector<std::vector<Capsule>> pieces;

    // Looks groups and strokes up by their numbered keys, so the map's own order does not matter.
    // ASSERT_NE leaves just the function it stands in, which is why this one returns void and the
    // caller checks the number of pieces again.
    void run(const engine::ValueMap& file) {
        for (std::size_t g = 1; g <= file.size(); ++g) {
            auto it = file.find(std::to_string(g));
            ASSERT_NE(it, file.end());
            const engine::ValueMap& group = it->second.asValueMap();
            pieces.emplace_back();
            // Stops one short of the group's size: a group with four entries is read as "date1" to
            // "date3".
            for (std::size_t j = 1; j < group.size(); ++j) {
                auto st = group.find("date" + std::to_string(j));
                ASSERT_NE(st, group.end());
                stroke(st->second.asValueMap(), pieces.back());
            }
        }
    }

private:
    // The last point reached, in picture coordinates. A stroke places the pen anew before its
    // first capsule, so no line joins two strokes.
    float penX = 0, penY = 0;

    // The simulation runs in picture coordinates; the shift to the canvas happens here and nowhere
    // else in this class.
    void segment(std::vector<Capsule>& out, float x0, float y0, float x1, float y1, float r) {
        out.push_back({x0 + float(content::kPictureOrigin.x), y0 + float(content::kPictureOrigin.y),
                       x1 + float(content::kPictureOrigin.x), y1 + float(content::kPictureOrigin.y), r});
    }

    void stroke(const engine::ValueMap& s, std::vector<Capsule>& out) {
        auto num = [&](const char* k) { return s.at(k).asFloat(); };
        const int type = s.at("type").asInt();
        const float size = num("size"), time = num("time"), endTime = num("endTime"), angle = num("angle");
        const float sx = num("startPointX"), sy = num("startPointY");
        std::vector<std::pair<float, float>> pts;
        const engine::ValueVector& pv = s.at("pointVector").asValueVector();
        // The vector is a flat list x, y, x, y; a last number without a partner is dropped.
        for (std::size_t k = 0; k + 1 < pv.size(); k += 2) pts.emplace_back(pv[k].asFloat(), pv[k + 1].asFloat());
        if (type == 1 || type == 4) {
            // For these types a pair holds the two radii of an ellipse around the start point, not
            // a position. Each pair is one run of the pen.
            for (auto [rx, ry] : pts) {
                bool first = true;
                // Type 4 keeps the full duration and merely stops early, so the pen moves at the
                // same speed over a shorter arc.
                for (float t : stepFractions(time, type == 4 ? endTime : -1.0f)) {
                    // Angles count in turns, and u falls by one whole turn as t goes from 0 to 1.
                    // With angle 0.25 and both radii 10, the pen starts at (sx, sy + 10) and
                    // reaches (sx + 10, sy) at t = 0.25, which is clockwise on a canvas whose y
                    // runs upwards.
                    const float u = angle - t;
                    const float x = sx + static_cast<float>(rx * std::cos(6.2831853 * u));
                    const float y = sy + static_cast<float>(ry * std::sin(6.2831852 * u));
                    // The first step puts the pen on the curve, which makes the first capsule a
                    // dot rather than a line from wherever the pen was.
                    if (first) { penX = x; penY = y; first = false; }
                    segment(out, penX, penY, x, y, size);
                    penX = x;
                    penY = y;
                }
            }
        } else if (type == 2) {
            penX = sx;
            penY = sy;
            // Starts at 1 because the start point stands in for the first pair. Each leg takes the
            // full time whatever its length, and x0 and y0 stay fixed during the leg while the pen
            // moves.
            for (std::size_t k = 1; k < pts.size(); ++k) {
                const float x0 = penX, y0 = penY, dx = pts[k].first - x0, dy = pts[k].second - y0;
                for (float t : stepFractions(time)) {
                    const float x = x0 + dx * t, y = y0 + dy * t;
                    segment(out, penX, penY, x, y, size);
                    penX = x;
                    penY = y;
                }
            }
        } else if (type == 3) {
            penX = sx;
            penY = sy;
            const int n = static_cast<int>(pts.size());
            // The points split the time into n - 1 equal spans, so n must be at least 2. With n =
            // 5 a span is 0.25, and t = 0.6 falls in span p = 2 at u = 0.4.
            const float share = 1.0f / static_cast<float>(n - 1);
            bool first = true;
            for (float t : stepFractions(time)) {
                int p;
                float u;
                // At the end p is the last index and u is 1, where b3 is 1 and the other weights
                // are 0. at(p + 1) is clamped to the last point, so the pen lands on it exactly.
                if (t == 1.0f) { p = n - 1; u = 1.0f; }
                else { p = static_cast<int>(t / share); u = (t - share * static_cast<float>(p)) / share; }
                // Clamping repeats the first and last points, which gives the end spans the outer
                // neighbours the curve formula needs.
                auto at = [&](int i) { return pts[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
                // Weights of a cardinal spline through the points; they add up to 1. At u = 0 the
                // curve sits on point p, and at u = 0.5 the weights are -0.0625, 0.5625, 0.5625
                // and -0.0625.
                const float u2 = u * u, u3 = u2 * u, c = 0.5f;
                const float b1 = c * (-u3 + 2 * u2 - u), b2 = c * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
                const float b3 = c * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2), b4 = c * (u3 - u2);
                const float x = at(p - 1).first * b1 + at(p).first * b2 + at(p + 1).first * b3 + at(p + 2).first * b4;
                const float y = at(p - 1).second * b1 + at(p).second * b2 + at(p + 1).second * b3 + at(p + 2).second * b4;
                float fromX = penX, fromY = penY;
                if (first) { fromX = x; fromY = y; first = false; }
                segment(out, fromX, fromY, x, y, size);
                penX = x;
                penY = y;
            }
        } else {
            FAIL() << "unknown stroke type " << type;
        }
    }
};

// The checkpoint walk: straight moves between checkpoints, jumps to "c" checkpoints.
std::vector<std::vector<Capsule>> walkCheckpoints(const std::string& json, int category, int picture) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    std::vector<std::vector<Capsule>> pieces;
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) {
        // ADD_FAILURE records the failure without returning. The ASSERT macros cannot be used
        // here, because they return without a value and this function returns the pieces.
        ADD_FAILURE() << "the checkpoint file does not parse";
        return pieces;
    }
    const auto& groups = doc["root"]["children"];
    for (rapidjson::SizeType g = 0; g < groups.Size(); ++g) {
        // Widths are looked up with piece numbers from 1, hence g + 1; a piece without a listed
        // width uses 7.0. The sum serves as a radius, not as a full width.
        const float radius = static_cast<float>(lessonformat::walkPenWidth(category, picture, static_cast<int>(g) + 1).value_or(7.0) +
                                                lessonformat::kWalkPenExtra);
        pieces.emplace_back();
        const auto& points = groups[g]["children"];
        // Written as i + 1 < Size() because the size is unsigned: Size() - 1 would wrap to a huge
        // number for an empty group.
        for (rapidjson::SizeType i = 0; i + 1 < points.Size(); ++i) {
            const auto& a = points[i]["position"];
            const auto& b = points[i + 1]["position"];
            // The name of the destination decides. A jump draws nothing, but the next move starts
            // from it: for points a, b, "c", d the capsules are a-b and c-d.
            if (std::string(points[i + 1]["name"].GetString()) == "c") continue;
            // Checkpoint positions are relative to the picture's centre, whereas stroke data
            // counts from its origin.
            pieces.back().push_back({a[0].GetFloat() + float(content::kPictureCentre.x), a[1].GetFloat() + float(content::kPictureCentre.y),
                                     b[0].GetFloat() + float(content::kPictureCentre.x), b[1].GetFloat() + float(content::kPictureCentre.y), radius});
        }
    }
    return pieces;
}

// Sole owner of a cairo surface. Moving empties the source, so the surface is destroyed once; the
// move constructor is what lets functions return a Surface by value.
struct Surface {
    cairo_surface_t* s;
    explicit Surface(cairo_surface_t* x) : s(x) {}
    ~Surface() { if (s) cairo_surface_destroy(s); }
    Surface(Surface&& o) noexcept : s(o.s) { o.s = nullptr; }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Draws `image` with its anchor at canvas `position`, scaled, through `mask` if given.
void drawImage(cairo_surface_t* target, cairo_surface_t* image, content::Point position, content::Point anchor,
               double scale, cairo_surface_t* mask) {
    cairo_t* cr = cairo_create(target);
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // The image is drawn into a group first. Popping the group restores the untransformed state,
    // so the mask below lines up with the canvas and is not shifted or scaled along with the
    // image.
    cairo_push_group(cr);
    // Turns the anchor position into the image's top-left corner, with y running downwards as
    // cairo expects. An image 100 high, centred at y = 312.72 with scale 1, gets its top at 640 -
    // 262.72 - 100 = 277.28.
    cairo_translate(cr, position.x - anchor.x * w * scale, kCanvasH - (position.y - anchor.y * h * scale) - h * scale);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    if (mask) cairo_mask_surface(cr, mask, 0, 0);
    else cairo_paint(cr);
    cairo_destroy(cr);
}

// Returns a canvas-sized mask that is opaque where the pen passed and transparent elsewhere; a new
// image surface starts out transparent.
Surface stencil(const std::vector<Capsule>& capsules) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Alpha threshold 1: every touched pixel of the stencil counts, so no antialiasing.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const Capsule& c : capsules) {
        cairo_move_to(cr, c.ax, kCanvasH - c.ay);
        cairo_line_to(cr, c.bx, kCanvasH - c.by);
        // Cairo takes the full line width, so the radius is doubled. The round caps set above
        // supply the capsule's ends, and also the dot when both points are equal.
        cairo_set_line_width(cr, 2.0 * c.radius);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return s;
}

// Pixels whose alpha is at least `threshold` (half coverage by default).
std::vector<bool> inked(cairo_surface_t* s, int threshold = 128) {
    // Cairo may still hold pending drawing; it has to be flushed before the pixel bytes are read
    // directly. The indexing below takes one byte per pixel, so the surface must be A8 and
    // canvas-sized.
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<bool> out(static_cast<std::size_t>(kCanvasW) * kCanvasH);
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x) out[static_cast<std::size_t>(y) * kCanvasW + x] = d[y * stride + x] >= threshold;
    return out;
}

// Pixels of `a` with no pixel of `b` within `radius`.
int strays(const std::vector<bool>& a, const std::vector<bool>& b, int radius, int& firstX, int& firstY) {
    // The neighbourhood is a disc: with radius 2 the offset (2, 0) counts, but (2, 1) does not,
    // since 5 > 4. Radius 0 tests the pixel itself.
    int count = 0;
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x) {
            if (!a[static_cast<std::size_t>(y) * kCanvasW + x]) continue;
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; ++dy)
                for (int dx = -radius; dx <= radius && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (dx * dx + dy * dy > radius * radius || xx < 0 || yy < 0 || xx >= kCanvasW || yy >= kCanvasH) continue;
                    near = b[static_cast<std::size_t>(yy) * kCanvasW + xx];
                }
            // Only the first stray sets the position, with the row turned back into canvas y, so
            // row 639 is y = 0. With no strays the two outputs keep their old values.
            if (!near && count++ == 0) { firstX = x; firstY = kCanvasH - 1 - y; }
        }
    return count;
}

class ContentAlignmentTest : public ::testing::TestWithParam<Case> {};

// Builds the picture twice on equal canvases, once piece by piece through the pen masks and once
// from the line drawing, then looks for strays in both directions. One direction alone would miss
// either surplus or absent ink.
TEST_P(ContentAlignmentTest, DemonstratedPiecesMatchTheLineDrawing) {
    const Case& c = GetParam();
    engine::FileSystem files(DL_RESOURCE_ROOT);
    const std::string dir = "res/DrawDemo/" + c.category + "/";

    std::vector<std::vector<Capsule>> pieces;
    if (c.strokeData) {
        const engine::ValueMap file = engine::readPropertyListMap(files, dir + "date" + c.name + ".plist");
        ASSERT_EQ(file.size(), 4u) << "the stroke-data file has four groups";
        StrokeSimulator sim;
        sim.run(file);
        pieces = sim.pieces;
    } else {
        EXPECT_FALSE(files.exists(dir + "date" + c.name + ".plist")) << "a checkpoint-walk picture has no stroke data";
        auto json = files.readFile("res/FollowDrawing/" + c.category + "/FollowDemoDrawing" + c.name + ".csb");
        ASSERT_TRUE(json.has_value());
        // The category number is the last character of the folder name, so it has to be a single
        // digit: "classification6" gives 6. The picture name must start with a number, because
        // stoi throws otherwise.
        pieces = walkCheckpoints(*json, c.category.back() - '0', std::stoi(c.name));
    }
    ASSERT_EQ(pieces.size(), 4u);

    Surface demo(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string path = files.fullPathForFilename(dir + c.name + "/" + std::to_string(k + 1) + ".png");
        ASSERT_FALSE(path.empty()) << "piece " << k + 1;
        Surface piece(cairo_image_surface_create_from_png(path.c_str()));
        ASSERT_EQ(cairo_surface_status(piece.s), CAIRO_STATUS_SUCCESS);
        // The mask holds this piece's own strokes alone. Ink they do not reach stays hidden even
        // if another piece's pen passes over it, and then shows up as line drawing that is not
        // revealed.
        Surface mask = stencil(pieces[k]);
        // The anchors differ with the pen path's source: stroke-data pieces hang by their
        // bottom-left corner, walked ones by their centre.
        if (c.strokeData) drawImage(demo.s, piece.s, content::kPictureOrigin, {0, 0}, 1.0, mask.s);
        else drawImage(demo.s, piece.s, content::kPictureCentre, {0.5, 0.5}, 1.0, mask.s);
    }
    const std::string linePath = files.fullPathForFilename(dir + c.name + "_.png");
    ASSERT_FALSE(linePath.empty());
    Surface lineImage(cairo_image_surface_create_from_png(linePath.c_str()));
    Surface line(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    drawImage(line.s, lineImage.s, content::kLineDrawingCentre, {0.5, 0.5}, content::kLineDrawingScale, nullptr);

    const std::vector<bool> a = inked(demo.s), b = inked(line.s);
    // An empty demonstration would pass the first stray check trivially, so a minimum amount of
    // ink is required.
    int shown = 0;
    for (bool v : a) shown += v;
    EXPECT_GT(shown, 2000) << "the demonstration shows the picture";
    int x = 0, y = 0;
    EXPECT_EQ(strays(a, b, 2, x, y), 0) << "demonstrated ink far from the line drawing, first at canvas (" << x << ", " << y << ")";
    EXPECT_EQ(strays(b, a, 2, x, y), 0) << "line drawing ink the demonstration never reveals, first at canvas (" << x << ", " << y << ")";
}

// `from` grown by `radius` pixels in every direction (a square).
std::vector<bool> grown(const std::vector<bool>& from, int radius) {
    // Works in two passes, first along rows and then along columns, so a single pixel with radius
    // 1 becomes a 3 by 3 square. Separate buffers keep freshly grown pixels from growing again in
    // the same pass. Ranges are clamped at the canvas edges.
    std::vector<std::uint8_t> rows(from.size(), 0);
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x)
            if (from[static_cast<std::size_t>(y) * kCanvasW + x])
                for (int xx = std::max(0, x - radius); xx <= std::min(kCanvasW - 1, x + radius); ++xx) rows[static_cast<std::size_t>(y) * kCanvasW + xx] = 1;
    std::vector<bool> out(from.size());
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x)
            if (rows[static_cast<std::size_t>(y) * kCanvasW + x])
                for (int yy = std::max(0, y - radius); yy <= std::min(kCanvasH - 1, y + radius); ++yy) out[static_cast<std::size_t>(yy) * kCanvasW + x] = true;
    return out;
}

// Line pixels (`line`) split by which side of them is nearer: -1 nearer the outside (the
// non-line pixels the canvas border reaches, returned in `outside`), +1 nearer an enclosed
// area, 0 a tie or not a line pixel. Steps in thirds of a pixel (3 across an edge, 4 across
// a corner).
std::vector<int> lineSides(const std::vector<bool>& line, std::vector<bool>& outside) {
    const std::size_t n = line.size();
    // Codes in out: 1 is the outside, 2 a small pocket, and 0 an enclosed area or a line pixel,
    // which isLine tells apart.
    std::vector<std::uint8_t> isLine(n), out(n, 0);
    for (std::size_t i = 0; i < n; ++i) isLine[i] = line[i];
    std::vector<std::size_t> queue;
    // Marks a pixel when it is queued, not when it is visited, so no pixel enters the queue twice.
    auto reach = [&](std::size_t i) {
        if (isLine[i] || out[i]) return;
        out[i] = 1;
        queue.push_back(i);
    };
    // The flood starts from all four canvas borders and spreads sideways and up or down, but not
    // diagonally. A line whose pixels touch only at corners therefore still holds it back.
    for (int x = 0; x < kCanvasW; ++x) { reach(static_cast<std::size_t>(x)); reach(static_cast<std::size_t>(kCanvasH - 1) * kCanvasW + x); }
    for (int y = 0; y < kCanvasH; ++y) { reach(static_cast<std::size_t>(y) * kCanvasW); reach(static_cast<std::size_t>(y) * kCanvasW + kCanvasW - 1); }
    // The queue grows while it is walked, so the loop uses an index and reads the size again on
    // each pass.
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const std::size_t i = queue[k];
        const int x = static_cast<int>(i % kCanvasW), y = static_cast<int>(i / kCanvasW);
        if (x > 0) reach(i - 1);
        if (x + 1 < kCanvasW) reach(i + 1);
        if (y > 0) reach(i - kCanvasW);
        if (y + 1 < kCanvasH) reach(i + kCanvasW);
    }
    // Copied before pockets are marked, because their code 2 would turn into true here and count
    // them as outside.
    outside.assign(out.begin(), out.end());
    // Enclosed pockets of a few pixels (where lines meet) are no area: out = 2.
    std::vector<std::uint8_t> seen(n, 0);
    std::vector<std::size_t> part;
    for (std::size_t start = 0; start < n; ++start) {
        if (isLine[start] || out[start] || seen[start]) continue;
        part.assign(1, start);
        seen[start] = 1;
        for (std::size_t k = 0; k < part.size(); ++k) {
            const std::size_t i = part[k];
            const int x = static_cast<int>(i % kCanvasW), y = static_cast<int>(i / kCanvasW);
            // At a canvas edge the missing neighbour is replaced by the pixel itself, which is
            // already seen and so is skipped.
            for (std::size_t j : {x > 0 ? i - 1 : i, x + 1 < kCanvasW ? i + 1 : i, y > 0 ? i - kCanvasW : i, y + 1 < kCanvasH ? i + kCanvasW : i})
                if (!isLine[j] && !out[j] && !seen[j]) { seen[j] = 1; part.push_back(j); }
        }
        // A region of 79 pixels becomes a pocket; one of 80 stays an enclosed area.
        if (part.size() < 80)
            for (std::size_t i : part) out[i] = 2;
    }
    // Approximates the distance to the nearest source with two sweeps. A pixel two columns and one
    // row away costs 3 + 4 = 7 thirds, about 2.33 pixels against a true 2.24.
    auto distance = [&](std::uint8_t toOutside) {
        // Larger than any real distance on this canvas, yet small enough that adding 4 does not
        // overflow an int.
        constexpr int far = 1 << 28;
        std::vector<int> d(n);
        for (std::size_t i = 0; i < n; ++i) d[i] = (!isLine[i] && out[i] == toOutside) ? 0 : far;  // pockets are sources of neither
        int* v = d.data();
        const int w = kCanvasW;
        // Passes distances right and down, using neighbours this sweep has already settled, so the
        // direction matters. The border pixels are left out to keep the neighbour reads inside the
        // array.
        for (int y = 1; y < kCanvasH - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                int* p = v + y * w + x;
                *p = std::min({*p, p[-1] + 3, p[-w] + 3, p[-w - 1] + 4, p[-w + 1] + 4});
            }
        // Runs the opposite way and carries distances left and up; a pixel's value is final after
        // this sweep.
        for (int y = kCanvasH - 2; y >= 1; --y)
            for (int x = w - 2; x >= 1; --x) {
                int* p = v + y * w + x;
                *p = std::min({*p, p[1] + 3, p[w] + 3, p[w + 1] + 4, p[w - 1] + 4});
            }
        return d;
    };
    const std::vector<int> toOut = distance(1), toIn = distance(0);
    std::vector<int> side(n, 0);
    // One step of slack either way for the two images' different resampling.
    for (std::size_t i = 0; i < n; ++i)
        if (isLine[i]) side[i] = toIn[i] + 3 < toOut[i] ? 1 : (toOut[i] + 3 < toIn[i] ? -1 : 0);
    return side;
}

// The colouring board lets paint through wherever the area image (bottom-left at
// (272.98, 86.22)) has alpha above 0, and draws the outline (the line drawing, centred at
// (576.98, 312.72) at scale 1.01) above the paint. The area reaches under the inner half
// of every line, so no white gap shows between paint and line, and nowhere beyond the
// outline's outer half, so no paint shows outside the picture or around a line standing
// in the open (a whisker): no area pixel lies in the outside or on a line pixel next to
// it. The final picture's colours lie inside the area too.
TEST_P(ContentAlignmentTest, ColouringAreaReachesUnderTheOutlineButNotBeyondIt) {
    const Case& c = GetParam();
    engine::FileSystem files(DL_RESOURCE_ROOT);
    // EXPECT is used because the lambda returns a value, which rules out ASSERT.
    auto load = [&](const std::string& rel) {
        const std::string path = files.fullPathForFilename(rel);
        EXPECT_FALSE(path.empty()) << rel;
        return Surface(cairo_image_surface_create_from_png(path.c_str()));
    };
    Surface areaImage = load("res/FollowDrawing/" + c.category + "/" + c.name + ".png");
    Surface lineImage = load("res/DrawDemo/" + c.category + "/" + c.name + "_.png");
    Surface finalImage = load("res/DrawDemo/" + c.category + "/" + c.name + ".png");
    ASSERT_EQ(cairo_surface_status(areaImage.s), CAIRO_STATUS_SUCCESS);
    Surface area(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    Surface line(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    Surface painted(cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvasW, kCanvasH));
    drawImage(area.s, areaImage.s, content::kColouringAreaOrigin, {0, 0}, 1.0, nullptr);
    drawImage(line.s, lineImage.s, content::kLineDrawingCentre, {0.5, 0.5}, content::kLineDrawingScale, nullptr);
    drawImage(painted.s, finalImage.s, content::kFinalPicturePosition, {0.5, 0.5}, 1.0, nullptr);
    // The area counts from alpha 1, since the faintest pixel already lets paint through; the line
    // and the final picture count from half coverage.
    const std::vector<bool> a = inked(area.s, 1), l = inked(line.s), f = inked(painted.s);
    std::vector<bool> outside;
    const std::vector<int> side = lineSides(l, outside);

    // Within a pixel of the open outside: the outside and the line's outermost pixels.
    const std::vector<bool> nearOutside = grown(outside, 1), nearLine = grown(l, 2);
    // innerHalf holds the line pixels that must have area beneath them, fillOnly the coloured
    // pixels that must lie inside the area.
    std::vector<bool> innerHalf(l.size()), fillOnly(l.size());
    int inner = 0, beyond = 0, firstBeyond = -1;
    for (std::size_t i = 0; i < l.size(); ++i) {
        innerHalf[i] = side[i] > 0;
        inner += side[i] > 0;
        // The final picture draws its own lines; its colours are what lies off every line.
        fillOnly[i] = f[i] && !nearLine[i];
        if (a[i] && nearOutside[i] && beyond++ == 0) firstBeyond = static_cast<int>(i);
    }
    // Guards the next check, which would pass without testing anything if the outline enclosed no
    // area.
    EXPECT_GT(inner, 1000) << "the outline encloses areas";
    int x = 0, y = 0;
    EXPECT_EQ(strays(innerHalf, a, 1, x, y), 0) << "inner half of a line without colouring area, first at canvas (" << x << ", " << y << ")";
    // Radius 0 allows no tolerance here, unlike the one pixel granted to the inner half above. The
    // two-pixel margin around lines was already removed from fillOnly.
    EXPECT_EQ(strays(fillOnly, a, 0, x, y), 0) << "final picture's colour outside the colouring area, first at canvas (" << x << ", " << y << ")";
    // Turns the index back into a canvas point: 11365 is column 5 of row 10, so (5, 629). The text
    // is built on failure alone, when firstBeyond is no longer -1.
    EXPECT_EQ(beyond, 0) << "colouring area outside the outline or under its outermost pixels, first at canvas ("
                         << firstBeyond % kCanvasW << ", " << kCanvasH - 1 - firstBeyond / kCanvasW << ")";
}

// Runs both parameterised tests once for each picture.
INSTANTIATE_TEST_SUITE_P(Lessons, ContentAlignmentTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // Test names may contain just letters, digits and underscores and
                             // must differ, so category and picture are joined with "_" and not
                             // with the "/" that PrintTo uses.
                             return param.param.category + "_" + param.param.name;
                         });

}  // namespace
