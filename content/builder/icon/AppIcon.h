// The app's icon for desktop menus and launchers (the installed .desktop file's Icon):
// a sky-blue rounded tile with a thick rainbow arc drawn by a yellow pencil.
#pragma once

#include <string>

namespace content {

// Writes the icon, `size` pixels square, as a PNG file at `path`. Returns an empty string
// or the reason it failed.
std::string writeAppIcon(const std::string& path, int size);

}  // namespace content
