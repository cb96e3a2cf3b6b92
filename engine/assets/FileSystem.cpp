#include "engine/assets/FileSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

namespace engine {
namespace {

constexpr const char* kTag = "files";
constexpr const char* kAppFolder = "drawing-lessons";

// An empty path stays empty, because a lone slash would name the root of the whole filesystem.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// Printable form of a refused name for the log (NUL bytes would cut the line).
std::string printable(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out.push_back(c == '\0' ? '?' : c);
    return out;
}

bool confined(std::string_view name, const char* what) {
    if (isConfinedRelativePath(name)) return true;
    DL_LOGW(kTag, "refused %s \"%s\": only relative names inside the folder are allowed", what,
            printable(name).c_str());
    return false;
}

// Resource and writable files are read whole; none of the game's comes near this.
constexpr std::size_t kMaxReadBytes = 64u << 20;

std::optional<std::string> readWholeFile(const std::string& path) {
    // Regular files only, opened without blocking: a FIFO swapped in after the lookup
    // is refused rather than waited on.
    FileReadResult r = readRegularFile(path, kMaxReadBytes);
    if (!r.bytes) DL_LOGW(kTag, "%s", r.message.c_str());
    // The move is needed because returning a member would otherwise copy it, here up to 64 MB.
    return std::move(r.bytes);
}

bool isRegularFile(const std::string& path) { return isRegularFileAt(path); }

}  // namespace

bool isConfinedRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    // Compares whole components, so "a/../b" is refused at its second piece while "a..b" and "..x"
    // pass. With a trailing slash, as in "a/", start reaches size() and the last piece is empty,
    // which substr allows; the next step moves start past the end and stops the loop.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string defaultWritablePath(const char* xdgDataHome, const char* home) {
    if (isAbsolute(xdgDataHome)) return withSlash(xdgDataHome) + kAppFolder;
    if (isAbsolute(home)) return withSlash(home) + ".local/share/" + kAppFolder;
    return {};
}

FileSystem::FileSystem(std::string resourceRoot) {
    setResourceRoot(std::move(resourceRoot));
    searchPaths_.push_back("");
    std::string path = defaultWritablePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (path.empty()) {
        // No usable environment (a service without HOME): ask the user database.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && isAbsolute(pw->pw_dir))
            path = defaultWritablePath(nullptr, pw->pw_dir);
    }
    if (path.empty()) path = kAppFolder;  // last resort: beside the working folder
    setWritablePath(std::move(path));
}

void FileSystem::setResourceRoot(std::string root) {
    // Packaged files are named from the package's top without "./", which an asset
    // lookup would not strip.
    if (root.empty())
        root_ = packagedFiles() ? std::string() : std::string("./");
    else
        root_ = withSlash(std::move(root));
}

void FileSystem::addSearchPath(std::string_view path, bool front) {
    std::string entry;
    // "", "." and "./" all become the empty entry for the root, and "res" and "res/" both become
    // "res/", so the duplicate test below sees equal spellings. A path already listed keeps its
    // position even when front is set.
    if (!path.empty() && path != "." && path != "./") {
        if (!confined(path, "search path")) return;
        entry = withSlash(std::string(path));
    }
    if (std::find(searchPaths_.begin(), searchPaths_.end(), entry) != searchPaths_.end()) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), std::move(entry));
    else
        searchPaths_.push_back(std::move(entry));
}

std::string FileSystem::fullPathForFilename(std::string_view relative) const {
    if (!confined(relative, "resource name")) return {};
    for (const auto& search : searchPaths_) {
        // With root "/app/" and search path "res/", the name "a.png" becomes "/app/res/a.png".
        std::string candidate = root_ + search;
        candidate.append(relative);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> FileSystem::readFile(std::string_view relative) const {
    const std::string path = fullPathForFilename(relative);
    if (path.empty()) return std::nullopt;
    return readWholeFile(path);
}

const std::string& FileSystem::writablePath() {
    // The flag is set only on success, so after a failure each later call tries again, and the
    // path is returned either way. An existing folder is no error, which is why ec is tested and
    // not the return value.
    if (!writableReady_) {
        std::error_code ec;
        std::filesystem::create_directories(writable_, ec);
        if (ec)
            DL_LOGE(kTag, "cannot create the writable folder %s: %s", writable_.c_str(), ec.message().c_str());
        else
            writableReady_ = true;
    }
    return writable_;
}

void FileSystem::setWritablePath(std::string path) {
    // Kept absolute: full paths into the folder are handed to loaders that take a
    // relative path for a resource name (a gallery picture of "--data-dir d" would be
    // looked for among the resources and never found).
    if (path.empty()) path = ".";
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Normalizing works on the text alone, turning "/work/./d/../e" into "/work/e", so the folder
    // need not exist yet. If no absolute path can be formed, the given one is kept.
    if (!ec) path = absolute.lexically_normal().string();
    writable_ = withSlash(std::move(path));
    // Makes the next writablePath() call create the new folder, even if the earlier one was ready.
    writableReady_ = false;
}

std::string FileSystem::writableFilePath(std::string_view name) {
    // Refused names return before writablePath() runs, so they never cause the folder to be
    // created. Accepted names do, even for a mere existence check.
    if (!confined(name, "writable file name")) return {};
    return writablePath() + std::string(name);
}

bool FileSystem::writableFileExists(std::string_view name) {
    const std::string path = writableFilePath(name);
    return !path.empty() && isRegularFile(path);
}

std::optional<std::string> FileSystem::readWritableFile(std::string_view name) {
    const std::string path = writableFilePath(name);
    // A missing file is an ordinary answer here; testing first avoids the warning that
    // readWholeFile() would log.
    if (path.empty() || !isRegularFile(path)) return std::nullopt;
    return readWholeFile(path);
}

bool FileSystem::writeWritableFile(std::string_view name, std::string_view bytes) {
    const std::string path = writableFilePath(name);
    if (path.empty()) return false;
    std::string error;
    if (writeFileAtomically(path, bytes.data(), bytes.size(), &error)) return true;
    DL_LOGE(kTag, "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

bool FileSystem::removeWritableFile(std::string_view name) {
    const std::string path = writableFilePath(name);
    if (path.empty()) return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    if (ec) DL_LOGW(kTag, "cannot remove %s: %s", path.c_str(), ec.message().c_str());
    return removed && !ec;
}

std::vector<WritableFileInfo> FileSystem::listWritableFiles() {
    std::vector<WritableFileInfo> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(writablePath(), ec);
    if (ec) return files;
    // increment(ec) rather than a range loop: the loop's ++ throws on a read error.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Kept apart from ec so that a file deleted during the listing is skipped by itself and
        // does not end the loop.
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        const auto size = it->file_size(entryError);
        if (entryError) continue;
        files.push_back({it->path().filename().string(), static_cast<std::uint64_t>(size)});
    }
    // Directory order is unspecified, so sorting makes the result repeatable. The comparison is by
    // character code, which puts "B" before "a".
    std::sort(files.begin(), files.end(),
              [](const WritableFileInfo& a, const WritableFileInfo& b) { return a.name < b.name; });
    return files;
}

}  // namespace engine
