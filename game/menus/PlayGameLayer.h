// PlayGameLayer: the main menu, the hub of the app.
//
// Its look is "res/PlayGamesLayer.csb". Buttons "1", "2", "3" open the picture selector
// in that mode, "4" the free drawing board, "OpenSavePng" the gallery; "MoreGame_Button"
// asks for an ad and opens the maker's store page (the menu stays; in a gated build only
// after the grown-ups' check of ParentalGate.h); the small gear "Corner" opens the
// grown-ups' settings (GrownUpsCorner.h), behind the same check in every build. The layer adds its
// own sound switch ("soundsOn_Off", placed from "WeiXin_Button"), starts the background
// music, and opens an exit dialog ("res/Edit/Edit.csb") on the Back key; "Yes" there ends
// the application, "No" or Back again closes it. A button that changes the scene is
// disabled first, so a second tap before the change does nothing.
//
// A named node missing from a scene file is logged (file and node) and the step that
// needs it is skipped. A button whose screen is not in this build logs one line and the
// menu stays as it is.
#pragma once

#include <string>

#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Ref;
class Scene;
}  // namespace engine

class PlayGameLayer : public engine::Layer {
public:
    // A new scene whose only child is a new menu layer; null when the layer fails.
    static engine::Scene* createScene();
    // The layer (autoreleased), or null when initialisation fails.
    static PlayGameLayer* create();
    ~PlayGameLayer() override;
    bool init() override;
    std::string_view typeName() const override { return "PlayGameLayer"; }

    // The menu buttons; acts on "ended" only.
    void playTouchEvent(engine::Ref* sender, engine::TouchEventType type);
    // The sound switch; acts on "ended" only.
    void sounds_On_Off_TouchEvent(engine::Ref* sender, engine::TouchEventType type);
    // The exit dialog's "Yes" and "No"; acts on "ended" only.
    void exitBtnEvent(engine::Ref* sender, engine::TouchEventType type);
    // Every key release; only Back acts: it opens the exit dialog, or closes it.
    virtual void onKeyReleased(engine::KeyCode key);

    // ---- for tests and reviews ----
    engine::Node* rootNode() const { return rootNode_; }
    engine::Node* exitDialog() const { return exitDialog_; }
    engine::Button* soundSwitch() const { return soundSwitch_; }

    static constexpr const char* kSceneFile = "res/PlayGamesLayer.csb";
    static constexpr const char* kDialogFile = "res/Edit/Edit.csb";
    // The small gear that opens the grown-ups' corner (GrownUpsCorner.h) through the gate.
    static constexpr const char* kCornerButton = "Corner";

protected:
    PlayGameLayer() = default;

private:
    // Volumes and switch pictures for the sound setting.
    void applySound(bool on);
    void openExitDialog();
    void closeExitDialog();

    engine::Node* rootNode_ = nullptr;
    engine::Node* exitDialog_ = nullptr;
    engine::Button* soundSwitch_ = nullptr;
};
