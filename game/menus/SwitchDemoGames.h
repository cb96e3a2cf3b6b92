// SwitchDemoGames: the picture selector.
//
// Six category tabs ("btn" / "1" ... "6") and, for the selected one, a scrolling list of
// picture buttons (the lists "1" ... "6" of "res/SwitchDemoGamesLayer.csb"; only the
// shown one sits in the list area, the others wait at (2500, 2500)). A picture opens
// when the finger is pressed and lifted on the same picture and has moved at most 20
// points sideways in between, which tells a tap from a scroll; press and release must
// both lie in the list's window, since pictures scrolled out of it are hidden. Opening stores the
// category under "type_" ("classification" + tab), asks the rating prompt (threshold 3)
// and then, or when the prompt closes, opens what the mode says:
//   "1"  the lesson screen for the picture,
//   "2"  the lesson screen with the trace in place,
//   "3"  the colouring board for the picture.
// "Home" asks for an ad and returns to the main menu; the Back key does the same.
//
// A screen that is not in this build logs one line and the selector stays. A named node
// missing from the scene file is logged (file and node) and its step skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Ref;
class Scene;
class ScrollView;
class Touch;
}  // namespace engine

class SwitchDemoGames : public engine::Layer {
public:
    // A new scene holding a new selector, tab "1" selected; null when the layer fails.
    static engine::Scene* createScene(std::string mode);
    // The selector alone (autoreleased), or null. The caller puts it into a new scene,
    // calls setType() and replaces the running scene with that scene.
    static SwitchDemoGames* createSwitchDemo(std::string mode);

    bool init() override;
    std::string_view typeName() const override { return "SwitchDemoGames"; }

    // Selects the category stored under "type_". A value that is empty or does not end
    // in a tab name ("1" to "6") keeps the selection (logged).
    void setType();
    // The six tabs; acts on "ended" only.
    void classificationTouchEvent(engine::Ref* sender, engine::TouchEventType type);
    // "Home"; acts on "ended" only.
    void btnEvent(engine::Ref* sender, engine::TouchEventType type);

    // The layer's own touch listener (it swallows; the lists pass their touches on).
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

    // ---- for tests and reviews ----
    engine::Button* selectedTab() const { return selectedTab_; }
    engine::ScrollView* currentList() const { return currentList_; }
    const std::string& mode() const { return mode_; }
    const std::string& pictureName() const { return pictureName_; }
    float dragDistance() const { return dragDistance_; }

    static constexpr const char* kSceneFile = "res/SwitchDemoGamesLayer.csb";
    static constexpr float kTabX = 1039.36f;
    static constexpr float kSelectedTabX = 1065.28f;
    static constexpr float kTapSlop = 20.0f;
    static constexpr int kRatingThreshold = 3;

protected:
    SwitchDemoGames() = default;

private:
    void switchTo(engine::Button* tab);
    void showList(engine::ScrollView* list);
    void open(engine::Node* item);
    // Whether a point of the canvas lies in the shown list's window. Pictures scrolled
    // out of it are hidden by its clipping and must not open from beside the list.
    bool inListWindow(engine::Vec2 world) const;
    // The next screen for the picture by the mode; null (logged) when it is not in this build.
    engine::Scene* nextScene() const;

    std::vector<engine::RefPtr<engine::Node>> items_;
    engine::Button* selectedTab_ = nullptr;
    engine::Node* rootNode_ = nullptr;
    engine::Node* pressedItem_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::ScrollView* currentList_ = nullptr;
    float dragDistance_ = 0.0f;
    std::string mode_;
    std::string pictureName_;
    engine::Node* tabs_ = nullptr;
    engine::Button* home_ = nullptr;
    bool leaving_ = false;  // a scene change was asked for: later taps do nothing
};
