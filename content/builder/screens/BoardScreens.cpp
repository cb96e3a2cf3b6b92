// The colouring board, the free drawing board and the gallery's pictures and delete question.
#include <cmath>

#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"

namespace content {

const Colour kPalette[20] = {{255, 255, 255}, {255, 229, 69}, {255, 198, 25}, {255, 173, 8},  {246, 142, 86},
                             {250, 105, 0},   {176, 15, 41},  {254, 67, 101}, {243, 35, 84},  {117, 203, 255},
                             {0, 168, 175},   {15, 127, 201}, {111, 61, 111}, {63, 103, 31},  {101, 165, 18},
                             {162, 189, 21},  {115, 175, 111}, {99, 59, 28},  {38, 28, 33},   {188, 189, 172}};

namespace {

// A colour button's picture: its disc is kBlob - 2 points across (60, the least a child's
// control may be), over a drop shadow.
constexpr int kBlob = 62;
constexpr double kRightX = LessonScreenLayout::kRightColumnX;

// The 20 colour buttons in four columns of five, named by number, left of the picture's
// frame (which starts at x kFrameLeft on both boards): boxes x 23..274, so that the discs
// keep the 24 points from the screen's edge that home, undo and clear keep, 1 point
// between boxes, and y 158..500, between undo and clear (top 135) and home (bottom 522).
// "penNode" stays at the origin: the game compares the buttons' boxes with touches in
// the scene's coordinates.
constexpr double kColourLeft = 23;
constexpr double kFrameLeft = 290;

SceneNode colourButtons() {
    SceneNode pens("Node", "penNode");
    for (int i = 0; i < 20; ++i) {
        const double x = kColourLeft + kBlob / 2.0 + 63.0 * (i % 4), y = 469 - 70.0 * (i / 4);
        pens.add(sprite(std::to_string(i + 1), "res/Img/Board/colour/" + std::to_string(i + 1) + ".png", {x, y}));
    }
    return pens;
}

// Pen-size items are drawn squashed: the open panel stretches them by 1.2715 x 1.9815.
constexpr double kPanelOpenX = 1.2715, kPanelOpenY = 1.9815;
constexpr int kPanelW = 181, kPanelH = 151, kItemW = 82, kItemH = 33;
constexpr int kPenSizes[8] = {3, 5, 8, 11, 15, 20, 26, 32};

Surface sizeItem(int radius, bool selected) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kItemW, kItemH));
    cairo_t* cr = cairo_create(s.s);
    cairo_scale(cr, 1 / kPanelOpenX, 1 / kPanelOpenY);  // draw in displayed points
    const double w = kItemW * kPanelOpenX, h = kItemH * kPanelOpenY;
    roundedRectangle(cr, 4, 4, w - 8, h - 8, 14);
    if (selected) cairo_set_source_rgb(cr, 1.0, 0.85, 0.3);
    else cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, std::min<double>(radius, h / 2 - 6), 0, 2 * 3.141592653589793);
    cairo_set_source_rgb(cr, 0.15, 0.11, 0.13);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

Surface sizePanel() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPanelW, kPanelH));
    cairo_t* cr = cairo_create(s.s);
    cairo_scale(cr, 1 / kPanelOpenX, 1 / kPanelOpenY);
    const double w = kPanelW * kPanelOpenX, h = kPanelH * kPanelOpenY;
    roundedRectangle(cr, 2, 2, w - 4, h - 4, 26);
    cairo_set_source_rgb(cr, 0.67, 0.28, 0.74);
    cairo_fill(cr);
    roundedRectangle(cr, 10, 10, w - 20, h - 20, 20);
    cairo_set_source_rgb(cr, 0.95, 0.9, 0.97);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// The free drawing board's paper and the frame that covers the strokes' edges: the
// frame from x kFrameLeft to 904, clear of the colour buttons and of save.
constexpr int kBoardW = 586, kBoardH = 500;
constexpr Point kBoardAt{kFrameLeft + 14 + kBoardW / 2.0, 315};

Surface boardPaper() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoardW, kBoardH));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

