// CH: the kit's small static helpers for strings, numbers, Base64, whole files and a
// DES-based string cipher. Strings are byte strings; nothing converts character sets.
//
// The cipher keeps its key schedules and work arrays in process-wide static storage,
// so cipher calls (DES_Act, EncodeDES, DecodeDES and the file forms) must not overlap:
// call them from the main thread only. Every other function is free of shared state.
#pragma once

#include <string>
#include <vector>

class CH {
public:
    CH() = default;
    CH(const CH&) = default;
    virtual ~CH() = default;

    // Splits `text` at every character found in `separators`. Consecutive separators give
    // empty parts; the part after the last separator is always added (so "" gives one
    // empty part). The caller owns the returned list.
    static std::vector<std::string>* splitString(std::string text, std::string separators);

    // Joins the parts with `separator` between neighbours, then deletes `parts`, which it
    // takes over. A null list gives "".
    static std::string toString(std::vector<std::string>* parts, const char* separator);
    static std::string toString(int value);
    // Fixed-point text with exactly `digits` digits after the point (negative counts as 0).
    static std::string toString(double value, int digits);
    static std::string toString(bool value);

    static int toInt(std::string text);       // atoi, saturating beyond the int range
    static double toFloat(std::string text);  // atof
    // True exactly when the text is "true" (case-sensitive).
    static bool toBool(std::string text);

    // Number of decimal digits of a positive number; 0 for 0 and negative numbers.
    static int getDigit(int value);
    // Digits grouped by three from the right: "." between groups, "/" when `slash` is set.
    // Numbers of at most three digits (and 0 and negative numbers) come out plainly.
    static std::string toAtlas(int value, bool slash);
    static std::string toAtlas(std::string value, bool slash);

    static std::string replaceChar(std::string text, char from, char to);

    // Prefix and suffix tests; `ignoreCase` folds only the ASCII letters a..z. An empty
    // `part` gives true, a `part` longer than `text` gives false. Null counts as "".
    static bool startWith(const char* text, const char* part, bool ignoreCase = false);
    static bool startWith(std::string text, std::string part, bool ignoreCase = false);
    static bool endWith(const char* text, const char* part, bool ignoreCase = false);
    static bool endWith(std::string text, std::string part, bool ignoreCase = false);

    // Exact, case-sensitive equality. Null equals only null.
    static bool equal(const char* a, const char* b);
    static bool equal(std::string a, std::string b);

    // Reverses the zero-terminated text in place and returns it (null stays null).
    static char* revert(char* text);
    static std::string revert(std::string text);

    // `length` characters from `position`; fewer when the text ends first. A position
    // outside the text or a negative length gives "".
    static std::string subString(std::string text, int position, int length);
    // `count` characters from the start (`fromStart`) or from the end; the whole text
    // when it is shorter, "" for a count of 0 or less.
    static std::string subString(std::string text, int count, bool fromStart);

    // Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks).
    static std::string Encode(const char* data, int length);
    static std::string Encode(std::string data);
    // Base64 decoding. Bytes outside the alphabet (CR, LF, spaces, anything else) are
    // skipped; "=" in the third or fourth place of a group ends that group after 1 or 2
    // bytes; a trailing unpadded group yields the bytes its characters hold. The first
    // form adds the number of bytes produced to `produced`.
    static std::string Decode(const char* text, int length, int& produced);
    static std::string Decode(std::string text);

    // Writes `content` to `path` atomically, replacing earlier content; a failure leaves
    // the old file as it was and logs "Error save file".
    static void saveFile(std::string path, std::string content);
    // The whole content of the file, or "" and the log line "Error opening file".
    static std::string loadFile(std::string path);

    // Cipher over texts of at most 72000 bytes (longer ones are refused with "" and a
    // log line). EncodeDES returns the whole ciphertext (a multiple of 8 bytes, which may
    // hold zero bytes); DecodeDES returns the plain text up to its first zero byte.
    static std::string EncodeDES(std::string text, std::string key);
    static std::string DecodeDES(std::string text, std::string key);
    // EncodeDES, then saves the result to `path` and returns it.
    static std::string Encode(std::string text, std::string key, std::string path);
    // Loads `path` and decrypts it with `key`.
    static std::string Decode(std::string key, std::string path);
};

// Block cipher over a buffer: `length` bytes of `in` are raised to a multiple of 8 (the
// missing bytes count as zero) and that many bytes are written to `out` (which may be
// `in`). A key of up to 8 bytes runs single DES; 9..16 bytes run encrypt-decrypt-encrypt
// with two keys; bytes past 16 are ignored. False (nothing written) for a null pointer,
// a length of 0 or less, or a negative key length.
bool DES_Act(char* out, char* in, long length, const char* key, int keyLength, bool decrypt);
