// The stroke-data file of a picture demonstrated stroke by stroke: an XML property list
// with groups "1".."4", each holding "name" and its strokes "date1".."dateM".
#pragma once

#include <string>

#include "content/builder/lessons/Lesson.h"

namespace content {

std::string strokeDataFile(const Picture& picture);

}  // namespace content
