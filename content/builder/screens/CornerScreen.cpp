// The grown-ups' corner: the menu's small gear, the gallery's export buttons, the settings screen
// "res/Corner/CornerLayer.csb" with one big round switch a choice, and the question
// before the lessons start again "res/Corner/RestartQuestion.csb". Each switch has two
// pairs of pictures, "<key>_on_r/_c.png" and "<key>_off_r/_c.png": its own colour with a
// green tick badge when on, grey with a red cross badge when off. The game writes each
// button's words and its "On"/"Off" under it (GrownUpsCorner).
#include <cmath>
#include <functional>

#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"

namespace content {
namespace {

// Draws the round buttons, dialog and message pictures for the grown-ups' screens with cairo, and
// builds the two scenes that place them. The icon functions are interchangeable values:
// switchButton paints rim, face, icon and badge in that order, and buttonPair calls it twice, for
// the normal and the pressed file. buildCornerScreens goes through a table of switches, and the
// path prefix it gives to buttonPair also names the pictures in the scene node, so the two must
// stay in step. Each scene tree is filled completely before it is handed to the writer.
constexpr double kPi = 3.14159265358979323846;
// The off face of every switch, whatever its own colour is when on.
constexpr Colour kGrey{158, 158, 158};
// Shared by the gear, both export buttons and the rim of the message plate.
constexpr Colour kQuiet{144, 164, 174};
constexpr Colour kTeal{38, 166, 154};
constexpr int kSwitchSize = 150;

// A shade below 1 darkens all three channels alike: grey 158 at 0.8 becomes about 0.5 of full
// brightness. The colour set is opaque, so this also ends any translucency set before.
void rgb(cairo_t* cr, Colour c, double shade = 1.0) {
    cairo_set_source_rgb(cr, shade * c.r / 255.0, shade * c.g / 255.0, shade * c.b / 255.0);
}
// Stroking uses up the current path, so the next shape starts afresh and is not joined to this
// one. The width, cap and join stay set in the context until the caller restores it.
void strokeRound(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Icons, drawn in white around (0, 0) with half-size u (y down).
using IconDraw = std::function<void(cairo_t*, double u)>;

// Each tooth reaches from 0.45u to 0.85u and so overlaps the 0.58u disc, which leaves no gap at
// its foot. The save and restore round each turn keep the angles from adding up.
void gear(cairo_t* cr, double u) {
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * kPi / 4);
        cairo_rectangle(cr, -u * 0.16, -u * 0.85, u * 0.32, u * 0.4);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0, 0, u * 0.58, 0, 2 * kPi);
    cairo_fill(cr);
    // CLEAR erases what lies under the hub circle instead of painting it. The operator has to go
    // back to OVER afterwards, or whatever is drawn next in this state would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 0, 0, u * 0.24, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
// The note heads are circles stretched 1.3 times in width. Cairo keeps the path across a restore,
// so the fill still gets the oval while the stretch no longer affects the stems. The stems stand
// at -0.1u and 0.72u, just inside the right edges of the heads at about -0.06u and 0.74u.
void musicNote(cairo_t* cr, double u) {
    cairo_save(cr);
    cairo_translate(cr, -u * 0.35, u * 0.45);
    cairo_scale(cr, 1.3, 1.0);
    cairo_arc(cr, 0, 0, u * 0.22, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, u * 0.45, u * 0.3);
    cairo_scale(cr, 1.3, 1.0);
    cairo_arc(cr, 0, 0, u * 0.22, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_move_to(cr, -u * 0.1, u * 0.45);
    cairo_line_to(cr, -u * 0.1, -u * 0.55);
    cairo_line_to(cr, u * 0.72, -u * 0.7);
    cairo_line_to(cr, u * 0.72, u * 0.3);
    strokeRound(cr, u * 0.16);
}
void bell(cairo_t* cr, double u) {
    cairo_move_to(cr, -u * 0.7, u * 0.45);
    cairo_curve_to(cr, -u * 0.45, u * 0.2, -u * 0.6, -u * 0.6, 0, -u * 0.62);
    cairo_curve_to(cr, u * 0.6, -u * 0.6, u * 0.45, u * 0.2, u * 0.7, u * 0.45);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 0, u * 0.62, u * 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 0, -u * 0.72, u * 0.1, 0, 2 * kPi);
    cairo_fill(cr);
}
void speakingHead(cairo_t* cr, double u) {
    cairo_arc(cr, -u * 0.2, -u * 0.1, u * 0.55, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, -u * 0.55, u * 0.35);
    cairo_line_to(cr, -u * 0.6, u * 0.85);
    cairo_line_to(cr, u * 0.1, u * 0.85);
    cairo_line_to(cr, u * 0.15, u * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Two sound waves, at radii 0.6u and 0.85u, each open 36 degrees above and below the
    // horizontal. Stroking inside the loop keeps a line from joining them.
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, u * 0.2, -u * 0.05, u * (0.6 + 0.25 * i), -kPi / 5, kPi / 5);
        strokeRound(cr, u * 0.12);
    }
}
void fadingGuide(cairo_t* cr, double u) {
    // A wave that fades away from left to right, as the guide does lesson after lesson.
    for (int i = 0; i < 4; ++i) {
        // The four quarters of the wave have opacities 1, 0.76, 0.52 and 0.28. Each needs its own
        // stroke, because one stroke has a single source colour.
        cairo_set_source_rgba(cr, 1, 1, 1, 1.0 - i * 0.24);
        for (int k = 0; k <= 8; ++k) {
            // t runs from 0 to 1 over the whole wave. A quarter ends at k = 8 where the next
            // begins at k = 0, for example at t = 0.25, so the line has no breaks.
            const double t = (i + k / 8.0) / 4.0;
            const double x = -u * 0.8 + t * u * 1.6, y = -std::sin(t * 2 * kPi) * u * 0.4;
            if (k == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        }
        strokeRound(cr, u * 0.24);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
}
// Takes the width apart from u, so that the same curve can stand for thin and wide help.
void fingerLine(cairo_t* cr, double u, double width) {
    cairo_move_to(cr, -u * 0.75, u * 0.35);
    cairo_curve_to(cr, -u * 0.3, -u * 0.6, u * 0.2, u * 0.6, u * 0.7, -u * 0.35);
    strokeRound(cr, width);
}
void hand(cairo_t* cr, double u) {
    // An open left hand, palm towards us, thumb on the right.
    roundedRectangle(cr, -u * 0.5, -u * 0.1, u * 0.9, u * 0.85, u * 0.3);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = -u * 0.42 + i * u * 0.25;
        // The two middle fingers start 0.15u higher than the outer ones. All are 0.8u long, so
        // their lower ends, at 0 and 0.15u, lie inside the palm, which begins at -0.1u.
        const double top = -u * (0.65 + (i == 1 || i == 2 ? 0.15 : 0.0));
        roundedRectangle(cr, x - u * 0.09, top, u * 0.19, u * 0.8, u * 0.09);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, u * 0.42, u * 0.25);
    // With y down a positive angle turns clockwise, so the thumb leans out to the right.
    cairo_rotate(cr, kPi / 4);
    roundedRectangle(cr, -u * 0.1, -u * 0.5, u * 0.2, u * 0.6, u * 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
}
void padlock(cairo_t* cr, double u) {
    // From pi to 2 pi the arc passes over the top, since y points down. The right leg continues
    // from its end; the left one needs a move of its own.
    cairo_arc(cr, 0, -u * 0.25, u * 0.42, kPi, 2 * kPi);
    cairo_line_to(cr, u * 0.42, u * 0.05);
    cairo_move_to(cr, -u * 0.42, u * 0.05);
    cairo_line_to(cr, -u * 0.42, -u * 0.25);
    strokeRound(cr, u * 0.18);
    roundedRectangle(cr, -u * 0.7, -u * 0.05, u * 1.4, u * 0.95, u * 0.18);
    cairo_fill(cr);
}
// Sets no colour itself: the button draws it in white and the question's title in red. The arc
// covers 324 degrees and leaves its gap at the top, where the arrowhead goes.
void startAgain(cairo_t* cr, double u) {
    cairo_arc(cr, 0, 0, u * 0.6, -kPi * 0.35, kPi * 1.45);
    strokeRound(cr, u * 0.2);
    cairo_move_to(cr, u * 0.05, -u * 0.95);
    cairo_line_to(cr, u * 0.55, -u * 0.55);
    cairo_line_to(cr, u * 0.0, -u * 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
}
// A picture with an arrow that leaves it upwards; `stack` adds two cards behind it.
void exportIcon(cairo_t* cr, double u, bool stack) {
    if (stack) {
        // The rearmost card comes first, at opacity 0.45 and 0.28u up and to the right, then the
        // nearer one at 0.65 and 0.14u. Full white must be set again before the front picture.
        for (int i = 2; i >= 1; --i) {
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45 + 0.2 * (2 - i));
            roundedRectangle(cr, -u * 0.7 + i * u * 0.14, -u * 0.05 - i * u * 0.14, u * 1.2, u * 0.85, u * 0.1);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
    }
    roundedRectangle(cr, -u * 0.7, -u * 0.05, u * 1.2, u * 0.85, u * 0.1);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, -u * 0.1, u * 0.55);
    cairo_line_to(cr, -u * 0.1, -u * 0.35);
    // Erases a channel 0.34u wide for a shaft of 0.16u, which leaves a gap of 0.09u on either
    // side, so that the white arrow stands out from the white picture.
    strokeRound(cr, u * 0.34);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, -u * 0.1, u * 0.5);
    cairo_line_to(cr, -u * 0.1, -u * 0.75);
    cairo_move_to(cr, -u * 0.42, -u * 0.45);
    cairo_line_to(cr, -u * 0.1, -u * 0.8);
    cairo_line_to(cr, u * 0.22, -u * 0.45);
    strokeRound(cr, u * 0.16);
}
void tick(cairo_t* cr, double u) {
    cairo_move_to(cr, -u * 0.6, 0);
    cairo_line_to(cr, -u * 0.15, u * 0.45);
    cairo_line_to(cr, u * 0.65, -u * 0.45);
    strokeRound(cr, u * 0.3);
}
void cross(cairo_t* cr, double u) {
    cairo_move_to(cr, -u * 0.5, -u * 0.5);
    cairo_line_to(cr, u * 0.5, u * 0.5);
    cairo_move_to(cr, u * 0.5, -u * 0.5);
    cairo_line_to(cr, -u * 0.5, u * 0.5);
    strokeRound(cr, u * 0.3);
}

// A round button in the house style with `icon`; `badge` 1 adds a green tick, -1 a red
// cross, 0 nothing, at its lower right.
Surface switchButton(int size, Colour colour, const IconDraw& icon, int badge, bool pressed) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(s.s);
    const RoundFace f = roundButtonRim(cr, size, pressed);
    cairo_arc(cr, f.cx, f.cy, f.face, 0, 2 * kPi);
    rgb(cr, colour, pressed ? 0.8 : 1.0);
    cairo_fill(cr);
    // Moves the origin to the face's centre, as the icons expect. The restore also drops any line
    // style, colour or operator an icon has set, so the badge starts from a known state.
    cairo_save(cr);
    cairo_translate(cr, f.cx, f.cy);
    cairo_set_source_rgb(cr, 1, 1, 1);
    icon(cr, f.face * 0.62);
    cairo_restore(cr);
    if (badge != 0) {
        // An offset of 0.68 on both axes puts the badge about 0.96 of f.rim from the centre, along
        // the diagonal. For a 150 pixel switch its radius is 22.5, with 3 more for the white ring.
        // It is placed from f.cx and f.cy, like the icon, so both follow the face.
        const double r = size * 0.15, bx = f.cx + f.rim * 0.68, by = f.cy + f.rim * 0.68;
        cairo_arc(cr, bx, by, r + 3, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, bx, by, r, 0, 2 * kPi);
        rgb(cr, badge > 0 ? kGreen : kRed);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_set_source_rgb(cr, 1, 1, 1);
        if (badge > 0) tick(cr, r * 0.75); else cross(cr, r * 0.75);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

void buttonPair(ScreenWriter& w, const std::string& prefix, int size, Colour c, const IconDraw& icon, int badge) {
    w.png(prefix + "_r.png", switchButton(size, c, icon, badge, false));
    w.png(prefix + "_c.png", switchButton(size, c, icon, badge, true));
}

}  // namespace

void buildCornerScreens(ScreenWriter& w) {
    // The menu's gear: small and quiet beside the big buttons.
    buttonPair(w, "res/Corner/gear", CornerLayout::kGearSize, kQuiet, gear, 0);

    // The key serves twice, as the stem of the picture files and as the button's name in the
    // scene, so changing it changes both.
    struct Switch {
        const char* key;
        Colour colour;
        IconDraw on, off;
        double x, y;
    };
    using L = CornerLayout;
    // These lambdas fix the width, because an IconDraw takes only the context and the half-size.
    const IconDraw thin = [](cairo_t* cr, double u) { fingerLine(cr, u, u * 0.22); };
    const IconDraw wide = [](cairo_t* cr, double u) { fingerLine(cr, u, u * 0.5); };
    const Switch switches[] = {
        {"musicOn_Off", kPink, musicNote, musicNote, L::kColumn[0], L::kTopRowY},
        {"effectsOn_Off", kOrange, bell, bell, L::kColumn[1], L::kTopRowY},
        {"voiceOn_Off", kBlue, speakingHead, speakingHead, L::kColumn[2], L::kTopRowY},
        {"kiosk", kPurple, padlock, padlock, L::kColumn[3], L::kTopRowY},
        {"traceFading", kTeal, fadingGuide, fadingGuide, L::kColumn[0], L::kBottomRowY},
        // Tracing help: the thin line is the normal help, the wide one the wide help.
        {"traceWide", kGreen, wide, thin, L::kColumn[1], L::kBottomRowY},
        {"leftHanded", kYellow, hand, hand, L::kColumn[2], L::kBottomRowY},
    };

    w.png("res/Corner/bg.png", background({197, 202, 233}, {232, 234, 246}, false, kPurple));
    w.png("res/Corner/title.png", textPicture(560, 80, "For grown-ups", 50, Colour{197, 202, 233}));
    SceneNode root("Node", "CornerLayer");
    root.add(sprite("Background", "res/Corner/bg.png", {568, 320}));
    root.add(sprite("title", "res/Corner/title.png", {568, 575}));
    root.add(buttonNode("Home", "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png",
                        {LessonScreenLayout::kHomeX, LessonScreenLayout::kHomeY}));
    for (const Switch& s : switches) {
        const std::string p = std::string("res/Corner/") + s.key;
        buttonPair(w, p + "_on", kSwitchSize, s.colour, s.on, 1);
        buttonPair(w, p + "_off", kSwitchSize, kGrey, s.off, -1);
        // The node starts with the on pictures. The off pair is written as files but not named in
        // this scene.
        root.add(buttonNode(s.key, p + "_on_r.png", p + "_on_c.png", {s.x, s.y}));
    }
    // Takes the last place of the bottom row, which the table leaves free. It has no on or off
    // state, hence a single pair and no badge.
    buttonPair(w, "res/Corner/restart", kSwitchSize, kRed, startAgain, 0);
    root.add(buttonNode("restart", "res/Corner/restart_r.png", "res/Corner/restart_c.png",
                        {L::kColumn[3], L::kBottomRowY}));
    w.scene("res/Corner/CornerLayer.csb", root);

    // The gallery's export buttons for the grown-ups: the page shown, and every page.
    buttonPair(w, "res/Gallery/exportPage", 80, kQuiet, [](cairo_t* cr, double u) { exportIcon(cr, u, false); }, 0);
    buttonPair(w, "res/Gallery/exportAll", 80, kQuiet, [](cairo_t* cr, double u) { exportIcon(cr, u, true); }, 0);

    {
        // The plate under the gallery's message that says where the copies went.
        Surface plate(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 760, 64));
        cairo_t* cr = cairo_create(plate.s);
        // A radius of 30 is half the height of 60, so the ends are half circles. The inset of 2
        // leaves room for the 1.5 pixels of the rim that fall outside the path.
        roundedRectangle(cr, 2, 2, 756, 60, 30);
        cairo_set_source_rgba(cr, kDialogCream.r / 255.0, kDialogCream.g / 255.0, kDialogCream.b / 255.0, 0.94);
        cairo_fill_preserve(cr);
        rgb(cr, kQuiet);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_destroy(cr);
        w.png("res/Gallery/messagePlate.png", plate);
    }

    // The question before the lessons start again; the game centres the root.
    w.png("res/Corner/question.png", dialogPanel(540, 340, kRed));
    {
        Surface title(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 150));
        cairo_t* cr = cairo_create(title.s);
        cairo_save(cr);
        cairo_translate(cr, 240, 45);
        rgb(cr, kRed);
        startAgain(cr, 40);
        cairo_restore(cr);
        drawText(cr, "Start every lesson again?", 240, 118, 34, kDialogCream);
        cairo_destroy(cr);
        w.png("res/Corner/questionTitle.png", title);
    }
    w.roundPair("res/Corner/yes", 120, kGreen, Icon::Tick);
    w.roundPair("res/Corner/no", 120, kRed, Icon::Cross);
    SceneNode q("Node", "RestartQuestion");
    q.add(sprite("dim", "res/Edit/dim.png", {0, 0}));
    // A reference to the node inside q, so the children added to it belong to the tree that is
    // written below. Their places are measured on the 540 wide panel: the title is at its middle,
    // 270, and the buttons 100 to either side.
    SceneNode& bg = q.add(sprite("bg", "res/Corner/question.png", {0, 0}));
    bg.add(sprite("title", "res/Corner/questionTitle.png", {270, 235}));
    bg.add(buttonNode("Yes", "res/Corner/yes_r.png", "res/Corner/yes_c.png", {170, 110}));
    bg.add(buttonNode("No", "res/Corner/no_r.png", "res/Corner/no_c.png", {370, 110}));
    w.scene("res/Corner/RestartQuestion.csb", q);
}

}  // namespace content
