/*
 * Turns the text of a lesson source into a Category of pictures, groups, strokes and fills, or
 * into one error message. Parser::run cuts the text into lines, tokenize splits each into words,
 * and line() sends them to a handler chosen by the first word. Handlers add to the picture that
 * picture_ points at, so a 'picture' line must come before groups and fills, and a 'group' line
 * before strokes. The first error stops the run. finishPicture checks a picture once it is
 * complete, at the next 'picture' line or at the end of the text.
 */
#include "content/builder/lessons/LessonParser.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "content/builder/lessons/StrokePaths.h"

namespace content {
namespace {

constexpr double kDefaultSpeed = 160.0;  // points per second when a stroke gives no time

// The flag keeps a quoted "7" apart from a bare 7: titles must be quoted, and a quoted text never
// counts as a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted texts"; '#' outside quotes starts a comment.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        // A '#' right after the word fill and followed by a hex digit is a colour, not a comment.
        // So "fill #FF8C42 10 20" gives four words, while "size 7 #abc" gives two.
        if (c == '#' && !(i + 1 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1])) &&
                          !out.empty() && out.back().text == "fill")) {
            break;
        }
        if (c == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) { error = "unterminated quoted text"; return false; }
            out.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
            i = end + 1;
            continue;
        }
        // A word runs to the next white space, so a '#' or a quote in the middle of it stays part
        // of the word.
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        out.push_back({std::string(line.substr(start, i - start)), false});
    }
    return true;
}

// Takes a token only if all of it is a number: "-3" and "2.5" pass, "12px" and "+3" do not.
// strokeLine relies on this to tell keywords from values.
bool toNumber(const Token& t, double& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto r = std::from_chars(b, e, v);
    // from_chars also reads "inf" and "nan", which would slip through the range checks later on,
    // so they are refused here.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

bool parseColour(const std::string& s, Colour& c) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    // Parsing stops at the first character that isn't a hex digit, so the end must be reached for
    // all six to be valid.
    if (r.ec != std::errc() || r.ptr != s.data() + 7) return false;
    // Each cast keeps the low eight bits: FF8C42 gives 255, then 140, then 66.
    c.r = static_cast<std::uint8_t>(v >> 16);
    c.g = static_cast<std::uint8_t>(v >> 8);
    c.b = static_cast<std::uint8_t>(v);
    return true;
}

// Rounds to hundredths of a second with a floor of 0.05: 100 points at speed 160 take 0.625, which
// becomes 0.63, and a very short stroke still gets 0.05.
double roundTime(double t) { return std::max(0.05, std::round(t * 100.0) / 100.0); }

// Holds the state of one pass over one text. run moves the result out at the end, so a Parser
// serves for a single run.
class Parser {
public:
    Parser(std::string folder, std::string path) {
        result_.category.folder = std::move(folder);
        result_.category.sourcePath = std::move(path);
    }

    ParseResult run(std::string_view text) {
        std::size_t pos = 0;
        // The <= lets a last line without a newline be read. Text that ends in a newline gives one
        // more, empty line, which does nothing.
        while (pos <= text.size() && result_.error.empty()) {
            std::size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            ++lineNo_;
            std::string err;
            if (!tokenize(text.substr(pos, nl - pos), tokens_, err)) fail(err);
            else if (!tokens_.empty()) line();
            pos = nl + 1;
        }
        // No further 'picture' line comes to close the last picture, so it is checked here.
        if (result_.error.empty()) finishPicture();
        if (result_.error.empty() && result_.category.pictures.empty()) failFile("no pictures");
        return std::move(result_);
    }

private:
    void failFile(const std::string& msg) {
        if (result_.error.empty()) result_.error = result_.category.sourcePath + ": " + msg;
    }
    // Names the file, line, picture, group and stroke that the message is about.
    void fail(const std::string& msg, int line = 0) {
        // Only the first error is kept; later calls change nothing.
        if (!result_.error.empty()) return;
        std::ostringstream s;
        s << result_.category.sourcePath << ":" << (line ? line : lineNo_) << ": ";
        if (picture_) {
            s << "picture " << picture_->name;
            if (!picture_->title.empty()) s << " \"" << picture_->title << "\"";
            if (strokeContext_ && !picture_->groups.empty()) {
                s << ", group " << picture_->groups.size();
                if (strokeNo_ > 0) s << ", stroke " << strokeNo_;
            }
            s << ": ";
        }
        s << msg;
        result_.error = s.str();
    }

