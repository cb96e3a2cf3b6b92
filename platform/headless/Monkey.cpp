/*
 * Plays random input on the running game and watches that its screens and its writable folder stay
 * in order. After one first frame and a baseline listing of the folder, each event is drawn from a
 * seeded generator, sent to the ScriptTarget as touches, keys or pauses, and followed by a folder
 * comparison. Every frame has to go through Monkey::frames, because the rule that excuses deleted
 * pictures counts frames since the gallery was last on screen. The first fault ends the run and is
 * returned in the report with the number of its event.
 */
#include "platform/headless/Monkey.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "platform/headless/ScriptPlayer.h"
#include "platform/headless/StateFile.h"
#include "platform/sdl/NodeNames.h"

namespace platform {
namespace {

// Edges in canvas points with y growing upwards. After worldBox a width of zero marks a box that
// cannot be touched; its height then means nothing.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The node's content rectangle in canvas points, clipped to the canvas; empty boxes
// (off screen, zero size) come back with no width.
Box worldBox(const engine::Node& node, engine::Size canvas) {
    const engine::Size s = node.contentSize();
    // All four corners are converted, because a rotated or mirrored node can have any of them as
    // its leftmost or lowest; the box is the upright rectangle around them.
    const engine::Vec2 corners[4] = {node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({s.width, 0}),
                                     node.convertToWorldSpace({0, s.height}),
                                     node.convertToWorldSpace({s.width, s.height})};
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vec2& c : corners) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.bottom = std::min(b.bottom, c.y);
        b.top = std::max(b.top, c.y);
    }
    b.left = std::max(b.left, 0.0f);
    b.bottom = std::max(b.bottom, 0.0f);
    b.right = std::min(b.right, canvas.width);
    b.top = std::min(b.top, canvas.height);
    // Clipping can leave a node beyond the edge with right below left: on a canvas 480 wide, a
    // node from 500 to 600 becomes left 500, right 480. That, and anything thinner than one point,
    // is folded to width 0, which is what findControls tests.
    if (b.right - b.left < 1.0f || b.top - b.bottom < 1.0f) b.right = b.left;
    return b;
}

struct Controls {
    std::vector<Box> taps;     // buttons and menu items that take a touch now
    std::vector<Box> scrolls;  // lists, scroll views and page views
};

// Collects boxes by value rather than node pointers, since the frames an event plays may destroy
// the nodes. A disabled button or menu item lands in neither list, and a null scene gives two
// empty lists.
Controls findControls(engine::Node* scene, engine::Size canvas) {
    Controls out;
    if (!scene) return out;
    std::vector<engine::Node*> nodes;
    scene->collectFrontToBack(nodes);
    for (const engine::Node* n : nodes) {
        bool tap = false, scroll = false;
        if (const auto* b = dynamic_cast<const engine::Button*>(n)) tap = b->isEnabled() && b->isTouchEnabled();
        else if (const auto* m = dynamic_cast<const engine::MenuImageItem*>(n)) tap = m->isEnabled();
        else if (dynamic_cast<const engine::ScrollView*>(n) || dynamic_cast<const engine::PageView*>(n)) scroll = true;
        if (!tap && !scroll) continue;
        const Box box = worldBox(*n, canvas);
        if (box.width() <= 0.0f) continue;
        (tap ? out.taps : out.scrolls).push_back(box);
    }
    return out;
}

