// What the page's own scripts (and the browser test, tests/web) can ask the running game:
// exported C functions, called from JavaScript through Module.ccall.
//   dl_state()          the state JSON of the headless runner's state files (StateFile.h)
//   dl_node_centre(NAME) "X Y", the canvas-point centre of the front-most visible node of
//                        that name (origin bottom-left, y up), or "" when none is visible
//   dl_frames()         frames ticked since the page started
//   dl_drawn_frames()   of those, the frames drawn (a still screen draws none)
#pragma once

namespace engine {
class Engine;
class HostCallLog;
}  // namespace engine

namespace platform {

// The engine and host log the exported calls read; both outlive the page's run.
void setInspectedEngine(engine::Engine* engine, const engine::HostCallLog* hostLog);
void countInspectedFrame();
void countDrawnFrame();

}  // namespace platform
