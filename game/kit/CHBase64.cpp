// CH's Base64 (RFC 4648, standard alphabet): encoding, and the forgiving decoding that
// skips bytes outside the alphabet.
#include <string>

#include "game/kit/CH.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string CH::Encode(const char* data, int length) {
    std::string out;
    if (!data || length <= 0) return out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t n = static_cast<std::size_t>(length);
    out.reserve((n + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < n) {
        // One byte left gives two characters and "==", two bytes three characters and "=".
        const bool pair = n - i == 2;
        const unsigned v = (bytes[i] << 16) | (pair ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += pair ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string CH::Encode(std::string data) {
    return Encode(data.data(), static_cast<int>(data.size()));
}

std::string CH::Decode(const char* text, int length, int& produced) {
    std::string out;
    if (!text || length <= 0) return out;
    int group[4];
    int filled = 0;
    // Emits the bytes of a group: `count` is the number of characters before any "=".
    auto flush = [&](int count) {
        if (count >= 2) out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
        if (count >= 3) out += static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2));
        if (count >= 4) out += static_cast<char>(((group[2] & 3) << 6) | group[3]);
    };
    int digits = 4;  // characters of the current group before its first "="
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            if (digits == 4) digits = filled;
            group[filled++] = 0;
        } else {
            const int v = base64Value(c);
            if (v < 0) continue;  // CR, LF and any byte outside the alphabet
            group[filled++] = v;
        }
        if (filled == 4) {
            flush(digits);
            filled = 0;
            digits = 4;
        }
    }
    if (filled > 0) flush(std::min(filled, digits));
    produced += static_cast<int>(out.size());
    return out;
}

std::string CH::Decode(std::string text) {
    int produced = 0;
    return Decode(text.data(), static_cast<int>(text.size()), produced);
}

