// The colouring board over the built resources, drawn by the real GL path: paint shows
// only inside the picture's area and under its outline, undo and clear, the saved
// picture, the failed save, and missing picture files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/ui/Button.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/Palette.h"
#include "game/boards/SavedPictures.h"
#include "game/boards/StrokesFile.h"
#include "game/boards/StrokeReplay.h"
#include "game/feedback/Celebration.h"
#include "game/lessons/LessonPicture.h"
#include "support/DemoRenderTest.h"
#include "support/FileSizeLimit.h"
#include "support/GLTestContext.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::Vec2;
using engine::test::colorNear;
using engine::test::pixelAt;

namespace {

const fs::path kResources = DL_RESOURCE_ROOT;
constexpr const char* kCategory = "classification1";
constexpr const char* kPicture = "1";
// Expected screen colours after a tap on the colour buttons "5", "10" and "15". The button names
// count from 1 while the palette counts from 0, so colour 5 is entry 4 of makePalette(), as the
// fill test checks.
const Color4B kOrange5{246, 142, 86, 255};
const Color4B kBlue10{117, 203, 255, 255};
const Color4B kGreen15{101, 165, 18, 255};

// A point of a picture file (pixel x, y, rows top first) on the canvas, given where the
// file's lower-left corner lies and its scale.
Vec2 canvasPoint(int x, int y, int height, Vec2 lowerLeft, float scale = 1.0f) {
    // The half pixel aims at the middle of a pixel, and height - y turns rows counted from the top
    // into a y that grows upwards. With a height of 10, a lower-left corner at (100, 50) and scale
    // 1, pixel (0, 0) gives (100.5, 59.5) and the bottom row, y = 9, gives 50.5.
    return {lowerLeft.x + (static_cast<float>(x) + 0.5f) * scale,
            lowerLeft.y + (static_cast<float>(height - y) - 0.5f) * scale};
}

// True when every pixel within r of (x, y) has alpha passing the test.
template <class Test>
bool around(const engine::Image& image, int x, int y, int r, Test test) {
    // Looks at a square, not a circle: r = 16 means 33 x 33 pixels. The caller keeps x and y at
    // least r away from the image's edges, and the search stops at the first pixel that fails.
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (!test(image.pixel(x + dx, y + dy).a)) return false;
    return true;
}

// Fixture shared by the tests below. A test opens a board, finds its buttons by name, sends
// touches through the lesson's dispatcher and then compares the pixels of frame(), or of a saved
// file in data_, with points chosen by pointsOf. The helpers that look up buttons need a board
// from open(), because that call also makes its scene the running one.
class ColouringBoardTest : public dltest::DemoRenderTest {
protected:
    void SetUp() override {
        dltest::DemoRenderTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before anything is built on the context. The writable path is a fresh folder, which
        // is why tests can count on their first save being 1.png.
        if (IsSkipped()) return;
        lesson_ = std::make_unique<dltest::DemoLessonServices>(context_, resources());
        data_ = dltest::freshTestFolder("-data");
        lesson_->files.setWritablePath(data_.string());
    }
    // Called from SetUp and not from a constructor, so a derived fixture can override it and have
    // its own folder used.
    virtual fs::path resources() { return kResources; }

    DrawColorGames* open(const std::string& picture = kPicture, bool fromTrace = false,
                         const std::string& category = kCategory) {
        // The category travels through the settings, not through createScene, so it has to be
        // stored before the scene is created. The result is null when no scene comes back or when
        // the scene's first child is not a DrawColorGames, hence the ASSERT_NE after each open in
        // the tests.
        lesson_->settings.setString("type_", category);
        engine::Scene* scene = DrawColorGames::createScene(picture, fromTrace);
        if (!scene) return nullptr;
        lesson_->scene = scene;
        // The scene is entered by hand, after it has been handed to the lesson services. A test
        // that opens a second scene calls onExit on the first one itself.
        scene->onEnter();
        return dynamic_cast<DrawColorGames*>(scene->children().front());
    }
    engine::Button* button(DrawColorGames* board, const char* name) {
        // The buttons are not direct children of the board but sit one level lower, so each child
        // is asked in turn. A node of the right name that is not a Button is passed over; null
        // means that no child had one.
        for (engine::Node* child : board->children())
            if (auto* b = dynamic_cast<engine::Button*>(child->getChildByName(name))) return b;
        return nullptr;
    }
    engine::Node* colourButton(DrawColorGames* board, const char* name) {
        // The first child that owns a "penNode" settles the answer: if that node has no button of
        // this name the result is null and no further child is tried.
        for (engine::Node* child : board->children())
            if (engine::Node* pens = child->getChildByName("penNode")) return pens->getChildByName(name);
        return nullptr;
    }
    void touch(engine::TouchPhase phase, Vec2 at) { lesson_->events.dispatchTouch(phase, 1, at); }
    // The pen stays where the last touch ended; off the canvas it hides nothing.
    static void parkPen(DrawColorGames* board) { board->pen()->setPosition(-100, -100); }
    // A tap on a colour button's centre.
    void pickColour(DrawColorGames* board, const char* name) {
        // The button's position, which is in its parent's coordinates, is used directly as a
        // canvas point, so this relies on the parent's origin lying in the canvas's corner with no
        // scale. A failed ASSERT here ends only this helper; the calling test runs on.
        engine::Node* b = colourButton(board, name);
        ASSERT_NE(b, nullptr);
        touch(engine::TouchPhase::Began, b->position());
        touch(engine::TouchPhase::Ended, b->position());
    }
    // One touch that scribbles over `at`: down 12 points to its left, moves of 2 points
    // to 12 points to its right.
    void scribble(Vec2 at) {
        touch(engine::TouchPhase::Began, at + Vec2{-12, 0});
        // Twelve moves, from -10 to 12. Steps of 2 are exact in a float, so the last move really
        // lands on +12, where the touch then ends. The line crosses `at` itself, which is the
        // pixel the tests read.
        for (float dx = -10; dx <= 12; dx += 2) touch(engine::TouchPhase::Moved, at + Vec2{dx, 0});
        touch(engine::TouchPhase::Ended, at + Vec2{12, 0});
    }
    // A tap on a button, through the dispatcher as a finger would.
    void press(engine::Button* b) {
        // The centre is taken from the button's own content box and converted, so this works
        // whatever parent or anchor the button has, unlike pickColour.
        const Vec2 at = b->convertToWorldSpace({b->contentSize().width / 2, b->contentSize().height / 2});
        touch(engine::TouchPhase::Began, at);
        touch(engine::TouchPhase::Ended, at);
    }

