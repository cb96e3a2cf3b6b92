// Reference counting and the autorelease pool.
//
// Every engine object that the scene graph or the game passes around derives from Ref.
// A new object starts with one reference. autorelease() hands that reference to the
// current AutoreleasePool, which releases it when it is drained (once per frame, by the
// stage). Whoever keeps an object beyond the frame retains it (adding a node as a child
// does that). Objects are owned by the main thread; Ref is not thread-safe.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when none remain.
    void release();
    // Hands one reference to the current pool; returns this for chaining.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// The factory idiom: allocate, initialise, autorelease. A failed initialisation
// destroys the half-built object and yields null.
//   auto* layer = new MyLayer(args);
//   return finishCreate(layer, layer->init());
template <class T>
T* finishCreate(T* object, bool initialised) {
    if (!object) return nullptr;
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A retaining pointer for members and containers that keep Ref objects alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(google-explicit-constructor)
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
