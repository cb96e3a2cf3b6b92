/*
 * Checks how command line arguments and the text of --open turn into settings, and which words an
 * error must hold. parseCommandLine() gets the arguments without the program name and returns the
 * options and an error together, with ok() telling which one counts. parseStartScreen() returns an
 * optional and writes its message into a string the caller passes in. Both are run over tables of
 * cases, and error messages are matched by a fragment, so the wording around it may change.
 */
#include <gtest/gtest.h>

#include "game/app/StartScreen.h"
#include "platform/sdl/CommandLine.h"

using platform::parseCommandLine;

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    platform::ParsedOptions p = parseCommandLine({"--headless", "--fast", "--script", "a.script", "--out=shots",
                                                  "--data-dir", "/tmp/d", "--resources=res", "--size", "800x600",
                                                  "--seed=42", "--open", "menu", "--verbose"});
    ASSERT_TRUE(p.ok()) << p.error;
    const platform::Options& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.script, "a.script");
    EXPECT_EQ(o.out, "shots");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.open, "menu");
    EXPECT_TRUE(o.verbose);
    // --version answers alone, whatever else the line holds, as --help does.
    platform::ParsedOptions version = parseCommandLine({"--fast", "--version"});
    ASSERT_TRUE(version.ok()) << version.error;
    EXPECT_TRUE(version.options.version);

    platform::ParsedOptions defaults = parseCommandLine({});
    ASSERT_TRUE(defaults.ok());
    EXPECT_FALSE(defaults.options.headless);
    // Width and seed are optionals: no value means the option was not given, which a plain number
    // could not express.
    EXPECT_FALSE(defaults.options.width.has_value());
    EXPECT_FALSE(defaults.options.seed.has_value());
    EXPECT_FALSE(defaults.options.kiosk);
    EXPECT_TRUE(parseCommandLine({"--kiosk"}).options.kiosk);
}

TEST(CommandLineTest, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An empty value after = counts as missing. 0x600 is a width of 0 and a height of 600, not a
    // hexadecimal number. 4294967296 is 2 to the power 32, one more than a 32-bit unsigned seed
    // can hold; the last line of this test accepts 4294967295.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--headless", "--script="}, "--script needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--kiosk=on"}, "--kiosk takes no value"},
        {{"--size", "800"}, "WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "each side"},
        {{"--size", "800x-6"}, "each side"},
        {{"--size", "99999x600"}, "each side"},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--seed", "12ab"}, "--seed takes"},
        {{"--fast"}, "--fast needs --headless"},
        {{"--script", "a"}, "--script needs --headless"},
        {{"--open", "menu", "--view", "a.csb"}, "exclude each other"},
    };
    for (const Case& c : cases) {
        platform::ParsedOptions p = parseCommandLine(c.args);
        ASSERT_FALSE(p.ok()) << c.args.front();
        EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
    }
    EXPECT_TRUE(parseCommandLine({"--seed", "4294967295"}).ok());
}

TEST(StartScreenTest, ParsesEveryScreenAndRefusesBadArguments) {
    using K = game::StartScreen::Kind;
    std::string error;
    struct Good {
        const char* text;
        K kind;
        const char* mode;
        const char* category;
        const char* picture;
    };
    // The part before the colon picks the kind. For selector the rest is the mode; for the picture
    // screens it splits at the slash, so lesson:classification1/05 gives category classification1
    // and picture 05. Fields a screen does not use stay empty.
    const Good good[] = {
        {"menu", K::Menu, "", "", ""},
        {"logo", K::Logo, "", "", ""},
        {"draw", K::Draw, "", "", ""},
        {"gallery", K::Gallery, "", "", ""},
        {"more", K::More, "", "", ""},
        {"more-vertical", K::MoreVertical, "", "", ""},
        {"selector:3", K::Selector, "3", "", ""},
        {"lesson:classification1/05", K::Lesson, "", "classification1", "05"},
        {"demo:classification6/sun", K::Demo, "", "classification6", "sun"},
        {"trace:classification2/a b", K::Trace, "", "classification2", "a b"},
        {"colour:classification4/cat", K::Colour, "", "classification4", "cat"},
    };
    for (const Good& g : good) {
        auto s = game::parseStartScreen(g.text, error);
        ASSERT_TRUE(s.has_value()) << g.text << ": " << error;
        EXPECT_EQ(s->kind, g.kind) << g.text;
        EXPECT_EQ(s->mode, g.mode);
        EXPECT_EQ(s->category, g.category);
        EXPECT_EQ(s->picture, g.picture);
    }
    // Refused are unknown names, a missing or empty part, a mode or category outside the known
    // ones, and pictures with .. in them, even where the rest is valid.
    for (const char* bad : {"", "menus", "selector", "selector:4", "lesson:classification1",
                            "lesson:classification7/05", "lesson:classification1/", "lesson:classification1/../x",
                            "colour:classification1/..", "demo:/05", "trace:classificationX/05"}) {
        // Cleared so that the message found below comes from this call, not an earlier one.
        error.clear();
        EXPECT_FALSE(game::parseStartScreen(bad, error).has_value()) << bad;
        EXPECT_NE(error.find("--open"), std::string::npos) << bad;
    }
}
