/*
 * Builds Values from literals, numbers, text and containers, then reads them back through two
 * families of conversions. The checked ones (toNumber, toInt, toFloat) give an empty result for
 * input that is no finite number or does not fit. The lenient ones (asInt, asBool, asString and
 * the like) give a usable value in the cases tried here. Copies and comparisons are checked last,
 * on a list nested in a map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(ValueTest, LiteralsKeepTheirType) {
    // A string literal turns into a bool by a built-in conversion, which overload resolution
    // prefers to building a std::string.
    EXPECT_EQ(Value("abc").type(), Value::Type::String);  // not a bool
    EXPECT_EQ(Value(true).type(), Value::Type::Bool);
    EXPECT_EQ(Value(3).type(), Value::Type::Integer);
    EXPECT_EQ(Value(2.5).type(), Value::Type::Double);
    EXPECT_EQ(Value(2.5f).type(), Value::Type::Double);
    EXPECT_TRUE(Value().isNull());
}

TEST(ValueTest, NumbersReadAlikeFromRealIntegerAndNumericString) {
    for (const Value& v : {Value(12.0), Value(12), Value("12"), Value(" +12.0 ")}) {
        SCOPED_TRACE(v.asString());
        EXPECT_EQ(v.toNumber(), 12.0);
        EXPECT_EQ(v.toInt(), 12);
        EXPECT_EQ(v.toFloat(), 12.0f);
        EXPECT_EQ(v.asInt(), 12);
        EXPECT_FLOAT_EQ(v.asFloat(), 12.0f);
    }
}

TEST(ValueTest, CheckedConversionsRefuseWhatIsNoFiniteNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const Value refused[] = {Value(),           Value(true),         Value("abc"),  Value("12abc"),
                             Value(""),         Value("  "),         Value("nan"),  Value("inf"),
                             Value("+-1"),      Value(std::nan("")), Value(inf),    Value(ValueVector{Value(1)}),
                             Value(ValueMap{{"a", Value(1)}})};
    for (const Value& v : refused) {
        SCOPED_TRACE(std::string(engine::valueTypeName(v.type())) + " " + v.asString());
        EXPECT_FALSE(v.toNumber());
        EXPECT_FALSE(v.toInt());
        EXPECT_FALSE(v.toFloat());
    }
    // In range for a double but not for an int or a float.
    EXPECT_TRUE(Value(1e300).toNumber());
    EXPECT_FALSE(Value(1e300).toInt());
    EXPECT_FALSE(Value(1e300).toFloat());
    // The fraction is cut towards zero; rounding down would give -3.
    EXPECT_EQ(Value(-2.9).toInt(), -2);
}

TEST(ValueTest, LenientConversions) {
    // The lenient reading clamps to the int range where toInt() above gives nothing.
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("abc").asInt(), 0);
    EXPECT_TRUE(Value("yes").asBool());
    EXPECT_TRUE(Value("2").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_FALSE(Value("no").asBool());
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(-7).asString(), "-7");
    EXPECT_TRUE(Value(3).asValueMap().empty());
}

TEST(ValueTest, ContainersCopyDeeplyAndCompareByContent) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("x")})}});
    Value copy = original;
    // The change goes through two levels of the copy; a shared inner list would grow the original
    // to 3 items as well.
    copy.asValueMap()["list"].asValueVector().push_back(Value(2.0));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_FALSE(original == copy);
    copy.asValueMap()["list"].asValueVector().pop_back();
    EXPECT_TRUE(original == copy);
    EXPECT_FALSE(Value(1) == Value(1.0));  // types differ
}
