// The grown-ups' check of gated builds (game/menus/ParentalGate.h): a panel with a
// padlock button to hold for 3 seconds, the bar that fills meanwhile, and a cancel
// button. The game centres the root on the canvas and dims the screen behind it.
#include <cmath>

#include "content/builder/screens/ScreenWriter.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kTrack{225, 222, 235};

void fillRgb(cairo_t* cr, Colour c, double shade = 1.0) {
    cairo_set_source_rgb(cr, shade * c.r / 255.0, shade * c.g / 255.0, shade * c.b / 255.0);
}

// A round button in the boards' style with a white padlock; pressed: darker and lower.
Surface padlockButton(int size, Colour colour, bool pressed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(s.s);
    const RoundFace f = roundButtonRim(cr, size, pressed);
    const double cx = f.cx, cy = f.cy;
    cairo_arc(cr, cx, cy, f.face, 0, 2 * kPi);
    fillRgb(cr, colour, pressed ? 0.8 : 1.0);
    cairo_fill(cr);
    // The padlock: a shackle over a rounded body with a keyhole.
    const double u = size * 0.2;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, u * 0.32);
    cairo_arc(cr, cx, cy - u * 0.25, u * 0.62, kPi, 2 * kPi);
    cairo_line_to(cr, cx + u * 0.62, cy + u * 0.1);
    cairo_move_to(cr, cx - u * 0.62, cy + u * 0.1);
    cairo_line_to(cr, cx - u * 0.62, cy - u * 0.25);
    cairo_stroke(cr);
    roundedRectangle(cr, cx - u * 1.05, cy, u * 2.1, u * 1.55, u * 0.3);
    cairo_fill(cr);
    fillRgb(cr, colour, pressed ? 0.8 : 1.0);
    cairo_arc(cr, cx, cy + u * 0.62, u * 0.22, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - u * 0.09, cy + u * 0.62, u * 0.18, u * 0.5);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

Surface bar(int w, int h, Colour colour) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 0, 0, w, h, h / 2.0);
    fillRgb(cr, colour);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace

void buildParentalGate(ScreenWriter& w) {
    constexpr int kBarWidth = 340, kBarHeight = 28;
    w.png("res/ParentalGate/panel.png", dialogPanel(600, 420, kPurple));
    w.png("res/ParentalGate/title.png", textPicture(520, 70, "For grown-ups", 44, kDialogCream));
    w.png("res/ParentalGate/hint.png", textPicture(520, 50, "Hold the lock for 3 seconds", 30, kDialogCream));
    w.png("res/ParentalGate/hold_r.png", padlockButton(150, kGreen, false));
    w.png("res/ParentalGate/hold_c.png", padlockButton(150, kGreen, true));
    w.png("res/ParentalGate/track.png", bar(kBarWidth, kBarHeight, kTrack));
    w.png("res/ParentalGate/fill.png", bar(kBarWidth, kBarHeight, kGreen));
    w.roundPair("res/ParentalGate/cancel", 96, Colour{158, 158, 158}, Icon::Cross);

    SceneNode root("Node", "ParentalGate");
    root.add(sprite("panel", "res/ParentalGate/panel.png", {0, 0}));
    root.add(sprite("title", "res/ParentalGate/title.png", {0, 140}));
    root.add(sprite("hint", "res/ParentalGate/hint.png", {0, 88}));
    root.add(buttonNode("hold", "res/ParentalGate/hold_r.png", "res/ParentalGate/hold_c.png", {0, -25}));
    root.add(sprite("track", "res/ParentalGate/track.png", {0, -135}));
    // The bar grows from its left end: the game scales it from 0 to 1 across the hold.
    root.add(sprite("fill", "res/ParentalGate/fill.png", {-kBarWidth / 2.0, -135})).anchor(0, 0.5);
    root.add(buttonNode("cancel", "res/ParentalGate/cancel_r.png", "res/ParentalGate/cancel_c.png", {250, 160}));
    w.scene("res/ParentalGate/ParentalGate.csb", root);
}

}  // namespace content
