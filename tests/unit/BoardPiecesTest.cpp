// What both drawing boards share: the palette, the colour buttons, their common touch and button handling (BoardCore), and the saved-picture store's numbering, listing and deletion (the saves themselves
// are drawn by the GL path: tests/render/SavedPicturesTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/ui/Button.h"
#include "game/boards/BoardCore.h"
#include "game/boards/ColourButtons.h"
#include "game/boards/Palette.h"
#include "game/boards/SavedPictures.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using engine::Color4F;

namespace {

::testing::AssertionResult sameColour(Color4F a, Color4F b) {
    // The largest difference among the four channels decides, so one wrong channel is enough to
    // fail. The tolerance covers rounding when bytes are divided by 255.
    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d < 1e-6f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Takes channels from 0 to 255, as colours are usually written, and makes them opaque.
Color4F bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace

TEST(PaletteTest, TwentyColoursInNumberOrderThroughTheConversion) {
    // 51 / 255 = 0.2, so the conversion divides by 255 and not by 256.
    EXPECT_TRUE(sameColour(col4FConversioncol4B({255, 51, 0, 255}), {1.0f, 0.2f, 0.0f, 1.0f}));
    const std::vector<Color4F> palette = boards::makePalette();
    // An assertion and not an expectation, since the lines below index up to 19.
    ASSERT_EQ(palette.size(), 20u);
    EXPECT_TRUE(sameColour(palette[0], bytes(255, 255, 255)));
    EXPECT_TRUE(sameColour(palette[4], bytes(246, 142, 86)));   // colour 5
    EXPECT_TRUE(sameColour(palette[11], bytes(15, 127, 201)));  // colour 12
    // Colour numbers start at 1 and the vector at 0, so the start colour 19 is palette[18].
    EXPECT_TRUE(sameColour(palette[boards::kStartColour - 1], bytes(38, 28, 33)));
    EXPECT_TRUE(sameColour(palette[19], bytes(188, 189, 172)));
    for (const Color4F& c : palette) EXPECT_EQ(c.a, 1.0f);
}

TEST(PaletteTest, OnlyTheNamesOneToTwentyPickAColour) {
    // The 7 passed in the loop is the colour to fall back on. "0" and "21" lie just outside the
    // range, and "99999999999" does not fit an int and must not wrap into one that does.
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"5", 5}, {"20", 20}, {"0", 7}, {"21", 7}, {"-3", 7}, {"", 7},
        {"7a", 7}, {" 7", 7}, {"x", 7}, {"99999999999", 7},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(boards::colourNumberFromName(name, 7), expected) << '"' << name << '"';
}

class BoardCoreTest : public ::testing::Test {
protected:
    // The order of these members matters. They are destroyed from the last to the first, so the
    // pool releases its objects while the context is still there and current.
    engine::Context ctx_;
    engine::ScopedContext scope_{ctx_};
    engine::AutoreleasePool pool_;
};

// Both boards' buttons: only "ended" acts; "Return" and "remove" edit the strokes, any
// other name runs the board's own action, a name without one (or a sender that is not
// a button) does nothing.
TEST_F(BoardCoreTest, BoardButtonsActOnEndedByName) {
    // Held here because create() leaves the object to the pool, and the test keeps using it
    // through core.
    engine::RefPtr<engine::StrokeStack> strokes(engine::StrokeStack::create());
    boards::BoardCore core;
    core.setStrokes(strokes.get());
    std::vector<std::string> ran;
    // The action is stored under the button's name and gets the button that was pressed.
    core.onButton("Save", [&](engine::Button* b) { ran.push_back(b->name()); });
    auto button = [&](const char* name) {
        engine::Button* b = engine::Button::create();
        b->setName(name);
        return engine::RefPtr<engine::Button>(b);
    };
    // Three strokes of one segment each. The segments have no length, but they make the strokes
    // count.
    for (int i = 0; i < 3; ++i) {
        strokes->beginStroke({1, 0, 0, 1}, 5);
        strokes->addSegment({10.0f * i, 0}, {10.0f * i, 0});
    }
    const auto undo = button("Return"), clear = button("remove"), save = button("Save"), other = button("Home");
    // Three event types on three buttons, nine calls in all, and none may edit the strokes or run
    // an action.
    for (auto type : {engine::TouchEventType::Began, engine::TouchEventType::Moved, engine::TouchEventType::Cancelled}) {
        for (engine::Button* b : {undo.get(), clear.get(), save.get()}) core.buttonEvent(b, type);
    }
    EXPECT_EQ(strokes->size(), 3u);
    EXPECT_TRUE(ran.empty());
    core.buttonEvent(undo.get(), engine::TouchEventType::Ended);
    // "Return" takes off one stroke, the newest, so 3 become 2.
    EXPECT_EQ(strokes->size(), 2u);
    core.buttonEvent(save.get(), engine::TouchEventType::Ended);
    core.buttonEvent(other.get(), engine::TouchEventType::Ended);
    // A plain node called "remove": the name alone must not clear the strokes, as the sender has
    // to be a Button.
    engine::RefPtr<engine::Node> notAButton(engine::Node::create());
    notAButton->setName("remove");
    core.buttonEvent(notAButton.get(), engine::TouchEventType::Ended);
    EXPECT_EQ(ran, (std::vector<std::string>{"Save"}));
    EXPECT_EQ(strokes->size(), 2u);
    core.buttonEvent(clear.get(), engine::TouchEventType::Ended);
    EXPECT_TRUE(strokes->empty());
    // With no scene to go to, leaveFor() reports false.
    EXPECT_FALSE(boards::BoardCore::leaveFor(save.get(), nullptr));
    EXPECT_TRUE(save->isEnabled()) << "no scene to go to: the button stays usable";
}

// A move draws in the strokes' coordinates, from the pen's place less the move, with
// the touch's radius, in colour 19 until a colour button is touched; the pen follows
// the finger. A move after a clear during the touch starts a stroke of its own.
TEST_F(BoardCoreTest, ATouchMoveDrawsWhereThePenIsInTheStrokesCoordinates) {
    engine::RefPtr<engine::Node> scene(engine::Node::create());
    engine::ClippingNode* clipper = engine::ClippingNode::create();
    // The offset makes the two coordinate systems differ: scene point (150, 80) is (50, 30) for
    // the strokes, so a missing conversion would show.
    clipper->setPosition(100, 50);
    scene->addChild(clipper);
    engine::Sprite* pen = engine::Sprite::create();
    scene->addChild(pen);
    engine::StrokeStack* strokes = engine::StrokeStack::create();
    clipper->addChild(strokes);
    boards::BoardCore core;
    core.setStrokes(strokes);
    core.setPen(pen);
    // Beginning a touch moves the pen and sets the radius but draws nothing; the first stroke
    // comes with the first move.
    core.touchBegan({150, 80}, 5);
    EXPECT_EQ(pen->position(), engine::Vec2(150, 80));
    // The segment starts at the new place less the move: (160, 80) - (10, 0) = (150, 80), which is
    // (50, 30) inside the clipper. It ends at (60, 30).
    core.touchMoved({160, 80}, {10, 0});
    EXPECT_EQ(pen->position(), engine::Vec2(160, 80));
    ASSERT_EQ(strokes->size(), 1u);
    ASSERT_EQ(strokes->newestSegments().size(), 1u);
    const engine::Segment& seg = strokes->newestSegments()[0];
    EXPECT_EQ(seg.from, engine::Vec2(50, 30));
    EXPECT_EQ(seg.to, engine::Vec2(60, 30));
    EXPECT_EQ(seg.radius, 5.0f);
    EXPECT_TRUE(sameColour(seg.color, bytes(38, 28, 33)));

    // Clearing in mid-touch takes away the stroke being drawn, so the next move cannot simply
    // extend it.
    strokes->clear();
    core.touchMoved({170, 80}, {10, 0});
    ASSERT_EQ(strokes->size(), 1u);
    ASSERT_EQ(strokes->newestSegments().size(), 1u);
    // (170, 80) less the clipper's (100, 50) gives (70, 30). The radius from touchBegan() still
    // holds after the clear.
    EXPECT_EQ(strokes->newestSegments()[0].to, engine::Vec2(70, 30));
    EXPECT_EQ(strokes->newestSegments()[0].radius, 5.0f);
}

// Colour buttons in a row at the scene's origin, as the boards' scene files place them.
class ColourButtonsTest : public ::testing::Test {
protected:
    // folder() runs while the members are still being built, so it is static and touches none of
    // them. The services need the context, which is therefore declared before them.
    ColourButtonsTest() : lesson_(ctx_, folder()) {}
    static fs::path folder() {
        const fs::path root = dltest::freshTestFolder("-res");
        engine::Image image(60, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) image.setPixel(x, y, {200, 50, 50, 255});
        // The pictures look alike but are separate files, so a test can tell by the sprite frame
        // which one the pen has taken.
        for (const char* name : {"a.png", "b.png", "c.png"}) engine::writePngFile((root / name).string(), image);
        return root;
    }
    // Adds a named sprite under the shared parent, which keeps it alive, so the plain pointer is
    // good for the whole test.
    engine::Sprite* button(const char* name, const char* picture, float x) {
        engine::Sprite* s = engine::Sprite::create(picture);
        s->setName(name);
        s->setPosition(x, 100);
        penNode_->addChild(s);
        return s;
    }
    engine::Context ctx_;
    engine::ScopedContext scope_{ctx_};
    dltest::DemoLessonServices lesson_;
    // The parent that tests hand to take(), which collects the buttons from its children.
    engine::RefPtr<engine::Node> penNode_{engine::Node::create()};
};

TEST_F(ColourButtonsTest, ATouchOnAButtonPicksItsColourAndABadNameKeepsTheColour) {
    engine::Sprite* five = button("5", "a.png", 100);
    engine::Sprite* bad = button("twelve", "b.png", 200);
    engine::Sprite* zero = button("0", "c.png", 300);
    // Starts with a picture other than that of button "5", so the change of frame is visible.
    engine::RefPtr<engine::Sprite> pen(engine::Sprite::create("c.png"));
    boards::ColourButtons buttons;
    engine::ScopedLogCapture log;
    buttons.take(penNode_.get(), "test");
    // One line each for "twelve" and "0", logged when the buttons are taken and not at each touch.
    EXPECT_EQ(log.count("keeps the current colour"), 2u);
    // Buttons with a bad name are still collected; they just pick no colour.
    ASSERT_EQ(buttons.buttons().size(), 3u);

    int colour = boards::kStartColour;
    // Far from every button: the answer is false, so the touch is free for drawing, and colour is
    // left alone.
    EXPECT_FALSE(buttons.touchBegan({600, 100}, pen.get(), colour));
    EXPECT_EQ(colour, 19);
    // On a hit three things change together: colour is written through the reference, the pen
    // takes the button's picture, and the button shrinks to 0.9 until touchEnded().
    EXPECT_TRUE(buttons.touchBegan({110, 110}, pen.get(), colour));  // inside button "5"'s box
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(pen->spriteFrame(), five->spriteFrame());
    EXPECT_FLOAT_EQ(five->scaleX(), 0.9f);
    buttons.touchEnded();
    EXPECT_FLOAT_EQ(five->scaleX(), 1.0f);

    for (engine::Vec2 at : {engine::Vec2{200, 100}, engine::Vec2{300, 100}}) {
        // A touch on a badly named button counts as no hit, so it neither changes the pen nor
        // shrinks the button.
        EXPECT_FALSE(buttons.touchBegan(at, pen.get(), colour));
        EXPECT_EQ(colour, 5) << "a button not named 1..20 keeps the colour";
        EXPECT_EQ(pen->spriteFrame(), five->spriteFrame());
    }
    EXPECT_FLOAT_EQ(bad->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(zero->scaleX(), 1.0f);

    boards::ColourButtons none;
    // A missing parent node gives an empty set of buttons that answers false to any touch.
    none.take(nullptr, "test");
    EXPECT_TRUE(none.buttons().empty());
    EXPECT_FALSE(none.touchBegan({110, 110}, pen.get(), colour));
}

// The store's numbers, listing and deletion over a real writable folder.
class SavedPicturesStoreTest : public ::testing::Test {
protected:
    // SavedPictures is used through static calls that take no folder, so the writable path must
    // point at the test's folder before the first of them.
    SavedPicturesStoreTest() : lesson_(ctx_) {
        data_ = dltest::freshTestFolder("-data");
        lesson_.files.setWritablePath(data_.string());
    }
    // A real PNG under the store's own form of name, the number and ".png".
    void picture(int k) {
        engine::Image image(8, 8);
        ASSERT_TRUE(engine::writePngFile((data_ / (std::to_string(k) + ".png")).string(), image));
    }
    // Text in place of a picture: with a name like "3.png" it stands for a damaged file, with
    // other names for something the store must ignore.
    void junk(const std::string& name) { std::ofstream(data_ / name) << "not a picture"; }
    // Returns the numbers in the order of the listing, which tests compare as it is, and checks on
    // the way that each path belongs to its number.
    std::vector<int> listed() {
        std::vector<int> numbers;
        for (const SavedPicture& p : SavedPictures::list()) {
            EXPECT_EQ(p.path, (data_ / (std::to_string(p.number) + ".png")).string());
            numbers.push_back(p.number);
        }
        return numbers;
    }
    engine::Context ctx_;
    engine::ScopedContext scope_{ctx_};
    dltest::DemoLessonServices lesson_;
    fs::path data_;
};

TEST_F(SavedPicturesStoreTest, TheNextNumberIsTheFirstFreeOnePastTheCounterAndEveryPictureWrappingAtTheTop) {
    struct Case {
        std::optional<int> counter;  // "saveDraw", absent when empty
        std::vector<int> files;
        int next;
    };
    // The usual answer is one past the larger of the counter and the highest picture: counter 2
    // with pictures up to 4 gives 5. If a picture already sits at INT_MAX there is nothing past
    // it, so the search starts after the counter: with counter 3 and 4.png taken, it gives 5.
    const Case cases[] = {
        {std::nullopt, {}, 1},          // fresh install
        {5, {1, 2, 4, 5}, 6},           // 3 deleted
        {5, {}, 6},                     // every picture deleted: numbers are not reused
        {2, {1, 2, 3, 4}, 5},           // the counter came back from an old backup
        {std::nullopt, {1, 2, 7}, 8},   // the settings were lost
        {-4, {}, 1},                    // a damaged counter counts as 0
        // At the top of the range the search wraps to the lowest free number.
        {INT_MAX - 1, {}, INT_MAX},
        {INT_MAX, {}, 1},
        {INT_MAX, {1, 2, 4}, 3},                   // the first gap
        {INT_MAX - 1, {1, INT_MAX}, 2},
        {std::nullopt, {INT_MAX - 1}, INT_MAX},
        {std::nullopt, {INT_MAX}, 1},
        // A picture at the top: saves go on after the counter, past taken numbers.
        {5, {1, 2, 3, 4, 5, INT_MAX}, 6},
        {3, {1, 2, 3, 4, 6, INT_MAX - 1, INT_MAX}, 5},
        {INT_MAX - 1, {INT_MAX - 1, INT_MAX}, 1},
    };
    for (const Case& c : cases) {
        // Pictures of the case before would count, so each case starts from an empty folder.
        fs::remove_all(data_);
        fs::create_directories(data_);
        lesson_.files.setWritablePath(data_.string());
        // Settings live as long as the fixture, so a case without a counter has to remove the one
        // set before it.
        if (c.counter) lesson_.settings.setInteger("saveDraw", *c.counter);
        else lesson_.settings.remove("saveDraw");
        for (int k : c.files) picture(k);
        // Names that are not pictures of the store do not count.
        for (const char* name : {"09.png", "12.png.tmp", "x.png", "99999999999.png", ".png"}) junk(name);
        // Had the junk names counted, "09.png" would have led to 10 and "12.png.tmp" to 13, where
        // the first case expects 1.
        EXPECT_EQ(SavedPictures::nextNumber(), c.next) << "counter " << c.counter.value_or(0) << ", "
                                                        << c.files.size() << " files";
    }
}

TEST_F(SavedPicturesStoreTest, ANumberWhoseNameIsTakenByAnythingIsSkipped) {
    // Not named by a number, so it does not count itself and serves only as the link's target.
    const fs::path elsewhere = data_ / "elsewhere.png";
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        bool shown;  // the gallery shows it as a picture, so numbers go on past it
    };
    // The link to itself is made with the bare file name, which is resolved in the link's own
    // folder and so leads back to it. Only the link to a real picture is shown in the gallery.
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, false},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, false},
        {"a link to a picture", [&elsewhere](const fs::path& p) { fs::create_symlink(elsewhere, p); return true; }, true},
        {"a link to nothing", [this](const fs::path& p) { fs::create_symlink(data_ / "gone.png", p); return true; }, false},
        {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); return true; }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(data_);
        fs::create_directories(data_);
        lesson_.files.setWritablePath(data_.string());
        // Counter and pictures both end at 2, so 3 would be next if its name were free.
        lesson_.settings.setInteger("saveDraw", 2);
        for (int k : {1, 2}) picture(k);
        {
            engine::Image image(8, 8);
            ASSERT_TRUE(engine::writePngFile(elsewhere.string(), image));
        }
        ASSERT_TRUE(c.make(data_ / "3.png")) << c.what;
        EXPECT_EQ(SavedPictures::nextNumber(), 4) << c.what << " at 3.png";
        ASSERT_TRUE(c.make(data_ / "4.png")) << c.what;
        ASSERT_TRUE(c.make(data_ / "6.png")) << c.what;
        // A shown entry at 6.png counts as the highest picture, so the next number is 7. One that
        // is not shown only blocks its own name: 3 and 4 are passed over and 5 is free.
        EXPECT_EQ(SavedPictures::nextNumber(), c.shown ? 7 : 5) << c.what << " at 3.png, 4.png and 6.png";
        lesson_.settings.setInteger("saveDraw", INT_MAX);
        // Fills the last gap. With the counter at INT_MAX the search wraps to 1 and finds 1 to 6
        // all taken, whether shown or not.
        ASSERT_TRUE(c.make(data_ / "5.png")) << c.what;
        EXPECT_EQ(SavedPictures::nextNumber(), 7) << c.what << ": past the top, the lowest number nothing has";
    }
}

