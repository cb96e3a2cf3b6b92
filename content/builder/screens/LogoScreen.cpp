// The logo scene: a gift box drops in and opens, "Plimo" pops out and paper flies.
// Its pictures are one atlas ("Loading/Plist.plist"); the box's timeline is "Loading/Box.csb".
#include <cmath>
#include <numbers>

#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"
#include "engine/assets/PropertyList.h"

namespace content {
namespace {

constexpr double kPi = std::numbers::pi;

// The box's colours, as cairo takes them.
struct Rgb {
    double r, g, b;
};
void setSource(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

constexpr Rgb kRibbon{1.0, 0.8, 0.16};  // the ribbon and the bow

void fillRounded(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb c) {
    roundedRectangle(cr, x, y, w, h, radius);
    setSource(cr, c);
    cairo_fill(cr);
}

// A side of the gift box: a rounded panel with the 40-wide ribbon down its middle.
void boxPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb c) {
    fillRounded(cr, x, y, w, h, radius, c);
    cairo_rectangle(cr, x + w / 2 - 20, y, 40, h);
    setSource(cr, kRibbon);
    cairo_fill(cr);
}

// A `w` x `h` picture of one rounded block, `insetX` and `insetY` clear of the edges.
Surface block(int w, int h, double insetX, double insetY, double radius, Rgb c) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    fillRounded(cr, insetX, insetY, w - 2 * insetX, h - 2 * insetY, radius, c);
    cairo_destroy(cr);
    return s;
}

// The box front, behind the game's name.
constexpr Colour kBoxFront{171, 71, 189};

Surface boxBack() { return block(300, 60, 10, 5, 16, {0.55, 0.2, 0.62}); }

Surface boxFront() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 200));
    cairo_t* cr = cairo_create(s.s);
    boxPanel(cr, 4, 4, 312, 192, 22, {kBoxFront.r / 255.0, kBoxFront.g / 255.0, kBoxFront.b / 255.0});
    drawText(cr, "Drawing", 160, 80, 48, kBoxFront);
    drawText(cr, "Lessons", 160, 140, 48, kBoxFront);
    cairo_destroy(cr);
    return s;
}

Surface boxLid() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 350, 110));
    cairo_t* cr = cairo_create(s.s);
    boxPanel(cr, 5, 50, 340, 56, 18, {0.8, 0.42, 0.86});
    for (int side : {-1, 1}) {  // the bow
        cairo_save(cr);
        cairo_translate(cr, 175, 50);
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 20, -50, 75, -45, 60, -8);
        cairo_close_path(cr);
        setSource(cr, kRibbon);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

Surface plimo() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 180, 180));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Arms waving, the round body, face.
    cairo_set_source_rgb(cr, 0.18, 0.14, 0.16);
    cairo_set_line_width(cr, 10);
    cairo_move_to(cr, 40, 110);
    cairo_line_to(cr, 12, 62);
    cairo_move_to(cr, 140, 110);
    cairo_line_to(cr, 168, 62);
    cairo_stroke(cr);
    cairo_arc(cr, 90, 105, 66, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1.0, 0.84, 0.31);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.18, 0.14, 0.16);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, 90 + side * 24, 92, 11, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.18, 0.14, 0.16);
        cairo_fill(cr);
        cairo_arc(cr, 90 + side * 24 - 3, 88, 4, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, 90 + side * 44, 118, 10, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.96, 0.45, 0.55, 0.7);
        cairo_fill(cr);
    }
    cairo_arc(cr, 90, 112, 24, 0.15 * kPi, 0.85 * kPi);
    cairo_set_source_rgb(cr, 0.18, 0.14, 0.16);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // A pencil behind its ear, as a lesson host should have.
    cairo_save(cr);
    cairo_translate(cr, 130, 40);
    cairo_rotate(cr, -0.6);
    cairo_rectangle(cr, -30, -7, 50, 14);
    cairo_set_source_rgb(cr, 0.26, 0.65, 0.96);
    cairo_fill(cr);
    cairo_move_to(cr, 20, -7);
    cairo_line_to(cr, 34, 0);
    cairo_line_to(cr, 20, 7);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.96, 0.82, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    return s;
}

Surface scrap(Colour paper) { return block(40, 26, 1, 1, 6, {paper.r / 255.0, paper.g / 255.0, paper.b / 255.0}); }

struct Frame {
    std::string name;
    Surface image;
};

