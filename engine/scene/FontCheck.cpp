/*
 * Checks the bytes of a TrueType font and reports either its glyph count or the first fault found.
 * The steps run in a fixed order, because the later ones use table spans, counts and formats that
 * the earlier ones have checked and stored. Glyphs are examined in two passes, first each outline
 * alone and then the composites built from them. The character maps and the two optional kerning
 * tables follow. A failing step records its message and returns false, which ends the whole run.
 */
#include "engine/scene/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

// Big-endian reads; every caller has checked the range first.
struct Span {
    // A view that owns nothing: the bytes must outlive it.
    const unsigned char* data = nullptr;
    std::size_t size = 0;

    // Subtracting instead of adding offset and length keeps huge values from wrapping round. With
    // size 100 and offset 90, a length of 20 fails against the 10 bytes left, while length 0 at
    // offset 100 passes.
    bool has(std::uint64_t offset, std::uint64_t length) const { return offset <= size && length <= size - offset; }
    unsigned u8(std::size_t o) const { return data[o]; }
    unsigned u16(std::size_t o) const { return static_cast<unsigned>(data[o] << 8 | data[o + 1]); }
    // Narrowing to 16 bits before widening gives the sign: 0xFFFE reads as -2.
    int s16(std::size_t o) const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(o))); }
    std::uint32_t u32(std::size_t o) const {
        return static_cast<std::uint32_t>(data[o]) << 24 | static_cast<std::uint32_t>(data[o + 1]) << 16 |
               static_cast<std::uint32_t>(data[o + 2]) << 8 | data[o + 3];
    }
    // Does no check of its own; offsets into the result count from its start, and its size bounds
    // later has() calls.
    Span sub(std::size_t offset, std::size_t length) const { return {data + offset, length}; }
};

// Packs four characters in the order u32() reads them, so a tag compares as one number. The string
// needs at least four characters.
std::uint32_t tagOf(const char* t) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 | static_cast<unsigned char>(t[3]);
}

// One glyph's outline as far as the composite check needs it.
struct Component {
    int glyph = 0;
    // The defaults are the identity, which a part without scale flags keeps.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = m (a x + c y + e), y' = n (b x + d y + f)
};
// outline() completes a simple glyph, but for a composite it stores only the box and the parts;
// resolve() then derives vertices, bound and height from those. A glyph without data keeps these
// defaults.
struct Glyph {
    bool composite = false;
    std::vector<Component> parts;
    std::uint64_t vertices = 0;  // what the rasteriser allocates for it, expanded
    double bound = 0;            // the largest |coordinate| of its points, expanded
    int height = 0;              // composite levels below and including it (simple: 0)
    int reach = 0;               // the largest |coordinate| of its box, in font units
    int state = 0;               // 0 not resolved, 1 resolving, 2 resolved
};

constexpr std::uint64_t kMaxGlyphVertices = 1u << 16;
// Sizes in ems beyond any real font's (the largest seen: glyphs 3.6 em from their origin,
// line metrics 1.2 em), which would only make every bitmap huge and slow.
constexpr int kMaxGlyphEms = 8;
constexpr int kMaxLineEms = 4;
// The largest signed 16-bit value, kept as a double because composite bounds are computed in
// floating point.
constexpr double kMaxCoordinate = 32767.0;

class Checker {
public:
    explicit Checker(std::string_view bytes)
        : file_{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()} {}

