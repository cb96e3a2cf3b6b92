// Value: one dynamically typed datum as data files yield it (property lists, settings).
//
// A Value holds nothing, a bool, an int, a double, a string, a ValueVector or a
// ValueMap; copies are deep. Data files store numbers loosely (a real, an integer or
// a numeric string may stand for the same number), so there are two ways to read:
//
//  - as...() converts whatever is held and never fails (0, false or "" when there is
//    nothing sensible), for callers that trust their data;
//  - to...() returns std::nullopt when the value is not what the caller asked for,
//    for callers that must reject bad data. Non-finite numbers (NaN, infinities) are
//    refused there: no data file of ours means them, and they poison geometry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Key order carries no meaning; iterate over sorted keys where output must be stable.
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { None, Bool, Integer, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(const char* v) : data_(std::string(v)) {}  // without it a literal would become a bool
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::None; }
    // Integer or Double (a numeric string is not a number here; see toNumber()).
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isString() const { return type() == Type::String; }
    bool isVector() const { return type() == Type::Vector; }
    bool isMap() const { return type() == Type::Map; }

    // Lenient conversions. Numbers convert between each other (reals truncate toward
    // zero and saturate at the int range, NaN gives 0); a string converts through its
    // number when it is one, else gives 0; a bool gives 0 or 1; containers give 0.
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // Bool as is; a number is true when non-zero; a string is true for "true", "yes"
    // or a non-zero number; everything else is false.
    bool asBool() const;
    // A string as is; numbers in decimal (reals in their shortest exact form); bools as
    // "true"/"false"; none and containers as "".
    std::string asString() const;
    // The held container, or a shared empty one when the value holds something else.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Mutable access; converts the value to an empty container first when it holds
    // something else.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Checked conversions.
    // A finite number: an Integer, a finite Double, or a string that is entirely one
    // decimal number (surrounding blanks allowed). Bools and containers are refused.
    std::optional<double> toNumber() const;
    // toNumber() truncated toward zero; refused when it lies outside the int range.
    std::optional<int> toInt() const;
    // toNumber() as a float; refused when it lies outside the finite float range.
    std::optional<float> toFloat() const;
    // The held string (no conversion).
    const std::string* toString() const { return std::get_if<std::string>(&data_); }
    // The held container (no conversion).
    const ValueVector* toValueVector() const { return std::get_if<ValueVector>(&data_); }
    const ValueMap* toValueMap() const { return std::get_if<ValueMap>(&data_); }

    // Same type and same content (doubles compare with ==, so NaN differs from itself).
    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> data_;
};

// Parses text that is entirely one finite decimal number (blanks around it allowed).
std::optional<double> parseNumber(std::string_view text);

// Short name of a type, for diagnostics ("none", "bool", "integer", "real", "string",
// "array", "dict").
const char* valueTypeName(Value::Type type);

}  // namespace engine
