// The gallery over a writable folder of saved pictures: its pages and their order,
// damaged files, the pictures it holds while paging, the arrows that show only where
// they can turn, the empty gallery's draw button, deleting (the question first, then
// the blink, a second press, a file already gone, a delete that fails) and "New".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/PageView.h"
#include "engine/input/KeyCode.h"
#include "game/boards/DeleteQuestion.h"
#include "game/boards/SavedPictures.h"
#include "game/boards/ScreenshotShows.h"
#include "game/boards/DrawGames.h"
#include "game/boards/StrokeReplay.h"
#include "game/boards/StrokesFile.h"
#include "support/BoardServices.h"
#include "support/GameScreenFixture.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;
using engine::Vec2;
using Numbers = std::vector<int>;

namespace {

class ScreenshotShowsTest : public ::testing::Test {
protected:
    // Picture k: 1136 x 640, its number in the red channel of the top-left pixel.
    void savePicture(int k) {
        engine::Image image(1136, 640);
        image.setPixel(0, 0, engine::Color4B{static_cast<std::uint8_t>(k), 0, 0, 255});
        std::string error;
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(engine::writePngFile(file(k).string(), image, &error)) << error;
    }
    void savePictures(std::initializer_list<int> numbers, int counter) {
        for (int k : numbers) savePicture(k);
        // The counter is given apart from the numbers, so a test can leave gaps: files 1, 2, 4, 5
        // with counter 5 mean that 3 was deleted.
        s.settings.setInteger("saveDraw", counter);
    }
    // The full path also serves as the picture's key in the texture cache.
    fs::path file(int k) const { return s.data / (std::to_string(k) + ".png"); }

    ScreenshotShows* open() {
        engine::Scene* scene = ScreenshotShows::createScene();
        gallery = nullptr;
        for (engine::Node* child : scene->children())
            if (auto* g = dynamic_cast<ScreenshotShows*>(child)) gallery = g;
        s.enter(scene);
        if (gallery) s.frame();
        return gallery;
    }
    static Vec2 centreOf(engine::Node* n) { return n->convertToWorldSpace(n->anchorPointInPoints()); }
    engine::Button* button(const char* name) const {
        return dynamic_cast<engine::Button*>(gallery->getChildByName(name));
    }
    void press(const char* name) {
        engine::Button* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        s.tap(centreOf(b));
        s.frame();
    }
    engine::Layout* shownPage() const {
        return gallery->pageView()->pageAt(static_cast<std::size_t>(gallery->pageView()->currentPageIndex()));
    }
    static engine::MenuImageItem* deleteItem(engine::Layout* page) {
        for (engine::Node* child : page->children())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                return dynamic_cast<engine::MenuImageItem*>(menu->getChildByName("delete"));
        return nullptr;
    }
    static engine::Sprite* pictureOf(engine::Layout* page) {
        return dynamic_cast<engine::Sprite*>(page->getChildByName("namePathPng"));
    }
    // Taps the delete button of the page shown (which asks first).
    void pressDelete() {
        engine::MenuImageItem* item = deleteItem(shownPage());
        ASSERT_NE(item, nullptr);
        s.tap(centreOf(item));
    }
    // Taps "Yes" or "No" in the open delete question.
    void answer(const char* name) {
        ASSERT_NE(gallery->question(), nullptr) << "the question is open";
        engine::Node* button = findIn(gallery->question(), name);
        ASSERT_NE(button, nullptr) << name;
        s.tap(centreOf(button));
    }
    // Deletes the picture shown: the delete button, then the tick.
    void confirmDelete() {
        pressDelete();
        answer("Yes");
    }
    void backKey() {
        s.events.dispatchKey(engine::KeyCode::Back, true);
        s.events.dispatchKey(engine::KeyCode::Back, false);
    }
    static engine::Node* findIn(engine::Node* from, const std::string& name) {
        if (from->name() == name) return from;
        for (engine::Node* child : from->children())
            if (engine::Node* n = findIn(child, name)) return n;
        return nullptr;
    }
    int shownNumber() const { return shownPage() ? shownPage()->tag() : 0; }

