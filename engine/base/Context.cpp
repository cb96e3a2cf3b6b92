/*
 * Holds one process-wide pointer to the current context without owning it; each scope restores the
 * pointer it found, so nested scopes must end in reverse order.
 */
#include "engine/base/Context.h"

#include <cassert>

namespace engine {
namespace {
Context* gCurrent = nullptr;
}

Context& context() {
    assert(gCurrent && "no engine context installed");
    return *gCurrent;
}

bool hasContext() { return gCurrent != nullptr; }

void setContext(Context* ctx) { gCurrent = ctx; }

ScopedContext::ScopedContext(Context& ctx) : previous_(gCurrent) { gCurrent = &ctx; }

ScopedContext::~ScopedContext() { gCurrent = previous_; }

}  // namespace engine
