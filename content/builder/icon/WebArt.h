// The browser page's own pictures, shown before (or beside) the game: the app icon at the
// sizes a web app manifest names, and the "turn your device" picture for a phone held
// upright; and the wait picture the game shows while a screen's pictures download.
#pragma once

#include <string>

namespace content {

// Writes icon-192.png, icon-512.png, turn.png and wait.png into `folder`; empty, or what failed.
std::string writeWebArt(const std::string& folder);

}  // namespace content
