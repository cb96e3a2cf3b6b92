#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : target_(std::move(targetPath)) {
    std::vector<char> pattern(target_.begin(), target_.end());
    const char suffix[] = ".tmp-XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);  // keeps the terminating 0
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        error_ = describe("cannot create a temporary file for", target_);
        return;
    }
    temp_ = pattern.data();
    ::fchmod(fd_, 0644);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::write(const void* data, std::size_t size) {
    if (!ok()) return false;
    const auto* bytes = static_cast<const char*>(data);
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
    if (::fsync(fd_) != 0) {
        error_ = describe("cannot flush", temp_);
        return false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        error_ = describe("cannot close", temp_);
        return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = describe("cannot rename onto", target_);
        return false;
    }
    committed_ = true;
    // Make the rename itself durable.
    const std::string folder = folderOf(target_);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
    AtomicFileWriter writer(path);
    if (writer.write(data, size) && writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

}  // namespace engine
