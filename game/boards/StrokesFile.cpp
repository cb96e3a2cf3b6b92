/*
 * Turns a drawing's strokes into line-based text and back. strokesOnPage copies the strokes out of
 * a live stack in world coordinates, encodeStrokes writes that copy, and decodeStrokes rebuilds it
 * or gives nothing. Reading works by consumption: Reader cuts off a line, then word and number eat
 * it from the front, so what remains of the line shows whether it held more than expected. The
 * writer and the reader share one fixed order of fields and lines, and a change to one needs the
 * same change in the other.
 */
#include "game/boards/StrokesFile.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/AffineTransform.h"
#include "engine/base/RealText.h"

namespace boards {

namespace {

// The shortest "%g" text that reads back as the float `v` (the "C" locale, which the game
// never changes; the browser build's C++ library has no float to_chars).
void appendNumber(std::string& out, float v) {
    // A NaN or an infinity is written as 0, because decodeStrokes rejects the whole file for one
    // number that is not finite.
    if (!std::isfinite(v)) v = 0.0f;
    char buffer[32];
    int length = 0;
    // Below 1e7 a float holds every whole number exactly, so "%.0f" loses nothing and stays within
    // eight characters.
    if (v == std::floor(v) && std::abs(v) < 1e7f) {
        // Whole numbers as they are ("640", not "6.4e+02").
        length = std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(v));
        out.append(buffer, static_cast<std::size_t>(length));
        return;
    }
    // Tries ever more digits until the text reads back as the same float: 0.1f stops at one digit
    // with "0.1". Nine significant digits are enough for any float, so the last round needs no
    // check of its own.
    for (int precision = 1; precision <= 9; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    out.append(buffer, static_cast<std::size_t>(length));
}

// Reads the text line by line and number by number.
class Reader {
public:
    // Keeps only a view, as do the lines it hands out, so the text must outlive the reader and its
    // lines.
    explicit Reader(std::string_view text) : text_(text) {}
    // The next line (without its newline); false at the end.
    bool line(std::string_view& out) {
        if (pos_ >= text_.size()) return false;
        // A last line without a newline still counts. A newline at the very end starts no extra
        // empty line, because pos_ then equals the size and the next call returns false.
        const std::size_t end = text_.find('\n', pos_);
        out = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++number_;
        return true;
    }
    int lineNumber() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// Takes the next word off the front of `s` and leaves the space after it in place, so a trailing
// space keeps `s` from being empty. Only ' ' separates: a tab or a carriage return stays part of
// the word. When only spaces are left, it empties `s` and returns false.
bool word(std::string_view& s, std::string_view& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.empty()) return false;
    const std::size_t end = s.find(' ');
    out = s.substr(0, end);
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    return true;
}

bool number(std::string_view& s, std::size_t& out) {
    std::string_view w;
    if (!word(s, w)) return false;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // The whole word must be digits: "12x" stops early and fails, "-1" fails because the type is
    // unsigned, and a number too large for size_t fails through `ec`.
    return ec == std::errc() && end == w.data() + w.size();
}

// Reals through the engine's reader (the browser build has no float from_chars).
bool number(std::string_view& s, float& out) {
    std::string_view w;
    double value = 0.0;
    if (!word(s, w) || !engine::readReal(w, value)) return false;
    // Converting a double beyond the float range is undefined, so such values are refused just
    // below the largest float (about 3.4e38). NaN and infinity pass through here, which is why
    // callers also test with finite().
    if (std::isfinite(value) && std::abs(value) > 3.0e38) return false;
    out = static_cast<float>(value);
    return true;
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// Accepts "draw" alone, or "colour" and exactly two names, as in "colour animals cat". A third
// name or a trailing space leaves `board` non-empty and fails.
bool validBoard(std::string_view board) {
    if (board == "draw") return true;
    std::string_view w;
    if (!word(board, w) || w != "colour") return false;
    for (int i = 0; i < 2; ++i) {
        if (!word(board, w) || w.size() > 64) return false;
        // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can
        // be. Refusing everything else also keeps newlines out, so the board fits on its one line.
        for (char c : w)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return board.empty();
}

SavedStrokes strokesOnPage(const engine::StrokeStack& stack, engine::Size page, std::string board) {
    SavedStrokes saved;
    saved.page = page;
    saved.board = std::move(board);
    const engine::AffineTransform world = stack.nodeToWorldTransform();
    // The determinant tells how the transform scales areas, so its root scales lengths: a = d = 2
    // with b = c = 0 gives 4, and the radius doubles. The absolute value covers mirrored worlds.
    // With unequal axes, such as 4 and 1, the radius gets their geometric mean, 2.
    const float scale = std::sqrt(std::abs(world.a * world.d - world.b * world.c));
    // Each stroke is taken by value, so moving its points leaves the stack's own strokes as they
    // were.
    for (engine::StrokeStack::Stroke stroke : stack.strokes()) {
        for (engine::Vec2& p : stroke.points) p = stack.convertToWorldSpace(p);
        stroke.radius *= scale;
        saved.strokes.push_back(std::move(stroke));
    }
    return saved;
}

std::string encodeStrokes(const SavedStrokes& saved) {
    std::string out = "dl-strokes 1\npage ";
    appendNumber(out, saved.page.width);
    out += ' ';
    appendNumber(out, saved.page.height);
    out += "\nboard " + saved.board + '\n';
    for (const engine::StrokeStack::Stroke& s : saved.strokes) {
        out += "stroke";
        for (float v : {s.colour.r, s.colour.g, s.colour.b, s.colour.a, s.radius}) {
            out += ' ';
            appendNumber(out, v);
        }
        // The two counts come before the data, so that the reader knows how many points and gaps
        // to expect on the next two lines.
        out += ' ' + std::to_string(s.points.size()) + ' ' + std::to_string(s.gaps.size()) + '\n';
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            if (i) out += ' ';
            appendNumber(out, s.points[i].x);
            out += ' ';
            appendNumber(out, s.points[i].y);
        }
        // Written even when there are no points, as is the newline after the gaps: the reader
        // takes exactly three lines for each stroke, and a skipped one would shift everything
        // after it.
        out += '\n';
        for (std::size_t i = 0; i < s.gaps.size(); ++i) {
            if (i) out += ' ';
            out += std::to_string(s.gaps[i]);
        }
        out += '\n';
    }
    return out;
}

std::optional<SavedStrokes> decodeStrokes(std::string_view text, std::string* error) {
    Reader reader(text);
    auto fail = [&](const char* what) -> std::optional<SavedStrokes> {
        if (error) *error = "line " + std::to_string(reader.lineNumber()) + ": " + what;
        return std::nullopt;
    };
    if (text.size() > kMaxStrokesFileBytes) return fail("the file is too large");
    std::string_view line, w;
    if (!reader.line(line) || line != "dl-strokes 1") return fail("not a strokes file of version 1");
    SavedStrokes saved;
    // The order of the tests follows the order of the fields, since each number() call eats one.
    // The finite tests are needed beside the range tests because a NaN compares false with both
    // limits and would pass them.
    if (!reader.line(line) || !word(line, w) || w != "page" || !number(line, saved.page.width) ||
        !number(line, saved.page.height) || !line.empty() || !finite(saved.page.width) ||
        !finite(saved.page.height) || saved.page.width <= 0 || saved.page.height <= 0 || saved.page.width > 16384 ||
        saved.page.height > 16384)
        return fail("no page size");
    // substr(6) would throw on a line shorter than six characters. The prefix test before it fails
    // first on such a line, so the two must keep this order.
    if (!reader.line(line) || line.substr(0, 6) != "board " || !validBoard(line.substr(6)))
        return fail("no board");
    saved.board = std::string(line.substr(6));
    std::size_t points = 0;
    while (reader.line(line)) {
        if (line.empty()) return fail("an empty line where a stroke begins");
        engine::StrokeStack::Stroke s;
        std::size_t count = 0, gaps = 0;
        if (!word(line, w) || w != "stroke" || !number(line, s.colour.r) || !number(line, s.colour.g) ||
            !number(line, s.colour.b) || !number(line, s.colour.a) || !number(line, s.radius) ||
            !number(line, count) || !number(line, gaps) || !line.empty())
            return fail("not a stroke line");
        for (float c : {s.colour.r, s.colour.g, s.colour.b, s.colour.a})
            if (!finite(c) || c < 0.0f || c > 1.0f) return fail("a colour outside 0..1");
        if (!finite(s.radius) || s.radius < 0.0f || s.radius > kMaxSavedRadius) return fail("a radius out of range");
        if (saved.strokes.size() >= kMaxSavedStrokes) return fail("too many strokes");
        points += count;
        if (points > kMaxSavedPoints) return fail("too many points");
        if (gaps > count) return fail("more gaps than points");
        if (!reader.line(line)) return fail("the points are missing");
        s.points.resize(count);
        for (engine::Vec2& p : s.points)
            if (!number(line, p.x) || !number(line, p.y) || !finite(p.x) || !finite(p.y) ||
                std::abs(p.x) > 1e6f || std::abs(p.y) > 1e6f)
                return fail("a point that does not read");
        // Spaces after the last point are let through, since word() finds nothing in them; another
        // word is an error. The stroke and page lines are stricter and must end right after their
        // last number.
        if (!line.empty() && (word(line, w))) return fail("more points than counted");
        if (!reader.line(line)) return fail("the gaps are missing");
        s.gaps.resize(gaps);
        // Starting from 0 with `g <= last` refused makes 1 the lowest index and forbids repeats.
        // With 5 points, "2 4" passes, while "0", "2 2" and "5" fail.
        std::size_t last = 0;
        for (std::size_t& g : s.gaps)
            if (!number(line, g) || g <= last || g >= count) return fail("a gap out of order or range");
            else last = g;
        if (!line.empty() && word(line, w)) return fail("more gaps than counted");
        saved.strokes.push_back(std::move(s));
    }
    return saved;
}

}  // namespace boards
