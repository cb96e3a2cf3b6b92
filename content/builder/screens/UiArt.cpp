/*
 * Draws the screens' buttons, panels, backgrounds, lettering and pencil with cairo, in image rows
 * that grow downwards, while the scene files place things with y growing upwards. Each picture
 * function makes an ARGB32 surface and a context, paints from back to front, destroys the context
 * and hands the surface to its caller. The buttons first lay down a rim and a face, then leave the
 * symbol to drawIcon, which paints in whatever source colour is current. Text that is too faint
 * does not stop the drawing: drawText notes it in a list shared by the whole program, so
 * takeTextErrors has to be called after the pictures are made.
 */
#include "content/builder/screens/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <utility>

#include <fontconfig/fontconfig.h>

#include "content/builder/common/Output.h"

namespace content {
namespace {

constexpr double kPi = std::numbers::pi;

// Keeps the hue by scaling the three channels alike, and drops fractions: at 0.8, {255, 152, 0}
// becomes {204, 121, 0}. The factor must lie between 0 and 1, as a larger one could push a channel
// past 255.
Colour darker(Colour c, double f) {
    return {static_cast<std::uint8_t>(c.r * f), static_cast<std::uint8_t>(c.g * f), static_cast<std::uint8_t>(c.b * f)};
}

void source(cairo_t* cr, Colour c, double a = 1.0) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a); }