    // Declaration order matters: the scope and the services refer to ctx, so it is built before
    // them and destroyed after them.
    engine::Context ctx;
    engine::ScopedContext scope{ctx};
    dltest::BoardServices s{ctx, DL_RESOURCE_ROOT};
    ScreenshotShows* gallery = nullptr;
};

}  // namespace

TEST_F(ScreenshotShowsTest, PagesComeInSavedOrderWithTheGapsLeftOutAndNewIsEmptied) {
    savePictures({1, 2, 4, 5}, 5);  // 3 was deleted earlier
    s.settings.setString("New", "7");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2, 4, 5}));
    // The fallback "absent" would show up if the key had been removed instead of overwritten.
    EXPECT_EQ(s.settings.getString("New", "absent"), "");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 0);

    engine::Layout* page = gallery->pageView()->pageAt(2);
    // Index and number part ways after a gap: index 2 holds picture 4, and the tag carries the
    // number.
    EXPECT_EQ(page->tag(), 4);
    EXPECT_EQ(page->contentSize(), engine::Size(1136, 640));
    EXPECT_TRUE(page->name().empty());
    engine::Sprite* picture = pictureOf(page);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(picture->position(), Vec2(0, 0));
    engine::MenuImageItem* item = deleteItem(page);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->tag(), 4);
    EXPECT_EQ(item->parent()->localZOrder(), 1);
    const engine::Size size = item->contentSize();
    // Half the size plus a margin: an item 60 wide stands at x = 30 + 20 = 50, leaving 20 points
    // at the left and 15 at the bottom.
    EXPECT_EQ(item->position(), Vec2(size.width / 2 + 20, size.height / 2 + 15));
    EXPECT_GE(size.width, 60.0f);
}

TEST_F(ScreenshotShowsTest, DamagedFilesGetNoPageAndAreNeverChanged) {
    savePictures({1, 2, 3, 4, 5, 6, 7}, 8);
    const std::string whole = dltest::readAll(file(2));
    // 2: cut short; 3: not a PNG; 4: zero bytes; 5: a folder; 6: whole-looking, damaged inside.
    std::ofstream(file(2), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    std::ofstream(file(3), std::ios::binary | std::ios::trunc) << "this is not a picture";
    std::ofstream(file(4), std::ios::binary | std::ios::trunc);
    fs::remove(file(5));
    fs::create_directory(file(5));
    std::string inside = whole;
    for (std::size_t i = 60; i < inside.size() - 40; ++i) inside[i] = static_cast<char>(inside[i] ^ 0x5a);
    std::ofstream(file(6), std::ios::binary | std::ios::trunc) << inside;
    const std::string cut = dltest::readAll(file(2)), text = dltest::readAll(file(3));

    engine::ScopedLogCapture log;
    ASSERT_NE(open(), nullptr) << "the gallery still opens";
    // 6 is only found out when it loads, as the neighbour of 1; then its page goes.
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 7}));
    for (int k : {2, 3, 4, 6}) EXPECT_TRUE(log.contains(file(k).string())) << k << " is logged";
    press("next");
    s.advance(0.5f);
    EXPECT_EQ(shownNumber(), 7);
    confirmDelete();
    s.advance(0.5f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1}));

    EXPECT_EQ(dltest::readAll(file(2)), cut);
    EXPECT_EQ(dltest::readAll(file(3)), text);
    EXPECT_TRUE(fs::is_regular_file(file(4)));
    EXPECT_EQ(fs::file_size(file(4)), 0u);
    EXPECT_TRUE(fs::is_directory(file(5)));
    EXPECT_EQ(dltest::readAll(file(6)), inside);
    EXPECT_FALSE(fs::exists(file(7)));
}

