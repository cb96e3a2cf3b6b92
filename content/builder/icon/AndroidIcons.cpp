/*
 * Renders the icon afresh at each density's pixel size rather than scaling one image, and stops at
 * the first failure, leaving earlier icons on disk.
 */
#include "content/builder/icon/AndroidIcons.h"

#include <filesystem>
#include <system_error>

#include "content/builder/icon/AppIcon.h"

namespace content {

std::string writeAndroidIcons(const std::string& dir) {
    for (const LauncherDensity& d : kLauncherDensities) {
        const std::filesystem::path folder = std::filesystem::path(dir) / (std::string("mipmap-") + d.name);
        std::error_code ec;
        // A folder that already exists leaves ec clear, so a repeated build passes.
        std::filesystem::create_directories(folder, ec);
        if (ec) return "cannot create " + folder.string() + ": " + ec.message();
        const std::string e = writeAppIcon((folder / "ic_launcher.png").string(), d.pixels);
        if (!e.empty()) return e;
    }
    return {};
}

}  // namespace content
