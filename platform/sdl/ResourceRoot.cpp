/*
 * Builds candidate folders from the binary's path and probes the disk for the installed one.
 */
#include "platform/sdl/ResourceRoot.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string findResourceRoot(const std::string& executable) {
    namespace fs = std::filesystem;
    if (executable.empty()) return {};
    std::error_code ec;
    const fs::path folder = fs::path(executable).parent_path();
    // Resolved as text alone: "/opt/bin" with "../share/x" gives "/opt/share/x".
    const fs::path installed = (folder / kInstalledResources).lexically_normal();
    // With an error code, a failed lookup counts as false instead of throwing.
    if (fs::is_directory(installed, ec)) return installed.string();
    return (folder / kBuildTreeResources).lexically_normal().string();
}

std::string runningExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace platform
