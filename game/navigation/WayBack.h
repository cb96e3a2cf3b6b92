// The way back of a screen whose scene file gave it none.
//
// A screen whose scene file could not be built (missing, empty, malformed) or holds no
// "Home" button would come up with nothing that leads away. keepWayBack gives it a Home
// button of its own, named "Home" like the scene file's, at the place every screen has
// it, with the screen's own button handler, and a Back-key listener that presses that
// button (released, as a tap would). Once the button is disabled (the screen is leaving)
// Back does nothing more. It writes one log line naming the file and where the way
// leads. Only for the failure path: a screen built from a sound scene file keeps its own.
// Main thread only.
#pragma once

#include <string>

#include "engine/ui/Button.h"

namespace navigation {

// Where the fallback Home button sits: the place of the scene files' own.
constexpr float kFallbackHomeX = 70.0f;
constexpr float kFallbackHomeY = 570.0f;
constexpr int kFallbackHomeLocalZ = 1000;

// A Home button named "Home" at the place every screen has it, over everything `screen`
// holds, with `handler`, and a Back-key listener that presses it (released, as a tap
// would) while a finger could tap it. Returns the button (owned by `screen`). For a
// screen that has no Home of its own by design (a review screen); logs nothing.
engine::Button* addWayBack(engine::Node* screen, engine::Button::TouchHandler handler);

// Adds the button and the Back-key listener to `screen` (addWayBack) and returns the
// button (owned by `screen`). `why` says what failed ("could not be built", "has no \"Home\" button"),
// `leadsTo` where Home goes ("the main menu"); `tag` is the screen's log tag.
engine::Button* keepWayBack(engine::Node* screen, const char* tag, const std::string& sceneFile, const char* why,
                            const char* leadsTo, engine::Button::TouchHandler handler);

}  // namespace navigation
