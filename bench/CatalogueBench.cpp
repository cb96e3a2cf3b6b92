// Catalogue benchmark: the more-games screens with the largest catalogue a file may hold
// (kit::kMaxCatalogueEntries entries in each of the three files, every name at the
// longest length), timed from the factory call to the end of the first drawn frame
// (glFinish), beside the same screens with nine entries a file; and the layout of one
// label against the length of its text (a long word wrapped at the card's line width),
// whose time per character stays flat when the layout is linear. Median and worst of
// the runs. Prints one JSON object (and writes it to --out FILE).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/kit/CH.h"
#include "game/kit/CatalogueFile.h"
#include "game/kit/MoreScene.h"
#include "game/kit/MoreScene_Date.h"
#include "game/kit/MoreScene_Vertical.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRuns = 10;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
    double median = 0, worst = 0;
};

Summary summarise(std::vector<double> t) {
    Summary s;
    if (t.empty()) return s;
    std::sort(t.begin(), t.end());
    s.median = t[t.size() / 2];
    s.worst = t.back();
    return s;
}

std::string json(const Summary& s) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "{\"median_ms\": %.3f, \"worst_ms\": %.3f}", s.median, s.worst);
    return buf;
}

// `n` entries whose names are `nameLength` characters long, read as a catalogue file is.
std::vector<std::unique_ptr<kit::game>> entries(int n, std::size_t nameLength) {
    std::string json = R"({"games": [)";
    for (int i = 0; i < n; ++i) {
        std::string name = "Puppy and Kitten Bath Time " + std::to_string(i) + " ";
        while (name.size() < nameLength) name += name;
        name.resize(nameLength);
        json += std::string(i ? "," : "") + R"({"id": ")" + std::to_string(i + 1) + R"(", "name_en": ")" + name +
                R"(", "file": "Icons/)" + std::to_string(i % 9 + 1) + R"(.png", "url_i": "https://example.com/)" +
                std::to_string(i) + "\"}";
    }
    kit::CatalogueContents c = kit::readCatalogueText(CH::Encode(json + "]}"));
    return std::move(c.entries);
}

class Bench {
public:
    explicit Bench(bench::GameRun& game) : game_(game), engine_(game.engine()) {}

    void frame() { game_.frame(kStep); }

    // The holder filled with `n` entries a list (names of `nameLength` characters).
    void fill(int n, std::size_t nameLength) {
        MoreScene_Date::purgeInstance();
        MoreScene_Date* data = MoreScene_Date::getInstance();
        owned_.clear();
        std::vector<kit::game*> all;
        std::vector<kit::game*> lists[3];
        for (auto& list : lists) {
            for (auto& e : entries(n, nameLength)) {
                list.push_back(e.get());
                all.push_back(e.get());
                owned_.push_back(std::move(e));
            }
        }
        data->setChildrenGame_V(lists[0]);
        data->setYoungChildrenLearn_V(lists[1]);
        data->setPuzzleGames_V(lists[2]);
        data->setAllGame_V(all);
    }

    Summary open(const std::function<engine::Scene*()>& make) {
        std::vector<double> t;
        for (int i = 0; i < kRuns; ++i) {
            const auto t0 = Clock::now();
            engine_.stage().replaceScene(make());
            frame();
            glFinish();
            t.push_back(ms(Clock::now() - t0));
        }
        return summarise(t);
    }

    // One label of `length` letters wrapped at 150 points, laid out and drawn.
    static Summary label(std::size_t length) {
        const std::string text(length, 'w');
        std::vector<double> t;
        for (int i = 0; i < kRuns; ++i) {
            const auto t0 = Clock::now();
            engine::RefPtr<engine::Label> l(engine::Label::create(text, "MoreGames/msyh.ttf", 18, 150));
            t.push_back(ms(Clock::now() - t0));
        }
        return summarise(t);
    }

private:
    bench::GameRun& game_;
    engine::Engine& engine_;
    std::vector<std::unique_ptr<kit::game>> owned_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string outFile = bench::outFileArgument(argc, argv);
    const std::string load = bench::loadAverageText();
    bench::GameRun game("catalogue-bench", "menu");
    if (!game.ok()) return 1;
    Bench b(game);
    for (int i = 0; i < 30; ++i) b.frame();

    auto landscape = [] { return static_cast<engine::Scene*>(MoreScene::create()); };
    auto portrait = [] { return static_cast<engine::Scene*>(MoreScene_Vertical::create()); };
    b.fill(9, 20);
    const Summary smallLandscape = b.open(landscape);
    const Summary smallPortrait = b.open(portrait);
    b.fill(kit::kMaxCatalogueEntries, kit::kMaxCatalogueNameLength);
    const Summary largestLandscape = b.open(landscape);
    const Summary largestPortrait = b.open(portrait);

    std::string labels;
    for (std::size_t length : {1000u, 2000u, 4000u, 8000u, 16000u, 30000u}) {
        const Summary s = Bench::label(length);
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s    {\"characters\": %zu, \"layout\": %s, \"us_per_character\": %.3f}",
                      labels.empty() ? "" : ",\n", length, json(s).c_str(), s.median * 1000.0 / static_cast<double>(length));
        labels += buf;
    }

    std::string out = "{\n  \"renderer\": \"" + std::string(bench::glRendererName()) +
                      "\",\n  \"load_average_at_start\": " + load + ",\n";
    out += "  \"budget_ms\": {\"open\": 500},\n";
    out += "  \"entries_per_file\": {\"small\": 9, \"largest\": " + std::to_string(kit::kMaxCatalogueEntries) +
           ", \"name_characters\": " + std::to_string(kit::kMaxCatalogueNameLength) + "},\n";
    out += "  \"landscape_open\": {\"small\": " + json(smallLandscape) + ", \"largest\": " + json(largestLandscape) + "},\n";
    out += "  \"portrait_open\": {\"small\": " + json(smallPortrait) + ", \"largest\": " + json(largestPortrait) + "},\n";
    out += "  \"label_layout_by_length\": [\n" + labels + "\n  ]\n}\n";
    bench::writeResult(out, outFile);
    MoreScene_Date::purgeInstance();
    return 0;
}
