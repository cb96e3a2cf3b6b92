/*
 * Converts a variant value to other types in two manners. The as... readers fall back to zero,
 * false or something empty when there is no sensible conversion, while the to... readers return an
 * empty optional, so a caller can tell failure from a real zero. Both turn strings into numbers
 * through parseNumber(), so they accept the same text.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/RealText.h"

namespace engine {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Clamps to the int range and drops the fraction: 3e9 gives 2147483647 and -2.7 gives -2. NaN is
// tested first because it fails both comparisons and would reach the cast, which is undefined for
// it.
int saturateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string formatDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return writeReal(v);
}

}  // namespace

// The whole text must be one finite number apart from blanks at the ends: " +12 " gives 12, while
// "12px", "" and "1e999" give nothing.
std::optional<double> parseNumber(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    // from_chars takes no leading '+'; a sign must be followed by the number itself.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would lose its plus and be read as -5. "++5" needs no test, as
        // readReal() refuses the plus that is left.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double v = 0.0;
    if (!readReal(text, v)) return std::nullopt;
    // readReal() accepts "inf" and "nan" as text, so they are turned away here.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

int Value::asInt() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer: return std::get<int>(data_);
        case Type::Double: return saturateToInt(std::get<double>(data_));
        case Type::String: {
            const auto n = parseNumber(std::get<std::string>(data_));
            return n ? saturateToInt(*n) : 0;
        }
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Integer: return std::get<int>(data_);
        case Type::Double: return std::get<double>(data_);
        case Type::String: return parseNumber(std::get<std::string>(data_)).value_or(0.0);
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_);
        case Type::Integer: return std::get<int>(data_) != 0;
        case Type::Double: return std::get<double>(data_) != 0.0;
        case Type::String: {
            const auto& s = std::get<std::string>(data_);
            if (s == "true" || s == "yes") return true;
            // The two words are matched exactly, so "True" falls through to the number test and
            // gives false. "0.5" gives true here although asInt() makes it 0.
            const auto n = parseNumber(s);
            return n && *n != 0.0;
        }
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer: return std::to_string(std::get<int>(data_));
        case Type::Double: return formatDouble(std::get<double>(data_));
        case Type::String: return std::get<std::string>(data_);
        default: return {};
    }
}

// A value of another type yields a shared empty vector, so the returned reference is valid either
// way and the value stays unchanged.
const ValueVector& Value::asValueVector() const {
    static const ValueVector kEmpty;
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : kEmpty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap kEmpty;
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : kEmpty;
}

// Unlike the const form, this turns a value of another type into an empty vector, discarding what
// it held. The caller can then append through the reference.
ValueVector& Value::asValueVector() {
    if (!isVector()) data_ = ValueVector{};
    return std::get<ValueVector>(data_);
}

ValueMap& Value::asValueMap() {
    if (!isMap()) data_ = ValueMap{};
    return std::get<ValueMap>(data_);
}

// A Bool gives no number here, though asDouble() reads it as 1 or 0.
std::optional<double> Value::toNumber() const {
    switch (type()) {
        case Type::Integer: return static_cast<double>(std::get<int>(data_));
        case Type::Double: {
            const double v = std::get<double>(data_);
            if (!std::isfinite(v)) return std::nullopt;
            return v;
        }
        case Type::String: return parseNumber(std::get<std::string>(data_));
        default: return std::nullopt;
    }
}

std::optional<int> Value::toInt() const {
    if (type() == Type::Integer) return std::get<int>(data_);
    const auto n = toNumber();
    if (!n) return std::nullopt;
    // Truncating before the range test lets 2147483647.9 pass as 2147483647, while 2147483648 is
    // refused rather than clamped as in asInt(). A double holds both int limits exactly, so the
    // comparisons are precise.
    const double t = std::trunc(*n);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(t);
}

std::optional<float> Value::toFloat() const {
    const auto n = toNumber();
    if (!n) return std::nullopt;
    // A double such as 1e39 lies beyond the float range, and converting it would be undefined;
    // precision lost within the range is accepted.
    if (std::fabs(*n) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*n);
}

const char* valueTypeName(Value::Type type) {
    switch (type) {
        case Value::Type::None: return "none";
        case Value::Type::Bool: return "bool";
        case Value::Type::Integer: return "integer";
        case Value::Type::Double: return "real";
        case Value::Type::String: return "string";
        case Value::Type::Vector: return "array";
        case Value::Type::Map: return "dict";
    }
    return "?";
}

}  // namespace engine
