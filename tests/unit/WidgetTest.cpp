// Widgets driven by real touches through the event dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Pictures are written as PNG files into the test's own resource folder, so widgets
// load them through the file system and the texture cache as the game does.
class WidgetTest : public dltest::EngineFixture {
protected:
    WidgetTest() {
        // The folder is named after the running test, so tests do not see each other's files, and
        // it is wiped first so that nothing left by an earlier run can satisfy a load.
        dir = fs::path(DL_TEST_BINARY_DIR) / "widget-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "img");
        writePicture("img/up.png", 100, 60);
        writePicture("img/down.png", 100, 60);
        writePicture("img/off.png", 100, 60);
        writePicture("img/item.png", 40, 40);
        writePicture("img/item_down.png", 40, 40);
        writePicture("img/page.png", 8, 8);
        files = std::make_unique<FileSystem>(dir.string());
        textures = std::make_unique<TextureCache>(files.get());
        frames = std::make_unique<SpriteFrameCache>(textures.get(), files.get());
        // The context gets plain pointers to objects this fixture owns, so widgets may be created
        // only from here on and must be gone before those objects are.
        context.files = files.get();
        context.textures = textures.get();
        context.spriteFrames = frames.get();
        context.events = &events;
    }
    ~WidgetTest() override {
        // The nodes have to go while the caches and the dispatcher still exist. These are members
        // of this class and are destroyed before anything in the base class, so waiting for the
        // base's own clean-up would be too late.
        root->removeAllChildren();
        pool.drain();
    }

    void writePicture(const std::string& name, int w, int h) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, Color4B{200, 100, 50, 255});
        std::string error;
        // A fatal assertion returns from the enclosing function and so needs one that returns
        // void, which a constructor is not. A failed write marks the test as failed but leaves
        // only this helper; the constructor carries on.
        ASSERT_TRUE(writePngFile((dir / name).string(), image, &error)) << error;
    }

    // The three helpers send the same touch id, 0, so together they act as one finger. A down()
    // must be followed by an up() before the next gesture starts.
    void down(float x, float y) { events.dispatchTouch(TouchPhase::Began, 0, {x, y}); }
    void move(float x, float y) { events.dispatchTouch(TouchPhase::Moved, 0, {x, y}); }
    void up(float x, float y) { events.dispatchTouch(TouchPhase::Ended, 0, {x, y}); }
    void tap(float x, float y) {
        down(x, y);
        // One frame passes between touching and lifting, so a tap has a duration, as a real one
        // does.
        frame();
        up(x, y);
    }
    // A drag in `steps` moves, one frame each.
    void drag(Vec2 from, Vec2 to, int steps, bool lift = true) {
        down(from.x, from.y);
        // The frame comes before the move, so the touch-down and the first move are one frame
        // apart, and so are the moves. From 150 to 170 in 4 steps the finger is at 155, 160, 165
        // and 170. The last move lands on the target, and the lift follows in the same frame, with
        // no pause that would lower the finger's speed.
        for (int i = 1; i <= steps; ++i) {
            frame();
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            move(p.x, p.y);
        }
        // Without the lift the finger stays down, so a test can hold it still or move it further
        // before calling up() itself.
        if (lift) up(to.x, to.y);
    }

    // A button at (200, 200) (centre anchor: it covers 150..250 x 170..230).
    Button* addButton(std::vector<std::string>* journal) {
        Button* b = Button::create("img/up.png", "img/down.png", "img/off.png");
        b->setName("b");
        b->setPosition(200, 200);
        // The handler keeps only a pointer to the journal, so the journal must outlive the last
        // touch sent to the button.
        b->setTouchHandler([journal](Button* sender, TouchEventType type) {
            journal->push_back(sender->name() + " " + toString(type));
        });
        root->addChild(b);
        return b;
    }
    static std::string picture(const Sprite* s) {
        // The name comes from the texture, not from the frame. For a picture cut from an atlas
        // this would give the sheet's file name, so such a picture has to be checked by its
        // frame's name instead.
        return s->spriteFrame() && s->spriteFrame()->texture() ? fs::path(s->spriteFrame()->texture()->key()).filename().string()
                                                                : std::string("none");
    }

    // A listener behind everything: what reaches the screen itself.
    std::vector<std::string>* addScreenListener(std::vector<std::string>* journal) {
        Layer* screen = Layer::create();
        // The low order puts the layer behind the widgets, so it hears of a touch only when
        // nothing in front swallowed it. Only the start of a touch is recorded: a whole drag adds
        // a single entry.
        root->addChild(screen, -10);
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [journal](const Touch&) {
            journal->push_back("screen began");
            return true;
        };
        events.addListener(l, screen);
        return journal;
    }

    fs::path dir;
    // The order of these members matters: the texture cache points to the file system and the
    // frame cache to both, and members are destroyed in reverse order, so users go before what
    // they use.
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    EventDispatcher events;
};