    // Points picked from the picture's own files: inside the area away from any line,
    // inside the picture's box but outside the area, and in the middle of a line.
    struct Points {
        Vec2 inside, inside2, inside3, outside, onOutline;
    };
    // Finds its points by scanning the two files instead of holding fixed coordinates, so they
    // follow the artwork and the layout. It reads from kCategory only, so it fits boards of that
    // category. It returns a value, so it can use EXPECT but not ASSERT, and it carries on after a
    // failure.
    static Points pointsOf(const std::string& picture) {
        const engine::Image area = engine::Image::load(
            (kResources / "res" / "FollowDrawing" / kCategory / (picture + ".png")).string());
        const engine::Image line =
            engine::Image::load((kResources / "res" / "DrawDemo" / kCategory / (picture + "_.png")).string());
        EXPECT_TRUE(area.valid() && line.valid());
        // The leading :: reaches the global canvasPoint that takes a layout point. The plain name
        // would find the pixel version in this file's unnamed namespace, which hides the other.
        const Vec2 areaCorner = ::canvasPoint(lessonformat::colouringAreaPlacement().bottomLeft());
        const float s = static_cast<float>(lessonformat::lineDrawingPlacement().scale);
        const Vec2 lineCentre = ::canvasPoint(lessonformat::lineDrawingPlacement().position);
        // The line drawing is placed by its centre and scaled, the area by its lower-left corner.
        // For example, a drawing 600 pixels wide at scale 0.5 covers 300 points, so its left edge
        // lies 150 points left of the centre.
        const Vec2 lineCorner{lineCentre.x - line.width() * s / 2, lineCentre.y - line.height() * s / 2};
        // The line drawing's pixel under a canvas point.
        auto lineAlphaAround = [&](Vec2 p, int r, auto test) {
            // The reverse of canvasPoint: divide by the scale, then flip the row. The radius r is
            // counted in pixels of the line file, not in canvas points.
            const int x = static_cast<int>((p.x - lineCorner.x) / s);
            const int y = line.height() - 1 - static_cast<int>((p.y - lineCorner.y) / s);
            return around(line, x, y, r, test);
        };
        std::vector<Vec2> insides;
        Points points{};
        bool outside = false, onLine = false;
        // The border of 30 is wider than the radius of 16 tested below, so the lowest index read
        // is 14. Steps of 7 pixels keep the scan short, as each candidate may cost over a thousand
        // pixel reads.
        for (int y = 30; y < area.height() - 30; y += 7) {
            for (int x = 30; x < area.width() - 30; x += 7) {
                const Vec2 p = canvasPoint(x, y, area.height(), areaCorner);
                // The count is tested first, so the costly squares are no longer read once three
                // points are known. Fully opaque area for 16 pixels each way also means that the
                // whole centre line of a scribble, 12 points to each side, runs where paint may
                // show.
                if (insides.size() < 3 && around(area, x, y, 16, [](int a) { return a == 255; }) &&
                    lineAlphaAround(p, 18, [](int a) { return a == 0; })) {
                    // The distance is measured from the last accepted point. More than 60 points
                    // apart, two neighbouring scribbles, each 24 points long plus the paint's
                    // radius at both ends, do not touch each other.
                    if (insides.empty() || (p - insides.back()).length() > 60) insides.push_back(p);
                }
                // This point must be clear of the outline too; otherwise a pixel that stays
                // unchanged there could be the line's doing and not the area's.
                if (!outside && around(area, x, y, 16, [](int a) { return a == 0; }) &&
                    lineAlphaAround(p, 18, [](int a) { return a == 0; })) {
                    points.outside = p;
                    outside = true;
                }
            }
        }
        // Lines are thin, so here each pixel is tried. The 11 x 11 opaque block makes sure that
        // the sampled pixel is solid line and not its soft edge, which lets the tests ask for
        // exact black.
        for (int y = 20; y < line.height() - 20 && !onLine; ++y)
            for (int x = 20; x < line.width() - 20 && !onLine; ++x)
                if (around(line, x, y, 5, [](int a) { return a == 255; })) {
                    points.onOutline = canvasPoint(x, y, line.height(), lineCorner, s);
                    onLine = true;
                }
        EXPECT_EQ(insides.size(), 3u);
        EXPECT_TRUE(outside && onLine);
        // The EXPECT above only records a failure and goes on, so this guard keeps a short list
        // from being indexed past its end.
        if (insides.size() == 3) {
            points.inside = insides[0];
            points.inside2 = insides[1];
            points.inside3 = insides[2];
        }
        return points;
    }

    fs::path data_;
};

}  // namespace

TEST_F(ColouringBoardTest, PaintShowsOnlyInsideTheAreaAndUnderTheOutline) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    const engine::Image before = frame();
    // The paper's colour is read from the screen outside the area and then has to match the pixel
    // inside it exactly, which shows that the area itself is not drawn on the untouched board.
    const Color4B paper = pixelAt(before, at.outside.x, at.outside.y);
    EXPECT_TRUE(colorNear(pixelAt(before, at.inside.x, at.inside.y), paper, 0)) << "white paper under the area";
    EXPECT_TRUE(colorNear(pixelAt(before, at.onOutline.x, at.onOutline.y), {0, 0, 0, 255}, 0));

    pickColour(board, "5");
    EXPECT_EQ(board->colourNumber(), 5);
    // The same gesture goes to all three points, so the differences in the next frame come from
    // where the paint lies and not from how it was made.
    for (Vec2 p : {at.inside, at.outside, at.onOutline}) scribble(p);
    // The last scribble ended 12 points from the outline's sample point, where the pen could cover
    // it, so the pen is moved away before the frame is taken.
    parkPen(board);
    const engine::Image after = frame();
    EXPECT_TRUE(colorNear(pixelAt(after, at.inside.x, at.inside.y), kOrange5, 1)) << "inside the area: paint";
    EXPECT_TRUE(colorNear(pixelAt(after, at.outside.x, at.outside.y), paper, 0)) << "outside the area: none";
    EXPECT_TRUE(colorNear(pixelAt(after, at.onOutline.x, at.onOutline.y), {0, 0, 0, 255}, 0))
        << "the outline lies above the paint";
}

