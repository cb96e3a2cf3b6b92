/*
 * Holds back screens until the download packs they need are in. A wrapped route goes through
 * gated(), which either builds its screen at once or returns a PackWait scene that asks for the
 * packs, polls them and then gives way to the screen. The packs' state lives in JavaScript, so the
 * C++ side passes only names through the two EM_JS calls and waits by asking again, with no
 * callback from the page. gateRoutesOnPacks() has to run after the navigation table is filled,
 * because it copies that table into gInner for the wrapped routes to call.
 */
#include "platform/web/WebPacks.h"

#include <emscripten.h>

#include <utility>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timing/Scheduler.h"
#include "engine/ui/Button.h"
#include "game/app/LoadingLayer.h"
#include "game/kit/BackKey.h"
#include "game/navigation/Routes.h"

// shell-pre.js keeps the packs' state (Module.dlPacks).
EM_JS(int, dl_web_pack_ready, (const char* name), {
    var packs = Module['dlPacks'];
    return packs && packs.ready(UTF8ToString(name)) ? 1 : 0;
});
// Without Module.dlPacks a request does nothing and dl_web_pack_ready answers 0, so whoever waits
// keeps waiting.
EM_JS(void, dl_web_pack_want, (const char* name, int urgent), {
    var packs = Module['dlPacks'];
    if (packs) packs.want(UTF8ToString(name), urgent !== 0);
});

namespace platform {
namespace {

constexpr const char* kTag = "web";
constexpr const char* kWaitPicture = "web/wait.png";
constexpr const char* kHomePicture = "res/Img/UI/homeBtn_r.png";
constexpr const char* kHomePressedPicture = "res/Img/UI/homeBtn_c.png";
constexpr float kPollSeconds = 0.1f;


// The wait screen: the page's dark blue, the wait picture (an hourglass) turning over and
// over in the middle, Home in its corner. Polls its packs and opens its screen once they are in.
class PackWait : public engine::Scene {
public:
    static PackWait* create(std::vector<std::string> packs, std::function<engine::Scene*()> build) {
        auto* wait = new PackWait(std::move(packs), std::move(build));
        return engine::finishCreate(wait, wait->init());
    }

    bool init() override {
        if (!Scene::init()) return false;
        const engine::Size size = engine::context().stage->visibleSize();
        addChild(engine::ColorLayer::create(engine::Color4B{0x1d, 0x2b, 0x53, 0xff}));
        if (engine::Sprite* picture = engine::Sprite::create(kWaitPicture)) {
            picture->setPosition(size.width / 2.0f, size.height / 2.0f);
            // One round is 0.6 s at rest and 0.6 s turning by 180 degrees, so the picture is
            // upright again after two rounds, 2.4 s.
            engine::RotateByAngle* tip = engine::RotateByAngle::create(0.6f, 180.0f);
            picture->runAction(engine::RepeatEndlessly::create(
                engine::InSequence::create(engine::Wait::create(0.6f), engine::SineEaseInOut::create(tip))));
            addChild(picture);
        }
        if (engine::Button* home = engine::Button::create(kHomePicture, kHomePressedPicture)) {
            home->setName("Home");
            // Measured from the top left corner with y up: on a stage 640 high this is (70, 570).
            home->setPosition(70.0f, size.height - 70.0f);
            home->setTouchHandler([this](engine::Button* button, engine::TouchEventType type) {
                if (type != engine::TouchEventType::Ended) return;
                button->setEnabled(false);
                toMainMenu();
            });
            addChild(home, 1);
        }
        kit::onBackKey(this, [this] { toMainMenu(); });
        wantPacks(packs_, true);
        schedule([this](float) { poll(); }, kPollSeconds, "packs");
        return true;
    }

private:
    PackWait(std::vector<std::string> packs, std::function<engine::Scene*()> build)
        : packs_(std::move(packs)), build_(std::move(build)) {}

    // Once: a second tap or Back before the menu takes over changes nothing.
    void toMainMenu() {
        if (leaving_) return;
        leaving_ = true;
        unschedule("packs");
        if (engine::Scene* menu = navigation::mainMenuScene()) engine::context().stage->replaceScene(menu);
    }

    void poll() {
        if (leaving_ || !packsReady(packs_)) return;
        // Set before build_() runs, and polling stops too, so the screen is built at most once.
        leaving_ = true;
        unschedule("packs");
        engine::Scene* next = build_();
        if (!next) {
            DL_LOGW(kTag, "the screen waited for could not be built (see above): back to the main menu");
            // toMainMenu() returns at once while the flag is set, so it is cleared here to let the
            // fallback through.
            leaving_ = false;
            toMainMenu();
            return;
        }
        engine::context().stage->replaceScene(next);
    }