using Journal = std::vector<std::string>;

}  // namespace

// ---- Button ----

TEST_F(WidgetTest, TapFiresBeganThenEndedWithThePressedLookInBetween) {
    Journal j;
    Button* b = addButton(&j);
    EXPECT_EQ(b->contentSize(), Size(100, 60));
    EXPECT_EQ(picture(b), "up.png");
    // The point lies close to the lower left corner (150, 170), so the hit area has to reach that
    // far and not just surround the centre.
    down(160, 175);
    EXPECT_EQ(j, (Journal{"b began"}));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(picture(b), "down.png");
    frame();
    up(160, 175);
    EXPECT_EQ(j, (Journal{"b began", "b ended"}));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(picture(b), "up.png");
}

TEST_F(WidgetTest, DragOffTheButtonEndsAsCancelledAndThePressedLookFollowsTheFinger) {
    Journal j;
    Button* b = addButton(&j);
    down(200, 200);
    move(240, 200);
    EXPECT_EQ(picture(b), "down.png");
    move(260, 200);  // off
    EXPECT_EQ(picture(b), "up.png");
    move(220, 210);  // back on
    EXPECT_EQ(picture(b), "down.png");
    move(300, 300);
    up(300, 300);
    // There is one entry for each of the four moves, whether the finger was on the button or off
    // it. Where the finger is at the lift decides between ended and cancelled.
    EXPECT_EQ(j, (Journal{"b began", "b moved", "b moved", "b moved", "b moved", "b cancelled"}));
    EXPECT_EQ(picture(b), "up.png");
}

TEST_F(WidgetTest, DisabledButtonFiresNothingShowsItsDisabledPictureAndLetsTouchesThrough) {
    Journal j;
    addScreenListener(&j);
    Button* b = addButton(&j);
    b->setEnabled(false);
    EXPECT_EQ(picture(b), "off.png");
    tap(200, 200);
    // The touch goes past the disabled button to the layer behind it, which would not happen if
    // the button merely kept quiet about a touch it had swallowed.
    EXPECT_EQ(j, (Journal{"screen began"}));

    // Enabled again it takes the touch and swallows it.
    j.clear();
    b->setEnabled(true);
    EXPECT_EQ(picture(b), "up.png");
    tap(200, 200);
    EXPECT_EQ(j, (Journal{"b began", "b ended"}));

    // Disabled while the finger is down: the lift is no press.
    j.clear();
    down(200, 200);
    b->setEnabled(false);
    // The lift is at the button's centre, where an enabled button would report ended, so the
    // cancellation can come only from the disabling.
    up(200, 200);
    EXPECT_EQ(j, (Journal{"b began", "b cancelled"}));
}

TEST_F(WidgetTest, HiddenButtonsTakeNoTouchButTransparentOnesDo) {
    Journal j;
    addScreenListener(&j);
    Button* b = addButton(&j);
    // Unlike setEnabled(false), this leaves the normal picture on show.
    b->setTouchEnabled(false);  // a picture only
    tap(200, 200);
    EXPECT_EQ(j, (Journal{"screen began"}));
    EXPECT_EQ(picture(b), "up.png");
    j.clear();
    b->setTouchEnabled(true);
    b->setOpacity(0);  // an invisible blocker still blocks
    tap(200, 200);
    EXPECT_EQ(j, (Journal{"b began", "b ended"}));
    j.clear();
    Node* holder = Node::create();
    root->addChild(holder);
    // Leaving the parent gives up the parent's reference. The extra one keeps the button alive
    // until the holder has taken its own, and is then handed back so that the count balances.
    b->retain();
    b->removeFromParent();
    holder->addChild(b);
    b->release();
    // Only the holder is hidden; the button's own visible flag is untouched. A hidden ancestor is
    // therefore enough to keep touches away.
    holder->setVisible(false);
    tap(200, 200);
    EXPECT_EQ(j, (Journal{"screen began"}));
}

