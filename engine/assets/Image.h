// A picture in memory: RGBA8 pixels, rows from top to bottom.
//
// Decoding never throws and never crashes on bad bytes: a failed decode yields an
// invalid image (valid() false) and the reason. Pixels are either straight or
// premultiplied alpha; premultiplied() says which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// The largest picture read from a file, in pixels on a side (64 MB decoded).
inline constexpr int kMaxPictureSide = 4096;

class Image {
public:
    Image() = default;
    // A blank (all zero) image; sizes of zero or below give an invalid image.
    Image(int width, int height);

    // Decodes a PNG picture from memory into straight-alpha RGBA8. Only PNG is
    // taken (by its signature, whatever a file's name says), and its header is
    // checked before anything is decoded: a picture wider or taller than
    // kMaxPictureSide is refused. The error reads after "is" ("no PNG picture ...").
    static Image decode(const void* data, std::size_t size, std::string* error = nullptr);
    // Reads (a regular file only, see RegularFile.h) and decodes a file given by its
    // full path; the error names the file.
    static Image load(const std::string& path, std::string* error = nullptr);

    bool valid() const { return width_ > 0 && height_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool premultiplied() const { return premultiplied_; }

    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::size_t byteSize() const { return pixels_.size(); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * 4; }

    // (0, 0) is the top-left pixel. Out-of-range reads give (0, 0, 0, 0).
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);

    // Converts between straight and premultiplied alpha (no-op when already there).
    void premultiplyAlpha();
    void unpremultiplyAlpha();
    // Declares how the pixels are stored, without converting them (for pixels read
    // back from the GPU, which are premultiplied).
    void setPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
    // Reverses the row order (GL reads rows bottom to top).
    void flipVertically();

private:
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
