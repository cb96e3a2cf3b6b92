// CH's string cipher: DES over 8-byte blocks (single DES, or two keys encrypt-decrypt-
// encrypt) in the kit's own bit order, with the string and file forms on top. The key
// schedules and work arrays are process-wide: cipher calls must not overlap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/kit/CH.h"
#include "game/kit/CHCipher.h"

namespace {

constexpr const char* kTag = "kit";
constexpr std::size_t kCipherBuffer = 72000;

// Block cipher tables (1-based bit positions).

const std::uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,
                              62, 54, 46, 38, 30, 22, 14, 6,  64, 56, 48, 40, 32, 24, 16, 8,
                              57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35, 27, 19, 11, 3,
                              61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
const std::uint8_t kIPInverse[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                     38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                     36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                     34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const std::uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                             12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                             22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const std::uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                             2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const std::uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                               10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                               63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                               14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const std::uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                               23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                               41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                               44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const std::uint8_t kS[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

using kit_cipher::BlockForm;
using Bits = bool;
using Schedule = Bits[16][48];

// Where bit `i` of a group of `width` bits sits in its byte (or S-box value): counted
// from the least significant bit in the kit's form, from the most significant in the
// textbook form. So bit i of a 64-bit block is bit (i mod 8) of byte i/8 in the kit's form.
int bitShift(int i, int width, BlockForm form) {
    return form == BlockForm::Kit ? i % width : width - 1 - i % width;
}

void bytesToBits(const std::uint8_t* bytes, Bits* bits, int count, BlockForm form) {
    for (int i = 0; i < count; ++i) bits[i] = ((bytes[i / 8] >> bitShift(i, 8, form)) & 1) != 0;
}

void bitsToBytes(const Bits* bits, std::uint8_t* bytes, int count, BlockForm form) {
    std::memset(bytes, 0, static_cast<std::size_t>(count / 8));
    for (int i = 0; i < count; ++i) {
        if (bits[i]) bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (1u << bitShift(i, 8, form)));
    }
}

void permute(Bits* out, const Bits* in, const std::uint8_t* table, int count) {
    for (int i = 0; i < count; ++i) out[i] = in[table[i] - 1];
}

void rotateLeft(Bits* half, int count) {
    std::rotate(half, half + count, half + 28);
}

void makeSchedule(const std::uint8_t key[8], Schedule schedule, BlockForm form) {
    Bits keyBits[64];
    Bits cd[56];
    bytesToBits(key, keyBits, 64, form);
    permute(cd, keyBits, kPC1, 56);
    for (int round = 0; round < 16; ++round) {
        rotateLeft(cd, kShifts[round]);
        rotateLeft(cd + 28, kShifts[round]);
        permute(schedule[round], cd, kPC2, 48);
    }
}

// f(R, K): expand, add the round key, substitute, permute.
void roundFunction(const Bits* half, const Bits* roundKey, Bits* result, BlockForm form) {
    Bits expanded[48];
    Bits substituted[32];
    permute(expanded, half, kE, 48);
    for (int i = 0; i < 48; ++i) expanded[i] = expanded[i] != roundKey[i];
    for (int box = 0; box < 8; ++box) {
        const Bits* in = expanded + box * 6;
        const int row = (in[0] << 1) | in[5];
        const int column = (in[1] << 3) | (in[2] << 2) | (in[3] << 1) | in[4];
        const int value = kS[box][row][column];
        for (int j = 0; j < 4; ++j) substituted[box * 4 + j] = ((value >> bitShift(j, 4, form)) & 1) != 0;
    }
    permute(result, substituted, kP, 32);
}

// One round on the two 32-bit halves: `other` takes the value of `in`, and `in` becomes
// other xor f(in, K).
void feistelRound(Bits* in, Bits* other, const Bits* roundKey, BlockForm form) {
    Bits f[32];
    Bits next[32];
    roundFunction(in, roundKey, f, form);
    for (int i = 0; i < 32; ++i) next[i] = other[i] != f[i];
    std::copy(in, in + 32, other);
    std::copy(next, next + 32, in);
}

void runBlock(const Schedule schedule, const std::uint8_t in[8], std::uint8_t out[8], bool decrypt,
              BlockForm form) {
    Bits block[64];
    Bits lr[64];
    bytesToBits(in, block, 64, form);
    permute(lr, block, kIP, 64);
    Bits* left = lr;
    Bits* right = lr + 32;
    if (form == BlockForm::Kit && decrypt) {
        // Inverse of the kit's rounds: (L, R) becomes (R xor f(L, K_i), L), keys 16 down to 1.
        for (int round = 15; round >= 0; --round) feistelRound(left, right, schedule[round], form);
    } else {
        // (L, R) becomes (R, L xor f(R, K_i)); textbook decryption runs the keys backwards.
        for (int step = 0; step < 16; ++step) feistelRound(right, left, schedule[decrypt ? 15 - step : step], form);
        if (form == BlockForm::Textbook) {
            std::swap_ranges(left, left + 32, right);
        }
    }
    permute(block, lr, kIPInverse, 64);
    bitsToBytes(block, out, 64, form);
}

// Process-wide cipher state: both key schedules, the two-key flag, the key buffer and
// the block work arrays. Cipher calls must not overlap.
Schedule gSchedule1;
Schedule gSchedule2;
bool gTwoKeys = false;
std::uint8_t gKey[16];
std::uint8_t gBlockIn[8];
std::uint8_t gBlockOut[8];

}  // namespace

namespace kit_cipher {

void cipherBlock(const std::uint8_t key[8], const std::uint8_t in[8], std::uint8_t out[8],
                 bool decrypt, BlockForm form) {
    Schedule schedule;
    makeSchedule(key, schedule, form);
    runBlock(schedule, in, out, decrypt, form);
}

}  // namespace kit_cipher

bool DES_Act(char* out, char* in, long length, const char* key, int keyLength, bool decrypt) {
    if (!out || !in || !key || length <= 0 || keyLength < 0) return false;
    const long padded = (length + 7) / 8 * 8;

    std::memset(gKey, 0, sizeof gKey);
    std::memcpy(gKey, key, static_cast<std::size_t>(std::min(keyLength, 16)));
    makeSchedule(gKey, gSchedule1, BlockForm::Kit);
    gTwoKeys = keyLength > 8;
    if (gTwoKeys) makeSchedule(gKey + 8, gSchedule2, BlockForm::Kit);

    for (long offset = 0; offset < padded; offset += 8) {
        // Copy first: the last block may be short, and `out` may be `in`.
        std::memset(gBlockIn, 0, sizeof gBlockIn);
        std::memcpy(gBlockIn, in + offset, static_cast<std::size_t>(std::min(8L, length - offset)));
        if (gTwoKeys) {
            runBlock(gSchedule1, gBlockIn, gBlockOut, decrypt, BlockForm::Kit);
            runBlock(gSchedule2, gBlockOut, gBlockIn, !decrypt, BlockForm::Kit);
            runBlock(gSchedule1, gBlockIn, gBlockOut, decrypt, BlockForm::Kit);
        } else {
            runBlock(gSchedule1, gBlockIn, gBlockOut, decrypt, BlockForm::Kit);
        }
        std::memcpy(out + offset, gBlockOut, 8);
    }
    return true;
}

namespace {

std::string runCipher(const std::string& text, const std::string& key, bool decrypt) {
    if (text.size() > kCipherBuffer) {
        DL_LOGW(kTag, "%s refused a text of %zu bytes (more than %zu)",
                decrypt ? "DecodeDES" : "EncodeDES", text.size(), kCipherBuffer);
        return "";
    }
    std::vector<char> input(text.begin(), text.end());
    // The zero-filled buffer needs only the padded length: nothing past it is written, so
    // reading up to the first zero byte ends there at the latest.
    const std::size_t padded = (text.size() + 7) / 8 * 8;
    std::vector<char> buffer(std::max<std::size_t>(padded, 8), 0);
    if (!DES_Act(buffer.data(), input.data(), static_cast<long>(input.size()), key.data(),
                 static_cast<int>(key.size()), decrypt)) {
        return "";
    }
    if (decrypt) return std::string(buffer.data(), strnlen(buffer.data(), padded));
    return std::string(buffer.data(), padded);
}

}  // namespace

std::string CH::EncodeDES(std::string text, std::string key) { return runCipher(text, key, false); }

std::string CH::DecodeDES(std::string text, std::string key) { return runCipher(text, key, true); }

std::string CH::Encode(std::string text, std::string key, std::string path) {
    std::string cipher = EncodeDES(text, key);
    saveFile(path, cipher);
    return cipher;
}

std::string CH::Decode(std::string key, std::string path) { return DecodeDES(loadFile(path), key); }
