// Fonts are checked before the rasteriser reads them: a cut or damaged font is refused
// with one log line naming the file, and the label shows its text in the default font.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/FontCheck.h"
#include "engine/scene/Label.h"
#include "support/ShellRun.h"
#include "unit/DemoLessonServices.h"

namespace {

namespace fs = std::filesystem;
// Taken from the system, so the tests that build on it are skipped where the font is not
// installed.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Font files store numbers with the high byte first. The casts to unsigned char matter where char
// is signed: a byte of 0x80 or more would otherwise spread its sign over the upper bits. The bytes
// 01 02 give 258.
unsigned u16(const std::string& b, std::size_t o) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[o]) << 8 | static_cast<unsigned char>(b[o + 1]));
}
std::uint32_t u32(const std::string& b, std::size_t o) { return static_cast<std::uint32_t>(u16(b, o)) << 16 | u16(b, o + 2); }
// The inverse of u16(): each cast keeps the low eight bits, so 258 is written as 01 02. The string
// is overwritten in place and keeps its length.
void put16(std::string& b, std::size_t o, unsigned v) {
    b[o] = static_cast<char>(v >> 8);
    b[o + 1] = static_cast<char>(v);
}
void put32(std::string& b, std::size_t o, std::uint32_t v) {
    put16(b, o, v >> 16);
    put16(b, o + 2, v & 0xFFFF);
}
// The directory record of a table (its offset is at +8, its length at +12).
std::size_t record(const std::string& b, const char* tag) {
    // The number of tables is at offset 4, and records of 16 bytes follow the 12-byte header, so
    // the third record starts at 12 + 32 = 44.
    for (unsigned i = 0; i < u16(b, 4); ++i)
        if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    // Marks the test as failed without ending it, so a value still has to be returned.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
std::size_t tableAt(const std::string& b, const char* tag) { return u32(b, record(b, tag) + 8); }
// The format 4 subtable of the character map.
std::size_t format4(const std::string& b) {
    const std::size_t cmap = tableAt(b, "cmap");
    for (unsigned i = 0; i < u16(b, cmap + 2); ++i) {
        // Entries of eight bytes start at +4, each with its subtable's offset in the last four.
        // That offset counts from the start of "cmap", not of the file. For the second entry it is
        // read at cmap + 4 + 8 + 4 = cmap + 16.
        const std::size_t sub = cmap + u32(b, cmap + 4 + 8 * i + 4);
        if (u16(b, sub) == 4) return sub;
    }
    ADD_FAILURE() << "no format 4 character map";
    return 0;
}
// The offset of the first composite glyph and its index.
std::pair<std::size_t, unsigned> firstComposite(const std::string& b) {
    const std::size_t loca = tableAt(b, "loca"), glyf = tableAt(b, "glyf");
    // A value of 1 means that "loca" holds 32-bit offsets. Otherwise it holds 16-bit ones storing
    // half the real offset, hence the factor of 2 below.
    const bool longOffsets = u16(b, tableAt(b, "head") + 50) == 1;
    const unsigned glyphs = u16(b, tableAt(b, "maxp") + 4);
    for (unsigned g = 0; g < glyphs; ++g) {
        const std::size_t start = glyf + (longOffsets ? u32(b, loca + 4 * g) : 2u * u16(b, loca + 2 * g));
        // "loca" has one entry more than there are glyphs, so the end of the last glyph can be
        // read in the same way.
        const std::size_t end = glyf + (longOffsets ? u32(b, loca + 4 * g + 4) : 2u * u16(b, loca + 2 * g + 2));
        // Equal offsets mean a glyph without an outline, which has no header to read. A negative
        // number of contours marks a composite, so the value has to be read as signed.
        if (end > start && static_cast<std::int16_t>(u16(b, start)) < 0) return {start, g};
    }
    ADD_FAILURE() << "no composite glyph";
    return {0, 0};
}

// Gives each test the bytes of an undamaged font and a resource folder of its own, with that font
// as the default, made current through the context.
class FontCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp() at once, but TearDown() still runs; resetting the empty pointer
        // there does nothing.
        if (!fs::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        sound = dltest::readAll(kFont);
        root = dltest::freshTestFolder("-res");
        fs::create_directories(root / "fonts");
        fs::copy_file(kFont, root / "fonts" / "default.ttf");
        files = std::make_unique<engine::FileSystem>(root.string());
        // The context only borrows the file system; the fixture owns it and has to keep it for as
        // long as the context is in use.
        context.files = files.get();
        scoped = std::make_unique<engine::ScopedContext>(context);
    }
    // Ends the scope while the context and the file system it points to still exist.
    void TearDown() override { scoped.reset(); }

    // Kept unchanged within a test: damage is done to copies.
    std::string sound;
    fs::path root;
    std::unique_ptr<engine::FileSystem> files;
    engine::Context context;
    std::unique_ptr<engine::ScopedContext> scoped;
};

