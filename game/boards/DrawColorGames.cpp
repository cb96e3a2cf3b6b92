/*
 * Puts together a colouring screen: strokes seen through a stencil, outline pictures above them,
 * and the controls from a scene file. init() takes the controls, settles the category and then
 * calls buildPicture(), which gives BoardCore its strokes, its paper box and a test for visible
 * paint. Each touch goes to the crayon or to the bucket, decided once when it begins, and both
 * draw into the same StrokeStack. fillAt() and paintShowsAt() share one FillRegions, made on first
 * use. A replay runs the same init() with input, voice and controls switched off.
 */
#include "game/boards/DrawColorGames.h"

#include <cmath>

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/input/TouchHandlers.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/boards/SavedPictures.h"
#include "game/feedback/Celebration.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"
#include "game/settings/LeftHand.h"
#include "game/voice/Speaker.h"
#include "lesson-format/LessonPaths.h"
#include "lesson-format/Placements.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "colour";
constexpr const char* kSceneFile = "res/DrawColorLayer.csb";
// The pen is drawn above everything.
constexpr float kPenGlobalZ = 1000.0f;
// The area image's place (its lower-left corner), and the outline's (its centre and
// scale), where the lesson pictures are made to line up.
constexpr lessonformat::Placement kArea = lessonformat::colouringAreaPlacement();
constexpr lessonformat::Placement kOutline = lessonformat::lineDrawingPlacement();

