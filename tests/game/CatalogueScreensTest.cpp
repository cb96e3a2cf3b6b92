// The more-games catalogue's two screens over the built resources (9 children's games,
// 10 learning games, 22 puzzles): pages of nine cards in columns filled top to bottom,
// the page dots, the page arrows, the category buttons, the portrait list's scroll
// arrows, downloads through the host bridge, long names, damaged catalogue files and
// the close button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/PageView.h"
#include "game/kit/CH.h"
#include "game/kit/MoreScene.h"
#include "game/kit/MoreScene_Date.h"
#include "game/kit/MoreScene_Vertical.h"
#include "support/GameScreenFixture.h"

namespace fs = std::filesystem;

namespace {

// The sprite's picture as a resource name (a texture's key is its full path).
std::string pictureOf(const engine::Sprite* sprite) {
    // A null sprite, as a failed cast at the caller gives, becomes an empty name, so the
    // comparison there fails instead of crashing.
    std::string name = sprite ? sprite->pictureName() : std::string();
    // The last match is taken, since the folders above the resources may hold the same text.
    // "/tmp/x/MoreGames/Img/dian2.png" becomes "MoreGames/Img/dian2.png", and
    // "/MoreGames_Vertical" matches too, so both screens and a copied catalogue give the same
    // short names. A name without a match comes back whole.
    const std::size_t at = name.rfind("/MoreGames");
    return at == std::string::npos ? name : name.substr(at + 1);
}

// The catalogue data is one shared instance that outlives a screen. Whatever should shape a
// screen, such as a restart on other resources, a purge, a replaced list or the portrait
// resolution, has to be in place before open() builds the cards.
class CatalogueScreensTest : public dltest::GameScreenFixture {
protected:
    // Purged on both sides of a test: one test replaces a list and another reads damaged files,
    // and neither result may reach the next test in the process.
    CatalogueScreensTest() { MoreScene_Date::purgeInstance(); }
    ~CatalogueScreensTest() override { MoreScene_Date::purgeInstance(); }

