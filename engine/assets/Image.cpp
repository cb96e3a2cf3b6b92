#include "engine/assets/Image.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/base/RegularFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// Pictures are PNG only: the other decoders would take any damaged file for some format.
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wduplicated-branches"
#endif
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
// Images made in code (render targets, blanks) may be this large on a side.
constexpr int kMaxSide = 16384;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool chunkTypeIs(const unsigned char* chunk, const char* type) { return std::memcmp(chunk + 4, type, 4) == 0; }

// Checks the PNG framing before the decoder sees the bytes: the signature, an IHDR
// chunk first, and the picture size. Empty IDAT chunks (legal, but they make the
// decoder copy from a null buffer) are left out of `cleaned`, which is then used
// instead of the input; otherwise `cleaned` stays empty.
bool checkPng(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& cleaned, int& width,
              int& height, std::string& why) {
    if (size < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        why = "no PNG picture (its first bytes are no PNG signature)";
        return false;
    }
    const std::size_t ihdr = sizeof kPngSignature;
    if (size < ihdr + 8 + 13 + 4 || bigEndian32(bytes + ihdr) != 13 || !chunkTypeIs(bytes + ihdr, "IHDR")) {
        why = "a damaged PNG picture (no header chunk)";
        return false;
    }
    const std::uint32_t w = bigEndian32(bytes + ihdr + 8);
    const std::uint32_t h = bigEndian32(bytes + ihdr + 12);
    if (w == 0 || h == 0) {
        why = "a damaged PNG picture (" + std::to_string(w) + " x " + std::to_string(h) + " pixels)";
        return false;
    }
    if (w > static_cast<std::uint32_t>(kMaxPictureSide) || h > static_cast<std::uint32_t>(kMaxPictureSide)) {
        why = std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than the " +
              std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + " a picture may have";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);

    // A chunk that claims more bytes than the file holds is refused here: the decoder
    // would first grow its buffer to the claimed size (up to 2 GB for a few bytes).
    for (std::size_t at = ihdr; size - at >= 8;) {  // while a chunk's length and type are there
        const std::uint32_t length = bigEndian32(bytes + at);
        if (size - at < 12 || length > size - at - 12) {
            why = "a damaged PNG picture (a chunk of " + std::to_string(length) + " bytes runs past the end of the file)";
            return false;
        }
        if (chunkTypeIs(bytes + at, "IEND")) break;
        at += 12 + std::size_t{length};
    }

    // Walk the chunks (length, type, data, CRC) as far as they are whole, twice at
    // most: to look for empty IDAT chunks, and to copy the others when there are any.
    const auto walk = [&](bool copy) {
        bool emptyData = false;
        std::size_t at = ihdr;
        while (at + 12 <= size) {
            const std::uint32_t length = bigEndian32(bytes + at);
            if (length > size - at - 12) break;  // refused above
            const std::size_t next = at + 12 + std::size_t{length};
            const bool empty = length == 0 && chunkTypeIs(bytes + at, "IDAT");
            emptyData = emptyData || empty;
            if (copy && !empty) cleaned.insert(cleaned.end(), bytes + at, bytes + next);
            const bool end = chunkTypeIs(bytes + at, "IEND");
            at = next;
            if (end) return emptyData;
        }
        if (copy) cleaned.insert(cleaned.end(), bytes + at, bytes + size);
        return emptyData;
    };
    if (!walk(false)) return true;
    cleaned.assign(bytes, bytes + ihdr);
    walk(true);
    return true;
}

}  // namespace

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Image Image::decode(const void* data, std::size_t size, std::string* error) {
    Image image;
    if (!data || size == 0 || size > 0x7fffffffu) {
        if (error) *error = "empty or oversized image data";
        return image;
    }
    const auto* bytes = static_cast<const stbi_uc*>(data);
    std::vector<unsigned char> cleaned;
    int w = 0, h = 0, channels = 0;
    std::string why;
    if (!checkPng(bytes, size, cleaned, w, h, why)) {
        if (error) *error = why;
        return image;
    }
    if (!cleaned.empty()) {
        bytes = cleaned.data();
        size = cleaned.size();
    }
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!decoded) {
        if (error)
            *error = std::string("a damaged PNG picture (") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
        return image;
    }
    image.width_ = w;
    image.height_ = h;
    image.pixels_.assign(decoded, decoded + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(decoded);
    return image;
}

Image Image::load(const std::string& path, std::string* error) {
    FileReadResult file = readRegularFile(path, kMaxPictureFileBytes);
    if (!file.bytes) {
        if (error) *error = file.message;
        return {};
    }
    std::string why;
    Image image = decode(file.bytes->data(), file.bytes->size(), &why);
    if (!image.valid() && error) *error = "'" + path + "' is " + why;
    return image;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x) * 4);
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x) * 4);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::premultiplyAlpha() {
    if (premultiplied_) return;
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

void Image::unpremultiplyAlpha() {
    if (!premultiplied_) return;
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (pixels_[i + c] * 255u + a / 2) / a;
            pixels_[i + c] = static_cast<std::uint8_t>(std::min(v, 255u));
        }
    }
    premultiplied_ = false;
}

void Image::flipVertically() {
    const std::size_t row = rowBytes();
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = pixels_.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
