// Crash-safe file writing: data goes to a temporary file in the target's folder,
// is flushed and fsynced, renamed over the target, and the folder is fsynced.
// A reader sees the old file or the new one, never a part of either.
//
// The temporary file is named "<target name>.tmp-dl-XXXXXX" (six characters of
// mkstemp's alphabet); removeLeftoverTemporaries() takes away only names of that form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// What a commit does when something already has the target's name.
enum class ExistingTarget {
    Replace,  // the new file takes the name (settings, state files)
    Keep,     // the commit fails and leaves whatever is there (a file, a folder, a FIFO,
              // a link...) as it is: for files that must never overwrite anything
};

class AtomicFileWriter {
public:
    // Opens a temporary file beside `targetPath`. Check ok() before writing.
    explicit AtomicFileWriter(std::string targetPath, ExistingTarget existing = ExistingTarget::Replace);
    // Abandons (removes the temporary file) unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    // Appends bytes; a failure (a full disk) is remembered and makes commit() fail.
    bool write(const void* data, std::size_t size);
    // fsync, rename over the target, fsync the folder. False (and the target
    // untouched) on any failure; error() says why. With ExistingTarget::Keep the name is
    // taken by moveWithoutReplacing(), and targetTaken() is true when something had it.
    bool commit();
    const std::string& error() const { return error_; }
    bool targetTaken() const { return taken_; }

private:
    bool writeAll(const char* bytes, std::size_t size);

    bool takeNameWithoutReplacing();

    std::string target_;
    std::string temp_;
    ExistingTarget existing_;
    int fd_ = -1;
    bool committed_ = false;
    bool taken_ = false;
    bool firstWrite_ = true;
    std::string error_;
};

// The named moments of a write, for crash tests that stop a process at one of them.
enum class AtomicWriteStep {
    BeforeWrite,  // the temporary file exists, empty
    MidWrite,     // half of the first block of bytes is in the temporary file
    AfterFsync,   // the temporary file is whole and flushed, not yet renamed
    AfterRename,  // the target holds the new bytes; the folder is not yet flushed
};
const char* atomicWriteStepName(AtomicWriteStep step);

// Called at each step with the target's path, on the thread that writes (PNG writes run
// on the renderer's worker). Null (the default) for none. Set before any write starts.
using AtomicWriteObserver = void (*)(AtomicWriteStep step, const std::string& targetPath);
void setAtomicWriteObserver(AtomicWriteObserver observer);

// Moving a file to a name that must not be taken from anyone.
enum class MoveOutcome {
    Moved,
    Taken,   // something (of any kind, a link to nothing too) has the name; both stay
    Failed,  // another error; `error` says which
};
// How: Best takes the surest way the system has; the others force one of the fallbacks,
// so that tests run each platform's way on any machine.
enum class MoveWay {
    Best,            // a rename that never replaces (Linux with glibc), else HardLink
    HardLink,        // link to the name (fails when it is taken), then unlink the old name
    LookThenRename,  // lstat, then rename: for file systems without hard links
};
// Moves the file at `from` (a regular file) to the name `to` in the same folder
// unless anything has that name.
MoveOutcome moveWithoutReplacing(const std::string& from, const std::string& to, std::string* error = nullptr,
                                 MoveWay way = MoveWay::Best);

// True for a file name of the form this writer gives its temporary files
// ("7.png.tmp-dl-Ab12Cd"); false for any other, such as "7.png.tmp-Ab12Cd".
bool isAtomicTemporaryName(std::string_view name);

// Removes the temporary files that writes left in `folder` when their process was
// killed before the rename: regular files (not links, folders or anything else) named
// as isAtomicTemporaryName() says; every other entry stays. Only for start-up, before
// anything writes there. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder);

// One-shot form. On failure returns false and, when `error` is given, the reason.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr, ExistingTarget existing = ExistingTarget::Replace);

}  // namespace engine