    // The screen pushed over an empty scene, as `--open more` does.
    template <class Screen>
    Screen* open() {
        // The scene below gets a frame of its own before the push, so that the Return button has a
        // named scene to come back to.
        engine::Scene* below = engine::Scene::create();
        below->setName("below");
        run(below);
        frame();
        Screen* screen = Screen::create();
        EXPECT_NE(screen, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and null goes to the caller, whose own ASSERT ends the test.
        if (!screen) return nullptr;
        stage().pushScene(screen);
        frame();
        // Taken from the running scene and not from the pointer just pushed: if the push did not
        // take effect, the cast gives null and the test stops there.
        return dynamic_cast<Screen*>(running());
    }
    void portrait() {
        // Call it before open(), and again after a restart, as the tests here do.
        stage().setDesignResolution({640.0f, 1136.0f}, engine::ResolutionPolicy::ExactFit);
    }
    // A copy of the catalogue's two folders, for tests that damage a file.
    fs::path catalogueCopy() {
        // The damage is done to this copy, so the built resources that the other tests read stay
        // whole.
        const fs::path dir = testFolder("-catalogue");
        for (const char* folder : {"MoreGames", "MoreGames_Vertical"})
            fs::copy(fs::path(DL_RESOURCE_ROOT) / folder, dir / folder, fs::copy_options::recursive);
        return dir;
    }

    // The button of that name among the scene file's nodes (a category button shares its
    // name with its view, so tapNode would find the view).
    engine::Button* sceneButton(const std::string& name) {
        // The scene file's root is expected as the first child of the running scene. With no
        // scene, no children or a child of another type the result is null, with a failure
        // recorded.
        engine::Node* root = running() && !running()->children().empty() ? running()->children()[0] : nullptr;
        auto* button = root ? dynamic_cast<engine::Button*>(root->getChildByName(name)) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void tapButton(engine::Node* node) {
        // This ASSERT leaves the helper but not the test, so after a null node the test goes on
        // without a tap.
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->contentSize();
        // The centre is worked out in the node's own space and then converted, so the same helper
        // serves buttons nested in cards, pages and lists.
        tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }

    // The page dots among the screen's children, in child order: name and picture.
    std::vector<std::pair<std::string, std::string>> dots() {
        std::vector<std::pair<std::string, std::string>> out;
        for (engine::Node* child : running()->children())
            if (CH::startWith(child->name(), "dian"))
                out.emplace_back(child->name(), pictureOf(dynamic_cast<engine::Sprite*>(child)));
        return out;
    }
    // The name of the one highlighted dot ("" when none is).
    std::string highlighted() {
        // The loop runs on after a match, so that a second lit dot is reported as well; the last
        // one found is then returned.
        std::string name;
        for (const auto& [dot, picture] : dots()) {
            if (picture == "MoreGames/Img/dian2.png") {
                EXPECT_EQ(name, "") << "two dots are highlighted";
                name = dot;
            }
        }
        return name;
    }

    // Null when the card has no child of that name or it is no label; the tests check this before
    // they read the text where a card's layout is at stake.
    static engine::Label* nameOf(engine::Node* card) { return dynamic_cast<engine::Label*>(card->getChildByName("name")); }
};

// ---- landscape ----

TEST_F(CatalogueScreensTest, NineTenAndTwentyTwoEntriesMakeOneTwoAndThreePagesOfNine) {
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    MoreScene_Date* data = MoreScene_Date::getInstance();
    struct Row {
        const char* view;
        std::vector<kit::game*>* list;
        std::vector<std::size_t> cardsPerPage;
    };
    // The counts per page add up to the entries: 9, then 9 + 1 = 10, then 9 + 9 + 4 = 22. A full
    // last page must not bring an empty one after it, which the first row checks.
    const Row rows[] = {
        {"ChildrenGame", data->getChildrenGame_V(), {9}},
        {"YoungChildrenLearn", data->getYoungChildrenLearn_V(), {9, 1}},
        {"PuzzleGames", data->getPuzzleGames_V(), {9, 9, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view);
        auto* view = dynamic_cast<engine::PageView*>(screen->getChildByName(row.view));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->contentSize(), (engine::Size{1065.0f, 400.0f}));
        EXPECT_FLOAT_EQ(view->positionY(), 24.0f);
        // All three views exist from the start; the two not chosen are parked far to the right at
        // 10000 instead of being removed.
        EXPECT_FLOAT_EQ(view->positionX(), view == screen->currentView() ? 36.0f : 10000.0f);
        ASSERT_EQ(view->pageCount(), row.cardsPerPage.size());
        // Counts on across the pages while the slot starts again at 0: slot 0 of the second page
        // is entry 9.
        std::size_t index = 0;
        for (std::size_t p = 0; p < view->pageCount(); ++p) {
            const std::vector<engine::Node*>& cards = view->pageAt(p)->children();
            ASSERT_EQ(cards.size(), row.cardsPerPage[p]);
            for (std::size_t slot = 0; slot < cards.size(); ++slot, ++index) {
                // Slot j: column j / 3, row j mod 3, so the columns fill top to bottom.
                engine::Node* card = cards[slot];
                const engine::Size size = card->contentSize();
                const float column = static_cast<float>(slot / 3), line = static_cast<float>(slot % 3);
                EXPECT_FLOAT_EQ(card->positionX(), column * size.width + column * 10.0f + 190.0f) << slot;
                EXPECT_FLOAT_EQ(card->positionY(), 320.0f - line * (size.height + 20.0f)) << slot;
                ASSERT_NE(nameOf(card), nullptr);
                // The first eight bytes are enough to tell that the card stands for this entry,
                // and leave room for a label that differs from the full name further on. A shorter
                // name is compared whole.
                EXPECT_EQ(nameOf(card)->string().substr(0, 8), (*row.list)[index]->name_en.substr(0, 8));
                // The download button carries the entry's index in the list.
                EXPECT_NE(card->getChildByName(CH::toString(static_cast<int>(index))), nullptr) << index;
            }
        }
        // Together with the checks in the loop this shows that no entry is left out at the end of
        // the list.
        EXPECT_EQ(index, row.list->size());
    }
}

TEST_F(CatalogueScreensTest, ThePageArrowsTurnThePagesAndTheDotsFollowWithinATenthOfASecond) {
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    // The puzzles have three pages, so there is a middle page from which both arrows can turn.
    tapButton(sceneButton("PuzzleGames"));
    engine::PageView* view = screen->currentView();
    ASSERT_EQ(view->name(), "PuzzleGames");
    ASSERT_EQ(view->pageCount(), 3u);
    EXPECT_EQ(highlighted(), "dian0");

    // "proPage" on the first page leaves it; the last page stays on "nextPage".
    struct Step {
        const char* arrow;
        int page;
    } steps[] = {{"proPage", 0}, {"nextPage", 1}, {"nextPage", 2}, {"nextPage", 2}, {"proPage", 1}, {"proPage", 0},
                 {"proPage", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.arrow) + " to page " + std::to_string(s.page));
        tapNode(s.arrow);  // down and up: two frames
        // The page index is already the new one when the touch ends, while the dots and the strip
        // are given more time below.
        EXPECT_EQ(view->currentPageIndex(), s.page);
        frames(5);  // 0.1 s after the touch ended
        EXPECT_EQ(highlighted(), "dian" + std::to_string(s.page));
        advance(0.3f);
        // Each page is as wide as the view, 1065 points, so the third page stands at -2130 once
        // the turn has come to rest.
        EXPECT_FLOAT_EQ(view->stripOffset(), -1065.0f * static_cast<float>(s.page));
    }

    // A swipe to the left turns the page too, and the dots follow it.
    const engine::Vec2 middle = view->convertToWorldSpace({532.0f, 200.0f});
    // The steps above end on the first page, so one swipe must land on index 1. The finger goes
    // from 532 to 132 in the view's own coordinates and stays inside it.
    drag(middle, {middle.x - 400.0f, middle.y}, 10);
    EXPECT_EQ(view->currentPageIndex(), 1);
    frames(5);
    EXPECT_EQ(highlighted(), "dian1");
}

TEST_F(CatalogueScreensTest, TheCategoryButtonsSwapTheViewsAndRebuildTheDots) {
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    // The row of dots starts at the middle and grows to the right; it is not centred. Three dots
    // stand at 568, 608 and 648.
    const float middle = 1136.0f / 2.0f;
    // The learning view comes up twice, the second time after its page was turned, and the row
    // goes from three dots to one in between, so dots left over from a longer row would show.
    struct Row {
        const char* button;
        std::size_t pages;
        const char* background;
    } rows[] = {
        {"YoungChildrenLearn", 2, "MoreGames/Img/YoungChildrenLearn_Bg.png"},
        {"PuzzleGames", 3, "MoreGames/Img/PuzzleGames_Bg.png"},
        {"ChildrenGame", 1, "MoreGames/Img/ChildrenGame_Bg.png"},
        {"YoungChildrenLearn", 2, "MoreGames/Img/YoungChildrenLearn_Bg.png"},
    };
    // The children's view comes first, with one dot; its button shows it is chosen.
    EXPECT_EQ(dots().size(), 1u);
    EXPECT_FALSE(sceneButton("ChildrenGame")->isEnabled());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        tapButton(sceneButton(row.button));
        ASSERT_EQ(screen->currentView()->name(), row.button);
        EXPECT_FLOAT_EQ(screen->currentView()->positionX(), 36.0f);
        for (const char* other : {"ChildrenGame", "YoungChildrenLearn", "PuzzleGames"}) {
            // The string_view makes this a comparison of the characters; two plain char pointers
            // would be compared by address.
            if (std::string_view(other) == row.button) continue;
            EXPECT_FLOAT_EQ(screen->getChildByName(other)->positionX(), 10000.0f) << other;
            EXPECT_TRUE(sceneButton(other)->isEnabled()) << other;
        }
        EXPECT_FALSE(sceneButton(row.button)->isEnabled());
        EXPECT_EQ(pictureOf(dynamic_cast<engine::Sprite*>(running()->children()[0]->getChildByName("bg"))),
                  row.background);
        // One dot per page of the new view, 40 points apart from the middle, no others.
        const auto now = dots();
        ASSERT_EQ(now.size(), row.pages);
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].first, "dian" + std::to_string(i));
            engine::Node* dot = running()->getChildByName(now[i].first);
            EXPECT_FLOAT_EQ(dot->positionX(), middle + 40.0f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(dot->positionY(), 40.0f);
        }
        // The expected dot is read from the view and not taken as the first, because a view that
        // is shown again may stand on a later page.
        EXPECT_EQ(highlighted(), "dian" + std::to_string(screen->currentView()->currentPageIndex()));
        tapNode("nextPage");  // leaves the view on its second page, where it has one
        // Lets the turn come to rest before the next button is tapped.
        advance(0.4f);
    }
}