TEST_F(WidgetTest, PicturesAreReplacedAtRunTimeAndEmptyOrMissingNamesKeepTheOldOnes) {
    Journal j;
    Button* b = addButton(&j);
    ScopedLogCapture log;
    // The empty names leave the pressed and disabled pictures as they were and do not count as
    // failures, so the result is still true. A name that is given but cannot be found, as below,
    // returns false and is logged.
    EXPECT_TRUE(b->loadPictures("img/item.png", "", ""));
    EXPECT_EQ(picture(b), "item.png");
    EXPECT_EQ(b->contentSize(), Size(40, 40));  // the normal picture sets the size
    EXPECT_FALSE(b->loadPressedPicture("img/nothing.png"));
    EXPECT_TRUE(log.contains("nothing.png"));
    down(200, 200);
    EXPECT_EQ(picture(b), "down.png");  // the old pressed picture stays
    up(200, 200);

    // Without a pressed picture the normal one shows while pressed.
    Button* plain = Button::create("img/item.png");
    plain->setPosition(500, 500);
    root->addChild(plain);
    down(500, 500);
    EXPECT_EQ(picture(plain), "item.png");
    up(500, 500);
}

TEST_F(WidgetTest, ClonedButtonHasThePicturesAndPlaceButNoHandlerOrChildren) {
    Journal j;
    Button* b = addButton(&j);
    b->setTag(5);
    b->setScale(2.0f);
    b->addChild(Node::create());
    Button* copy = b->clone();
    EXPECT_EQ(copy->name(), "b");
    EXPECT_EQ(copy->tag(), 5);
    EXPECT_EQ(copy->position(), Vec2(200, 200));
    EXPECT_FLOAT_EQ(copy->scaleX(), 2.0f);
    EXPECT_EQ(copy->contentSize(), Size(100, 60));
    EXPECT_EQ(copy->childCount(), 0u);
    EXPECT_EQ(copy->pressedPicture(), b->pressedPicture());
    // The original has to leave first: both cover the same place, and a press could otherwise land
    // on either. The pressed look then proves that the copy took the touch, so the empty journal
    // means that it has no handler, not that it was missed.
    b->removeFromParent();
    root->addChild(copy);
    down(200, 200);
    EXPECT_EQ(picture(copy), "down.png");
    up(200, 200);
    EXPECT_TRUE(j.empty());
}

TEST_F(WidgetTest, HandlerMayRemoveItsButton) {
    Journal j;
    Button* b = addButton(&j);
    b->setTouchHandler([&](Button* sender, TouchEventType type) {
        j.push_back(toString(type));
        // The button loses its parent while its own touch handling is still running further up the
        // call stack, so it has to stay alive until the handler returns. The second tap then
        // checks that no listener for it is left behind.
        if (type == TouchEventType::Ended) sender->removeFromParent();
    });
    tap(200, 200);
    frame();
    EXPECT_EQ(j, (Journal{"began", "ended"}));
    EXPECT_EQ(root->getChildByName("b"), nullptr);
    tap(200, 200);
    EXPECT_EQ(j.size(), 2u);
}

// ---- ScrollView and ListView ----

namespace {

// A list 200 x 300 at (100, 100) holding five items of 100 x 100: 500 points of
// content, 200 of them to scroll.
ListView* makeList(Node* parent) {
    ListView* list = ListView::create();
    list->setContentSize({200, 300});
    list->setPosition(100, 100);
    for (int i = 0; i < 5; ++i) {
        Layout* item = Layout::create({100, 100});
        // Items are named from 1 but indexed from 0, so item "1" is at index 0.
        item->setName(std::to_string(i + 1));
        list->pushBackItem(item);
    }
    parent->addChild(list);
    return list;
}

}  // namespace

