// Plays a parsed script against a running game, frame by frame.
//
// Every input command queues its events and then runs one frame, so the frame after a
// command has seen it: `tap` is down, a frame, up, a frame; `drag` is down, a frame,
// one move and one frame per frame of T, up, a frame. `wait`, `frames` and the input
// commands are the only ones that advance time; `shot`, `state`, `background` and
// `foreground` act between frames.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "platform/headless/Script.h"

namespace platform {

// What the player drives. The headless runner implements it over the real engine;
// tests implement it with a recorder.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;

    // One fixed step of 1/60 s (nothing advances while the frame loop is stopped).
    virtual void runFrame() = 0;
    // Touch events in canvas points; they are dispatched by the next frame.
    virtual void touchDown(engine::Vec2 canvas) = 0;
    virtual void touchMove(engine::Vec2 canvas) = 0;
    virtual void touchUp(engine::Vec2 canvas) = 0;
    // Press and release of the Back key, dispatched by the next frame.
    virtual void backKey() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The world centre, in canvas points, of the first visible node of that name in
    // the running scene; nullopt when there is none.
    virtual std::optional<engine::Vec2> findNodeCentre(const std::string& name) = 0;
    // Writes NAME.png / NAME.json into the out folder; false with a reason on failure.
    virtual bool writeShot(const std::string& name, std::string& error) = 0;
    virtual bool writeState(const std::string& name, std::string& error) = 0;
};

struct ScriptFailure {
    int line = 0;
    std::string message;
};

// Runs every command in order. Returns the first command that could not be carried
// out (a missing node, a file that could not be written); the rest are skipped then.
std::optional<ScriptFailure> playScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target);

// The points a drag or path visits: one per frame of `seconds` (at least one), evenly
// spaced along the polyline by length, the last one exactly on the last point.
std::vector<engine::Vec2> pathSteps(const std::vector<engine::Vec2>& points, double seconds);

}  // namespace platform