TEST_F(CatalogueScreensTest, DownloadOpensTheEntrysStoreAddressThroughTheHost) {
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    MoreScene_Date* data = MoreScene_Date::getInstance();
    // The fifth children's game, then the tenth learning game on its second page.
    tapButton(screen->currentView()->pageAt(0)->children()[4]->getChildByName("4"));
    tapButton(sceneButton("YoungChildrenLearn"));
    tapNode("nextPage");
    advance(0.4f);
    tapButton(screen->currentView()->pageAt(1)->children()[0]->getChildByName("9"));
    const std::vector<std::string> expected = {(*data->getChildrenGame_V())[4]->url_i,
                                               (*data->getYoungChildrenLearn_V())[9]->url_i};
    // Compares the order and the number as well, so a tap that opened an address twice would fail.
    EXPECT_EQ(opened(), expected);
    for (const std::string& address : expected) EXPECT_TRUE(CH::startWith(address, "https://")) << address;
}

TEST_F(CatalogueScreensTest, AnAddressThatIsNoWebAddressNeverReachesTheHost) {
    MoreScene_Date* data = MoreScene_Date::getInstance();
    kit::game odd;
    odd.name_en = "Odd";
    odd.url_i = "javascript:alert(1)";
    kit::game file;
    file.name_en = "File";
    file.url_i = "file:///etc/passwd";
    // Set before the screen is opened, because its cards are made from this list. The two entries
    // get the indices 0 and 1.
    data->setChildrenGame_V({&odd, &file});
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    for (const char* index : {"0", "1"}) {
        // With two entries on one page the slot and the button's name are the same number, so one
        // string serves for both.
        engine::Node* card = screen->currentView()->pageAt(0)->children()[CH::toInt(index)];
        tapButton(card->getChildByName(index));
    }
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(hostCalls("openURL"), 2u);  // asked, and refused by the bridge
}