    FontCheckResult run() {
        FontCheckResult result;
        // The && chain stops at the first failing step, which is what lets each step rely on the
        // ones before it. The glyph count is set only when all of them pass.
        if (directory() && tables() && glyphs() && characterMap() && kerning() && positioning())
            result.glyphCount = glyphCount_;
        result.fault = fault_;
        return result;
    }

private:
    // Returns false every time, so a check can record its message and leave in one statement.
    // Messages are cut to 199 characters. The format attribute counts from 2 because the object
    // itself is argument 1.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buf[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        fault_ = buf;
        return false;
    }

    // The table directory: every table inside the file; the first of a tag is the one
    // the rasteriser reads.
    bool directory() {
        if (!file_.has(0, 12)) return fail("shorter than a font's header (%zu bytes)", file_.size);
        const std::uint32_t version = file_.u32(0);
        if (version == tagOf("OTTO")) return fail("CFF outlines are not supported");
        if (version == tagOf("ttcf")) return fail("a font collection is not supported");
        if (version != 0x00010000u && version != tagOf("true")) return fail("not a TrueType font");
        const unsigned count = file_.u16(4);
        // Directory records are 16 bytes each after a 12-byte header: 10 tables need 172 bytes.
        if (!file_.has(12, 16ull * count)) return fail("its table directory (%u tables) runs past the end", count);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
            // The word at offset 4 of a record, its checksum, is not read.
            const std::uint32_t tag = file_.u32(at), offset = file_.u32(at + 8), length = file_.u32(at + 12);
            char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                            static_cast<char>(tag), 0};
            // Makes the tag printable for the message. Zero bytes stay and end the name early.
            for (char& ch : name)
                if (ch && (ch < 32 || ch > 126)) ch = '?';
            // Applies to every record, including tables that no later step looks at.
            if (!file_.has(offset, length))
                return fail("table \"%s\" (%u bytes at %u) runs past the end of the file (%zu bytes)", name, length,
                            offset, file_.size);
            for (Found& t : found_)
                if (t.tag == tag && !t.present) {
                    t.present = true;
                    t.span = file_.sub(offset, length);
                }
        }
        return true;
    }

    struct Found {
        std::uint32_t tag;
        bool present = false;
        Span span;
    };
    // The order must match the enum below, whose values index this array.
    Found found_[9] = {{tagOf("cmap"), false, {}}, {tagOf("head"), false, {}}, {tagOf("hhea"), false, {}},
                       {tagOf("hmtx"), false, {}}, {tagOf("loca"), false, {}}, {tagOf("glyf"), false, {}},
                       {tagOf("maxp"), false, {}}, {tagOf("kern"), false, {}}, {tagOf("GPOS"), false, {}}};
    const Found& table(int i) const { return found_[i]; }
    enum { kCmap, kHead, kHhea, kHmtx, kLoca, kGlyf, kMaxp, kKern, kGpos };

    bool tables() {
        const char* required[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
        // The enum puts the required tables first, so this range leaves out "kern" and "GPOS",
        // which may be missing. The names above follow the same order.
        for (int i = kCmap; i <= kMaxp; ++i)
            if (!table(i).present) return fail("it has no \"%s\" table", required[i]);
        const Span head = table(kHead).span, hhea = table(kHhea).span, maxp = table(kMaxp).span;
        if (head.size < 54) return fail("its \"head\" table is %zu bytes, not 54", head.size);
        const unsigned unitsPerEm = head.u16(18);
        if (unitsPerEm < 16 || unitsPerEm > 16384) return fail("%u units per em", unitsPerEm);
        unitsPerEm_ = static_cast<int>(unitsPerEm);
        locaFormat_ = head.s16(50);
        if (locaFormat_ != 0 && locaFormat_ != 1) return fail("unknown \"loca\" format %d", locaFormat_);
        if (hhea.size < 36) return fail("its \"hhea\" table is %zu bytes, not 36", hhea.size);
        // These are the ascent, descent and line gap. At 1000 units per em, each may reach 4000
        // either way.
        for (std::size_t at : {4u, 6u, 8u})
            if (std::abs(hhea.s16(at)) > kMaxLineEms * unitsPerEm_)
                return fail("its line metrics reach more than %d em", kMaxLineEms);
        longMetrics_ = hhea.u16(34);
        if (longMetrics_ == 0) return fail("no horizontal metrics");
        if (maxp.size < 6) return fail("its \"maxp\" table is %zu bytes, not 6", maxp.size);
        glyphCount_ = static_cast<int>(maxp.u16(4));
        if (glyphCount_ == 0) return fail("no glyphs");
        const auto glyphs = static_cast<unsigned>(glyphCount_);
        // Glyphs beyond the long metrics have only a 2-byte side bearing. With 3 long metrics and
        // 100 glyphs, the table needs 12 + 194 = 206 bytes.
        const std::uint64_t short_ = glyphs > longMetrics_ ? glyphs - longMetrics_ : 0;
        if (table(kHmtx).span.size < 4ull * longMetrics_ + 2 * short_)
            return fail("its \"hmtx\" table is too short for %u metrics and %d glyphs", longMetrics_, glyphCount_);
        // One more entry than there are glyphs, since a glyph ends where the next begins; this is
        // what allows locaAt(g + 1) for the last glyph.
        if (table(kLoca).span.size < (static_cast<std::uint64_t>(glyphCount_) + 1) * (locaFormat_ ? 4 : 2))
            return fail("its \"loca\" table is too short for %d glyphs", glyphCount_);
        return true;
    }

    std::uint64_t locaAt(int g) const {
        const Span loca = table(kLoca).span;
        const auto i = static_cast<std::size_t>(g);
        // The short format stores half the offset, so a stored 150 means byte 300.
        return locaFormat_ ? loca.u32(4 * i) : 2ull * loca.u16(2 * i);
    }

    bool glyphs() {
        const Span glyf = table(kGlyf).span;
        glyphs_.assign(static_cast<std::size_t>(glyphCount_), Glyph());
        for (int g = 0; g < glyphCount_; ++g) {
            const std::uint64_t start = locaAt(g), end = locaAt(g + 1);
            if (start > end || end > glyf.size) return fail("glyph %d lies outside the \"glyf\" table", g);
            // An empty glyph, such as a space, is valid and has no header to read.
            if (start == end) continue;
            // The header is a contour count and four box values, 2 bytes each. outline() reads
            // those ten bytes without checking again.
            if (end - start < 10) return fail("glyph %d is %llu bytes, shorter than its header", g,
                                              static_cast<unsigned long long>(end - start));
            if (!outline(g, glyf.sub(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))) return false;
        }
        // Starts only after every outline has been read, because a composite may name a glyph with
        // a higher number than its own.
        for (int g = 0; g < glyphCount_; ++g)
            if (!resolve(g, 0)) return false;
        // Sizes last: what is cut or broken is the more useful reason.
        for (int g = 0; g < glyphCount_; ++g)
            if (glyphs_[static_cast<std::size_t>(g)].reach > kMaxGlyphEms * unitsPerEm_)
                return fail("glyph %d reaches more than %d em from its origin", g, kMaxGlyphEms);
        return true;
    }

    // Walks one glyph's data with p as the read position, checking each range before reading it.
    // Positive contour counts mean a simple outline, negative ones a composite, and zero passes
    // with no points.
    bool outline(int g, Span s) {
        Glyph& glyph = glyphs_[static_cast<std::size_t>(g)];
        for (std::size_t at : {2u, 4u, 6u, 8u}) glyph.reach = std::max(glyph.reach, std::abs(s.s16(at)));
        const int contours = s.s16(0);
        if (contours > 0) {
            const auto nc = static_cast<std::size_t>(contours);
            // The extra 2 bytes are the instruction length that follows the contour ends.
            if (!s.has(10, 2 * nc + 2)) return fail("glyph %d: its contour ends run past the glyph", g);
            unsigned previous = 0;
            for (std::size_t i = 0; i < nc; ++i) {
                const unsigned endPoint = s.u16(10 + 2 * i);
                // Strictly rising ends give each contour at least one point and make the last end
                // the highest point index: ends 3 and 7 mean 8 points.
                if (i > 0 && endPoint <= previous) return fail("glyph %d: its contour ends do not increase", g);
                previous = endPoint;
            }
            const std::size_t points = previous + 1;
            std::size_t p = 10 + 2 * nc;
            const std::size_t instructions = s.u16(p);
            p += 2;
            if (!s.has(p, instructions)) return fail("glyph %d: its instructions run past the glyph", g);
            p += instructions;
            std::vector<unsigned char> flags(points);
            for (std::size_t i = 0; i < points;) {
                if (!s.has(p, 1)) return fail("glyph %d: its flags run past the glyph", g);
                const unsigned char flag = static_cast<unsigned char>(s.u8(p++));
                std::size_t repeat = 1;
                // Bit 8 says that a count of further repeats follows: a count of 3 fills four
                // flags in all. The loop below stops at the last point, so a count that is too
                // large cannot write past the array.
                if (flag & 8) {
                    if (!s.has(p, 1)) return fail("glyph %d: its flags run past the glyph", g);
                    repeat += s.u8(p++);
                }
                for (std::size_t k = 0; k < repeat && i < points; ++k) flags[i++] = flag;
            }
            // The rasteriser starts a contour that begins off the curve from its next point,
            // which a one-point contour does not have.
            for (std::size_t i = 0, first = 0; i < nc; ++i) {
                const std::size_t last = s.u16(10 + 2 * i);
                if (last == first && !(flags[first] & 1)) return fail("glyph %d: a contour of one point off the curve", g);
                first = last + 1;
            }
            double bound = 0;
            // All x values come before all y values, so p simply carries on from one axis to the
            // next.
            for (int axis = 0; axis < 2; ++axis) {
                const unsigned shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
                long long v = 0;
                for (std::size_t i = 0; i < points; ++i) {
                    // A short delta is one byte with its sign in sameBit: from 100, a byte of 30
                    // leads to 130 if the bit is set and to 70 if not. Without shortBit, a set
                    // sameBit means no change and no bytes, and a clear one means a signed 16-bit
                    // delta.
                    if (flags[i] & shortBit) {
                        if (!s.has(p, 1)) return fail("glyph %d: its coordinates run past the glyph", g);
                        const int delta = static_cast<int>(s.u8(p++));
                        v += (flags[i] & sameBit) ? delta : -delta;
                    } else if (!(flags[i] & sameBit)) {
                        if (!s.has(p, 2)) return fail("glyph %d: its coordinates run past the glyph", g);
                        v += s.s16(p);
                        p += 2;
                    }
                    // Coordinates are running sums, so deltas that each fit can still add up to a
                    // value that does not. The check therefore follows every step.
                    if (v < -32768 || v > 32767) return fail("glyph %d: a coordinate outside 16 bits", g);
                    bound = std::max(bound, std::fabs(static_cast<double>(v)));
                }
            }
            // Counts two extra vertices per contour: 8 points in 2 contours make 12.
            glyph.vertices = points + 2 * nc;
            glyph.bound = bound;
        } else if (contours < 0) {
            glyph.composite = true;
            std::size_t p = 10;
            bool more = true;
            while (more) {
                if (!s.has(p, 4)) return fail("glyph %d: its parts run past the glyph", g);
                const unsigned flags = s.u16(p);
                Component part;
                part.glyph = static_cast<int>(s.u16(p + 2));
                p += 4;
                // With this bit clear, the two arguments would be point numbers instead of
                // offsets.
                if (!(flags & 2)) return fail("glyph %d: parts placed by matching points are not supported", g);
                // Lets resolve() index glyphs_ by part number without a check of its own.
                if (part.glyph >= glyphCount_) return fail("glyph %d: a part names glyph %d of %d", g, part.glyph, glyphCount_);
                const std::size_t args = (flags & 1) ? 4 : 2;
                if (!s.has(p, args)) return fail("glyph %d: its parts run past the glyph", g);
                // Bit 1 selects 16-bit offsets; otherwise each is a signed byte, so 0xF0 means
                // -16.
                part.e = (flags & 1) ? s.s16(p) : static_cast<signed char>(s.u8(p));
                part.f = (flags & 1) ? s.s16(p + 2) : static_cast<signed char>(s.u8(p + 1));
                p += args;
                // Fixed point with 14 fraction bits: 0x2000 is 0.5 and 0xC000 is -1.
                auto f2dot14 = [&](std::size_t at) { return s.s16(at) / 16384.0; };
                // One scale for both axes, one for each, or a full 2 by 2 matrix. If several bits
                // are set, the first tested here decides how many bytes are read.
                if (flags & 8) {
                    if (!s.has(p, 2)) return fail("glyph %d: its parts run past the glyph", g);
                    part.a = part.d = f2dot14(p);
                    p += 2;
                } else if (flags & 0x40) {
                    if (!s.has(p, 4)) return fail("glyph %d: its parts run past the glyph", g);
                    part.a = f2dot14(p);
                    part.d = f2dot14(p + 2);
                    p += 4;
                } else if (flags & 0x80) {
                    if (!s.has(p, 8)) return fail("glyph %d: its parts run past the glyph", g);
                    part.a = f2dot14(p);
                    part.b = f2dot14(p + 2);
                    part.c = f2dot14(p + 4);
                    part.d = f2dot14(p + 6);
                    p += 8;
                }
                glyph.parts.push_back(part);
                // Bit 0x20 announces another part. A list that never ends runs into the range
                // check at the top of the loop.
                more = (flags & 0x20) != 0;
            }
        }
        return true;
    }

    // A composite's expanded size and reach: its parts exist, form no cycle, nest at most
    // kMaxCompositeDepth deep and keep every coordinate within 16 bits.
    bool resolve(int g, int depth) {
        // Works depth first: every part is finished before its values are added up. The state
        // marks finished glyphs, so one shared by many composites is worked out once.
        Glyph& glyph = glyphs_[static_cast<std::size_t>(g)];
        if (glyph.state == 2) return true;
        // State 1 is held only while a glyph's own parts are being resolved, so meeting it again
        // means a cycle. A part used twice side by side is already at 2 by then.
        if (glyph.state == 1) return fail("glyph %d is a part of itself", g);
        if (!glyph.composite) {
            glyph.state = 2;
            return true;
        }
        // The nesting is bounded on the way down too, so a long chain cannot run deep here.
        if (depth > kMaxCompositeDepth) return fail("glyph %d: parts nested more than %d deep", g, kMaxCompositeDepth);
        glyph.state = 1;
        std::uint64_t vertices = 0;
        double bound = 0;
        int height = 0;
        for (const Component& part : glyph.parts) {
            if (!resolve(part.glyph, depth + 1)) return false;
            const Glyph& child = glyphs_[static_cast<std::size_t>(part.glyph)];
            height = std::max(height, child.height);
            // A part used twice counts twice, since the total stands for the expanded glyph.
            vertices += child.vertices;
            const double m = std::sqrt(part.a * part.a + part.b * part.b);
            const double n = std::sqrt(part.c * part.c + part.d * part.d);
            // An upper limit, found by taking every child coordinate at its largest size and every
            // term as positive. With a = 0.5, b = c = 0, e = 100 and a child bound of 1000, m is
            // 0.5 and x is 0.5 * (500 + 100) = 300.
            const double x = m * ((std::fabs(part.a) + std::fabs(part.c)) * child.bound + std::fabs(part.e));
            const double y = n * ((std::fabs(part.b) + std::fabs(part.d)) * child.bound + std::fabs(part.f));
            bound = std::max(bound, std::max(x, y));
        }
        Glyph& self = glyphs_[static_cast<std::size_t>(g)];
        self.height = height + 1;
        // A part resolved earlier returns at once, whatever the depth, so the walk down alone can
        // miss a chain that is too long. The heights give its full length.
        if (self.height > kMaxCompositeDepth) return fail("glyph %d: parts nested more than %d deep", g, kMaxCompositeDepth);
        // Checked at every level, so composites made of composites cannot multiply their totals
        // unnoticed.
        if (vertices > kMaxGlyphVertices) return fail("glyph %d: its parts make too many points", g);
        if (bound > kMaxCoordinate) return fail("glyph %d: its parts reach outside 16 bits", g);
        self.vertices = vertices;
        self.bound = bound;
        self.state = 2;
        return true;
    }

    // The subtables of the Unicode character maps, which the rasteriser may choose.
    bool characterMap() {
        const Span cmap = table(kCmap).span;
        if (cmap.size < 4) return fail("its \"cmap\" table is %zu bytes", cmap.size);
        const unsigned count = cmap.u16(2);
        if (!cmap.has(4, 8ull * count)) return fail("its \"cmap\" records run past the table");
        bool any = false;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = 4 + 8 * static_cast<std::size_t>(i);
            const unsigned platform = cmap.u16(at), encoding = cmap.u16(at + 2);
            // Accepts any encoding of platform 0 and, for platform 3, encodings 1 and 10. Other
            // records are skipped without looking at their subtables.
            if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
            any = true;
            if (!subtable(cmap, cmap.u32(at + 4))) return false;
        }
        // A font whose maps are all for other platforms or encodings is refused, even if its
        // tables are whole.
        if (!any) return fail("it has no Unicode character map");
        return true;
    }

    // The offset counts from the start of "cmap". It stays 64 bits wide until has() has accepted
    // it.
    bool subtable(Span cmap, std::uint64_t offset) {
        if (!cmap.has(offset, 2)) return fail("a character map lies outside the \"cmap\" table");
        const auto o = static_cast<std::size_t>(offset);
        const unsigned format = cmap.u16(o);
        switch (format) {
            case 0: {
                if (!cmap.has(o, 6)) return fail("its format 0 character map is cut");
                const unsigned bytes = cmap.u16(o + 2);
                // The stated length includes the 6-byte header, so a length of 6 or less leaves no
                // entries to check.
                if (bytes > 6 && !cmap.has(o, bytes)) return fail("its format 0 character map is cut");
                return true;
            }
            case 6: {
                if (!cmap.has(o, 10)) return fail("its format 6 character map is cut");
                // The count is at offset 8, and the 2-byte glyph numbers start at 10.
                if (!cmap.has(o + 10, 2ull * cmap.u16(o + 8))) return fail("its format 6 character map is cut");
                return true;
            }
            case 4: {
                if (!cmap.has(o, 14)) return fail("its format 4 character map is cut");
                // The header stores twice the segment count, hence the halving; searchRange and
                // rangeShift are doubled in the same way.
                const unsigned segments = cmap.u16(o + 6) >> 1;
                const unsigned searchRange = cmap.u16(o + 8) >> 1, selector = cmap.u16(o + 10),
                               rangeShift = cmap.u16(o + 12) >> 1;
                if (segments == 0) return fail("its format 4 character map has no segments");
                unsigned power = 1, log = 0;
                // Finds the largest power of two not above the segment count. For 39 segments,
                // that is 32 with log 5, and rangeShift must be 7.
                while (power * 2 <= segments) {
                    power *= 2;
                    ++log;
                }
                if (searchRange != power || selector != log || rangeShift != segments - power)
                    return fail("its format 4 character map has an inconsistent search header");
                const std::size_t seg = segments;
                // 14 header bytes, four arrays of 2 bytes per segment and 2 bytes of padding after
                // the first array: two segments need 32 bytes. This check covers the array reads
                // in the loop below.
                if (!cmap.has(o, 16 + 8 * seg)) return fail("its format 4 character map is cut");
                for (std::size_t i = 0; i < seg; ++i) {
                    const unsigned last = cmap.u16(o + 14 + 2 * i);
                    const unsigned start = cmap.u16(o + 16 + 2 * seg + 2 * i);
                    const std::size_t rangeOffsetAt = o + 16 + 6 * seg + 2 * i;
                    const unsigned rangeOffset = cmap.u16(rangeOffsetAt);
                    // A range offset of 0 means the segment uses no glyph array, and a reversed
                    // segment holds no characters, so neither has anything to follow.
                    if (rangeOffset == 0 || start > last) continue;
                    // The range offset counts from its own position in the table. Checking the
                    // last character is enough, as the earlier ones read lower addresses: for
                    // characters 65 to 90 and an offset of 10, the last read is 60 bytes past the
                    // field.
                    if (!cmap.has(rangeOffsetAt + rangeOffset + 2ull * (last - start), 2))
                        return fail("its format 4 character map points outside the \"cmap\" table");
                }
                return true;
            }
            case 12:
            case 13: {
                if (!cmap.has(o, 16)) return fail("its format %u character map is cut", format);
                // Both formats hold 12-byte groups after a 16-byte header. The 64-bit product
                // keeps a huge group count from wrapping to a small one.
                if (!cmap.has(o + 16, 12ull * cmap.u32(o + 12))) return fail("its format %u character map is cut", format);
                return true;
            }
            // Reached only for Unicode records, where one unsupported format refuses the font even
            // if another map could be read.
            default: return fail("character map format %u is not supported", format);
        }
    }

    // The first "kern" subtable, as far as the kerning reads it.
    bool kerning() {
        if (!table(kKern).present) return true;
        const Span kern = table(kKern).span;
        if (kern.size < 4) return fail("its \"kern\" table is cut");
        if (kern.u16(2) < 1) return true;
        if (kern.size < 10) return fail("its \"kern\" table is cut");
        // The value 1 means horizontal kerning in format 0. Any other first subtable passes
        // unchecked.
        if (kern.u16(8) != 1) return true;
        // Pairs are 6 bytes each from offset 18, so 100 pairs need 618 bytes.
        if (kern.size < 12 || !kern.has(18, 6ull * kern.u16(10))) return fail("its \"kern\" pairs run past the table");
        return true;
    }

    // The largest index a coverage table can give (-1: none); false when it is cut.
    bool coverage(Span gpos, std::uint64_t at, long long& largest) {
        largest = -1;
        if (!gpos.has(at, 2)) return fail("a \"GPOS\" coverage lies outside the table");
        const auto c = static_cast<std::size_t>(at);
        const unsigned format = gpos.u16(c);
        if (format != 1 && format != 2) return true;  // read as covering nothing
        if (!gpos.has(c, 4)) return fail("a \"GPOS\" coverage is cut");
        const unsigned count = gpos.u16(c + 2);
        // Format 1 lists 2-byte glyph numbers, format 2 lists 6-byte ranges.
        if (!gpos.has(c + 4, (format == 1 ? 2ull : 6ull) * count)) return fail("a \"GPOS\" coverage is cut");
        if (format == 1) {
            // The index is the position in the list, so an empty list gives -1, the same as no
            // coverage.
            largest = static_cast<long long>(count) - 1;
            return true;
        }
        for (std::size_t r = 0; r < count; ++r) {
            const std::size_t rec = c + 4 + 6 * r;
            const unsigned start = gpos.u16(rec), end = gpos.u16(rec + 2), first = gpos.u16(rec + 4);
            // A range numbers its glyphs upwards from its first index: glyphs 10 to 14 starting at
            // index 3 end at 3 + 14 - 10 = 7. Reversed ranges cover nothing.
            if (end >= start) largest = std::max(largest, static_cast<long long>(first) + end - start);
        }
        return true;
    }

    // Checks only that the data is complete: format 1 has one 2-byte class per glyph after 6
    // bytes, format 2 has 6-byte ranges after 4. Other formats are accepted without reading
    // further.
    bool classDefinition(Span gpos, std::uint64_t at) {
        if (!gpos.has(at, 2)) return fail("a \"GPOS\" class definition lies outside the table");
        const auto c = static_cast<std::size_t>(at);
        const unsigned format = gpos.u16(c);
        if (format == 1) {
            if (!gpos.has(c, 6) || !gpos.has(c + 6, 2ull * gpos.u16(c + 4))) return fail("a \"GPOS\" class definition is cut");
        } else if (format == 2) {
            if (!gpos.has(c, 4) || !gpos.has(c + 4, 6ull * gpos.u16(c + 2))) return fail("a \"GPOS\" class definition is cut");
        }
        return true;
    }

    // The pair-adjustment lookups of "GPOS", as far as the kerning reads them.
    bool positioning() {
        if (!table(kGpos).present) return true;
        const Span gpos = table(kGpos).span;
        if (gpos.size < 10) return fail("its \"GPOS\" table is cut");
        if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return true;  // a version the kerning does not read
        const std::size_t list = gpos.u16(8);
        if (!gpos.has(list, 2) || !gpos.has(list + 2, 2ull * gpos.u16(list))) return fail("its \"GPOS\" lookups run past the table");
        const unsigned lookups = gpos.u16(list);
        for (unsigned i = 0; i < lookups; ++i) {
            // Offsets nest: a lookup counts from the lookup list, a subtable from its lookup, and
            // coverage, pair sets and class definitions from their subtable.
            const std::size_t lookup = list + gpos.u16(list + 2 + 2 * static_cast<std::size_t>(i));
            if (!gpos.has(lookup, 6)) return fail("a \"GPOS\" lookup lies outside the table");
            // Type 2 is pair adjustment; lookups of other types are passed over.
            if (gpos.u16(lookup) != 2) continue;
            const unsigned subtables = gpos.u16(lookup + 4);
            if (!gpos.has(lookup + 6, 2ull * subtables)) return fail("a \"GPOS\" lookup is cut");
            for (unsigned s = 0; s < subtables; ++s) {
                const std::size_t t = lookup + gpos.u16(lookup + 6 + 2 * static_cast<std::size_t>(s));
                if (!gpos.has(t, 4)) return fail("a \"GPOS\" pair adjustment lies outside the table");
                long long largest = -1;
                if (!coverage(gpos, static_cast<std::uint64_t>(t) + gpos.u16(t + 2), largest)) return false;
                // With nothing covered, no pair can be found through this subtable, so the rest of
                // it is not checked.
                if (largest < 0) continue;
                const unsigned format = gpos.u16(t);
                if (format != 1 && format != 2) continue;
                if (!gpos.has(t, 8)) return fail("a \"GPOS\" pair adjustment is cut");
                // Past this point, a pair holds a single 2-byte value, the first glyph's advance.
                // The record sizes used below, 4 bytes in a pair set and 2 in a class table,
                // depend on that.
                if (gpos.u16(t + 4) != 4 || gpos.u16(t + 6) != 0) continue;  // value formats the kerning skips
                if (format == 1) {
                    // The offsets are checked up to the largest coverage index, not the stated set
                    // count, since the coverage decides which offset is looked up. An index of 7
                    // needs 8 offsets, or 16 bytes.
                    if (!gpos.has(t, 10) || !gpos.has(t + 10, 2ull * static_cast<std::uint64_t>(largest + 1)))
                        return fail("a \"GPOS\" pair adjustment is cut");
                    const unsigned sets = gpos.u16(t + 8);
                    for (long long k = 0; k <= largest; ++k) {
                        const std::size_t set = t + gpos.u16(t + 10 + 2 * static_cast<std::size_t>(k));
                        if (!gpos.has(set, 2)) return fail("a \"GPOS\" pair set lies outside the table");
                        // Sets at or past the stated count need only a readable pair count; their
                        // pairs are not checked.
                        if (k < sets && !gpos.has(set + 2, 4ull * gpos.u16(set))) return fail("a \"GPOS\" pair set is cut");
                    }
                } else {
                    if (!gpos.has(t, 16)) return fail("a \"GPOS\" pair adjustment is cut");
                    if (!classDefinition(gpos, static_cast<std::uint64_t>(t) + gpos.u16(t + 8)) ||
                        !classDefinition(gpos, static_cast<std::uint64_t>(t) + gpos.u16(t + 10)))
                        return false;
                    // One 2-byte value for each combination of first and second class: 20 by 30
                    // classes take 1200 bytes. The 2ull makes the whole product 64 bits wide.
                    const std::uint64_t records = 2ull * gpos.u16(t + 12) * gpos.u16(t + 14);
                    if (!gpos.has(t + 16, records)) return fail("a \"GPOS\" class table is cut");
                }
            }
        }
        return true;
    }

    Span file_;
    // Stays empty unless a check fails.
    std::string fault_;
    // 0 for 2-byte "loca" entries, 1 for 4-byte ones.
    int locaFormat_ = 0;
    int unitsPerEm_ = 0;
    unsigned longMetrics_ = 0;
    int glyphCount_ = 0;
    std::vector<Glyph> glyphs_;
};

}  // namespace

// Each call uses a fresh Checker, so no table or glyph state carries over between fonts.
FontCheckResult checkFont(std::string_view bytes) { return Checker(bytes).run(); }

}  // namespace engine
