// Makes every file of the lessons from their sources: for each picture the stroke-data
// file (stroke-data pictures), the checkpoint file, the four pieces, the line drawing,
// the final picture, the colouring area, the progress images and the selector button.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Checkpoints.h"
#include "content/builder/lessons/LessonImages.h"
#include "lesson-format/LessonPaths.h"

namespace content {

// The pen time by which arc pieces of stroke-data pictures stop short: the cut-off of an
// arc lands on a frame boundary, up to a frame either side of its end time.
inline constexpr double kArcTrimSeconds = 1.5 / 60.0;
// Stroke-data pieces are this much thinner (in radius) than the pen that reveals them.
inline constexpr double kPieceInset = 1.0;

// The ink of each group as the pieces draw it. Fails (error set) for a checkpoint-walk
// picture whose first piece has no width in the game's table.
std::vector<GroupInk> pictureInk(const Category& category, const Picture& picture, std::string& error);

// The checkpoints of each group, as the checkpoint file holds them.
std::vector<CheckpointGroup> pictureCheckpoints(const Picture& picture);

// Reads every content/lessons/*.lesson file of `sourceDir` in name order.
std::vector<Category> loadCategories(const std::string& sourceDir, std::string& error);

// Writes one picture's files under `root`. Returns an empty string or the error.
std::string buildPicture(const std::string& root, const Category& category, const Picture& picture);

// Builds every picture on `threads` threads. Returns the errors (empty on success).
std::vector<std::string> buildLessons(const std::string& root, const std::vector<Category>& categories, int threads);

}  // namespace content
