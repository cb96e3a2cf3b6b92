// The JNI method signatures a host call may use: any number of string parameters and a
// void or string result, such as "()V", "(Ljava/lang/String;)V" or "()Ljava/lang/String;".
#pragma once

#include <optional>
#include <string_view>

namespace engine {

struct HostSignature {
    int stringParameters = 0;
    bool returnsString = false;  // false: returns void
};

// The shape of a supported signature, or nothing for any other text (an int parameter,
// a missing parenthesis, trailing characters).
std::optional<HostSignature> parseHostSignature(std::string_view signature);

}  // namespace engine
