/*
 * Sorts a file into one PictureFileState from its metadata, its first 24 bytes and its last 12,
 * without decoding it. The tests run in a fixed order and the first that fails decides the answer:
 * kind of file, size on disk, signature, header, sides, then the end chunk. The order matters,
 * since the reads assume a regular file and the header must be whole before its sides are used. A
 * second function turns the answer into words for a log line.
 */
#include "game/boards/SavedPictureCheck.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/assets/Image.h"

namespace boards {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The IHDR chunk's length and type, right after the signature.
constexpr std::array<std::uint8_t, 8> kHeaderStart{0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// An IEND chunk: length 0, type, and its fixed CRC.
constexpr std::array<std::uint8_t, 12> kEnd{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
// Signature, IHDR chunk (25 bytes), at least one 12-byte IDAT chunk, IEND.
constexpr long long kSmallestPng = 8 + 25 + 12 + 12;
// An uncompressed RGBA picture at the largest side, with room for the format's overhead.
constexpr long long kLargestPng = 4LL * engine::kMaxPictureSide * engine::kMaxPictureSide + (64LL << 20);

// Needs four readable bytes at p. Each shifted byte is widened to unsigned first, so a leading
// byte of 0x80 or more cannot turn negative: 00 00 04 00 gives 1024.
std::uint32_t bigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

PictureFileState checkPictureFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return PictureFileState::Unreadable;
        // A link whose file is gone still has the name.
        return ::lstat(path.c_str(), &info) == 0 ? PictureFileState::NotAFile : PictureFileState::Missing;
    }
    // Checked before the file is opened, because fopen on a FIFO would wait for a writer. stat has
    // followed links, so a link to a regular file passes.
    if (!S_ISREG(info.st_mode)) return PictureFileState::NotAFile;
    const long long size = info.st_size;
    if (size == 0) return PictureFileState::Empty;
    if (size > kLargestPng) return PictureFileState::TooLarge;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return errno == ENOENT ? PictureFileState::Missing : PictureFileState::Unreadable;
    std::array<std::uint8_t, 24> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file.get());
    if (std::ferror(file.get())) return PictureFileState::Unreadable;
    // Fewer than 8 bytes is NotPng whatever they hold; 8 to 23 bytes that begin with the signature
    // count as Truncated.
    if (got < kSignature.size() || std::memcmp(head.data(), kSignature.data(), kSignature.size()) != 0)
        return PictureFileState::NotPng;
    if (got < head.size()) return PictureFileState::Truncated;
    if (std::memcmp(head.data() + 8, kHeaderStart.data(), kHeaderStart.size()) != 0) return PictureFileState::NotPng;
    const std::uint32_t width = bigEndian(head.data() + 16), height = bigEndian(head.data() + 20);
    constexpr auto kMaxSide = static_cast<std::uint32_t>(engine::kMaxPictureSide);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return PictureFileState::BadSize;

    // The least is 57 bytes. A bare signature, IHDR and IEND make 45 and would pass the end check
    // below with no picture data between them.
    if (size < kSmallestPng) return PictureFileState::Truncated;
    std::array<std::uint8_t, kEnd.size()> tail{};
    // The size is cast to long before the minus, because negating the unsigned value would wrap to
    // a huge number.
    if (std::fseek(file.get(), -static_cast<long>(tail.size()), SEEK_END) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file.get()) != tail.size()) {
        return std::ferror(file.get()) ? PictureFileState::Unreadable : PictureFileState::Truncated;
    }
    if (std::memcmp(tail.data(), kEnd.data(), kEnd.size()) != 0) return PictureFileState::Truncated;
    return PictureFileState::Usable;
}

const char* describe(PictureFileState state) {
    switch (state) {
        case PictureFileState::Usable: return "a whole PNG picture";
        case PictureFileState::Missing: return "no such file";
        case PictureFileState::NotAFile: return "not a regular file";
        case PictureFileState::Unreadable: return "a file that cannot be read";
        case PictureFileState::Empty: return "zero bytes";
        case PictureFileState::NotPng: return "not a PNG picture";
        case PictureFileState::BadSize: return "a PNG of an impossible size";
        case PictureFileState::Truncated: return "a PNG cut short";
        case PictureFileState::TooLarge: return "far too large for a saved picture";
    }
    return "unknown";
}

}  // namespace boards
