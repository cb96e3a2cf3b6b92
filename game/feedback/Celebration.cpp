/*
 * Runs short animations as nodes that remove themselves. burst, sparkle and saveFlash each call
 * start, which attaches the node and its timer, then add their sprites or layers and lay out the
 * first moment with place(0). From then on tick adds up the time and place works out every
 * position, size and opacity from that time alone, so the frame rate changes how smooth the show
 * is but not its path. When the duration is over, tick stops the timer and takes the node away.
 */
#include "game/feedback/Celebration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/feedback/TouchSounds.h"
#include "lesson-format/Rewards.h"

namespace feedback {
namespace {

constexpr const char* kTag = "celebration";
constexpr const char* kTimerKey = "celebration";
constexpr float kPi = 3.14159265f;

// The same numbers on every run: a small xorshift of the celebration's own.
class Dice {
public:
    // A xorshift whose state is 0 yields 0 for ever, so a zero seed becomes 1.
    explicit Dice(std::uint32_t seed) : x_(seed ? seed : 1) {}
    // Uniform in [lo, hi).
    float between(float lo, float hi) {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        // Cuts the range into 100000 steps: for between(-78, 78) a remainder of 25000 gives -78 +
        // 156 * 0.25 = -39.
        return lo + (hi - lo) * static_cast<float>(x_ % 100000u) / 100000.0f;
    }

private:
    std::uint32_t x_;
};

const char* kindName(Celebration::Kind kind) {
    switch (kind) {
        case Celebration::Kind::Burst: return "burst";
        case Celebration::Kind::Sparkle: return "sparkle";
        case Celebration::Kind::SaveFlash: return "saveFlash";
    }
    return "";
}

// The burst: this many pieces, half stars and half confetti.
constexpr int kBurstPieces = 44;
// The sparkle: this many glints, one after the other.
constexpr int kGlints = 10;
// The save's copy: its size at first, and how long it stays before it shrinks away.
constexpr float kCopyScale = 0.42f;
constexpr float kCopyHold = 0.2f;
// Must stay within kSaveFlashSeconds (1 s), or tick would end the show before the copy has
// finished shrinking.
constexpr float kCopyGone = 0.9f;
constexpr float kCopyEndScale = 0.04f;
// Measured on the copy at full size. The holder's scale shrinks these too, so the 24 of the frame
// begins at about 10 (24 * 0.42).
constexpr float kFrameWidth = 24.0f;
constexpr float kEdgeWidth = 8.0f;
constexpr float kShadowOffset = 18.0f;

}  // namespace

Celebration::Celebration(Kind kind, float duration) : kind_(kind), duration_(duration) {}

// The shared beginning of all three kinds. Null comes back before anything is attached, both for a
// null host and when the node cannot be set up, so callers can simply return.
Celebration* Celebration::start(engine::Node* host, Kind kind, float duration) {
    if (!host) return nullptr;
    auto* celebration = new Celebration(kind, duration);
    Celebration* made = engine::finishCreate(celebration, celebration->init());
    if (!made) return nullptr;
    made->setName("Celebration");
    made->setGlobalZOrder(kGlobalZ);
    host->addChild(made);
    made->schedule([made](float dt) { made->tick(dt); }, 0.0f, kTimerKey);
    return made;
}

engine::Sprite* Celebration::addPiece(const char* path) {
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite->setTexture(path)) {
        DL_LOGW(kTag, "no picture %s: the celebration goes on without it", path);
        return nullptr;
    }
    sprite->setGlobalZOrder(kGlobalZ);
    // Hidden until place() reaches the piece's delay. A picture that failed to load is never
    // added, so sprites_ holds only pieces that can be drawn.
    sprite->setVisible(false);
    addChild(sprite);
    sprites_.push_back(sprite);
    return sprite;
}