TEST_F(CatalogueScreensTest, ALongNameWrapsWithinItsLineWidthAndKeepsClearOfTheCardsOtherParts) {
    // The view names differ in their first letter between the two screens, and the portrait cards
    // leave more width for the name.
    struct Row {
        bool portrait;
        const char* view;
        float lineWidth;
    } rows[] = {{false, "PuzzleGames", 150.0f}, {true, "puzzleGames", 250.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view);
        MoreScene_Date::purgeInstance();
        if (row.portrait) portrait();
        // The two screen classes are different pointer types, so each branch is cast to the common
        // base to give the conditional one type.
        engine::Scene* screen = row.portrait ? static_cast<engine::Scene*>(open<MoreScene_Vertical>())
                                             : static_cast<engine::Scene*>(open<MoreScene>());
        ASSERT_NE(screen, nullptr);
        std::vector<engine::Node*> cards;
        // The landscape view spreads its cards over pages and they are gathered in order; the
        // portrait list keeps them all in one container, its first item.
        if (auto* view = dynamic_cast<engine::PageView*>(screen->getChildByName(row.view))) {
            for (engine::Layout* page : view->pages()) cards.insert(cards.end(), page->children().begin(), page->children().end());
        } else if (auto* list = dynamic_cast<MyListView*>(screen->getChildByName(row.view))) {
            cards = list->items().at(0)->children();
        }
        // Also catches a view that was not found: both casts then give null and the list of cards
        // stays empty.
        ASSERT_EQ(cards.size(), 22u);
        int wrapped = 0;
        for (engine::Node* card : cards) {
            engine::Label* name = nameOf(card);
            ASSERT_NE(name, nullptr);
            SCOPED_TRACE(name->string());
            EXPECT_FLOAT_EQ(name->maxLineWidth(), row.lineWidth);
            const engine::Rect box = name->boundingBox();
            EXPECT_LE(box.size.width, row.lineWidth);
            // Inside the card's picture, and at least 4 points from its icon and its download
            // button.
            const engine::Size c = card->contentSize();
            EXPECT_GE(box.minX(), 0.0f);
            EXPECT_LE(box.maxX(), c.width);
            EXPECT_GE(box.minY(), 0.0f);
            EXPECT_LE(box.maxY(), c.height);
            for (engine::Node* part : card->children()) {
                if (part == name) continue;
                const engine::Rect other = part->boundingBox();
                // The gap is asked for sideways alone: a part above or below the name in the same
                // columns would fail too. A name ending at x = 200 needs its right neighbour to
                // start at 204 or later.
                EXPECT_TRUE(box.maxX() + 4.0f <= other.minX() || other.maxX() + 4.0f <= box.minX())
                    << part->typeName() << " overlaps the name";
            }
            // A box taller than 1.6 font sizes is counted as more than one line: at size 20 the
            // limit is 32 points.
            if (box.size.height > name->fontSize() * 1.6f) ++wrapped;
        }
        EXPECT_GE(wrapped, 2);  // the content's long names do wrap
        restart();
    }
}