    std::vector<std::string> packs_;
    // Runs long after the route call has returned if the packs are slow, so whatever it captures
    // must be held by value, as the gated routes do with their arguments.
    std::function<engine::Scene*()> build_;
    // Set by whichever way out comes first, poll() or toMainMenu(), so that the two never both
    // replace the scene.
    bool leaving_ = false;
};

// The screen `build` makes, now when its packs are in, else the wait screen for it.
engine::Scene* gated(std::vector<std::string> packs, std::function<engine::Scene*()> build) {
    if (packsReady(packs)) return build();
    std::string names;
    // {"screens", "font"} becomes "screens, font".
    for (const std::string& p : packs) names += (names.empty() ? "" : ", ") + p;
    DL_LOGI(kTag, "waiting for the pack(s) %s", names.c_str());
    return PackWait::create(std::move(packs), std::move(build));
}

// The table's own routes, which the gated ones call.
navigation::Routes gInner;

}  // namespace

const std::vector<std::string>& downloadPacks() {
    static const std::vector<std::string> packs = {
        "menu", "selector", "screens", "lesson-classification1", "lesson-classification2", "lesson-classification3",
        "lesson-classification4", "lesson-classification5", "lesson-classification6", "font"};
    return packs;
}

// "classification2" gives {"screens", "lesson-classification2"}; the result must match the names
// in downloadPacks().
std::vector<std::string> lessonPacks(const std::string& category) { return {"screens", "lesson-" + category}; }

// Stops at the first pack that is missing; an empty list counts as ready.
bool packsReady(const std::vector<std::string>& packs) {
    for (const std::string& p : packs)
        if (!dl_web_pack_ready(p.c_str())) return false;
    return true;
}

void wantPacks(const std::vector<std::string>& packs, bool urgent) {
    for (const std::string& p : packs) dl_web_pack_want(p.c_str(), urgent ? 1 : 0);
}

void gateRoutesOnPacks() {
    // Copied before the gated table is installed, so the lambdas reach the plain routes here
    // without capturing them. A second call would copy the gated routes instead, and they would
    // then call themselves without end.
    gInner = navigation::routes();
    // Starts as a full copy: a route that is empty stays empty, and one not wrapped below passes
    // through unchanged.
    navigation::Routes gatedRoutes = gInner;
    if (gInner.mainMenu) gatedRoutes.mainMenu = [] { return gated({"menu"}, [] { return gInner.mainMenu(); }); };
    if (gInner.selector)
        gatedRoutes.selector = [](const std::string& mode) {
            return gated({"selector"}, [mode] { return gInner.selector(mode); });
        };
    if (gInner.selectorOnStoredCategory)
        gatedRoutes.selectorOnStoredCategory = [](const std::string& mode) {
            return gated({"selector"}, [mode] { return gInner.selectorOnStoredCategory(mode); });
        };
    if (gInner.freeDrawing)
        gatedRoutes.freeDrawing = [] { return gated({"screens"}, [] { return gInner.freeDrawing(); }); };
    if (gInner.gallery)
        gatedRoutes.gallery = [] { return gated({"screens", "font"}, [] { return gInner.gallery(); }); };
    if (gInner.grownUpsCorner)
        gatedRoutes.grownUpsCorner = [] { return gated({"screens"}, [] { return gInner.grownUpsCorner(); }); };
    if (gInner.lesson)
        gatedRoutes.lesson = [](const std::string& picture, navigation::LessonStart start) {
            // The category is read at each call, not when the table is wrapped, so the packs are
            // those of the category stored as the screen is asked for.
            return gated(lessonPacks(navigation::storedCategory()),
                         [picture, start] { return gInner.lesson(picture, start); });
        };
    if (gInner.colouring)
        gatedRoutes.colouring = [](const std::string& picture, bool openedFromTrace) {
            return gated(lessonPacks(navigation::storedCategory()),
                         [picture, openedFromTrace] { return gInner.colouring(picture, openedFromTrace); });
        };
    navigation::setRoutes(gatedRoutes);
}

void prefetchPacksAfterLogo(engine::Engine& engine) {
    engine::Stage* stage = &engine.stage();
    // Tied to no node, so the check survives scene changes; the null target and the name together
    // are the key that ends it below.
    engine.services().scheduler->schedule(nullptr, "web-prefetch", [stage](float) {
        engine::Scene* running = stage->runningScene();
        // With no scene yet, or still the loading layer, it looks again in 0.25 s. A PackWait
        // scene passes as a first screen, and it has already made its urgent request in init().
        if (!running || dynamic_cast<LoadingLayer*>(running)) return;
        DL_LOGI(kTag, "the first screen shows: the other packs download in the background");
        wantPacks(downloadPacks(), false);
        engine::context().scheduler->unschedule(nullptr, "web-prefetch");
    }, 0.25f);
}

void whenPacksReady(const std::vector<std::string>& packs, std::function<void()> then) {
    // emscripten_async_call takes a plain function pointer, so the poll lambda can capture nothing
    // and finds its request in these statics.
    static std::vector<std::string> wanted;
    static std::function<void()> waiting;
    wanted = packs;
    waiting = std::move(then);
    wantPacks(wanted, true);
    static void (*poll)(void*) = [](void*) {
        if (!packsReady(wanted)) {
            emscripten_async_call(poll, nullptr, 100);
            return;
        }
        // Moved out before the call, so `then` may itself call whenPacksReady() without
        // overwriting the function that is running.
        std::function<void()> run = std::move(waiting);
        run();
    };
    // The first check runs right here: with the packs in, `then` is called before this function
    // returns.
    poll(nullptr);
}

}  // namespace platform