// Packs the frames side by side into one texture and writes the atlas's property list.
void writeAtlas(ScreenWriter& w, const std::string& plistPath, const std::string& texture, std::vector<Frame>& frames) {
    int width = 2, height = 0;
    for (Frame& f : frames) {
        width += cairo_image_surface_get_width(f.image.s) + 2;
        height = std::max(height, cairo_image_surface_get_height(f.image.s));
    }
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height + 4));
    cairo_t* cr = cairo_create(sheet.s);
    engine::ValueMap frameMap;
    int x = 2;
    for (Frame& f : frames) {
        const int fw = cairo_image_surface_get_width(f.image.s), fh = cairo_image_surface_get_height(f.image.s);
        cairo_set_source_surface(cr, f.image.s, x, 2);
        cairo_paint(cr);
        engine::ValueMap m;
        m["x"] = x;
        m["y"] = 2;
        m["width"] = fw;
        m["height"] = fh;
        frameMap[f.name] = std::move(m);
        x += fw + 2;
    }
    cairo_destroy(cr);
    const std::string folder = plistPath.substr(0, plistPath.find_last_of('/') + 1);
    w.png(folder + texture, sheet);
    engine::ValueMap top;
    top["texture"] = texture;
    top["frames"] = std::move(frameMap);
    w.file(plistPath, engine::writePropertyList(top));
}

std::string frameImage(const std::string& frame) { return "{ \"frame\": " + jsonString(frame) + " }"; }

}  // namespace

void buildLogoScreen(ScreenWriter& w) {
    std::vector<Frame> frames;
    frames.push_back({"box_back.png", boxBack()});
    frames.push_back({"box_front.png", boxFront()});
    frames.push_back({"box_lid.png", boxLid()});
    frames.push_back({"plimo.png", plimo()});
    writeAtlas(w, "Loading/Plist.plist", "Plist.png", frames);
    // Pale paper: the game tints nine scraps in ten with bright colours, which multiply
    // into these, and leaves the tenth as it is.
    const Colour scraps[4] = {{255, 255, 255}, {255, 246, 214}, {232, 244, 255}, {255, 232, 240}};
    for (int i = 0; i < 4; ++i) w.png("Loading/Zhi" + std::to_string(i + 1) + ".png", scrap(scraps[i]));
    w.png("Loading/bg.png", background({255, 249, 196}, {255, 236, 179}, false, kOrange));

    SceneNode root("Node", "LoadingLayer");
    root.add(sprite("Background", "Loading/bg.png", {568, 320}));
    SceneNode& box = root.add(SceneNode("Node", "Box"));
    box.add(SceneNode("Sprite", "Back")).set("image", frameImage("box_back.png")).at(568, 282);
    box.add(SceneNode("Sprite", "Plimo")).set("image", frameImage("plimo.png")).at(568, 380).scale(0.3).visible(false);
    box.add(SceneNode("Sprite", "Front")).set("image", frameImage("box_front.png")).at(568, 190);
    box.add(SceneNode("Sprite", "Lid")).set("image", frameImage("box_lid.png")).at(568, 330);
    box.add(SceneNode("Node", "OuterBoxNode"));
    std::string text = sceneFileText(root);
    text.replace(text.find("\"version\": 1,"), 13, "\"version\": 1,\n  \"atlases\": [\"Loading/Plist.plist\"],");
    w.file("Loading/LoadingLayer.csb", text);

    // The box drops in (frames 0-30), settles, and its lid flies open at frame 50 ("123").
    // The game runs the timeline on "Box" of the logo scene; the file's own tree is a bare node.
    w.file("Loading/Box.csb", R"({
  "version": 1,
  "root": { "class": "Node", "name": "Box" },
  "timeline": {
    "fps": 60, "length": 90,
    "tracks": [
      { "target": "", "property": "position",
        "keys": [ { "frame": 0, "value": [0, 460], "ease": "sineIn" }, { "frame": 30, "value": [0, 0] },
                  { "frame": 36, "value": [0, 12], "ease": "sineOut" }, { "frame": 42, "value": [0, 0] } ] },
      { "target": "Lid", "property": "position",
        "keys": [ { "frame": 0, "value": [568, 330] }, { "frame": 48, "value": [568, 330], "ease": "sineOut" },
                  { "frame": 62, "value": [420, 420] }, { "frame": 90, "value": [400, 400] } ] },
      { "target": "Lid", "property": "rotation",
        "keys": [ { "frame": 0, "value": 0 }, { "frame": 48, "value": 0, "ease": "sineOut" }, { "frame": 62, "value": -40 } ] }
    ],
    "events": [ { "frame": 50, "name": "123" } ]
  }
}
)");
}

}  // namespace content
