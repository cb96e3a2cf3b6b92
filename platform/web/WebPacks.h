// The browser build's download packs (platform/web/packs.mjs splits the resource root into
// them; shell-pre.js downloads them). The first pack, the logo, comes with the game; each
// other one is fetched while the game runs: the main menu's as the game starts (during the
// logo), the rest in the background once the first screen after the logo shows, and ahead
// of the others when a screen that needs it opens. A pack that fails to download is tried again (shell-pre.js
// logs each failure), so a screen waiting for it opens as soon as it is in.
//
//   "menu"                    the main menu with what it opens (the grown-ups' check), its sounds
//   "selector"                the picture selector (every category's cards), the rating prompt
//   "screens"                 the lesson screen's, boards', gallery's and corner's pictures
//   "lesson-classificationN"  one category's lessons: stroke data, pictures, checkpoints, lines
//   "font"                    the labels' font (the gallery's message)
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace platform {

// Every pack but the first, in the order the background download takes them.
const std::vector<std::string>& downloadPacks();
// The packs the lesson screen and the colouring board of `category` need.
std::vector<std::string> lessonPacks(const std::string& category);

// True when every pack of `packs` is in /resources.
bool packsReady(const std::vector<std::string>& packs);
// Asks for `packs`: `urgent` ones start now, ahead of the background download.
void wantPacks(const std::vector<std::string>& packs, bool urgent);

// Wraps the routes of the navigation table (call once the launch has filled it): a screen
// whose packs are in opens at once; else the wait screen ("PackWait": the wait picture,
// turning) takes its place, asks for its packs and opens it when they are in. Its Home
// button and Back lead to the main menu (itself gated on the menu's pack).
void gateRoutesOnPacks();

// Starts the background download once the first screen after the logo shows.
void prefetchPacksAfterLogo(engine::Engine& engine);

// Asks for `packs` at once and calls `then` once they are in (at once when they are): a
// start screen asked for on the page's address (?open=menu, ?open=lesson:...) needs its
// screen's files before the launch.
void whenPacksReady(const std::vector<std::string>& packs, std::function<void()> then);

}  // namespace platform
