// The left-handed layout on both boards and the lesson screen: every control mirrored
// across the canvas's middle, the pictures where they were, and in both layouts no
// control over another or over the picture, and none off the canvas. The gallery's
// arrows and play button stand beside what a saved board shows (its palette and its
// paper's frame) in both.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/boards/StrokesFile.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/settings/CornerSettings.h"
#include "lesson-format/Placements.h"
#include "support/GameScreenFixture.h"

namespace {

constexpr float kWidth = 1136.0f, kHeight = 640.0f;

// Taking the smaller corner and the absolute size keeps the box valid even if a parent is flipped
// and its corners change places. A node without a parent is already in the outermost coordinates
// and is returned as it is.
engine::Rect worldBox(engine::Node* node) {
    const engine::Rect local = node->boundingBox();
    engine::Node* parent = node->parent();
    if (!parent) return local;
    const engine::Vec2 a = parent->convertToWorldSpace(local.origin);
    const engine::Vec2 b = parent->convertToWorldSpace({local.maxX(), local.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
// The comparisons are strict, so boxes that only touch do not overlap: one ending at x = 100 and
// one starting there are both accepted.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The lesson box, and inside it the part where a colouring picture's lines lie.
const engine::Rect kLessonBox{static_cast<float>(lessonformat::kPictureOrigin.x),
                              static_cast<float>(lessonformat::kPictureOrigin.y),
                              static_cast<float>(lessonformat::kPictureWidth),
                              static_cast<float>(lessonformat::kPictureHeight)};
// The inset is 40 points on each side, hence 80 off the width and the height. On the colouring
// board a control may reach into that outer border, but not further.
const engine::Rect kColouringLines{kLessonBox.minX() + 40, kLessonBox.minY() + 40, kLessonBox.size.width - 80,
                                   kLessonBox.size.height - 80};

// What one screen shows in one hand. The names are the link between the two hands: expectMirrored
// looks up each right-handed entry under the same name in the left-handed layout.
struct Layout {
    std::map<std::string, engine::Rect> controls;  // by name ("penNode/3" for a colour)
    std::map<std::string, engine::Vec2> pictures;  // world positions of what must not move
};

class LeftHandedLayoutTest : public dltest::GameScreenFixture {
protected:
    // Being void, it can use ASSERT on a null scene, but that ends only this helper. Callers wrap
    // it in ASSERT_NO_FATAL_FAILURE so that the test itself stops too.
    void show(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        if (running()) stage().replaceScene(scene);
        else run(scene);
        frames(2);
    }
    // "from" limits the search to the part of the tree below a node. The gallery needs this, as
    // each of its pages has a "delete" and a "play" of its own.
    void add(Layout& layout, const std::string& name, engine::Node* from = nullptr) {
        engine::Node* node = find(name, from);
        ASSERT_NE(node, nullptr) << name;
        layout.controls[name] = worldBox(node);
    }
    void addColours(Layout& layout) {
        engine::Node* pens = find("penNode");
        ASSERT_NE(pens, nullptr);
        ASSERT_EQ(pens->children().size(), 20u);
        // The prefix keeps the colours' names apart from those of other controls. Each colour
        // needs a name of its own, because a second one with the same name would overwrite the
        // first box in the map.
        for (engine::Node* c : pens->children()) layout.controls["penNode/" + c->name()] = worldBox(c);
    }
    // Holds one layout to three rules: inside the canvas, off every rectangle in keepOff, and no
    // control over another. An empty keepOff simply leaves out the second rule.
    static void expectSound(const Layout& layout, const std::vector<engine::Rect>& keepOff, const char* what) {
        SCOPED_TRACE(what);
        for (const auto& [name, box] : layout.controls) {
            EXPECT_GE(box.minX(), 0.0f) << name;
            EXPECT_LE(box.maxX(), kWidth) << name;
            EXPECT_GE(box.minY(), 0.0f) << name;
            EXPECT_LE(box.maxY(), kHeight) << name;
            for (const engine::Rect& picture : keepOff) {
                EXPECT_FALSE(overlaps(box, picture)) << name << " over the picture";
            }
            for (const auto& [other, otherBox] : layout.controls) {
                // Both loops run over the same map; the order of the names picks each pair once
                // and leaves out a control against itself.
                if (name < other) {
                    EXPECT_FALSE(overlaps(box, otherBox)) << name << " over " << other;
                }
            }
        }
    }
    // Compares the middles of the boxes, not their sizes. A control centred at x = 100 for the
    // right hand must be centred at 1136 - 100 = 1036 for the left, at the same height, while
    // pictures must keep both coordinates. The equal count makes sure that the left layout has no
    // extra controls.
    static void expectMirrored(const Layout& right, const Layout& left) {
        ASSERT_EQ(right.controls.size(), left.controls.size());
        for (const auto& [name, box] : right.controls) {
            const engine::Rect& l = left.controls.at(name);
            EXPECT_NEAR(l.midX(), kWidth - box.midX(), 0.01f) << name;
            EXPECT_NEAR(l.midY(), box.midY(), 0.01f) << name;
        }
        for (const auto& [name, at] : right.pictures) {
            EXPECT_NEAR(left.pictures.at(name).x, at.x, 0.01f) << name << " stays";
            EXPECT_NEAR(left.pictures.at(name).y, at.y, 0.01f) << name << " stays";
        }
    }
    // The order matters: reinstall gives a fresh store, so the hand and the category are written
    // after it, and both must be there before a scene is created. The colouring and lesson screens
    // are given only a picture's name and need the category from "type_".
    void setHand(bool left) {
        reinstall();
        services().settings->setBool(corner::kLeftHandedKey, left);
        services().settings->setString("type_", "classification1");
    }
};

}  // namespace

TEST_F(LeftHandedLayoutTest, TheFreeBoardsControlsPaperAndPanelChangeSides) {
    Layout layouts[2];
    Layout openPanel[2];
    // The paper's frame is kept apart from the controls, because expectSound gets it as the area
    // they must stay off. Its own change of side is checked at the end of the test.
    engine::Rect frames_[2];
    for (int left = 0; left < 2; ++left) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        setHand(left);
        ASSERT_NO_FATAL_FAILURE(show(DrawGames::createScene()));
        Layout& l = layouts[left];
        for (const char* name : {"penSize", "Save", "Return", "Home", "remove"}) add(l, name);
        addColours(l);
        // The free board's paper is no lesson picture: it changes sides with the frame.
        const engine::Rect frame = frames_[left] = worldBox(find("tools"));
        // Only the horizontal middle is compared: the drawing area has to move across together
        // with its frame, or one hand would draw beside the paper.
        EXPECT_NEAR(worldBox(find("DrawingBoard")).midX(), frame.midX(), 0.01f);
        expectSound(l, {frame}, left ? "left" : "right");
        // The panel opens beside the paper on its side, over no button and off the
        // paper's frame.
        tapNode("penSize");
        // The time lets the panel finish opening, so that its resting place is measured and not a
        // point on its way.
        advance(0.7f);
        openPanel[left].controls["Panel"] = worldBox(find("Panel"));
        // The panel is added to a copy, so the closed layout stays as it was measured. The panel's
        // own mirroring is compared through openPanel.
        Layout withPanel = l;
        withPanel.controls["Panel"] = openPanel[left].controls["Panel"];
        expectSound(withPanel, {frame}, "panel open");
    }
    expectMirrored(layouts[0], layouts[1]);
    expectMirrored(openPanel[0], openPanel[1]);
    EXPECT_NEAR(frames_[1].midX(), kWidth - frames_[0].midX(), 0.01f);
}

TEST_F(LeftHandedLayoutTest, TheColouringBoardsControlsChangeSidesAndThePictureStays) {
    Layout layouts[2];
    for (int left = 0; left < 2; ++left) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        setHand(left);
        ASSERT_NO_FATAL_FAILURE(show(DrawColorGames::createScene("1")));
        Layout& l = layouts[left];
        for (const char* name : {"Save", "Return", "Home", "remove", "Fill"}) add(l, name);
        addColours(l);
        auto* board = layer<DrawColorGames>();
        ASSERT_NE(board, nullptr);
        // The sprites are told apart by a running number, "sprite 0", "sprite 1" and so on, as the
        // map's size is read before the new entry goes in. The two hands therefore match only if
        // the board adds its sprites in the same order.
        for (engine::Node* child : board->children())
            if (dynamic_cast<engine::Sprite*>(child)) l.pictures["sprite " + std::to_string(l.pictures.size())] = child->convertToWorldSpace({0, 0});
        expectSound(l, {kColouringLines}, left ? "left" : "right");
    }
    // expectMirrored walks over the pictures it is given, so with none it would pass without
    // having checked that anything stayed in place.
    EXPECT_FALSE(layouts[0].pictures.empty()) << "the outline is a sprite of the board";
    expectMirrored(layouts[0], layouts[1]);
}

TEST_F(LeftHandedLayoutTest, TheLessonScreensTabsHomeNextAndMarksChangeSidesAndThePictureStays) {
    // The screen is measured twice in each hand, once per tab, because the tabs show different
    // things: "Next" is collected from the demonstration, the marks and the guide from the trace.
    Layout demo[2], trace[2];
    for (int left = 0; left < 2; ++left) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        setHand(left);
        ASSERT_NO_FATAL_FAILURE(show(PresentationModeAndFollowDrawing::createScene("1")));
        auto* screen = layer<PresentationModeAndFollowDrawing>();
        ASSERT_NE(screen, nullptr);
        for (const char* name : {"Home", "PresentationMode", "FollowDrawing", "Next"}) add(demo[left], name);
        engine::Node* shown = find("Show");
        ASSERT_NE(shown, nullptr);
        demo[left].pictures["Show"] = shown->convertToWorldSpace({0, 0});
        // Here the controls must keep off the whole lesson box, not just its inner part as on the
        // colouring board.
        expectSound(demo[left], {kLessonBox}, "demonstration");
        tapNode("FollowDrawing");
        frames(2);
        for (const char* name : {"Home", "PresentationMode", "FollowDrawing"}) add(trace[left], name);
        engine::Node* marks = find("process_GB");
        ASSERT_NE(marks, nullptr);
        // The marks count as controls and must change sides, while the guide's pieces below go in
        // as pictures and must not move.
        for (engine::Node* m : marks->children()) trace[left].controls["mark " + m->name()] = worldBox(m);
        engine::Node* guide = find("drawPngSprite_GB");
        ASSERT_NE(guide, nullptr);
        for (engine::Node* g : guide->children()) trace[left].pictures["guide " + g->name()] = g->convertToWorldSpace({0, 0});
        expectSound(trace[left], {kLessonBox}, "trace");
    }
    expectMirrored(demo[0], demo[1]);
    expectMirrored(trace[0], trace[1]);
}

