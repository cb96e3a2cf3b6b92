// How the builder maps the lesson format's placements onto image pixels. The placements
// themselves are the game's and the builder's one contract (lesson-format/Placements.h).
#pragma once

#include "lesson-format/Placements.h"

namespace content {

using lessonformat::Point;
using lessonformat::Placement;
using lessonformat::kPictureWidth;
using lessonformat::kPictureHeight;
using lessonformat::kPictureOrigin;
using lessonformat::kPictureCentre;
using lessonformat::kLineDrawingCentre;
using lessonformat::kLineDrawingScale;
using lessonformat::kColouringAreaOrigin;
using lessonformat::kTracePicturePosition;
using lessonformat::kFinalPicturePosition;
using lessonformat::piecePlacement;
using lessonformat::sceneFilePiecePlacement;
using lessonformat::lineDrawingPlacement;
using lessonformat::colouringAreaPlacement;
using lessonformat::finalPicturePlacement;
using lessonformat::pictureToCheckpoint;

// Maps picture space to an image's pixels (x right, y down), as cairo's matrix
// (xx, yx, xy, yy, x0, y0) would: px = xx*x + x0, py = yy*y + y0.
struct PixelMapping {
    double xx = 1.0;
    double yy = -1.0;
    double x0 = 0.0;
    double y0 = 0.0;
};

inline PixelMapping pictureToPixels(const Placement& p) {
    Point bl = p.bottomLeft();
    PixelMapping m;
    m.xx = 1.0 / p.scale;
    m.yy = -1.0 / p.scale;
    m.x0 = (kPictureOrigin.x - bl.x) / p.scale;
    m.y0 = p.height - (kPictureOrigin.y - bl.y) / p.scale;
    return m;
}

}  // namespace content
