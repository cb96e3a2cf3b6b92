// Where the desktop game finds its resource root when --resources names none: beside an
// installed binary first (PREFIX/bin/drawing-lessons reads PREFIX/share/drawing-lessons/
// resources, wherever PREFIX is and whatever the working folder), then the build tree's,
// where the content builder makes it.
#pragma once

#include <string>

namespace platform {

// The installed layout's resource folder, relative to the folder of the binary.
inline constexpr const char* kInstalledResources = "../share/drawing-lessons/resources";

// The first of the binary's installed resource folder and `buildTreeRoot` that is a folder;
// `buildTreeRoot` when neither is (the caller says it is missing). `executable` is the
// binary's own path (empty when unknown: the build tree's is then the only candidate).
std::string findResourceRoot(const std::string& executable, const std::string& buildTreeRoot);

// The running binary's path (/proc/self/exe), or empty when the system does not tell.
std::string runningExecutable();

}  // namespace platform
