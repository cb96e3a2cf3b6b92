// Pausing the demonstration (the lesson screen shows the trace layer) and resuming it:
// everything the pen does stands still, and afterwards goes on exactly as if there had
// been no pause.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "unit/DemoLessonServices.h"

using engine::Vec2;

namespace {

struct DemoRun {
    std::vector<Vec2> pen;        // the pen's position after each running frame
    std::size_t segments = 0;     // drawn at the end, over all pieces
    bool finished = false;
};

std::size_t segmentCount(const PresentationModeGame& demo) {
    std::size_t n = 0;
    for (const auto& draw : demo.drawNodes()) n += draw->segmentCount();
    return n;
}

// Plays `frames` running frames of a demonstration; with pauseAt >= 0 the pen is paused
// after that many frames for `pausedFrames` frames, during which nothing may change.
DemoRun play(const char* category, const char* picture, int frames, int pauseAt, int pausedFrames) {
    engine::Context ctx;
    engine::ScopedContext scope(ctx);
    engine::ScopedLogCapture log;
    dltest::DemoLessonServices lesson(ctx);
    PresentationModeGame* demo = lesson.open(category, picture);
    DemoRun run;
    if (!demo) return run;
    for (int n = 0; n < frames; ++n) {
        if (n == pauseAt) {
            demo->drawPenPause();
            const Vec2 at = demo->pen()->position();
            const std::size_t drawn = segmentCount(*demo);
            lesson.frames(pausedFrames);
            EXPECT_EQ(demo->pen()->position(), at) << picture << ": the pen moved while paused";
            EXPECT_EQ(segmentCount(*demo), drawn) << picture << ": drawing went on while paused";
            demo->drawPenResume();
        }
        lesson.frame();
        run.pen.push_back(demo->pen()->position());
    }
    run.segments = segmentCount(*demo);
    run.finished = demo->isFinished();
    return run;
}

}  // namespace

TEST(DemoPauseTest, TenSecondsPausedMidStrokeChangesNothingOfTheRest) {
    const struct {
        const char* category;
        const char* picture;
        int pauseAt;  // frames into the demonstration
    } cases[] = {
        {"classification1", "spline", 60},   // a third into a 3 s curve
        {"classification1", "arc", 30},      // halfway to the arc's cut-off
        {"classification1", "polyline", 45}, // in the second straight segment
        {"classification1", "walk", 150},    // between two checkpoints
    };
    for (const auto& c : cases) {
        const int frames = 400;
        const DemoRun reference = play(c.category, c.picture, frames, -1, 0);
        const DemoRun paused = play(c.category, c.picture, frames, c.pauseAt, 600);
        ASSERT_EQ(paused.pen.size(), reference.pen.size()) << c.picture;
        for (std::size_t i = 0; i < reference.pen.size(); ++i)
            ASSERT_EQ(paused.pen[i], reference.pen[i]) << c.picture << " frame " << i;
        EXPECT_EQ(paused.segments, reference.segments) << c.picture;
        EXPECT_EQ(paused.finished, reference.finished) << c.picture;
    }
}

TEST(DemoPauseTest, PausedStrokeStillTakesItsFullDuration) {
    engine::Context ctx;
    engine::ScopedContext scope(ctx);
    engine::ScopedLogCapture log;
    dltest::DemoLessonServices lesson(ctx);
    PresentationModeGame* demo = lesson.open("classification1", "spline");  // 3 s, then a marker at (500, 400)
    ASSERT_NE(demo, nullptr);
    lesson.advance(1.0f);
    demo->drawPenPause();
    demo->drawPenPause();  // asked twice, as the lesson screen may
    lesson.advance(10.0f);
    demo->drawPenResume();
    int frames = 0;
    while (demo->pen()->position() != Vec2(500, 400) && frames < 1000) {
        lesson.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 121);  // the remaining 2 s of the curve, then the next stroke
}
