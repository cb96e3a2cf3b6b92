// LoadingLayer: the first scene of the app, the logo animation.
//
// The box of "Loading/LoadingLayer.csb" plays its timeline ("Loading/Box.csb", frames
// 0 to 90 once); at its event frame "123" the figure "Plimo" is lowered, pops up 1.7 s
// later and wobbles for ever, four bursts of 20 paper scraps fly out of the box, and the
// box sounds play once. Beside it a preloading step loads the images and atlases that
// the two hooks list (none in this game) and counts the completions. The scene replaces
// itself with the main menu at the later of the 6-second mark and the last completion,
// exactly once. It handles no touches; the Back key skips the rest of the animation
// (the hand-over then comes at once, or with the last completion), once.
//
// From 3 s on (after the paper bursts) the logo warms the pictures of the main menu's
// scene file ahead (engine::PictureWarmUp: one load at a time, each uploaded as it
// comes), so that the menu built at the hand-over neither decodes nor uploads them in
// that frame. The warm-up is not part of the preload count: the hand-over stays at the
// 6-second mark. At the hand-over the warm-up ends and the pictures go with the menu's
// scene like any other picture. A missing or damaged menu scene file is logged once and
// there is no warm-up.
//
// A missing "Box", "Plimo" or "OuterBoxNode" is logged once (file and node) and the
// steps that need it are skipped; the hand-over still comes at 6 s.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/render/PictureWarmUp.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/Timeline.h"

class LoadingLayer : public engine::Scene {
public:
    // The new scene (autoreleased), or null when the base scene does not initialise.
    static LoadingLayer* create();
    ~LoadingLayer() override;
    bool init() override;
    std::string_view typeName() const override { return "LoadingLayer"; }

    // Builds the animation, starts the timers and preloads the sounds.
    void loadPlimoBox();
    // The box timeline's frame handler; acts on the event frame "123" only.
    void onFrameEvent(const engine::TimelineFrameEvent& frame);
    // One burst of 20 scraps; the 4th call stops the burst timer.
    void createZhi(float dt);
    void playSounds(float dt);
    // Requests the loads the hooks list.
    void loadstart(float dt);
    // Hooks for what to preload: single images (paths), texture atlases (base names, each
    // "B.png" with "B.plist"). Both append nothing here.
    virtual void loadingImgle(std::vector<std::string>* list);
    virtual void loadingGraphImgle(std::vector<std::string>& array);
    void loadingCallback(engine::Texture2D* texture);
    // The 6-second mark.
    void isEndanimation(float dt);
    // Replaces the running scene with the main menu, directly.
    void switchingScenarios();
    // The Back key: the 6-second mark now, unless it has passed.
    void skipAnimation();
    // Starts loading the main menu's pictures (the 3-second mark).
    void warmMenuPictures(float dt);

    // ---- for tests and reviews ----
    engine::Node* boxNode() const { return boxNode_; }
    engine::Node* outerBoxNode() const { return outerBoxNode_; }
    int burstCount() const { return zhiCount_; }
    int loadTotal() const { return loadTotal_; }
    int loadDone() const { return loadDone_; }
    bool isLoadFinished() const { return isLoadFinished_; }
    bool isAnimationFinished() const { return isAnimationFinished_; }
    // How many times the hand-over was asked for (at most once).
    int handOvers() const { return handOvers_; }
    // The menu pictures the warm-up asked for so far, and how many it will ask for.
    int warmUpRequested() const { return static_cast<int>(warmUp_.requested()); }
    int warmUpTotal() const { return static_cast<int>(warmUp_.total()); }

    static constexpr float kAnimationSeconds = 6.0f;
    static constexpr float kBurstInterval = 0.096f;
    static constexpr int kScrapsPerBurst = 20;
    static constexpr int kSoundPlayedTag = 10;
    static constexpr float kWarmUpSeconds = 3.0f;

protected:
    LoadingLayer() = default;

private:
    void popUp(engine::Node* plimo);
    void playSoundPair();

    int zhiCount_ = 0;
    engine::Node* outerBoxNode_ = nullptr;
    engine::Node* boxNode_ = nullptr;
    bool isLoadFinished_ = false;
    bool isAnimationFinished_ = false;
    int loadTotal_ = 0;
    int loadDone_ = 0;
    int handOvers_ = 0;
    engine::PictureWarmUp warmUp_;
};
