// CH: the string, number and file helpers. Base64 is in CHBase64.cpp, the cipher in
// CHCipher.cpp.
#include "game/kit/CH.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "kit";

// Bytes outside a..z, those of UTF-8 sequences included, pass unchanged, whatever the locale.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Has no bounds check of its own: callers make sure that both pointers have n bytes behind them.
bool sameBytes(const char* a, const char* b, std::size_t n, bool ignoreCase) {
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i];
        char y = b[i];
        if (ignoreCase) {
            x = upperAscii(x);
            y = upperAscii(y);
        }
        if (x != y) return false;
    }
    return true;
}

const char* orEmpty(const char* s) { return s ? s : ""; }

}  // namespace

std::vector<std::string>* CH::splitString(std::string text, std::string separators) {
    auto* parts = new std::vector<std::string>();
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            parts->push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Runs after the loop because no separator closes the last part: "a,b," split at "," gives
    // "a", "b" and "".
    parts->push_back(current);
    return parts;
}

std::string CH::toString(std::vector<std::string>* parts, const char* separator) {
    if (!parts) return "";
    std::string result;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        if (i > 0) result += orEmpty(separator);
        result += (*parts)[i];
    }
    // The list must come from new, as splitString's does, and the caller must not touch it after
    // this call.
    delete parts;
    return result;
}

std::string CH::toString(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string CH::toString(double value, int digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(std::max(digits, 0)) << value;
    return out.str();
}

std::string CH::toString(bool value) { return value ? "true" : "false"; }

// atoi's reading (leading space, a sign, the digits up to the first other byte), but a
// number beyond the int range saturates instead of being undefined: catalogue ids are data.
int CH::toInt(std::string text) {
    // strtoll stops at its own limits on overflow, so even a 30-digit number reaches the clamp as
    // a defined value. Text without leading digits gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double CH::toFloat(std::string text) { return std::atof(text.c_str()); }

bool CH::toBool(std::string text) { return text == "true"; }

int CH::getDigit(int value) {
    int digits = 0;
    while (value > 0) {
        value /= 10;
        ++digits;
    }
    return digits;
}

std::string CH::toAtlas(int value, bool slash) {
    // A negative number has a digit count of 0 and leaves here, so its minus sign never gets into
    // the grouping below.
    if (getDigit(value) <= 3) return toString(value);
    const std::string digits = toString(value);
    const char separator = slash ? '/' : '.';
    std::string reversed;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Groups are counted from the right, hence the backward build: 1234567 becomes
        // "765.432.1", which revert turns into "1.234.567". Testing i > 0 avoids a separator at
        // the right end.
        if (i > 0 && i % 3 == 0) reversed += separator;
        reversed += digits[digits.size() - 1 - i];
    }
    return revert(reversed);
}

// Goes through toInt, so existing separators cut the number short: "1.234" is read as 1.
std::string CH::toAtlas(std::string value, bool slash) { return toAtlas(toInt(value), slash); }

std::string CH::replaceChar(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

bool CH::startWith(const char* text, const char* part, bool ignoreCase) {
    // The explicit std::string conversions select the other overload; passing the pointers on
    // would call this one again without end.
    return startWith(std::string(orEmpty(text)), std::string(orEmpty(part)), ignoreCase);
}

bool CH::startWith(std::string text, std::string part, bool ignoreCase) {
    if (part.size() > text.size()) return false;
    return sameBytes(text.data(), part.data(), part.size(), ignoreCase);
}

bool CH::endWith(const char* text, const char* part, bool ignoreCase) {
    return endWith(std::string(orEmpty(text)), std::string(orEmpty(part)), ignoreCase);
}

bool CH::endWith(std::string text, std::string part, bool ignoreCase) {
    // Keeps the subtraction below from wrapping around, as sizes are unsigned.
    if (part.size() > text.size()) return false;
    return sameBytes(text.data() + (text.size() - part.size()), part.data(), part.size(),
                     ignoreCase);
}

bool CH::equal(const char* a, const char* b) {
    // strcmp must not get a null; with at least one null, comparing the pointers is true only when
    // both are.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool CH::equal(std::string a, std::string b) { return a == b; }

char* CH::revert(char* text) {
    if (text) std::reverse(text, text + std::strlen(text));
    return text;
}

// Reverses bytes, not characters, so multi-byte UTF-8 text comes out broken; toAtlas passes only
// ASCII.
std::string CH::revert(std::string text) {
    std::reverse(text.begin(), text.end());
    return text;
}

std::string CH::subString(std::string text, int position, int length) {
    // The signs are tested before the casts, which would turn a negative value into a huge one.
    // substr throws for a position past the end, so that is caught here too.
    if (position < 0 || length < 0 || static_cast<std::size_t>(position) >= text.size()) return "";
    return text.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
}

std::string CH::subString(std::string text, int count, bool fromStart) {
    if (count <= 0) return "";
    // Capping n at the text's size keeps the start of the tail from underflowing: "abcdef" with 2
    // from the end starts at 4 and gives "ef".
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(count));
    return fromStart ? text.substr(0, n) : text.substr(text.size() - n);
}

// ---------------------------------------------------------------------------------------
// Files

void CH::saveFile(std::string path, std::string content) {
    std::string error;
    if (!engine::writeFileAtomically(path, content.data(), content.size(), &error)) {
        DL_LOGW(kTag, "Error save file %s: %s", path.c_str(), error.c_str());
    }
}

std::string CH::loadFile(std::string path) {
    // Binary mode keeps every byte as stored, which the ciphertext read by the file form of Decode
    // depends on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DL_LOGW(kTag, "Error opening file %s", path.c_str());
        return "";
    }
    // An empty file also gives "", so callers cannot tell it from a failed open by the result.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
