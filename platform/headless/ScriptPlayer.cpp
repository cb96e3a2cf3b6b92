/*
 * Carries out parsed script commands in order on a ScriptTarget, turning them into touch, key,
 * lifecycle and file calls with frames run in between. Gestures that take time go through
 * stroke(), which gets its in-between positions from pathSteps(). Nothing is remembered from one
 * command to the next, so a touch begun by one command stays down until a later one lifts it.
 */
#include "platform/headless/ScriptPlayer.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {

void runFrames(ScriptTarget& target, long frames) {
    for (long i = 0; i < frames; ++i) target.runFrame();
}

// The first point serves only the touch down: pathSteps() starts one step further along, so the
// first move already covers distance. Its last step is points.back(), so the finger is lifted
// where it already is. `points` must not be empty.
void stroke(ScriptTarget& target, const std::vector<engine::Vec2>& points, double seconds) {
    target.touchDown(points.front());
    target.runFrame();
    for (engine::Vec2 p : pathSteps(points, seconds)) {
        target.touchMove(p);
        target.runFrame();
    }
    target.touchUp(points.back());
    target.runFrame();
}

}  // namespace

std::vector<engine::Vec2> pathSteps(const std::vector<engine::Vec2>& points, double seconds) {
    assert(!points.empty());
    // A duration that rounds to no frames still gives one step, straight to the last point.
    const long steps = std::max(1L, framesForSeconds(seconds));
    std::vector<double> cumulative(points.size(), 0.0);
    // cumulative[i] is the length of the polyline from its first point to point i.
    for (std::size_t i = 1; i < points.size(); ++i)
        cumulative[i] = cumulative[i - 1] + static_cast<double>(points[i].distance(points[i - 1]));
    const double total = cumulative.back();

    std::vector<engine::Vec2> out;
    out.reserve(static_cast<std::size_t>(steps));
    std::size_t segment = 1;
    for (long s = 1; s <= steps; ++s) {
        // The last step is copied, not interpolated, so rounding cannot miss the end point. A path
        // without length waits on its first point until then, which also keeps a single point away
        // from the segment lookup below.
        if (s == steps || total == 0.0) {
            out.push_back(s == steps ? points.back() : points.front());
            continue;
        }
        // With (0,0), (30,0), (30,10) and 4 steps the total is 40: step 1 is at 10, a third along
        // segment 1, giving (10,0); step 3 is at 30 and gives the corner. `at` only grows, so
        // `segment` never has to go back.
        const double at = total * static_cast<double>(s) / static_cast<double>(steps);
        while (segment + 1 < points.size() && cumulative[segment] < at) ++segment;
        const double length = cumulative[segment] - cumulative[segment - 1];
        const double t = length > 0.0 ? (at - cumulative[segment - 1]) / length : 1.0;
        const engine::Vec2 a = points[segment - 1], b = points[segment];
        out.emplace_back(static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t));
    }
    return out;
}

std::optional<ScriptFailure> playScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target) {
    using K = ScriptCommandKind;
    for (const ScriptCommand& c : commands) {
        std::string error;
        switch (c.kind) {
            case K::Wait: runFrames(target, framesForSeconds(c.seconds)); break;
            case K::Frames: runFrames(target, c.frames); break;
            case K::Tap:
                target.touchDown(c.points[0]);
                target.runFrame();
                target.touchUp(c.points[0]);
                target.runFrame();
                break;
            case K::Down: target.touchDown(c.points[0]); target.runFrame(); break;
            case K::Move: target.touchMove(c.points[0]); target.runFrame(); break;
            case K::Up: target.touchUp(c.points[0]); target.runFrame(); break;
            case K::Drag:
            case K::Path: stroke(target, c.points, c.seconds); break;
            case K::TapNode: {
                // Looked up once, when the command runs: a node that moves during the frame
                // between is still released at its old centre.
                std::optional<engine::Vec2> centre = target.findNodeCentre(c.name);
                if (!centre) return ScriptFailure{c.line, "tapnode: no visible node named '" + c.name + "' in the running scene"};
                target.touchDown(*centre);
                target.runFrame();
                target.touchUp(*centre);
                target.runFrame();
                break;
            }
            case K::KeyBack: target.backKey(); target.runFrame(); break;
            case K::Background: target.enterBackground(); break;
            case K::Foreground: target.enterForeground(); break;
            case K::Shot:
                if (!target.writeShot(c.name, error)) return ScriptFailure{c.line, "shot " + c.name + ": " + error};
                break;
            case K::State:
                if (!target.writeState(c.name, error)) return ScriptFailure{c.line, "state " + c.name + ": " + error};
                break;
        }
    }
    return std::nullopt;
}

}  // namespace platform
