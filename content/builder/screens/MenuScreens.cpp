// The main menu with its sound switch and exit dialog, and the rating prompt's window.
#include <cmath>

#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"

namespace content {
namespace {

constexpr Colour kWhiteText{255, 255, 255};
// The menu sky's top, behind the title: the lightest words' ground is darker than this.
constexpr Colour kSkyTop{129, 212, 250};

// A big menu button: an icon above a short word.
Surface menuButton(int w, int h, Colour colour, Icon icon, const std::string& label, bool pressed) {
    Surface s = pillButton(w, h, colour, icon, pressed);
    cairo_t* cr = cairo_create(s.s);
    const double off = pressed ? 3 : 0;
    // Repaint the face without the centred icon, then icon and word.
    roundedRectangle(cr, 10, 10 + off, w - 20, h - 25, (h - 25) * 0.32);
    cairo_set_source_rgb(cr, (pressed ? 0.8 : 1.0) * colour.r / 255.0, (pressed ? 0.8 : 1.0) * colour.g / 255.0,
                         (pressed ? 0.8 : 1.0) * colour.b / 255.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawIcon(cr, icon, w / 2.0, h * 0.38 + off, h * 0.42);
    // The word sits on a white plate, where dark ink reads on every button colour.
    const double plateW = w * 0.66, plateH = h * 0.2;
    roundedRectangle(cr, (w - plateW) / 2.0, h * 0.74 + off - plateH / 2.0, plateW, plateH, plateH / 2.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    drawText(cr, label, w / 2.0, h * 0.74 + off, h * 0.17, kWhiteText);
    cairo_destroy(cr);
    return s;
}

Surface menuBackground() {
    Surface s = background(kSkyTop, {225, 245, 254}, false, kBlue);
    cairo_t* cr = cairo_create(s.s);
    // Rolling green hills and the title.
    cairo_move_to(cr, 0, 560);
    cairo_curve_to(cr, 250, 470, 450, 520, 640, 545);
    cairo_curve_to(cr, 850, 570, 1000, 500, 1136, 520);
    cairo_line_to(cr, 1136, 640);
    cairo_line_to(cr, 0, 640);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.55, 0.8, 0.45);
    cairo_fill(cr);
    drawText(cr, "Drawing Lessons", 568, 105, 76, kSkyTop);
    cairo_destroy(cr);
    return s;
}

}  // namespace

void buildMenuScreens(ScreenWriter& w) {
    w.png("res/Img/Menu/bg.png", menuBackground());
    struct Item { const char* name; Colour colour; Icon icon; const char* label; double x; };
    const Item items[] = {{"1", kOrange, Icon::Play, "Learn", 178},
                          {"2", kBlue, Icon::Pencil, "Trace", 423},
                          {"3", kPink, Icon::Palette, "Colour", 668},
                          {"4", kGreen, Icon::Star, "Draw", 913}};
    SceneNode root("Node", "PlayGamesLayer");
    root.add(sprite("Background", "res/Img/Menu/bg.png", {568, 320}));
    for (const Item& it : items) {
        const std::string p = std::string("res/Img/Menu/") + it.name;
        w.png(p + "_r.png", menuButton(225, 200, it.colour, it.icon, it.label, false));
        w.png(p + "_c.png", menuButton(225, 200, it.colour, it.icon, it.label, true));
        root.add(buttonNode(it.name, p + "_r.png", p + "_c.png", {it.x, 330}));
    }
    w.roundPair("res/Img/Menu/gallery", 120, kPurple, Icon::Gallery);
    w.roundPair("res/Img/Menu/more", 100, kYellow, Icon::Star);
    w.roundPair("res/Img/Menu/share", 80, kGreen, Icon::Star);
    root.add(buttonNode("OpenSavePng", "res/Img/Menu/gallery_r.png", "res/Img/Menu/gallery_c.png", {568, 110}));
    // The game moves "MoreGame_Button" to "Close_Ad_Button" less 20 points, and puts its
    // sound switch 30 points left of "WeiXin_Button"; those two and "Email_Button" go.
    root.add(buttonNode("MoreGame_Button", "res/Img/Menu/more_r.png", "res/Img/Menu/more_c.png", {900, 110}));
    root.add(SceneNode("Node", "Close_Ad_Button")).at(1080, 100);
    root.add(SceneNode("Node", "WeiXin_Button")).at(1096, 575);
    root.add(buttonNode("Email_Button", "res/Img/Menu/share_r.png", "res/Img/Menu/share_c.png", {1080, 470})).visible(false);
    SceneNode& share = root.add(SceneNode("Node", "WeiXin_share"));
    share.visible(false);
    share.add(buttonNode("CircleFriends", "res/Img/Menu/share_r.png", "res/Img/Menu/share_c.png", {250, 110}));
    share.add(buttonNode("Friends", "res/Img/Menu/share_r.png", "res/Img/Menu/share_c.png", {350, 110}));
    // The grown-ups' corner: a small quiet gear in the top left corner.
    root.add(buttonNode("Corner", "res/Corner/gear_r.png", "res/Corner/gear_c.png",
                        {CornerLayout::kGearX, CornerLayout::kGearY}));
    w.scene("res/PlayGamesLayer.csb", root);

    w.png("res/on1.png", roundButton(96, kGreen, Icon::SoundOn, false));
    w.png("res/on2.png", roundButton(96, kGreen, Icon::SoundOn, true));
    w.png("res/off1.png", roundButton(96, Colour{158, 158, 158}, Icon::SoundOff, false));
    w.png("res/off2.png", roundButton(96, Colour{158, 158, 158}, Icon::SoundOff, true));

    // The exit dialog; the game centres its root and pops "bg" in. A dim veil behind the
    // panel shows that the menu waits (the game's blocker below it is invisible).
    {
        Surface veil(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1136, 640));
        cairo_t* cr = cairo_create(veil.s);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.45);
        cairo_paint(cr);
        cairo_destroy(cr);
        w.png("res/Edit/dim.png", veil);
    }
    w.png("res/Edit/bg.png", dialogPanel(540, 340, kBlue));
    w.png("res/Edit/title.png", textPicture(460, 90, "Leave the game?", 46, kDialogCream));
    w.roundPair("res/Edit/yes", 120, kGreen, Icon::Tick);
    w.roundPair("res/Edit/no", 120, kRed, Icon::Cross);
    {
        SceneNode dialog("Node", "Edit");
        dialog.add(sprite("dim", "res/Edit/dim.png", {0, 0}));
        SceneNode& bg = dialog.add(sprite("bg", "res/Edit/bg.png", {0, 0}));
        bg.add(sprite("title", "res/Edit/title.png", {270, 240}));
        bg.add(buttonNode("Yes", "res/Edit/yes_r.png", "res/Edit/yes_c.png", {170, 110}));
        bg.add(buttonNode("No", "res/Edit/no_r.png", "res/Edit/no_c.png", {370, 110}));
        w.scene("res/Edit/Edit.csb", dialog);
    }

