// Crash-safe file writing: data goes to a temporary file in the target's folder,
// is flushed and fsynced, renamed over the target, and the folder is fsynced.
// A reader sees the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class AtomicFileWriter {
public:
    // Opens a temporary file beside `targetPath`. Check ok() before writing.
    explicit AtomicFileWriter(std::string targetPath);
    // Abandons (removes the temporary file) unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    // Appends bytes; a failure (a full disk) is remembered and makes commit() fail.
    bool write(const void* data, std::size_t size);
    // fsync, rename over the target, fsync the folder. False (and the target
    // untouched) on any failure; error() says why.
    bool commit();
    const std::string& error() const { return error_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

// One-shot form. On failure returns false and, when `error` is given, the reason.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

}  // namespace engine