TEST_F(ScreenshotShowsTest, ADamagedOrUnreadablePictureIsToldOnceNotAtEveryVisit) {
    savePictures({1, 2, 3, 4}, 4);
    const std::string whole = dltest::readAll(file(3));
    // 2: a loop of links, which cannot be opened; 3: whole-looking, damaged inside.
    fs::remove(file(2));
    fs::create_symlink("2.png", file(2));
    std::string inside = whole;
    for (std::size_t i = 60; i < inside.size() - 40; ++i) inside[i] = static_cast<char>(inside[i] ^ 0x5a);
    std::ofstream(file(3), std::ios::binary | std::ios::trunc) << inside;

    engine::ScopedLogCapture log;
    for (int visit = 1; visit <= 3; ++visit) {
        ASSERT_NE(open(), nullptr);
        s.advance(0.5f);
        EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 4})) << "visit " << visit;
    }
    EXPECT_EQ(log.count(file(2).string() + " is a file that cannot be read"), 1u);
    EXPECT_EQ(log.count(file(2).string()), 1u) << "one line over three visits";
    EXPECT_EQ(log.count(file(3).string() + " does not decode"), 1u);
    EXPECT_EQ(log.count(file(3).string()), 2u) << "the decoder's line and the gallery's, at the first visit only";
    EXPECT_EQ(dltest::readAll(file(3)), inside) << "left as it is";

    // Mended, it is shown again.
    fs::remove(file(3));
    std::ofstream(file(3), std::ios::binary) << whole;
    ASSERT_NE(open(), nullptr);
    s.advance(0.5f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 3, 4}));
}

TEST_F(ScreenshotShowsTest, OnlyTheShownPageAndItsNeighboursHoldTheirPictures) {
    std::initializer_list<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    savePictures(all, 10);
    ASSERT_NE(open(), nullptr);
    auto holds = [this](Numbers expected) {
        EXPECT_EQ(gallery->residentNumbers(), expected);
        for (engine::Layout* page : gallery->pageView()->pages()) {
            const int k = page->tag();
            const bool resident = std::find(expected.begin(), expected.end(), k) != expected.end();
            EXPECT_EQ(pictureOf(page)->texture() != nullptr, resident) << "page " << k;
            EXPECT_EQ(s.textures.textureForKey(file(k).string()) != nullptr, resident) << "cache, page " << k;
        }
    };
    holds({1, 2});
    // The picture shown is the saved one, at its full size.
    EXPECT_EQ(pictureOf(shownPage())->contentSize(), engine::Size(1136, 640));

    press("next");
    holds({1, 2, 3});
    for (int i = 0; i < 4; ++i) press("next");
    EXPECT_EQ(shownNumber(), 6);
    holds({5, 6, 7});
    press("previous");
    holds({4, 5, 6});
    s.advance(0.4f);  // the strip arrives

    // Deleting the shown page brings the next one in with its neighbours.
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(shownNumber(), 6);
    holds({4, 6, 7});
    EXPECT_EQ(s.textures.textureForKey(file(5).string()), nullptr);

    // Leaving the gallery gives every picture back.
    s.leave();
    gallery = nullptr;
    for (int k : all) EXPECT_EQ(s.textures.textureForKey(file(k).string()), nullptr) << k;
}

TEST_F(ScreenshotShowsTest, EachArrowShowsOnlyWhereItCanTurnAPage) {
    savePictures({1, 2, 3}, 3);
    ASSERT_NE(open(), nullptr);
    auto arrows = [this](bool previous, bool next) {
        EXPECT_EQ(button("previous")->isVisible(), previous) << "previous, on page " << shownNumber();
        EXPECT_EQ(button("next")->isVisible(), next) << "next, on page " << shownNumber();
        EXPECT_FALSE(button("draw")->isVisible());
        EXPECT_TRUE(button("home")->isVisible());
    };
    arrows(false, true);
    press("previous");  // hidden: nothing turns
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 0);
    press("next");
    arrows(true, true);
    press("next");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 2);
    arrows(true, false);
    // The handlers still keep to the pages when called without the arrows.
    gallery->nextBtn(button("next"), engine::TouchEventType::Ended);
    s.advance(0.5f);
    EXPECT_EQ(shownNumber(), 3);
    press("previous");
    arrows(true, true);
    // A swipe turns the arrows as well.
    s.advance(0.5f);
    const Vec2 from{900, 400}, to{200, 400};
    s.down(from);
    for (int i = 1; i <= 10; ++i) {
        s.move({from.x + (to.x - from.x) * static_cast<float>(i) / 10.0f, from.y});
        s.frame();
    }
    s.up(to);
    s.advance(0.5f);
    EXPECT_EQ(shownNumber(), 3);
    arrows(true, false);

    // Deleting the last page leaves the one before it last; deleting down to one page
    // hides both arrows.
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(shownNumber(), 2);
    arrows(true, false);
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1}));
    arrows(false, false);
    // The previous arrow is the next one mirrored on both axes.
    const engine::Button* previous = button("previous");
    EXPECT_FLOAT_EQ(previous->scaleX(), -1.0f);
    EXPECT_FLOAT_EQ(previous->scaleY(), -1.0f);
}