// A lesson-format point as an engine point (the lessons' canvasPoint; the boards do not
// include the lessons).
constexpr engine::Vec2 onCanvas(lessonformat::Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

engine::Scene* DrawColorGames::createScene(std::string name) { return createScene(std::move(name), false); }

engine::Scene* DrawColorGames::createScene(std::string name, bool openedFromTrace) {
    DrawColorGames* board = build(std::move(name), openedFromTrace);
    if (!board) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(board);
    return scene;
}

DrawColorGames* DrawColorGames::build(std::string name, bool openedFromTrace) {
    auto* board = new DrawColorGames();
    // These fields have to be set before init() runs, because it builds the picture's paths from
    // the name and decides on the celebration from the flag.
    board->pictureName_ = std::move(name);
    board->openedFromTrace_ = openedFromTrace;
    return engine::finishCreate(board, board->init());
}

DrawColorGames* DrawColorGames::createReplay(std::string category, std::string name) {
    auto* board = new DrawColorGames();
    board->pictureName_ = std::move(name);
    board->category_ = std::move(category);
    // Set before init(), so that it registers no touch listener and keeps the category given here;
    // otherwise the stored setting "type_" would replace it.
    board->replay_ = true;
    return engine::finishCreate(board, board->init());
}

DrawColorGames::~DrawColorGames() = default;

bool DrawColorGames::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();
    visibleSize_ = services.stage ? services.stage->visibleSize() : engine::Scene::visibleSize();

    if (!replay_) {
        engine::TouchHandlers touches = engine::touchHandlersOf(this);
        // A cancelled touch goes straight to BoardCore whichever tool began it. bucketTouch_ may
        // keep its old value, since onTouchBegan() assigns it anew for the next touch.
        touches.cancelled = [this](const engine::Touch&) { core_.touchCancelled(); };
        engine::listenToTouches(this, true, std::move(touches));
    }

    // Only the actions that need this class are registered here. "Return" and "remove" are wired
    // to btnEvent() by takeButton() as well, and reach BoardCore that way.
    core_.onButton("Save", [this](engine::Button* b) { save(b); });
    core_.onButton("Home", [this](engine::Button* b) { goHome(b); });
    core_.onButton("Fill", [this](engine::Button*) { chooseBucket(!bucketChosen_); });
    engine::Sprite* pen = nullptr;
    sceneRoot_ = engine::loadSceneNode(kSceneFile);
    if (sceneRoot_) {
        addChild(sceneRoot_);
        // Left-handed: the controls change sides; the picture stays where it is.
        corner::mirrorForLeftHand(sceneRoot_, {"Home", "Save", "Return", "remove", "Fill"}, {"penNode"});
        home_ = takeButton(sceneRoot_, "Home");
        save_ = takeButton(sceneRoot_, "Save");
        undo_ = takeButton(sceneRoot_, "Return");
        clear_ = takeButton(sceneRoot_, "remove");
        bucket_ = takeButton(sceneRoot_, "Fill");
        pen = kit::namedChildAs<engine::Sprite>(sceneRoot_, "Pen", kSceneFile);
        core_.colourButtons().take(kit::namedChild(sceneRoot_, "penNode", kSceneFile), kTag);
    }
    if (replay_) {
        // Shown as a saved picture: no way out of its own.
    } else if (home_) {
        // Back is the way Home goes (not while a save hides the controls).
        kit::onBackKey(this, [this] {
            if (kit::tappable(home_)) btnEvent(home_, engine::TouchEventType::Ended);
        });
    } else {
        // The mode digits repeat the choice made in goHome(); a change to one needs the same
        // change in the other.
        const std::string leadsTo = std::string("the picture selector in mode ") + (openedFromTrace_ ? "1" : "3");
        home_ = navigation::keepWayBack(
            this, kTag, kSceneFile, sceneRoot_ ? "has no \"Home\" button" : "could not be built", leadsTo.c_str(),
            [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
    }
    if (!pen) {
        // An empty stand-in (the lookup logged the missing one): the pen is not shown,
        // touches still paint.
        pen = engine::Sprite::create();
        addChild(pen);
    }
    pen->setGlobalZOrder(kPenGlobalZ);
    core_.setPen(pen);

    // The category must be known before buildPicture(), which forms every picture path from it.
    // Without a settings service it is empty.
    if (!replay_) category_ = services.settings ? services.settings->getString("type_") : std::string();
    buildPicture();
    if (replay_) {
        core_.pen()->setVisible(false);
        for (engine::Node* control : controls()) control->setVisible(false);
        return true;
    }
    if (openedFromTrace_) celebrateFinishedTrace();
    Speaker::sayNext(lessonformat::voiceColourKey(category_, pictureName_));
    return true;
}

void DrawColorGames::celebrateFinishedTrace() {
    feedback::Celebration::burst(this, onCanvas(kOutline.position));
}

void DrawColorGames::celebrateSave(engine::RenderTarget& picture) {
    feedback::Celebration::saveFlash(this, picture.texture(), visibleSize_);
}

// Returns null for a missing button, which the callers store as it is: controls() leaves nulls out
// and chooseBucket() checks for one before changing the picture.
engine::Button* DrawColorGames::takeButton(engine::Node* root, const char* name) {
    auto* button = kit::namedChildAs<engine::Button>(root, name, kSceneFile);
    if (!button) return nullptr;
    button->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
    return button;
}

void DrawColorGames::buildPicture() {
    // The stencil: the area image, whose lower-left corner sits at the clipper's origin;
    // only its pixels with alpha above 0 let paint through.
    const std::string areaPath = lessonformat::colouringArea(category_, pictureName_);
    engine::Node* stencil = engine::Sprite::create(areaPath);
    if (!stencil) {
        DL_LOGW(kTag, "no colouring area %s: paint stays inside the picture's box", areaPath.c_str());
        stencil = engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255}, static_cast<float>(kArea.width),
                                             static_cast<float>(kArea.height));
    }
    // With its lower-left corner on the clipper's origin, the stencil shares the strokes'
    // coordinates: a spot 30 to the right of the area's corner and 20 above it is (30, 20) for the
    // strokes, the paper box and the fill regions alike. Moving one of them alone would shift the
    // paint against the picture.
    stencil->setAnchorPoint({0.0f, 0.0f});
    clipper_ = engine::ClippingNode::create(stencil);
    clipper_->setInverted(false);
    clipper_->setAlphaThreshold(0.0f);
    clipper_->setPosition(onCanvas(kArea.bottomLeft()));
    addChild(clipper_);
    auto* strokes = engine::StrokeStack::create();
    clipper_->addChild(strokes);
    core_.setStrokes(strokes);
    // The picture's box, in the strokes' coordinates: a tap outside it leaves no dot, nor
    // does one inside it where the area lets no paint through or the outline covers it.
    core_.setPaper(stencil->boundingBox());
    core_.setPaintShows([this](engine::Vec2 at, float radius) { return paintShowsAt(at, radius); });

    // The outline above the paint: the line drawing, else the group pictures that exist.
    auto place = [this](engine::Sprite* part) {
        part->setPosition(onCanvas(kOutline.position));
        part->setScale(static_cast<float>(kOutline.scale));
        part->setColor(engine::Color3B{0, 0, 0});
        addChild(part);
        outline_.push_back(part);
    };
    const std::string linePath = lessonformat::lineDrawing(category_, pictureName_);
    if (engine::Sprite* line = engine::Sprite::create(linePath)) {
        place(line);
        // Group pictures are tried only when the line drawing is missing, so the two are never
        // shown together.
        return;
    }
    std::string shown;
    // Gaps in the numbering are allowed: with only pieces 1 and 3 present, both are placed and the
    // log lists "1, 3".
    for (int i = 1; i <= 4; ++i) {
        if (engine::Sprite* part = engine::Sprite::create(lessonformat::piece(category_, pictureName_, i))) {
            place(part);
            shown += (shown.empty() ? "" : ", ") + std::to_string(i);
        }
    }
    if (shown.empty())
        DL_LOGW(kTag, "no outline %s nor any group picture: nothing lies above the paint", linePath.c_str());
    else
        DL_LOGI(kTag, "no outline %s: group pictures %s stand in for it", linePath.c_str(), shown.c_str());
}

