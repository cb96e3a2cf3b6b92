// The gallery over a writable folder of saved pictures: its pages and their order,
// damaged files, the pictures it holds while paging, the arrows, deleting (the blink, a
// second press, a file already gone, a delete that fails) and "New".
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
#include "game/boards/SavedPictures.h"
#include "game/boards/ScreenshotShows.h"
#include "support/BoardServices.h"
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
        ASSERT_TRUE(engine::writePngFile(file(k).string(), image, &error)) << error;
    }
    void savePictures(std::initializer_list<int> numbers, int counter) {
        for (int k : numbers) savePicture(k);
        s.settings.setInteger("saveDraw", counter);
    }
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
    // Taps the delete button of the page shown.
    void pressDelete() {
        engine::MenuImageItem* item = deleteItem(shownPage());
        ASSERT_NE(item, nullptr);
        s.tap(centreOf(item));
    }
    int shownNumber() const { return shownPage() ? shownPage()->tag() : 0; }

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
    EXPECT_EQ(s.settings.getString("New", "absent"), "");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 0);

    engine::Layout* page = gallery->pageView()->pageAt(2);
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
    pressDelete();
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
    pressDelete();
    s.advance(0.3f);
    EXPECT_EQ(shownNumber(), 6);
    holds({4, 6, 7});
    EXPECT_EQ(s.textures.textureForKey(file(5).string()), nullptr);

    // Leaving the gallery gives every picture back.
    s.leave();
    gallery = nullptr;
    for (int k : all) EXPECT_EQ(s.textures.textureForKey(file(k).string()), nullptr) << k;
}

TEST_F(ScreenshotShowsTest, ThePreviousArrowStopsAtTheFirstPageAndTheNextArrowAtTheLast) {
    savePictures({1, 2, 3}, 3);
    ASSERT_NE(open(), nullptr);
    press("previous");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 0);
    press("next");
    press("next");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 2);
    press("next");
    s.advance(0.5f);
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), 2);
    EXPECT_EQ(shownNumber(), 3);
    // The previous arrow is the next one mirrored on both axes.
    const engine::Button* previous = button("previous");
    EXPECT_FLOAT_EQ(previous->scaleX(), -1.0f);
    EXPECT_FLOAT_EQ(previous->scaleY(), -1.0f);
}

TEST_F(ScreenshotShowsTest, AnEmptyGalleryShowsItsBackgroundAndButtonsAndTheArrowsDoNothing) {
    s.settings.setInteger("saveDraw", 4);  // every picture deleted
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(gallery->pageView()->pageCount(), 0u);
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), -1);
    press("next");
    press("previous");
    EXPECT_EQ(gallery->pageView()->currentPageIndex(), -1);
    for (const char* name : {"next", "previous", "home"}) EXPECT_TRUE(button(name)->isVisible()) << name;
}

TEST_F(ScreenshotShowsTest, DeleteBlinksThenRemovesPageAndFileOnceAndTheCounterStays) {
    savePictures({1, 2, 3}, 3);
    ASSERT_NE(open(), nullptr);
    press("next");
    s.advance(0.4f);
    engine::Layout* page = shownPage();
    ASSERT_EQ(page->tag(), 2);
    pressDelete();
    EXPECT_EQ(page->name(), "1");
    s.advance(0.1f);
    EXPECT_EQ(gallery->pageView()->pageCount(), 3u) << "the page stays while it blinks";
    EXPECT_TRUE(fs::exists(file(2)));
    pressDelete();  // a second press during the blink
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
    pressDelete();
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
    pressDelete();
    s.advance(0.3f);
    EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2}));
    EXPECT_TRUE(log.contains("could not be deleted")) << "the reason is logged";
    EXPECT_TRUE(fs::is_directory(file(1)));
    EXPECT_TRUE(shownPage()->name().empty()) << "another press may try again";

    if (::geteuid() != 0) {
        fs::remove(file(1));
        savePicture(1);
        ASSERT_EQ(::chmod(s.data.c_str(), 0555), 0);
        pressDelete();
        s.advance(0.3f);
        ::chmod(s.data.c_str(), 0755);
        EXPECT_EQ(gallery->pageNumbers(), (Numbers{1, 2}));
        EXPECT_TRUE(fs::exists(file(1)));
    }
}
