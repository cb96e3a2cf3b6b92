/*
 * Recognises a signature by stripping it from the front: the opening parenthesis, string
 * parameters while they last, the closing parenthesis, then the result type.
 */
#include "engine/host/HostSignature.h"

namespace engine {
namespace {
constexpr std::string_view kString = "Ljava/lang/String;";
}

std::optional<HostSignature> parseHostSignature(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    signature.remove_prefix(1);
    HostSignature shape;
    while (signature.starts_with(kString)) {
        ++shape.stringParameters;
        signature.remove_prefix(kString.size());
    }
    // Another parameter type stops the loop and fails here: "(I)V" leaves "I)V".
    if (signature.empty() || signature.front() != ')') return std::nullopt;
    signature.remove_prefix(1);
    if (signature == "V") return shape;
    if (signature == kString) {
        shape.returnsString = true;
        return shape;
    }
    return std::nullopt;
}

}  // namespace engine
