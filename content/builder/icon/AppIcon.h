// The app's icon for desktop menus and launchers (the installed .desktop file's Icon):
// a sky-blue rounded tile with a thick rainbow arc drawn by a yellow pencil.
#pragma once

#include <string>

namespace content {

// Writes the icon, `size` pixels square, as a PNG file at `path`. Returns an empty string
// or the reason it failed.
std::string writeAppIcon(const std::string& path, int size);
// The same as an SVG file (the scalable icon).
std::string writeScalableAppIcon(const std::string& path);

// The sizes of the icon theme's pictures.
inline constexpr int kIconThemeSizes[] = {48, 64, 128, 256};
// The icon theme's layout under `folder` (hicolor): SIZExSIZE/apps/drawing-lessons.png for
// each of kIconThemeSizes and scalable/apps/drawing-lessons.svg.
std::string writeIconTheme(const std::string& folder);

}  // namespace content
