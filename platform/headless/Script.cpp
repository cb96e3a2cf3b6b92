/*
 * Turns script text into a list of commands, or into the first error with its line number. The
 * text is cut into lines, comments and blank lines are dropped, and each remaining line goes to a
 * parser object that picks a handler by the command word. Handlers fill in one command and return
 * an error, or nothing on success. The words are views into the caller's text, while names and
 * messages are copied into strings, so the text has to live only until parsing returns.
 */
#include "platform/headless/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// The newline is absent because lines are already cut at it. The carriage return is there so that
// lines ending in "\r\n" parse the same way.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        // Blanks at the end of the input leave start equal to i; without this test they would add
        // an empty word.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number: "1.5s" stops at the "s" and is refused. from_chars also reads
// "inf" and "nan", which the isfinite test turns away.
bool parseNumber(std::string_view word, double& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+') ++first;  // from_chars refuses a leading '+'
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

// Takes whole numbers only: "1.5" stops at the point, and a value too large for long sets an error
// code. A negative count passes here and is refused by frameCount.
bool parseCount(std::string_view word, long& out) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// A shot or state name becomes a file name in the out folder: no folders, no
// hidden files, nothing a shell or a file system would treat in its own way.
bool isSafeFileStem(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        // The ranges are spelled out, so the result does not depend on the locale, and bytes of
        // non-ASCII letters are refused.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Parses a single line. args_ and rest_ hold the same text in two forms: cut into words, and as
// one piece with its inner spaces kept.
class LineParser {
public:
    LineParser(int line, std::string_view command, std::vector<std::string_view> args,
               std::string_view rest)
        : line_(line), command_(command), args_(std::move(args)), rest_(rest) {}

    // On an error the command may be left half filled, so the caller must drop it.
    std::optional<ScriptError> parse(ScriptCommand& out) {
        out.line = line_;
        const std::string_view c = command_;
        if (c == "wait") return time(out, ScriptCommandKind::Wait);
        if (c == "frames") return frameCount(out);
        if (c == "tap") return point(out, ScriptCommandKind::Tap);
        if (c == "down") return point(out, ScriptCommandKind::Down);
        if (c == "move") return point(out, ScriptCommandKind::Move);
        if (c == "up") return point(out, ScriptCommandKind::Up);
        if (c == "drag") return drag(out);
        if (c == "path") return path(out);
        if (c == "tapnode") return nodeName(out);
        if (c == "key") return key(out);
        if (c == "background") return bare(out, ScriptCommandKind::Background);
        if (c == "foreground") return bare(out, ScriptCommandKind::Foreground);
        if (c == "shot") return fileStem(out, ScriptCommandKind::Shot);
        if (c == "state") return fileStem(out, ScriptCommandKind::State);
        return fail("unknown command " + quoted(c) +
                    " (wait, frames, tap, down, move, up, drag, path, tapnode, key, background, "
                    "foreground, shot, state)");
    }

private:
    std::optional<ScriptError> fail(std::string message) const { return ScriptError{line_, std::move(message)}; }

    // Handlers that read args_ by a fixed index call this first, because the helpers below do not
    // check the index.
    std::optional<ScriptError> expectCount(std::size_t n, const char* usage) const {
        if (args_.size() != n)
            return fail(std::string(command_) + " takes " + usage + ", got " + std::to_string(args_.size()) +
                        (args_.size() == 1 ? " argument" : " arguments"));
        return std::nullopt;
    }

    std::optional<ScriptError> number(std::size_t i, const char* what, double& out) const {
        if (!parseNumber(args_[i], out))
            return fail(std::string(command_) + ": " + what + " " + quoted(args_[i]) + " is not a number");
        return std::nullopt;
    }

    std::optional<ScriptError> seconds(std::size_t i, double& out) const {
        if (auto e = number(i, "time", out)) return e;
        // Both limits are inclusive: 0 and 86400 seconds pass. NaN cannot slip past these
        // comparisons, as parseNumber has already refused it.
        if (out < 0.0) return fail(std::string(command_) + ": time " + quoted(args_[i]) + " is negative");
        if (out > kScriptMaxSeconds)
            return fail(std::string(command_) + ": time " + quoted(args_[i]) + " is longer than 24 hours");
        return std::nullopt;
    }

    // Reads words in pairs, so count must be even and the range must lie within args_. For "path 1
    // 10 20 30 40" it starts at word 1 with a count of 4 and yields (10, 20) and (30, 40).
    std::optional<ScriptError> coordinates(std::size_t first, std::size_t count, std::vector<engine::Vec2>& out) const {
        for (std::size_t i = first; i < first + count; i += 2) {
            double x = 0.0, y = 0.0;
            if (auto e = number(i, "x", x)) return e;
            if (auto e = number(i + 1, "y", y)) return e;
            // Each value travels with the index of its word, so the message quotes the one that is
            // out of range. The check is made on the double, before it is narrowed to float.
            for (const auto& [value, word] : {std::pair{x, i}, std::pair{y, i + 1}})
                if (std::fabs(value) > kScriptMaxCoordinate)
                    return fail(std::string(command_) + ": " + quoted(args_[word]) +
                                " is no point of a screen (beyond a million points)");
            out.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        return std::nullopt;
    }

    std::optional<ScriptError> time(ScriptCommand& out, ScriptCommandKind kind) const {
        out.kind = kind;
        if (auto e = expectCount(1, "one time in seconds")) return e;
        return seconds(0, out.seconds);
    }

    std::optional<ScriptError> frameCount(ScriptCommand& out) const {
        out.kind = ScriptCommandKind::Frames;
        if (auto e = expectCount(1, "one frame count")) return e;
        if (!parseCount(args_[0], out.frames) || out.frames < 0)
            return fail("frames: " + quoted(args_[0]) + " is not a whole number of frames (0 or more)");
        // The limit is 86400 seconds at 60 frames, or 5184000 frames, so "frames" cannot ask for
        // more than "wait" can.
        if (out.frames > framesForSeconds(kScriptMaxSeconds))
            return fail("frames: " + quoted(args_[0]) + " is more than 24 hours of frames");
        return std::nullopt;
    }

    std::optional<ScriptError> point(ScriptCommand& out, ScriptCommandKind kind) const {
        out.kind = kind;
        if (auto e = expectCount(2, "two numbers (X Y)")) return e;
        return coordinates(0, 2, out.points);
    }

    std::optional<ScriptError> drag(ScriptCommand& out) const {
        out.kind = ScriptCommandKind::Drag;
        if (auto e = expectCount(5, "five numbers (X1 Y1 X2 Y2 T)")) return e;
        if (auto e = coordinates(0, 4, out.points)) return e;
        // The time comes last here, after the four coordinates, whereas "path" has it first.
        return seconds(4, out.seconds);
    }

    std::optional<ScriptError> path(ScriptCommand& out) const {
        out.kind = ScriptCommandKind::Path;
        // A time plus whole points makes an odd number of words, and two points make five. Six
        // words would leave an x without its y.
        if (args_.size() < 5 || args_.size() % 2 == 0)
            return fail("path takes a time and two or more points (T X1 Y1 X2 Y2 ...), got " +
                        std::to_string(args_.size()) + " arguments");
        if (auto e = seconds(0, out.seconds)) return e;
        return coordinates(1, args_.size() - 1, out.points);
    }

    std::optional<ScriptError> nodeName(ScriptCommand& out) const {
        out.kind = ScriptCommandKind::TapNode;
        // A node name may hold spaces ("plimo box"): it is the rest of the line.
        if (rest_.empty()) return fail("tapnode takes a node name");
        // Runs of spaces inside the name are kept as written. A name cannot contain '#', since the
        // comment has been cut off before this.
        out.name = std::string(rest_);
        return std::nullopt;
    }

    std::optional<ScriptError> key(ScriptCommand& out) const {
        out.kind = ScriptCommandKind::KeyBack;
        if (auto e = expectCount(1, "one key name (back)")) return e;
        if (args_[0] != "back") return fail("key: unknown key " + quoted(args_[0]) + " (the only key is 'back')");
        return std::nullopt;
    }

    std::optional<ScriptError> bare(ScriptCommand& out, ScriptCommandKind kind) const {
        out.kind = kind;
        return expectCount(0, "no arguments");
    }

    std::optional<ScriptError> fileStem(ScriptCommand& out, ScriptCommandKind kind) const {
        out.kind = kind;
        if (auto e = expectCount(1, "one name")) return e;
        if (!isSafeFileStem(args_[0]))
            return fail(std::string(command_) + ": name " + quoted(args_[0]) +
                        " may use only letters, digits, '_', '-' and '.' (not first), at most 100");
        out.name = std::string(args_[0]);
        return std::nullopt;
    }

    int line_;
    std::string_view command_;
    std::vector<std::string_view> args_;
    std::string_view rest_;
};

}  // namespace

long framesForSeconds(double seconds) {
    // Halves round away from zero. At 60 frames a second, 0.5 s gives 30 frames, 0.01 s (0.6)
    // gives 1 and 0.005 s (0.3) gives 0, so a very short wait can be no frames at all.
    return std::lround(seconds * kScriptFramesPerSecond);
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    std::size_t pos = 0;
    // The "<=" allows one last pass over an empty line when the text is empty or ends in a
    // newline. The loop still ends, because pos is then set one past the size.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so error messages match the line
        // numbers an editor shows.
        ++lineNumber;

        // Cuts at the first '#' wherever it stands, even in the middle of a word.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        // Past this test the trimmed line has at least one word, which makes words.front() valid.
        if (line.empty()) continue;

        std::vector<std::string_view> words = splitWords(line);
        std::string_view command = words.front();
        // The line is already trimmed at the front, so the command starts at index 0 and its size
        // is where the rest begins. The command is a separate view and stays valid when its word
        // is erased below.
        std::string_view rest = trim(line.substr(command.size()));
        words.erase(words.begin());

        ScriptCommand cmd;
        if (auto error = LineParser(lineNumber, command, std::move(words), rest).parse(cmd)) {
            // Commands parsed so far are thrown away, so a result with an error has none that
            // could be run by mistake.
            result.commands.clear();
            result.error = std::move(error);
            return result;
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

std::string formatScriptError(std::string_view file, const ScriptError& error) {
    return std::string(file) + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace platform