TEST_F(FontCheckTest, ASoundFontPasses) {
    const engine::FontCheckResult r = engine::checkFont(sound);
    EXPECT_TRUE(r.ok()) << r.fault;
    // The expected number is read straight from "maxp", so the test does not depend on the
    // installed version of the font.
    EXPECT_EQ(r.glyphCount, static_cast<int>(u16(sound, tableAt(sound, "maxp") + 4)));
}

TEST_F(FontCheckTest, EveryCutAndDamageIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        // A std::function, because cut() returns a lambda that captures its share.
        std::function<void(std::string&)> damage;
        const char* fault;  // a part of the reason
    };
    // The share is the part that is kept: 0.99 drops only the last hundredth of the file.
    auto cut = [](double share) { return [share](std::string& b) { b.resize(static_cast<std::size_t>(b.size() * share)); }; };
    const Case cases[] = {
        {"cut to 1%", cut(0.01), "past the end"},
        {"cut to 3%", cut(0.03), "past the end"},
        {"cut to 5%", cut(0.05), "past the end"},
        {"cut to 50%", cut(0.5), "past the end"},
        {"cut to 99%", cut(0.99), "past the end"},
        {"cut inside the header", [](std::string& b) { b.resize(7); }, "shorter than a font's header"},
        {"empty", [](std::string& b) { b.clear(); }, "empty"},
        {"a table longer than the file", [](std::string& b) { put32(b, record(b, "glyf") + 12, static_cast<std::uint32_t>(b.size())); },
         "past the end"},
        {"more glyphs than \"hmtx\" and \"loca\" hold", [](std::string& b) { put16(b, tableAt(b, "maxp") + 4, 65535); },
         "too short for"},
        {"no horizontal metrics", [](std::string& b) { put16(b, tableAt(b, "hhea") + 34, 0); }, "no horizontal metrics"},
        {"no units per em", [](std::string& b) { put16(b, tableAt(b, "head") + 18, 0); }, "units per em"},
        {"an ascent of 16 em", [](std::string& b) { put16(b, tableAt(b, "hhea") + 4, 32767); }, "line metrics"},
        {"an unknown \"loca\" format", [](std::string& b) { put16(b, tableAt(b, "head") + 50, 7); }, "\"loca\" format"},
        {"CFF outlines", [](std::string& b) { b.replace(0, 4, "OTTO"); }, "CFF"},
        {"a collection", [](std::string& b) { b.replace(0, 4, "ttcf"); }, "collection"},
        {"a character map search header that lies",
         [](std::string& b) { put16(b, format4(b) + 8, 2 * 4096); }, "search header"},
        {"a character map segment that points away",
         [](std::string& b) {
             // The subtable stores twice the number of segments at +6. Four arrays of two bytes a
             // segment follow from +14, with two spare bytes after the first: last codes at 14,
             // first codes at 16 + 2 * seg, deltas at 16 + 4 * seg, range offsets at 16 + 6 * seg.
             // With 3 segments the range offsets start at 34.
             const std::size_t sub = format4(b);
             const unsigned seg = u16(b, sub + 6) / 2;
             put16(b, sub + 16 + 6 * seg, 0xFFFE);  // the first segment's range offset
             put16(b, sub + 14, 0xFFFE);            // ... over a wide range
             // The first segment now spans the codes 0 to 0xFFFE, with a range offset of 65534
             // bytes counted from its own place, so the lookups land far from the map.
             put16(b, sub + 16 + 2 * seg, 0);
         },
         "points outside"},
        {"a composite glyph that is a part of itself",
         [](std::string& b) {
             // A glyph's header takes ten bytes and the first part's flags two more, so the index
             // of the first part is at +12. Writing the glyph's own index there would make
             // following its parts endless.
             const auto [at, g] = firstComposite(b);
             put16(b, at + 12, g);
         },
         "part of itself"},
        {"a composite part that does not exist",
         [](std::string& b) { put16(b, firstComposite(b).first + 12, 65000); }, "names glyph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = sound;
        c.damage(bytes);
        const engine::FontCheckResult r = engine::checkFont(bytes);
        EXPECT_FALSE(r.ok());
        if (!bytes.empty()) {
            // Only a part of the reason is compared, so the words around it may change freely.
            EXPECT_NE(r.fault.find(c.fault), std::string::npos) << r.fault;
        }
    }
}

