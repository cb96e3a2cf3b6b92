/*
 * Shows where a group of the trace starts and adapts the guide to how often the picture was
 * finished before. Creation reads the stored count once, dims the guide from it and runs a first
 * tick. Each tick then compares the trace's state with what the coach remembers: a new group
 * rebuilds the start marks, a removed first checkpoint starts their fade, and completion hides
 * them and stores the count raised by one. The trace is only polled, so it needs no call into the
 * coach.
 */
#include "game/lessons/TraceCoach.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/TraceHint.h"
#include "lesson-format/TraceHint.h"

namespace {

constexpr const char* kTag = "trace";
constexpr const char* kTimerKey = "coach";

}  // namespace

// The trace is set before init(), which already reads its category, guide and checkpoints. The
// coach becomes a child only afterwards, so code reached from init() can't rely on having a
// parent.
TraceCoach* TraceCoach::attachTo(FollowDrawing* trace) {
    if (!trace) return nullptr;
    auto* coach = new TraceCoach();
    coach->trace_ = trace;
    TraceCoach* made = engine::finishCreate(coach, coach->init());
    if (made) trace->addChild(made);
    return made;
}

std::string TraceCoach::finishedCountKey(const std::string& category, const std::string& picture) {
    return "traced_" + category + "_" + picture;
}

int TraceCoach::finishedCount(const engine::Settings* settings, const std::string& category,
                              const std::string& picture) {
    if (!settings) return 0;
    return std::max(0, settings->getInteger(finishedCountKey(category, picture), 0));
}

// The argument counts earlier finishes, so the third attempt (2 finished) is the first with a
// weaker guide, at 0.6, and the fifth (4 finished) has none.
float TraceCoach::guideStrength(int finishedBefore) {
    if (finishedBefore < 2) return 1.0f;
    if (finishedBefore == 2) return 0.6f;
    if (finishedBefore == 3) return 0.3f;
    return 0.0f;
}

bool TraceCoach::init() {
    if (!Node::init()) return false;
    setName("TraceCoach");
    setGlobalZOrder(kGlobalZ);
    category_ = trace_->category();
    const engine::Settings* settings = engine::hasContext() ? engine::context().settings : nullptr;
    // Without settings both helps are on and the count reads as 0, which gives full strength.
    startDots_ = !settings || settings->getBool(kStartDotsKey, true);
    const bool fading = !settings || settings->getBool(kFadingKey, true);
    strength_ = fading ? guideStrength(finishedCount(settings, category_, trace_->pictureName())) : 1.0f;
    if (strength_ < 1.0f && trace_->guide()) {
        // For example, 0.6 becomes opacity 153. At full strength the pictures keep the opacity
        // they had.
        const auto opacity = static_cast<std::uint8_t>(std::lround(255.0f * strength_));
        for (engine::Node* g : trace_->guide()->children()) g->setOpacity(opacity);
    }
    arrow_ = startDots_ ? TraceHint::hiddenPicture(lessonformat::kHintArrowImage, "startArrow", {0.0f, 0.5f}, kGlobalZ, "start") : nullptr;
    if (arrow_) addChild(arrow_);
    schedule([this](float dt) { tick(dt); }, 0.0f, kTimerKey);
    // Places the first group's marks at once instead of at the first scheduled tick. It has to
    // come after the settings and the arrow are in place, as beginGroup() uses both.
    tick(0.0f);
    return true;
}

bool TraceCoach::isShowingStart() const { return dot_ && dot_->isVisible() && dot_->opacity() > 0; }

void TraceCoach::tick(float dt) {
    // This branch repeats on later ticks of a finished trace; recorded_ keeps the count from
    // rising again.
    if (trace_->isComplete()) {
        setStartOpacity(0.0f);
        firstCheckpoint_ = {};
        recordFinish();
        return;
    }
    if (trace_->currentGroup() != group_) beginGroup(trace_->currentGroup());
    if (!firstCheckpoint_) return;
    // A missing parent means the checkpoint was removed; it can still be asked because
    // firstCheckpoint_ holds a reference. The same tick already advances the fade: with dt 0.1 the
    // opacity drops to 0.75, stored as 191.
    if (fade_ < 0.0f && !firstCheckpoint_->parent()) fade_ = 0.0f;  // the finger took it
    if (fade_ < 0.0f) return;
    fade_ += dt;
    setStartOpacity(1.0f - std::min(fade_ / kFadeSeconds, 1.0f));
    if (fade_ >= kFadeSeconds) firstCheckpoint_ = {};
}

void TraceCoach::beginGroup(int group) {
    group_ = group;
    fade_ = -1.0f;
    firstCheckpoint_ = {};
    if (dot_) {
        dot_->removeFromParent();
        dot_ = nullptr;
    }
    arrowPlaced_ = false;
    // The arrow is kept from group to group, so it must be hidden here before the early return
    // below can leave the group without marks.
    setStartOpacity(0.0f);
    const std::vector<engine::Node*> checkpoints = trace_->getCollision();
    // Groups count from 0 and dot pictures from 1. A group returning here leaves firstCheckpoint_
    // empty, so tick() does nothing more until the group changes.
    if (!startDots_ || checkpoints.empty() || group >= lessonformat::kStartDotCount) return;
    dot_ = TraceHint::hiddenPicture(lessonformat::startDotImage(group + 1), "startDot", {0.5f, 0.5f}, kGlobalZ, "start");
    if (dot_) addChild(dot_);
    // Set even when the dot's picture is missing, since the arrow's fade depends on it too.
    firstCheckpoint_ = checkpoints[0];
    // In the trace's own points (the coach lies at its origin): the first group is laid
    // out before the coach is the trace's child, and the trace may be off the canvas
    // then (the lesson screen slides it on later).
    auto place = [this](engine::Node* checkpoint) {
        return trace_->convertToNodeSpace(checkpoint->convertToWorldSpace({0.0f, 0.0f}));
    };
    const engine::Vec2 at = place(checkpoints[0]);
    if (dot_) dot_->setPosition(at);
    // The stuck hint's arrow, laid the same way.
    if (arrow_ && checkpoints.size() > 1) arrowPlaced_ = TraceHint::placeArrow(arrow_, at, place(checkpoints[1]));
    setStartOpacity(1.0f);
}

void TraceCoach::setStartOpacity(float opacity) {
    const auto o = static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(opacity, 0.0f, 1.0f)));
    if (dot_) {
        dot_->setOpacity(o);
        dot_->setVisible(o > 0);
    }
    if (arrow_) {
        arrow_->setOpacity(o);
        // An arrow that got no direction in this group stays hidden whatever the opacity.
        arrow_->setVisible(o > 0 && arrowPlaced_);
    }
}

void TraceCoach::recordFinish() {
    // A trace without groups is not counted. The flag is set before the settings are looked up, so
    // there is one attempt per coach, even if storing fails.
    if (recorded_ || trace_->groupCount() == 0) return;
    recorded_ = true;
    engine::Settings* settings = engine::hasContext() ? engine::context().settings : nullptr;
    if (!settings) return;
    const int before = finishedCount(settings, category_, trace_->pictureName());
    const std::string key = finishedCountKey(category_, trace_->pictureName());
    // A count at INT_MAX stays there, as adding one would overflow.
    if (!settings->setInteger(key, before == INT_MAX ? before : before + 1))
        DL_LOGW(kTag, "the finished trace of \"%s\" could not be counted", trace_->pictureName().c_str());
}
