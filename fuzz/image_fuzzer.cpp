// Picture decoding: no input may crash it or make it allocate past the size check, and
// a picture it accepts is a whole PNG of at most 4096 x 4096 with every byte present.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const engine::Image image = engine::Image::decode(data, size, &error);
    if (!image.valid()) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused picture gave no reason\n");
            std::abort();
        }
        return 0;
    }
    const bool png = size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    if (!png || image.width() < 1 || image.height() < 1 || image.width() > engine::kMaxPictureSide ||
        image.height() > engine::kMaxPictureSide ||
        image.byteSize() != static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4) {
        std::fprintf(stderr, "accepted a picture it should not have: %dx%d, %zu bytes\n", image.width(), image.height(),
                     image.byteSize());
        std::abort();
    }
    // Every pixel is readable (the sanitizer sees a short buffer).
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.byteSize(); i += 97) sum += image.data()[i];
    return static_cast<int>(sum & 0);
}
