/*
 * Lets a given time pass without touching the target; only the duration is configured, and clones
 * copy it.
 */
#include "engine/actions/Wait.h"

namespace engine {

Wait* Wait::create(float seconds) {
    auto* a = new Wait();
    return finishCreate(a, a->initWithDuration(seconds));
}

Wait* Wait::clone() const { return create(duration_); }

}  // namespace engine
