// PNG encoding with libpng, tuned for speed: zlib level 1 and the SUB row filter
// encode a 1136x640 board several times faster than libpng's defaults, for a few
// percent more bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/AtomicFile.h"

namespace engine {

struct PngOptions {
    int zlibLevel = 1;      // 0..9
    bool subFilter = true;  // false: libpng chooses the filters
    // writePngFile only: Keep fails the write rather than replace anything at the path.
    ExistingTarget existing = ExistingTarget::Replace;
};

// Encodes RGBA8 with alpha (premultiplied images are converted to straight alpha
// first). False, with the reason, for an invalid image or an encoder error.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error = nullptr,
               const PngOptions& options = {});

// Encodes and writes crash-safely (temporary file, fsync, rename, folder fsync): the
// target holds the old file or the whole new one, never a part.
bool writePngFile(const std::string& path, const Image& image, std::string* error = nullptr,
                  const PngOptions& options = {});

}  // namespace engine
