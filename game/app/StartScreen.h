// The screen a run starts on (`--open SCREEN`), for tests and reviews:
//   menu, logo, selector:MODE, lesson:CAT/NAME, demo:CAT/NAME, trace:CAT/NAME,
//   colour:CAT/NAME, draw, gallery, more, more-vertical
// CAT is a category folder ("classification1" to "classification6"), NAME a picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

struct StartScreen {
    enum class Kind { Logo, Menu, Selector, Lesson, Demo, Trace, Colour, Draw, Gallery, More, MoreVertical };
    Kind kind = Kind::Logo;
    std::string mode;      // selector
    std::string category;  // lesson, demo, trace, colour
    std::string picture;   // lesson, demo, trace, colour
};

// What the shell asks the launch to start with instead of the logo scene. Set before
// launch; main thread.
struct LaunchOverrides {
    std::optional<StartScreen> startScreen;  // --open
    std::string viewFile;                    // --view: a scene file shown on an empty scene
};
LaunchOverrides& launchOverrides();

// Null with `error` set when the text names no screen or carries a bad argument.
std::optional<StartScreen> parseStartScreen(std::string_view text, std::string& error);

}  // namespace game
