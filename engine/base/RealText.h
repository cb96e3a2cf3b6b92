// Reals to and from text, independent of the locale: std::from_chars and std::to_chars
// where the C++ library has them for floating point, and the same rules through strtod and
// snprintf where it does not (emscripten's 3.1.6 library, for the browser build).
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace engine {

// True when the whole of `text` is one real in from_chars' general format (no blanks, no
// leading '+', no hexadecimal; "inf" and "nan" included) that is in range; `out` then holds it.
inline bool readReal(std::string_view text, double& out) {
    if (text.empty()) return false;
#if defined(__EMSCRIPTEN__)
    const char first = text.front();
    if (first == '+' || first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == '\f' ||
        first == '\v' || text.find_first_of("xX") != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
#else
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
#endif
}

// The shortest text that reads back as `v` (finite `v`).
inline std::string writeReal(double v) {
    char buffer[64];
#if defined(__EMSCRIPTEN__)
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
#else
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
#endif
}

}  // namespace engine
