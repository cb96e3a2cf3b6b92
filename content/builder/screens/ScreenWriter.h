// Shared by the screen builders: writes pictures and scene files into the resource root
// and collects the errors; the palette of the controls.
#pragma once

#include <string>
#include <vector>

#include "content/builder/common/Output.h"
#include "content/builder/lessons/Lesson.h"
#include "content/builder/screens/SceneFile.h"
#include "content/builder/screens/UiArt.h"

namespace content {

inline constexpr Colour kOrange{255, 152, 0};
inline constexpr Colour kBlue{41, 182, 246};
inline constexpr Colour kGreen{102, 187, 106};
inline constexpr Colour kPink{240, 98, 146};
inline constexpr Colour kPurple{171, 71, 188};
inline constexpr Colour kRed{239, 83, 80};
inline constexpr Colour kYellow{255, 202, 40};
// The dark outline of the big titles.
inline constexpr Colour kInk{74, 20, 140};

class ScreenWriter {
public:
    explicit ScreenWriter(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    void png(const std::string& path, const Surface& s) { keep(writePng(root_, path, s.s)); }
    void scene(const std::string& path, const SceneNode& rootNode) { keep(writeOutput(root_, path, sceneFileText(rootNode))); }
    void file(const std::string& path, const std::string& data) { keep(writeOutput(root_, path, data)); }
    // A button's two pictures: PREFIX_r.png (normal) and PREFIX_c.png (pressed).
    void roundPair(const std::string& prefix, int size, Colour c, Icon icon) {
        png(prefix + "_r.png", roundButton(size, c, icon, false));
        png(prefix + "_c.png", roundButton(size, c, icon, true));
    }
    void pillPair(const std::string& prefix, int w, int h, Colour c, Icon icon) {
        png(prefix + "_r.png", pillButton(w, h, c, icon, false));
        png(prefix + "_c.png", pillButton(w, h, c, icon, true));
    }
    void fail(std::string e) { keep(std::move(e)); }
    std::vector<std::string> errors;

private:
    void keep(std::string e) { if (!e.empty()) errors.push_back(std::move(e)); }
    std::string root_;
};

// The screens, one function each (ScreenBuilder.cpp calls them in turn).
void buildLessonScreens(ScreenWriter& w);
void buildSelectorScreen(ScreenWriter& w, const std::vector<Category>& categories);
void buildBoardScreens(ScreenWriter& w);
void buildMenuScreens(ScreenWriter& w);
void buildLogoScreen(ScreenWriter& w);
// The grown-ups' check of gated builds (built into every resource root).
void buildParentalGate(ScreenWriter& w);
// The grown-ups' corner behind the gate, and the menu's gear that opens it.
void buildCornerScreens(ScreenWriter& w);
// The tracing hint's dot and arrow (lesson-format/TraceHint.h).
void buildTraceHint(ScreenWriter& w);
// The finish moments' stars, confetti and glint (lesson-format/Rewards.h).
void buildRewards(ScreenWriter& w);
// The more-games catalogue; its data files are read from SOURCES/screens/catalogue/.
void buildCatalogue(ScreenWriter& w, const std::string& sourcesDir);

// The 20 colours of both boards, in palette order.
extern const Colour kPalette[20];

}  // namespace content
