// Property-list reader: no input may crash it, and whatever it reads must survive a
// write and a second read unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"

namespace {

// Equality that counts NaN equal to NaN (the writer keeps it as "nan").
bool same(const engine::Value& a, const engine::Value& b) {
    using T = engine::Value::Type;
    // A number that comes back as another type counts as a change, even when its value is equal.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case T::Double: {
            const double x = a.asDouble(), y = b.asDouble();
            // NaN is unequal even to itself, so the first test alone would report a kept NaN as a
            // change.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case T::Vector: {
            const auto& u = a.asValueVector();
            const auto& v = b.asValueVector();
            // Equal sizes keep v[i] in range in the loop below.
            if (u.size() != v.size()) return false;
            for (std::size_t i = 0; i < u.size(); ++i)
                if (!same(u[i], v[i])) return false;
            return true;
        }
        case T::Map: {
            const auto& m = a.asValueMap();
            const auto& n = b.asValueMap();
            // Keys are unique, so with equal sizes, finding each key of m in n also proves that n
            // holds no extra one.
            if (m.size() != n.size()) return false;
            for (const auto& [key, value] : m) {
                const auto it = n.find(key);
                if (it == n.end() || !same(value, it->second)) return false;
            }
            return true;
        }
        default: return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Runs once before the first input; dropping the log lines keeps them from flooding the run.
    engine::setLogSink([](const engine::LogLine&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ValueMap first = engine::readPropertyListMapFromString(text, "fuzz");
    // An empty map ends the run here, whatever led to it, so the round trip is checked only for
    // maps with at least one entry.
    if (first.empty()) return 0;
    const std::string written = engine::writePropertyList(first);
    const engine::ValueMap second = engine::readPropertyListMapFromString(written, "fuzz-written");
    if (!same(engine::Value(first), engine::Value(second))) {
        std::fprintf(stderr, "round trip changed the content; written:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
