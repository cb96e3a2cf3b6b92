// Writes the seed fonts of the font fuzz target into a folder (at build time, so no
// binary font is kept in the sources): small TrueType fonts with the tables the label's
// rasteriser reads. Glyphs: 1 "A" a square, 2 "B" a triangle with curves, 3 "C" a
// composite of A and B (moved and scaled). "kern.ttf" kerns A-B in a "kern" table,
// "gpos.ttf" in a "GPOS" pair adjustment, "cmap12.ttf" maps through format 12.
//   usage: font_seeds DIR
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

void u16(Bytes& b, unsigned v) {
    b += static_cast<char>((v >> 8) & 0xFF);
    b += static_cast<char>(v & 0xFF);
}
void u32(Bytes& b, std::uint32_t v) {
    u16(b, v >> 16);
    u16(b, v & 0xFFFF);
}

Bytes head() {
    Bytes b;
    u32(b, 0x00010000);  // version
    u32(b, 0x00010000);  // revision
    u32(b, 0);           // checksum adjustment
    u32(b, 0x5F0F3CF5);  // magic
    u16(b, 0);           // flags
    u16(b, 1000);        // units per em
    for (int i = 0; i < 4; ++i) u32(b, 0);  // created, modified
    u16(b, 0); u16(b, 0); u16(b, 800); u16(b, 800);  // box
    u16(b, 0); u16(b, 8); u16(b, 0);  // style, smallest size, direction hint
    u16(b, 0);  // short "loca" offsets
    u16(b, 0);  // glyph data format
    return b;
}

Bytes hhea(unsigned metrics) {
    Bytes b;
    u32(b, 0x00010000);
    u16(b, 800); u16(b, static_cast<unsigned>(-200) & 0xFFFF); u16(b, 100);  // ascent, descent, gap
    u16(b, 900);  // advance max
    u16(b, 0); u16(b, 0); u16(b, 800);  // min bearings, max extent
    u16(b, 1); u16(b, 0); u16(b, 0);  // caret
    for (int i = 0; i < 4; ++i) u16(b, 0);
    u16(b, 0);  // metric format
    u16(b, metrics);
    return b;
}

Bytes simpleGlyph(const std::vector<std::vector<std::pair<int, int>>>& contours, const std::vector<bool>& onCurve) {
    Bytes b;
    u16(b, static_cast<unsigned>(contours.size()));
    u16(b, 0); u16(b, 0); u16(b, 800); u16(b, 800);
    unsigned end = 0;
    std::vector<std::pair<int, int>> points;
    for (const auto& c : contours) {
        end += static_cast<unsigned>(c.size());
        u16(b, end - 1);
        points.insert(points.end(), c.begin(), c.end());
    }
    u16(b, 0);  // no instructions
    for (std::size_t i = 0; i < points.size(); ++i) b += static_cast<char>(onCurve[i] ? 1 : 0);  // long x and y
    int last = 0;
    for (const auto& p : points) {
        u16(b, static_cast<unsigned>(p.first - last) & 0xFFFF);
        last = p.first;
    }
    last = 0;
    for (const auto& p : points) {
        u16(b, static_cast<unsigned>(p.second - last) & 0xFFFF);
        last = p.second;
    }
    if (b.size() % 2) b += '\0';
    return b;
}

Bytes compositeGlyph() {
    Bytes b;
    u16(b, static_cast<unsigned>(-1) & 0xFFFF);
    u16(b, 0); u16(b, 0); u16(b, 800); u16(b, 800);
    u16(b, 0x0002 | 0x0001 | 0x0020); u16(b, 1); u16(b, 10); u16(b, 20);  // A, moved, more
    u16(b, 0x0002 | 0x0008); u16(b, 2); b += static_cast<char>(5); b += static_cast<char>(5);
    u16(b, 0x2000);  // B, scaled by one half
    return b;
}

struct Font {
    std::map<std::string, Bytes> tables;
    Bytes build() const {
        Bytes out;
        const unsigned n = static_cast<unsigned>(tables.size());
        u32(out, 0x00010000);
        u16(out, n);
        unsigned power = 1, log = 0;
        while (power * 2 <= n) { power *= 2; ++log; }
        u16(out, power * 16); u16(out, log); u16(out, n * 16 - power * 16);
        std::uint32_t offset = 12 + 16 * n;
        Bytes data;
        for (const auto& [tag, bytes] : tables) {
            out += tag;
            u32(out, 0);
            u32(out, offset + static_cast<std::uint32_t>(data.size()));
            u32(out, static_cast<std::uint32_t>(bytes.size()));
            data += bytes;
            while (data.size() % 4) data += '\0';
        }
        return out + data;
    }
};