TEST_F(ColouringBoardTest, ReturnUndoesOneTouchAndRemoveClearsAll) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    // Read before anything is painted. The later checks compare this same pixel with tolerance 0,
    // so an undo has to give back the very colour and not merely a pale one.
    const Color4B paper = pixelAt(frame(), at.inside.x, at.inside.y);
    engine::Button* undo = button(board, "Return");
    engine::Button* clear = button(board, "remove");
    ASSERT_TRUE(undo && clear);
    press(undo);  // nothing to undo: nothing happens
    EXPECT_TRUE(board->strokes()->empty());

    // Before any colour is picked, paint is colour 19.
    scribble(at.inside);
    pickColour(board, "10");
    scribble(at.inside2);
    pickColour(board, "15");
    scribble(at.inside3);
    parkPen(board);
    engine::Image painted = frame();
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside.x, at.inside.y), {38, 28, 33, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside2.x, at.inside2.y), kBlue10, 1));
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside3.x, at.inside3.y), kGreen15, 1));

    // Taps on colour buttons may add strokes without points, so the total is not simply the number
    // of scribbles. The test therefore compares with the count just before the undo.
    const std::size_t touches = board->strokes()->size();
    press(undo);
    EXPECT_EQ(board->strokes()->size(), touches - 1);
    painted = frame();
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside3.x, at.inside3.y), paper, 0)) << "the last touch's paint is gone";
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside2.x, at.inside2.y), kBlue10, 1)) << "the others stay";
    EXPECT_TRUE(colorNear(pixelAt(painted, at.inside.x, at.inside.y), {38, 28, 33, 255}, 1));

    press(clear);
    EXPECT_TRUE(board->strokes()->empty());
    // Checked beside empty() because strokes and segments are counted separately: a stroke can
    // exist without having any segment to draw.
    EXPECT_EQ(board->strokes()->segmentCount(), 0u);
    painted = frame();
    for (Vec2 p : {at.inside, at.inside2, at.inside3}) EXPECT_TRUE(colorNear(pixelAt(painted, p.x, p.y), paper, 0));
}

// Nothing lost by accident, in pixels: the Undo after the bin brings every cleared
// touch's paint back, the Undo after a colour tap takes the last paint (not the tap's
// empty stroke), and a tap inside the area leaves a round dot of the paint's size.
TEST_F(ColouringBoardTest, UndoRestoresTheBinTakesTheLastPaintAndATapLeavesADot) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    const Color4B paper = pixelAt(frame(), at.inside.x, at.inside.y);
    engine::Button* undo = button(board, "Return");
    engine::Button* clear = button(board, "remove");
    ASSERT_TRUE(undo && clear);
    pickColour(board, "10");
    scribble(at.inside);
    pickColour(board, "15");
    scribble(at.inside2);
    // The bin is pressed with two differently coloured strokes on the board, so the undo after it
    // has to bring back both, each in its own colour, in one step.
    press(clear);
    parkPen(board);
    engine::Image shown = frame();
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside.x, at.inside.y), paper, 0));
    press(undo);
    parkPen(board);
    shown = frame();
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside.x, at.inside.y), kBlue10, 1)) << "the bin's strokes are back";
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside2.x, at.inside2.y), kGreen15, 1));

    // This tap on a colour comes after the last paint, so it is the newest touch when Undo is
    // pressed. The green paint must go all the same, and colour 5 stays chosen for the tap further
    // down.
    pickColour(board, "5");
    press(undo);
    parkPen(board);
    shown = frame();
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside2.x, at.inside2.y), paper, 0)) << "the last paint is gone";
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside.x, at.inside.y), kBlue10, 1));

    // A tap: a dot of radius 5 in colour 5, as one stroke.
    const std::size_t strokes = board->strokes()->size();
    // Began and Ended at one point with no move between them, so a stroke made only from moves
    // would be missing here.
    touch(engine::TouchPhase::Began, at.inside3);
    touch(engine::TouchPhase::Ended, at.inside3);
    parkPen(board);
    shown = frame();
    EXPECT_EQ(board->strokes()->size(), strokes + 1);
    EXPECT_EQ(board->strokes()->newestSegments().size(), 1u);
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside3.x, at.inside3.y), kOrange5, 1));
    // With a radius of 5, the point (3, 3) from the centre is 4.24 away and must be painted. The
    // point 7 to the right lies beyond the rim and its soft edge, so it must still be paper.
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside3.x + 3, at.inside3.y + 3), kOrange5, 1)) << "round, 10 points wide";
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside3.x + 7, at.inside3.y), paper, 0));
    press(undo);
    parkPen(board);
    shown = frame();
    EXPECT_TRUE(colorNear(pixelAt(shown, at.inside3.x, at.inside3.y), paper, 0)) << "one Undo takes the dot";
}