TEST_F(ScreenshotShowsTest, AnEmptyGalleryHidesTheArrowsAndShowsTheBigDrawButton) {
    s.settings.setInteger("saveDraw", 4);  // every picture deleted
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gallery->pageView()->pageCount(), 0u);
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), -1);
    for (const char* name : {"next", "previous"}) EXPECT_FALSE(button(name)->isVisible()) << name;
    EXPECT_TRUE(button("home")->isVisible());
    engine::Button* draw = button("draw");
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->isVisible());
    EXPECT_GE(draw->contentSize().width, 160.0f) << "a big button";
    EXPECT_EQ(centreOf(draw), Vec2(568, 320));
    // The arrows' handlers do nothing without pages.
    gallery->nextBtn(button("next"), engine::TouchEventType::Ended);
    gallery->shangBtn(button("previous"), engine::TouchEventType::Ended);
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), -1);

    // The last picture deleted: the gallery turns into the empty one.
    savePictures({1}, 1);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(button("draw")->isVisible());
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageView()->pageCount(), 0u);
    EXPECT_TRUE(button("draw")->isVisible());
    for (const char* name : {"next", "previous"}) EXPECT_FALSE(button(name)->isVisible()) << name;
}

TEST_F(ScreenshotShowsTest, DeleteAsksFirstWithThePictureAndOnlyTheTickDeletes) {
    savePictures({1, 2}, 2);
    ASSERT_NE(open(), nullptr);
    engine::Layout* page = shownPage();
    for (const std::string keep : {"the cross", "Back", "a tap beside the window"}) {
        SCOPED_TRACE(keep);
        pressDelete();
        DeleteQuestion* question = gallery->question();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->parent(), gallery);
        // The picture in question, small, in the window.
        ASSERT_NE(question->picture(), nullptr);
        EXPECT_EQ(question->picture()->texture(), pictureOf(page)->texture());
        const float shown = question->picture()->contentSize().width * question->picture()->scaleX();
        EXPECT_GE(shown, 200.0f);
        EXPECT_LE(shown, 320.0f);
        s.advance(0.6f);  // the window has popped in; nothing is deleted meanwhile
        EXPECT_TRUE(page->name().empty());
        // While it is open the gallery below takes no touch: neither the page nor home.
        pressDelete();
        s.tap(centreOf(button("home")));
        EXPECT_EQ(gallery->question(), question);

        if (keep == "the cross") answer("No");
        if (keep == "Back") backKey();
        if (keep == "a tap beside the window") {
            s.tap({100, 600});
            EXPECT_EQ(gallery->question(), question) << "the window waits for an answer";
            answer("No");
        }
        EXPECT_EQ(gallery->question(), nullptr);
        EXPECT_EQ(findIn(gallery, "DeleteQuestion"), nullptr);
        s.advance(0.5f);
        EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2}));
        EXPECT_TRUE(fs::exists(file(1)));
        EXPECT_TRUE(page->name().empty());
    }
    // The tick: the blink, then the deletion as before.
    pressDelete();
    answer("Yes");
    EXPECT_EQ(gallery->question(), nullptr);
    EXPECT_EQ(page->name(), "1");
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{2}));
    EXPECT_FALSE(fs::exists(file(1)));
    EXPECT_TRUE(fs::exists(file(2)));
}

