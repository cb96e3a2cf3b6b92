// Internal seam of the kit's block cipher, for tests: one 8-byte block through the same
// tables either in the kit's own form or in textbook DES form (most significant bit
// first, S-box output most significant bit first, final swap), so a table can be
// checked against published DES vectors.
#pragma once

#include <cstdint>

namespace kit_cipher {

enum class BlockForm { Kit, Textbook };

// Enciphers (or deciphers) one block with a single 8-byte key. Uses no shared state.
void cipherBlock(const std::uint8_t key[8], const std::uint8_t in[8], std::uint8_t out[8],
                 bool decrypt, BlockForm form);

}  // namespace kit_cipher
