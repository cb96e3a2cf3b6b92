/*
 * Points a stuck child to the next checkpoint, using a clock that progress resets. Each tick
 * compares the current group and the number of remaining checkpoints with those of the tick
 * before; a difference, or an inactive layer, zeroes the clock and hides the hint. Otherwise the
 * clock runs until the idle time or the missed touches call for the hint, which then stays up
 * until the next reset. The picture loading and arrow placing are static and hold no state, so the
 * coach uses them as well.
 */
#include "game/lessons/TraceHint.h"

#include <cmath>
#include <vector>

#include "engine/actions/InSequence.h"
#include "engine/actions/RepeatEndlessly.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/SineEaseInOut.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/lessons/FollowDrawing.h"
#include "lesson-format/TraceHint.h"

namespace {

constexpr const char* kTag = "trace";
constexpr const char* kTimerKey = "hint";
constexpr float kPulseSeconds = 0.6f;
constexpr float kPulseLarge = 1.2f;
constexpr float kPulseSmall = 0.85f;
constexpr float kPi = 3.14159265f;
// Frame times are summed in floats: 240 frames of 1/60 s may fall a hair short of 4.
constexpr float kIdleSlack = 1e-3f;


}  // namespace

TraceHint* TraceHint::attachTo(FollowDrawing* trace) {
    if (!trace) return nullptr;
    auto* hint = new TraceHint();
    hint->trace_ = trace;
    TraceHint* made = engine::finishCreate(hint, hint->init());
    if (made) trace->addChild(made);
    return made;
}

bool TraceHint::init() {
    if (!Node::init()) return false;
    setName("TraceHint");
    setGlobalZOrder(kGlobalZ);
    dot_ = hiddenPicture(lessonformat::kHintDotImage, "dot", {0.5f, 0.5f}, kGlobalZ, "hint");
    arrow_ = hiddenPicture(lessonformat::kHintArrowImage, "arrow", {0.0f, 0.5f}, kGlobalZ, "hint");
    if (dot_) addChild(dot_);
    if (arrow_) addChild(arrow_);
    schedule([this](float dt) { tick(dt); }, 0.0f, kTimerKey);
    return true;
}

bool TraceHint::isShowing() const { return showing_; }

void TraceHint::tick(float dt) {
    const std::vector<engine::Node*> remaining = trace_->getCollision();
    const int group = trace_->currentGroup();
    // Both values are needed: a new group may have as many checkpoints as the old one had left.
    // The first tick counts as progress because group_ starts at -1.
    const bool progressed = group != group_ || remaining.size() != remaining_;
    group_ = group;
    remaining_ = remaining.size();
    const bool active = trace_->positionX() == 0.0f && !remaining.empty();
    if (progressed || !active) {
        // A checkpoint went (or the layer is away): a fresh stretch starts.
        idle_ = 0.0f;
        hide();
        return;
    }
    idle_ += dt;
    // Missed touches are looked at only on a tick without progress, so a removal always wins over
    // them.
    const bool stuck = idle_ + kIdleSlack >= kIdleSeconds || trace_->missedTouchesInARow() >= kMissedTouches;
    // With a single checkpoint left there is no direction to give, and only the dot appears.
    if (!showing_ && stuck) show(remaining[0], remaining.size() > 1 ? remaining[1] : nullptr);
}

void TraceHint::show(engine::Node* target, engine::Node* after) {
    // Set even if both pictures are missing, so that tick() doesn't call show() again for the same
    // stretch.
    showing_ = true;
    // Going through world space makes the result independent of which node the checkpoint hangs
    // under.
    const engine::Vec2 at = convertToNodeSpace(target->convertToWorldSpace({0.0f, 0.0f}));
    if (dot_) {
        dot_->setPosition(at);
        // An earlier pulse may have been stopped at any size between 0.85 and 1.2, so the scale
        // starts afresh.
        dot_->setScale(1.0f);
        dot_->setVisible(true);
        dot_->runAction(engine::RepeatEndlessly::create(engine::InSequence::create(
            engine::SineEaseInOut::create(engine::ScaleToFactor::create(kPulseSeconds, kPulseLarge)),
            engine::SineEaseInOut::create(engine::ScaleToFactor::create(kPulseSeconds, kPulseSmall)))));
    }
    if (!arrow_ || !after) return;
    if (placeArrow(arrow_, at, convertToNodeSpace(after->convertToWorldSpace({0.0f, 0.0f})))) arrow_->setVisible(true);
}

engine::Sprite* TraceHint::hiddenPicture(const std::string& path, const char* name, engine::Vec2 anchor, float globalZ,
                                         const char* what) {
    engine::Sprite* sprite = engine::Sprite::create();
    // A missing picture gives null, and callers test for that before adding or using the sprite.
    if (!sprite->setTexture(path)) {
        DL_LOGW(kTag, "no %s picture %s: the %s shows without it", what, path.c_str(), what);
        return nullptr;
    }
    sprite->setName(name);
    sprite->setAnchorPoint(anchor);
    sprite->setGlobalZOrder(globalZ);
    sprite->setVisible(false);
    return sprite;
}

bool TraceHint::placeArrow(engine::Sprite* arrow, engine::Vec2 at, engine::Vec2 next) {
    const engine::Vec2 d = next - at;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // This also keeps the divisions by length below away from zero.
    if (length < 1.0f) return false;  // on top of each other: no direction to show
    // Beside the guide line rather than on it, where its blue would vanish into the guide's.
    // The upper side of it, like a note written above a line.
    engine::Vec2 side{-d.y / length, d.x / length};
    // The perpendicular points down when the line runs to the left, so it is turned round. From
    // (0, 0) towards (-100, 0) it becomes (0, 1), and the tail lands at (-22, 26) with rotation
    // -180. Towards (100, 0) no turn is needed: the tail is at (22, 26), rotation 0.
    if (side.y < 0.0f) side = side * -1.0f;
    arrow->setPosition(at + d * (kArrowGap / length) + side * kArrowSide);
    arrow->setRotation(-std::atan2(d.y, d.x) * 180.0f / kPi);  // degrees, clockwise
    return true;
}

void TraceHint::hide() {
    if (!showing_) return;
    showing_ = false;
    for (engine::Sprite* part : {dot_, arrow_}) {
        if (!part) continue;
        // The pulse repeats without end, so it has to be stopped here; otherwise the next show()
        // would add a second one to the same dot.
        part->stopAllActions();
        part->setVisible(false);
    }
}
