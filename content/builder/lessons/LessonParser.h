// Reads a category's lesson source (content/lessons/classificationN.lesson; the format
// is described in content/README.md). Errors name the file, line, picture and stroke.
#pragma once

#include <string>
#include <string_view>

#include "content/builder/lessons/Lesson.h"

namespace content {

struct ParseResult {
    Category category;
    std::string error;  // empty on success
};

// `folder` is the category's folder name ("classification1"), `sourcePath` is used in messages.
ParseResult parseLessonSource(std::string_view text, std::string folder, std::string sourcePath);

// Reads and parses a file; the folder is the file's base name without extension.
ParseResult parseLessonFile(const std::string& path);

}  // namespace content
