// LessonPicture: the drawn picture of a lesson, the part of the demonstration that shows.
//
// Each piece is a black-tinted piece image inside a clipping node whose stencil holds a
// draw node that starts empty; whatever a driver draws into the newest draw node makes
// the piece visible there. The picture adds its nodes to the host layer it is given (it
// is not a node itself) and keeps them in piece order. Two piece styles, one per way of
// demonstrating:
// - stroke data: the clipping node sits on the picture origin, its stencil is the draw
//   node itself, the piece is placed by its bottom-left corner;
// - scene file (checkpoint walk): the clipping node, named "clipper", sits at (0, 0) with
//   alpha threshold 1, its stencil is an empty node holding the draw node, the piece is
//   centred on the picture centre. The trace layer builds its clipper the same way
//   (makeStencilClipper, loadPiece).
// The finish replaces the pieces with the finished line drawing, named "done".
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Geometry.h"
#include "lesson-format/Placements.h"

namespace engine {
class ClippingNode;
class DrawNode;
class Node;
class Sprite;
}  // namespace engine

// A lesson-format point as a canvas point of the engine.
inline engine::Vec2 canvasPoint(lessonformat::Point p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

class LessonPicture {
public:
    enum class Style { StrokeData, SceneFile };

    // `host` keeps the nodes; it must outlive the picture's use (the demonstration layer
    // owns both). `logTag` tags the lines about missing images.
    LessonPicture(engine::Node* host, Style style, std::string category, std::string name, const char* logTag);

    // Piece k of the picture as a black-tinted sprite, or null (logged with `logTag`)
    // when its image is missing.
    static engine::Sprite* loadPiece(const std::string& category, const std::string& name, int k, const char* logTag);
    // A clipping node named "clipper" at (0, 0), not inverted, alpha threshold 1, whose
    // stencil is an empty node holding `draw`.
    static engine::ClippingNode* makeStencilClipper(engine::DrawNode* draw);

    // Starts the next piece: pieceCount() + 1, a new draw node and clipping node with
    // that piece's image (skipped, with a log line, when the image is missing).
    void addPiece();
    // The draw node being drawn into: the newest piece's, null before the first piece.
    engine::DrawNode* currentDrawNode() const;

    // The end of the last piece: shows the line drawing "done" instead of the pieces (a
    // missing line drawing is logged and the pieces stay). In stroke-data style the piece
    // count rises once more. Returns false, doing nothing, when it has already run.
    bool finish();
    bool isFinished() const { return finished_; }

    // After the final picture has replaced the line drawing: hides "done" and the
    // pieces and removes every drawn stroke (each draw node is emptied and taken out of
    // its stencil).
    void clearForFinalPicture();

    int pieceCount() const { return pieceCount_; }
    const std::string& category() const { return category_; }
    const std::string& name() const { return name_; }
    Style style() const { return style_; }
    const std::vector<engine::RefPtr<engine::DrawNode>>& drawNodes() const { return drawNodes_; }
    const std::vector<engine::RefPtr<engine::ClippingNode>>& clippers() const { return clippers_; }

private:
    engine::Node* host_;
    Style style_;
    std::string category_;
    std::string name_;
    const char* logTag_;
    std::vector<engine::RefPtr<engine::DrawNode>> drawNodes_;
    std::vector<engine::RefPtr<engine::ClippingNode>> clippers_;
    engine::Sprite* lineDrawing_ = nullptr;
    int pieceCount_ = 0;
    bool finished_ = false;
};