// A tap (or a scribble) inside the picture's box where the area lets no paint through
// leaves nothing (paint nobody sees), so the next Undo still takes the paint that shows.
TEST_F(ColouringBoardTest, ATapWherePaintCannotShowLeavesNoDotAndUndoTakesTheLastPaint) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    const Color4B paper = pixelAt(frame(), at.inside.x, at.inside.y);
    engine::Button* undo = button(board, "Return");
    ASSERT_NE(undo, nullptr);
    pickColour(board, "10");
    scribble(at.inside);
    // Segments are counted here and not strokes, because a touch that paints nothing may still
    // leave an empty stroke. The last check of this test allows for that as well.
    const std::size_t segments = board->strokes()->segmentCount();
    parkPen(board);
    const engine::Image before = frame();
    ASSERT_TRUE(colorNear(pixelAt(before, at.inside.x, at.inside.y), kBlue10, 1));

    touch(engine::TouchPhase::Began, at.outside);
    touch(engine::TouchPhase::Ended, at.outside);
    parkPen(board);
    const engine::Image tapped = frame();
    EXPECT_EQ(board->strokes()->segmentCount(), segments) << "no dot outside the area";
    EXPECT_TRUE(colorNear(pixelAt(tapped, at.outside.x, at.outside.y), pixelAt(before, at.outside.x, at.outside.y), 0));
    // Nor does a scribble there, where none of it shows.
    scribble(at.outside);
    EXPECT_EQ(board->strokes()->segmentCount(), segments) << "no stroke outside the area";

    // The tap and the scribble outside came after the visible paint. If either had left anything
    // for Undo to take, this press would remove that and the blue would still be there.
    press(undo);
    parkPen(board);
    const engine::Image undone = frame();
    EXPECT_TRUE(colorNear(pixelAt(undone, at.inside.x, at.inside.y), paper, 0)) << "Undo took the paint that showed";
    EXPECT_TRUE(board->strokes()->empty() || board->strokes()->segmentCount() == 0);
}

TEST_F(ColouringBoardTest, ATouchOnAColourButtonPaintsItsMovesInTheNewColour) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    engine::Node* five = colourButton(board, "5");
    ASSERT_NE(five, nullptr);
    const Points at = pointsOf(kPicture);
    touch(engine::TouchPhase::Began, five->position());
    EXPECT_EQ(board->colourNumber(), 5);
    // The button shrinks while the touch that began on it is down.
    EXPECT_FLOAT_EQ(five->scaleX(), 0.9f);
    EXPECT_EQ(board->pen()->spriteFrame(), dynamic_cast<engine::Sprite*>(five)->spriteFrame()) << "the pen shows colour 5";
    // The same touch travels to the picture and paints there in colour 5.
    for (float t = 0; t <= 1.0f; t += 0.02f) touch(engine::TouchPhase::Moved, five->position() + (at.inside - five->position()) * t);
    // The finger is over the picture by now, yet the button is still small: it goes back to full
    // size when the touch ends, not when the finger leaves it.
    EXPECT_FLOAT_EQ(five->scaleX(), 0.9f);
    touch(engine::TouchPhase::Ended, at.inside);
    EXPECT_FLOAT_EQ(five->scaleX(), 1.0f);
    parkPen(board);
    EXPECT_TRUE(colorNear(pixelAt(frame(), at.inside.x, at.inside.y), kOrange5, 1));
}

TEST_F(ColouringBoardTest, SaveWritesThePaintedBoardWithoutPenOrControls) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    pickColour(board, "5");
    scribble(at.inside);
    // The pen rests over the unpainted part of the area (put there: a tap would leave a dot).
    board->pen()->setPosition(board->pen()->parent()->convertToNodeSpace(at.inside2));
    engine::Button* save = button(board, "Save");
    engine::Button* home = button(board, "Home");
    ASSERT_TRUE(save && home);
    // The screen is kept from before the save, with pen and controls showing. It is the
    // counterpart against which the file is compared below.
    const engine::Image screen = frame();
    EXPECT_FALSE(colorNear(pixelAt(screen, at.inside2.x, at.inside2.y), {255, 255, 255, 255}, 10)) << "the pen shows";

    press(save);
    // Checked straight after the press and before another frame is drawn, so a control left hidden
    // until the file is written would fail here.
    EXPECT_TRUE(save->isVisible() && save->isEnabled() && home->isVisible() && board->pen()->isVisible())
        << "the controls come back in the same frame";
    EXPECT_EQ(lesson_->settings.getInteger("saveDraw"), 1);
    // This order comes back after each save in these tests: frames let the renderer take up the
    // save, waitForSaves lets the writing finish, and runPending then carries out what was queued
    // for the main thread. Reading the file earlier could find it missing or unfinished.
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();

    const engine::Image saved = engine::Image::load((data_ / "1.png").string());
    ASSERT_TRUE(saved.valid());
    EXPECT_EQ(saved.width(), 1136);
    EXPECT_EQ(saved.height(), 640);
    // The file's rows run from the top and canvas points from the bottom. A point at y = 0.5 is
    // read from row 639 and one at y = 639.5 from row 0.
    auto savedAt = [&](Vec2 p) { return saved.pixel(static_cast<int>(p.x), 639 - static_cast<int>(p.y)); };
    EXPECT_TRUE(colorNear(savedAt(at.inside), kOrange5, 1)) << "the paint is in the picture";
    EXPECT_TRUE(colorNear(savedAt(at.onOutline), {0, 0, 0, 255}, 0)) << "so is the outline";
    EXPECT_TRUE(colorNear(savedAt(at.inside2), {255, 255, 255, 255}, 0)) << "the pen is not";
    // Where the controls were, the background shows.
    const engine::Image background =
        engine::Image::load((kResources / "res" / "Img" / "Board" / "colour_bg.png").string());
    ASSERT_TRUE(background.valid());
    // Two checks for each control: the file shows the bare background at its position, and the
    // screen does not show the same there. Without the second, a control that never appeared at
    // all would pass the first.
    for (engine::Button* control : {home, save, button(board, "Return"), button(board, "remove")}) {
        const Vec2 p = control->position();
        EXPECT_TRUE(colorNear(savedAt(p), background.pixel(static_cast<int>(p.x), 639 - static_cast<int>(p.y)), 2))
            << control->name();
        EXPECT_FALSE(colorNear(pixelAt(screen, p.x, p.y), savedAt(p), 2)) << control->name() << " shows on screen";
    }
    // The colour buttons are part of the picture.
    const Vec2 five = colourButton(board, "5")->position();
    // Compared with the screen and not with a fixed colour, so the check holds whatever the
    // button's picture looks like at its centre.
    EXPECT_TRUE(colorNear(savedAt(five), pixelAt(screen, five.x, five.y), 2));
}