TEST_F(WidgetTest, ListStacksItemsFromTheTopAndFindsThemByName) {
    ListView* list = makeList(root.get());
    EXPECT_EQ(list->innerContainerSize(), Size(200, 500));
    // With 500 points of content in a window of 300, the inner container's y runs from -200 (top
    // shown, 0 percent) to 0 (bottom shown, 100 percent). Since y grows upwards, the first item
    // has the highest position: 500 - 100 = 400.
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), -200.0f);  // top shown
    EXPECT_FLOAT_EQ(list->verticalPercent(), 0.0f);
    EXPECT_EQ(list->getChildByName("1")->position(), Vec2(0, 400));
    EXPECT_EQ(list->getChildByName("5")->position(), Vec2(0, 0));

    list->setItemMargin(10);
    list->setGravity(ListGravity::Centre);
    // The margin goes between items and not around them: 5 * 100 + 4 * 10 = 540. Item "2" is then
    // at 540 - 100 - 10 - 100 = 330, and centring puts it at x = (200 - 100) / 2 = 50.
    EXPECT_EQ(list->innerContainerSize(), Size(200, 540));
    EXPECT_EQ(list->getChildByName("2")->position(), Vec2(50, 330));
    list->removeItem(0);
    EXPECT_EQ(list->itemCount(), 4u);
    EXPECT_EQ(list->getChildByName("1"), nullptr);
    EXPECT_EQ(list->getChildByName("2")->position(), Vec2(50, 330));  // now on top: 430 - 100
    EXPECT_EQ(list->innerContainerSize(), Size(200, 430));

    // Items that leave or join by other ways count the same.
    list->getChildByName("2")->removeFromParent();
    // Three items are left, 3 * 100 + 2 * 10 = 320 high, so the new top item is at 320 - 100 =
    // 220. The layout follows even though the list was not asked to remove anything.
    EXPECT_EQ(list->getChildByName("3")->position(), Vec2(50, 220));
    list->insertItem(Layout::create({100, 100}), 0);
    // A child added straight to the inner container becomes the last item. With the one inserted
    // at the front there are five again, the height is back to 540, and item "3" is second from
    // the top at 330.
    list->innerContainer()->addChild(Layout::create({100, 100}));
    EXPECT_EQ(list->itemCount(), 5u);
    EXPECT_EQ(list->getChildByName("3")->position(), Vec2(50, 330));
    EXPECT_EQ(list->itemAt(4)->position(), Vec2(50, 0));
}

TEST_F(WidgetTest, ListScrollsToAPercentageOverTimeAndStopsThere) {
    ListView* list = makeList(root.get());
    list->scrollToPercentVertical(100, 1.0f, true);
    advance(0.5f);
    EXPECT_TRUE(list->isAutoScrolling());
    const float halfway = list->verticalPercent();
    EXPECT_GT(halfway, 50.0f);  // eased: faster at first
    EXPECT_LT(halfway, 100.0f);
    advance(0.5f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 100.0f);
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), 0.0f);
    EXPECT_FALSE(list->isAutoScrolling());
    // Time goes on after the end to show that the finished scroll neither overshoots nor starts
    // again.
    advance(1.0f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 100.0f);

    // Back to 5 percent at an even pace, and jumps.
    list->scrollToPercentVertical(5, 0.5f, false);
    advance(0.25f);
    // Halfway from 100 to 5 is 52.5; the tolerance leaves room for the position falling on whole
    // frames.
    EXPECT_NEAR(list->verticalPercent(), 52.5f, 1.0f);
    advance(0.25f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 5.0f);
    // A percentage outside the range is clamped, so 150 means the bottom.
    list->jumpToPercentVertical(150);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 100.0f);
}

