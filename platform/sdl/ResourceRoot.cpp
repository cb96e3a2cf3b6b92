#include "platform/sdl/ResourceRoot.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string findResourceRoot(const std::string& executable, const std::string& buildTreeRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!executable.empty()) {
        const fs::path installed = (fs::path(executable).parent_path() / kInstalledResources).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return buildTreeRoot;
}

std::string runningExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace platform