TEST_F(SavedPicturesStoreTest, ADamagedOrUnreadablePictureIsLoggedOnceNotAtEveryListing) {
    lesson_.settings.setInteger("saveDraw", 9);
    for (int k : {1, 2, 4}) picture(k);
    junk("3.png");                                       // damaged
    // The relative target names the link itself, so opening it fails on the loop.
    fs::create_symlink("5.png", data_ / "5.png");        // a loop of links: it cannot be opened
    fs::create_directory(data_ / "6.png");               // a folder of a picture's name
    fs::create_symlink(data_ / "gone.png", data_ / "7.png");  // a link to nothing
    // Permissions do not stop root, for whom 8.png would be an ordinary picture. That case is left
    // out then, here and in the checks below.
    const bool root = ::geteuid() == 0;                  // root reads any file, whatever its mode
    if (!root) {
        picture(8);
        fs::permissions(data_ / "8.png", fs::perms::none);
    }
    engine::ScopedLogCapture log;
    // Three listings, as three visits to the gallery would make; the bad files are left out each
    // time.
    for (int visit = 0; visit < 3; ++visit) EXPECT_EQ(listed(), (std::vector<int>{1, 2, 4}));
    const std::string prefix = data_.string() + "/";
    EXPECT_EQ(log.count(prefix + "3.png is not a PNG picture: it is not listed"), 1u);
    EXPECT_EQ(log.count(prefix + "5.png is a file that cannot be read: it is not listed"), 1u);
    EXPECT_EQ(log.count(prefix + "6.png is not a regular file: it is not listed"), 1u);
    EXPECT_EQ(log.count(prefix + "7.png is not a regular file: it is not listed"), 1u);
    if (!root) {
        EXPECT_EQ(log.count(prefix + "8.png is a file that cannot be read: it is not listed"), 1u);
    }
    // One line each for 3, 5, 6 and 7, and one more for 8 unless run as root.
    EXPECT_EQ(log.lines().size(), root ? 4u : 5u) << "one line per picture over three listings";

    // The same name damaged anew is told again, once.
    fs::remove(data_ / "3.png");
    // Now empty instead of full of text, so the reason in the message differs and cannot be mixed
    // up with the first one.
    std::ofstream(data_ / "3.png") << "";
    for (int visit = 0; visit < 2; ++visit) listed();
    EXPECT_EQ(log.count(prefix + "3.png is zero bytes: it is not listed"), 1u);
    if (!root) fs::permissions(data_ / "8.png", fs::perms::owner_all);
}

