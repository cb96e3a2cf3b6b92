/*
 * Builds a modal question and delivers its result once. create() stores the callback before
 * build() wires three ways into answer(): the buttons, the Back key and, while no "No" button has
 * been found, a touch anywhere. The touch and key handlers are set up before the scene file is
 * loaded, so build() can return true without a panel and the window can still be closed.
 */
#include "game/boards/DeleteQuestion.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"

namespace {
constexpr const char* kTag = "gallery";
}  // namespace

DeleteQuestion* DeleteQuestion::create(engine::Texture2D* picture, Answer answer) {
    auto* question = new DeleteQuestion();
    question->answer_ = std::move(answer);
    const bool ok = question->init() && question->build(picture);
    return engine::finishCreate(question, ok);
}

bool DeleteQuestion::build(engine::Texture2D* picture) {
    setName("DeleteQuestion");
    const engine::Size visible = engine::Scene::visibleSize();

    // Every touch beside the window's buttons stops here.
    engine::listenToTouches(this, true, engine::claimingEveryTouch([this](const engine::Touch&) {
        // The flag is read when a touch arrives, not when the handler is made, so a "No" button
        // found further down still turns this way out off.
        if (!canSayNo_) answer(false);  // a damaged window must not trap the child
    }));
    kit::onBackKey(this, [this] { answer(false); }, /*swallow=*/true);

    engine::Node* root = engine::loadSceneNode(kSceneFile);
    if (!root) {
        DL_LOGW(kTag, "no delete question %s: a touch anywhere keeps the picture", kSceneFile);
        return true;
    }
    root->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    addChild(root);
    engine::Node* bg = kit::namedChild(root, "bg", kSceneFile);
    if (!bg) return true;
    bg->runAction(engine::InSequence::create(engine::ScaleToFactor::create(0.3f, 1.2f),
                                             engine::ScaleToFactor::create(0.15f, 0.8f),
                                             engine::ScaleToFactor::create(0.1f, 1.0f)));

    // The picture, shrunk to fit inside its frame and laid over it.
    if (engine::Node* frame = kit::namedChild(bg, "frame", kSceneFile); frame && picture) {
        picture_ = engine::Sprite::createWithTexture(picture);
        picture_->setName("picture");
        const engine::Size room{frame->contentSize().width - 2 * kFrameMargin,
                                frame->contentSize().height - 2 * kFrameMargin};
        const engine::Size size = picture_->contentSize();
        // The smaller ratio keeps the whole picture in the frame: a 400 x 200 picture in a 220 x
        // 170 frame has room for 200 x 150, the ratios are 0.5 and 0.75, and 0.5 is used. A
        // picture smaller than the room is enlarged. An empty size would divide by zero.
        if (size.width > 0 && size.height > 0)
            picture_->setScale(std::min(room.width / size.width, room.height / size.height));
        picture_->setPosition(frame->position());
        bg->addChild(picture_, frame->localZOrder() + 1);
        // The bin badge on the frame's corner stays on top of the picture.
        if (engine::Node* bin = bg->getChildByName("bin")) bin->setLocalZOrder(frame->localZOrder() + 2);
    }
    for (const char* name : {"Yes", "No"}) {
        auto* button = kit::namedChildAs<engine::Button>(bg, name, kSceneFile);
        if (!button) continue;
        button->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { buttonEvent(sender, type); });
        if (button->name() == "No") canSayNo_ = true;
    }
    return true;
}

void DeleteQuestion::buttonEvent(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    const bool yes = sender->name() == "Yes";
    feedback::playTouchSound(yes ? feedback::TouchSound::Clear : feedback::TouchSound::No);
    answer(yes);
}

void DeleteQuestion::answer(bool yes) {
    if (answered_) return;
    answered_ = true;
    // removeFromParent() below may drop the last other reference, so this one keeps the window
    // alive until the callback has returned.
    engine::RefPtr<DeleteQuestion> self(this);  // the answer may change the gallery
    // Moving the callback into a local frees whatever it captured when this call ends, not when
    // the window is destroyed.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    removeFromParent();
    if (answer) answer(yes);
}
