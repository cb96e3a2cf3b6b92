// Reading a whole file without trusting what sits at the path.
//
// Only regular files are read. The file is opened without blocking, so a FIFO, a
// device or a socket in place of a data file is refused at once instead of waiting
// for a writer (or reading /dev/zero for ever); a file above the size cap is refused
// before anything is read. Safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

enum class FileReadFault {
    None,
    Missing,     // nothing at the path (or a folder on the way is missing)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // more bytes than the cap
    Unreadable,  // no permission, an I/O error
};

struct FileReadResult {
    std::optional<std::string> bytes;  // set when fault is None
    FileReadFault fault = FileReadFault::None;
    // One readable sentence naming the path ("'/x/settings.json' is no regular file (a FIFO)").
    std::string message;
};

// Default caps: data files (settings, scene files, lesson files, scripts) and pictures.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;
inline constexpr std::size_t kMaxPictureFileBytes = 128u << 20;

// Relative paths are read from the packaged files when a source of them is installed
// (below); absolute paths, and every path without one, from the file system.
FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes);

// Files packed into the app itself (the assets of an Android package), named by relative
// paths. Installed once by the shell before the engine starts; lookups may then run on any
// thread, so an implementation must be safe to call from several at once.
class PackagedFiles {
public:
    virtual ~PackagedFiles() = default;
    // True when `relative` names a readable file (not a folder) of the package.
    virtual bool isFile(const std::string& relative) const = 0;
    // The file's bytes, or a fault with a readable message, as readRegularFile gives them.
    virtual FileReadResult read(const std::string& relative, std::size_t maxBytes) const = 0;
};

// The packaged files to read relative paths from; null (the default) reads the file system.
void setPackagedFiles(const PackagedFiles* files);
const PackagedFiles* packagedFiles();

// True when `path` names a regular file: in the packaged files for a relative path when
// they are installed, else on the file system.
bool isRegularFileAt(const std::string& path);

}  // namespace engine
