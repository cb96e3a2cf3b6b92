#include "game/app/ReviewScreens.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/lessons/TraceCoach.h"
#include "game/lessons/TraceHint.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"

namespace game {
namespace {

constexpr const char* kTag = "review";

// The lesson screen's Home: the selector in `mode` on the stored category.
void goHome(engine::Button* home, const char* mode) {
    feedback::playTouchSound(feedback::TouchSound::Tap);
    engine::Scene* selector = navigation::selectorSceneOnStoredCategory(mode);
    engine::Stage* stage = engine::hasContext() ? engine::context().stage : nullptr;
    if (!selector || !stage) {
        DL_LOGW(kTag, "Home: the picture selector (mode %s) could not be built; the lesson stays", mode);
        return;
    }
    home->setEnabled(false);
    ShowGoogleAdv::showGoogle();
    stage->replaceScene(selector);
}

engine::Scene* withWayBack(engine::Node* layer, const char* mode) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    navigation::addWayBack(scene, [mode](engine::Button* home, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended && home && home->isEnabled()) goHome(home, mode);
    });
    return scene;
}

}  // namespace

engine::Scene* demonstrationReviewScene(const std::string& picture) {
    PresentationModeGame* demo = PresentationModeGame::createScene(picture);
    return demo ? withWayBack(demo, "1") : nullptr;
}

engine::Scene* traceReviewScene(const std::string& picture) {
    FollowDrawing* trace = FollowDrawing::createScene(picture);
    if (!trace) return nullptr;
    TraceHint::attachTo(trace);
    TraceCoach::attachTo(trace);
    return withWayBack(trace, "2");
}

}  // namespace game