// Saves during the trace's burst, during the first save's flash and shrinking copy, and
// once everything has gone: three byte-identical pictures, though the screen showed the
// celebrations each time. The flash and the copy take no touches either.
TEST_F(ColouringBoardTest, CelebrationsShowOnScreenButNeverInASavedPicture) {
    DrawColorGames* board = open(kPicture, /*fromTrace=*/true);
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    pickColour(board, "5");
    scribble(at.inside);
    parkPen(board);
    engine::Button* save = button(board, "Save");
    ASSERT_NE(save, nullptr);
    // Celebrations are found among the board's direct children, so this also tells when one has
    // finished and been removed from the board.
    auto celebrationsOf = [&](feedback::Celebration::Kind kind) {
        std::size_t n = 0;
        for (engine::Node* child : board->children())
            if (auto* c = dynamic_cast<feedback::Celebration*>(child); c && c->kind() == kind) ++n;
        return n;
    };
    // Time moves only when the test advances it, so each save falls at a known moment of the
    // animations.
    lesson_->advance(0.3f);
    ASSERT_EQ(celebrationsOf(feedback::Celebration::Kind::Burst), 1u);
    const engine::Image duringBurst = frame();

    press(save);  // 1.png, in the middle of the burst
    ASSERT_EQ(celebrationsOf(feedback::Celebration::Kind::SaveFlash), 1u);
    const engine::Image flash = frame();
    // White over everything, the controls included.
    EXPECT_TRUE(colorNear(pixelAt(flash, 1100, 20), {255, 255, 255, 255}, 40));
    // A wider tolerance than for the corner, because black under a flash that is not quite opaque
    // ends up further from white than a light ground does.
    EXPECT_TRUE(colorNear(pixelAt(flash, at.onOutline.x, at.onOutline.y), {255, 255, 255, 255}, 60));
    // Touches go on to the board under the flash.
    pickColour(board, "10");
    EXPECT_EQ(board->colourNumber(), 10);
    // Back to colour 5, so the board is in the same state for the later saves, which are compared
    // byte for byte with the first.
    pickColour(board, "5");
    lesson_->advance(0.4f);
    // The copy of the saved picture: shrinking, on its way to the top-right corner.
    feedback::Celebration* shown = nullptr;
    for (engine::Node* child : board->children())
        if (auto* c = dynamic_cast<feedback::Celebration*>(child); c && c->kind() == feedback::Celebration::Kind::SaveFlash)
            shown = c;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->copy(), nullptr);
    EXPECT_TRUE(shown->copy()->isVisible());
    EXPECT_LT(shown->copy()->scaleX(), 0.42f);
    // The canvas is 1136 x 640, so (568, 320) is its centre. Beyond it on both axes means that the
    // copy has set off towards the top right.
    EXPECT_GT(shown->copy()->positionX(), 568.0f);
    EXPECT_GT(shown->copy()->positionY(), 320.0f);
    // Its picture is the saved board: the copy's centre shows the paper of the picture box.
    const engine::Image withCopy = frame();
    const Vec2 c = shown->copy()->position();
    EXPECT_TRUE(colorNear(pixelAt(withCopy, c.x + 4, c.y - 4), {255, 255, 255, 255}, 8));

    press(save);  // 2.png, during the first one's copy and the burst's last pieces
    lesson_->advance(2.0f);
    EXPECT_EQ(celebrationsOf(feedback::Celebration::Kind::Burst), 0u);
    EXPECT_EQ(celebrationsOf(feedback::Celebration::Kind::SaveFlash), 0u);
    const engine::Image settled = frame();
    std::size_t differing = 0;
    // Every fourth pixel each way gives 284 x 160 = 45440 samples. Over 200 of them must differ,
    // which proves that the burst was really visible when the first picture was saved; otherwise
    // equal files would say little.
    for (int y = 0; y < 640; y += 4)
        for (int x = 0; x < 1136; x += 4)
            differing += !colorNear(duringBurst.pixel(x, y), settled.pixel(x, y), 4);
    EXPECT_GT(differing, 200u) << "the burst was on the screen";

    press(save);  // 3.png, with nothing celebrating
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();
    const std::string third = dltest::readAll(data_ / "3.png");
    // Needed before the comparisons: if nothing had been saved, empty contents would compare equal
    // and the test would pass.
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(dltest::readAll(data_ / "1.png"), third) << "saved during the burst";
    EXPECT_EQ(dltest::readAll(data_ / "2.png"), third) << "saved during the flash";
}

TEST_F(ColouringBoardTest, AFullDiskSaveLogsWhyAndBringsTheControlsBack) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    scribble(pointsOf(kPicture).inside);
    engine::Button* save = button(board, "Save");
    ASSERT_NE(save, nullptr);
    // The capture starts before the save, so a warning is caught whether it is written during the
    // press or later from the main queue.
    engine::ScopedLogCapture log;
    {
        // The limit has to last until waitForSaves returns, since the file may still be in the
        // writing until then. It ends with this block, so the second save further down has room
        // again.
        dltest::ScopedFileSizeLimit full(4096);
        press(save);
        for (int i = 0; i < 2; ++i) frame();
        renderer().waitForSaves();
    }
    mainQueue().runPending();
    EXPECT_TRUE(save->isVisible() && save->isEnabled());
    EXPECT_TRUE(log.contains("picture 1 was not saved")) << "one warning with the reason";
    EXPECT_TRUE(log.contains("File too large"));
    // The test is for names that begin with settings.json, so a file with that name and a further
    // ending passes too. Any partly written picture or strokes file would fail.
    for (const auto& e : fs::directory_iterator(data_))
        EXPECT_TRUE(e.path().filename().string().rfind("settings.json", 0) == 0) << e.path() << " left behind";
    // Saving again works once there is room.
    press(save);
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();
    // The second save is 2.png, not 1.png: the failed save has used up its number.
    EXPECT_TRUE(fs::exists(data_ / "2.png"));
}

