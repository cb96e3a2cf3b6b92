/*
 * Reads the lesson sources into categories and turns each picture into its data files and PNG
 * images. loadCategories parses the sources; buildLessons then spreads the pictures over threads,
 * each calling buildPicture, which works out a picture's ink once and draws its images from that.
 * Errors travel as strings, with an empty one meaning success. The threads share the job list, a
 * counter and a mutex-guarded error list.
 */
#include "content/builder/lessons/LessonBuilder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "content/builder/common/Output.h"
#include "content/builder/lessons/Checkpoints.h"
#include "content/builder/lessons/LessonParser.h"
#include "content/builder/lessons/StrokeDataFile.h"
#include "lesson-format/PenWidths.h"

namespace content {
namespace {

const Colour kWhite{255, 255, 255};
const Colour kBlack{0, 0, 0};

// The frame colour of each category's picture buttons.
Colour categoryColour(const std::string& folder) {
    static const Colour kColours[6] = {{255, 140, 66}, {66, 165, 245}, {239, 83, 80}, {102, 187, 106}, {171, 71, 188}, {255, 202, 40}};
    // The last character of the folder name picks the colour: a name ending in 3 gives index 2,
    // {239, 83, 80}. An empty name, or an ending outside 1 to 6, gets the first colour.
    const int d = folder.empty() ? 1 : folder.back() - '0';
    return kColours[(d >= 1 && d <= 6) ? d - 1 : 0];
}

}  // namespace

std::vector<GroupInk> pictureInk(const Category& category, const Picture& picture, std::string& error) {
    std::vector<GroupInk> ink;
    const bool walk = picture.mode == DemoMode::CheckpointWalk;
    for (std::size_t g = 0; g < picture.groups.size(); ++g) {
        double walkRadius = 0;
        if (walk) {
            // Each group is looked up, with pieces numbered from 1, and one missing width fails
            // the whole picture. The value found is the radius of all the group's lines; the
            // strokes' own sizes are not used in this mode.
            auto w = lessonformat::walkPenWidth(lessonformat::categoryDigit(category.folder), std::stoi(picture.name), static_cast<int>(g) + 1);
            if (!w) {
                error = category.sourcePath + ":" + std::to_string(picture.line) + ": picture " + picture.name +
                        ": the game has no line width for piece " + std::to_string(g + 1) +
                        " of this picture in checkpoint mode; demonstrate it with 'strokes'";
                return {};
            }
            walkRadius = *w;
        }
        GroupInk gi;
        for (const Stroke& s : picture.groups[g].strokes)
            for (Polyline& p : strokePaths(s, walk ? 0.0 : kArcTrimSeconds))
                gi.push_back({std::move(p), walk ? walkRadius : s.size - kPieceInset});
        ink.push_back(std::move(gi));
    }
    return ink;
}

std::vector<CheckpointGroup> pictureCheckpoints(const Picture& picture) {
    std::vector<CheckpointGroup> out;
    // This must stay the same trim as in pictureInk, so that checkpoints and drawn ink come from
    // the same paths.
    const double trim = picture.mode == DemoMode::CheckpointWalk ? 0.0 : kArcTrimSeconds;
    for (const Group& g : picture.groups) out.push_back(groupCheckpoints(g, trim));
    return out;
}

std::vector<Category> loadCategories(const std::string& sourceDir, std::string& error) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sourceDir + "/lessons", ec))
        if (e.path().extension() == ".lesson") files.push_back(e.path().string());
    // A directory that can't be opened gives an empty loop, so the failure shows up only here.
    if (ec) { error = sourceDir + "/lessons: " + ec.message(); return {}; }
    // Directory order is unspecified; sorting makes the category order repeatable, and with it
    // which bad file is reported.
    std::sort(files.begin(), files.end());
    std::vector<Category> out;
    for (const std::string& f : files) {
        ParseResult r = parseLessonFile(f);
        if (!r.error.empty()) { error = r.error; return {}; }
        out.push_back(std::move(r.category));
    }
    return out;
}

std::string buildPicture(const std::string& root, const Category& c, const Picture& p) {
    std::string error;
    const std::vector<GroupInk> ink = pictureInk(c, p, error);
    if (!error.empty()) return error;
    const std::string& cat = c.folder;
    const std::string& n = p.name;
    // Keeps the first failure and lets the remaining files still be written.
    auto check = [&error](std::string e) { if (error.empty() && !e.empty()) error = std::move(e); };

    if (p.mode == DemoMode::StrokeData) check(writeOutput(root, lessonformat::strokeData(cat, n), strokeDataFile(p)));
    check(writeOutput(root, lessonformat::checkpointFile(cat, n), checkpointSceneFile(pictureCheckpoints(p), c.title + " " + n)));

    std::vector<const GroupInk*> all;
    for (std::size_t g = 0; g < ink.size(); ++g) {
        all.push_back(&ink[g]);
        Surface piece = renderInk({&ink[g]}, piecePlacement(), kWhite);
        check(writePng(root, lessonformat::piece(cat, n, static_cast<int>(g) + 1), piece.s));
        Surface progress = renderProgressImage(ink, static_cast<int>(g));
        check(writePng(root, lessonformat::progressImage(cat, n, static_cast<int>(g) + 1), progress.s));
    }
    Surface line = renderInk(all, lineDrawingPlacement(), kBlack);
    check(writePng(root, lessonformat::lineDrawing(cat, n), line.s));

    PaintedPicture painted = paintPicture(p, ink, c.sourcePath);
    if (!painted.error.empty()) return painted.error;
    check(writePng(root, lessonformat::finalPicture(cat, n), painted.finalPicture.s));
    Surface area = renderColouringArea(painted.area);
    check(writePng(root, lessonformat::colouringArea(cat, n), area.s));
    Surface button = renderPictureButton(painted.finalPicture.s, categoryColour(cat));
    check(writePng(root, lessonformat::pictureButton(cat, n), button.s));
    return error;
}

std::vector<std::string> buildLessons(const std::string& root, const std::vector<Category>& categories, int threads) {
    std::vector<std::pair<const Category*, const Picture*>> jobs;
    for (const Category& c : categories)
        for (const Picture& p : c.pictures) jobs.emplace_back(&c, &p);
    std::atomic<std::size_t> next{0};
    std::mutex m;
    std::vector<std::string> errors;
    auto work = [&] {
        // The atomic increment hands each index to one thread, so no picture is built twice and a
        // thread that finishes early takes the next one.
        for (std::size_t i; (i = next++) < jobs.size();) {
            std::string e = buildPicture(root, *jobs[i].first, *jobs[i].second);
            if (!e.empty()) {
                std::lock_guard<std::mutex> lock(m);
                errors.push_back(std::move(e));
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so a count of 4 starts 3 here, and zero or less still leaves
    // one.
    for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Threads finish in varying order; sorting keeps the list the same from run to run.
    std::sort(errors.begin(), errors.end());
    return errors;
}

}  // namespace content