TEST_F(ScreenshotShowsTest, DeleteBlinksThenRemovesPageAndFileOnceAndTheCounterStays) {
    savePictures({1, 2, 3}, 3);
    ASSERT_NE(open(), nullptr);
    press("next");
    s.advance(0.4f);
    engine::Layout* page = shownPage();
    ASSERT_EQ(page->tag(), 2);
    confirmDelete();
    EXPECT_EQ(page->name(), "1");
    s.advance(0.1f);
    EXPECT_EQ(gallery->pageView()->pageCount(), 3u) << "the page stays while it blinks";
    EXPECT_TRUE(fs::exists(file(2)));
    pressDelete();  // a second press during the blink: no question, nothing more
    EXPECT_EQ(gallery->question(), nullptr);
    s.advance(0.15f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 3}));
    EXPECT_FALSE(fs::exists(file(2)));
    EXPECT_EQ(s.textures.textureForKey(file(2).string()), nullptr);
    EXPECT_EQ(s.settings.getInteger("saveDraw"), 3);
    s.advance(0.5f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 3})) << "the second press deleted nothing more";
    EXPECT_TRUE(fs::exists(file(3)));

    // Reopened, the picture stays gone; the next save still takes the next number.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 3}));
    EXPECT_EQ(SavedPictures::nextNumber(), 4);
}

TEST_F(ScreenshotShowsTest, APictureAlreadyGoneLosesItsPageWithoutComplaint) {
    savePictures({1, 2}, 2);
    ASSERT_NE(open(), nullptr);
    fs::remove(file(1));
    engine::ScopedLogCapture log;
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{2}));
    for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Warn) << line.message;
}

TEST_F(ScreenshotShowsTest, ADeleteThatFailsLeavesThePageAndSaysWhy) {
    savePictures({1, 2}, 2);
    ASSERT_NE(open(), nullptr);
    // Something the folder cannot unlink now stands under the picture's name (a read-only
    // folder does the same for a user without root rights, below).
    fs::remove(file(1));
    fs::create_directory(file(1));
    engine::ScopedLogCapture log;
    confirmDelete();
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2}));
    EXPECT_TRUE(log.contains("could not be deleted")) << "the reason is logged";
    EXPECT_TRUE(fs::is_directory(file(1)));
    EXPECT_TRUE(shownPage()->name().empty()) << "another press may try again";

    if (::geteuid() != 0) {
        fs::remove(file(1));
        savePicture(1);
        ASSERT_EQ(::chmod(s.data.c_str(), 0555), 0);
        confirmDelete();
        s.advance(0.3f);
        ::chmod(s.data.c_str(), 0755);
        EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2}));
        EXPECT_TRUE(fs::exists(file(1)));
    }
}

// With the real stage: the empty gallery's big button opens the free drawing board, once.
class GalleryNavigationTest : public dltest::GameScreenFixture {};

TEST_F(GalleryNavigationTest, TheEmptyGallerysDrawButtonOpensTheFreeBoardOnce) {
    run(ScreenshotShows::createScene());
    frame();
    const Vec2 at = centreOf("draw");
    // Two taps in one frame: the first disables the button.
    for (int i = 0; i < 2; ++i) {
        stage().queueTouch(engine::TouchPhase::Began, at);
        stage().queueTouch(engine::TouchPhase::Ended, at);
    }
    frame();
    frame();
    EXPECT_NE(layer<DrawGames>(), nullptr);
    EXPECT_EQ(played("sounds/btnReady.mp3"), 1u);
}

namespace {

engine::MenuImageItem* playItem(engine::Layout* page) {
    for (engine::Node* child : page->children())
        if (auto* menu = dynamic_cast<engine::Menu*>(child))
            return dynamic_cast<engine::MenuImageItem*>(menu->getChildByName("play"));
    return nullptr;
}

}  // namespace

