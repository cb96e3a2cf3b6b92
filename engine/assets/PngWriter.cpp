/*
 * Turns an image into PNG bytes in memory through libpng, and optionally hands the finished bytes
 * to the atomic file writer. The Sink is the link between the two sides: libpng gets it as both
 * its output and its error pointer, so the callbacks can append bytes or record a message.
 * Failures inside libpng jump back into encodeRows, which frees the encoder and returns false.
 */
#include "engine/assets/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

#include "engine/base/AtomicFile.h"

namespace engine {
namespace {

struct Sink {
    std::vector<std::uint8_t>* out;
    const char* message;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void flushBytes(png_structp) {}

// libpng requires that an error handler does not return, so this keeps the message for the caller
// and jumps to the setjmp in encodeRows.
void onError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    if (sink) sink->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng calls live in a function of their own, with nothing that has a
// destructor alive across setjmp.
bool encodeRows(const Image& image, Sink& sink, int level, bool subFilter) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (!png) {
        sink.message = "cannot create the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        sink.message = "cannot create the PNG encoder";
        return false;
    }
    // The direct call gives 0 and encoding goes on; a later libpng error arrives here with 1, and
    // the structs are freed on this path instead of at the end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, writeBytes, flushBytes);
    png_set_compression_level(png, level);
    if (subFilter) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.data() + static_cast<std::size_t>(y) * image.rowBytes());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string* error, const PngOptions& options) {
    out.clear();
    if (!image.valid()) {
        if (error) *error = "cannot encode an empty image";
        return false;
    }
    // PNG stores straight alpha, so a premultiplied image is converted in a copy and the caller's
    // const image stays as it was.
    const Image* source = &image;
    Image straight;
    if (image.premultiplied()) {
        straight = image;
        straight.unpremultiplyAlpha();
        source = &straight;
    }
    out.reserve(source->byteSize() / 4);
    Sink sink{&out, nullptr};
    // A level outside 0..9 is pulled to the nearer end, so 12 encodes as 9.
    if (!encodeRows(*source, sink, std::clamp(options.zlibLevel, 0, 9), options.subFilter)) {
        if (error) *error = sink.message ? sink.message : "PNG encoding failed";
        // Rows written before the error may already be in the buffer; a failed call leaves it
        // empty.
        out.clear();
        return false;
    }
    return true;
}

bool writePngFile(const std::string& path, const Image& image, std::string* error, const PngOptions& options) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes, error, options)) return false;
    return writeFileAtomically(path, bytes.data(), bytes.size(), error, options.existing);
}

}  // namespace engine