TEST_F(WidgetTest, DraggingScrollsAndAListPulledPastItsEndSpringsBack) {
    ListView* list = makeList(root.get());
    // The content follows the finger one to one: 100 points take y from -200 to -100, half of the
    // 200 points there are to scroll.
    drag({200, 200}, {200, 300}, 10);  // finger up: content up, towards the bottom
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), -100.0f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 50.0f);

    drag({200, 200}, {200, 400}, 10);  // 100 more to the end, 100 past it at half speed
    // The finger travels 200 points: the first 100 bring y from -100 to 0, and the other 100 count
    // half, giving 50.
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), 50.0f);
    EXPECT_TRUE(list->isAutoScrolling());
    advance(ScrollView::kBounceBackTime);
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), 0.0f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 100.0f);

    list->setBounceEnabled(false);
    // The finger stays down at y = 100, so the next move continues this drag. With bouncing off
    // the position is clamped while dragging, so the lift finds nothing to spring back from and
    // nowhere to fling to.
    drag({200, 200}, {200, 100}, 10, false);  // down by 100: back to 50 percent
    move(200, -300);                          // far past the top
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), -200.0f);
    up(200, -300);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(WidgetTest, AFastDragFlingsOnSlowingDownAndAHeldFingerDoesNot) {
    ListView* list = makeList(root.get());
    drag({200, 150}, {200, 170}, 4);  // 20 points in 4 frames: 300 points a second
    EXPECT_FLOAT_EQ(list->verticalPercent(), 10.0f);
    EXPECT_TRUE(list->isAutoScrolling());
    // Two equal stretches of time are compared: the list must still move in the second, but by
    // less than in the first.
    advance(0.2f);
    const float early = list->verticalPercent();
    advance(0.2f);
    const float later = list->verticalPercent();
    EXPECT_GT(later - early, 0.0f);
    EXPECT_LT(later - early, early - 10.0f);  // slowing down
    advance(2.0f);
    EXPECT_FALSE(list->isAutoScrolling());
    // The drag itself gave 10 percent, so the fling has to add between 30 and 60 percent, or 60 to
    // 120 points. The range leaves the exact slowing curve open.
    EXPECT_GT(list->verticalPercent(), 40.0f);
    EXPECT_LT(list->verticalPercent(), 70.0f);

    // Faster: it runs into the end and stops there.
    drag({200, 150}, {200, 210}, 3);
    advance(2.0f);
    EXPECT_FLOAT_EQ(list->verticalPercent(), 100.0f);
    EXPECT_FALSE(list->isAutoScrolling());

    // Held still for a moment before the lift: no fling.
    drag({200, 210}, {200, 150}, 3, false);
    // The base class has to be named because this fixture's member called frames, the sprite frame
    // cache, hides the function. Twelve frames are 0.2 s at the 60 frames a second used here,
    // enough for the earlier speed to be forgotten.
    EngineFixture::frames(12);
    up(200, 150);
    EXPECT_FALSE(list->isAutoScrolling());
    // The drag went down by 60 points, 30 percent of the 200 to scroll, and nothing was added
    // after the lift.
    EXPECT_FLOAT_EQ(list->verticalPercent(), 70.0f);
}

TEST_F(WidgetTest, ListSwallowingCanBeSwitchedOff) {
    Journal j;
    addScreenListener(&j);
    ListView* list = makeList(root.get());
    tap(200, 200);
    // A list swallows touches unless told otherwise, even when a tap scrolls nothing and hits no
    // button.
    EXPECT_TRUE(j.empty());
    list->setSwallowTouches(false);
    drag({200, 200}, {200, 300}, 5);
    EXPECT_EQ(j, (Journal{"screen began"}));
    EXPECT_FLOAT_EQ(list->verticalPercent(), 50.0f);  // and the list still scrolls
    // The list covers 100..300 x 100..400, so this tap belongs to the screen alone and adds the
    // second entry.
    tap(50, 50);                                       // outside the list
    EXPECT_EQ(j.size(), 2u);
}

TEST_F(WidgetTest, DragOverAButtonInAListScrollsAndCancelsThePress) {
    ListView* list = makeList(root.get());
    Journal j;
    Button* b = Button::create("img/item.png", "img/item_down.png");
    b->setName("b");
    b->setTouchHandler([&](Button*, TouchEventType type) { j.push_back(toString(type)); });
    list->getChildByName("1")->addChild(b);
    b->setPosition(50, 50);  // world: list (100, 100) + inner (0, -200) + item (0, 400) + 50 = (150, 350)
    EXPECT_EQ(b->worldPosition(), Vec2(150, 350));

    // Item "1" is shown at 300..400; the list's window ends at 400: a tap there hits.
    tap(150, 340);
    EXPECT_EQ(j, (Journal{"began", "ended"}));

    j.clear();
    drag({150, 340}, {150, 240}, 10);
    // The button hears of the touch first, since the drag starts on it, and loses it once the list
    // takes over. How many moves it sees before that is left open, so only the first and last
    // entries are checked, and that no press was reported in between.
    EXPECT_EQ(j.front(), "began");
    EXPECT_EQ(j.back(), "cancelled");
    EXPECT_EQ(std::count(j.begin(), j.end(), "ended"), 0);
    // Pulled down past the top, at half the finger's speed: 100 / 2.
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), -250.0f);
    EXPECT_FALSE(b->isHighlighted());
    advance(ScrollView::kBounceBackTime);
    EXPECT_FLOAT_EQ(list->innerContainer()->positionY(), -200.0f);

    // Scrolled towards the bottom, the button leaves the window and cannot be hit there.
    list->jumpToBottom();
    // At the bottom the inner container's y is 0, so the button is at 100 + 0 + 400 + 50 = 550,
    // above the window's upper edge at 400. The tap is aimed at its exact centre, so only the
    // clipping by the window can keep it from being hit.
    EXPECT_EQ(b->worldPosition(), Vec2(150, 550));
    j.clear();
    tap(150, 550);
    EXPECT_TRUE(j.empty());
}

