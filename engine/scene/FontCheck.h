// FontCheck: a TrueType font's bytes checked against everything the label's rasteriser
// (stb_truetype) reads from them, before the rasteriser sees them.
//
// The rasteriser trusts the file: its offsets, counts and table sizes are read without
// looking at the file's size, so a cut or damaged font makes it read past the buffer.
// The check walks the same structures with bounds: the table directory and every table
// it names inside the file; "head" (units per em, the "loca" format), "hhea", "maxp",
// "hmtx" and "loca" sized for the glyph count; line metrics within 4 em and glyph boxes
// within 8 em (beyond any real font; such a glyph's bitmap would only cost time); every
// glyph's outline (contour ends, flags and coordinates inside the glyph, no contour of
// one point off the curve, composite parts that exist, no cycles, no more than
// kMaxCompositeDepth deep, coordinates that stay 16-bit); the character map subtables
// the rasteriser may pick (formats 0, 4, 6, 12, 13, with the binary-search header of
// format 4 consistent); the first "kern" subtable; and the pair-adjustment lookups of
// "GPOS" that the kerning reads. Collections and CFF outlines are refused.
// Glyph indices a character map yields beyond the glyph count are the caller's to
// clamp (FontCheckResult::glyphCount).
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct FontCheckResult {
    std::string fault;   // empty: the font is sound; else the first fault found
    int glyphCount = 0;  // "maxp" glyph count, when sound
    bool ok() const { return fault.empty(); }
};

constexpr int kMaxCompositeDepth = 8;

FontCheckResult checkFont(std::string_view bytes);

}  // namespace engine
