// DemoRenderTest: a RenderTest that draws a demonstration through the real GL path.
//
// The test makes lesson_ (the services over its resource folder, installed in the
// engine context) and opens a lesson with it; frame() draws the lesson's scene. The
// services go before the GL context does.
#pragma once

#include <memory>

#include "engine/assets/Image.h"
#include "support/GLTestContext.h"
#include "unit/DemoLessonServices.h"

namespace dltest {

class DemoRenderTest : public engine::test::RenderTest {
protected:
    void TearDown() override {
        lesson_.reset();
        engine::test::RenderTest::TearDown();
    }

    // The lesson's scene drawn into a 1136x640 frame, read back.
    engine::Image frame() {
        beginFrame();
        renderer().render(lesson_->scene.get());
        return renderer().readPixels();
    }

    std::unique_ptr<DemoLessonServices> lesson_;
};

}  // namespace dltest
