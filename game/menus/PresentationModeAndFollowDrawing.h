// PresentationModeAndFollowDrawing: the lesson screen of one picture.
//
// Holds the demonstration (PresentationModeGame) and the trace-along layer
// (FollowDrawing) side by side for as long as the screen lives; the tabs
// "PresentationMode" and "FollowDrawing" slide one onto the canvas (x = 0) and the other
// just off its right edge, so each keeps its progress while the other is shown. The
// demonstration's pen pauses while the trace is shown. "Home" returns to the picture
// selector with the category of this picture; the Back key does the same.
//
// The screen opens on the demonstration, as the selector's lesson mode "1" asks; the
// trace mode "2" opens it with the trace in place (as if "FollowDrawing" had been
// released), and its "Home" returns to the selector in mode "2". The tab of the layer on
// the canvas shows a full-colour picture, the other a pale one. Once the demonstration
// has finished, its tab pressed while it is shown starts it again from the beginning.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine

class FollowDrawing;
class PresentationModeGame;

class PresentationModeAndFollowDrawing : public engine::Layer {
public:
    // A new scene whose only child is the lesson screen of `pictureName` (in the
    // category stored under "type_"), or null when the layer does not initialise.
    // `selectorMode` is the selector mode that opened it: "2" starts on the trace.
    static engine::Scene* createScene(std::string pictureName, std::string selectorMode = "1");
    // The layer alone (autoreleased), for tests and the scene above.
    static PresentationModeAndFollowDrawing* create(std::string pictureName, std::string selectorMode = "1");

    bool init() override;
    std::string_view typeName() const override { return "PresentationModeAndFollowDrawing"; }

    // "PresentationMode", "FollowDrawing" and "Home", on "ended".
    void btnEvent(engine::Ref* sender, engine::TouchEventType type);

    FollowDrawing* traceLayer() const { return traceLayer_; }
    PresentationModeGame* demoLayer() const { return demoLayer_; }
    const std::string& selectorMode() const { return selectorMode_; }
    // True while the trace is on the canvas (its tab shows the selected look).
    bool traceShown() const;
    // The lesson screen's Home: the picture selector in `mode` on the stored category, with
    // an ad request; `home` is disabled so that a second press does nothing. When the
    // selector cannot be built it is logged and the screen stays.
    static void goHome(engine::Button* home, const std::string& mode);

protected:
    PresentationModeAndFollowDrawing() = default;

private:
    void showTrace();
    // Shows the demonstration; when it has finished and is already shown, starts it
    // again from its first stroke (replayDemonstration).
    void showDemonstration();
    // Replaces the demonstration with a new one of the same picture, which starts at once.
    void replayDemonstration();
    // The tab of the layer on the canvas shows its full-colour picture, the other its
    // pale one (as the selector's and the catalogue's tabs tell the chosen one).
    void markTabs();

    engine::Size visibleSize_;
    std::string pictureName_;
    FollowDrawing* traceLayer_ = nullptr;
    PresentationModeGame* demoLayer_ = nullptr;
    std::string selectorMode_ = "1";
    engine::Button* demoTab_ = nullptr;
    engine::Button* traceTab_ = nullptr;
    engine::Button* home_ = nullptr;
};
