/*
 * Hands touches and keys to registered listeners, working out the front-to-back order afresh for
 * each touch began and each key event. Registration lives in the listener's node pointer, so
 * removal clears that pointer at once and the list entry is erased later, when no dispatch is
 * running. A began fills the list of claimers, and the later phases of that touch go to this list
 * without sorting again. A static list of live dispatchers lets a dying node reach them all.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// A function-local static exists before the first dispatcher finishes construction, so it also
// outlives dispatchers with static storage.
std::vector<EventDispatcher*>& liveDispatchers() {
    static std::vector<EventDispatcher*> live;
    return live;
}

const Node* rootOf(const Node* node) {
    while (node->parent()) node = node->parent();
    return node;
}

}  // namespace

EventDispatcher::EventDispatcher() { liveDispatchers().push_back(this); }

EventDispatcher::~EventDispatcher() {
    auto& live = liveDispatchers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Others may still hold these listeners; with the node cleared they count as unregistered and
    // can be added to another dispatcher.
    for (auto& l : listeners_) l->node_ = nullptr;
}

void EventDispatcher::addListener(EventListener* listener, Node* node) {
    assert(listener && node && "a listener needs a node");
    assert(!listener->isRegistered() && "the listener is registered already");
    if (!listener || !node || listener->isRegistered()) return;
    listener->node_ = node;
    // Counts the node's registered listeners, so that removal for a node without any returns
    // before scanning the list.
    ++perNode_[node];
    // One removed during this dispatch may still sit in the list, waiting for compaction.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.emplace_back(listener);
}

// Leaves the entry in listeners_, which lets callers loop over that list while calling this. The
// node's count must drop before node_ is cleared, since node_ is the key.
void EventDispatcher::unregister(EventListener* listener) {
    auto it = perNode_.find(listener->node_);
    if (it != perNode_.end() && --it->second == 0) perNode_.erase(it);
    listener->node_ = nullptr;
    needsCompact_ = true;
}

void EventDispatcher::compact() {
    // A depth rather than a flag: a handler may start another dispatch, and only the outermost one
    // may erase entries.
    if (dispatching_ > 0 || !needsCompact_) return;
    needsCompact_ = false;
    // Released outside the erase: a listener's destructor may reach back here.
    std::vector<RefPtr<EventListener>> dropped;
    // Stable, because list order decides between listeners of the same node.
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](const RefPtr<EventListener>& l) { return l->isRegistered(); });
    std::move(keep, listeners_.end(), std::back_inserter(dropped));
    listeners_.erase(keep, listeners_.end());
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    // A listener registered with another dispatcher passes the check above but is not in this
    // list.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
    unregister(listener);
    compact();
}

// The node is only compared and used as a key, never dereferenced, so this works while it is being
// destroyed.
void EventDispatcher::removeListenersForNode(const Node* node) {
    if (perNode_.find(node) == perNode_.end()) return;
    for (auto& l : listeners_)
        if (l->node_ == node) unregister(l.get());
    compact();
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : listeners_)
        if (l->isRegistered()) unregister(l.get());
    compact();
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const RefPtr<EventListener>& l) { return l->isRegistered(); }));
}

void EventDispatcher::nodeDestroyed(const Node* node) {
    for (EventDispatcher* d : liveDispatchers()) d->removeListenersForNode(node);
}

// Asked when the order is built and again before each handler, since an earlier handler may have
// removed, disabled or paused the next one.
bool EventDispatcher::receives(const EventListener& listener) {
    const Node* node = listener.node();
    return node && listener.isEnabled() && node->isRunning() && !node->isPaused();
}

// The returned references keep the listeners alive while handlers remove them.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Kind kind) const {
    std::vector<RefPtr<EventListener>> out;
    for (const auto& l : listeners_)
        if (l->kind() == kind && receives(*l)) out.push_back(l);
    if (out.size() < 2) return out;

    // Rank every node of the trees involved, front-most first. Running nodes normally
    // share one root (the running scene); separate trees follow each other in the order
    // their first listener was added.
    std::unordered_map<const Node*, std::size_t> rank;
    std::vector<const Node*> roots;
    std::vector<Node*> order;
    for (const auto& l : out) {
        const Node* root = rootOf(l->node());
        if (std::find(roots.begin(), roots.end(), root) != roots.end()) continue;
        roots.push_back(root);
        order.clear();
        // Hidden nodes need a rank too: the lookup in the sort would give a missing node rank 0,
        // the very front. With 5 nodes in the first tree, ranks 0 to 4 are taken and the next tree
        // starts at 5.
        const_cast<Node*>(root)->collectFrontToBack(order, /*includeHidden=*/true);
        for (Node* n : order) rank.emplace(n, rank.size());
    }
    std::stable_sort(out.begin(), out.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return rank[a->node()] < rank[b->node()];
    });
    return out;
}

void EventDispatcher::deliver(TouchPhase phase, const Touch& touch) {
    auto claimers = claimers_;  // handlers may change the list
    for (auto& c : claimers) {
        if (!receives(*c)) continue;
        switch (phase) {
            case TouchPhase::Moved:
                if (c->onTouchMoved) c->onTouchMoved(touch);
                break;
            case TouchPhase::Ended:
                if (c->onTouchEnded) c->onTouchEnded(touch);
                break;
            case TouchPhase::Cancelled:
                if (c->onTouchCancelled) c->onTouchCancelled(touch);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // With touch 3 down, a began of 5 stops here and its later events fail the id check below;
        // a second began of 3 cancels the old touch first.
        if (touch_ && touch_->id() != id) return;  // a second finger
        if (touch_) cancelTouch();                 // the old touch's end was lost
    } else if (!touch_ || touch_->id() != id) {
        return;
    }

    ++dispatching_;
    if (phase == TouchPhase::Began) {
        touch_ = Touch(id, location);
        claimers_.clear();
        // Handlers get a copy, which stays valid if one of them cancels the touch and so empties
        // touch_.
        Touch touch = *touch_;
        for (auto& l : ordered(EventListener::Kind::Touch)) {
            auto* listener = static_cast<TouchListener*>(l.get());
            if (!receives(*listener) || !listener->onTouchBegan) continue;  // removed or paused meanwhile
            if (!listener->onTouchBegan(touch)) continue;
            claimers_.emplace_back(listener);
            if (listener->swallowsTouches()) break;
        }
    } else {
        touch_->moveTo(location);
        Touch touch = *touch_;
        // An end handler that calls cancelTouch() therefore finds no touch and does not cause a
        // second ending.
        if (phase != TouchPhase::Moved) touch_.reset();  // the touch is over before its handlers run
        deliver(phase, touch);
        if (phase != TouchPhase::Moved) claimers_.clear();
    }
    --dispatching_;
    compact();
}

void EventDispatcher::cancelTouch() {
    if (!touch_) return;
    // Reusing the last location makes the delta zero in the cancel handlers.
    dispatchTouch(TouchPhase::Cancelled, touch_->id(), touch_->location());
}

// A press and its release are ordered separately, so they can reach different listeners if the
// scene changes in between.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++dispatching_;
    for (auto& l : ordered(EventListener::Kind::Keyboard)) {
        auto* listener = static_cast<KeyboardListener*>(l.get());
        if (!receives(*listener)) continue;
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(key);
        if (listener->swallowsKeys()) break;
    }
    --dispatching_;
    compact();
}

}  // namespace engine