// "12.png" and the like: the names of saved pictures.
bool isNumberedPicture(const std::string& name) {
    constexpr std::string_view suffix = ".png";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // Numbers start at 1 and carry no leading zero, so "12.png" passes while "0.png", "012.png"
    // and a bare ".png" do not. A file refused here counts as unexpected in checkFolder.
    if (name[0] == '0') return false;
    for (std::size_t i = 0; i + suffix.size() < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// "N.strokes" -> "N.png", the picture whose strokes it keeps; empty for any other name.
std::string pictureOfStrokes(const std::string& name) {
    constexpr std::string_view suffix = ".strokes";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    const std::string picture = name.substr(0, name.size() - suffix.size()) + ".png";
    return isNumberedPicture(picture) ? picture : std::string();
}

// Ticks of the file clock, good only for comparing with each other. A failed query gives -1, so a
// file that cannot be queried twice running looks unchanged unless its size differs.
std::int64_t modificationTime(const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(t.time_since_epoch().count());
}

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// The splitmix64 finaliser. Both multipliers are odd and each shift step can be undone, so
// different inputs never give the same output; the unsigned overflow is intended.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Must be called for each game frame: the listing is taken only on the one frame equal to
// lastGalleryFrame_ + kFrames, and a skipped call would lose it. `pictures` is a callback so that
// the folder is read on that frame alone. A lastGalleryFrame_ of 0 means the gallery has not been
// seen yet.
void GalleryGrace::frame(unsigned long gameFrame, bool galleryRuns,
                         const std::function<std::set<std::string>()>& pictures) {
    if (galleryRuns) lastGalleryFrame_ = gameFrame;
    else if (lastGalleryFrame_ > 0 && !atEnd_ && gameFrame == lastGalleryFrame_ + kFrames) atEnd_ = pictures();
}

// Says whether a missing picture may be put down to the gallery. Up to kFrames after the gallery's
// last frame any picture may go. Later, only one already absent from the listing taken when that
// time ran out is excused: if 3.png was still in it and is missing now, it went too late.
bool GalleryGrace::mayHaveGone(const std::string& name, unsigned long gameFrame) const {
    if (lastGalleryFrame_ == 0) return false;
    if (gameFrame - lastGalleryFrame_ <= kFrames) return true;
    return atEnd_ && !atEnd_->count(name);
}

// Mixing the seed keeps neighbouring seeds such as 1 and 2 from starting at neighbouring states,
// and adding kGolden first keeps seed 0 from starting at state 0, which mix leaves as it is.
MonkeyRandom::MonkeyRandom(std::uint64_t seed) : state_(mix(seed + kGolden)) {}

// The step is odd, so the state passes through all 2^64 values before it repeats.
std::uint64_t MonkeyRandom::next() {
    state_ += kGolden;
    return mix(state_);
}

// The name is compared with options_.galleryClass and recorded in the report. A class derived from
// ColorLayer counts as a real screen, because its class name differs; a plain ColorLayer is used
// only when no better layer follows, and a scene without layers yields its own class name.
std::string screenName(const engine::Node* scene) {
    if (!scene) return "none";
    // A screen that is its own scene class names itself; otherwise its first layer
    // that is more than a coloured background does.
    if (const std::string own = nodeClassName(*scene); own != "Scene") return own;
    const engine::Node* fallback = nullptr;
    for (const engine::Node* child : scene->children()) {
        if (!dynamic_cast<const engine::Layer*>(child)) continue;
        if (!dynamic_cast<const engine::ColorLayer*>(child) || nodeClassName(*child) != "ColorLayer")
            return nodeClassName(*child);
        if (!fallback) fallback = child;
    }
    return nodeClassName(fallback ? *fallback : *scene);
}

// random_ is seeded from the member options_, so options_ has to be declared before random_:
// members are initialised in the order of their declaration.
Monkey::Monkey(engine::Engine& engine, ScriptTarget& target, MonkeyOptions options)
    : engine_(engine), target_(target), options_(std::move(options)), random_(options_.seed) {}

float Monkey::uniform(float low, float high) { return low + static_cast<float>(random_.unit()) * (high - low); }

// An index from 0 to count - 1; the min covers uniform returning its upper end. count must be at
// least 1, since 0 would give -1, so callers test their lists for emptiness first.
int Monkey::pick(int count) { return std::min(count - 1, static_cast<int>(uniform(0.0f, static_cast<float>(count)))); }

// The only way this class runs a frame. Calling target_.runFrame() directly would leave the frame
// out of the report and could skip the frame on which galleryGrace_ takes its listing.
void Monkey::frames(long n) {
    for (long i = 0; i < n; ++i) {
        target_.runFrame();
        ++report_.frames;
        galleryGrace_.frame(engine_.stage().frameCount(),
                            screenName(engine_.stage().runningScene()) == options_.galleryClass, [this] {
                                std::set<std::string> pictures;
                                if (engine::FileSystem* files = engine_.services().files)
                                    for (const engine::WritableFileInfo& f : files->listWritableFiles())
                                        if (isNumberedPicture(f.name)) pictures.insert(f.name);
                                return pictures;
                            });
    }
}

// Compares the folder with files_ and stamps_, the state at the last check that passed. New or
// changed files are judged first, then missing ones; false means report_.fault holds the reason.
bool Monkey::checkFolder() {
    engine::FileSystem* files = engine_.services().files;
    if (!files) return true;
    const std::string folder = files->writablePath();
    const std::string settingsName =
        engine_.services().settings ? std::filesystem::path(engine_.services().settings->filePath()).filename().string()
                                    : std::string("settings.json");
    std::map<std::string, std::uint64_t> now;
    std::map<std::string, std::int64_t> stamps;
    for (const engine::WritableFileInfo& f : files->listWritableFiles()) {
        now[f.name] = f.size;
        stamps[f.name] = modificationTime(folder + f.name);
    }
    auto fail = [this](std::string why) {
        report_.fault = std::move(why);
        return false;
    };
    for (const auto& [name, size] : now) {
        const auto before = files_.find(name);
        // The time stamp catches a rewrite that keeps the size. A new name is settled by the first
        // test, so stamps_ is not asked for an entry it lacks.
        const bool changed = before == files_.end() || before->second != size || stamps_[name] != stamps[name];
        if (!changed) continue;
        if (name == settingsName || name == settingsName + ".bak") {
            // Counts checks that found the settings changed, not single writes: three writes
            // within one event add one.
            if (name == settingsName) ++report_.settingsWrites;
            continue;
        }
        if (isNumberedPicture(name)) {
            // A saved picture is written once. If 3.png was known with 900 bytes and now has 950,
            // that is a fault, whichever screen is running.
            if (before != files_.end()) return fail("the saved picture " + name + " was overwritten");
            ++report_.saves;
            continue;
        }
        // A picture's strokes come with it: written beside a new picture only.
        if (const std::string picture = pictureOfStrokes(name); !picture.empty() && now.count(picture)) {
            // Passes when either the strokes or their picture is new since the last check. With
            // 7.strokes left over and 7.png just saved, the change is fine; with both already
            // known it is a fault.
            if (before == files_.end() || !files_.count(picture)) continue;
            return fail("the strokes " + name + " of an older picture were overwritten");
        }
        return fail(std::string("unexpected file ") + (before == files_.end() ? "appeared" : "changed") +
                    " in the writable folder: " + name);
    }
    for (const auto& [name, size] : files_) {
        if (now.count(name)) continue;
        if (isNumberedPicture(name) && galleryGrace_.mayHaveGone(name, engine_.stage().frameCount())) {
            ++report_.deletes;
            continue;
        }
        // Strokes go with their picture, or before a new picture of their number.
        if (const std::string picture = pictureOfStrokes(name);
            !picture.empty() && (!now.count(picture) || !files_.count(picture)))
            continue;
        return fail("a file went from the writable folder" +
                    std::string(isNumberedPicture(name) ? " outside the gallery: " : ": ") + name);
    }
    // Replaced only after both loops passed, so the next check reports just what later events did.
    files_ = std::move(now);
    stamps_ = std::move(stamps);
    return true;
}

// Plays one event, running at least one frame whichever kind is drawn; run() relies on that to
// notice a stopped frame loop. The controls are looked up once, so a touch may land where a
// control no longer is.
void Monkey::playOne() {
    engine::Stage& stage = engine_.stage();
    const engine::Size canvas = stage.designResolution();
    const Controls controls = findControls(stage.runningScene(), canvas);
    auto anywhere = [&] { return engine::Vec2(uniform(0, canvas.width), uniform(0, canvas.height)); };
    auto inside = [&](const Box& b) {
        // Mostly near the middle, where a child aims; sometimes at the edge.
        const float spread = uniform(0, 1) < 0.8f ? 0.3f : 0.5f;
        return engine::Vec2(b.left + b.width() * uniform(0.5f - spread, 0.5f + spread),
                            b.bottom + b.height() * uniform(0.5f - spread, 0.5f + spread));
    };
    auto count = [this](const char* kind) { ++report_.eventCounts[kind]; };
    // Runs one frame per step, so the game sees the finger move gradually. The release repeats the
    // last step's position, which needs pathSteps to return at least one point.
    auto drag = [&](std::vector<engine::Vec2> points, float seconds) {
        const std::vector<engine::Vec2> steps = pathSteps(points, seconds);
        target_.touchDown(points.front());
        frames(1);
        for (const engine::Vec2& p : steps) {
            target_.touchMove(p);
            frames(1);
        }
        target_.touchUp(steps.back());
        frames(1);
    };

    // The limits are cumulative percentages, and a kind without a control to act on falls through
    // to the next. With taps and scrolls present, tap-free gets 55 to 67, or 12 percent; with
    // neither it gets everything below 67.
    const float roll = uniform(0, 100);
    if (roll < 45 && !controls.taps.empty()) {
        count("tap-control");
        const engine::Vec2 p = inside(controls.taps[static_cast<std::size_t>(pick(static_cast<int>(controls.taps.size())))]);
        target_.touchDown(p);
        frames(1);
        target_.touchUp(p);
        frames(1 + pick(20));
    } else if (roll < 55 && !controls.scrolls.empty()) {
        count("drag-list");
        const Box& b = controls.scrolls[static_cast<std::size_t>(pick(static_cast<int>(controls.scrolls.size())))];
        const engine::Vec2 from = inside(b);
        const bool sideways = uniform(0, 1) < 0.5f;
        // The sign picks the direction and the length is at most 0.9 of the box, so a list 400
        // wide is dragged up to 360 points either way, possibly past its edge.
        const float reach = (sideways ? b.width() : b.height()) * uniform(-0.9f, 0.9f);
        const engine::Vec2 to = sideways ? engine::Vec2(from.x + reach, from.y) : engine::Vec2(from.x, from.y + reach);
        drag({from, to}, uniform(0.05f, 0.6f));
    } else if (roll < 67) {
        count("tap-free");
        const engine::Vec2 p = anywhere();
        target_.touchDown(p);
        frames(1);
        target_.touchUp(p);
        frames(1);
    } else if (roll < 79) {
        count("drag-free");
        std::vector<engine::Vec2> points;
        const int n = 2 + pick(5);
        for (int i = 0; i < n; ++i) points.push_back(anywhere());
        drag(points, uniform(0.05f, 1.5f));
    } else if (roll < 83) {
        count("hold");
        const engine::Vec2 p = controls.taps.empty() || uniform(0, 1) < 0.5f
                                   ? anywhere()
                                   : inside(controls.taps[static_cast<std::size_t>(pick(static_cast<int>(controls.taps.size())))]);
        target_.touchDown(p);
        // 10 to 119 frames, up to about two seconds at 60 frames a second.
        frames(10 + pick(110));
        target_.touchUp(p);
        frames(1);
    } else if (roll < 88) {
        count("back");
        target_.backKey();
        frames(1 + pick(10));
    } else if (roll < 91) {
        count("background");
        // Frames run while the game is in the background too, and the return belongs to the same
        // event, so the next one starts in the foreground.
        target_.enterBackground();
        frames(1 + pick(30));
        target_.enterForeground();
        frames(1);
    } else if (roll < 98) {
        count("wait");
        frames(1 + pick(60));
    } else {
        count("long-wait");
        // 120 to 599 frames, about 2 to 10 seconds at 60 a second, long enough for slow timers to
        // fire without input.
        frames(120 + pick(480));
    }
}

MonkeyReport Monkey::run() {
    engine::Stage& stage = engine_.stage();
    // Runs before the folder is listed, so files written during launch or this frame belong to the
    // baseline and are not taken for the work of an event.
    frames(1);
    report_.screens.insert(screenName(stage.runningScene()));
    if (engine::FileSystem* files = engine_.services().files) {
        const std::string folder = files->writablePath();
        for (const engine::WritableFileInfo& f : files->listWritableFiles()) {
            files_[f.name] = f.size;
            stamps_[f.name] = modificationTime(folder + f.name);
        }
    }
    while (report_.events < options_.events) {
        if (stage.hasEnded()) {
            report_.ended = true;
            break;
        }
        const unsigned long before = stage.frameCount();
        galleryGrace_.startEvent();
        playOne();
        ++report_.events;
        // A stage that has ended may stop counting, so only one still running is faulted for
        // standing still.
        if (!stage.hasEnded() && stage.frameCount() == before) {
            report_.fault = "the frame loop stopped advancing (event " + std::to_string(report_.events) + ")";
            break;
        }
        // A cross-fade is the way between two screens, not a screen.
        if (const std::string screen = screenName(stage.runningScene()); screen.rfind("Transition", 0) != 0)
            report_.screens.insert(screen);
        if (!checkFolder()) {
            report_.fault += " (event " + std::to_string(report_.events) + ")";
            break;
        }
    }
    return report_;
}

// Builds one line of key=value fields with commas inside the lists. The fault stands last because
// its text contains spaces; "none" means the run found nothing.
std::string formatMonkeyReport(const MonkeyReport& r) {
    std::string screens;
    for (const std::string& s : r.screens) screens += (screens.empty() ? "" : ",") + s;
    std::string kinds;
    for (const auto& [kind, n] : r.eventCounts) kinds += (kinds.empty() ? "" : ",") + kind + ":" + std::to_string(n);
    return "monkey: events=" + std::to_string(r.events) + " frames=" + std::to_string(r.frames) +
           " screens=" + screens + " saves=" + std::to_string(r.saves) + " deletes=" + std::to_string(r.deletes) +
           " settings-writes=" + std::to_string(r.settingsWrites) + " ended=" + (r.ended ? "1" : "0") +
           " kinds=" + kinds + " fault=" + (r.fault.empty() ? "none" : r.fault);
}

}  // namespace platform
