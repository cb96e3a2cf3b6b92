/*
 * Turns cairo image surfaces into PNG bytes and puts bytes on disk under a root folder. writePng
 * converts the pixels, encodes them into a string in memory and hands that string to writeOutput,
 * so an encoding failure leaves the target file untouched. roundedRectangle stands apart: it only
 * builds a path, which the caller then fills, strokes or clips with.
 */
#include "content/builder/common/Output.h"

#include <filesystem>
#include <fstream>
#include <numbers>
#include <system_error>

#include <png.h>

#include <cstdint>
#include <vector>


namespace content {

std::string writeOutput(const std::string& root, const std::string& relativePath, std::string_view data) {
    std::filesystem::path target = std::filesystem::path(root) / relativePath;
    // The error_code overloads report failure through ec instead of throwing. A folder that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return target.parent_path().string() + ": " + ec.message();
    // Written beside the target and renamed over it, so a reader never sees half a file.
    // No fsync: these are build outputs, remade by the next build after a crash.
    std::filesystem::path temp = target;
    // The suffix goes after the whole name, so a.png becomes a.png.part in the same folder, where
    // one rename can replace the target.
    temp += ".part";
    {
        // The stream lives only in this block, so the file is closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) return target.string() + ": cannot be written";
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) return target.string() + ": " + ec.message();
    return {};
}

// libpng directly, with light compression and one fixed filter: cairo's own writer tries
// every filter at full compression, which made PNG encoding most of the build time.
std::string writePng(const std::string& root, const std::string& relativePath, cairo_surface_t* surface) {
    // Pending drawing must reach the pixel buffer before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || !data)
        return relativePath + ": only ARGB32 images are written";

    // Premultiplied native-endian ARGB to straight RGBA.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Source rows lie stride bytes apart, which may be more than w * 4, while rgba is packed
        // without gaps.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        unsigned char* out = &rgba[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, out += 4) {
            const std::uint32_t px = row[x];
            const unsigned a = px >> 24;
            unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // Undoes the premultiplication, rounded to nearest: a = 128, r = 64 gives (64 * 255 +
            // 64) / 128 = 128. Opaque pixels need no change, and alpha 0 would divide by zero.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[0] = static_cast<unsigned char>(r);
            out[1] = static_cast<unsigned char>(g);
            out[2] = static_cast<unsigned char>(b);
            out[3] = static_cast<unsigned char>(a);
        }
    }

    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return relativePath + ": PNG encoder unavailable";
    }
    // libpng reports an error by jumping back here, so this must be set up before the encoding
    // calls below; a failure in one of them ends in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return relativePath + ": PNG encoding failed";
    }
    // Each encoded chunk is appended to bytes. Memory needs no flushing, hence the null flush
    // callback.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep d, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y) * w * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return writeOutput(root, relativePath, bytes);
}

// Runs through the corners top right, bottom right, bottom left, top left (y down); cairo joins
// the arcs with the straight sides. The new sub-path keeps a line from being drawn from an earlier
// current point. The corners meet without overlap while r is at most half the shorter side.
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double kPi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

}  // namespace content
