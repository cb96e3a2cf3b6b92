// The autorelease pool: objects handed to it are released when it is drained.
//
// Pools nest: constructing one makes it current until it is destroyed (tests use this
// to scope temporary objects). The bottom pool always exists and is drained by the
// stage once per frame, after the frame's logic and before rendering.
#pragma once

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();  // drains
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining
    // (by destructors) are released in the same drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

    // The innermost live pool (the bottom pool when none was constructed).
    static AutoreleasePool& current();

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
