/*
 * Turns a string into one white texture whose alpha is the glyph coverage, and draws it as a
 * tinted quad. Changes to text, size, width or alignment go through layout(), which wraps the
 * lines, sets the content size and rasterises with stb_truetype. draw() calls layout() again when
 * the screen's pixel scale has moved away from the one the texture was made for. Fonts are loaded
 * once and shared between labels; without a font a label has zero size and draws nothing.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"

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

// stb_truetype does not copy the font: info points into bytes, so bytes must stay unchanged and
// live as long as info is used.
struct Label::Font {
    std::string bytes;
    stbtt_fontinfo info{};
};

namespace {

constexpr float kMaxFontSize = 512.0f;
constexpr int kMaxBitmapSide = 4096;

// Loaded fonts stay in the static map, keyed by the path as given. A failure returns null and is
// not stored, so the next label with that path tries again.
std::shared_ptr<Label::Font> loadFont(const std::string& file) {
    static std::unordered_map<std::string, std::shared_ptr<Label::Font>> fonts;
    if (auto it = fonts.find(file); it != fonts.end()) return it->second;
    auto font = std::make_shared<Label::Font>();
    bool read = false;
    // An absolute path is read straight from disk; other paths go through the context's file
    // system, if there is one.
    if (!file.empty() && file[0] == '/') {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        // The stream was opened at its end, so tellg() gives the size. Empty files and those of 64
        // MiB or more are refused, as is one that did not open (-1).
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0 && size < (64 << 20)) {
            font->bytes.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            read = static_cast<bool>(in.read(font->bytes.data(), size));
        }
    } else if (hasContext() && context().files) {
        if (auto bytes = context().files->readFile(file)) {
            font->bytes = std::move(*bytes);
            read = true;
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    // The emptiness test must come first, since the stb calls read the header from data.
    if (!read || font->bytes.empty() || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
        !stbtt_InitFont(&font->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        DL_LOGW("label", "cannot read the font %s", file.c_str());
        return nullptr;
    }
    fonts[file] = font;
    return font;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<int> decode(const std::string& text) {
    std::vector<int> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches no case and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3
        // << 6) | 0x29 makes 233, U+00E9.
        int cp = len == 1 ? static_cast<int>(c) : static_cast<int>(c & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned cc = s[i + static_cast<std::size_t>(k)];
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | static_cast<int>(cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence advances one byte only, so a good character inside it is not
        // swallowed: C3 41 gives U+FFFD, then 'A'.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

struct Line {
    std::vector<int> glyphs;
    float width = 0;
};

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, float maxLineWidth,
                     TextAlignment alignment) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    // The fields are set directly, not through the setters, so that layout() runs just once, after
    // the font and raster scale are known.
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = std::clamp(fontSize, 1.0f, kMaxFontSize);
    label->maxLineWidth_ = std::max(maxLineWidth, 0.0f);
    label->alignment_ = alignment;
    label->font_ = loadFont(fontFile);
    if (hasContext() && context().renderer) {
        const Vec2 ps = context().renderer->pixelScale();
        label->rasterScale_ = std::clamp(std::max(ps.x, ps.y), 1.0f, 4.0f);
    }
    label->layout();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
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

void Label::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layout();
}

// Rebuilds the line count, content size and texture from the current fields. The texture is
// dropped first, so the early returns for a missing font or empty text leave nothing old to draw.
void Label::layout() {
    texture_ = nullptr;
    lines_ = 0;
    if (!font_) {
        setContentSize({});
        return;
    }
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, fontSize_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // stb gives descent as a negative number below the baseline, so subtracting it adds: 800 -
    // (-200) + 0 is 1000 font units.
    const float lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    // next is the following code point, for kerning; 0 means the line ends here. The result is in
    // local points, not texels.
    auto advance = [&](int cp, int next) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
        float a = static_cast<float>(adv) * scale;
        if (next) a += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, cp, next)) * scale;
        return a;
    };
    auto widthOf = [&](const std::vector<int>& g) {
        float w = 0;
        for (std::size_t i = 0; i < g.size(); ++i) w += advance(g[i], i + 1 < g.size() ? g[i + 1] : 0);
        return w;
    };

    // Greedy wrapping at spaces; words wider than the line are split between characters.
    std::vector<Line> lines;
    const std::vector<int> all = decode(text_);
    // Starting with one paragraph gives empty text one line. Each '\n' opens another, and '\r' is
    // dropped so that CRLF breaks once.
    std::vector<std::vector<int>> paragraphs(1);
    for (int cp : all) {
        if (cp == '\n') paragraphs.emplace_back();
        else if (cp != '\r') paragraphs.back().push_back(cp);
    }
    const float limit = maxLineWidth_;
    for (const auto& paragraph : paragraphs) {
        // Each word keeps the space that ends it, so joining words again restores the text: "ab
        // cd" becomes "ab " and "cd".
        std::vector<std::vector<int>> words(1);
        for (int cp : paragraph) {
            words.back().push_back(cp);
            if (cp == ' ') words.emplace_back();
        }
        Line line;
        for (auto& word : words) {
            std::vector<int> candidate = line.glyphs;
            candidate.insert(candidate.end(), word.begin(), word.end());
            // A word landing on an empty line is accepted at any width; the loop below then splits
            // it if needed.
            if (limit <= 0 || widthOf(candidate) <= limit || line.glyphs.empty()) {
                line.glyphs = std::move(candidate);
            } else {
                lines.push_back(line);
                line.glyphs = word;
            }
            // A single over-long word: break it.
            while (limit > 0 && line.glyphs.size() > 1 && widthOf(line.glyphs) > limit) {
                // Starting at 1 makes every pass remove a glyph, so the loop ends even when the
                // limit is narrower than one character. Five glyphs of width 10 with a limit of 25
                // split into 2, 2 and 1.
                std::size_t fit = 1;
                while (fit < line.glyphs.size() &&
                       widthOf(std::vector<int>(line.glyphs.begin(), line.glyphs.begin() + static_cast<std::ptrdiff_t>(fit + 1))) <= limit)
                    ++fit;
                Line head;
                head.glyphs.assign(line.glyphs.begin(), line.glyphs.begin() + static_cast<std::ptrdiff_t>(fit));
                lines.push_back(head);
                line.glyphs.erase(line.glyphs.begin(), line.glyphs.begin() + static_cast<std::ptrdiff_t>(fit));
            }
        }
        // Pushed even when empty, so a blank paragraph still takes up a line.
        lines.push_back(line);
    }
    float widest = 0;
    for (Line& l : lines) {
        // Trailing spaces do not count for the width.
        while (!l.glyphs.empty() && l.glyphs.back() == ' ') l.glyphs.pop_back();
        l.width = widthOf(l.glyphs);
        widest = std::max(widest, l.width);
    }
    lines_ = static_cast<int>(lines.size());
    // With a limit the block is the full limit wide, even around shorter lines, and alignment
    // works within that; without one the longest line sets it.
    const float blockWidth = limit > 0 ? limit : widest;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    setContentSize({std::ceil(std::max(blockWidth, 1.0f)), std::ceil(std::max(blockHeight, 1.0f))});
    // Empty text keeps its height of one line but gets no texture.
    if (text_.empty()) return;

    // Rasterised at the screen's pixel density, so text stays sharp when stretched.
    const float k = rasterScale_;
    const int w = std::clamp(static_cast<int>(std::ceil(contentSize().width * k)), 1, kMaxBitmapSide);
    const int h = std::clamp(static_cast<int>(std::ceil(contentSize().height * k)), 1, kMaxBitmapSide);
    const float pixelScale = scale * k;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<unsigned char> glyph;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // The spare width goes to the left: a 60 wide line in a block of 100 starts at 0, 20 or 40
        // for left, centre or right.
        float x = alignment_ == TextAlignment::Left ? 0.0f
                  : alignment_ == TextAlignment::Center ? (blockWidth - line.width) * 0.5f
                                                        : blockWidth - line.width;
        // Measured in texels downwards from the top of the bitmap.
        const float baseline = (static_cast<float>(ascent) * scale + lineHeight * static_cast<float>(li)) * k;
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            const int cp = line.glyphs[i];
            const float px = x * k;
            // The fraction of a texel is handed to stb so that glyph spacing is not rounded: 10.75
            // becomes texel 10 with a shift of 0.75. The box and the bitmap calls must get the
            // same shift, or the glyph would not fit its buffer.
            const float shift = px - std::floor(px);
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBoxSubpixel(&info, cp, pixelScale, pixelScale, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but x still advances below.
            if (gw > 0 && gh > 0 && gw < kMaxBitmapSide && gh < kMaxBitmapSide) {
                glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, pixelScale, pixelScale, shift, 0, cp);
                // The box is relative to the pen position on the baseline, with y0 negative for
                // parts above it.
                const int ox = static_cast<int>(std::floor(px)) + x0;
                const int oy = static_cast<int>(std::lround(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    if (py < 0 || py >= h) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int qx = ox + gx;
                        if (qx < 0 || qx >= w) continue;
                        unsigned char& dst = coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(qx)];
                        // Boxes of neighbouring glyphs can overlap, and taking the larger value
                        // keeps one glyph's empty corner from erasing the other's ink.
                        dst = std::max(dst, glyph[static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) + static_cast<std::size_t>(gx)]);
                    }
                }
            }
            x += advance(cp, i + 1 < line.glyphs.size() ? line.glyphs[i + 1] : 0);
        }
    }
    // White texels leave the colour to the vertices, so a new tint needs no new texture.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, {255, 255, 255, coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]});
    texture_ = Texture2D::create(std::move(image));
}

void Label::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const Vec2 ps = queue.pixelScale();
    const float wanted = std::clamp(std::max(ps.x, ps.y), 1.0f, 4.0f);
    // Small changes of scale are ignored to avoid rasterising again. A new raster scale alters
    // only the texture, since layout() works out the content size in points.
    if (std::fabs(wanted - rasterScale_) > 0.05f) {
        rasterScale_ = wanted;
        layout();
    }
    if (!texture_ || opacity <= 0.0f) return;
    const Size s = contentSize();
    const Color3B tint = color();
    // Text colour and node colour multiply as fractions of 255: 200 with 128 gives 25600 / 255, so
    // 100.
    const Color3B c{static_cast<std::uint8_t>(textColor_.r * tint.r / 255), static_cast<std::uint8_t>(textColor_.g * tint.g / 255),
                    static_cast<std::uint8_t>(textColor_.b * tint.b / 255)};
    const Color4B v = premultipliedColor(c, opacity * static_cast<float>(textColor_.a) / 255.0f);
    Quad q;
    // Row 0 of the bitmap is the top of the text while local y grows upwards, so the bottom
    // corners take texture coordinate 1.
    q.bl = {world.apply(Vec2(0, 0)), {0, 1}, v};
    q.br = {world.apply(Vec2(s.width, 0)), {1, 1}, v};
    q.tl = {world.apply(Vec2(0, s.height)), {0, 0}, v};
    q.tr = {world.apply(Vec2(s.width, s.height)), {1, 0}, v};
    queue.addQuad(globalZOrder(), texture_.get(), q);
}

void Label::describe(StateWriter& out) const {
    out.text("text", text_);
    out.text("font", fontFile_);
}

}  // namespace engine