// ---- PageView ----

namespace {

PageView* makePages(Node* parent, int count) {
    PageView* view = PageView::create();
    view->setContentSize({400, 300});
    view->setPosition(100, 100);
    for (int i = 0; i < count; ++i) {
        Layout* page = Layout::create();
        // Tags start at 1 and stay with their page, so a test can tell which page is left after
        // removals have shifted the indices.
        page->setTag(i + 1);
        // The pages are created without a size; the view gives them its own, 400 x 300, and lines
        // them up side by side, page i at x = 400 * i.
        view->addPage(page);
    }
    parent->addChild(view);
    return view;
}

}  // namespace

TEST_F(WidgetTest, SwipeTurnsAPageAndAShortOneSnapsBack) {
    PageView* view = makePages(root.get(), 3);
    std::vector<int> turned;
    view->setPageTurnedHandler([&](PageView*, int index) { turned.push_back(index); });
    EXPECT_EQ(view->currentPageIndex(), 0);
    EXPECT_EQ(view->pageAt(1)->contentSize(), Size(400, 300));
    EXPECT_EQ(view->pageAt(1)->position(), Vec2(400, 0));

    struct Case {
        float swipe;  // horizontal travel of the finger
        int frames;   // over that many frames
        int page;     // the page after the snap
    };
    // The rows build on each other: each swipe starts from the page the row before it ended on, so
    // they cannot be reordered or run alone.
    const Case cases[] = {
        {-150, 6, 1},  // a swipe to the left turns to the next page
        {-60, 6, 1},   // too short: snaps back (600 points a second is no flick)
        {-150, 6, 2},
        {-150, 6, 2},  // no page after the last
        {90, 6, 1},    // to the right: the previous page
        {70, 6, 1},
        {50, 3, 0},    // short but quick (1000 points a second): a flick turns
        {-25, 1, 0},   // quicker still, but too short for a flick
    };
    for (const Case& c : cases) {
        drag({300, 250}, {300 + c.swipe, 250}, c.frames);
        // The index already holds the target page at the lift, while the strip is still moving
        // towards it. A swipe that turns nothing snaps too, back to where it was.
        EXPECT_EQ(view->currentPageIndex(), c.page) << c.swipe;
        EXPECT_TRUE(view->isSnapping()) << c.swipe;
        advance(PageView::kSnapTime);
        EXPECT_FALSE(view->isSnapping()) << c.swipe;
        EXPECT_FLOAT_EQ(view->stripOffset(), -400.0f * static_cast<float>(c.page)) << c.swipe;
    }
    // The handler is told of real changes only: eight swipes give four calls, and none for a snap
    // back or a swipe past the last page.
    EXPECT_EQ(turned, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(WidgetTest, SwipeStartingOnAButtonTurnsThePageAndCancelsThePress) {
    PageView* view = makePages(root.get(), 2);
    Journal j;
    Button* b = Button::create("img/up.png");
    b->setTouchHandler([&](Button*, TouchEventType type) { j.push_back(toString(type)); });
    b->setPosition(200, 150);  // world (300, 250)
    view->pageAt(0)->addChild(b);
    // The plain tap comes first to show that the button can be pressed here, so a later missing
    // "ended" is due to the swipe.
    tap(300, 250);
    EXPECT_EQ(j, (Journal{"began", "ended"}));
    EXPECT_EQ(view->currentPageIndex(), 0);

    j.clear();
    // The finger ends at x = 290, still on the button (250..350), and 10 points are too few for
    // the view to take the touch away from it.
    drag({300, 250}, {290, 250}, 2);  // short and sideways: still a press
    EXPECT_EQ(j.back(), "ended");
    j.clear();
    drag({300, 250}, {150, 250}, 6);
    EXPECT_EQ(j.front(), "began");
    EXPECT_EQ(j.back(), "cancelled");
    EXPECT_EQ(view->currentPageIndex(), 1);
    advance(PageView::kSnapTime);
    EXPECT_FLOAT_EQ(view->stripOffset(), -400.0f);
}

TEST_F(WidgetTest, SwipeStartingOnAMenuItemTurnsThePageAndActivatesNothing) {
    PageView* view = makePages(root.get(), 2);
    int activated = 0;
    Menu* menu = Menu::create();
    MenuImageItem* item = MenuImageItem::create("img/item.png", "img/item_down.png", [&](MenuImageItem*) { ++activated; });
    item->setPosition(40, 35);  // world (140, 135): as the gallery's delete button
    menu->addItem(item);
    view->pageAt(0)->addChild(menu);
    // Again a tap shows first that the item works, so the unchanged count after the swipe means
    // something.
    tap(140, 135);
    EXPECT_EQ(activated, 1);
    drag({140, 135}, {20, 135}, 6);
    EXPECT_EQ(activated, 1);
    // The item must also lose its selected look, or it would stay pressed on a page that has moved
    // away.
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(view->currentPageIndex(), 1);
}

TEST_F(WidgetTest, PagesAreScrolledToAndRemoved) {
    PageView* view = makePages(root.get(), 4);
    view->scrollToPage(3);
    EXPECT_EQ(view->currentPageIndex(), 3);
    view->scrollToPage(4);   // no such page
    // A bad index is ignored rather than clamped: clamping -1 would have scrolled to page 0.
    view->scrollToPage(-1);  // nor that
    advance(PageView::kSnapTime);
    EXPECT_EQ(view->currentPageIndex(), 3);
    EXPECT_FLOAT_EQ(view->stripOffset(), -1200.0f);

    // Page 3 becomes page 2, and the strip goes from -1200 to -800 in the same step. Without that
    // shift, or with an animated one, the view would visibly leave the page it was showing.
    view->removePage(view->pageAt(1));  // before the current page: the shown page stays
    EXPECT_EQ(view->currentPageIndex(), 2);
    EXPECT_EQ(view->pageAt(2)->tag(), 4);
    EXPECT_FLOAT_EQ(view->stripOffset(), -800.0f);
    EXPECT_EQ(view->pageAt(1)->position(), Vec2(400, 0));
    view->removePageAtIndex(2);  // the current, last page: the one before is shown
    EXPECT_EQ(view->currentPageIndex(), 1);
    EXPECT_EQ(view->pageAt(1)->tag(), 3);
    // The view did not take part in this removal, yet its count, index and offset have to follow.
    // The page with tag 3 moves from index 1 to 0 and remains the current one.
    view->pageAt(0)->removeFromParent();  // taken out behind the view's back
    EXPECT_EQ(view->pageCount(), 1u);
    EXPECT_EQ(view->currentPageIndex(), 0);
    EXPECT_EQ(view->pageAt(0)->tag(), 3);
    EXPECT_FLOAT_EQ(view->stripOffset(), 0.0f);
    view->removeAllPages();
    EXPECT_EQ(view->pageCount(), 0u);
    // With no pages there is no valid index, so -1 stands for none; callers have to check for it
    // before using pageAt().
    EXPECT_EQ(view->currentPageIndex(), -1);
    drag({300, 250}, {100, 250}, 4);  // nothing to swipe
    EXPECT_EQ(view->currentPageIndex(), -1);
}

// ---- Menu ----

TEST_F(WidgetTest, MenuItemIsActivatedByATapOnIt) {
    Menu* menu = Menu::create();
    root->addChild(menu);
    std::vector<int> activated;
    MenuImageItem* item =
        MenuImageItem::create("img/item.png", "img/item_down.png", [&](MenuImageItem* i) { activated.push_back(i->tag()); });
    item->setTag(7);
    item->setPosition(40, 35);  // covers 20..60 x 15..55
    menu->addItem(item);
    EXPECT_EQ(item->contentSize(), Size(40, 40));

    down(25, 20);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(picture(item), "item_down.png");
    up(25, 20);
    EXPECT_EQ(activated, (std::vector<int>{7}));
    EXPECT_EQ(picture(item), "item.png");

    // The press starts on the item but ends at (100, 100), outside its area, so it is dropped. The
    // tap after it has to find nothing either, which shows that the item does not stay selected
    // and fire on a later lift.
    drag({40, 35}, {100, 100}, 3);  // lifted elsewhere
    tap(100, 100);                  // not on an item
    EXPECT_EQ(activated.size(), 1u);
    item->setEnabled(false);
    tap(40, 35);
    EXPECT_EQ(activated.size(), 1u);
}

// ---- widgets from a scene file ----

TEST_F(WidgetTest, SceneFileBuildsEveryWidgetWithItsPropertiesAndReportsWhatItCannot) {
    // The file system under test is rooted in this test's folder, so the scene, the atlas and its
    // sheet must all be there before the scene is read. The atlas names one frame, tab_on.png, 30
    // x 20 points in the corner of the 64 x 32 sheet.
    fs::copy_file(fs::path(DL_TEST_FIXTURES) / "scenes" / "widgets.csb", dir / "widgets.csb");
    std::ofstream(dir / "img" / "atlas.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>texture</key><string>sheet.png</string>
<key>frames</key><dict>
<key>tab_on.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
<key>width</key><integer>30</integer><key>height</key><integer>20</integer></dict>
</dict></dict></plist>)";
    writePicture("img/sheet.png", 64, 32);

    ScopedLogCapture log;
    SceneFileContents contents = readSceneFile("widgets.csb", SceneParts::Nodes);
    ASSERT_TRUE(contents.ok);
    // This is a plain pointer to what contents holds, so contents has to stay in scope while the
    // tree is used.
    Node* tree = contents.root.get();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(log.count("widgets.csb: root (\"Root\")/children[3] (\"pages\")/children[2] (\"notAPage\"): a page of a "
                        "PageView must be a Layout"),
              1u);
    EXPECT_EQ(log.count("(\"missing\"): the picture \"img/none.png\" of \"image\" was not found"), 1u);
    EXPECT_EQ(log.count("(\"sideways\"): a ListView scrolls vertically only"), 1u);
    EXPECT_EQ(log.count("(\"caption\"): "), 0u);  // a font that does not load is the label's own warning
    // The three warnings above are the whole count; the caption's font is not among them. Asking
    // for exactly one of each also catches a warning that is repeated.
    EXPECT_EQ(contents.problems, 3u);

    auto* home = dynamic_cast<Button*>(tree->getChildByName("Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->isEnabled());
    // The size is not that of the picture on show: the atlas frame is only 30 x 20.
    EXPECT_EQ(home->contentSize(), Size(100, 60));
    ASSERT_NE(home->spriteFrame(), nullptr);
    EXPECT_EQ(home->spriteFrame()->name(), "tab_on.png");  // the disabled picture, from the atlas
    ASSERT_EQ(home->childCount(), 1u);
    auto* icon = dynamic_cast<Sprite*>(home->children().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "icon");
    EXPECT_TRUE(icon->isFlippedX());
    EXPECT_EQ(icon->contentSize(), Size(30, 20));

    auto* list = dynamic_cast<ListView*>(tree->getChildByName("1"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->swallowsTouches());
    EXPECT_FALSE(list->isBounceEnabled());
    EXPECT_FLOAT_EQ(list->itemMargin(), 5.0f);
    Node* panel = list->getChildByName("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->position(), Vec2(100, 0));  // right gravity, top of a 600-point list
    EXPECT_EQ(list->innerContainerSize(), Size(200, 600));
    EXPECT_NE(panel->getChildByName("buttonVector"), nullptr);

    auto* scroll = dynamic_cast<ScrollView*>(tree->getChildByName("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->innerContainerSize(), Size(100, 400));
    EXPECT_FLOAT_EQ(scroll->innerContainer()->positionY(), -300.0f);
    // The node was looked up through the scroll view but hangs under the inner container; only
    // there does it move with the content.
    EXPECT_EQ(scroll->getChildByName("s")->parent(), scroll->innerContainer());

    auto* pages = dynamic_cast<PageView*>(tree->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    // The third child in the file, "notAPage", was refused and takes up no index.
    ASSERT_EQ(pages->pageCount(), 2u);
    EXPECT_EQ(pages->pageAt(1)->name(), "p2");
    EXPECT_EQ(pages->pageAt(1)->contentSize(), Size(400, 300));
    EXPECT_TRUE(pages->pageAt(1)->isClippingEnabled());
    EXPECT_TRUE(pages->pageAt(1)->hasBackgroundColor());
    EXPECT_NE(pages->backgroundPicture(), nullptr);
    EXPECT_EQ(pages->currentPageIndex(), 0);

    Node* menu = tree->getChildByName("menu");
    ASSERT_NE(menu, nullptr);
    auto* item = dynamic_cast<MenuImageItem*>(menu->getChildByName("delete"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->tag(), 3);
    EXPECT_EQ(item->contentSize(), Size(40, 40));

    // The tree reacts to touches once it runs.
    root->addChild(tree);
    int activated = 0;
    // The handler is attached in code, to the item found by its name in the loaded tree.
    item->setActivateHandler([&](MenuImageItem*) { ++activated; });
    tap(40, 35);
    EXPECT_EQ(activated, 1);
}