    void line() {
        const std::string& cmd = tokens_[0].text;
        // Cleared for every line, so that an error in a fill or a group line does not name the
        // stroke read before it.
        strokeContext_ = false;
        if (cmd == "category") return categoryLine();
        if (cmd == "picture") return pictureLine();
        if (!picture_) return fail("'" + cmd + "' before the first 'picture'");
        if (cmd == "size") return defaultLine(defaultSize_);
        if (cmd == "speed") return defaultLine(speed_);
        if (cmd == "group") return groupLine();
        if (cmd == "fill") return fillLine();
        if (cmd == "oval" || cmd == "arc" || cmd == "line" || cmd == "curve" || cmd == "star" || cmd == "polygon")
            return strokeLine(cmd);
        fail("unknown command '" + cmd + "'");
    }

    void categoryLine() {
        if (tokens_.size() != 2 || !tokens_[1].quoted) return fail("expected: category \"Title\"");
        result_.category.title = tokens_[1].text;
    }

    void pictureLine() {
        // The previous picture is checked first. This also sets picture_ to null before the
        // push_back below, which may move the pictures and leave the pointer dangling.
        finishPicture();
        if (!result_.error.empty()) return;
        if (tokens_.size() != 4 || !tokens_[2].quoted)
            return fail("expected: picture NAME \"Title\" strokes|checkpoints");
        Picture p;
        p.name = tokens_[1].text;
        p.title = tokens_[2].text;
        p.line = lineNo_;
        for (const Picture& other : result_.category.pictures)
            if (other.name == p.name) return fail("picture " + p.name + " is defined twice");
        // The name stays text but must read as a whole number. A leading zero is refused, so 07
        // can't stand beside 7.
        double n = 0;
        if (!toNumber(tokens_[1], n) || n < 1 || n != std::floor(n) || p.name[0] == '0')
            return fail("picture names are whole numbers from 1 (the button's name)");
        if (tokens_[3].text == "strokes") p.mode = DemoMode::StrokeData;
        else if (tokens_[3].text == "checkpoints") p.mode = DemoMode::CheckpointWalk;
        else return fail("the demonstration mode is 'strokes' or 'checkpoints'");
        result_.category.pictures.push_back(std::move(p));
        picture_ = &result_.category.pictures.back();
        // Size and speed set in one picture don't carry over to the next; within a picture they
        // last across groups.
        defaultSize_ = 7.0;
        speed_ = kDefaultSpeed;
        strokeNo_ = 0;
    }

    // The new value applies to strokes read from here on, since strokeLine uses the defaults at
    // the moment it reads a stroke.
    void defaultLine(double& target) {
        double v = 0;
        if (tokens_.size() != 2 || !toNumber(tokens_[1], v) || v <= 0)
            return fail("'" + tokens_[0].text + "' takes one positive number");
        target = v;
    }

    void groupLine() {
        if (tokens_.size() != 2 || !tokens_[1].quoted) return fail("expected: group \"name\"");
        picture_->groups.push_back({tokens_[1].text, lineNo_, {}});
        strokeNo_ = 0;
    }

    void fillLine() {
        Fill f;
        f.line = lineNo_;
        // Four words are the least: the command, the colour and one X Y pair.
        if (tokens_.size() < 4 || !parseColour(tokens_[1].text, f.colour))
            return fail("expected: fill #RRGGBB X Y [X Y ...]");
        std::vector<double> nums;
        for (std::size_t i = 2; i < tokens_.size(); ++i) {
            double v = 0;
            if (!toNumber(tokens_[i], v)) return fail("'" + tokens_[i].text + "' is not a number");
            nums.push_back(v);
        }
        if (nums.size() % 2) return fail("fill seeds come in pairs X Y");
        for (std::size_t i = 0; i < nums.size(); i += 2) {
            Point p{nums[i], nums[i + 1]};
            // The edges themselves are excluded. paintPicture cuts a seed down to a pixel and
            // indexes its arrays with it unchecked, so a seed must lie inside: X 607.9 becomes
            // column 607, the last one.
            if (p.x <= 0 || p.y <= 0 || p.x >= kPictureWidth || p.y >= kPictureHeight)
                return fail("fill seed outside the 608 x 453 picture box");
            f.seeds.push_back(p);
        }
        picture_->fills.push_back(std::move(f));
    }

