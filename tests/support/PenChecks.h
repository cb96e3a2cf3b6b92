// Checks on where a pen (or any point) is, shared by the drawing and demonstration tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "unit/DemoLessonServices.h"

namespace dltest {

// Both coordinates of actual within tolerance of expected; `what` names the check.
inline void expectPointNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Plays frames of the lesson until the demonstration's pen stands within tolerance of
// `at`; the number played, or -1 after `limit`.
inline int framesUntilPenAt(DemoLessonServices& lesson, PresentationModeGame* demo, engine::Vec2 at, float tolerance,
                            int limit) {
    for (int n = 1; n <= limit; ++n) {
        lesson.frame();
        if (demo->pen()->position().distance(at) < tolerance) return n;
    }
    return -1;
}

}  // namespace dltest
