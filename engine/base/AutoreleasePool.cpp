#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Ref.h"

namespace engine {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool::AutoreleasePool() { poolStack().push_back(this); }

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    assert(!stack.empty() && stack.back() == this && "pools must be destroyed in reverse order");
    stack.pop_back();
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The bottom pool lives for the whole process: made in static storage on first use
        // and never destroyed (objects released at exit still find it), so what it holds
        // stays reachable for leak checkers at any optimisation level.
        union Forever {
            AutoreleasePool pool;
            Forever() : pool() {}
            ~Forever() {}
        };
        static Forever bottom;
        (void)bottom;
    }
    return *stack.back();
}

}  // namespace engine