    // The rating prompt's window; the game centres its root on the canvas.
    w.png("commentsWindow/panel.png", dialogPanel(560, 380, kOrange));
    {
        Surface title(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 170));
        cairo_t* cr = cairo_create(title.s);
        drawText(cr, "Do you like it?", 240, 40, 44, kDialogCream);
        for (int i = 0; i < 5; ++i) {
            cairo_set_source_rgb(cr, 1.0, 0.76, 0.03);
            drawIcon(cr, Icon::Star, 80 + 80.0 * i, 118, 78);
        }
        cairo_destroy(cr);
        w.png("commentsWindow/title_3.png", title);
    }
    w.roundPair("commentsWindow/e_cancelBtn", 120, Colour{158, 158, 158}, Icon::Cross);
    w.roundPair("commentsWindow/e_rateBtn", 120, kGreen, Icon::Star);
    {
        SceneNode window("Node", "CommentsWindow");
        window.add(sprite("panel", "commentsWindow/panel.png", {0, 0}));
        window.add(sprite("title", "commentsWindow/title_3.png", {0, 65}));
        window.add(buttonNode("cancel", "commentsWindow/e_cancelBtn_r.png", "commentsWindow/e_cancelBtn_c.png", {-110, -100}));
        window.add(buttonNode("rate", "commentsWindow/e_rateBtn_r.png", "commentsWindow/e_rateBtn_c.png", {110, -100}));
        w.scene("commentsWindow/CommentsWindow.csb", window);
    }
}

}  // namespace content