// Strokes the current path and uses it up, so a shape that needs both a fill and a stroke must be
// filled with cairo_fill_preserve first. The cap, join and width stay set in the context
// afterwards.
void roundStroke(cairo_t* cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

// Moves each channel the fraction t of its way to 255: 41 at t = 0.5 gives 41 + 107 = 148. Zero
// leaves the colour alone and 1 gives white, so t must stay within 0 to 1.
Colour lighter(Colour c, double t) {
    auto ch = [t](std::uint8_t x) { return static_cast<std::uint8_t>(x + (255 - x) * t); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// Draws the symbol centred on (cx, cy) in a square of side s, using the caller's current source
// colour. The save and restore keep the shift, rotation, operator and line settings from leaking
// out, but cairo does not save the path, so the caller must have used up its own before calling.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    const double u = s / 2;  // icon half-size; y grows downwards here
    // Shapes and strokes both follow s, so an icon keeps its proportions at any size: s = 100
    // gives u = 50 and a stroke of 12.
    const double lw = s * 0.12;
    switch (icon) {
    case Icon::Home:
        cairo_move_to(cr, -u * 0.85, -u * 0.05);
        cairo_line_to(cr, 0, -u * 0.85);
        cairo_line_to(cr, u * 0.85, -u * 0.05);
        roundStroke(cr, lw);
        cairo_rectangle(cr, -u * 0.55, -u * 0.1, u * 1.1, u * 0.85);
        cairo_fill(cr);
        break;
    case Icon::Play:
        cairo_move_to(cr, -u * 0.45, -u * 0.65);
        cairo_line_to(cr, u * 0.7, 0);
        cairo_line_to(cr, -u * 0.45, u * 0.65);
        cairo_close_path(cr);
        // The fill keeps the path so that the stroke can follow the same triangle and round its
        // corners.
        cairo_fill_preserve(cr);
        roundStroke(cr, lw * 0.8);
        break;
    case Icon::Pencil:
        // An eighth of a turn anticlockwise on screen: the pencil is laid out along the x axis and
        // ends up pointing to the upper right. Its body ends at 0.45u and its tip starts at 0.5u,
        // which leaves a thin gap between them.
        cairo_rotate(cr, -kPi / 4);
        cairo_rectangle(cr, -u * 0.75, -u * 0.22, u * 1.2, u * 0.44);
        cairo_fill(cr);
        cairo_move_to(cr, u * 0.5, -u * 0.22);
        cairo_line_to(cr, u * 0.9, 0);
        cairo_line_to(cr, u * 0.5, u * 0.22);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Icon::ArrowRight:
    case Icon::ArrowLeft:
        // The left arrow is the right one mirrored about the icon's centre, so a change to the
        // path below alters both.
        if (icon == Icon::ArrowLeft) cairo_scale(cr, -1, 1);
        cairo_move_to(cr, -u * 0.7, 0);
        cairo_line_to(cr, u * 0.6, 0);
        cairo_move_to(cr, u * 0.1, -u * 0.55);
        cairo_line_to(cr, u * 0.65, 0);
        cairo_line_to(cr, u * 0.1, u * 0.55);
        roundStroke(cr, lw * 1.3);
        break;
    case Icon::Camera:
        roundedRectangle(cr, -u * 0.8, -u * 0.45, u * 1.6, u * 1.1, u * 0.2);
        cairo_fill(cr);
        cairo_rectangle(cr, -u * 0.3, -u * 0.65, u * 0.6, u * 0.3);
        cairo_fill(cr);
        // CLEAR ignores the source colour and empties the pixels of the target. OVER has to be
        // back before the inner disc is drawn, or that would erase too; what remains empty is the
        // ring between 0.18u and 0.33u.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, 0, u * 0.1, u * 0.33, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_arc(cr, 0, u * 0.1, u * 0.18, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case Icon::Undo:
        // With y downwards the arc runs clockwise on screen, from the left over the top and the
        // right to the bottom. It begins near (-0.54u, 0.01u), where the middle point of the
        // arrowhead below is placed.
        cairo_arc(cr, 0, u * 0.1, u * 0.55, -kPi * 0.95, kPi * 0.5);
        roundStroke(cr, lw * 1.2);
        cairo_move_to(cr, -u * 0.85, -u * 0.45);
        cairo_line_to(cr, -u * 0.55, u * 0.05);
        cairo_line_to(cr, -u * 0.1, -u * 0.3);
        roundStroke(cr, lw * 1.2);
        break;
    case Icon::Clear:
    case Icon::Cross:
        cairo_move_to(cr, -u * 0.55, -u * 0.55);
        cairo_line_to(cr, u * 0.55, u * 0.55);
        cairo_move_to(cr, u * 0.55, -u * 0.55);
        cairo_line_to(cr, -u * 0.55, u * 0.55);
        roundStroke(cr, lw * 1.4);
        break;
    case Icon::Trash:
        cairo_move_to(cr, -u * 0.75, -u * 0.5);
        cairo_line_to(cr, u * 0.75, -u * 0.5);
        cairo_move_to(cr, -u * 0.2, -u * 0.7);
        cairo_line_to(cr, u * 0.2, -u * 0.7);
        roundStroke(cr, lw);
        cairo_move_to(cr, -u * 0.55, -u * 0.35);
        cairo_line_to(cr, -u * 0.45, u * 0.8);
        cairo_line_to(cr, u * 0.45, u * 0.8);
        cairo_line_to(cr, u * 0.55, -u * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Icon::Bucket:
        // A tipped pail pouring a drop.
        cairo_save(cr);
        // The tilt belongs to the pail and its handle only; the inner restore takes it off again,
        // so the drop is placed in upright coordinates.
        cairo_rotate(cr, -0.45);
        cairo_move_to(cr, -u * 0.6, -u * 0.35);
        cairo_line_to(cr, u * 0.6, -u * 0.35);
        cairo_line_to(cr, u * 0.45, u * 0.75);
        cairo_line_to(cr, -u * 0.45, u * 0.75);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, 0, -u * 0.35, u * 0.5, kPi, 2 * kPi);
        roundStroke(cr, lw * 0.7);
        cairo_restore(cr);
        cairo_move_to(cr, u * 0.75, -u * 0.05);
        cairo_curve_to(cr, u * 0.95, u * 0.3, u * 1.0, u * 0.45, u * 0.85, u * 0.6);
        cairo_curve_to(cr, u * 0.7, u * 0.7, u * 0.55, u * 0.5, u * 0.75, -u * 0.05);
        cairo_fill(cr);
        break;
    case Icon::Palette:
        cairo_arc(cr, 0, 0, u * 0.8, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // Four paint wells on a circle of 0.45u, 75.6 degrees apart, from -162 to 64.8 degrees.
        // They are emptied rather than painted, as is the larger hole after them, so the operator
        // must be set back to OVER at the end.
        for (int i = 0; i < 4; ++i) {
            const double a = -kPi * 0.9 + i * kPi * 0.42;
            cairo_arc(cr, std::cos(a) * u * 0.45, std::sin(a) * u * 0.45, u * 0.14, 0, 2 * kPi);
            cairo_fill(cr);
        }
        cairo_arc(cr, u * 0.35, u * 0.35, u * 0.18, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        break;
    case Icon::Gallery:
        roundedRectangle(cr, -u * 0.8, -u * 0.6, u * 1.6, u * 1.2, u * 0.15);
        roundStroke(cr, lw);
        cairo_move_to(cr, -u * 0.6, u * 0.45);
        cairo_line_to(cr, -u * 0.15, -u * 0.1);
        cairo_line_to(cr, u * 0.15, u * 0.2);
        cairo_line_to(cr, u * 0.35, 0);
        cairo_line_to(cr, u * 0.6, u * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, u * 0.35, -u * 0.3, u * 0.12, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case Icon::SoundOn:
    case Icon::SoundOff:
        cairo_move_to(cr, -u * 0.8, -u * 0.25);
        cairo_line_to(cr, -u * 0.45, -u * 0.25);
        cairo_line_to(cr, 0, -u * 0.65);
        cairo_line_to(cr, 0, u * 0.65);
        cairo_line_to(cr, -u * 0.45, u * 0.25);
        cairo_line_to(cr, -u * 0.8, u * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
        // Both sound icons share the speaker above; only the right-hand side differs, two waves
        // reaching 45 degrees either way or a cross.
        if (icon == Icon::SoundOn) {
            cairo_arc(cr, 0, 0, u * 0.4, -kPi / 4, kPi / 4);
            roundStroke(cr, lw * 0.8);
            cairo_arc(cr, 0, 0, u * 0.7, -kPi / 4, kPi / 4);
            roundStroke(cr, lw * 0.8);
        } else {
            cairo_move_to(cr, u * 0.25, -u * 0.3);
            cairo_line_to(cr, u * 0.8, u * 0.3);
            cairo_move_to(cr, u * 0.8, -u * 0.3);
            cairo_line_to(cr, u * 0.25, u * 0.3);
            roundStroke(cr, lw);
        }
        break;
    case Icon::Star:
        // Points lie 36 degrees apart, starting straight up. Even ones are the tips at 0.85u and
        // odd ones the notches at 0.38u; the eleventh, i = 10, falls on the first again.
        for (int i = 0; i <= 10; ++i) {
            const double r = (i % 2) ? u * 0.38 : u * 0.85;
            const double a = -kPi / 2 + i * kPi / 5;
            if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Icon::Tick:
        cairo_move_to(cr, -u * 0.6, 0);
        cairo_line_to(cr, -u * 0.15, u * 0.45);
        cairo_line_to(cr, u * 0.65, -u * 0.45);
        roundStroke(cr, lw * 1.4);
        break;
    }
    cairo_restore(cr);
}

// Paints the shadow and the white disc, and returns the centre and radii so that the caller can
// put its own face on top. For size 100 the rim has radius 46 around (50, 48) and the face 40; the
// shadow then ends at 48 + 5 + 46 = 99, just inside the picture. Pressed, the centre drops to 51
// and the shadow goes, which makes the button look pushed down.
RoundFace roundButtonRim(cairo_t* cr, int size, bool pressed) {
    const double r = size / 2.0 - 4, cx = size / 2.0, cy = size / 2.0 - 2 + (pressed ? 3 : 0);
    if (!pressed) {
        cairo_arc(cr, cx, cy + 5, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return {cx, cy, r, r - size * 0.06};
}

Surface roundButton(int size, Colour colour, Icon icon, bool pressed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(s.s);
    // Everything after this is placed from the returned centre, so the face, shine and icon move
    // down together with a pressed rim.
    const RoundFace f = roundButtonRim(cr, size, pressed);
    cairo_arc(cr, f.cx, f.cy, f.face, 0, 2 * kPi);
    source(cr, pressed ? darker(colour, 0.8) : colour);
    cairo_fill(cr);
    cairo_arc(cr, f.cx, f.cy - f.rim * 0.35, f.rim * 0.6, kPi * 1.1, kPi * 1.9);  // a little shine
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    // The shine left a translucent source behind; drawIcon takes the current one, so solid white
    // must be set here.
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawIcon(cr, icon, f.cx, f.cy, size * 0.48);
    cairo_destroy(cr);
    return s;
}

// The oblong counterpart of roundButton, with the same 3-point drop and missing shadow when
// pressed. The face lies 6 points inside the rim on every side, and the corner radii follow the
// height. The height must be well over 25 and the width over 20, or nothing is left for the face.
Surface pillButton(int w, int h, Colour colour, Icon icon, bool pressed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    const double off = pressed ? 3 : 0;
    if (!pressed) {
        roundedRectangle(cr, 4, 9, w - 8, h - 13, (h - 13) * 0.35);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_fill(cr);
    }
    roundedRectangle(cr, 4, 4 + off, w - 8, h - 13, (h - 13) * 0.35);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    roundedRectangle(cr, 10, 10 + off, w - 20, h - 25, (h - 25) * 0.32);
    source(cr, pressed ? darker(colour, 0.8) : colour);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The smaller side sets the icon's size, so it fits in a wide pill as well as in a tall one.
    drawIcon(cr, icon, w / 2.0, (h - 9) / 2.0 + off, std::min(w, h) * 0.5);
    cairo_destroy(cr);
    return s;
}

// Three layers: a shadow, the frame 8 points above and 2 to the left of it, and the cream sheet.
// The sheet's insets leave an even 14 points of frame on all four sides: at the right, for
// example, the frame ends at w - 8 and the sheet at w - 22.
Surface dialogPanel(int w, int h, Colour frame) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 6, 12, w - 12, h - 16, 40);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRectangle(cr, 4, 4, w - 12, h - 16, 40);
    cairo_set_source_rgb(cr, frame.r / 255.0, frame.g / 255.0, frame.b / 255.0);
    cairo_fill(cr);
    roundedRectangle(cr, 18, 18, w - 40, h - 44, 28);
    source(cr, kDialogCream);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// The ground is not painted: the picture stays transparent around the words, and the colour only
// decides how they are drawn and checked. The text is neither wrapped nor shrunk, so whatever
// passes w x h is cut off.
Surface textPicture(int w, int h, const std::string& text, double size, Colour ground) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    drawText(cr, text, w / 2.0, h / 2.0, size, ground);
    cairo_destroy(cr);
    return s;
}

// Paints a full canvas: a vertical gradient, the dots and, if asked for, the sheet of paper. The
// frame colour and inset have no effect without the paper.
Surface background(Colour top, Colour bottom, bool paper, Colour frame, double paperInset) {
    constexpr int w = 1136, h = 640;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Pale confetti dots, always in the same places.
    std::uint32_t x = 12345;
    for (int i = 0; i < 40; ++i) {
        // A xorshift step from a fixed start, so each build draws the same dots and the picture
        // file does not change by chance. The remainder by w gives the column and the quotient the
        // row, so the two are not tied together; the radius comes out between 6 and 19.
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        const double px = x % w, py = (x / w) % h, pr = 6 + (x % 14);
        cairo_arc(cr, px, py, pr, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
    }
    if (paper) {
        // The paper around the 608 x 453 picture box (canvas 269.13, 82.99), y flipped.
        const double x0 = kPictureOrigin.x - 14 + paperInset, y0 = h - (kPictureOrigin.y + kPictureHeight) - 14;
        // The inset narrows the paper at its sides only. The left edge moves in by the inset and
        // the width shrinks by twice that, so the paper stays centred on the picture box: an inset
        // of 20 takes 20 points off each side.
        const double pw = kPictureWidth + 28 - 2 * paperInset, ph = kPictureHeight + 28;
        roundedRectangle(cr, x0 + 4, y0 + 8, pw, ph, 30);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
        cairo_fill(cr);
        roundedRectangle(cr, x0, y0, pw, ph, 30);
        source(cr, frame);
        cairo_fill(cr);
        roundedRectangle(cr, x0 + 10, y0 + 10, pw - 20, ph - 20, 22);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return s;
}

// Returns an empty string when the lettering font is installed, otherwise the message to report.
// Fontconfig normally answers with the nearest font it has when the wanted one is absent, so
// getting a match proves nothing; only comparing the family name does.
std::string checkArtFont() {
    const std::string want = kArtFontFamily;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>((want + ":bold").c_str()));
    if (!pattern) return "cannot ask fontconfig for " + want;
    // Fontconfig expects both substitutions to be applied to a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string found;
    FcChar8* family = nullptr;
    // The family string belongs to the match, so it is copied into found before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) found = reinterpret_cast<const char*>(family);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (found == want) return {};
    return "the art's font " + want + " is not installed (fonts-sil-andika); fontconfig offers \"" + found + "\"";
}

// The contrast ratio of the WCAG accessibility guidelines, from 1 for equal colours to 21 for
// black on white: (1 + 0.05) / (0 + 0.05). The order of the arguments does not matter.
double contrastRatio(Colour a, Colour b) {
    auto luminance = [](Colour c) {
        auto channel = [](std::uint8_t v) {
            const double x = v / 255.0;
            // Undoes the sRGB curve, because luminance has to be summed from linear light; the
            // weights below count green the most and blue the least.
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Picks the better of two colours, white on a tie. It does not promise enough contrast on a
// middling ground; drawText measures that itself.
Colour readableOn(Colour ground) {
    constexpr Colour white{255, 255, 255};
    return contrastRatio(white, ground) >= contrastRatio(kTextInk, ground) ? white : kTextInk;
}

namespace {

// Guards textErrors; both drawText, which adds to it, and takeTextErrors, which empties it, must
// hold it.
std::mutex textErrorsLock;
std::vector<std::string> textErrors;

}  // namespace

// Hands over the errors gathered so far and leaves the list empty, so each is reported once and a
// later call returns only newer ones.
std::vector<std::string> takeTextErrors() {
    std::lock_guard<std::mutex> hold(textErrorsLock);
    return std::exchange(textErrors, {});
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Colour ground) {
    const Colour fill = readableOn(ground);
    // The halo is the opposite of the fill, so the letters keep an edge against any ground. White
    // is recognised by its red channel alone, which works as long as the red of kTextInk is not
    // 255.
    const Colour halo = fill.r == 255 ? kTextInk : Colour{255, 255, 255};
    drawText(cr, text, cx, cy, size, fill, halo, ground);
}

// Draws the words centred on (cx, cy) with an outline. The ground is not painted, only compared
// with the fill; the outline does not count towards the contrast. Words below the limit are noted
// and still drawn, so the caller sees no failure here.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Colour fill, Colour outline,
              Colour ground) {
    if (const double ratio = contrastRatio(fill, ground); ratio < kMinTextContrast) {
        char message[64];
        std::snprintf(message, sizeof message, "%.2f:1", ratio);
        std::lock_guard<std::mutex> hold(textErrorsLock);
        textErrors.push_back("the words \"" + text + "\" have a contrast of " + message +
                             " against their ground, below 4.5:1");
    }
    cairo_save(cr);
    cairo_select_font_face(cr, kArtFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the visible ink rather than the advance width, which is why the bearings are taken
    // off. With a width of 40, a bearing of 2 and cx = 100, the pen starts at 78 and the ink spans
    // 80 to 120. The extents depend on the font and size, so those must be set first.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    source(cr, outline);
    cairo_set_line_width(cr, size * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke straddles the letters' edge and the fill then covers its inner half. At size 50
    // the line is 8 wide and 4 of it show; filling first would let the outline eat into the
    // letters.
    cairo_stroke_preserve(cr);
    source(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A paint blob: shadow, white ring, colour and a small glint. At size 50 the white disc has radius
// 24 and the colour 19.5, so the ring is 4.5 wide.
Surface colourBlob(int size, Colour colour) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(s.s);
    // The disc touches the top edge and its shadow, 2 points lower, the bottom edge.
    const double c = size / 2.0, r = size / 2.0 - 1;
    cairo_arc(cr, c, c + 1, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    cairo_arc(cr, c, c - 1, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c, c - 1, r - size * 0.09, 0, 2 * kPi);
    source(cr, colour);
    // The path is kept for the faint dark line around it, which sets even a white or very pale
    // colour apart from the ring.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, c - r * 0.3, c - r * 0.35, r * 0.2, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// Gives an empty Surface when the file is missing or is no readable PNG, and records no error, so
// a caller that needs the picture has to check for itself. Cairo reports the failure through the
// surface's status, not a null pointer, and the failed surface still has to be destroyed.
Surface loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Surface();
    }
    return Surface(s);
}

// Scales the picture, up or down, to the largest size that fits the box without distortion, and
// centres it there. A null image draws nothing.
void drawFitted(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h) {
    if (!image) return;
    // Fit the picture's own extent (its non-transparent pixels), not its whole canvas.
    cairo_surface_flush(image);
    const int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    const unsigned char* d = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int x0 = iw, y0 = ih, x1 = -1, y1 = -1;
    // The scan reads the fourth byte of each pixel, which is the alpha in ARGB32 on little-endian
    // machines. Other formats are not scanned and are fitted by their full size.
    if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 && d) {
        for (int yy = 0; yy < ih; ++yy)
            for (int xx = 0; xx < iw; ++xx)
                if (d[yy * stride + xx * 4 + 3] > 0) {
                    x0 = std::min(x0, xx); y0 = std::min(y0, yy); x1 = std::max(x1, xx); y1 = std::max(y1, yy);
                }
    }
    // Without a visible pixel, or without a scan, x1 is still -1; the whole canvas is then used,
    // which also keeps the sizes below from being zero or negative.
    if (x1 < x0) { x0 = 0; y0 = 0; x1 = iw - 1; y1 = ih - 1; }
    const double bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    // Visible columns 10 to 59 and rows 20 to 39 make 50 x 20; in a box of 88 x 60 the scale is
    // min(1.76, 3) = 1.76, giving 88 x 35.2 with 12.4 free above and below.
    const double k = std::min(w / bw, h / bh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - bw * k) / 2, y + (h - bh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, image, -x0, -y0);
    // The filter belongs to the source pattern, and setting a source surface creates a new one, so
    // this must come after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Draws the pencil lying along the x axis with its tip at the origin; the shift and rotation then
// put it in place. Its length of 108 spans about 76 points each way at 45 degrees, so its far end
// stays within the picture.
Surface penImage() {
    // 100 x 100; the tip at (0, 90) in image rows (a tenth of the height above the bottom).
    constexpr int w = 100, h = 100;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.s);
    cairo_translate(cr, 0, 90);
    cairo_rotate(cr, -kPi / 4);  // the pencil rises to the upper right
    const double len = 108, half = 12;
    // Tip (graphite), wood cone, body, ferrule, eraser.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 30, -half);
    cairo_line_to(cr, 30, half);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.96, 0.82, 0.6);
    cairo_fill(cr);
    // The graphite is painted over the point of the wood cone, so it has to come second.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 11, -half * 0.37);
    cairo_line_to(cr, 11, half * 0.37);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.2, 0.16, 0.18);
    cairo_fill(cr);
    // The body runs from 30 to 86, where the ferrule starts; the ferrule ends at 95 and the eraser
    // begins at 94, so no gap shows between them. A change of len moves them all together.
    cairo_rectangle(cr, 30, -half, len - 52, 2 * half);
    cairo_set_source_rgb(cr, 1.0, 0.72, 0.15);
    cairo_fill(cr);
    cairo_rectangle(cr, 30, -half * 0.3, len - 52, half * 0.6);
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, len - 22, -half, 9, 2 * half);
    cairo_set_source_rgb(cr, 0.75, 0.78, 0.82);
    cairo_fill(cr);
    roundedRectangle(cr, len - 14, -half, 14, 2 * half, 5);
    cairo_set_source_rgb(cr, 0.96, 0.45, 0.55);
    cairo_fill(cr);
    // A dark outline keeps it readable on every background.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 30, -half);
    cairo_line_to(cr, len - 5, -half);
    cairo_line_to(cr, len - 5, half);
    cairo_line_to(cr, 30, half);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.18, 0.14, 0.16);
    roundStroke(cr, 2.5);
    cairo_destroy(cr);
    return s;
}

}  // namespace content
