// The game's controls and backgrounds, drawn with cairo in one friendly style: bright
// rounded buttons with a white rim, a soft shadow and a white icon; pastel backgrounds.
#pragma once

#include <string>

#include "content/builder/lessons/LessonImages.h"

namespace content {

enum class Icon { Home, Play, Pencil, ArrowRight, ArrowLeft, Camera, Undo, Clear, Trash, Palette, Gallery, SoundOn, SoundOff, Star, Cross, Tick };

// `c` moved towards white by `t` (0: unchanged, 1: white).
Colour lighter(Colour c, double t);

// A round button `size` pixels across; pressed buttons are darker and sit lower.
Surface roundButton(int size, Colour colour, Icon icon, bool pressed);

// Where a round button's coloured face goes: its centre, the radius of the white rim
// around it and the face's own radius.
struct RoundFace {
    double cx, cy, rim, face;
};

// The body of every round button `size` pixels across, drawn into `cr`: its soft drop
// shadow (not when pressed; pressed buttons sit 3 pixels lower) and the white rim. The
// caller paints the face and its icon.
RoundFace roundButtonRim(cairo_t* cr, int size, bool pressed);

// A rounded-rectangle button.
Surface pillButton(int width, int height, Colour colour, Icon icon, bool pressed);

// A dialog's panel, `w` x `h` pixels: a cream card in a rounded `frame` border over a
// soft shadow.
Surface dialogPanel(int w, int h, Colour frame);

// A transparent `w` x `h` picture with `text` centred on it (drawText's style).
Surface textPicture(int w, int h, const std::string& text, double size, Colour fill, Colour outline);

// A 1136 x 640 background: a soft vertical gradient with a few pale dots, and, when
// `paper` is set, the white drawing paper behind the lesson picture box, narrower by
// `paperInset` points on the left and on the right (the pictures leave room there).
Surface background(Colour top, Colour bottom, bool paper, Colour frame, double paperInset = 0);

// The demonstration's pen: a pencil whose tip is at the left edge, a tenth of the
// image's height above the bottom (its anchor in the game is (0, 0.1)).
Surface penImage();

// Draws `text` centred at (cx, cy) in a bold rounded sans-serif, `size` pixels high, with
// a darker outline so that it reads on any background.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Colour fill, Colour outline);

// A colour button of the boards: a round paint blob in `colour`, a disc size - 2 points
// across over its drop shadow.
Surface colourBlob(int size, Colour colour);

// Reads a PNG the builder wrote earlier (the lesson pictures). Null surface when missing.
Surface loadPng(const std::string& path);

// Draws `image` (its non-transparent part) scaled to fit inside the box (x, y, w, h), centred.
void drawFitted(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h);

// Draws `icon` centred at (cx, cy), `size` across, in the current source colour.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size);

}  // namespace content
