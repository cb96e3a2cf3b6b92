/*
 * Implements a retained tree: nodes hold their children through retain() and release() and know
 * their parent by a plain pointer. Adding and removing a child consult running_, so that entering
 * and exiting follow the parent's state. visit() and the collect functions walk in one shared
 * order built on sortedChildren(). Actions and timers go to services remembered at first use, and
 * later stops, queries and the destructor address those same services while they are alive.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

Node* Node::create() {
    auto* node = new Node();
    return finishCreate(node, node->init());
}

Node::Node() = default;

Node::~Node() {
    // The services may be gone already when a node outlives its engine.
    if (ActionManager* a = liveActions()) a->targetDestroyed(this);
    if (Scheduler* s = liveScheduler()) s->unscheduleAllForTarget(this);
    EventDispatcher::nodeDestroyed(this);
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before release() to keep it from dangling.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

// ---- hierarchy ----

void Node::addChild(Node* child, int localZ, int tag) {
    // Set before the insertion, because insertChild() may run the child's onEnter(), which can
    // then already read the tag.
    if (child) child->setTag(tag);
    insertChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, std::string_view name) {
    if (child) child->setName(std::string(name));
    insertChild(child, localZ);
}

void Node::insertChild(Node* child, int localZ) {
    assert(child && "addChild: null child");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(!child->parent_ && "addChild: the child already has a parent");
    // Builds without asserts rely on this test: the child is refused and the tree stays as it was.
    // Moving a node therefore means removing it from its old parent first, with a retain held
    // across the move if that parent's was the last one.
    if (!child || child == this || child->parent_) {
        DL_LOGW("scene", "addChild refused: null, self or already parented child");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    children_.push_back(child);
    // Comes last, so that onEnter() finds the parent, the local z and the list entry in place. The
    // test on the child keeps it from entering twice.
    if (running_ && !child->running_) child->onEnter();
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // Runs while the child is still attached, so its onExit() can reach the parent.
    if (child->running_) child->onExit();
    // onExit() may already have detached it.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Without this return, a child detached during its own onExit() would be released twice.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

bool Node::removeChildByName(std::string_view name) {
    Node* child = getChildByName(name);
    if (!child) return false;
    removeChild(child);
    return true;
}

bool Node::removeChildByTag(int tag) {
    Node* child = getChildByTag(tag);
    if (!child) return false;
    removeChild(child);
    return true;
}

void Node::removeAllChildren() {
    // removeChild() erases from children_, which would invalidate a loop over the member itself.
    const std::vector<Node*> copy = children_;
    for (Node* child : copy) removeChild(child);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// ---- look ----

float Node::worldOpacity() const {
    float o = static_cast<float>(opacity_) / 255.0f;
    for (const Node* p = parent_; p; p = p->parent_) {
        // A non-cascading ancestor ends the walk, since opacityForChildren() hands down 1.0 from
        // it and nothing above it counts. An opacity of 128 under a cascading parent at 128 gives
        // about 0.25; with cascading off in that parent it stays about 0.5.
        if (!p->cascadeOpacity_) break;
        o *= static_cast<float>(p->opacity_) / 255.0f;
    }
    return o;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// ---- transforms ----

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchor = anchorPointInPoints();
    // The rightmost step applies first: move the anchor to the origin, scale, rotate, then move to
    // the position. For a 100 x 50 node with a centred anchor, scale 2, no rotation and position
    // (300, 200), the corner (0, 0) goes to (-50, -25), then (-100, -50), then (200, 150).
    return AffineTransform::translation(position_.x, position_.y) *
           AffineTransform::rotationClockwise(rotation_) *
           AffineTransform::scaling(scaleX_, scaleY_) *
           AffineTransform::translation(-anchor.x, -anchor.y);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies on the left, nearest first, so the root's transform applies last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::worldPosition() const {
    // position_ is already in the parent's coordinates, so the parent's transform converts it, not
    // this node's own.
    return parent_ ? parent_->convertToWorldSpace(position_) : position_;
}

Rect Node::boundingBox() const {
    // Children that stick out do not enlarge the box. A 100 x 50 node turned by 90 degrees gives a
    // 50 x 100 box.
    return nodeToParentTransform().apply(Rect{Vec2{}, size_});
}

// ---- running ----

void Node::onEnter() {
    // Set before the children enter, so that a child added during their onEnter() calls enters at
    // once through insertChild(); the copy below does not contain it.
    running_ = true;
    const std::vector<Node*> copy = children_;
    for (Node* child : copy) {
        // A child removed by an earlier sibling's onEnter() is skipped.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    const std::vector<Node*> copy = children_;
    for (Node* child : copy) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    // Cleared last, so this node still reports running while its children exit.
    running_ = false;
}

// ---- services ----

ActionManager* Node::actionManager() const {
    // Looks at the context only when the remembered manager is absent or dead. While it lives the
    // node stays with it, even if the context names another, so its actions are not split between
    // two managers.
    if (!liveActions() && hasContext()) usedActions_ = context().actions;
    return usedActions_;
}

Scheduler* Node::scheduler() const {
    if (!liveScheduler() && hasContext()) usedScheduler_ = context().scheduler;
    return usedScheduler_;
}

ActionManager* Node::liveActions() const {
    // The pointer is checked with isAlive() before use, because the manager can be destroyed
    // before the node.
    return usedActions_ && ActionManager::isAlive(usedActions_) ? usedActions_ : nullptr;
}

Scheduler* Node::liveScheduler() const {
    return usedScheduler_ && Scheduler::isAlive(usedScheduler_) ? usedScheduler_ : nullptr;
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    assert(action && "runAction: null action");
    ActionManager* manager = actionManager();
    assert(manager && "runAction: the context has no action manager");
    if (!action || !manager) return action;
    manager->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    // Goes through liveActions(), so that stopping does not bind a node to a manager it has not
    // used.
    if (ActionManager* a = liveActions()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionManager* a = liveActions();
    // An action that runs on another node is left alone.
    if (a && action && action->target() == this) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* a = liveActions()) a->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* a = liveActions();
    return a ? a->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::numberOfRunningActions() const {
    ActionManager* a = liveActions();
    return a ? a->numberOfRunningActions(this) : 0;
}

// ---- timers ----

void Node::scheduleOnce(TimerCallback fn, float delay, std::string key) {
    Scheduler* s = scheduler();
    assert(s && "scheduleOnce: the context has no scheduler");
    if (s) s->scheduleOnce(this, std::move(key), std::move(fn), delay);
}

void Node::schedule(TimerCallback fn, float interval, unsigned repeat, float delay, std::string key) {
    Scheduler* s = scheduler();
    assert(s && "schedule: the context has no scheduler");
    if (s) s->schedule(this, std::move(key), std::move(fn), interval, repeat, delay);
}

void Node::schedule(TimerCallback fn, float interval, std::string key) {
    schedule(std::move(fn), interval, kRepeatForever, 0.0f, std::move(key));
}

void Node::unschedule(std::string_view key) {
    if (Scheduler* s = liveScheduler()) s->unschedule(this, key);
}

void Node::unscheduleAll() {
    if (Scheduler* s = liveScheduler()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(std::string_view key) const {
    Scheduler* s = liveScheduler();
    return s && s->isScheduled(this, key);
}

// ---- rendering ----

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = children_;
    auto byZ = [](const Node* a, const Node* b) { return a->localZ_ < b->localZ_; };
    // stable_sort() may allocate a buffer, so a list already in z order skips it.
    if (!std::is_sorted(sorted.begin(), sorted.end(), byZ)) {
        std::stable_sort(sorted.begin(), sorted.end(), byZ);
    }
    return sorted;
}

float Node::opacityForChildren(float parentOpacity) const {
    return cascadeOpacity_ ? parentOpacity * static_cast<float>(opacity_) / 255.0f : 1.0f;
}

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!visible_) return;
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    // The two values differ only when cascading is off. With parentOpacity 0.5 and opacity_ 51
    // (0.2), the node draws at 0.1, and its children receive 0.1 when cascading, else 1.0.
    const float own = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    const float forChildren = opacityForChildren(parentOpacity);
    const std::vector<Node*> kids = sortedChildren();
    // Both loops share i, so draw() falls exactly between them. Children with z 2, -1, 0 sort to
    // -1, 0, 2: the -1 child is visited, this node draws, then 0 and 2 follow.
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(queue, world, forChildren);
    draw(queue, world, own);
    for (; i < kids.size(); ++i) kids[i]->visit(queue, world, forChildren);
}

void Node::draw(RenderQueue&, const AffineTransform&, float) {}

// Must keep the same child order as visit(), or the collected order would no longer match what is
// on screen.
void Node::collectTreeOrder(std::vector<Node*>& out, bool includeHidden) const {
    if (!visible_ && !includeHidden) return;
    const std::vector<Node*> kids = sortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->collectTreeOrder(out, includeHidden);
    out.push_back(const_cast<Node*>(this));
    for (; i < kids.size(); ++i) kids[i]->collectTreeOrder(out, includeHidden);
}

void Node::collectInDrawOrder(std::vector<Node*>& out, bool includeHidden) const {
    // Entries already in the caller's vector stay untouched; only those appended from here on are
    // sorted.
    const std::size_t first = out.size();
    collectTreeOrder(out, includeHidden);
    // Ties in global z keep the tree order: nodes A, B, C with global z 0, 1, 0 come out as A, C,
    // B.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const Node* a, const Node* b) { return a->globalZ_ < b->globalZ_; });
}

void Node::collectFrontToBack(std::vector<Node*>& out, bool includeHidden) const {
    const std::size_t first = out.size();
    collectInDrawOrder(out, includeHidden);
    // Reversing the finished order also reverses ties, so A, C, B becomes B, C, A and the
    // later-drawn of two equals comes first.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace engine
