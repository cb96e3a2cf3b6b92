#include "content/builder/screens/ScreenBuilder.h"

#include <functional>

#include "content/builder/common/Output.h"
#include "content/builder/lessons/Layout.h"
#include "content/builder/screens/SceneFile.h"
#include "content/builder/screens/UiArt.h"

namespace content {
namespace {

// The palette of the controls, the same on every screen.
constexpr Colour kOrange{255, 152, 0};
constexpr Colour kBlue{41, 182, 246};
constexpr Colour kGreen{102, 187, 106};
constexpr Colour kPink{240, 98, 146};

class Writer {
public:
    explicit Writer(std::string root) : root_(std::move(root)) {}

    void png(const std::string& path, const Surface& s) { keep(writePng(root_, path, s.s)); }
    void scene(const std::string& path, const SceneNode& rootNode) { keep(writeOutput(root_, path, sceneFileText(rootNode))); }
    // A button's two pictures: PREFIX_r.png (normal) and PREFIX_c.png (pressed).
    void roundPair(const std::string& prefix, int size, Colour c, Icon icon) {
        png(prefix + "_r.png", roundButton(size, c, icon, false));
        png(prefix + "_c.png", roundButton(size, c, icon, true));
    }
    void pillPair(const std::string& prefix, int w, int h, Colour c, Icon icon) {
        png(prefix + "_r.png", pillButton(w, h, c, icon, false));
        png(prefix + "_c.png", pillButton(w, h, c, icon, true));
    }
    std::vector<std::string> errors;

private:
    void keep(std::string e) { if (!e.empty()) errors.push_back(std::move(e)); }
    std::string root_;
};

using L = LessonScreenLayout;

void sharedControls(Writer& w) {
    w.roundPair("res/Img/UI/homeBtn", 96, kOrange, Icon::Home);
    w.png("res/DrawDemo/05.png", penImage());
}

// The demonstration layer: its background, the final picture "Show" (hidden until
// "Next" is pressed) and the pulsing "Next" button.
void demoLayer(Writer& w) {
    w.png("res/Img/Lesson/demo_bg.png", background({179, 229, 252}, {225, 245, 254}, true, kBlue));
    w.roundPair("res/Img/Lesson/next", 130, kGreen, Icon::ArrowRight);
    SceneNode root("Node", "DemoGamesLayer");
    root.add(sprite("Background", "res/Img/Lesson/demo_bg.png", {568, 320}));
    root.add(sprite("Show", "", kFinalPicturePosition)).visible(false);
    root.add(buttonNode("Next", "res/Img/Lesson/next_r.png", "res/Img/Lesson/next_c.png", {L::kRightColumnX, L::kNextY}));
    w.scene("res/DemoGamesLayer.csb", root);
}

// The trace layer: background, the guide pictures, the progress marks and the pen.
void traceLayer(Writer& w) {
    w.png("res/Img/Lesson/trace_bg.png", background({200, 230, 201}, {241, 248, 233}, true, kGreen));
    SceneNode root("Node", "FollowDrawingLayer");
    root.add(sprite("Background", "res/Img/Lesson/trace_bg.png", {568, 320}));
    SceneNode& guide = root.add(SceneNode("Node", "drawPngSprite_GB"));
    for (int i = 1; i <= 4; ++i) guide.add(sprite(std::to_string(i), "", kTracePicturePosition));
    SceneNode& marksBg = root.add(SceneNode("Node", "process_GB"));
    SceneNode& marks = root.add(SceneNode("Node", "process"));
    for (int i = 1; i <= 4; ++i) {
        const Point at{L::kRightColumnX, L::kProgressTopY - (i - 1) * L::kProgressStep};
        marksBg.add(sprite(std::to_string(i), "", at)).set("opacity", "110");
        marks.add(sprite(std::to_string(i), "", at)).visible(false);
    }
    root.add(sprite("Pen", "res/DrawDemo/05.png", {L::kRightColumnX - 40, 575})).anchor(0, 0.1);
    w.scene("res/FollowDrawingLayer.csb", root);
}

// The lesson screen's own controls, above both layers.
void lessonScreen(Writer& w) {
    w.pillPair("res/Img/Lesson/watch", 170, 120, kBlue, Icon::Play);
    w.pillPair("res/Img/Lesson/trace", 170, 120, kPink, Icon::Pencil);
    SceneNode root("Node", "PresentationModeAndFollowDrawingLayer");
    root.add(buttonNode("Home", "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", {L::kHomeX, L::kHomeY}));
    root.add(buttonNode("PresentationMode", "res/Img/Lesson/watch_r.png", "res/Img/Lesson/watch_c.png", {L::kTabX, L::kDemoTabY}));
    root.add(buttonNode("FollowDrawing", "res/Img/Lesson/trace_r.png", "res/Img/Lesson/trace_c.png", {L::kTabX, L::kTraceTabY}));
    w.scene("res/PresentationModeAndFollowDrawingLayer.csb", root);
}

}  // namespace

std::vector<std::string> buildScreens(const std::string& root) {
    Writer w(root);
    sharedControls(w);
    demoLayer(w);
    traceLayer(w);
    lessonScreen(w);
    return w.errors;
}

}  // namespace content