TEST_F(CatalogueScreensTest, DamagedCatalogueFilesLeaveNoPagesAndNoDotsAndTheScreensStillComeUp) {
    const fs::path copy = catalogueCopy();
    std::ofstream(copy / "MoreGames/ChildrensGameDT", std::ios::binary) << "{\"games\": []}";  // not Base64
    fs::remove(copy / "MoreGames/PuzzleGamesDT");
    // The third kind of damage: this file decodes properly, but what it holds is an empty object.
    // The other two are text that fails to decode and a file that is gone.
    std::ofstream(copy / "MoreGames_Vertical/YoungChildrenLearnDT", std::ios::binary) << CH::Encode("{}");
    restart(copy);
    // Without the purge, lists already loaded could stand in for the damaged files and nothing
    // would be reported.
    MoreScene_Date::purgeInstance();
    // Has to stand before open(), during which the files are read and the messages logged. It
    // stays in force to the end of the test, so the portrait half counts in the same log.
    engine::ScopedLogCapture log;
    MoreScene* screen = open<MoreScene>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log.count("MoreGames/ChildrensGameDT: not Base64"), 1u);
    EXPECT_EQ(log.count("MoreGames/PuzzleGamesDT: the catalogue file cannot be read"), 1u);
    EXPECT_EQ(screen->currentView()->pageCount(), 0u);
    EXPECT_TRUE(dots().empty());
    // With no pages there is nothing to turn to; both arrows must still take a tap and leave no
    // dot lit.
    for (const char* arrow : {"nextPage", "proPage"}) tapNode(arrow);
    frames(6);
    EXPECT_EQ(highlighted(), "");
    // The learning games are whole: two pages and two dots.
    tapButton(sceneButton("YoungChildrenLearn"));
    EXPECT_EQ(dots().size(), 2u);
    tapButton(sceneButton("PuzzleGames"));
    EXPECT_TRUE(dots().empty());
    tapNode("Return");
    EXPECT_EQ(running()->name(), "below");

    // The portrait files: the learning file's root has no member.
    restart(copy);
    MoreScene_Date::purgeInstance();
    portrait();
    MoreScene_Vertical* vertical = open<MoreScene_Vertical>();
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(log.count("MoreGames_Vertical/YoungChildrenLearnDT: its root has no member"), 1u);
    tapButton(sceneButton("YoungChildrenLearn"));
    // A whole list has one item, the container with its cards; here even the container is absent.
    EXPECT_TRUE(vertical->currentList()->items().empty());
    tapNode("nextPage");
    // Longer than an arrow's scroll of about a second, so a movement would have ended and shown in
    // the percentage.
    advance(1.1f);
    EXPECT_EQ(vertical->currentList()->getVerticalPercent(), 0);
}

