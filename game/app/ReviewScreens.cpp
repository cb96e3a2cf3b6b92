/*
 * Puts one lesson layer on a bare scene and gives it a way back. Each factory builds its layer
 * first and returns null if that fails; withWayBack() then makes the scene and installs the
 * handler that leaves through goHome().
 */
#include "game/app/ReviewScreens.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/lessons/TraceCoach.h"
#include "game/lessons/TraceHint.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/navigation/WayBack.h"

namespace game {
namespace {

// The handler keeps `mode` as a bare pointer and runs long after this call returns, so the text
// must outlive the scene, as the literals "1" and "2" do.
engine::Scene* withWayBack(engine::Node* layer, const char* mode) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    navigation::addWayBack(scene, [mode](engine::Button* home, engine::TouchEventType type) {
        if (type != engine::TouchEventType::Ended || !home || !home->isEnabled()) return;
        feedback::playTouchSound(feedback::TouchSound::Tap);
        PresentationModeAndFollowDrawing::goHome(home, mode);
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
