// TraceCoach: tracing help that teaches, and that fades as the child learns a picture.
//
// Attached to a trace layer beside the stuck hint, it
//  - shows where each group starts: a dot with the group's number on its first
//    checkpoint (file order) and the hint's arrow towards the next one; both fade out
//    once the finger has removed that first checkpoint (setting "traceStartDots",
//    default on);
//  - fades the light-blue guide by how often this picture's trace was finished before
//    (setting "traceFading", default on): full strength for the first two finishes, then
//    60 %, then 30 %, then no guide at all, only the start dots: the child draws from
//    memory;
//  - counts every finished trace of the picture under "traced_<category>_<name>", an
//    integer that the game never lowers (absent, of another type or negative: 0).
//
// Like the hint it only looks: the checkpoints, the stencil, the mask, the guide's
// pictures and the hand-over stay the trace's own; it sets only the guide's opacity. It
// has no touch listener and draws at global z 51: over the stuck hint, whose pulsing glow
// then rings the numbered dot, and under the pen.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class FollowDrawing;

namespace engine {
class Settings;
class Sprite;
}  // namespace engine

class TraceCoach : public engine::Node {
public:
    static constexpr float kGlobalZ = 51.0f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr const char* kStartDotsKey = "traceStartDots";
    static constexpr const char* kFadingKey = "traceFading";

    // A new coach added to `trace` (named "TraceCoach"); null when `trace` is null.
    static TraceCoach* attachTo(FollowDrawing* trace);

    // The settings key that counts the finished traces of a picture.
    static std::string finishedCountKey(const std::string& category, const std::string& picture);
    // How often the picture's trace was finished, as stored (0 when absent or damaged).
    static int finishedCount(const engine::Settings* settings, const std::string& category, const std::string& picture);
    // The guide's strength, 0 to 1, after `finishedBefore` finished traces.
    static float guideStrength(int finishedBefore);

    std::string_view typeName() const override { return "TraceCoach"; }

    engine::Sprite* startDot() const { return dot_; }
    engine::Sprite* startArrow() const { return arrow_; }
    // The start dot is up (visible, not yet faded away).
    bool isShowingStart() const;
    // The guide's strength this trace was opened with.
    float guideStrengthShown() const { return strength_; }

protected:
    TraceCoach() = default;
    bool init() override;

private:
    void tick(float dt);
    void beginGroup(int group);
    void setStartOpacity(float opacity);
    void recordFinish();

    FollowDrawing* trace_ = nullptr;  // the parent
    engine::Sprite* dot_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    engine::RefPtr<engine::Node> firstCheckpoint_;
    std::string category_;
    bool startDots_ = true;
    int group_ = -1;
    float fade_ = -1.0f;  // seconds into the fade; negative while not fading
    float strength_ = 1.0f;
    bool recorded_ = false;
    bool arrowPlaced_ = false;
};
