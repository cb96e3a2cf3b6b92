#include "game/app/AppDelegate.h"

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "engine/store/Settings.h"
#include "game/app/LoadingLayer.h"
#include "game/app/ReviewScreens.h"
#include "game/app/ScreenRoutes.h"
#include "game/app/StartScreen.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/kit/MoreScene.h"
#include "game/kit/MoreScene_Vertical.h"
#include "game/menus/ChildLock.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "game/settings/CornerSettings.h"

#include <fstream>
#include <sstream>

namespace {

constexpr engine::Size kDesignSize{1136.0f, 640.0f};
constexpr float kFrameInterval = 1.0f / 60.0f;

// `--view FILE`: the scene file's node tree on an empty scene, playing the file's
// timeline (looped) when it has one. FILE is a path on disk, or else a resource name.
// Null (logged) when it cannot be read or built.
engine::Scene* createViewerScene(const std::string& file) {
    engine::SceneFileContents contents;
    engine::FileReadResult text = engine::readRegularFile(file);
    if (text.bytes) {
        contents = engine::readSceneText(*text.bytes, file, engine::SceneParts::NodesAndAnyTimeline);
    } else if (text.fault != engine::FileReadFault::Missing) {
        DL_LOGE("launch", "--view: %s", text.message.c_str());
        return nullptr;
    } else {
        contents = engine::readSceneFile(file, engine::SceneParts::NodesAndAnyTimeline);
    }
    engine::RefPtr<engine::Node> root = contents.root;
    if (root && contents.timeline) {
        engine::Timeline* timeline = engine::Timeline::create(contents.timeline);
        root->runAction(timeline);
        timeline->playAll(true);
    }
    if (!root) {
        DL_LOGE("launch", "--view: no node tree could be read from '%s'", file.c_str());
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root.get());
    return scene;
}

// `--open more` / `--open more-vertical`: the catalogue pushed over an empty scene, so
// that its close button pops back to it. The portrait screen gets a portrait canvas
// (640 x 1136), as on the phones it was made for.
engine::Scene* createCatalogueStart(bool portrait) {
    engine::Stage* stage = engine::context().stage;
    if (portrait) stage->setDesignResolution({640.0f, 1136.0f}, engine::ResolutionPolicy::ExactFit);
    engine::Scene* below = engine::Scene::create();
    below->addChild(engine::ColorLayer::create({235, 242, 250, 255}));
    engine::Scene* catalogue = portrait ? static_cast<engine::Scene*>(MoreScene_Vertical::create())
                                        : static_cast<engine::Scene*>(MoreScene::create());
    if (!catalogue) {
        DL_LOGE("launch", "--open: the catalogue screen could not be built");
        return nullptr;
    }
    // Pushed by the first frame, once the empty scene runs.
    engine::RefPtr<engine::Scene> kept(catalogue);
    below->scheduleOnce([kept](float) { engine::context().stage->pushScene(kept.get()); }, 0.0f, "open catalogue");
    return below;
}

// `--open SCREEN`. A category given there is stored under "type_" first, as the
// selector does before it opens a picture. Null (logged) for a screen this build
// cannot show yet.
engine::Scene* createStartScreen(const game::StartScreen& screen) {
    if (!screen.category.empty()) engine::context().settings->setString("type_", screen.category);
    switch (screen.kind) {
        case game::StartScreen::Kind::Logo: return LoadingLayer::create();
        case game::StartScreen::Kind::Menu: return PlayGameLayer::createScene();
        case game::StartScreen::Kind::Selector: return SwitchDemoGames::createScene(screen.mode);
        case game::StartScreen::Kind::Demo:
            // The demonstration layer alone, with the lesson screen's way back.
            if (engine::Scene* scene = game::demonstrationReviewScene(screen.picture)) return scene;
            break;
        case game::StartScreen::Kind::Draw:
            if (engine::Scene* scene = DrawGames::createScene()) return scene;
            break;
        case game::StartScreen::Kind::Gallery: return ScreenshotShows::createScene();
        case game::StartScreen::Kind::More: return createCatalogueStart(false);
        case game::StartScreen::Kind::MoreVertical: return createCatalogueStart(true);
        case game::StartScreen::Kind::Colour:
            if (engine::Scene* board = DrawColorGames::createScene(screen.picture)) return board;
            break;
        case game::StartScreen::Kind::Lesson: {
            if (engine::Scene* scene = PresentationModeAndFollowDrawing::createScene(screen.picture)) return scene;
            break;
        }
        case game::StartScreen::Kind::Trace:
            // The trace layer alone, in its active place, with the lesson screen's way back.
            if (engine::Scene* scene = game::traceReviewScene(screen.picture)) return scene;
            break;
        default: break;
    }
    DL_LOGE("launch", "--open: that screen is not in this build yet");
    return nullptr;
}

// The first scene: the logo, or what the shell's review options ask for.
engine::Scene* createFirstScene() {
    const game::LaunchOverrides& overrides = game::launchOverrides();
    if (!overrides.viewFile.empty()) return createViewerScene(overrides.viewFile);
    if (overrides.startScreen) return createStartScreen(*overrides.startScreen);
    return LoadingLayer::create();
}

}  // namespace

AppDelegate* nativeMain() {
    DL_LOGD("main", "native entry: creating the application");
    return new AppDelegate();  // kept for the life of the process
}

engine::SurfaceAttributes AppDelegate::surfaceAttributes() const {
    // RGBA 8 bits each, depth 24, stencil 8: the stencil carries the lessons' reveal clipping.
    return engine::SurfaceAttributes{8, 8, 8, 8, 24, 8};
}

bool AppDelegate::onLaunch() {
    engine::Engine& e = engine();
    engine::Context& services = engine::context();

    // 1. The view: the device makes one before launch; elsewhere it is made here.
    if (!e.view()) {
        if (!e.createView("My Game", kDesignSize)) {
            DL_LOGE("launch", "no view could be created");
            return false;
        }
        e.view()->setFrameSize(kDesignSize);
        e.viewResized();
    }

    // 2. The design canvas, stretched over the whole screen.
    services.stage->setDesignResolution(kDesignSize, engine::ResolutionPolicy::ExactFit);

    // 3. The frame interval.
    services.stage->setFrameInterval(kFrameInterval);

    // 4. "res" after the default resource root, so names work with and without "res/".
    services.files->addSearchPath("res");

    // 5. The volumes follow the sound switch and the corner's choices; sounds are always played.
    corner::applyVolumes();

    // The screens' ways to each other, before the first of them is built.
    game::installScreenRoutes();

    // 6. The first scene starts the scene stack.
    engine::Scene* first = createFirstScene();
    if (!first) return false;
    services.stage->runWithScene(first);

    // 7.
    return true;
}

void AppDelegate::onEnterBackground() {
    engine::context().stage->stopFrameLoop();
    engine::context().audio->pauseMusic();
}

void AppDelegate::onEnterForeground() {
    engine::context().stage->startFrameLoop();
    engine::context().audio->resumeMusic();
}

bool AppDelegate::onQuitRequested() { return ChildLock::leave(); }