TEST_F(CatalogueScreensTest, ReturnPopsBackToTheSceneBelowOnce) {
    ASSERT_NE(open<MoreScene>(), nullptr);
    // Kept, so that it can be looked at once the popped screen is gone.
    engine::RefPtr<engine::Button> ret(sceneButton("Return"));
    tapButton(ret.get());
    EXPECT_EQ(running()->name(), "below");
    // The tapped button is left disabled, so a further tap cannot pop a second scene.
    EXPECT_FALSE(ret->isEnabled());
}

// ---- portrait ----

TEST_F(CatalogueScreensTest, PortraitListsHoldEveryEntryTopToBottomWithAllFirst) {
    portrait();
    MoreScene_Vertical* screen = open<MoreScene_Vertical>();
    ASSERT_NE(screen, nullptr);
    MoreScene_Date* data = MoreScene_Date::getInstance();
    struct Row {
        const char* list;
        std::vector<kit::game*>* entries;
    } rows[] = {{"all", data->getAllGame_V()},
                {"childrenGame", data->getChildrenGame_V()},
                {"puzzleGames", data->getPuzzleGames_V()},
                {"youngChildrenLearn", data->getYoungChildrenLearn_V()}};
    EXPECT_EQ(data->getAllGame_V()->size(), 9u + 10u + 22u);
    EXPECT_EQ(screen->currentList()->name(), "all");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        auto* list = dynamic_cast<MyListView*>(screen->getChildByName(row.list));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->contentSize(), (engine::Size{628.0f, 825.0f}));
        // The lists not chosen start at 3000; one that is swapped out later goes to 10000, as the
        // category test expects.
        EXPECT_FLOAT_EQ(list->positionX(), list == screen->currentList() ? 5.82f : 3000.0f);
        ASSERT_EQ(list->items().size(), 1u);
        engine::Node* container = list->items()[0];
        const float n = static_cast<float>(row.entries->size());
        // Each entry takes 134 points and a gap of 15, with 30 more for the whole: nine entries
        // give 1206 + 135 + 30 = 1371.
        const float height = 134.0f * n + 15.0f * n + 30.0f;
        EXPECT_FLOAT_EQ(container->contentSize().height, height);
        ASSERT_EQ(container->children().size(), row.entries->size());
        for (std::size_t i = 0; i < row.entries->size(); ++i) {
            engine::Node* card = container->children()[i];
            const engine::Size c = card->contentSize();
            const float fi = static_cast<float>(i);
            EXPECT_FLOAT_EQ(card->positionX(), c.width / 2 - 5.0f);
            // y grows upwards, so the offsets are taken from the container's top. For cards 134
            // high the first centre lies 107 below it and each further one 149 lower; the last of
            // nine is then at 1371 - 1299 = 72, its lower edge 5 above the bottom.
            EXPECT_FLOAT_EQ(card->positionY(), height - (fi * c.height + 15.0f * fi) - c.height / 2 - 40.0f);
            EXPECT_EQ(nameOf(card)->string().substr(0, 8), (*row.entries)[i]->name_en.substr(0, 8));
            EXPECT_FLOAT_EQ(nameOf(card)->maxLineWidth(), 250.0f);
            EXPECT_LE(nameOf(card)->contentSize().width, 250.0f);
            // The portrait download buttons carry the entry's index as their tag, where the
            // landscape ones carry it as their name.
            EXPECT_NE(card->getChildByTag(static_cast<int>(i)), nullptr);
        }
    }
}

