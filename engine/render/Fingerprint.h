// Fingerprint: FNV-1a over values fed one by one (never a struct's padding bytes), for
// telling frames and queued commands apart cheaply. Render internals only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Fingerprint {
public:
    template <class T>
    void add(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) h_ = (h_ ^ bytes[i]) * 1099511628211ull;
    }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(const Rect& r) {
        add(r.origin);
        add(r.size.width);
        add(r.size.height);
    }
    void add(const Color4B& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const Color4F& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const AffineTransform& t) {
        for (float f : {t.a, t.b, t.c, t.d, t.tx, t.ty}) add(f);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace engine
