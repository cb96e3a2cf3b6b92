#include "content/builder/common/Output.h"

#include <filesystem>
#include <numbers>
#include <system_error>

#include "engine/base/AtomicFile.h"

namespace content {

std::string writeOutput(const std::string& root, const std::string& relativePath, std::string_view data) {
    std::filesystem::path target = std::filesystem::path(root) / relativePath;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return target.parent_path().string() + ": " + ec.message();
    std::string error;
    if (!engine::writeFileAtomically(target.string(), data.data(), data.size(), &error))
        return target.string() + ": " + error;
    return {};
}

std::string writePng(const std::string& root, const std::string& relativePath, cairo_surface_t* surface) {
    std::string bytes;
    auto sink = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png_stream(surface, sink, &bytes) != CAIRO_STATUS_SUCCESS)
        return relativePath + ": PNG encoding failed";
    return writeOutput(root, relativePath, bytes);
}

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
