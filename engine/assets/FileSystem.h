// FileSystem: where the game finds its resources and keeps what it writes.
//
// Resources: one resource root folder and an ordered list of search paths below it.
// The list starts with the root itself (""); the shell appends "res", so a relative
// name is looked up first as root/name and then as root/res/name. Both
// "res/DrawDemo/05.png" and "sounds/btnReady.mp3" resolve that way.
//
// Writable folder: saved drawings and the settings file. Desktop default:
// $XDG_DATA_HOME/drawing-lessons, or $HOME/.local/share/drawing-lessons when
// XDG_DATA_HOME is unset, empty or relative. setWritablePath() overrides it (the
// shell's --data-dir). The folder is created when first asked for.
//
// Confinement: every name handed in (resource names, search paths, writable file
// names) must be relative and free of ".." components, since settings values reach
// these names. Absolute names, ".." components and names with NUL bytes are refused,
// logged with the tag "files" and never opened.
//
// Threads: set up on the main thread before workers start; the const lookups
// (fullPathForFilename, exists, readFile) may then run on any thread. The writable
// folder functions are main-thread only. No locks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when `name` is a non-empty relative path without ".." components and NUL bytes.
bool isConfinedRelativePath(std::string_view name);

// The desktop default writable folder from the given environment values (either may be
// null). Empty when neither gives an absolute base.
std::string defaultWritablePath(const char* xdgDataHome, const char* home);

struct WritableFileInfo {
    std::string name;        // relative to the writable folder
    std::uint64_t size = 0;  // bytes
};

class FileSystem {
public:
    // `resourceRoot` is a folder path (absolute or relative to the working folder);
    // empty means the working folder, or the packaged files when they are installed. The writable folder starts at the desktop
    // default taken from the environment.
    explicit FileSystem(std::string resourceRoot = {});

    // The resource root, ending in '/'. An empty root is the working folder ("./"), or the
    // top of the packaged files ("") when they are installed (RegularFile.h).
    const std::string& resourceRoot() const { return root_; }
    void setResourceRoot(std::string root);

    // Adds a search path below the root: at the end of the list, or in front with
    // `front`. A path already in the list is not added twice. A refused path (see
    // Confinement) is logged and ignored.
    void addSearchPath(std::string_view path, bool front = false);
    // The search paths in lookup order, each "" (the root) or ending in '/'.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of the first regular file found for `relative` along the search
    // paths; empty when none is found or the name is refused.
    std::string fullPathForFilename(std::string_view relative) const;
    bool exists(std::string_view relative) const { return !fullPathForFilename(relative).empty(); }
    // The bytes of the file found for `relative`; nullopt when none is found, the
    // name is refused or the file cannot be read (logged). Only regular files of at
    // most 64 MB are read, never waiting on a FIFO or device (RegularFile.h).
    std::optional<std::string> readFile(std::string_view relative) const;

    // The writable folder, ending in '/'. Created (with its parents) on the first
    // call after a change; a failure to create it is logged.
    const std::string& writablePath();
    // Overrides the writable folder (the shell's --data-dir).
    void setWritablePath(std::string path);

    // Full path of a file in the writable folder; empty when the name is refused.
    std::string writableFilePath(std::string_view name);
    bool writableFileExists(std::string_view name);
    std::optional<std::string> readWritableFile(std::string_view name);
    // Writes the file atomically and durably (see AtomicFile.h). False (logged, the old
    // file intact) on failure.
    bool writeWritableFile(std::string_view name, std::string_view bytes);
    // True when the file was removed; a missing file gives false without a log line.
    bool removeWritableFile(std::string_view name);
    // The regular files directly in the writable folder, sorted by name.
    std::vector<WritableFileInfo> listWritableFiles();

private:
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writable_;
    bool writableReady_ = false;
};

}  // namespace engine
