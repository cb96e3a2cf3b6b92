// Where the desktop game finds its resource root when --resources names none, always
// relative to the binary itself (no build or install path is baked in): beside an installed
// binary first (PREFIX/bin/drawing-lessons reads PREFIX/share/drawing-lessons/resources,
// wherever PREFIX is and whatever the working folder), then the build tree's (a binary in
// BUILD/platform reads BUILD/resources, where the content builder makes it).
#pragma once

#include <string>

namespace platform {

// The installed layout's resource folder, relative to the folder of the binary (the build
// sets it from its install directories; this is the usual layout's).
#ifdef DL_INSTALLED_RESOURCES
inline constexpr const char* kInstalledResources = DL_INSTALLED_RESOURCES;
#else
inline constexpr const char* kInstalledResources = "../share/drawing-lessons/resources";
#endif
// The build tree's, relative to the folder of the binary.
inline constexpr const char* kBuildTreeResources = "../resources";

// The first of the binary's installed and build-tree resource folders that is a folder;
// the build tree's when neither is (the caller says it is missing); empty when
// `executable` (the binary's own path) is unknown.
std::string findResourceRoot(const std::string& executable);

// The running binary's path (/proc/self/exe), or empty when the system does not tell.
std::string runningExecutable();

}  // namespace platform
