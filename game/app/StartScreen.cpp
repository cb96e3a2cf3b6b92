/*
 * Turns the text of --open into a StartScreen and holds the launch overrides shared by the
 * process. The parser tries the bare names first, then splits the text at its first colon and
 * checks the argument before storing it. A failure gives null and a message that quotes the whole
 * text; on success the error string is left untouched.
 */
#include "game/app/StartScreen.h"

#include <array>
#include <utility>

namespace game {
namespace {

// The length is tested first, so back() is not reached on an empty view. "classification3" passes;
// "classification7" and "classification12" do not.
bool isCategory(std::string_view s) {
    constexpr std::string_view prefix = "classification";
    return s.size() == prefix.size() + 1 && s.substr(0, prefix.size()) == prefix && s.back() >= '1' && s.back() <= '6';
}

// A picture name reaches resource paths: one plain path component only.
bool isPictureName(std::string_view s) {
    if (s.empty() || s.size() > 64 || s == "." || s == "..") return false;
    // Plain char may be signed, so without the cast a byte from 0x80 up would compare as negative
    // and a UTF-8 name would be refused.
    for (char c : s)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

LaunchOverrides& launchOverrides() {
    static LaunchOverrides overrides;
    return overrides;
}

std::optional<StartScreen> parseStartScreen(std::string_view text, std::string& error) {
    using K = StartScreen::Kind;
    static constexpr std::array<std::pair<std::string_view, K>, 6> plain{{
        {"logo", K::Logo}, {"menu", K::Menu}, {"draw", K::Draw},
        {"gallery", K::Gallery}, {"more", K::More}, {"more-vertical", K::MoreVertical},
    }};
    static constexpr std::array<std::pair<std::string_view, K>, 4> withPicture{{
        {"lesson", K::Lesson}, {"demo", K::Demo}, {"trace", K::Trace}, {"colour", K::Colour},
    }};

    StartScreen screen;
    // The whole text has to match, so "menu:1" passes through here and ends as an unknown screen.
    for (auto [name, kind] : plain) {
        if (text == name) {
            screen.kind = kind;
            return screen;
        }
    }
    // Without a colon the head is the whole text and the argument is empty, so a bare "lesson"
    // gets the message about its argument.
    const std::size_t colon = text.find(':');
    const std::string_view head = text.substr(0, colon);
    const std::string_view arg = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);

    if (head == "selector") {
        if (arg != "1" && arg != "2" && arg != "3") {
            error = "--open selector:MODE takes the mode 1, 2 or 3, got '" + std::string(text) + "'";
            return std::nullopt;
        }
        screen.kind = K::Selector;
        screen.mode = std::string(arg);
        return screen;
    }
    for (auto [name, kind] : withPicture) {
        if (head != name) continue;
        // "lesson:classification2/cat" splits into "classification2" and "cat". A second slash
        // stays in the picture part, where isPictureName refuses it; with no slash the picture is
        // empty and refused too.
        const std::size_t slash = arg.find('/');
        const std::string_view category = arg.substr(0, slash);
        const std::string_view picture = slash == std::string_view::npos ? std::string_view() : arg.substr(slash + 1);
        if (!isCategory(category) || !isPictureName(picture)) {
            error = "--open " + std::string(name) + ":CAT/NAME takes a category classification1 to classification6 "
                    "and a picture name, got '" + std::string(text) + "'";
            return std::nullopt;
        }
        screen.kind = kind;
        screen.category = std::string(category);
        screen.picture = std::string(picture);
        return screen;
    }
    error = "--open: unknown screen '" + std::string(text) +
            "' (menu, logo, selector:MODE, lesson:CAT/NAME, demo:CAT/NAME, trace:CAT/NAME, colour:CAT/NAME, "
            "draw, gallery, more, more-vertical)";
    return std::nullopt;
}

}  // namespace game
