// Reals to and from text, independent of the locale: std::from_chars and std::to_chars
// where the C++ library has them for floating point, and the same rules through strtod and
// snprintf (the *Portable forms) where it does not: emscripten's 3.1.6 library, for the
// browser build. The portable forms are built everywhere so that the tests hold them to
// the standard ones; they assume the "C" locale, which the game never changes.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// True when the whole of `text` is one real in from_chars' general format (no blanks, no
// leading '+', no hexadecimal; "inf" and "nan" included) that is in range; `out` then holds it.
inline bool readRealPortable(std::string_view text, double& out) {
    if (text.empty()) return false;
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
}

// The shortest "%g" text that reads back as `v` (finite `v`).
inline std::string writeRealPortable(double v) {
    char buffer[64];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

inline bool readReal(std::string_view text, double& out) {
#if defined(__EMSCRIPTEN__)
    return readRealPortable(text, out);
#else
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
#endif
}

// The shortest text that reads back as `v` (finite `v`).
inline std::string writeReal(double v) {
#if defined(__EMSCRIPTEN__)
    return writeRealPortable(v);
#else
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
#endif
}

}  // namespace engine
