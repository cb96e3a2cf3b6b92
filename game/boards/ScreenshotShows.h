// ScreenshotShows: the gallery of saved pictures.
//
// One page per saved picture (SavedPictures::list()), full screen, in the order they
// were saved; the arrows and a swipe turn the pages (an arrow is hidden where it cannot
// turn: on the first or last page, in an empty gallery; both stand beside the saved
// board's paper, on the side away from its palette, mirrored in the left-handed
// layout), and the home button (or the
// Back key) goes to the main menu through a 1-second cross-fade. The delete button on a
// page first asks (DeleteQuestion, with the picture shown small): only the tick blinks
// the page once (0.2 s) and then deletes the picture and its page; the cross and Back
// keep it. An empty gallery shows a big button "draw" that opens the free drawing
// board. Opening it stores the empty text under "New".
//
// Two small buttons at the top right are for the grown-ups, behind the grown-ups' check:
// "exportPage" copies the picture shown, "exportAll" every picture of the gallery, out
// of the game (game/host/ExportPicture.h: the pictures folder on the desktop, a download
// in the browser, the share sheet on Android); the saved files stay as they are. A
// message at the top ("exportMessage", its label "exportText") says for 5 seconds where
// they went (or that they could not go), and so does the log.
// A page whose picture has its strokes kept beside it ("N.strokes", StrokesFile) gets
// a play button ("play", in the top-left corner; none for a blank drawing, whose
// strokes hold no paint) once its
// picture loads: it draws the drawing again over the page (boards::StrokeReplay),
// which stays until the page leaves the window. A strokes file that does not read
// gives no button and one log line; the picture is never changed.
//
// A page is a Layout of the visible size tagged with the picture's number, holding the
// picture "namePathPng" (anchor (0, 0) at (0, 0)) and a menu with the delete item
// (tag = number) 20 points from the left and 15 from the bottom. A page named "1" is
// being deleted; a second press on its delete button does nothing.
//
// The gallery holds a child's whole history, so it loads lazily: the listing only
// looks at each file (a damaged one gets no page and is never changed), and only the
// shown page and its two neighbours have their texture; a page that leaves that window
// gives its texture back (sprite and texture cache). The shown page loads at once when
// the gallery opens, the neighbours on the texture cache's worker. A picture that
// turns out not to decode loses its page (logged once; the file stays, and later
// visits leave it out until it changes). A delete that fails (a read-only folder)
// leaves the page in place and logs why.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Layout;
class MenuImageItem;
class PageView;
class Ref;
class Scene;
class Sprite;
class Texture2D;
}  // namespace engine

class DeleteQuestion;

namespace boards {
struct SavedStrokes;
class StrokeReplay;
}  // namespace boards

class ScreenshotShows : public engine::Layer {
public:
    // A new scene holding a new gallery (a scene without it when the gallery does not
    // initialise).
    static engine::Scene* createScene();
    // The gallery layer, autoreleased; null when it does not initialise.
    static ScreenshotShows* create();
    ~ScreenshotShows() override;

    bool init() override;
    std::string_view typeName() const override { return "ScreenshotShows"; }

    // Builds a page for every listed picture and loads the first page's picture (and,
    // on the worker, its neighbour's). `count` is "saveDraw"; pictures numbered past it
    // (the settings were lost while the files stayed) are shown too, and logged.
    void allShow(int count);

    // Next, previous and home buttons; each acts on "ended".
    void nextBtn(engine::Ref* sender, engine::TouchEventType type);
    void shangBtn(engine::Ref* sender, engine::TouchEventType type);
    void returnBtn(engine::Ref* sender, engine::TouchEventType type);
    // A delete item was activated: asks whether to delete its page's picture.
    void removePageBtn(engine::Ref* sender);
    // The empty gallery's "draw" button; acts on "ended".
    void drawBtn(engine::Ref* sender, engine::TouchEventType type);
    // The export buttons ("exportPage", "exportAll"); act on "ended", behind the check.
    void exportBtn(engine::Ref* sender, engine::TouchEventType type);
    // Exports the pictures of these numbers now (no check); returns how many went.
    int exportPictures(const std::vector<int>& numbers);
    static constexpr float kMessageSeconds = 5.0f;

    // The arrows' centres: this far from the canvas's right edge (the middle of the
    // column right of a saved board's paper, whose frame ends at x 904), this far above
    // (previous) and below (next) its middle: 20 points between their 120-point boxes.
    static constexpr float kArrowColumnFromRight = 116.0f;
    static constexpr float kArrowFromMiddle = 70.0f;

    // The play button's box keeps this far from the page's left and top edges: the
    // corner that a saved picture leaves empty in either hand (off both boards' frames,
    // above a right-handed palette, which ends 140 points below the top), clear of the
    // left-handed arrows under it and of the export message beside it. It stays there
    // in both hands, like the delete button below it.
    static constexpr float kPlayFromEdge = 20.0f;

    static constexpr float kBlinkTime = 0.2f;
    static constexpr float kFadeTime = 1.0f;
    // The delete question lies above the pages and the buttons.
    static constexpr int kQuestionZ = 10;

    // ---- for tests and reviews ----
    engine::PageView* pageView() const { return pageView_; }
    // The picture numbers of the pages, in page order.
    std::vector<int> pageNumbers() const;
    // The picture numbers whose texture the gallery holds now (loaded or on its way).
    std::vector<int> residentNumbers() const;
    // The replay running (or finished) on page `number`, or null.
    boards::StrokeReplay* replayOn(int number) const;
    // Starts the replay of page `number`'s drawing; false when it has none.
    bool playReplay(int number);
    // The open delete question, or null.
    DeleteQuestion* question() const { return question_; }

private:
    ScreenshotShows() = default;

    enum class Load { Idle, Loading, Shown };
    struct Slot {
        std::string path;
        engine::Layout* page = nullptr;    // owned by the page view
        engine::Sprite* picture = nullptr;  // owned by the page
        Load state = Load::Idle;
        bool strokesLooked = false;                    // N.strokes was read once
        std::shared_ptr<boards::SavedStrokes> strokes;  // read whole, else null
        boards::StrokeReplay* replay = nullptr;         // owned by the page
    };
    // Reads the page's strokes (once) and gives it its play button when they read.
    void offerReplay(int number, Slot& slot);

    engine::Layout* makePage(int number);
    // Gives the pages around the current one their texture and takes it from the rest.
    void updateWindow();
    void load(int number, Slot& slot, bool now);
    void loaded(int number, engine::Texture2D* texture);
    void unload(Slot& slot);
    // The picture turned out not to decode: its page goes, its file stays.
    void dropDamaged(int number, bool refresh);
    engine::Layout* pageTagged(int number) const;
    void blinkAndDelete(engine::Layout* page);
    void deletePage(engine::Layout* page);
    // The arrows where they can turn a page, "draw" when there is no page.
    void updateButtons();
    void playClick();

    engine::PageView* pageView_ = nullptr;
    engine::Button* next_ = nullptr;
    engine::Button* previous_ = nullptr;
    engine::Button* draw_ = nullptr;
    engine::Button* exportPage_ = nullptr;
    engine::Button* exportAll_ = nullptr;
    void showMessage(const std::string& text);
    DeleteQuestion* question_ = nullptr;  // a child while it is open
    engine::Size visibleSize_;
    std::map<int, Slot> slots_;
    bool opening_ = false;
    // Loads finishing on the worker reach this gallery only while it lives.
    std::shared_ptr<ScreenshotShows*> self_;
};