TEST_F(ColouringBoardTest, MissingPictureFilesStillGiveABoardThatPaintsInsideThePictureBox) {
    // Has to exist before open(), because the missing files are reported while the board is being
    // built.
    engine::ScopedLogCapture log;
    DrawColorGames* board = open("no-such-picture");
    ASSERT_NE(board, nullptr) << "the screen comes up";
    EXPECT_TRUE(log.contains("no colouring area res/FollowDrawing/classification1/no-such-picture.png"));
    EXPECT_TRUE(log.contains("no outline res/DrawDemo/classification1/no-such-picture_.png nor any group picture"));
    EXPECT_TRUE(board->outline().empty());
    const Vec2 area = ::canvasPoint(lessonformat::colouringAreaPlacement().bottomLeft());
    const Vec2 inBox{area.x + 300, area.y + 200};
    // Right of the box, on the board's frame (the colour buttons are on the left).
    const Vec2 pastBox{area.x + 608 + 8, area.y + 200};
    const engine::Image before = frame();
    pickColour(board, "5");
    scribble(inBox);
    // The box is 608 points wide. This scribble is centred at 610 from its left edge and runs from
    // 598 to 622, so it starts inside, crosses the edge and passes right over the sampled point at
    // 616. Only clipping at the box keeps that pixel unchanged.
    scribble(pastBox + Vec2{-6, 0});
    parkPen(board);
    const engine::Image after = frame();
    EXPECT_TRUE(colorNear(pixelAt(after, inBox.x, inBox.y), kOrange5, 1));
    EXPECT_TRUE(colorNear(pixelAt(after, pastBox.x, pastBox.y), pixelAt(before, pastBox.x, pastBox.y), 0));
    // Home from such a board: ColouringHomeTest.
}

namespace {

// A region of the board's fill regions to tap: the largest that covers under half of the
// paintable cells (a closed part of the picture, not its background), and a cell of it
// whose 9 x 9 neighbourhood is all that region.
struct FillTarget {
    // Regions are numbered from 1, so 0 stands for "no region found" and the callers test for it.
    int region = 0;
    Vec2 cell;  // the strokes' coordinates
};
FillTarget closedPart(const boards::FillRegions& regions) {
    std::size_t total = 0;
    for (int i = 1; i <= regions.count(); ++i) total += regions.cellsOf(i);
    FillTarget best;
    std::size_t bestCells = 0;
    for (int i = 1; i <= regions.count(); ++i) {
        const std::size_t cells = regions.cellsOf(i);
        // Regions with half or more of all cells are left out as background. With 1000 cells in
        // total, a region of 500 is skipped and one of 499 can be chosen. Of equal sizes the first
        // one found stays.
        if (cells * 2 >= total || cells <= bestCells) continue;
        for (const auto& run : regions.runsOf(i)) {
            bool found = false;
            // Four cells are kept free at both ends of the run for the 9 x 9 square. A run with x0
            // = 10 and x1 = 19 leaves just x = 14 to try, and a shorter one leaves nothing.
            for (int x = run.x0 + 4; x < run.x1 - 4 && !found; ++x) {
                bool all = true;
                for (int dy = -4; dy <= 4 && all; ++dy)
                    for (int dx = -4; dx <= 4 && all; ++dx) all = regions.labelOf(x + dx, run.y + dy) == i;
                if (all) {
                    // The best size is raised only once a fitting cell has been found, so a large
                    // but thin region does not push out a smaller one that can be tapped. The half
                    // added to x and y gives the cell's centre: cell (14, 7) becomes (14.5, 7.5).
                    best = {i, Vec2{x + 0.5f, run.y + 0.5f}};
                    bestCells = cells;
                    found = true;
                }
            }
            if (found) break;
        }
    }
    return best;
}

}  // namespace

TEST_F(ColouringBoardTest, AFillStaysInsideAClosedPartOfThreePictures) {
    struct Case {
        const char* category;
        const char* picture;
    };
    // The three boards save into the same folder, so the numbers run on from one to the next: the
    // second board's picture is 2.png.
    int saved = 0;
    for (Case c : {Case{"classification1", "1"}, Case{"classification2", "1"}, Case{"classification3", "6"}}) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.picture);
        if (lesson_->scene) lesson_->scene->onExit();  // the board before lets go of the touches
        DrawColorGames* board = open(c.picture, false, c.category);
        ASSERT_NE(board, nullptr);
        engine::Button* bucket = button(board, "Fill");
        ASSERT_NE(bucket, nullptr);
        EXPECT_GE(bucket->contentSize().width, 60.0f);
        pickColour(board, "5");
        press(bucket);
        ASSERT_TRUE(board->bucketChosen());
        const boards::FillRegions& regions = board->fillRegions();
        ASSERT_FALSE(regions.empty());
        const FillTarget target = closedPart(regions);
        ASSERT_NE(target.region, 0) << "a closed part to fill";
        const Vec2 tap = board->strokes()->convertToWorldSpace(target.cell);
        touch(engine::TouchPhase::Began, tap);
        // The finger slides 30 points after the fill. This must neither fill again nor draw a
        // crayon line, which the count of one painted stroke confirms.
        touch(engine::TouchPhase::Moved, tap + Vec2{30, 0});
        touch(engine::TouchPhase::Ended, tap + Vec2{30, 0});
        // Counts only strokes that have points, so the empty ones that taps on buttons may leave
        // do not disturb the result.
        auto painted = [&] {
            std::size_t n = 0;
            for (const auto& stroke : board->strokes()->strokes()) n += stroke.points.empty() ? 0 : 1;
            return n;
        };
        ASSERT_EQ(painted(), 1u) << "one fill, one stroke";
        const engine::Color4F fillColour = board->strokes()->strokes().back().colour;
        EXPECT_EQ(fillColour.r, boards::makePalette()[4].r) << "in the chosen colour";
        EXPECT_EQ(fillColour.g, boards::makePalette()[4].g);
        parkPen(board);
        press(button(board, "Save"));
        ++saved;
        for (int i = 0; i < 2; ++i) frame();
        renderer().waitForSaves();
        mainQueue().runPending();
        const engine::Image picture = engine::Image::load((data_ / (std::to_string(saved) + ".png")).string());
        ASSERT_TRUE(picture.valid());
        // Every orange pixel lies within 2 cells of the region; every cell of the region
        // 2 cells from its edge is orange.
        auto near = [&](int x, int y, int r) {
            // With r = 2 all 25 cells around (x, y) must belong to the region, so its rim is left
            // out. Near the grid's border this asks labelOf for cells up to 2 outside it, so
            // labelOf has to answer for those as well.
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (regions.labelOf(x + dx, y + dy) != target.region) return false;
            return true;
        };
        auto within = [&](int x, int y, int r) {
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (regions.labelOf(x + dx, y + dy) == target.region) return true;
            return false;
        };
        std::size_t leaked = 0, missed = 0, deep = 0;
        // The canvas point of cell (0, 0)'s centre; adding (x, y) gives the other cells, one point
        // per cell. With an origin of (264.5, 100.5), cell (3, 2) lies at (267.5, 102.5) and is
        // read from column 267, row 537.
        const Vec2 origin = board->strokes()->convertToWorldSpace({0.5f, 0.5f});
        for (int y = 0; y < regions.height(); ++y)
            for (int x = 0; x < regions.width(); ++x) {
                const Vec2 p = origin + Vec2{static_cast<float>(x), static_cast<float>(y)};
                const Color4B px = picture.pixel(static_cast<int>(p.x), 639 - static_cast<int>(p.y));
                const bool orange = colorNear(px, kOrange5, 2);
                // The two counts leave a band along the region's edge in which either result is
                // accepted: paint may reach 2 cells out, and cells within 2 of the edge may stay
                // unpainted.
                if (orange && !within(x, y, 2)) ++leaked;
                if (near(x, y, 2)) {
                    ++deep;
                    if (!orange) ++missed;
                }
            }
        EXPECT_EQ(leaked, 0u) << "paint outside the region";
        // Makes the next check mean something: with no deep cells there could be no missed ones
        // either.
        EXPECT_GT(deep, 100u);
        EXPECT_EQ(missed, 0u) << "unpainted cells inside the region, of " << deep;
        // Back to the crayon: a touch draws a line again.
        press(bucket);
        EXPECT_FALSE(board->bucketChosen());
        scribble(tap);
        EXPECT_EQ(painted(), 2u) << "the crayon paints over the fill";
    }
}

