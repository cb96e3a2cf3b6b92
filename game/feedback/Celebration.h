// Celebration: a short show over a screen at a finish moment, a surprise rather than a
// score. Three kinds, each started by one call that also plays its sound:
//
// - burst: stars and confetti fly up and out from a point and fall away, with a cheer
//   (a finished trace, on the colouring board as it opens); about 1.5 s;
// - sparkle: glints twinkle over a picture's box, with a chime (a finished
//   demonstration); about 1.2 s;
// - save flash: a white camera flash over the screen, and a small copy of the saved
//   picture in a white frame that shrinks away towards the top-right corner; about 1 s.
//
// A celebration only shows: it has no touch listener, so every touch goes on to the
// screen below as if it were not there, and it draws above the screen's controls and pen
// (global z kGlobalZ). It never appears in a saved picture: a save hides every
// celebration under the board it draws (hideAllUnder) and shows them again after. It
// moves by itself, frame by frame, in the same way on every run (no shared random
// source), and takes itself away when it is over.
//
// The pictures and sounds are the content builder's (lesson-format/Rewards.h); a missing
// picture is logged (tag "celebration") and left out, a missing sound is the audio
// engine's to log. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class StateWriter;
class Texture2D;
}  // namespace engine

namespace feedback {

class Celebration : public engine::Node {
public:
    enum class Kind { Burst, Sparkle, SaveFlash };

    static constexpr float kGlobalZ = 3000.0f;
    static constexpr float kBurstSeconds = 1.5f;
    static constexpr float kSparkleSeconds = 1.2f;
    static constexpr float kSaveFlashSeconds = 1.0f;
    // The flash: white at this opacity (0..255) at first, gone after kFlashSeconds.
    static constexpr float kFlashSeconds = 0.35f;
    static constexpr std::uint8_t kFlashOpacity = 235;

    // Each adds the new celebration (named "Celebration") to `host` and returns it, or
    // returns null, showing and playing nothing, when `host` is null.
    // `centre`: where the burst starts, in the host's coordinates.
    static Celebration* burst(engine::Node* host, engine::Vec2 centre);
    // `box`: the picture's box in the host's coordinates.
    static Celebration* sparkle(engine::Node* host, engine::Rect box);
    // `picture`: the saved picture (a render target's texture, upside down as those
    // are; null: the flash alone); `screen`: the size of the screen it covers.
    static Celebration* saveFlash(engine::Node* host, engine::Texture2D* picture, engine::Size screen);

    // Hides every visible celebration under `root` (itself included) and returns them,
    // so that the caller can show them again.
    static std::vector<engine::Node*> hideAllUnder(engine::Node* root);

    std::string_view typeName() const override { return "Celebration"; }
    // State dumps: "kind" and "seconds" (since it began).
    void describe(engine::StateWriter& out) const override;

    Kind kind() const { return kind_; }
    float seconds() const { return seconds_; }
    float duration() const { return duration_; }
    // The moving pieces (stars, confetti, glints) and, for a save, the flash and the
    // framed copy.
    const std::vector<engine::Sprite*>& pieces() const { return sprites_; }
    engine::Node* flash() const { return flash_; }
    engine::Node* copy() const { return copy_; }

protected:
    Celebration(Kind kind, float duration);

private:
    // One moving piece: it appears at `delay`, flies from `from` with `velocity` under
    // `gravity` (points per second, per second squared), turns by `spin` degrees a second
    // and lives `life` seconds, growing in and fading out.
    struct Piece {
        engine::Sprite* sprite = nullptr;
        engine::Vec2 from;
        engine::Vec2 velocity;
        float gravity = 0.0f;
        float spin = 0.0f;
        float turn = 0.0f;
        float delay = 0.0f;
        float life = 1.0f;
        float scale = 1.0f;
        bool twinkle = false;  // grows and shrinks again instead of fading
    };
    static Celebration* start(engine::Node* host, Kind kind, float duration);
    engine::Sprite* addPiece(const char* path);
    void tick(float dt);
    void place(float t);

    Kind kind_;
    float duration_;
    float seconds_ = 0.0f;
    std::vector<Piece> moves_;
    std::vector<engine::Sprite*> sprites_;
    engine::Node* flash_ = nullptr;
    engine::Node* copy_ = nullptr;
    engine::Vec2 copyFrom_;
    engine::Vec2 copyTo_;
};

}  // namespace feedback