bool DrawColorGames::onTouchBegan(const engine::Touch& touch) {
    // The tool is fixed for the whole touch. If the bucket were switched while a finger is down,
    // reading bucketChosen_ in the later events would send BoardCore the end of a crayon stroke it
    // never began, or leave a begun one open.
    bucketTouch_ = bucketChosen_;
    if (bucketTouch_)
        core_.bucketBegan(touch.location(), [this](engine::Vec2 at, engine::Color4F colour) { fillAt(at, colour); });
    else
        core_.touchBegan(touch.location(), kPaintRadius);
    return true;
}

void DrawColorGames::onTouchMoved(const engine::Touch& touch) {
    if (bucketTouch_) {
        // The pen still follows the finger; a fill's touch paints nothing more.
        if (engine::Sprite* pen = core_.pen(); pen && pen->parent())
            pen->setPosition(pen->parent()->convertToNodeSpace(touch.location()));
        return;
    }
    core_.touchMoved(touch.location(), touch.delta());
}

void DrawColorGames::onTouchEnded(const engine::Touch& /*touch*/) {
    // fillAt() draws a whole fill in one call, so a bucket touch has no stroke left to finish and
    // closes through the cancel path.
    if (bucketTouch_) core_.touchCancelled();
    else core_.touchEnded();
    bucketTouch_ = false;
}

void DrawColorGames::chooseBucket(bool chosen) {
    bucketChosen_ = chosen;
    // Making the regions now puts the work on the tap that chooses the bucket instead of on the
    // first fill. The result is not needed here.
    if (chosen) fillRegions();
    if (!bucket_) return;
    // Chosen, the bucket keeps its pressed look.
    bucket_->loadNormalPicture(chosen ? "res/Img/Board/fill_c.png" : "res/Img/Board/fill_r.png");
}

const boards::FillRegions& DrawColorGames::fillRegions() {
    if (regionsMade_) return regions_;
    // Set before the attempt, so a picture that yields no regions is not read again and its
    // warning is logged once. Nothing resets it: the category and the name must be final before
    // the first call.
    regionsMade_ = true;
    engine::Context& services = engine::context();
    auto full = [&](const std::string& relative) {
        return services.files ? services.files->fullPathForFilename(relative) : relative;
    };
    const std::string area = lessonformat::colouringArea(category_, pictureName_);
    const std::string line = lessonformat::lineDrawing(category_, pictureName_);
    std::string error;
    regions_ = boards::FillRegions::forPicture(full(area), full(line), &error);
    // An error text alone does not mean failure. Empty regions leave the bucket without effect,
    // while an error beside usable regions only means that the line drawing did not divide the
    // area.
    if (regions_.empty())
        DL_LOGW(kTag, "no fill regions for %s (%s): the bucket fills nothing", area.c_str(), error.c_str());
    else if (!error.empty())
        DL_LOGW(kTag, "fill regions of %s without its line drawing (%s): the area is one region", area.c_str(),
                error.c_str());
    return regions_;
}