Celebration* Celebration::burst(engine::Node* host, engine::Vec2 centre) {
    Celebration* c = start(host, Kind::Burst, kBurstSeconds);
    if (!c) return nullptr;
    // Each draw advances the state, so adding, removing or reordering between() calls changes
    // every later piece. A missing picture does so too, as its piece is skipped before it draws.
    Dice dice(20270102u);
    for (int i = 0; i < kBurstPieces; ++i) {
        const bool star = i % 2 == 0;
        // Halving the index gives a star and the confetti after it the same colour: pieces 0 and 1
        // take colour 0, pieces 2 and 3 the next one.
        const int colour = (i / 2) % lessonformat::kBurstColours;
        engine::Sprite* sprite =
            c->addPiece(star ? lessonformat::kStarImages[colour] : lessonformat::kConfettiImages[colour]);
        if (!sprite) continue;
        Piece p;
        p.sprite = sprite;
        // 90 degrees is straight up, so the angles run from 12 to 168 degrees and every piece
        // starts upwards.
        const float angle = (90.0f + dice.between(-78.0f, 78.0f)) * kPi / 180.0f;
        const float speed = dice.between(380.0f, 760.0f);
        // Braces evaluate from left to right, so x is drawn before y. Function arguments have no
        // such order, and the burst could then differ between compilers.
        p.from = centre + engine::Vec2{dice.between(-30.0f, 30.0f), dice.between(-20.0f, 20.0f)};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // At the top speed of 760, a piece going straight up turns back after about 0.78 s, some
        // 295 points above its start.
        p.gravity = -980.0f;
        p.turn = dice.between(0.0f, 360.0f);
        p.spin = dice.between(-420.0f, 420.0f);
        p.delay = static_cast<float>(i % 11) * 0.012f;
        // The upper limit leaves out the delay, so that no piece outlives the show. The longest
        // delay is 10 * 0.012 = 0.12 s, which still leaves 1.38 s, above the lower limit of 1.05.
        p.life = dice.between(1.05f, kBurstSeconds - p.delay);
        p.scale = star ? dice.between(0.75f, 1.3f) : dice.between(0.85f, 1.2f);
        c->moves_.push_back(p);
    }
    c->place(0.0f);
    playEffectOnce(lessonformat::kCheerSound);
    return c;
}

Celebration* Celebration::sparkle(engine::Node* host, engine::Rect box) {
    Celebration* c = start(host, Kind::Sparkle, kSparkleSeconds);
    if (!c) return nullptr;
    Dice dice(11u);
    for (int i = 0; i < kGlints; ++i) {
        engine::Sprite* sprite = c->addPiece(lessonformat::kSparkleImage);
        if (!sprite) continue;
        Piece p;
        p.sprite = sprite;
        // Spread over the box: each glint in its own tenth, a little off the middle.
        const float column = static_cast<float>(i % 5), row = static_cast<float>(i / 5);
        // The tenths are five columns by two rows. Glint 7 has column 2 and row 1, so with both
        // draws at 0.5 it sits at 2.5 / 5 of the width and 1.5 / 2 of the height.
        p.from = {box.origin.x + box.size.width * (column + dice.between(0.25f, 0.75f)) / 5.0f,
                  box.origin.y + box.size.height * (row + dice.between(0.25f, 0.75f)) / 2.0f};
        p.spin = 120.0f;
        // 3 and 10 share no factor, so each glint gets its own start slot: 0, 3, 6, 9, 2, 5, 8, 1,
        // 4, 7. Neighbours therefore do not light up in a row. The last one starts at 0.63 s and
        // ends at 1.13 s, before the show does.
        p.delay = static_cast<float>((i * 3) % kGlints) * 0.07f;
        p.life = 0.5f;
        p.scale = dice.between(0.9f, 1.4f);
        p.twinkle = true;
        c->moves_.push_back(p);
    }
    c->place(0.0f);
    playEffectOnce(lessonformat::kDemonstrationChimeSound);
    return c;
}

Celebration* Celebration::saveFlash(engine::Node* host, engine::Texture2D* picture, engine::Size screen) {
    Celebration* c = start(host, Kind::SaveFlash, kSaveFlashSeconds);
    if (!c) return nullptr;
    // Without a picture copy_ stays null, and place() then moves the flash alone.
    if (picture) {
        // The copy in a white photo frame with a grey edge over a soft shadow, centred
        // on its holder.
        engine::Node* holder = engine::Node::create();
        holder->setName("copy");
        holder->setGlobalZOrder(kGlobalZ);
        const float w = screen.width, h = screen.height;
        // The frame and the edge together add 32 on each side. Around a screen 1000 wide the edge
        // is 1064 wide and starts at -532, which centres it on the holder's origin, the point it
        // shrinks and turns around.
        const float outer = kFrameWidth + kEdgeWidth;
        engine::ColorLayer* shadow = engine::ColorLayer::create({0, 0, 0, 255}, w + 2 * outer, h + 2 * outer);
        shadow->setOpacity(70);
        shadow->setPosition(-w / 2 - outer + kShadowOffset, -h / 2 - outer - kShadowOffset);
        engine::ColorLayer* edge = engine::ColorLayer::create({140, 140, 150, 255}, w + 2 * outer, h + 2 * outer);
        edge->setPosition(-w / 2 - outer, -h / 2 - outer);
        engine::ColorLayer* frame = engine::ColorLayer::create({255, 255, 255, 255}, w + 2 * kFrameWidth, h + 2 * kFrameWidth);
        frame->setPosition(-w / 2 - kFrameWidth, -h / 2 - kFrameWidth);
        engine::Sprite* shot = engine::Sprite::createWithTexture(picture);
        shot->setFlippedY(true);
        // The smaller ratio fits the whole picture inside the screen without stretching it: 2048 x
        // 1536 pixels on a 1024 x 768 screen gives 0.5.
        shot->setScale(std::min(w / static_cast<float>(picture->pixelsWide()), h / static_cast<float>(picture->pixelsHigh())));
        // Added from back to front, since all four share one global z.
        for (engine::Node* part : {static_cast<engine::Node*>(shadow), static_cast<engine::Node*>(edge),
                                   static_cast<engine::Node*>(frame), static_cast<engine::Node*>(shot)}) {
            part->setGlobalZOrder(kGlobalZ);
            holder->addChild(part);
        }
        c->addChild(holder);
        c->copy_ = holder;
        c->copyFrom_ = {w / 2, h / 2};
        // A little inside the top-right corner: on a 1024 x 768 screen the copy travels from (512,
        // 384) to (954, 718).
        c->copyTo_ = {w - 70.0f, h - 50.0f};
    }
    // The flash above the copy, so that the copy comes out of the white.
    engine::ColorLayer* flash = engine::ColorLayer::create({255, 255, 255, 255}, screen.width, screen.height);
    flash->setName("flash");
    flash->setGlobalZOrder(kGlobalZ);
    c->addChild(flash);
    c->flash_ = flash;
    // Needed before the first tick: until place() runs, the flash is at full opacity and the copy
    // stands unscaled at the origin.
    c->place(0.0f);
    return c;
}

