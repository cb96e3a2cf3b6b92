// Writing the builder's files into the resource root: folders made on the way, every
// file written atomically, failures reported as text (the builder exits non-zero).
#pragma once

#include <string>
#include <string_view>

#include <cairo.h>

namespace content {

// Writes `data` to root/relativePath. Returns an empty string or the reason it failed.
std::string writeOutput(const std::string& root, const std::string& relativePath, std::string_view data);

// Encodes `surface` as PNG and writes it like writeOutput.
std::string writePng(const std::string& root, const std::string& relativePath, cairo_surface_t* surface);

// A rectangle with rounded corners as the current path (device units of `cr`).
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius);

}  // namespace content
