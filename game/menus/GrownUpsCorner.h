// GrownUpsCorner: the grown-ups' settings screen, reached from the main menu's small
// gear through the parental gate (ParentalGate.h).
//
// Its look is "res/Corner/CornerLayer.csb": one round switch a choice of
// game/settings/CornerSettings.h, each a button named by its settings key that shows
// "res/Corner/<key>_on_r/_c.png" or "<key>_off_r/_c.png" (its colour and a tick, or grey
// and a cross), and "restart", which asks "res/Corner/RestartQuestion.csb" ("Yes" and
// "No" under "bg") before every "traced_*" count goes. A switch stores its new value at
// once; the volumes follow at once (the menu's sound switch stays the master switch).
// "Home" and the Back key lead back to the main menu (Back closes the question first).
// Grown-ups read: every button has its words under it ("<name>_label"), and a switch has
// "On" or "Off" beside them ("<key>_state"), which follows it; a tap on the words acts
// as a tap on their button. The children's screens stay wordless.
// A missing scene file or node is logged; the way back stays.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine

class GrownUpsCorner : public engine::Layer {
public:
    static constexpr const char* kSceneFile = "res/Corner/CornerLayer.csb";
    static constexpr const char* kQuestionFile = "res/Corner/RestartQuestion.csb";

    // A new scene holding a new corner; null when the layer fails.
    static engine::Scene* createScene();
    static GrownUpsCorner* create();
    bool init() override;
    std::string_view typeName() const override { return "GrownUpsCorner"; }

    void btnEvent(engine::Button* sender, engine::TouchEventType type);

    // The picture prefix a switch shows for a value: "res/Corner/<key>_on" or "_off".
    static std::string picturePrefix(const std::string& key, bool on);
    engine::Node* question() const { return question_; }
    // The names of a button's words and of a switch's "On"/"Off", and that word.
    static std::string captionName(const std::string& button) { return button + "_label"; }
    static std::string stateName(const std::string& key) { return key + "_state"; }
    static const char* stateWord(bool on) { return on ? "On" : "Off"; }

protected:
    GrownUpsCorner() = default;

private:
    void showSwitch(engine::Button* button, bool on);
    void addCaption(engine::Button* button, const char* words, bool isSwitch);
    // The button whose words (or "On"/"Off") lie under `world`; null elsewhere.
    engine::Button* captionButtonAt(engine::Vec2 world) const;
    void openQuestion();
    void closeQuestion();
    void leave();

    engine::Node* rootNode_ = nullptr;
    engine::Node* question_ = nullptr;
    engine::Button* home_ = nullptr;
    engine::Button* captionPressed_ = nullptr;  // the button whose words a touch began on
    bool leaving_ = false;
};
