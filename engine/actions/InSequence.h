// InSequence: runs actions one after another; its duration is the sum of theirs.
//
// Timing is exact: the sequence maps its own fraction onto its parts, so the time one
// part overruns in a frame counts for the next part in the same frame. At a boundary
// the finished part gets update(1) (and is stopped) before the next one starts and gets
// update(its fraction). Each part starts (reads its start state) when it is reached.
// Instant parts act at their point; several in a row act in order in the same frame.
// The sequence keeps (retains) its parts.
#pragma once

#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class InSequence : public IntervalAction {
public:
    // Null parts are skipped (logged).
    static InSequence* create(const std::vector<FiniteTimeAction*>& parts);
    template <class... Rest>
    static InSequence* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    void startWithTarget(Node* target) override;
    // Stepped directly, the sequence places its parts by its elapsed time (double), so
    // float rounding of t never moves a boundary to the next frame.
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    InSequence* clone() const override;
    // The reversed parts in reverse order; null (logged) if a part has no reverse.
    InSequence* reverse() const override;

    const std::vector<RefPtr<FiniteTimeAction>>& parts() const { return parts_; }

protected:
    InSequence() = default;
    bool initWithParts(const std::vector<FiniteTimeAction*>& parts);

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<double> ends_;  // the end time of each part within the sequence
    std::size_t current_ = 0;   // the part now running (or next to start)
    bool currentStarted_ = false;
    bool stepping_ = false;
};

}  // namespace engine