TEST_F(LeftHandedLayoutTest, TheGallerysArrowsAndPlayButtonKeepOffASavedBoardsPaletteAndFrameInBothHands) {
    // What a saved picture of either board shows where it was saved in each hand: the
    // palette's buttons and the paper's frame (the controls are left out of saved
    // pictures; the colouring board's frame lies around the lesson box).
    constexpr float kBetweenTargets = 12.0f;
    // The size grows by twice the margin because both sides move out: a box 100 wide grown by 12
    // becomes 124 wide and starts 12 further left.
    auto grown = [](engine::Rect r, float by) {
        return engine::Rect{r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by};
    };
    // Both hands are collected before the gallery is opened for the first time, since the play
    // button is checked against the two together.
    std::vector<engine::Rect> saved[2];
    for (int left = 0; left < 2; ++left) {
        setHand(left);
        ASSERT_NO_FATAL_FAILURE(show(DrawGames::createScene()));
        for (engine::Node* c : find("penNode")->children()) saved[left].push_back(worldBox(c));
        saved[left].push_back(worldBox(find("tools")));
        ASSERT_NO_FATAL_FAILURE(show(DrawColorGames::createScene("1")));
        for (engine::Node* c : find("penNode")->children()) saved[left].push_back(worldBox(c));
        saved[left].push_back(grown(kLessonBox, 14.0f));
    }
    // The play button stays put while a picture saved in either hand may be shown.
    std::vector<engine::Rect> savedInEither = saved[0];
    savedInEither.insert(savedInEither.end(), saved[1].begin(), saved[1].end());

    Layout arrows[2];
    for (int left = 0; left < 2; ++left) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        setHand(left);
        // Three drawings with their strokes: every page has its play button.
        boards::SavedStrokes drawing;
        drawing.page = {kWidth, kHeight};
        drawing.board = "draw";
        engine::StrokeStack::Stroke line;
        line.radius = 8.0f;
        line.points = {{400.0f, 300.0f}, {600.0f, 350.0f}};
        drawing.strokes = {line};
        // The gallery finds the drawings by number, so the files 1 to 3 must agree with the count
        // of 3 stored in "saveDraw", and both must be in place before the scene is created. They
        // are written again for each hand because setHand reinstalls.
        for (int k = 1; k <= 3; ++k) {
            engine::Image image(1136, 640);
            std::string error;
            ASSERT_TRUE(engine::writePngFile((data_ / (std::to_string(k) + ".png")).string(), image, &error)) << error;
            // The stream is a temporary that is closed at the end of the statement, so the strokes
            // are fully on disk before the gallery reads them.
            std::ofstream(data_ / (std::to_string(k) + ".strokes")) << boards::encodeStrokes(drawing);
        }
        services().settings->setInteger("saveDraw", 3);
        ASSERT_NO_FATAL_FAILURE(show(ScreenshotShows::createScene()));
        auto* gallery = layer<ScreenshotShows>();
        ASSERT_NE(gallery, nullptr);
        for (int page = 0; page <= 2; ++page) {
            SCOPED_TRACE(page == 0 ? "first page" : page == 1 ? "middle page" : "last page");
            // The gallery opens on the first page; each later pass taps "next" once and waits for
            // the page to slide in. The check on the current page below stops the test if it did
            // not arrive.
            if (page > 0) {
                tapNode("next");
                advance(0.6f);
            }
            // The neighbours' pictures (and with them their play buttons) come from the worker.
            services().textures->waitForDecodes();
            frame();
            ASSERT_EQ(gallery->pageView()->currentPageIndex(), page);
            Layout shown;
            for (const char* name : {"previous", "next", "home", "exportPage", "exportAll"}) {
                engine::Node* node = gallery->getChildByName(name);
                ASSERT_NE(node, nullptr) << name;
                // An arrow with nowhere to lead is hidden, and a hidden control takes up no room,
                // so it is left out here. The two counts after the loop check that this happens on
                // the first page for "previous" and on the last for "next".
                if (node->isVisible()) shown.controls[name] = worldBox(node);
            }
            ASSERT_EQ(shown.controls.count("previous"), page > 0 ? 1u : 0u);
            ASSERT_EQ(shown.controls.count("next"), page < 2 ? 1u : 0u);
            engine::Node* pageNode = gallery->pageView()->pageAt(static_cast<std::size_t>(page));
            add(shown, "delete", pageNode);
            add(shown, "play", pageNode);
            // Big targets, over nothing the saved board shows, 12 points from each other.
            struct Target {
                const char* name;
                float smallest;
                // A reference, so the list must outlive the target; both lists used here belong to
                // the test itself. The arrows change sides with the hand and are held to that
                // hand's boards, the play button to the boards of both.
                const std::vector<engine::Rect>& keepOff;
            };
            for (const Target& t : {Target{"previous", 100.0f, saved[left]}, Target{"next", 100.0f, saved[left]},
                                    Target{"play", 90.0f, savedInEither}}) {
                if (!shown.controls.count(t.name)) continue;
                const engine::Rect box = shown.controls.at(t.name);
                EXPECT_GE(box.size.width, t.smallest) << t.name;
                EXPECT_GE(box.size.height, t.smallest) << t.name;
                for (const engine::Rect& r : t.keepOff) {
                    EXPECT_FALSE(overlaps(box, r)) << t.name << " over the saved board";
                }
                for (const auto& [other, otherBox] : shown.controls) {
                    if (other != t.name) {
                        // Only one of the two boxes is grown, so the margin is the gap itself: 12
                        // points between them pass, 11 do not.
                        EXPECT_FALSE(overlaps(grown(box, kBetweenTargets), otherBox)) << t.name << " near " << other;
                    }
                }
            }
            // Nothing is passed to keep off, as the arrows and the play button were checked
            // against the saved boards just above. This adds the canvas's edges and the overlaps
            // among all the controls.
            expectSound(shown, {}, "gallery");
            // The middle page is the one that shows both arrows, so the lookups by name after the
            // loop find each of them in either hand.
            if (page == 1) arrows[left] = shown;
        }
    }
    // Only the arrows are compared as mirrored. The play button is not among them, because it
    // keeps its place in both hands.
    Layout right, left;
    for (const char* arrow : {"previous", "next"}) {
        right.controls[arrow] = arrows[0].controls.at(arrow);
        left.controls[arrow] = arrows[1].controls.at(arrow);
    }
    expectMirrored(right, left);
}