TEST_F(ScreenshotShowsTest, PagesWithStrokesPlayTheirDrawingAgainAndADamagedFileGivesNoButton) {
    savePictures({1, 2, 3}, 3);
    boards::SavedStrokes drawing;
    drawing.page = {1136, 640};
    drawing.board = "draw";
    engine::StrokeStack::Stroke line;
    line.colour = {0.2f, 0.4f, 0.9f, 1.0f};
    line.radius = 8.0f;
    for (int i = 0; i <= 40; ++i) line.points.push_back({400.0f + 8.0f * i, 300.0f + 2.0f * i});
    drawing.strokes = {line, line};
    { std::ofstream(s.data / "1.strokes") << boards::encodeStrokes(drawing); }
    const std::string damaged = boards::encodeStrokes(drawing).substr(0, 60);
    { std::ofstream(s.data / "2.strokes") << damaged; }
    const std::string picture2 = dltest::readAll(file(2));

    engine::ScopedLogCapture log;
    ASSERT_NE(open(), nullptr);
    engine::MenuImageItem* play = playItem(shownPage());
    ASSERT_NE(play, nullptr) << "page 1 has its strokes";
    EXPECT_GE(play->contentSize().width, 60.0f);
    EXPECT_EQ(gallery->replayOn(1), nullptr);
    s.tap(centreOf(play));
    s.frame();
    boards::StrokeReplay* replay = gallery->replayOn(1);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->segmentCount(), 80u);
    s.advance(replay->duration() / 2);
    EXPECT_FALSE(replay->finished()) << "half way";
    EXPECT_GT(replay->segmentsDrawn(), 20u);
    EXPECT_TRUE(replay->pen()->isVisible());
    s.advance(replay->duration() / 2 + 0.5f);
    EXPECT_TRUE(replay->finished()) << "within its " << replay->duration() << " s";

    // Page 2: its strokes are damaged: no button, one line, the files as they were.
    press("next");
    s.frames(40);
    EXPECT_EQ(playItem(shownPage()), nullptr);
    EXPECT_EQ(log.count("2.strokes is damaged"), 1u);
    EXPECT_EQ(dltest::readAll(s.data / "2.strokes"), damaged);
    EXPECT_EQ(dltest::readAll(file(2)), picture2);
    // Page 3 is a picture only: no button and nothing to tell.
    press("next");
    s.frames(40);
    EXPECT_EQ(playItem(shownPage()), nullptr);
    EXPECT_FALSE(log.contains("3.strokes"));
    EXPECT_EQ(log.count("2.strokes is damaged"), 1u) << "told once";
}

// A drawing saved with nothing painted would play nothing: a play button there would be
// a button that does nothing, so a blank page gets none.
TEST_F(ScreenshotShowsTest, ABlankDrawingGetsNoPlayButton) {
    savePictures({1, 2}, 2);
    boards::SavedStrokes blank;
    blank.page = {1136, 640};
    blank.board = "draw";
    { std::ofstream(s.data / "1.strokes") << boards::encodeStrokes(blank); }
    engine::StrokeStack::Stroke empty;  // a colour tap's stroke, which holds no paint
    empty.colour = {0.2f, 0.4f, 0.9f, 1.0f};
    empty.radius = 8.0f;
    blank.strokes = {empty, empty};
    { std::ofstream(s.data / "2.strokes") << boards::encodeStrokes(blank); }
    ASSERT_TRUE(boards::decodeStrokes(boards::encodeStrokes(blank)).has_value());

    engine::ScopedLogCapture log;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(playItem(shownPage()), nullptr) << "no strokes at all";
    EXPECT_FALSE(gallery->playReplay(1));
    press("next");
    s.frames(40);
    EXPECT_EQ(shownNumber(), 2);
    EXPECT_EQ(playItem(shownPage()), nullptr) << "strokes without paint";
    EXPECT_FALSE(gallery->playReplay(2));
    EXPECT_FALSE(log.contains("damaged")) << "a blank drawing is no damaged file";
}
