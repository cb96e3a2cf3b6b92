/*
 * Draws the lesson screens' pictures, writes the scene files that place them, and runs the
 * builders of the other screens. buildScreens makes one ScreenWriter and passes it to each builder
 * in turn, so pictures, scenes and errors all go through the same object. Scene nodes refer to
 * pictures by path alone, so a path written in one place has to match the string a node uses
 * elsewhere. copyFonts stands apart: it takes no writer and returns its own list of errors.
 */
#include "content/builder/screens/ScreenBuilder.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "content/builder/common/Output.h"
#include "content/builder/lessons/Layout.h"
#include "content/builder/screens/SceneFile.h"
#include "content/builder/screens/ScreenWriter.h"
#include "content/builder/screens/UiArt.h"
#include "lesson-format/LessonPaths.h"

namespace content {
namespace {

using L = LessonScreenLayout;

// The scenes below pick these up by path: "Home" in lessonScreen names homeBtn_r.png and
// homeBtn_c.png, so a new base name here needs the same change there.
void sharedControls(ScreenWriter& w) {
    w.roundPair("res/Img/UI/homeBtn", 96, kOrange, Icon::Home);
    w.png(lessonformat::kPenImage, penImage());
}

// The demonstration layer: its background, the final picture "Show" (hidden until
// "Next" is pressed) and the pulsing "Next" button.
void demoLayer(ScreenWriter& w) {
    w.png("res/Img/Lesson/demo_bg.png", background({179, 229, 252}, {225, 245, 254}, true, kBlue));
    w.roundPair("res/Img/Lesson/next", 130, kGreen, Icon::ArrowRight);
    SceneNode root("Node", "DemoGamesLayer");
    root.add(sprite("Background", "res/Img/Lesson/demo_bg.png", {568, 320}));
    root.add(sprite("Show", "", kFinalPicturePosition)).visible(false);
    root.add(buttonNode("Next", "res/Img/Lesson/next_r.png", "res/Img/Lesson/next_c.png", {L::kRightColumnX, L::kNextY}));
    w.scene("res/DemoGamesLayer.csb", root);
}

// The trace layer: background, the guide pictures, the progress marks and the pen.
void traceLayer(ScreenWriter& w) {
    w.png("res/Img/Lesson/trace_bg.png", background({200, 230, 201}, {241, 248, 233}, true, kGreen));
    SceneNode root("Node", "FollowDrawingLayer");
    root.add(sprite("Background", "res/Img/Lesson/trace_bg.png", {568, 320}));
    SceneNode& guide = root.add(SceneNode("Node", "drawPngSprite_GB"));
    // The four guides sit on one spot and differ only by name, "1" to "4".
    for (int i = 1; i <= 4; ++i) guide.add(sprite(std::to_string(i), "", kTracePicturePosition));
    SceneNode& marksBg = root.add(SceneNode("Node", "process_GB"));
    SceneNode& marks = root.add(SceneNode("Node", "process"));
    for (int i = 1; i <= 4; ++i) {
        // Marks run down the right column: mark 1 at kProgressTopY, mark 4 three steps below it.
        // Both sets use the same point and name, so a mark shown in "process" lands exactly on its
        // faint twin in "process_GB".
        const Point at{L::kRightColumnX, L::kProgressTopY - (i - 1) * L::kProgressStep};
        marksBg.add(sprite(std::to_string(i), "", at)).set("opacity", "110");
        marks.add(sprite(std::to_string(i), "", at)).visible(false);
    }
    root.add(sprite("Pen", lessonformat::kPenImage, {L::kRightColumnX - 30, 530})).anchor(0, 0.1);
    w.scene("res/FollowDrawingLayer.csb", root);
}

// The lesson screen's own controls, above both layers. Each tab has a full-colour
// picture (the tab that is on), a pale one (the other tab) and the pressed one; the
// screen opens on the demonstration, so the file starts with "watch" on.
void lessonScreen(ScreenWriter& w) {
    w.pillPair("res/Img/Lesson/watch", 170, 120, kBlue, Icon::Play);
    w.pillPair("res/Img/Lesson/trace", 170, 120, kPink, Icon::Pencil);
    w.png("res/Img/Lesson/watch_p.png", pillButton(170, 120, lighter(kBlue, 0.55), Icon::Play, false));
    w.png("res/Img/Lesson/trace_p.png", pillButton(170, 120, lighter(kPink, 0.55), Icon::Pencil, false));
    SceneNode root("Node", "PresentationModeAndFollowDrawingLayer");
    root.add(buttonNode("Home", "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", {L::kHomeX, L::kHomeY}));
    root.add(buttonNode("PresentationMode", "res/Img/Lesson/watch_r.png", "res/Img/Lesson/watch_c.png", {L::kTabX, L::kDemoTabY}));
    // The tab that is off takes the pale _p picture as its normal one, but its pressed picture is
    // still the _c of the pair.
    root.add(buttonNode("FollowDrawing", "res/Img/Lesson/trace_p.png", "res/Img/Lesson/trace_c.png", {L::kTabX, L::kTraceTabY}));
    w.scene("res/PresentationModeAndFollowDrawingLayer.csb", root);
}

}  // namespace

void buildLessonScreens(ScreenWriter& w) {
    sharedControls(w);
    demoLayer(w);
    traceLayer(w);
    lessonScreen(w);
}

std::vector<std::string> copyFonts(const std::string& root, const std::string& source) {
    if (source.empty()) return {"no font given (--font)"};
    std::ifstream in(source, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    // A failed open leaves its flag on the stream, but reading through rdbuf does not, so an empty
    // file has to be caught by its length.
    if (!in || data.str().empty()) return {source + ": cannot be read"};
    std::vector<std::string> errors;
    // The catalogue's two fonts and the labels' default font (engine::Label::kDefaultFont).
    for (const char* path : {"MoreGames/msyh.ttf", "MoreGames_Vertical/msyh.ttf", "fonts/default.ttf"}) {
        // One failed write does not stop the others; each adds its own message, and an empty list
        // means that all three copies were written.
        std::string e = writeOutput(root, path, data.str());
        if (!e.empty()) errors.push_back(std::move(e));
    }
    return errors;
}

std::vector<std::string> buildScreens(const std::string& root, const std::vector<Category>& categories,
                                      const std::string& sourcesDir) {
    ScreenWriter w(root);
    buildLessonScreens(w);
    buildSelectorScreen(w, categories);
    buildBoardScreens(w);
    buildMenuScreens(w);
    buildLogoScreen(w);
    buildParentalGate(w);
    buildCornerScreens(w);
    buildTraceHint(w);
    buildRewards(w);
    buildCatalogue(w, sourcesDir);
    // Text errors are collected outside the writer, so this comes after the last builder; taken
    // earlier, it would miss those of the screens still to be drawn.
    for (std::string& e : takeTextErrors()) w.errors.push_back(std::move(e));
    return w.errors;
}

}  // namespace content