TEST_F(ColouringBoardTest, AFillThenReturnGivesTheFrameBefore) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    pickColour(board, "10");
    scribble(pointsOf(kPicture).inside2);
    // The bucket is chosen before the first frame is taken, so its own look is the same in both
    // frames and cannot count as a difference.
    press(button(board, "Fill"));
    parkPen(board);
    const engine::Image before = frame();
    const std::size_t strokesBefore = board->strokes()->size();
    const FillTarget target = closedPart(board->fillRegions());
    ASSERT_NE(target.region, 0);
    const Vec2 tap = board->strokes()->convertToWorldSpace(target.cell);
    touch(engine::TouchPhase::Began, tap);
    touch(engine::TouchPhase::Ended, tap);
    parkPen(board);
    const engine::Image filled = frame();
    EXPECT_TRUE(colorNear(pixelAt(filled, tap.x, tap.y), kBlue10, 1)) << "filled in the frame of the tap";
    press(button(board, "Return"));
    parkPen(board);
    const engine::Image after = frame();
    ASSERT_EQ(after.byteSize(), before.byteSize());
    std::size_t differ = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!colorNear(after.pixel(x, y), before.pixel(x, y), 0)) ++differ;
    // The whole screen is compared with tolerance 0, not just the filled part, so a stray run of
    // the fill or a change to the crayon's stroke anywhere would show.
    EXPECT_EQ(differ, 0u) << "pixels that differ from the frame before the fill";
    EXPECT_EQ(board->strokes()->size(), strokesBefore) << "the crayon's stroke stays";
}

TEST_F(ColouringBoardTest, ASaveWritesItsStrokesBesideThePictureAndADeleteTakesBoth) {
    DrawColorGames* board = open();
    ASSERT_NE(board, nullptr);
    const Points at = pointsOf(kPicture);
    // A stale strokes file of the number the save takes is not this picture's.
    { std::ofstream(data_ / "1.strokes") << "dl-strokes 1\npage 10 10\n"; }
    pickColour(board, "5");
    scribble(at.inside);
    press(button(board, "Fill"));
    const FillTarget target = closedPart(board->fillRegions());
    const Vec2 tap = board->strokes()->convertToWorldSpace(target.cell);
    touch(engine::TouchPhase::Began, tap);
    touch(engine::TouchPhase::Ended, tap);
    parkPen(board);
    // A copy and not a reference, so what is compared with the file is the state before Save was
    // pressed, whatever the save does to the board's strokes.
    const std::vector<engine::StrokeStack::Stroke> drawn = board->strokes()->strokes();
    press(button(board, "Save"));
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();
    ASSERT_TRUE(fs::exists(data_ / "1.png"));
    ASSERT_TRUE(fs::exists(data_ / "1.strokes"));
    std::string error;
    const auto saved = boards::decodeStrokes(dltest::readAll(data_ / "1.strokes"), &error);
    // Ends the test before the result is used: decodeStrokes gives an empty optional when it
    // cannot read the text, and the reason in `error` is then printed.
    ASSERT_TRUE(saved.has_value()) << error;
    EXPECT_EQ(saved->page.width, 1136.0f);
    EXPECT_EQ(saved->board, "colour classification1 1");
    ASSERT_EQ(saved->strokes.size(), drawn.size()) << "every stroke, the fill too, in drawing order";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The sizes must agree before the first points are compared; ASSERT stops the test here,
        // so front() below is not called on a saved stroke that lacks points.
        ASSERT_EQ(saved->strokes[i].points.size(), drawn[i].points.size());
        EXPECT_EQ(saved->strokes[i].gaps, drawn[i].gaps);
        // A stroke without points is saved too and keeps its place in the order, but it has no
        // first point to compare.
        if (drawn[i].points.empty()) continue;
        // The board holds its points in the stroke node's own coordinates, the file in those of
        // the whole 1136-point-wide page, so the drawn point is converted before the two are
        // compared.
        const Vec2 world = board->strokes()->convertToWorldSpace(drawn[i].points.front());
        EXPECT_NEAR(saved->strokes[i].points.front().x, world.x, 1e-3) << "in the picture's points";
        EXPECT_NEAR(saved->strokes[i].points.front().y, world.y, 1e-3);
    }
    EXPECT_EQ(saved->strokes.back().radius, DrawColorGames::kFillRunRadius) << "the fill comes last";
    EXPECT_EQ(SavedPictures::list().size(), 1u) << "the strokes file is no picture";
    // Only the picture counts for the numbering: with 1.png and 1.strokes in the folder the next
    // number is 2.
    EXPECT_EQ(SavedPictures::nextNumber(), 2);

    ASSERT_TRUE(SavedPictures::remove(1));
    EXPECT_FALSE(fs::exists(data_ / "1.png"));
    EXPECT_FALSE(fs::exists(data_ / "1.strokes")) << "a delete takes both";
}