// Inputs the font fuzz target found, kept in its seed corpus: each is refused, for the
// reason that keeps the rasteriser inside the buffer.
TEST(FontCheck, WhatTheFuzzerFoundIsRefused) {
    // Uses no fixture: the inputs come from the corpus, so this test runs without the installed
    // font too.
    struct Case {
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"contour-of-one-point-off-the-curve", "a contour of one point off the curve"},
        {"glyph-far-beyond-the-em", "reaches more than 8 em"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = dltest::readAll(fs::path(DL_TEST_FIXTURES) / "fuzz" / "corpus" / "font" / c.file);
        // Stops here if nothing was read, since an empty input would be refused for a different
        // reason.
        ASSERT_FALSE(bytes.empty());
        const engine::FontCheckResult r = engine::checkFont(bytes);
        EXPECT_NE(r.fault.find(c.fault), std::string::npos) << r.fault;
    }
}

// A label whose font file is cut short (the catalogue's font at a few per cent of its
// size, and others): refused with one line naming the file, and the text is laid out and
// drawn in the default font.
TEST_F(FontCheckTest, ALabelWithACutFontShowsItsTextInTheDefaultFont) {
    for (int percent : {1, 3, 5, 10, 25, 50, 90, 99}) {
        SCOPED_TRACE(std::to_string(percent) + "%");
        // Each size has its own file name, so what was logged or remembered for one file cannot
        // affect the count of the next.
        const std::string name = "fonts/cut-" + std::to_string(percent) + ".ttf";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a label reads it. The size is multiplied before the division; dividing
        // the percentage first would give 0.
        std::ofstream(root / name, std::ios::binary | std::ios::trunc)
            << sound.substr(0, sound.size() * static_cast<std::size_t>(percent) / 100);
        engine::ScopedLogCapture log;
        engine::RefPtr<engine::Label> label(engine::Label::create("draw a cat", name, 20));
        // A second label with the same font file must work as well, but without repeating the log
        // line.
        engine::RefPtr<engine::Label> again(engine::Label::create("and a dog", name, 20));
        EXPECT_EQ(log.count("cannot read the font " + name), 1u) << "once for the file";
        EXPECT_EQ(log.count("the default font fonts/default.ttf stands in"), 1u);
        EXPECT_EQ(label->lineCount(), 1);
        // An empty label would have no width, so this tells text that was laid out from text that
        // was dropped.
        EXPECT_GT(label->contentSize().width, 40.0f) << "the text is laid out in the default font";
        label->renderText();
    }
}

TEST_F(FontCheckTest, WithoutTheDefaultFontTooTheLabelStaysEmpty) {
    fs::remove(root / "fonts" / "default.ttf");
    // One thirtieth keeps about 3% of the file, one of the sizes that are refused above.
    std::string bytes = sound.substr(0, sound.size() / 30);
    std::ofstream(root / "fonts" / "cut.ttf", std::ios::binary) << bytes;
    engine::ScopedLogCapture log;
    engine::RefPtr<engine::Label> label(engine::Label::create("draw a cat", "fonts/cut.ttf", 20));
    EXPECT_EQ(label->contentSize(), engine::Size());
    EXPECT_TRUE(log.contains("cannot read the font fonts/cut.ttf"));
    EXPECT_TRUE(log.contains("cannot read the font fonts/default.ttf"));
}

}  // namespace