TEST_F(SavedPicturesStoreTest, ListingSkipsGapsAndDamagedFilesAndDeletingKeepsTheCounter) {
    // Equal to the highest file name, which is the damaged one.
    lesson_.settings.setInteger("saveDraw", 6);
    for (int k : {1, 2, 4, 5}) picture(k);
    junk("6.png");  // damaged
    junk("settings-copy.json");
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 4, 5}));
    const std::string fourPath = (data_ / "4.png").string();
    EXPECT_EQ(lesson_.textures.size(), 0u) << "the listing only looks at the files; the gallery loads what it shows";
    // Loaded so that the cache holds something for remove() to throw out. Otherwise a later
    // picture under the same path could show the old image.
    ASSERT_NE(lesson_.textures.addImage(fourPath), nullptr);

    EXPECT_TRUE(SavedPictures::remove(4));
    EXPECT_FALSE(fs::exists(fourPath));
    EXPECT_EQ(lesson_.textures.textureForKey(fourPath), nullptr) << "no stale copy is left in the cache";
    // Deleting must not lower the counter, or a deleted picture's number could be given out again.
    EXPECT_EQ(lesson_.settings.getInteger("saveDraw"), 6);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 5}));
    // Success means that the picture is not there afterwards, so removing it twice is no error.
    EXPECT_TRUE(SavedPictures::remove(4));  // already gone: no effect
    EXPECT_EQ(listed(), (std::vector<int>{1, 2, 5}));

    for (int k : {1, 2, 5}) SavedPictures::remove(k);
    EXPECT_TRUE(listed().empty());
    // All good pictures are gone, yet numbering goes on from the counter: 6 + 1 = 7.
    EXPECT_EQ(SavedPictures::nextNumber(), 7);
}
