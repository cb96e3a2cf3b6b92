/*
 * Turns a string into lines of measured text, then into one white bitmap that is drawn as a tinted
 * quad. The create functions and the setters end in layout(), which splits and measures the lines,
 * sets the content size, drops the old texture and marks the bitmap as pending. The bitmap is made
 * later by rasterise(), from renderText() or from the first draw() that finds the label on the
 * canvas, and it relies on the lines and block width layout() left behind. Font bytes pass
 * checkFont before stb_truetype reads them, and fonts loaded by file name are shared between
 * labels through a cache.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FontCheck.h"
#include "engine/scene/Scene.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// `info` keeps a pointer into `bytes`, so the string must stay unchanged and in place for as long
// as the font is used. Labels therefore share the object by pointer rather than copying it.
struct Label::Font {
    std::string bytes;
    stbtt_fontinfo info{};
    int glyphCount = 0;  // a character map's glyph beyond it stands for glyph 0
    // Both layout and drawing take their glyph indices from here, so metrics, kerning and outlines
    // are looked up only for glyphs that checkFont has covered.
    int glyphOf(int codePoint) const {
        const int g = stbtt_FindGlyphIndex(&info, codePoint);
        return g >= 0 && g < glyphCount ? g : 0;
    }
};

// One laid-out row. The width is in points and leaves out trailing spaces; rasterise() looks the
// glyphs up again from the code points.
struct Line {
    std::vector<int> glyphs;  // code points
    float width = 0;
};

// What layout() hands to rasterise(). blockWidth is the line limit when one is set, else the
// widest row, and rows are aligned within it.
struct Label::Lines {
    std::vector<Line> lines;
    float blockWidth = 0;
};

namespace {

constexpr float kMaxFontSize = 512.0f;
// In pixels. It bounds the coverage buffer to 4096 x 4096 bytes, and glyphs with a side this large
// or larger are skipped.
constexpr int kMaxBitmapSide = 4096;

// The font's bytes, checked (FontCheck) before the rasteriser reads them; null with the
// reason in `why`.
std::shared_ptr<Label::Font> fontFromBytes(std::string bytes, std::string& why) {
    if (bytes.empty()) {
        why = "it is empty";
        return nullptr;
    }
    const FontCheckResult check = checkFont(bytes);
    if (!check.ok()) {
        why = check.fault;
        return nullptr;
    }
    auto font = std::make_shared<Label::Font>();
    // The bytes move to their final home before stbtt_InitFont, because `info` remembers the
    // address it is given.
    font->bytes = std::move(bytes);
    font->glyphCount = check.glyphCount;
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    if (!stbtt_InitFont(&font->info, data, 0)) {
        why = "the rasteriser cannot read it";
        return nullptr;
    }
    return font;
}

// Absolute paths are read straight from disk; other names go through the context's file system,
// and without one there is nothing to read.
std::optional<std::string> readFontFile(const std::string& file) {
    if (!file.empty() && file[0] == '/') {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        // The file was opened at its end, so tellg() gives the size, or -1 on failure. A file of
        // 64 MiB or more is refused before memory is set aside for it.
        if (size < 0 || size >= (64 << 20)) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        if (!in.read(bytes.data(), size)) return std::nullopt;
        return bytes;
    }
    if (hasContext() && context().files) return context().files->readFile(file);
    return std::nullopt;
}

// One font file, read and checked once (per file found: its full path and size); one
// that is found but cannot be used is logged once and remembered as such (null).
std::shared_ptr<Label::Font> loadOneFont(const std::string& file, bool isDefault) {
    // Holds shared pointers and is never emptied, so a font once loaded stays in memory even after
    // the last label using it is gone.
    static std::unordered_map<std::string, std::shared_ptr<Label::Font>> fonts;
    const std::string path =
        file.empty() || file[0] == '/' || !hasContext() || !context().files ? file : context().files->fullPathForFilename(file);
    std::error_code error;
    const std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, error);
    // For example "/fonts/a.ttf#1200", so a file replaced by one of another size is read afresh.
    // When the path is empty or the size cannot be had, the key is empty and the result is not
    // cached, so the next call tries again.
    const std::string key = path.empty() || error ? std::string() : path + "#" + std::to_string(size);
    // A hit may be null: the file failed before, and the caller falls back without a second log
    // line.
    if (!key.empty())
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    std::optional<std::string> bytes = readFontFile(file);
    std::shared_ptr<Label::Font> font;
    std::string why = "it cannot be read";
    if (bytes) font = fontFromBytes(std::move(*bytes), why);
    if (!font) {
        if (isDefault)
            DL_LOGW("label", "cannot read the font %s (%s): labels without their font stay empty", file.c_str(), why.c_str());
        else
            DL_LOGW("label", "cannot read the font %s (%s): the default font %s stands in", file.c_str(), why.c_str(),
                    Label::kDefaultFont);
    }
    // Failures are stored too, which is what keeps the warning above from repeating for each new
    // label.
    if (!key.empty()) fonts[key] = font;
    return font;
}

// Tries the wanted font, then the default one. The result is null when the default cannot be used
// either, and callers must allow for that.
std::shared_ptr<Label::Font> loadFont(const std::string& file) {
    if (file != Label::kDefaultFont)
        if (std::shared_ptr<Label::Font> font = loadOneFont(file, false)) return font;
    return loadOneFont(Label::kDefaultFont, true);
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<int> decode(const std::string& text) {
    std::vector<int> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        // The top bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up gives 0 and counts as
        // malformed.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
        // C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 233, U+00E9.
        int cp = len == 1 ? static_cast<int>(c) : static_cast<int>(c & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned cc = s[i + static_cast<std::size_t>(k)];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | static_cast<int>(cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so the bytes behind it are read
        // again: C3 41 gives U+FFFD and then "A", not U+FFFD alone.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

// Sets the fields directly instead of through the setters, so the text is laid out once. It
// returns null only when init() fails; a label whose font cannot be loaded is still returned, with
// an empty content size.
Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, float maxLineWidth,
                     TextAlignment alignment) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = std::clamp(fontSize, 1.0f, kMaxFontSize);
    label->maxLineWidth_ = std::max(maxLineWidth, 0.0f);
    label->alignment_ = alignment;
    label->font_ = loadFont(fontFile);
    if (hasContext() && context().renderer) {
        const Vec2 ps = context().renderer->pixelScale();
        // Takes the renderer's density now, so that a renderText() before the first draw already
        // makes the bitmap at that scale. draw() corrects it if the density differs later.
        label->rasterScale_ = std::clamp(std::max(ps.x, ps.y), 1.0f, 4.0f);
    }
    label->layout();
    label->autorelease();
    return label;
}

// Uses the given bytes without the font cache and without falling back to the default font.
// fontName serves only the log and describe(); it is not opened as a file.
Label* Label::createWithFontData(const std::string& text, std::string fontBytes, const std::string& fontName,
                                 float fontSize, float maxLineWidth) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->text_ = text;
    label->fontFile_ = fontName;
    label->fontSize_ = std::clamp(fontSize, 1.0f, kMaxFontSize);
    label->maxLineWidth_ = std::max(maxLineWidth, 0.0f);
    std::string why;
    label->font_ = fontFromBytes(std::move(fontBytes), why);
    if (!label->font_) DL_LOGW("label", "cannot read the font %s (%s)", fontName.c_str(), why.c_str());
    label->layout();
    label->autorelease();
    return label;
}

// Makes a pending bitmap at once, even for a label off the canvas, which draw() would put off.
// Does nothing when the bitmap is up to date.
void Label::renderText() {
    if (rasterPending_) rasterise();
}

void Label::setString(const std::string& text) {
    // Unchanged text keeps its layout and texture, so setting the same string repeatedly costs
    // only the comparison.
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setFontSize(float size) {
    fontSize_ = std::clamp(size, 1.0f, kMaxFontSize);
    layout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(width, 0.0f);
    layout();
}

// Alignment changes neither line breaks nor widths, but it is baked into the bitmap; layout() is
// what discards the old one and marks a new one as due.
void Label::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layout();
}

void Label::layout() {
    // The old results go first, so the early return for a missing font leaves nothing to draw and
    // nothing pending.
    texture_ = nullptr;
    laidOut_ = nullptr;
    rasterPending_ = false;
    lines_ = 0;
    if (!font_) {
        setContentSize({});
        return;
    }
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, fontSize_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // descent is negative for the part below the baseline, hence the subtraction. With 1000 units
    // per em at size 20 the scale is 0.02, and 800, -200 and 90 give 1090 * 0.02 = 21.8 points.
    const float lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    // The text without carriage returns; each character's glyph, its own advance and its
    // advance when the next character follows on the same line (with their kerning), each
    // looked up once, in points.
    std::vector<int> cps;
    for (int cp : decode(text_))
        if (cp != '\r') cps.push_back(cp);
    const std::size_t n = cps.size();
    std::vector<int> glyphs(n);
    std::vector<float> own(n), joined(n);
    for (std::size_t i = 0; i < n; ++i) glyphs[i] = font_->glyphOf(cps[i]);
    for (std::size_t i = 0; i < n; ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyphs[i], &adv, &lsb);
        own[i] = static_cast<float>(adv) * scale;
        joined[i] = own[i];
        // No kerning across a line feed, as the two characters never share a line. Breaks made by
        // wrapping are not known yet; widthOf() handles those by using `own` for the last
        // character.
        if (i + 1 < n && cps[i + 1] != '\n')
            joined[i] += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyphs[i], glyphs[i + 1])) * scale;
    }
    // The width of the characters [begin, end): the joined advances of all but the last,
    // then the last's own, added in that order.
    struct Run {
        // A half-open range with its width kept as a running sum. With own advances 10, 10, 10 and
        // joined advances 9, 9, 10, three characters have before = 18 and a width of 18 + 10 = 28.
        std::size_t begin = 0, end = 0;
        float before = 0;  // joined advances of [begin, end - 1)
    };
    auto extend = [&](Run& run) {  // takes in the character at run.end
        // The character that was last now has a follower, so its joined advance enters the sum.
        // The new last one is left out until widthOf() adds it.
        if (run.end > run.begin) run.before += joined[run.end - 1];
        ++run.end;
    };
    auto widthOf = [&](const Run& run) { return run.end > run.begin ? run.before + own[run.end - 1] : 0.0f; };
    auto startAt = [](std::size_t at) { return Run{at, at, 0.0f}; };

    // Greedy wrapping at spaces; words wider than the line are split between characters.
    // Each character is measured a bounded number of times, so the layout takes time in
    // proportion to the text's length.
    const float limit = maxLineWidth_;
    std::vector<Run> ranges;
    Run line = startAt(0);
    // Adds one word, with the space that ends it, to the current line. With a limit of 50, letters
    // of 10 and spaces of 5, "ab cd ef" fills the first line with "ab cd " (exactly 50), and "ef"
    // starts the next.
    auto addWord = [&](std::size_t wordBegin, std::size_t wordEnd) {
        if (wordEnd == wordBegin) return;
        // Does the word fit after what the line holds?
        Run candidate = line;
        while (candidate.end < wordEnd) extend(candidate);
        // An empty line takes the word whatever its width; pushing the line first would leave a
        // blank row. The copy in `candidate` means only the word's own characters are measured,
        // not the whole line again.
        if (limit <= 0 || line.end == line.begin || widthOf(candidate) <= limit) {
            line = candidate;
        } else {
            ranges.push_back(line);
            line = startAt(wordBegin);
            while (line.end < wordEnd) extend(line);
        }
        // Past this point the line holds just the current word: a line with earlier words on it
        // was accepted only because it fits, and so returns here.
        if (limit <= 0 || line.end - line.begin <= 1 || widthOf(line) <= limit) return;
        // A single over-long word: cut it into lines that each hold as much as fits (at
        // least one character); the rest stays on the line.
        const std::size_t from = line.begin, to = line.end;
        line = startAt(from);
        for (std::size_t i = from; i < to; ++i) {
            Run grown = line;
            extend(grown);
            // The test for a non-empty line lets a character wider than the limit have a line to
            // itself. With a limit of 25 and characters of 10, the third would reach 30, so [0, 2)
            // is pushed and the third starts a new line.
            if (line.end > line.begin && widthOf(grown) > limit) {
                ranges.push_back(line);
                grown = startAt(i);
                extend(grown);
            }
            line = grown;
        }
    };
    std::size_t wordBegin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (cps[i] == '\n') {
            addWord(wordBegin, i);
            // Pushed even when empty, so "a\n\nb" gives three rows and a final line feed adds a
            // blank one.
            ranges.push_back(line);
            line = startAt(i + 1);
            wordBegin = i + 1;
        } else if (cps[i] == ' ') {
            addWord(wordBegin, i + 1);
            wordBegin = i + 1;
        }
    }
    addWord(wordBegin, n);
    // The last line is pushed without a test, so even an empty text has one row and gets the
    // height of a line.
    ranges.push_back(line);

    std::vector<Line> lines;
    lines.reserve(ranges.size());
    for (Run r : ranges) {
        // Trailing spaces do not count for the width.
        while (r.end > r.begin && cps[r.end - 1] == ' ') --r.end;
        // Measured anew, since moving `end` back would leave the dropped characters' advances in
        // `before`.
        Run measured = startAt(r.begin);
        while (measured.end < r.end) extend(measured);
        Line l;
        l.glyphs.assign(cps.begin() + static_cast<std::ptrdiff_t>(r.begin), cps.begin() + static_cast<std::ptrdiff_t>(r.end));
        l.width = widthOf(measured);
        lines.push_back(std::move(l));
    }
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    lines_ = static_cast<int>(lines.size());
    // With a limit set the block spans all of it, even for short text, which gives centred and
    // right-aligned rows a fixed width to align in.
    const float blockWidth = limit > 0 ? limit : widest;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    setContentSize({std::ceil(std::max(blockWidth, 1.0f)), std::ceil(std::max(blockHeight, 1.0f))});
    laidOut_ = std::make_shared<Lines>();
    laidOut_->lines = std::move(lines);
    laidOut_->blockWidth = blockWidth;
    // An empty text keeps its size but never gets a texture, so draw() adds no quad for it.
    rasterPending_ = !text_.empty();
}

void Label::rasterise() {
    // Cleared before anything can return early, so a label without a font or layout is not tried
    // again on each draw.
    rasterPending_ = false;
    texture_ = nullptr;
    if (!font_ || !laidOut_) return;
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, fontSize_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The scale and line height repeat the formulas in layout() and must stay the same as there,
    // or the rows would not fit the content size.
    const float lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    // A `next` of 0 means no kerning; the last character of a row passes it, in line with `own` in
    // layout().
    auto advance = [&](int g, int next) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        float a = static_cast<float>(adv) * scale;
        if (next) a += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, g, next)) * scale;
        return a;
    };
    auto glyphOf = [&](int cp) { return font_->glyphOf(cp); };
    const std::vector<Line>& lines = laidOut_->lines;
    const float blockWidth = laidOut_->blockWidth;

    // Rasterised at the screen's pixel density, so text stays sharp when stretched.
    const float k = rasterScale_;
    const int w = std::clamp(static_cast<int>(std::ceil(contentSize().width * k)), 1, kMaxBitmapSide);
    const int h = std::clamp(static_cast<int>(std::ceil(contentSize().height * k)), 1, kMaxBitmapSide);
    const float pixelScale = scale * k;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<unsigned char> glyph;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& row = lines[li];
        // The left edge of the row in points: for a block of 200 and a row of 120 it is 0, 40 or
        // 80.
        float x = alignment_ == TextAlignment::Left ? 0.0f
                  : alignment_ == TextAlignment::Center ? (blockWidth - row.width) * 0.5f
                                                        : blockWidth - row.width;
        // In pixels from the top of the bitmap. With an ascent of 16 points, a line height of 21.8
        // and k = 2, the second row's baseline is at (16 + 21.8) * 2 = 75.6.
        const float baseline = (static_cast<float>(ascent) * scale + lineHeight * static_cast<float>(li)) * k;
        // Lines below the bitmap (a text taller than the largest bitmap) are not drawn.
        if (baseline - static_cast<float>(ascent) * pixelScale >= static_cast<float>(h)) break;
        for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
            const int g = glyphOf(row.glyphs[i]);
            const int next = i + 1 < row.glyphs.size() ? glyphOf(row.glyphs[i + 1]) : 0;
            const float px = x * k;
            // The fraction of a pixel goes into the glyph's own rendering: at px = 10.25 the
            // bitmap is placed from column 10 and shaped with a shift of 0.25. The box and the
            // bitmap must use the same shift, or the glyph may not match its buffer.
            const float shift = px - std::floor(px);
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, g, pixelScale, pixelScale, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            const int ox = static_cast<int>(std::floor(px)) + x0;
            const int oy = static_cast<int>(std::lround(baseline)) + y0;
            // Only glyphs that reach into the bitmap are rasterised.
            if (gw > 0 && gh > 0 && gw < kMaxBitmapSide && gh < kMaxBitmapSide && ox < w && ox + gw > 0 && oy < h &&
                oy + gh > 0) {
                // The buffer is reused between glyphs; assign() resizes it and clears the previous
                // one's pixels.
                glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
                stbtt_MakeGlyphBitmapSubpixel(&info, glyph.data(), gw, gh, gw, pixelScale, pixelScale, shift, 0, g);
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    // Glyphs may hang over the bitmap's edge, so each row and column is tested
                    // before the write.
                    if (py < 0 || py >= h) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int qx = ox + gx;
                        if (qx < 0 || qx >= w) continue;
                        unsigned char& dst = coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(qx)];
                        // The larger coverage wins where neighbouring glyphs overlap; a sum could
                        // pass 255 and wrap round in the byte.
                        dst = std::max(dst, glyph[static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) + static_cast<std::size_t>(gx)]);
                    }
                }
            }
            // Also runs for glyphs that were not rasterised, such as a space, whose box is empty
            // but whose advance still counts.
            x += advance(g, next);
        }
    }
    // The pixels are white with coverage as alpha. The colour comes from the quad's vertices, so a
    // change of colour or opacity needs no new bitmap.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, {255, 255, 255, coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]});
    texture_ = Texture2D::create(std::move(image));
}

void Label::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const Vec2 ps = queue.pixelScale();
    const float wanted = std::clamp(std::max(ps.x, ps.y), 1.0f, 4.0f);
    // Small changes in density keep the present bitmap: from 2.0 to 2.04 nothing happens, at 2.1
    // it is made again.
    if (std::fabs(wanted - rasterScale_) > 0.05f) {
        rasterScale_ = wanted;
        rasterPending_ = laidOut_ != nullptr && !text_.empty();
    }
    const Size s = contentSize();
    if (rasterPending_) {
        // A label wholly off the canvas (a card on a page not shown, a list's far end)
        // waits with its bitmap until it comes into view.
        const Vec2 corners[] = {world.apply(Vec2(0, 0)), world.apply(Vec2(s.width, 0)), world.apply(Vec2(0, s.height)),
                                world.apply(Vec2(s.width, s.height))};
        // All four corners are needed because the transform may rotate the label. A box that only
        // touches the canvas edge counts as visible.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vec2& c : corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        const Size canvas = Scene::visibleSize();
        // rasterPending_ stays set on this return, so a later draw makes the bitmap.
        if (maxX < 0.0f || maxY < 0.0f || minX > canvas.width || minY > canvas.height) return;
        rasterise();
    }
    if (!texture_ || opacity <= 0.0f) return;
    const Color3B tint = color();
    // Multiplies two 8-bit colours, rounding down: 200 with a tint of 128 gives 100, and a tint of
    // 255 leaves the text colour as it is.
    const Color3B c{static_cast<std::uint8_t>(textColor_.r * tint.r / 255), static_cast<std::uint8_t>(textColor_.g * tint.g / 255),
                    static_cast<std::uint8_t>(textColor_.b * tint.b / 255)};
    const Color4B v = premultipliedColor(c, opacity * static_cast<float>(textColor_.a) / 255.0f);
    Quad q;
    // The bitmap's first row is the top of the text, so the bottom corners take v = 1 and the top
    // ones v = 0.
    q.bl = {world.apply(Vec2(0, 0)), {0, 1}, v};
    q.br = {world.apply(Vec2(s.width, 0)), {1, 1}, v};
    q.tl = {world.apply(Vec2(0, s.height)), {0, 0}, v};
    q.tr = {world.apply(Vec2(s.width, s.height)), {1, 0}, v};
    queue.addQuad(globalZOrder(), texture_.get(), q);
}

// Reports the font name the label was given, even when the default font stands in for it.
void Label::describe(StateWriter& out) const {
    out.text("text", text_);
    out.text("font", fontFile_);
}

}  // namespace engine
