/*
 * Counts references without atomics; the release that takes the count from one to zero deletes the
 * object, inside that call.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refs_ > 0 && "retain on a destroyed object");
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "release on a destroyed object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace engine
