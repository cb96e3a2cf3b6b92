// DeleteQuestion: the gallery's "throw this picture away?" window.
//
// A small dialog in the exit dialog's manner: a dim veil over the gallery, the panel
// "bg" popping in (1.2, 0.8, 1.0 over 0.55 s), the picture in question shown small in
// its frame, a tick "Yes" and a cross "No" (scene file "res/Gallery/DeleteQuestion.csb").
// While it is open it takes every touch and every key, so nothing below reacts. "Yes"
// answers true; "No" and the Back key answer false (the tick and the cross sound like the
// exit dialog's). It removes itself first, then runs
// the answer once.
//
// A missing scene file or button is logged; without a "No" to press a touch anywhere
// answers false, so the child is never stuck and nothing is deleted by accident.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Sprite;
class Texture2D;
}  // namespace engine

class DeleteQuestion : public engine::Layer {
public:
    using Answer = std::function<void(bool yes)>;

    // The window for `picture` (null: the frame stays empty), autoreleased, added nowhere.
    static DeleteQuestion* create(engine::Texture2D* picture, Answer answer);

    std::string_view typeName() const override { return "DeleteQuestion"; }

    // Closes the window and runs the answer; later calls do nothing.
    void answer(bool yes);

    static constexpr const char* kSceneFile = "res/Gallery/DeleteQuestion.csb";
    // Room left around the picture inside its frame, in points.
    static constexpr float kFrameMargin = 10.0f;

    // ---- for tests and reviews ----
    engine::Sprite* picture() const { return picture_; }

protected:
    DeleteQuestion() = default;

private:
    bool build(engine::Texture2D* picture);
    void buttonEvent(engine::Button* sender, engine::TouchEventType type);

    Answer answer_;
    engine::Sprite* picture_ = nullptr;
    bool canSayNo_ = false;
    bool answered_ = false;
};
