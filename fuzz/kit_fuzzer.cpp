// Fuzzes the kit's Base64 and cipher. Any text goes through the decoder (both forms, which
// must agree, with an output no longer than the text allows); any bytes make the exact
// round trip through the encoder and back; and the first byte picks a key length (0 to
// 20) for a cipher round trip of the next 24 bytes at most (blocks are enciphered each on
// its own, so a longer text adds time and nothing else), which returns the text up to its
// first zero byte, with a ciphertext of the text's length raised to a multiple of 8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "game/kit/CH.h"

namespace {
void check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const engine::LogLine&) {});
        return true;
    }();
    (void)quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Decoding whatever the text holds.
    const std::string decoded = CH::Decode(bytes);
    check(decoded.size() <= size / 4 * 3 + 3);
    int produced = 7;
    check(CH::Decode(bytes.data(), static_cast<int>(size), produced) == decoded);
    check(produced == 7 + static_cast<int>(decoded.size()));
    // What the decoder made encodes and decodes back to itself.
    check(CH::Decode(CH::Encode(decoded)) == decoded);

    // The exact bytes back from their encoding, which is padded to groups of four.
    const std::string encoded = CH::Encode(bytes);
    check(encoded.size() == (size + 2) / 3 * 4);
    check(CH::Decode(encoded) == bytes);

    // The cipher.
    if (size == 0) return 0;
    const std::size_t keyLength = std::min<std::size_t>(data[0] % 21, size - 1);
    const std::string key = bytes.substr(1, keyLength);
    const std::string text = bytes.substr(1 + keyLength, 24);
    const std::string cipher = CH::EncodeDES(text, key);
    if (text.empty()) {
        check(cipher.empty());
        return 0;
    }
    check(cipher.size() == (text.size() + 7) / 8 * 8);
    check(CH::DecodeDES(cipher, key) == text.substr(0, text.find('\0')));
    return 0;
}