    // Reads "keyword number..." runs and bare numbers (the points).
    void strokeLine(const std::string& cmd) {
        if (picture_->groups.empty()) return fail("a stroke before the first 'group'");
        // Counted before anything is checked, so that an error message names this stroke.
        ++strokeNo_;
        strokeContext_ = true;
        Stroke s;
        s.line = lineNo_;
        s.size = defaultSize_;
        if (cmd == "oval") s.type = StrokeType::Oval;
        else if (cmd == "arc") s.type = StrokeType::Arc;
        else if (cmd == "line") s.type = StrokeType::Polyline;
        else s.type = StrokeType::Spline;
        // Stars and regular polygons are written by centre and radii and drawn as polylines.
        const bool shape = cmd == "star" || cmd == "polygon";
        if (shape) s.type = StrokeType::Polyline;
        // These types take no bare points. Their numbers must each follow a keyword, while a line
        // or curve treats loose numbers as points.
        const bool round = s.type == StrokeType::Oval || s.type == StrokeType::Arc || shape;
        double corners = cmd == "star" ? 5 : 0;
        bool hasAngle = false;

        // The keyword that the next number belongs to. Empty means none, and a number met then is
        // an error.
        std::string key = round ? "" : "points";
        std::vector<double> bare;
        std::vector<double> radii;
        bool hasCentre = false, hasTime = false, hasEnd = false, hasSweep = false;
        double sweep = 0;
        std::vector<double> centre;
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            double v = 0;
            if (!toNumber(tokens_[i], v)) {
                key = tokens_[i].text;
                static const char* const kKeys[] = {"size", "time", "end", "sweep", "angle", "centre", "radii", "points", "tips", "sides"};
                bool known = false;
                for (const char* k : kKeys) known = known || key == k;
                if (!known) return fail("unknown word '" + key + "' in a " + cmd + " stroke");
                if (key == "centre") hasCentre = true;
                if (key == "time") hasTime = true;
                if (key == "end") hasEnd = true;
                if (key == "sweep") hasSweep = true;
                if (key == "angle") hasAngle = true;
                if ((key == "tips" || key == "sides") && !shape) return fail("'" + key + "' belongs to stars and polygons");
                continue;
            }
            // Single-number keywords hand the following numbers back to the points.
            auto single = [&](double& target) {
                target = v;
                key = round ? "" : "points";
            };
            // The centre takes two numbers and then lets go. In a line or curve a third would
            // count as a point; in an oval it is an error. 'radii' and 'points' go on collecting
            // until another keyword.
            if (key == "centre" && centre.size() == 2) key = round ? "" : "points";
            if (key == "size") single(s.size);
            else if (key == "time") single(s.time);
            else if (key == "end") single(s.endTime);
            else if (key == "sweep") single(sweep);
            else if (key == "angle") single(s.angle);
            else if (key == "tips" || key == "sides") single(corners);
            else if (key == "centre") centre.push_back(v);
            else if (key == "radii") radii.push_back(v);
            else if (key == "points") bare.push_back(v);
            else return fail("a number without a keyword in a " + cmd + " stroke");
        }
        // Checked after the whole line is read, as the size may come from any place in it or from
        // the picture's default.
        if (s.size <= 0 || s.size > 20) return fail("size must be above 0 and at most 20");
        if (shape) {
            if (!hasCentre || centre.size() != 2) return fail("a " + cmd + " needs 'centre X Y'");
            const bool star = cmd == "star";
            if (radii.size() != (star ? 2u : 1u) || radii[0] <= 0 || (star && radii[1] <= 0))
                return fail(star ? "a star needs 'radii OUTER INNER'" : "a polygon needs 'radii R'");
            // The count is read as a double, so fractions are refused here. A star has 5 tips
            // unless told otherwise; a polygon starts at 0 and so must give its sides.
            if (corners < 3 || corners > 12 || corners != std::floor(corners))
                return fail(star ? "'tips' is a whole number from 3 to 12" : "'sides' is a whole number from 3 to 12");
            // Angles are in turns, with 0.25 pointing up. A star with 5 tips has 10 corners, outer
            // and inner in turn, each a tenth of a turn on: 0.25, 0.15, 0.05 and so on.
            const double start = hasAngle ? s.angle : 0.25;  // the first corner at the top
            const int n = static_cast<int>(corners) * (star ? 2 : 1);
            for (int i = 0; i <= n; ++i) {
                const double r = (star && i % 2) ? radii[1] : radii[0];
                const double a = 2 * std::numbers::pi * (start - static_cast<double>(i) / n);  // clockwise
                s.points.push_back({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a)});
            }
            // The last corner is a full turn from the first, but rounding in cos and sin can leave
            // a tiny gap; the copy closes the outline exactly.
            s.points.back() = s.points.front();
            // The corners already include the turn, so the angle must not be applied again. The
            // centre becomes the first point, as for lines.
            s.angle = 0;
            s.centre = s.points.front();
            if (!bare.empty()) return fail("stray numbers in a " + cmd + " stroke");
        } else if (round) {
            if (!hasCentre || centre.size() != 2) return fail("an " + cmd + " needs 'centre X Y'");
            s.centre = {centre[0], centre[1]};
            if (radii.empty() || radii.size() % 2) return fail("an " + cmd + " needs 'radii RX RY [RX RY ...]'");
            for (std::size_t i = 0; i < radii.size(); i += 2) {
                if (radii[i] <= 0 || radii[i + 1] <= 0) return fail("radii must be positive");
                // For ovals and arcs, points holds radius pairs (RX, RY), not positions.
                s.points.push_back({radii[i], radii[i + 1]});
            }
            if (!bare.empty()) return fail("stray numbers in an " + cmd + " stroke");
        } else {
            if (bare.size() % 2) return fail("points come in pairs X Y");
            for (std::size_t i = 0; i < bare.size(); i += 2) s.points.push_back({bare[i], bare[i + 1]});
            if (s.points.size() < 2) return fail("a " + cmd + " needs at least two points");
            s.centre = s.points.front();
        }
        // This needs the finished points for the length, and must come before the arc's end, which
        // is worked out from the time.
        if (!hasTime) s.time = roundTime(unitLength(s) / speed_);
        if (s.time <= 0) return fail("time must be positive");
        if (s.type == StrokeType::Arc && !shape) {
            // Equal flags mean that both were given or neither.
            if (hasEnd == hasSweep) return fail("an arc needs either 'sweep F' (part of a turn) or 'end SECONDS'");
            // The stroke's time stands for the full turn: sweep 0.75 with time 2 ends at 1.5. A
            // sweep of 1 would end at the time itself and is refused below.
            if (hasSweep) s.endTime = std::round(sweep * s.time * 100.0) / 100.0;
            if (s.endTime <= 0 || s.endTime >= s.time) return fail("an arc's end must lie between 0 and its time");
        } else if (hasEnd || hasSweep) {
            return fail("'end' and 'sweep' belong to arcs");
        }
        // Everything a pen draws must stay inside the box, with room for the line.
        const double margin = s.size + 4.0;
        // The drawn path is tested, not the given points, because a curve or an oval reaches
        // places that no number in the source names. At size 7 the margin is 11, so X must stay
        // within 11 to 597 and Y within 11 to 442.
        for (const auto& path : strokePaths(s, 0.0)) {
            for (Point p : path) {
                if (p.x < margin || p.y < margin || p.x > kPictureWidth - margin || p.y > kPictureHeight - margin) {
                    std::ostringstream m;
                    m << "the stroke leaves the picture box near (" << std::lround(p.x) << ", " << std::lround(p.y)
                      << "); keep it " << margin << " points inside 608 x 453";
                    return fail(m.str());
                }
            }
        }
        picture_->groups.back().strokes.push_back(std::move(s));
    }

    // Errors here are written directly with the line of the picture or group, because lineNo_ has
    // already moved past it. On failure picture_ stays set, which does no harm as the run then
    // stops.
    void finishPicture() {
        if (!picture_) return;
        if (picture_->groups.size() != 4) {
            std::ostringstream m;
            m << "picture " << picture_->name << " has " << picture_->groups.size() << " groups; it needs 4";
            result_.error = result_.category.sourcePath + ":" + std::to_string(picture_->line) + ": " + m.str();
            return;
        }
        for (const Group& g : picture_->groups) {
            if (g.strokes.empty()) {
                result_.error = result_.category.sourcePath + ":" + std::to_string(g.line) + ": picture " +
                                picture_->name + ", group \"" + g.name + "\" has no strokes";
                return;
            }
        }
        picture_ = nullptr;
    }

    ParseResult result_;
    // Points into result_.category.pictures, or is null when no picture is open.
    Picture* picture_ = nullptr;
    std::vector<Token> tokens_;
    int lineNo_ = 0;
    int strokeNo_ = 0;
    bool strokeContext_ = false;  // messages name the group and stroke of a stroke line
    double defaultSize_ = 7.0;
    double speed_ = kDefaultSpeed;
};

}  // namespace

ParseResult parseLessonSource(std::string_view text, std::string folder, std::string sourcePath) {
    return Parser(std::move(folder), std::move(sourcePath)).run(text);
}

ParseResult parseLessonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Takes the folder from the file name up to its first dot: "lessons/abc3.lesson" gives "abc3".
    // With no slash in the path, find_last_of returns npos, and adding 1 wraps to 0, so the whole
    // path is used.
    std::string folder = path.substr(path.find_last_of('/') + 1);
    folder = folder.substr(0, folder.find('.'));
    if (!in) {
        ParseResult r;
        r.error = path + ": cannot be read";
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseLessonSource(ss.str(), folder, path);
}

}  // namespace content
