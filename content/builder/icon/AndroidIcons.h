// The Android launcher icons: the app icon drawn at the five launcher densities, as
// DIR/mipmap-<density>/ic_launcher.png (mdpi 48, hdpi 72, xhdpi 96, xxhdpi 144 and xxxhdpi
// 192 pixels), the resource folder that the Android build packages.
#pragma once

#include <string>

namespace content {

struct LauncherDensity {
    const char* name;  // "mdpi" ...
    int pixels;
};
inline constexpr LauncherDensity kLauncherDensities[] = {
    {"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};

// Empty on success, else what failed.
std::string writeAndroidIcons(const std::string& dir);

}  // namespace content
