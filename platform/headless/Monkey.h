// The monkey: seeded random input over the running game, for robustness runs.
//
// Every event is one of: a tap or a drag on a control of the running scene (a visible,
// enabled button or menu item; a drag across a list, scroll or page view), a free tap
// or drag anywhere, a finger held down for a while, the Back key, a trip to the
// background and back, a short or a long wait. Controls are found in the running
// scene's node tree, the same tree a state file describes, so the monkey follows the
// game from screen to screen. The same seed plays the same events on every machine.
//
// After every event the monkey checks that the frame loop advanced (unless the game is
// in the background or has ended) and that the writable folder changed only in the
// ways the game may change it: settings written, new numbered pictures ("N.png"), and
// numbered pictures removed while the gallery runs (or fades out). An existing picture that changes,
// or any other file that appears, changes or goes, fails the run at once.
//
// The run ends after the given count of events, at the first fault, or when the game
// ends itself (the exit dialog); the report says which.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace platform {

class ScriptTarget;

struct MonkeyOptions {
    std::uint32_t seed = 1;
    long events = 1000;
    // The class of the screen on which removing numbered pictures is expected.
    std::string galleryClass = "ScreenshotShows";
};

struct MonkeyReport {
    long events = 0;                  // events played
    unsigned long frames = 0;         // frames run
    std::set<std::string> screens;    // screens reached (their first layer's class)
    int saves = 0;                    // numbered pictures that appeared
    int deletes = 0;                  // numbered pictures that went (in the gallery)
    int settingsWrites = 0;           // times the settings file changed
    bool ended = false;               // the game ended itself before the last event
    std::string fault;                // empty: no fault
    std::map<std::string, long> eventCounts;  // per kind of event
};

// The monkey's random numbers: splitmix64. Its state starts from the seed passed through
// the same mixer, so nearby seeds (a run's launches take seeds one after another) give
// unrelated streams rather than one stream shifted by a step. The same seed gives the
// same stream on every platform and library.
class MonkeyRandom {
public:
    explicit MonkeyRandom(std::uint64_t seed);
    std::uint64_t next();
    // In [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t state_;
};

// When numbered pictures may go: while the gallery runs and for a grace of game frames
// after (its delete fires after a short blink, and a child who leaves at once sees it
// happen during the cross-fade away). The folder is looked at after each event, and an
// event (a long drag, a wait) may run past the grace's end: so on the grace's last frame
// the pictures still there are noted, and those gone by then count as the gallery's.
// Frames are the game's (the stage's count): a trip to the background does not eat the
// grace.
class GalleryGrace {
public:
    static constexpr unsigned long kFrames = 90;  // the cross-fade (1 s) and some to spare

    void startEvent() { atEnd_.reset(); }
    // After every frame; `pictures` lists the numbered pictures there now (called once a grace).
    void frame(unsigned long gameFrame, bool galleryRuns, const std::function<std::set<std::string>()>& pictures);
    // Whether the picture, gone since the last event, may have gone through the gallery.
    bool mayHaveGone(const std::string& name, unsigned long gameFrame) const;

private:
    unsigned long lastGalleryFrame_ = 0;  // 0: the gallery never ran
    std::optional<std::set<std::string>> atEnd_;  // the pictures there at the grace's end, in this event
};

// The screen's name: the class of the scene's first layer, else the scene's own class.
std::string screenName(const engine::Node* scene);

class Monkey {
public:
    Monkey(engine::Engine& engine, ScriptTarget& target, MonkeyOptions options);
    MonkeyReport run();

private:
    struct Folder;
    void playOne();
    void frames(long n);
    bool checkFolder();
    float uniform(float low, float high);
    int pick(int count);

    engine::Engine& engine_;
    ScriptTarget& target_;
    MonkeyOptions options_;
    MonkeyReport report_;
    MonkeyRandom random_;
    std::map<std::string, std::uint64_t> files_;  // name -> size, after the last event
    std::map<std::string, std::int64_t> stamps_;  // name -> modification time (ns)
    GalleryGrace galleryGrace_;
};

// One line of text: "events=... frames=... screens=A,B saves=... deletes=... ended=0|1 fault=..."
std::string formatMonkeyReport(const MonkeyReport& report);

}  // namespace platform