TEST_F(ColouringBoardTest, AReplayDrawsTheSavedPictureAgainStrokeByStroke) {
    DrawColorGames* board = open("2", false, "classification2");
    ASSERT_NE(board, nullptr);
    pickColour(board, "5");
    press(button(board, "Fill"));
    const FillTarget target = closedPart(board->fillRegions());
    ASSERT_NE(target.region, 0);
    const Vec2 tap = board->strokes()->convertToWorldSpace(target.cell);
    touch(engine::TouchPhase::Began, tap);
    touch(engine::TouchPhase::Ended, tap);
    // Turns the bucket off again, so the touches that follow draw lines instead of filling.
    press(button(board, "Fill"));
    pickColour(board, "15");
    // Five scribbles, at y = 200, 260, 320, 380 and 440. The positions are fixed because pointsOf
    // reads the files of another category.
    for (float y = 200; y <= 440; y += 60) scribble({560, y});
    parkPen(board);
    press(button(board, "Save"));
    for (int i = 0; i < 2; ++i) frame();
    renderer().waitForSaves();
    mainQueue().runPending();
    const engine::Image picture = engine::Image::load((data_ / "1.png").string());
    ASSERT_TRUE(picture.valid());
    std::string error;
    auto saved = boards::decodeStrokes(dltest::readAll(data_ / "1.strokes"), &error);
    ASSERT_TRUE(saved.has_value()) << error;

    // The board's scene is left before the replay's scene takes its place, and the replay is built
    // from the decoded file alone, not from the board's strokes.
    lesson_->scene->onExit();
    engine::Scene* scene = engine::Scene::create();
    boards::StrokeReplay* replay = boards::StrokeReplay::create(*saved);
    ASSERT_NE(replay, nullptr);
    scene->addChild(replay);
    lesson_->scene = scene;
    EXPECT_GE(replay->duration(), boards::StrokeReplay::kShortest);
    EXPECT_LE(replay->duration(), boards::StrokeReplay::kLongest);
    EXPECT_EQ(replay->segmentsDrawn(), 0u) << "from a blank page";

    replay->advance(replay->duration() / 2);
    EXPECT_FALSE(replay->finished());
    // Progress goes by segments: after half the time half of them are drawn, give or take one for
    // rounding.
    EXPECT_NEAR(static_cast<double>(replay->segmentsDrawn()), replay->segmentCount() / 2.0, 1.0);
    EXPECT_TRUE(replay->pen()->isVisible()) << "the pen travels";
    const engine::Image midway = frame();

    // Together with the first step this comes to one and a half times the duration, so the replay
    // must also stop properly when time runs past its end.
    replay->advance(replay->duration());
    EXPECT_TRUE(replay->finished());
    EXPECT_FALSE(replay->pen()->isVisible());
    const engine::Image last = frame();
    ASSERT_EQ(last.width(), picture.width());
    ASSERT_EQ(last.height(), picture.height());
    // The last frame is the saved picture: any pixel that differs lies on a stroke's soft
    // edge (within 1.5 points of a segment's rim), and none by much.
    auto onAnEdge = [&](Vec2 p) {
        for (const auto& stroke : saved->strokes)
            for (std::size_t i = 1; i < stroke.points.size(); ++i) {
                // A gap at index i means that the pen was lifted between points i - 1 and i, so
                // there is no segment to measure. The binary search needs the gaps in ascending
                // order.
                if (std::binary_search(stroke.gaps.begin(), stroke.gaps.end(), i)) continue;
                const Vec2 a = stroke.points[i - 1], ab = stroke.points[i] - a;
                const float len2 = ab.x * ab.x + ab.y * ab.y;
                // Finds the nearest point on the segment, held between its ends. For a = (0, 0),
                // ab = (10, 0) and p = (4, 6), t is 0.4 and d is 6; with a radius of 5 that is 1
                // from the rim, so it counts as edge. A dot has both ends in one place, and the
                // test of len2 avoids dividing by zero.
                const float t = len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = (p - (a + ab * t)).length();
                if (std::abs(d - stroke.radius) <= 1.5f) return true;
            }
        return false;
    };
    std::size_t differ = 0, offEdge = 0, fromMidway = 0;
    int worst = 0;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x) {
            const Color4B a = last.pixel(x, y), b = picture.pixel(x, y);
            // The largest difference of the three colour channels; alpha is not compared.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d > 2) {
                ++differ;
                // The search through all segments runs only for pixels that differ, as doing it
                // for the whole page would be slow. The pixel's centre is turned into page points
                // first: row 0 of 640 is y = 639.5.
                if (!onAnEdge({x + 0.5f, last.height() - y - 0.5f})) ++offEdge;
            }
            worst = std::max(worst, d);
            if (!colorNear(midway.pixel(x, y), b, 2)) ++fromMidway;
        }
    EXPECT_EQ(offEdge, 0u) << "pixels unlike the saved picture away from a stroke's edge, of " << differ;
    EXPECT_LT(differ, 2000u) << "pixels unlike the saved picture";
    EXPECT_LT(worst, 96) << "the largest difference";
    // Guards against a replay that shows the finished drawing from the start, which would pass the
    // checks on the last frame.
    EXPECT_GT(fromMidway, 2000u) << "half way, half of the drawing is still to come";
}
