#include "game/menus/ChildLock.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/menus/ParentalGate.h"
#include "game/settings/CornerSettings.h"

namespace {
bool gForced = false;

void endApp() {
    DL_LOGI("childlock", "the app ends");
    if (engine::hasContext() && engine::context().stage) engine::context().stage->end();
}
}  // namespace

void ChildLock::setForced(bool on) { gForced = on; }

bool ChildLock::isOn() { return gForced || corner::isOn(corner::kKioskKey); }

bool ChildLock::leave() {
    if (!isOn()) {
        endApp();
        return true;
    }
    engine::Scene* scene = engine::hasContext() && engine::context().stage ? engine::context().stage->runningScene() : nullptr;
    if (!scene) {
        endApp();  // nothing on screen to keep the child in
        return true;
    }
    DL_LOGI("childlock", "a way out was asked for: the grown-ups' check comes first");
    // In every build; a second close while the gate is up changes nothing.
    ParentalGate::require(endApp);
    return false;
}