bool DrawColorGames::paintShowsAt(engine::Vec2 at, float radius) {
    const boards::FillRegions& regions = fillRegions();
    if (regions.empty()) return true;
    // Checks the square of cells around the spot and keeps those whose centre lies within the
    // radius. For (10.2, 7.5) and radius 5 the columns run from 5 to 15: the centre of cell (5, 7)
    // is 4.7 away and counts, that of cell (15, 7) is 5.3 away and does not. Near the picture's
    // edge the square reaches past it, to column -3 for a spot at x = 2, so labelOf() is also
    // asked about cells outside.
    const int reach = static_cast<int>(std::ceil(radius));
    const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const engine::Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            if ((centre - at).length() <= radius && regions.labelOf(x, y) != 0) return true;
        }
    return false;
}

bool DrawColorGames::fillAt(engine::Vec2 at, engine::Color4F colour) {
    engine::StrokeStack* strokes = core_.strokes();
    if (!strokes) return false;
    const boards::FillRegions& regions = fillRegions();
    const int region = regions.regionAt(at);
    if (!region) return false;
    // Both checks for a missing region or stroke stack come first, so a tap that fills nothing
    // leaves no empty stroke for undo to step through.
    strokes->beginStroke(colour, kFillRunRadius);
    for (const boards::FillRegions::Run& run : regions.runsOf(region)) {
        const float y = static_cast<float>(run.y) + 0.5f;
        // x1 is one past the run's last cell. A run with x0 = 4, x1 = 9 and y = 3 goes from (4.5,
        // 3.5) to (8.5, 3.5), the centres of cells 4 and 8. A run of one cell has both ends at the
        // same point.
        strokes->addSegment({static_cast<float>(run.x0) + 0.5f, y}, {static_cast<float>(run.x1) - 0.5f, y});
    }
    feedback::playTouchSound(feedback::TouchSound::Tap);
    return true;
}

void DrawColorGames::btnEvent(engine::Ref* sender, engine::TouchEventType type) { core_.buttonEvent(sender, type); }

// Lists the buttons that exist, for init() to hide in a replay and for save() to keep out of the
// picture. home_ may be the one made by keepWayBack(), which is then covered too.
std::vector<engine::Node*> DrawColorGames::controls() const {
    std::vector<engine::Node*> nodes;
    for (engine::Node* n : {static_cast<engine::Node*>(home_), static_cast<engine::Node*>(save_),
                            static_cast<engine::Node*>(undo_), static_cast<engine::Node*>(clear_),
                            static_cast<engine::Node*>(bucket_)})
        if (n) nodes.push_back(n);
    return nodes;
}

void DrawColorGames::save(engine::Button* sender) {
    // Everything of the board is in the picture except the pen and the controls.
    SavedPictures::save(this, visibleSize_, sender, core_.pen(), controls(), {},
                        [this](engine::RenderTarget& picture) { celebrateSave(picture); }, core_.strokes(),
                        "colour " + category_ + " " + pictureName_);
}

void DrawColorGames::goHome(engine::Button* sender) {
    // The selector scene is built before the board is asked to leave, so a failure ends in the
    // warning with the board still in place.
    const std::string mode = openedFromTrace_ ? "1" : "3";
    // The selector shows the category this picture came from.
    if (!core_.leaveFor(sender, navigation::selectorSceneOnStoredCategory(mode)))
        DL_LOGW(kTag, "Home: the picture selector (mode %s) could not be built; the board stays", mode.c_str());
}

void DrawColorGames::describe(engine::StateWriter& out) const {
    Layer::describe(out);
    out.text("picture", pictureName_);
    out.boolean("openedFromTrace", openedFromTrace_);
}
