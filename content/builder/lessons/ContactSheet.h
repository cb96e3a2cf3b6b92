// Review sheets: every picture of a category, final picture above its line drawing, on
// one page, for the people who make and check the lessons.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Lesson.h"

namespace content {

// Reads the built images under `root` and writes OUT/<category>.png. Returns the errors.
std::vector<std::string> writeContactSheets(const std::string& root, const std::vector<Category>& categories,
                                            const std::string& outDir);

}  // namespace content
