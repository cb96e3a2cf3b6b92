// Conversions between UTF-8 text and the UTF-16 code units of a java.lang.String.
//
// JNI's own string functions speak "modified UTF-8", which differs from UTF-8 for NUL and
// for characters outside the Basic Multilingual Plane, and a checking VM aborts the process
// on bytes that are not valid modified UTF-8. Host calls therefore convert through UTF-16
// with these functions, which accept any input.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8; every byte that does not start a well-formed sequence (stray continuation
// bytes, overlong forms, encoded surrogates, code points above U+10FFFF, a truncated
// sequence) becomes one U+FFFD. NUL bytes are kept.
std::u16string utf8ToUtf16(std::string_view text);

// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace engine