void Celebration::tick(float dt) {
    seconds_ += dt;
    if (seconds_ >= duration_) {
        // The timer stops first, so tick cannot ask for a second removal. Hiding comes before the
        // action, so nothing more is seen however soon the node is detached.
        unschedule(kTimerKey);
        setVisible(false);
        runAction(engine::DetachFromParent::create());
        return;
    }
    place(seconds_);
}

void Celebration::place(float t) {
    for (const Piece& p : moves_) {
        const float age = t - p.delay;
        if (age < 0.0f || age >= p.life) {
            p.sprite->setVisible(false);
            continue;
        }
        p.sprite->setVisible(true);
        // The usual path of a thrown body, worked out from the age and not from the last frame.
        // Glints keep velocity and gravity at 0 and so stay where they are.
        p.sprite->setPosition(p.from + p.velocity * age + engine::Vec2{0.0f, 0.5f * p.gravity * age * age});
        p.sprite->setRotation(p.turn + p.spin * age);
        if (p.twinkle) {
            // Half a sine wave: size 0 at birth, full size at half the life, and 0 again at the
            // end.
            p.sprite->setScale(p.scale * std::sin(kPi * age / p.life));
            p.sprite->setOpacity(255);
        } else {
            p.sprite->setScale(p.scale * std::min(1.0f, age / 0.08f));
            // Stays at 1 until the last 35% of the life, then falls evenly to 0. A piece that
            // lives 1.2 s starts to fade at 0.78 s.
            const float fade = std::clamp((p.life - age) / (0.35f * p.life), 0.0f, 1.0f);
            p.sprite->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * fade)));
        }
    }
    if (flash_) {
        const float left = std::clamp(1.0f - t / kFlashSeconds, 0.0f, 1.0f);
        flash_->setOpacity(static_cast<std::uint8_t>(std::lround(kFlashOpacity * left)));
        flash_->setVisible(left > 0.0f);
    }
    if (copy_) {
        // It holds a moment, then shrinks away towards the corner, faster and faster.
        const float k = std::clamp((t - kCopyHold) / (kCopyGone - kCopyHold), 0.0f, 1.0f);
        // Squaring makes the start slow: at 0.55 s k is 0.5 but e only 0.25, so the copy has gone
        // a quarter of the way and its scale is 0.325.
        const float e = k * k;
        copy_->setPosition(copyFrom_ + (copyTo_ - copyFrom_) * e);
        copy_->setScale(kCopyScale + (kCopyEndScale - kCopyScale) * e);
        copy_->setRotation(-4.0f * e);
        // The end scale is not zero, so without this a speck would stay in the corner until the
        // show ends.
        copy_->setVisible(t < kCopyGone);
    }
}

// Walks the tree with its own stack. Celebrations that were already hidden are left out of the
// result, so showing the returned ones again restores the earlier state. The pointers are plain
// ones and hold nothing alive.
std::vector<engine::Node*> Celebration::hideAllUnder(engine::Node* root) {
    std::vector<engine::Node*> hidden;
    if (!root) return hidden;
    std::vector<engine::Node*> stack{root};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (dynamic_cast<Celebration*>(n)) {
            if (n->isVisible()) {
                n->setVisible(false);
                hidden.push_back(n);
            }
            // The pieces below are not visited, since hiding the celebration hides them with it.
            continue;
        }
        for (engine::Node* child : n->children()) stack.push_back(child);
    }
    return hidden;
}

void Celebration::describe(engine::StateWriter& out) const {
    Node::describe(out);
    out.text("kind", kindName(kind_));
    out.number("seconds", seconds_);
}

}  // namespace feedback
