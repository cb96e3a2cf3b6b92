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

// Adds the button and the Back-key listener to `screen` and returns the button (owned
// by `screen`). `why` says what failed ("could not be built", "has no \"Home\" button"),
// `leadsTo` where Home goes ("the main menu"); `tag` is the screen's log tag.
engine::Button* keepWayBack(engine::Node* screen, const char* tag, const std::string& sceneFile, const char* why,
                            const char* leadsTo, engine::Button::TouchHandler handler);

}  // namespace navigation
