/*
 * Reveals a picture piece by piece: each added piece is an image that shows only where strokes
 * have been drawn into its stencil. A driver calls addPiece, draws into currentDrawNode, and
 * repeats; finish then swaps the pieces for one line drawing, and clearForFinalPicture hides that
 * too and drops the strokes. Draw nodes and clippers are kept in two lists whose indexes match
 * until that last call empties the first.
 */
#include "game/lessons/LessonPicture.h"

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "lesson-format/LessonPaths.h"

namespace {

// A new stencil draw node starts with the line width 2 of a default draw node.
constexpr float kStencilLineWidth = 2.0f;
const engine::Color3B kBlack{0, 0, 0};

}  // namespace

// The tag is kept as a pointer, not copied, so its text must live as long as the picture.
LessonPicture::LessonPicture(engine::Node* host, Style style, std::string category, std::string name, const char* logTag)
    : host_(host), style_(style), category_(std::move(category)), name_(std::move(name)), logTag_(logTag) {}

engine::Sprite* LessonPicture::loadPiece(const std::string& category, const std::string& name, int k,
                                         const char* logTag) {
    const std::string path = lessonformat::piece(category, name, k);
    engine::Sprite* piece = engine::Sprite::create(path);
    if (!piece) {
        DL_LOGW(logTag, "no piece image %s: the pen draws this piece unseen", path.c_str());
        return nullptr;
    }
    piece->setColor(kBlack);
    return piece;
}

engine::ClippingNode* LessonPicture::makeStencilClipper(engine::DrawNode* draw) {
    engine::ClippingNode* clipper = engine::ClippingNode::create();
    clipper->setInverted(false);
    clipper->setAlphaThreshold(1.0f);
    clipper->setName("clipper");
    clipper->setPosition(0.0f, 0.0f);
    engine::Node* stencil = engine::Node::create();
    stencil->addChild(draw);
    clipper->setStencil(stencil);
    return clipper;
}

void LessonPicture::addPiece() {
    // Counted before loading, so the first piece asks for image 1. A missing image still uses up
    // its number, and the piece keeps its draw node and clipper.
    ++pieceCount_;
    engine::DrawNode* draw = engine::DrawNode::create(kStencilLineWidth);
    drawNodes_.emplace_back(draw);
    if (style_ == Style::StrokeData) {
        // The draw node is the stencil itself; the piece hangs from the picture origin.
        engine::ClippingNode* clipper = engine::ClippingNode::create(draw);
        clipper->setInverted(false);
        host_->addChild(clipper);
        if (engine::Sprite* piece = loadPiece(category_, name_, pieceCount_, logTag_)) {
            piece->setAnchorPoint({0.0f, 0.0f});
            clipper->addChild(piece);
        }
        clipper->setPosition(canvasPoint(lessonformat::kPictureOrigin));
        clippers_.emplace_back(clipper);
        return;
    }
    engine::ClippingNode* clipper = makeStencilClipper(draw);
    if (engine::Sprite* piece = loadPiece(category_, name_, pieceCount_, logTag_)) {
        // The clipper stays at (0, 0), so this is also the piece's place in the host's
        // coordinates.
        piece->setPosition(canvasPoint(lessonformat::kPictureCentre));
        clipper->addChild(piece);
    }
    host_->addChild(clipper);
    clippers_.emplace_back(clipper);
}

engine::DrawNode* LessonPicture::currentDrawNode() const {
    return drawNodes_.empty() ? nullptr : drawNodes_.back().get();
}

bool LessonPicture::finish() {
    if (finished_) return false;
    // Set before the image is loaded, so a missing line drawing is not tried again by a second
    // call.
    finished_ = true;

    const std::string linePath = lessonformat::lineDrawing(category_, name_);
    if (engine::Sprite* done = engine::Sprite::create(linePath)) {
        // Hidden only once the line drawing has loaded; otherwise the screen would be left without
        // a picture.
        for (const auto& clipper : clippers_) clipper->setVisible(false);
        done->setName("done");
        done->setPosition(canvasPoint(lessonformat::kLineDrawingCentre));
        done->setScale(static_cast<float>(lessonformat::kLineDrawingScale));
        done->setColor(kBlack);
        host_->addChild(done);
        lineDrawing_ = done;
    } else {
        DL_LOGW(logTag_, "no line drawing %s: the pieces stay shown", linePath.c_str());
    }
    // Stroke-data style counts the finish as a fifth piece.
    if (style_ == Style::StrokeData) ++pieceCount_;
    return true;
}

void LessonPicture::clearForFinalPicture() {
    if (lineDrawing_) lineDrawing_->setVisible(false);
    // A stroke-data stencil draw node has no parent (it is the clipping node's stencil),
    // so it is emptied as well as taken out: no drawn stroke is left behind in either style.
    for (const auto& draw : drawNodes_) {
        draw->clear();
        draw->removeFromParent();
    }
    // From here currentDrawNode returns null, while the hidden clippers stay in their list and the
    // piece count is unchanged.
    drawNodes_.clear();
    for (const auto& clipper : clippers_) clipper->setVisible(false);
}