TEST_F(CatalogueScreensTest, PortraitScrollArrowsMoveTenPercentWithinTheEnds) {
    portrait();
    MoreScene_Vertical* screen = open<MoreScene_Vertical>();
    ASSERT_NE(screen, nullptr);
    MyListView* list = screen->currentList();
    // The first two rows would overshoot, to 105 and -5, and must stop at the end. The two rows
    // that start at an end and push outwards must stay there.
    struct Row {
        float from;
        const char* arrow;
        int to;
    } rows[] = {{95, "nextPage", 100}, {5, "proPage", 0}, {50, "nextPage", 60}, {50, "proPage", 40},
                {100, "nextPage", 100}, {0, "proPage", 0}, {0, "nextPage", 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " " + row.arrow);
        list->jumpToPercentVertical(row.from);
        EXPECT_EQ(list->getVerticalPercent(), static_cast<int>(row.from));
        tapNode(row.arrow);
        advance(0.5f);  // half-way: moving, eased
        // Where the start is already the target, nothing is asked about whether the list is moving
        // half-way.
        if (static_cast<int>(row.from) != row.to) {
            EXPECT_TRUE(list->isAutoScrolling());
        }
        advance(0.55f);
        EXPECT_FALSE(list->isAutoScrolling());
        EXPECT_EQ(list->getVerticalPercent(), row.to);
    }
}

TEST_F(CatalogueScreensTest, PortraitCategoriesAndDownloads) {
    portrait();
    MoreScene_Vertical* screen = open<MoreScene_Vertical>();
    ASSERT_NE(screen, nullptr);
    MoreScene_Date* data = MoreScene_Date::getInstance();
    // The rows run in order from the opening list "all" and come back to it, so each tap changes
    // the list. "All" shows the puzzles' background.
    struct Row {
        const char* button;
        const char* list;
        const char* background;
        std::vector<kit::game*>* entries;
    } rows[] = {
        {"ChildrenGame", "childrenGame", "MoreGames_Vertical/Img/ChildrenGame_bg.png", data->getChildrenGame_V()},
        {"YoungChildrenLearn", "youngChildrenLearn", "MoreGames_Vertical/Img/YoungChildrenLearn_bg.png",
         data->getYoungChildrenLearn_V()},
        {"PuzzleGames", "puzzleGames", "MoreGames_Vertical/Img/PuzzleGames_bg.png", data->getPuzzleGames_V()},
        {"All", "all", "MoreGames_Vertical/Img/PuzzleGames_bg.png", data->getAllGame_V()},
    };
    // Grows by one address a row, because opened() keeps what earlier rows opened; a tap that
    // opened nothing or too much fails at once.
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // Taken before the tap, which replaces the current list, so that the list left behind can
        // be checked as well.
        MyListView* before = screen->currentList();
        tapButton(sceneButton(row.button));
        ASSERT_EQ(screen->currentList()->name(), row.list);
        EXPECT_FLOAT_EQ(screen->currentList()->positionX(), 5.82f);
        EXPECT_FLOAT_EQ(before->positionX(), before == screen->currentList() ? 5.82f : 10000.0f);
        EXPECT_FALSE(sceneButton(row.button)->isEnabled());
        EXPECT_EQ(pictureOf(dynamic_cast<engine::Sprite*>(running()->children()[0]->getChildByName("bg"))),
                  row.background);
        // The first card's download button: opens on release.
        engine::Node* button = screen->currentList()->items()[0]->children()[0]->getChildByTag(0);
        tapButton(button);
        expected.push_back((*row.entries)[0]->url_i);
        EXPECT_EQ(opened(), expected);
    }
    // A finger that comes down on a download button and scrolls the list opens nothing.
    engine::Node* button = screen->currentList()->items()[0]->children()[1]->getChildByTag(1);
    const engine::Size s = button->contentSize();
    const engine::Vec2 at = button->convertToWorldSpace({s.width / 2, s.height / 2});
    // The finger is let go 200 points above the button's centre, further than one card and its gap
    // (149), after ten steps that the list can take as a scroll.
    drag(at, {at.x, at.y + 200.0f}, 10);
    // Still the four addresses from the rows above.
    EXPECT_EQ(opened(), expected);
}

}  // namespace
