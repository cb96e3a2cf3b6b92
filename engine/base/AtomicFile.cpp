/*
 * Writes a file so that the target path holds either its old content or the complete new one.
 * AtomicFileWriter's constructor makes a temporary next to the target, write() fills it, and
 * commit() flushes it and moves it onto the target's name; a writer destroyed before a successful
 * commit removes its temporary. Temporaries left by a crash are recognised by name and deleted by
 * removeLeftoverTemporaries(). An observer shared by the whole process is told of the steps on the
 * way.
 */
#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string describe(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The writer's mark, then mkstemp's six characters.
constexpr char kTempMark[] = ".tmp-dl-";
constexpr char kTempSuffix[] = ".tmp-dl-XXXXXX";

std::atomic<AtomicWriteObserver> gObserver{nullptr};

void observe(AtomicWriteStep step, const std::string& target) {
    // Loads the pointer once, so clearing the observer on another thread cannot turn it null
    // between the test and the call.
    if (AtomicWriteObserver observer = gObserver.load(std::memory_order_acquire)) observer(step, target);
}

}  // namespace

bool isAtomicTemporaryName(std::string_view name) {
    constexpr std::size_t tail = sizeof kTempSuffix - 1;  // ".tmp-dl-XXXXXX"
    constexpr std::size_t mark = sizeof kTempMark - 1;    // ".tmp-dl-"
    // A bare suffix does not count, as a temporary has its target's name in front. For
    // "save.json.tmp-dl-aB3xY9" the size is 23 and the tail 14, so the mark is compared at 9 and
    // the six characters are checked from 17 on.
    if (name.size() <= tail) return false;
    const std::size_t at = name.size() - tail;
    if (name.compare(at, mark, kTempMark) != 0) return false;
    for (std::size_t i = at + mark; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

const char* atomicWriteStepName(AtomicWriteStep step) {
    switch (step) {
        case AtomicWriteStep::BeforeWrite: return "before-write";
        case AtomicWriteStep::MidWrite: return "mid-write";
        case AtomicWriteStep::AfterFsync: return "after-fsync";
        case AtomicWriteStep::AfterRename: return "after-rename";
    }
    return "?";
}

void setAtomicWriteObserver(AtomicWriteObserver observer) { gObserver.store(observer, std::memory_order_release); }

// Looks only at the folder itself, not below it, and returns 0 when it cannot be read. Must not
// run while a writer is busy there, since a temporary in use looks the same as one left behind.
int removeLeftoverTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isAtomicTemporaryName(name)) continue;
        // lstat: a link of that name is not ours, whatever it points at.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath, ExistingTarget existing)
    : target_(std::move(targetPath)), existing_(existing) {
    // The temporary shares the target's folder because rename() works only within one file system.
    // mkstemp() writes the name it chose into the pattern, hence the writable copy.
    std::vector<char> pattern(target_.begin(), target_.end());
    pattern.insert(pattern.end(), kTempSuffix, kTempSuffix + sizeof kTempSuffix);  // keeps the terminating 0
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        error_ = describe("cannot create a temporary file for", target_);
        return;
    }
    // Set only once the file exists, so the destructor never unlinks a name this writer did not
    // create. mkstemp() gives access to the owner alone; the mode is widened next.
    temp_ = pattern.data();
    ::fchmod(fd_, 0644);
    observe(AtomicWriteStep::BeforeWrite, target_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::write(const void* data, std::size_t size) {
    if (!ok()) return false;
    const auto* bytes = static_cast<const char*>(data);
    const bool first = firstWrite_;
    firstWrite_ = false;
    // A block of 5 bytes goes as 2 and 3. One under 2 bytes cannot be split, so it passes without
    // a mid-write step, and later blocks have none either.
    if (!first || size < 2) return writeAll(bytes, size);
    // The first block goes in two halves, with the mid-write step between them.
    const std::size_t half = size / 2;
    if (!writeAll(bytes, half)) return false;
    observe(AtomicWriteStep::MidWrite, target_);
    return writeAll(bytes + half, size - half);
}

bool AtomicFileWriter::writeAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = describe("cannot write", temp_);
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok()) return false;
    // Flushed before the rename; otherwise a crash could leave the target's name on a file whose
    // data never reached the disk.
    if (::fsync(fd_) != 0) {
        error_ = describe("cannot flush", temp_);
        return false;
    }
    observe(AtomicWriteStep::AfterFsync, target_);
    if (::close(fd_) != 0) {
        // The descriptor is given up even when close() fails, so that the destructor does not
        // close it a second time.
        fd_ = -1;
        error_ = describe("cannot close", temp_);
        return false;
    }
    fd_ = -1;
    if (existing_ == ExistingTarget::Keep) {
        if (!takeNameWithoutReplacing()) return false;
    } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = describe("cannot rename onto", target_);
        return false;
    }
    committed_ = true;
    observe(AtomicWriteStep::AfterRename, target_);
    // Make the rename itself durable.
    const std::string folder = folderOf(target_);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AtomicFileWriter::takeNameWithoutReplacing() {
    std::string error;
    switch (moveWithoutReplacing(temp_, target_, &error)) {
        case MoveOutcome::Moved: return true;
        case MoveOutcome::Taken:
            taken_ = true;
            error_ = target_ + " is taken by something else; it is left as it is";
            return false;
        case MoveOutcome::Failed: break;
    }
    error_ = error;
    return false;
}

MoveOutcome moveWithoutReplacing(const std::string& from, const std::string& to, std::string* error,
                                 MoveWay way) {
    const auto failed = [&](const char* what) {
        if (error) *error = describe(what, to);
        return MoveOutcome::Failed;
    };
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (way == MoveWay::Best) {
        // One step: the rename fails if anything has the name.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveOutcome::Moved;
        if (errno == EEXIST) return MoveOutcome::Taken;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return failed("cannot rename onto");
        // This file system has no such rename: a hard link does the same.
    }
#endif
    if (way != MoveWay::LookThenRename) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            // `to` holds the file; a crash before the unlink leaves the second name, a
            // temporary's, which the next start removes.
            ::unlink(from.c_str());
            return MoveOutcome::Moved;
        }
        if (errno == EEXIST) return MoveOutcome::Taken;
        // A missing source or folder would defeat the rename below as well. Other errors, such as
        // EPERM, are taken to mean that hard links do not work here, and fall through.
        if (errno == ENOENT) return failed("cannot link onto");
    }
    // No hard links here either (a browser's or a memory card's file system): look,
    // then rename. Only another process on the same folder could slip in between.
    struct stat info {};
    // lstat() also sees a link that points nowhere, so such a name counts as taken.
    if (::lstat(to.c_str(), &info) == 0) return MoveOutcome::Taken;
    if (::rename(from.c_str(), to.c_str()) != 0) return failed("cannot rename onto");
    return MoveOutcome::Moved;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error,
                         ExistingTarget existing) {
    AtomicFileWriter writer(path, existing);
    // On failure the target is as it was, and the writer's destructor removes the temporary on
    // return. The error string is written only in that case.
    if (writer.write(data, size) && writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

}  // namespace engine