Surface boardFrame() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoardW + 28, kBoardH + 28));
    cairo_t* cr = cairo_create(s.s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRectangle(cr, 0, 0, kBoardW + 28, kBoardH + 28, 30);
    roundedRectangle(cr, 14, 14, kBoardW, kBoardH, 18);
    cairo_set_source_rgb(cr, 0.67, 0.28, 0.74);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// Both boards: home top left, save top right, undo and clear under the palette. The free
// board's pen-size button sits bottom right, under the place where its panel opens
// (the open panel covers x 853..1083, y 136..435), so that the panel hides no control.
void controls(SceneNode& root, bool withPenSize) {
    root.add(buttonNode("Home", "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", {LessonScreenLayout::kHomeX, LessonScreenLayout::kHomeY}));
    if (withPenSize) root.add(buttonNode("penSize", "res/Img/Board/penSize_r.png", "res/Img/Board/penSize_c.png", {1075, 75}));
    root.add(buttonNode("Save", "res/Img/Board/save_r.png", "res/Img/Board/save_c.png", {kRightX, 545}));
    root.add(buttonNode("Return", "res/Img/Board/undo_r.png", "res/Img/Board/undo_c.png", {75, 80}));
    root.add(buttonNode("remove", "res/Img/Board/clear_r.png", "res/Img/Board/clear_c.png", {195, 80}));
}

// The gallery's arrow: the game mirrors it on both axes for "previous", so it has a
// shadow all round instead of one below.
Surface galleryArrow(int size, bool pressed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(s.s);
    const double c = size / 2.0, r = size * 0.43;
    for (int i = 3; i >= 1; --i) {
        cairo_arc(cr, c, c, r + i * size * 0.016, 0, 2 * 3.141592653589793);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
        cairo_fill(cr);
    }
    cairo_arc(cr, c, c, r, 0, 2 * 3.141592653589793);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r - size * 0.05, 0, 2 * 3.141592653589793);
    const double f = pressed ? 0.82 : 1.0;
    cairo_set_source_rgb(cr, kOrange.r * f / 255.0, kOrange.g * f / 255.0, kOrange.b * f / 255.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawIcon(cr, Icon::ArrowRight, c, c, size * 0.5);
    cairo_destroy(cr);
    return s;
}

// A white mount for a picture shown small, with a soft grey edge and shadow.
Surface pictureFrame(int w, int h) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 3, 5, w - 6, h - 6, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    roundedRectangle(cr, 2, 2, w - 6, h - 6, 14);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.74, 0.74, 0.74);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// The pen follows the finger; until the first touch it waits off the canvas.
constexpr Point kPenWaiting{-100, -100};

}  // namespace

