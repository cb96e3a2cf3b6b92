// Where the game places every lesson image on the 1136 x 640 design canvas, and so where
// the builder has to draw each picture inside its image for all of them to coincide.
//
// Picture space: the lesson's own coordinates, in canvas points with the origin at the
// bottom-left of a 608 x 453 box and y up. Stroke-data coordinates are picture space,
// and the box's bottom-left corner sits on the canvas at kPictureOrigin. The game takes
// these doubles as 32-bit floats; each converts to the float nearest its decimal value.
#pragma once

namespace lessonformat {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

inline constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }

inline constexpr double kPictureWidth = 608.0;
inline constexpr double kPictureHeight = 453.0;

// Stroke-data pieces (anchor 0,0), their clipping nodes and the pen's holder.
inline constexpr Point kPictureOrigin{269.13, 82.99};
// Scene-file pieces (centred) and the checkpoint file. Centre of the picture box.
inline constexpr Point kPictureCentre{573.13, 309.49};
// The finished line drawing and the colouring outline: centred here, scaled by 1.01.
inline constexpr Point kLineDrawingCentre{576.98, 312.72};
inline constexpr double kLineDrawingScale = 1.01;
// The colouring area (anchor 0,0).
inline constexpr Point kColouringAreaOrigin{272.98, 86.22};
// The trace layer's guide pictures "drawPngSprite_GB"/"1".."4" (centred) sit here,
// and so the checkpoint file does; the screens' scene files take it from this constant.
inline constexpr Point kTracePicturePosition = kPictureCentre;
// The demonstration's final picture ("Show" in "res/DemoGamesLayer.csb"), centred, scale 1.
inline constexpr Point kFinalPicturePosition = kPictureCentre;

// How an image is shown: its size in pixels (one pixel per point), the canvas point its
// anchor sits on, the anchor (0..1 of the size) and the scale.
struct Placement {
    int width = 0;
    int height = 0;
    Point position;
    Point anchor;
    double scale = 1.0;

    // Canvas point of the image's bottom-left corner.
    constexpr Point bottomLeft() const {
        return {position.x - anchor.x * width * scale, position.y - anchor.y * height * scale};
    }
};

// Pieces and group pictures: both modes place the 608 x 453 image on the same box.
inline constexpr Placement piecePlacement() { return {608, 453, kPictureOrigin, {0.0, 0.0}, 1.0}; }
inline constexpr Placement sceneFilePiecePlacement() { return {608, 453, kPictureCentre, {0.5, 0.5}, 1.0}; }
inline constexpr Placement lineDrawingPlacement() {
    return {612, 458, kLineDrawingCentre, {0.5, 0.5}, kLineDrawingScale};
}
inline constexpr Placement colouringAreaPlacement() { return {608, 453, kColouringAreaOrigin, {0.0, 0.0}, 1.0}; }
inline constexpr Placement finalPicturePlacement() { return {608, 453, kFinalPicturePosition, {0.5, 0.5}, 1.0}; }

// Checkpoint positions are relative to the checkpoint file's root at kPictureCentre.
inline constexpr Point pictureToCheckpoint(Point p) { return p + kPictureOrigin - kPictureCentre; }

}  // namespace lessonformat
