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

FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes);

}  // namespace engine
