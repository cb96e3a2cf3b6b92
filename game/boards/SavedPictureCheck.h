// A cheap look at a saved picture file, for listing hundreds of them without decoding
// any: the file is a regular file whose first bytes are a PNG signature and a sane
// image header, and whose last bytes are the PNG end chunk (a write cut short lacks
// it). It reads 33 bytes at the front and 12 at the end; it never changes the file.
// A file that passes may still fail to decode (damage in the middle), which the
// decoder then reports. Any thread.
#pragma once

#include <string>

namespace boards {

enum class PictureFileState {
    Usable,     // looks like a whole PNG of a sane size
    Missing,    // no such file (a deleted picture, a failed write)
    NotAFile,   // a folder, a FIFO, a socket, a device or a link to nothing of that name
    Unreadable, // there, but it cannot be opened or read (no permission, a loop of links, an I/O error)
    Empty,      // zero bytes
    NotPng,     // no PNG signature or image header
    BadSize,    // width or height 0, or above what pictures may be (engine::kMaxPictureSide)
    Truncated,  // no end chunk where it should be, or too short to hold one
    TooLarge,   // bigger on disk than any saved picture can be
};

PictureFileState checkPictureFile(const std::string& path);
// "zero bytes", "not a PNG file"...: for log lines.
const char* describe(PictureFileState state);

}  // namespace boards
