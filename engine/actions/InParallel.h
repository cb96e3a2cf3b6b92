// InParallel: runs actions at the same time; its duration is the longest of theirs.
// Shorter parts end (update(1), stop) at their own duration and then rest. All parts
// start together. The group keeps (retains) its parts.
#pragma once

#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class InParallel : public IntervalAction {
public:
    // Null parts are skipped (logged).
    static InParallel* create(const std::vector<FiniteTimeAction*>& parts);
    template <class... Rest>
    static InParallel* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    void startWithTarget(Node* target) override;
    // Stepped directly, parts are placed by the elapsed time (double), not the float t.
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    InParallel* clone() const override;
    // The group of the reversed parts; null (logged) if a part has no reverse.
    InParallel* reverse() const override;

protected:
    InParallel() = default;
    bool initWithParts(const std::vector<FiniteTimeAction*>& parts);

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<bool> finished_;
    bool stepping_ = false;
};

}  // namespace engine
