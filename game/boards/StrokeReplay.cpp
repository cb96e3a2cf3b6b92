/*
 * Redraws a saved drawing on a new board at a pace set by its number of segments. build() makes
 * the board, borrows its stroke stack and counts the segments. Each frame, advance() turns the
 * elapsed time into a target count and calls drawNext() until drawn_ reaches it. drawNext() keeps
 * its place in stroke_ and point_, so a stroke may span several frames.
 */
#include "game/boards/StrokeReplay.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"

namespace boards {

namespace {

constexpr const char* kTag = "gallery";
constexpr const char* kUpdateKey = "replay";
// The demonstration's pen, held by its tip.
constexpr const char* kPen = "res/DrawDemo/05.png";
const engine::Vec2 kPenAnchor{0.0f, 0.1f};
constexpr float kPenGlobalZ = 1000.0f;

// True when no segment joins point i - 1 to point i. The binary search needs the gaps in ascending
// order.
bool isGap(const engine::StrokeStack::Stroke& s, std::size_t i) {
    return std::binary_search(s.gaps.begin(), s.gaps.end(), i);
}

// Square root of the transform's area factor: scales of 2 across and 0.5 up give 1. The absolute
// value keeps a mirrored node's scale real.
float worldScale(const engine::Node& node) {
    const engine::AffineTransform t = node.nodeToWorldTransform();
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

}  // namespace

// Grows linearly up to kLongAt: 0 segments take 5 s, 2500 take 7.5 s, 5000 or more take 10 s.
float StrokeReplay::durationFor(std::size_t segments) {
    const float share = std::min(1.0f, static_cast<float>(segments) / static_cast<float>(kLongAt));
    return kShortest + (kLongest - kShortest) * share;
}

StrokeReplay* StrokeReplay::create(SavedStrokes saved) {
    auto* replay = new StrokeReplay();
    replay->saved_ = std::move(saved);
    return engine::finishCreate(replay, replay->init() && replay->build());
}

bool StrokeReplay::build() {
    const std::string& board = saved_.board;
    if (board == "draw") {
        DrawGames* draw = DrawGames::createReplay();
        board_ = draw;
        if (draw) strokes_ = draw->strokes();
    } else if (board.rfind("colour ", 0) == 0) {
        // The search starts after the 7 characters of "colour ", so "colour a b" splits into "a"
        // and "b"; later spaces stay in the second part.
        const std::size_t space = board.find(' ', 7);
        if (space != std::string::npos) {
            DrawColorGames* colour = DrawColorGames::createReplay(board.substr(7, space - 7), board.substr(space + 1));
            board_ = colour;
            if (colour) strokes_ = colour->strokes();
        }
    }
    if (!board_ || !strokes_) {
        DL_LOGW(kTag, "no board \"%s\" to replay the drawing on", board.c_str());
        return false;
    }
    addChild(board_);
    pen_ = engine::Sprite::create(kPen);
    // An empty sprite stands in when the image does not load, as pen_ is used below without a null
    // check.
    if (!pen_) pen_ = engine::Sprite::create();
    pen_->setAnchorPoint(kPenAnchor);
    pen_->setGlobalZOrder(kPenGlobalZ);
    pen_->setVisible(false);
    addChild(pen_);
    // Must count just as drawNext() draws: 5 points with a gap at 3 make three segments, ending at
    // points 1, 2 and 4.
    for (const auto& s : saved_.strokes)
        for (std::size_t i = 1; i < s.points.size(); ++i)
            if (!isGap(s, i)) ++total_;
    duration_ = durationFor(total_);
    return true;
}

void StrokeReplay::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { advance(dt); }, 0.0f, kUpdateKey);
}

// Progress stays in the fields, so entering again resumes the replay.
void StrokeReplay::onExit() {
    unschedule(kUpdateKey);
    Node::onExit();
}

void StrokeReplay::advance(float seconds) {
    if (finished()) return;
    elapsed_ += std::max(seconds, 0.0f);
    const double share = std::min(1.0, static_cast<double>(elapsed_) / duration_);
    // With 1000 segments (6 s), 1.5 s gives a target of 250. Rounding up draws a segment on the
    // first frame with any time in it.
    const auto target = static_cast<std::size_t>(std::ceil(share * static_cast<double>(total_)));
    // What one frame draws is one stroke of the stack, whatever strokes of the drawing it
    // holds (each segment keeps its own colour and radius): one canvas snapshot a frame.
    if (drawn_ < target) frameOpen_ = false;
    while (drawn_ < target) drawNext();
    if (finished()) {
        pen_->setVisible(false);
        // An empty stroke last: the drawing's own strokes are then baked whole, as they
        // were on the board when it was saved (the newest is partly drawn live).
        strokes_->beginStroke(engine::Color4F{}, 0.0f);
    }
}

void StrokeReplay::drawNext() {
    // The strokes' scale against this node's, for the radius.
    if (drawn_ == 0) radiusScale_ = worldScale(*this) / std::max(worldScale(*strokes_), 1e-6f);
    while (stroke_ < saved_.strokes.size()) {
        const auto& s = saved_.strokes[stroke_];
        if (point_ == 0) {
            if (s.points.size() < 2) {
                ++stroke_;
                continue;
            }
            point_ = 1;
        }
        if (!frameOpen_) {
            strokes_->beginStroke(s.colour, s.radius * radiusScale_);
            frameOpen_ = true;
        }
        if (point_ >= s.points.size()) {
            ++stroke_;
            point_ = 0;
            continue;
        }
        // Moves on before the gap test, or a gap would loop forever.
        const std::size_t i = point_++;
        if (isGap(s, i)) continue;
        const engine::Vec2 from = strokes_->convertToNodeSpace(convertToWorldSpace(s.points[i - 1]));
        const engine::Vec2 to = strokes_->convertToNodeSpace(convertToWorldSpace(s.points[i]));
        strokes_->addSegment(engine::Segment{from, to, std::max(s.radius * radiusScale_, 0.0f), s.colour});
        // The pen is this node's child, so it takes the point unconverted.
        pen_->setPosition(s.points[i]);
        pen_->setVisible(true);
        ++drawn_;
        return;
    }
    // No strokes are left: this ends advance()'s loop.
    drawn_ = total_;
}

void StrokeReplay::describe(engine::StateWriter& out) const {
    Node::describe(out);
    out.integer("segmentsDrawn", static_cast<long long>(drawn_));
    out.integer("segmentCount", static_cast<long long>(total_));
}

}  // namespace boards
