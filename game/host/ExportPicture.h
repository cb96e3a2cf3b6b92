// A copy of a saved drawing for the grown-ups to take away: the host's "exportPicture"
// (engine/host/DesktopHostCalls.h on the desktop and in the browser, the host activity's
// static method of that name on Android), given the drawing's file and its number.
#pragma once

#include <string>

// Asks the host to export the drawing; returns where it went (a path, "Downloads",
// "shared"...), or "" when it could not (the host's reason is in the log). A host without
// the method logs "get java method error." and gives "".
std::string exportPicture(const std::string& path, int number);