Font baseFont(bool format12) {
    Font f;
    f.tables["head"] = head();
    f.tables["hhea"] = hhea(4);
    Bytes maxp;
    u32(maxp, 0x00005000);
    u16(maxp, 4);
    f.tables["maxp"] = maxp;
    Bytes hmtx;
    for (unsigned i = 0; i < 4; ++i) { u16(hmtx, 900); u16(hmtx, 0); }
    f.tables["hmtx"] = hmtx;
    std::vector<Bytes> glyphs = {
        Bytes(),
        simpleGlyph({{{100, 0}, {700, 0}, {700, 700}, {100, 700}}}, {true, true, true, true}),
        simpleGlyph({{{0, 0}, {400, 0}, {800, 0}, {400, 800}}, {{300, 200}, {500, 200}, {400, 400}}},
                    {true, false, true, true, true, true, true}),
        compositeGlyph()};
    Bytes glyf, loca;
    for (const Bytes& g : glyphs) {
        u16(loca, static_cast<unsigned>(glyf.size() / 2));
        glyf += g;
    }
    u16(loca, static_cast<unsigned>(glyf.size() / 2));
    f.tables["glyf"] = glyf;
    f.tables["loca"] = loca;
    Bytes cmap;
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3); u16(cmap, format12 ? 10 : 1); u32(cmap, 12);
    if (format12) {
        u16(cmap, 12); u16(cmap, 0); u32(cmap, 28); u32(cmap, 0); u32(cmap, 1);
        u32(cmap, 'A'); u32(cmap, 'C'); u32(cmap, 1);
    } else {
        // Two segments: A-C (glyphs 1-3 by delta) and the closing 0xFFFF.
        u16(cmap, 4); u16(cmap, 32); u16(cmap, 0);
        u16(cmap, 4); u16(cmap, 4); u16(cmap, 1); u16(cmap, 0);
        u16(cmap, 'C'); u16(cmap, 0xFFFF); u16(cmap, 0);
        u16(cmap, 'A'); u16(cmap, 0xFFFF);
        u16(cmap, static_cast<unsigned>(1 - 'A') & 0xFFFF); u16(cmap, 1);
        u16(cmap, 0); u16(cmap, 0);
    }
    f.tables["cmap"] = cmap;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::map<std::string, Bytes> seeds;
    seeds["plain.ttf"] = baseFont(false).build();
    seeds["cmap12.ttf"] = baseFont(true).build();
    Font kern = baseFont(false);
    Bytes k;
    u16(k, 0); u16(k, 1);                   // version, one subtable
    u16(k, 0); u16(k, 20); u16(k, 1);       // version, length, horizontal format 0
    u16(k, 1); u16(k, 6); u16(k, 0); u16(k, 0);  // one pair
    u16(k, 1); u16(k, 2); u16(k, static_cast<unsigned>(-80) & 0xFFFF);
    kern.tables["kern"] = k;
    seeds["kern.ttf"] = kern.build();
    Font gpos = baseFont(false);
    Bytes g;
    u16(g, 1); u16(g, 0); u16(g, 0); u16(g, 0); u16(g, 10);  // version, scripts, features, lookups at 10
    u16(g, 1); u16(g, 4);                                   // one lookup at 10 + 4
    u16(g, 2); u16(g, 0); u16(g, 1); u16(g, 8);             // pair adjustment, one subtable at +8
    // The subtable: format 1, coverage at +20, value formats 4 and 0, one pair set at +12.
    u16(g, 1); u16(g, 20); u16(g, 4); u16(g, 0); u16(g, 1); u16(g, 12);
    u16(g, 1); u16(g, 2); u16(g, static_cast<unsigned>(-60) & 0xFFFF); u16(g, 0);  // B follows A
    u16(g, 1); u16(g, 1); u16(g, 1);                        // coverage: glyph A
    gpos.tables["GPOS"] = g;
    seeds["gpos.ttf"] = gpos.build();
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "font_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
