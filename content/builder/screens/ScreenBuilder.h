// The screens' scene files and their pictures. Each screen is one function that writes
// its scene file and the pictures it uses; shared controls (the home button) are made once.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Lesson.h"

namespace content {

// Writes every screen under `root`; the catalogue's data comes from `sourcesDir`
// (content/). Returns the errors (empty on success).
std::vector<std::string> buildScreens(const std::string& root, const std::vector<Category>& categories,
                                      const std::string& sourcesDir);

// Copies the TrueType font `source` to every font path the screens name. An empty
// source is an error: the labels would have no font.
std::vector<std::string> copyFonts(const std::string& root, const std::string& source);

// Where the lesson screen's controls sit (canvas points), shared by the scene files.
struct LessonScreenLayout {
    static constexpr double kHomeX = 70, kHomeY = 570;
    static constexpr double kTabX = 128, kDemoTabY = 390, kTraceTabY = 255;
    static constexpr double kRightColumnX = 1013;
    static constexpr double kNextY = 150;
    static constexpr double kProgressTopY = 470, kProgressStep = 100;
};

// The grown-ups' corner: two rows of four big switches under the title, each with room
// under it for the line of words the game writes there (about 40 points), and the menu's
// gear, small and away from the big buttons (top left, clear of the edge).
struct CornerLayout {
    static constexpr double kColumn[4] = {238, 458, 678, 898};
    static constexpr double kTopRowY = 405, kBottomRowY = 185;
    static constexpr int kGearSize = 72;
    static constexpr double kGearX = 72, kGearY = 566;
};

}  // namespace content
