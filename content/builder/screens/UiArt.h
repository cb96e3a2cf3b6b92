// The game's controls and backgrounds, drawn with cairo in one friendly style: bright
// rounded buttons with a white rim, a soft shadow and a white icon; pastel backgrounds.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/LessonImages.h"

namespace content {

enum class Icon { Home, Play, Pencil, ArrowRight, ArrowLeft, Camera, Undo, Clear, Trash, Palette, Gallery, SoundOn, SoundOff, Star, Cross, Tick, Bucket };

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
// The cream of a dialog's card.
inline constexpr Colour kDialogCream{255, 252, 240};

// A transparent `w` x `h` picture with `text` centred on it (drawText's style), for a
// place whose colour behind the words is `ground`.
Surface textPicture(int w, int h, const std::string& text, double size, Colour ground);

// A 1136 x 640 background: a soft vertical gradient with a few pale dots, and, when
// `paper` is set, the white drawing paper behind the lesson picture box, narrower by
// `paperInset` points on the left and on the right (the pictures leave room there).
Surface background(Colour top, Colour bottom, bool paper, Colour frame, double paperInset = 0);

// The demonstration's pen: a pencil whose tip is at the left edge, a tenth of the
// image's height above the bottom (its anchor in the game is (0, 0.1)).
Surface penImage();

// The face every drawn word uses (bold): Andika, made for early readers.
inline constexpr const char* kArtFontFamily = "Andika";
// Empty when fontconfig resolves kArtFontFamily to that family itself, else why not:
// without the check a missing package would silently draw the words in another face.
std::string checkArtFont();

// The dark ink of words on light grounds.
inline constexpr Colour kTextInk{45, 20, 60};
// Relative-luminance contrast of two colours, 1 (same) to 21 (black on white).
double contrastRatio(Colour a, Colour b);
// The word colour that reads best on `ground`: white or kTextInk.
Colour readableOn(Colour ground);
// The least contrast a drawn word may have against its ground.
inline constexpr double kMinTextContrast = 4.5;

// Draws `text` centred at (cx, cy) in the art's bold face, `size` pixels high, in the
// colour that reads best on `ground` (the colour behind the words) with a halo of the
// other. A word below kMinTextContrast is noted in takeTextErrors().
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Colour ground);
// The same in the colours given; `ground` is still checked against `fill`.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Colour fill, Colour outline,
              Colour ground);
// The words drawn since the last call whose contrast was too low, one message each.
std::vector<std::string> takeTextErrors();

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
