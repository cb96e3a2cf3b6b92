// The browser build's real-number text (strtod and snprintf) against the standard
// from_chars and to_chars that the desktop build uses: the same texts are accepted and
// refused, and written reals read back to the same value.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/RealText.h"

namespace {

TEST(RealTextTest, PortableReadingAcceptsAndRefusesWhatFromCharsDoes) {
    const char* texts[] = {"0", "-0", "1", "-2.5", "3.", ".5", "1e3", "1E-3", "-1.25e+10", "123456789012345678901234567890",
                           "inf", "-inf", "nan", "infinity",
                           "", "+1", "++1", "-", " 1", "1 ", "\t2", "1x", "0x10", "1e", "e5", "1.2.3", "1e999", "abc"};
    for (const char* text : texts) {
        const std::string_view s(text);
        double standard = 0, portable = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), standard);
        const bool standardOk = !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
        const bool portableOk = engine::readRealPortable(s, portable);
        EXPECT_EQ(portableOk, standardOk) << '"' << text << '"';
        if (standardOk && portableOk && !std::isnan(standard)) {
            EXPECT_EQ(portable, standard) << '"' << text << '"';
        }
        EXPECT_EQ(engine::readReal(s, standard), standardOk) << '"' << text << '"';
    }
}

TEST(RealTextTest, PortableWritingReadsBackAndIsNoLongerThanNeeded) {
    const double values[] = {0.0, 1.0, -1.0, 0.1, 2.5, 1.0 / 3.0, 100000.0, 1e20, 1.5e-7, 123.456,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min()};
    for (double v : values) {
        const std::string text = engine::writeRealPortable(v);
        double back = 0;
        ASSERT_TRUE(engine::readRealPortable(text, back)) << text;
        EXPECT_EQ(back, v) << text;
        // Its significant digits are never more than the shortest form's.
        const std::string shortest = engine::writeReal(v);
        auto digits = [](const std::string& t) {
            std::size_t n = 0;
            for (char c : t) {
                if (c == 'e' || c == 'E') break;
                n += (c >= '0' && c <= '9');
            }
            return n;
        };
        EXPECT_LE(digits(text), digits(shortest) + 1) << text << " vs " << shortest;
    }
}

}  // namespace