void buildBoardScreens(ScreenWriter& w) {
    for (int i = 0; i < 20; ++i) w.png("res/Img/Board/colour/" + std::to_string(i + 1) + ".png", colourBlob(kBlob, kPalette[i]));
    w.roundPair("res/Img/Board/save", 110, kGreen, Icon::Camera);
    w.roundPair("res/Img/Board/undo", 110, kBlue, Icon::Undo);
    w.roundPair("res/Img/Board/clear", 110, kRed, Icon::Trash);
    w.roundPair("res/Img/Board/penSize", 110, kPurple, Icon::Pencil);
    w.roundPair("res/Img/Board/fill", 110, kOrange, Icon::Bucket);

    // Colouring: the picture's area and outline are placed by the game on the lesson box.
    // The pictures' lines keep 40 points from the box's sides, so the paper is narrower
    // than the lesson screen's, its frame starting at kFrameLeft.
    w.png("res/Img/Board/colour_bg.png", background({248, 187, 208}, {252, 228, 236}, true, kPink,
                                                     kFrameLeft - (kPictureOrigin.x - 14)));
    {
        SceneNode root("Node", "DrawColorLayer");
        root.add(sprite("Background", "res/Img/Board/colour_bg.png", {568, 320}));
        root.add(colourButtons());
        controls(root, false);
        // The paint bucket bottom right, where the free board keeps its pen-size button.
        root.add(buttonNode("Fill", "res/Img/Board/fill_r.png", "res/Img/Board/fill_c.png", {1075, 75}));
        root.add(sprite("Pen", "res/Img/Board/colour/19.png", kPenWaiting));
        w.scene("res/DrawColorLayer.csb", root);
    }

    // Free drawing.
    w.png("res/Img/Board/draw_bg.png", background({209, 196, 233}, {237, 231, 246}, false, kPurple));
    w.png("res/Img/Board/paper.png", boardPaper());
    w.png("res/Img/Board/frame.png", boardFrame());
    w.png("res/Img/Board/sizePanel.png", sizePanel());
    for (int i = 1; i <= 8; ++i) {
        w.png("res/Img/05/line/" + std::to_string(i) + ".png", sizeItem(kPenSizes[i - 1], true));
        w.png("res/Img/05/line/0" + std::to_string(i) + ".png", sizeItem(kPenSizes[i - 1], false));
    }
    {
        SceneNode root("Node", "DrawGamesLayer");
        root.add(sprite("Background", "res/Img/Board/draw_bg.png", {568, 320}));
        root.add(sprite("DrawingBoard", "res/Img/Board/paper.png", kBoardAt));
        root.add(sprite("tools", "res/Img/Board/frame.png", kBoardAt));
        root.add(colourButtons());
        controls(root, true);
        SceneNode& panel = root.add(sprite("Panel", "res/Img/Board/sizePanel.png", {1098.77, 210.3}));
        panel.scale(0.001);
        for (int i = 0; i < 8; ++i) {
            const double x = 47 + 87.0 * (i % 2), y = kPanelH - 22 - 36.0 * (i / 2);
            const std::string n = std::to_string(i + 1);
            panel.add(sprite(n, "res/Img/05/line/" + std::string(i == 0 ? "" : "0") + n + ".png", {x, y}))
                .set("tag", std::to_string(kPenSizes[i]));
        }
        root.add(sprite("Pen", "res/Img/Board/colour/19.png", kPenWaiting)).scale(0.6);
        w.scene("res/DrawGamesLayer.csb", root);
    }

    // Gallery: its background (also the menu's invisible touch blocker), arrows and delete.
    // A large faint picture frame tells that an empty gallery is the place for pictures.
    {
        Surface bg = background({255, 224, 178}, {255, 243, 224}, false, kOrange);
        cairo_t* cr = cairo_create(bg.s);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        drawIcon(cr, Icon::Gallery, 568, 320, 280);
        cairo_destroy(cr);
        w.png("res/Img/ScrivletPalyGames/01.png", bg);
    }
    w.png("res/Next1.png", galleryArrow(120, false));
    w.png("res/Next.png", galleryArrow(120, true));
    w.png("res/delete.png", roundButton(90, kRed, Icon::Trash, false));
    w.png("res/delete1.png", roundButton(90, kRed, Icon::Trash, true));
    // The replay of a page's drawing (pages whose strokes were kept).
    w.png("res/Gallery/play.png", roundButton(90, kGreen, Icon::Play, false));
    w.png("res/Gallery/play1.png", roundButton(90, kGreen, Icon::Play, true));
    // The empty gallery's way to a first picture: a big button to the free board.
    w.roundPair("res/Gallery/draw", 200, kPurple, Icon::Pencil);

    // The delete question, in the exit dialog's manner (its veil, tick and cross): the
    // game lays the picture, shrunk, into "frame", under the bin badge.
    w.png("res/Gallery/panel.png", dialogPanel(540, 400, kRed));
    w.png("res/Gallery/frame.png", pictureFrame(320, 190));
    {
        SceneNode question("Node", "DeleteQuestion");
        question.add(sprite("dim", "res/Edit/dim.png", {0, 0}));
        SceneNode& bg = question.add(sprite("bg", "res/Gallery/panel.png", {0, 0}));
        bg.add(sprite("frame", "res/Gallery/frame.png", {268, 270}));
        bg.add(sprite("bin", "res/delete.png", {420, 352})).scale(0.7);
        bg.add(buttonNode("Yes", "res/Edit/yes_r.png", "res/Edit/yes_c.png", {168, 90}));
        bg.add(buttonNode("No", "res/Edit/no_r.png", "res/Edit/no_c.png", {368, 90}));
        w.scene("res/Gallery/DeleteQuestion.csb", question);
    }
}

}  // namespace content
