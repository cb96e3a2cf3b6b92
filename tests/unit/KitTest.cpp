// The kit's string, number, Base64, file and cipher helpers (CH, DES_Act).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/kit/CH.h"
#include "game/kit/CHCipher.h"

namespace {

// Takes over the vector that splitString allocates and returns a copy, so the comparisons below
// neither leak nor handle pointers.
std::vector<std::string> split(const std::string& text, const std::string& separators) {
    std::unique_ptr<std::vector<std::string>> parts(CH::splitString(text, separators));
    return *parts;
}

// Each separator ends a part, so n separators give n + 1 parts: "a,,b" has two commas and three
// parts, and an empty text still gives one empty part. The second argument is a set of characters,
// not one long separator.
TEST(KitStrings, SplitKeepsEmptyPartsAndAcceptsASetOfSeparators) {
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("a;b,c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split("a,", ","), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
}

TEST(KitStrings, JoinPutsTheSeparatorOnlyBetweenNeighbours) {
    EXPECT_EQ(CH::toString(CH::splitString("a;b,c", ",;"), "--"), "a--b--c");
    EXPECT_EQ(CH::toString(CH::splitString("x", ","), "--"), "x");
    // The cast picks the vector overload, as a bare nullptr names no type; a null list joins to an
    // empty text.
    EXPECT_EQ(CH::toString(static_cast<std::vector<std::string>*>(nullptr), ","), "");
}

TEST(KitNumbers, ConversionsKeepTheirCSemantics) {
    EXPECT_EQ(CH::toString(-42), "-42");
    EXPECT_EQ(CH::toString(2.5, 2), "2.50");
    EXPECT_EQ(CH::toString(2.0, 0), "2");
    EXPECT_EQ(CH::toString(true), "true");
    EXPECT_EQ(CH::toString(false), "false");
    EXPECT_EQ(CH::toInt("  17abc"), 17);
    EXPECT_EQ(CH::toInt("abc"), 0);
    EXPECT_EQ(CH::toInt("-42"), -42);
    // Beyond the int range: the nearest end, not whatever atoi happens to give.
    EXPECT_EQ(CH::toInt("99999999999999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // plain literal.
    EXPECT_EQ(CH::toInt("-3000000000"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(CH::toFloat("2.25x"), 2.25);
    EXPECT_TRUE(CH::toBool("true"));
    EXPECT_FALSE(CH::toBool("True"));
    EXPECT_FALSE(CH::toBool("1"));
    // Counts decimal digits of positive numbers; zero and negative values give 0, so a caller
    // cannot take the result for the printed width.
    EXPECT_EQ(CH::getDigit(1000), 4);
    EXPECT_EQ(CH::getDigit(0), 0);
    EXPECT_EQ(CH::getDigit(-5), 0);
}

// Groups of three are counted from the right, so 12345678 becomes 12/345/678 and the first group
// may be shorter. The flag chooses a slash instead of a dot. The negative value comes back without
// any grouping.
TEST(KitNumbers, ToAtlasGroupsDigitsFromTheRight) {
    struct Case {
        int value;
        bool slash;
        const char* expected;
    };
    const Case cases[] = {
        {999, false, "999"},          {1000, false, "1.000"},         {-5000, false, "-5000"},
        {0, false, "0"},              {1234, false, "1.234"},         {1234567, false, "1.234.567"},
        {12345678, true, "12/345/678"}, {123456, true, "123/456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CH::toAtlas(c.value, c.slash), c.expected) << c.value;
    }
    EXPECT_EQ(CH::toAtlas(std::string("1234567"), false), "1.234.567");
}

TEST(KitStrings, ReplaceEqualAndRevert) {
    EXPECT_EQ(CH::replaceChar("a-b-c", '-', '_'), "a_b_c");
    EXPECT_TRUE(CH::equal("abc", "abc"));
    EXPECT_FALSE(CH::equal("abc", "ABC"));
    EXPECT_FALSE(CH::equal(std::string("ab"), std::string("abc")));
    // An array and not a pointer to a literal, because this overload reverses the characters where
    // they are and returns the same pointer. The string overload leaves its argument alone and
    // returns the result.
    char text[] = "abcd";
    EXPECT_EQ(CH::revert(text), text);
    EXPECT_STREQ(text, "dcba");
    EXPECT_EQ(CH::revert(std::string("xyz")), "zyx");
    EXPECT_EQ(CH::revert(static_cast<char*>(nullptr)), nullptr);
}

TEST(KitStrings, PrefixAndSuffixTests) {
    struct Case {
        const char* text;
        const char* part;
        bool fold;
        bool starts;
        bool ends;
    };
    // An empty part matches at both ends, and a part longer than the text at neither. The pair
    // "a[c" and "{C" guards the case folding: the codes of [ and { differ by 32, just like those
    // of a capital and its small letter, yet they must not count as equal.
    const Case cases[] = {
        {"abc", "ab", false, true, false},  {"abc", "xc", false, false, false},
        {"ABC", "bc", true, false, true},   {"ABC", "bc", false, false, false},
        {"ABC", "ab", true, true, false},   {"abc", "", false, true, true},
        {"ab", "abc", false, false, false}, {"a[c", "{C", true, false, false},
        {"abc", "abc", false, true, true},
    };
    for (const Case& c : cases) {
        // Each case runs through the C string and the std::string overloads, which have to agree.
        EXPECT_EQ(CH::startWith(c.text, c.part, c.fold), c.starts) << c.text << " " << c.part;
        EXPECT_EQ(CH::startWith(std::string(c.text), std::string(c.part), c.fold), c.starts)
            << c.text << " " << c.part;
        EXPECT_EQ(CH::endWith(c.text, c.part, c.fold), c.ends) << c.text << " " << c.part;
        EXPECT_EQ(CH::endWith(std::string(c.text), std::string(c.part), c.fold), c.ends)
            << c.text << " " << c.part;
    }
}

// The type of the third argument selects the overload. A bool takes that many characters from the
// front (true) or the back (false); an int is a count from a start index, so 3, 2 in "zh-Hans"
// gives "Ha". Counts that are too large are cut to what exists, and negative values give an empty
// text.
TEST(KitStrings, SubStringReturnsWhatThereIs) {
    EXPECT_EQ(CH::subString("zh-Hans", 2, true), "zh");
    EXPECT_EQ(CH::subString("zh-Hans", 4, false), "Hans");
    EXPECT_EQ(CH::subString("zh", 5, true), "zh");
    EXPECT_EQ(CH::subString("zh", 5, false), "zh");
    EXPECT_EQ(CH::subString("zh", 0, true), "");
    EXPECT_EQ(CH::subString("zh-Hans", 3, 2), "Ha");
    EXPECT_EQ(CH::subString("zh-Hans", 3, 99), "Hans");
    EXPECT_EQ(CH::subString("zh", 2, 1), "");
    EXPECT_EQ(CH::subString("zh", -1, 1), "");
    EXPECT_EQ(CH::subString("zh", 0, -1), "");
}

TEST(KitBase64, MatchesTheRfcVectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(CH::Encode(std::string(plain)), encoded);
        EXPECT_EQ(CH::Decode(std::string(encoded)), plain);
        // Starts at 5 to show that Decode adds to the counter instead of setting it: "Zm9vYg=="
        // yields four bytes, so it ends at 9.
        int produced = 5;
        EXPECT_EQ(CH::Decode(encoded, static_cast<int>(std::strlen(encoded)), produced), plain);
        EXPECT_EQ(produced, 5 + static_cast<int>(std::strlen(plain))) << encoded;
    }
}

TEST(KitBase64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Base64 works in groups of three bytes. These lengths leave a remainder of 2, 0 and 1, so
    // each form of the last group occurs along with the high byte values.
    for (std::size_t n : {254u, 255u, 256u}) {
        const std::string part = bytes.substr(0, n);
        EXPECT_EQ(CH::Decode(CH::Encode(part)), part) << n;
    }
}

// Breaks and foreign characters may split a group of four anywhere, so the decoder must drop them
// before it groups. A tail without padding still counts: "Yg" gives "b".
TEST(KitBase64, SkipsLineBreaksAndBytesOutsideTheAlphabet) {
    EXPECT_EQ(CH::Decode(std::string("Zm9v\r\nYmFy")), "foobar");
    EXPECT_EQ(CH::Decode(std::string("Zm9v\r\nYg==\r\n")), "foob");
    EXPECT_EQ(CH::Decode(std::string("Zm 9v*Y\tmFy")), "foobar");
    EXPECT_EQ(CH::Decode(std::string("Zm9vYg")), "foob");  // unpadded tail
}

TEST(KitFiles, SaveReplacesTheFileAndLoadReadsItWhole) {
    const auto path = std::filesystem::path(DL_TEST_BINARY_DIR) / "kit_save.bin";
    std::filesystem::remove(path);
    const std::string first("old content that is longer");
    // Nine bytes after a first text of 26, so leftovers of the older file would show. The zero
    // byte inside checks that neither direction stops at it.
    const std::string second("new\0bytes", 9);
    CH::saveFile(path.string(), first);
    CH::saveFile(path.string(), second);
    EXPECT_EQ(CH::loadFile(path.string()), second);
    std::filesystem::remove(path);
}

TEST(KitFiles, FailuresAreLoggedAndLeaveNothingBehind) {
    engine::ScopedLogCapture log;
    // The parent folder does not exist, so both reading and writing must fail, and saving must not
    // create it.
    const auto missing = std::filesystem::path(DL_TEST_BINARY_DIR) / "kit_no_dir" / "x.txt";
    EXPECT_EQ(CH::loadFile(missing.string()), "");
    EXPECT_TRUE(log.contains("Error opening file"));
    CH::saveFile(missing.string(), "data");
    EXPECT_TRUE(log.contains("Error save file"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Textbook DES vectors: they fail on any typo in the shared tables.
TEST(KitCipher, TablesGiveTheTextbookDesVectors) {
    struct Vector {
        std::uint8_t key[8];
        std::uint8_t plain[8];
        std::uint8_t cipher[8];
    };
    const Vector vectors[] = {
        {{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1},
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
         {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}},
        {{0x0E, 0x32, 0x92, 0x32, 0xEA, 0x6D, 0x0D, 0x73},
         {0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87, 0x87},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
         {0x95, 0xF8, 0xA5, 0xE5, 0xDD, 0x31, 0xD9, 0x00},
         {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    using kit_cipher::BlockForm;
    // Each vector is run both ways: the flag false encrypts the plain block, true decrypts the
    // cipher block back.
    for (const Vector& v : vectors) {
        std::uint8_t out[8];
        kit_cipher::cipherBlock(v.key, v.plain, out, false, BlockForm::Textbook);
        EXPECT_EQ(0, std::memcmp(out, v.cipher, 8));
        kit_cipher::cipherBlock(v.key, v.cipher, out, true, BlockForm::Textbook);
        EXPECT_EQ(0, std::memcmp(out, v.plain, 8));
    }
}

// Without the first comparison, a kit form that was simply the textbook one would still pass the
// round trip.
TEST(KitCipher, KitFormDiffersFromTextbookAndInvertsItself) {
    const std::uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const std::uint8_t plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::uint8_t textbook[8];
    std::uint8_t kit[8];
    std::uint8_t back[8];
    using kit_cipher::BlockForm;
    kit_cipher::cipherBlock(key, plain, textbook, false, BlockForm::Textbook);
    kit_cipher::cipherBlock(key, plain, kit, false, BlockForm::Kit);
    EXPECT_NE(0, std::memcmp(kit, textbook, 8));
    kit_cipher::cipherBlock(key, kit, back, true, BlockForm::Kit);
    EXPECT_EQ(0, std::memcmp(back, plain, 8));

    // DES_Act with an 8-byte key is the block function applied block by block.
    char in[16];
    char out[16];
    std::memcpy(in, plain, 8);
    // Two equal blocks in the input make the missing link between blocks visible, since both must
    // give the same eight bytes.
    std::memcpy(in + 8, plain, 8);
    ASSERT_TRUE(DES_Act(out, in, 16, reinterpret_cast<const char*>(key), 8, false));
    EXPECT_EQ(0, std::memcmp(out, kit, 8));
    EXPECT_EQ(0, std::memcmp(out + 8, kit, 8));  // no chaining between blocks
}

TEST(KitCipher, StringRoundTripWithEightAndSixteenByteKeys) {
    const std::string text = "The quick brown fox jumps over the lazy dog, 0123456789!";
    for (const std::string key : {"8bytekey", "sixteen-byte-key"}) {
        const std::string cipher = CH::EncodeDES(text, key);
        // The length is rounded up to whole blocks of eight. This text has 56 characters, so (56 +
        // 7) / 8 * 8 is 56 again and nothing is filled up.
        EXPECT_EQ(cipher.size(), (text.size() + 7) / 8 * 8) << key;
        EXPECT_NE(cipher.substr(0, text.size()), text) << key;
        EXPECT_EQ(CH::DecodeDES(cipher, key), text) << key;
        // The wrong key differs only in its last letter, and for the long key that letter lies in
        // the second half, so both halves must take part.
        EXPECT_NE(CH::DecodeDES(cipher, key == "8bytekey" ? "8bytekez" : "sixteen-byte-kez"), text);
    }
}

TEST(KitCipher, CiphertextWithZeroBytesStillDecryptsInFull) {
    const std::string text = "a text of three blocks, twenty+";
    bool found = false;
    // Tries keys until a ciphertext happens to contain a zero byte, which code that treats it as a
    // C string would cut short. Keys that give none are passed over.
    for (int i = 0; i < 2000 && !found; ++i) {
        const std::string key = "key" + std::to_string(i);
        const std::string cipher = CH::EncodeDES(text, key);
        if (cipher.find('\0') == std::string::npos) continue;
        found = true;
        // The 31 characters fill four blocks, with one zero added; decrypting must return the text
        // without it.
        EXPECT_EQ(cipher.size(), 32u);
        EXPECT_EQ(CH::DecodeDES(cipher, key), text) << key;
    }
    // Keeps the test from passing without having checked a single ciphertext.
    EXPECT_TRUE(found);
}

TEST(KitCipher, KeyLengthChoosesOneOrTwoKeys) {
    const std::string text = "block one block two!";
    // Up to 8 bytes: one key, zero-filled.
    EXPECT_EQ(CH::EncodeDES(text, std::string("abc")), CH::EncodeDES(text, std::string("abc\0\0\0\0\0", 8)));
    // 9 bytes: a second key of "9" and zeros, which changes the result.
    const std::string nine = CH::EncodeDES(text, "abcdefgh9");
    EXPECT_NE(nine, CH::EncodeDES(text, "abcdefgh"));
    // Shows the zero filling of the second key: nine characters act like those nine followed by
    // seven zero bytes.
    EXPECT_EQ(nine, CH::EncodeDES(text, std::string("abcdefgh9\0\0\0\0\0\0\0", 16)));
    // Two equal keys reduce encrypt-decrypt-encrypt to single encryption.
    EXPECT_EQ(CH::EncodeDES(text, "abcdefghabcdefgh"), CH::EncodeDES(text, "abcdefgh"));
    // Past 16 bytes nothing counts.
    EXPECT_EQ(CH::EncodeDES(text, "0123456789abcdefXYZ"), CH::EncodeDES(text, "0123456789abcdef"));
    EXPECT_EQ(CH::DecodeDES(CH::EncodeDES(text, "abcdefgh9"), "abcdefgh9"), text);
}

TEST(KitCipher, DesActRefusesBadArguments) {
    char in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Zeroed at the start so that the loop below can tell whether a refused call wrote anything.
    char out[8] = {};
    const char key[] = "12345678";
    EXPECT_FALSE(DES_Act(nullptr, in, 8, key, 8, false));
    EXPECT_FALSE(DES_Act(out, nullptr, 8, key, 8, false));
    EXPECT_FALSE(DES_Act(out, in, 8, nullptr, 8, false));
    EXPECT_FALSE(DES_Act(out, in, 0, key, 8, false));
    EXPECT_FALSE(DES_Act(out, in, -3, key, 8, false));
    EXPECT_FALSE(DES_Act(out, in, 8, key, -1, false));
    for (char c : out) EXPECT_EQ(c, 0);  // nothing written
    EXPECT_EQ(CH::EncodeDES("", "12345678"), "");
    EXPECT_EQ(CH::DecodeDES("", "12345678"), "");
}

// Three input bytes still produce eight output bytes, so the output buffer must have room for the
// rounded-up length, not just the input's.
TEST(KitCipher, ShortLastBlockCountsAsZeros) {
    char in[3] = {'a', 'b', 'c'};
    char padded[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    char out1[8];
    char out2[8];
    ASSERT_TRUE(DES_Act(out1, in, 3, "key", 3, false));
    ASSERT_TRUE(DES_Act(out2, padded, 8, "key", 3, false));
    EXPECT_EQ(0, std::memcmp(out1, out2, 8));
    // Input and output may be the same buffer; the result is the zero-filled block, since this
    // function does not cut the filling off.
    ASSERT_TRUE(DES_Act(out1, out1, 8, "key", 3, true));  // in place
    EXPECT_EQ(0, std::memcmp(out1, padded, 8));
}

TEST(KitCipher, TextsBeyondTheBufferAreRefusedAndLogged) {
    engine::ScopedLogCapture log;
    // 72000 characters are 9000 full blocks and the largest size accepted; one more is refused in
    // both directions with an empty result and one log line each, hence the count of 2.
    const std::string fits(72000, 'x');
    EXPECT_EQ(CH::DecodeDES(CH::EncodeDES(fits, "key"), "key"), fits);
    const std::string tooLong(72001, 'x');
    EXPECT_EQ(CH::EncodeDES(tooLong, "key"), "");
    EXPECT_EQ(CH::DecodeDES(tooLong, "key"), "");
    EXPECT_EQ(log.count("refused"), 2u);
}

TEST(KitCipher, FileFormsRoundTrip) {
    const auto path = std::filesystem::path(DL_TEST_BINARY_DIR) / "kit_cipher.bin";
    const std::string text = "saved secret text";
    // This overload returns the same bytes that it writes to the file, which the next line
    // compares.
    const std::string cipher = CH::Encode(text, "file-key", path.string());
    EXPECT_EQ(CH::loadFile(path.string()), cipher);
    // Here the key comes first and the path second; the text is read from the file, not passed in.
    EXPECT_EQ(CH::Decode(std::string("file-key"), path.string()), text);
    std::filesystem::remove(path);
}

}  // namespace
