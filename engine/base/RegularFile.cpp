/*
 * Hands relative paths to the installed PackagedFiles and opens the others on the file system,
 * where the checks are made on the open descriptor. Size is tested twice, from fstat before
 * reading and from the bytes that arrived, because the file may grow in between. Failures come
 * back as a fault kind with a message and no bytes.
 */
#include "engine/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no ordinary file";
}

FileReadResult fault(FileReadFault kind, std::string message) {
    FileReadResult r;
    r.fault = kind;
    r.message = std::move(message);
    return r;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

std::atomic<const PackagedFiles*> gPackaged{nullptr};

// An empty path goes to the file system too, where open() fails with ENOENT and readRegularFile()
// reports it as Missing.
const PackagedFiles* packagedFor(const std::string& path) {
    return !path.empty() && path[0] != '/' ? gPackaged.load(std::memory_order_acquire) : nullptr;
}

}  // namespace

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees the
// object fully built. The pointer is not owned: the object must outlive its use by lookups.
void setPackagedFiles(const PackagedFiles* files) { gPackaged.store(files, std::memory_order_release); }

const PackagedFiles* packagedFiles() { return gPackaged.load(std::memory_order_acquire); }

bool isRegularFileAt(const std::string& path) {
    if (const PackagedFiles* packaged = packagedFor(path)) return packaged->isFile(path);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes) {
    if (const PackagedFiles* packaged = packagedFor(path)) return packaged->read(path, maxBytes);
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return fault(FileReadFault::Missing, quoted(path) + " does not exist");
        return fault(FileReadFault::Unreadable, "cannot open " + quoted(path) + ": " + std::strerror(err));
    }
    // fstat describes the very file that read() will use; a stat of the path could describe
    // another one put there since.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may change errno.
        const int err = errno;
        ::close(fd);
        return fault(FileReadFault::Unreadable, "cannot inspect " + quoted(path) + ": " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fault(FileReadFault::NotRegular, quoted(path) + " is no regular file (" + kindOf(st.st_mode) + ")");
    }
    const auto tooLarge = [&] {
        return fault(FileReadFault::TooLarge, quoted(path) + " is larger than " + std::to_string(maxBytes) +
                                                  " bytes, the most this file may hold");
    };
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The file may grow while it is read: stop one byte past the cap.
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            // With a cap of 100 and a 10-byte file, the full buffer grows to min(101, 65546) = 101
            // and the next read returns 0, leaving got at 10. If the file has grown past the cap,
            // got reaches 101 and the check after the loop refuses it.
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fault(FileReadFault::Unreadable, "cannot read " + quoted(path) + ": " + std::strerror(err));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) return tooLarge();
    bytes.resize(got);
    FileReadResult r;
    r.bytes = std::move(bytes);
    return r;
}

}  // namespace engine
