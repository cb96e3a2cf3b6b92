// Node: the element of the scene graph.
//
// A node has a place in its parent (position, anchor point, content size, scale,
// rotation), a look that its subclasses draw (visibility, opacity, tint), an order
// among its siblings (local z) and across the whole tree (global z), and children,
// which it owns (it retains every child until the child is removed).
//
// Coordinates: design-canvas points, origin bottom-left, y up. The anchor point is a
// fraction of the content size (default (0, 0) for a plain node; sprites use the
// centre); the anchor, in points, sits at `position` in the parent's coordinates.
// Rotation is in degrees, clockwise for positive values. Scale multiplies around
// the anchor.
//
// Running: a node is running between onEnter() and onExit(), which propagate down
// the tree; the stage enters the running scene. A child added to a running node
// enters at once, a removed one exits.
//
// Actions and timers: runAction() and the schedule*() helpers go to the services of
// the current engine context (the ActionManager and the Scheduler). They advance only
// while the node is running and not paused; actions may be started (and timers set)
// before the node enters a scene, and wait until it does. They are dropped when the
// node is destroyed. Removing a node from its parent does not stop them: they freeze
// until it runs again or is destroyed.
//
// Everything here is main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Drawable.h"
#include "engine/timing/Scheduler.h"

namespace engine {

class RenderQueue;
class StateWriter;
class Action;
class ActionManager;

class Node : public Ref, public Drawable {
public:
    // A new, empty, autoreleased node (null only if init() fails).
    static Node* create();
    // Second-phase initialisation for subclasses; returns false to abort creation.
    virtual bool init();

    // The class name, for state dumps and diagnostics; subclasses override it.
    virtual std::string_view typeName() const { return "Node"; }
    // Writes what a state dump needs beyond the common node fields (the shell's dumper
    // writes those): a texture or frame name, a widget's enabled flag, a draw node's
    // segment count. The default writes nothing.
    virtual void describe(StateWriter& /*out*/) const {}

    // ---- identity ----
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- hierarchy ----
    Node* parent() const { return parent_; }
    // The direct children in insertion order (not sorted by z). Copy the vector before
    // iterating if the loop may add or remove children.
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }

    // Adds and retains the child. The child must not be null and must have no parent
    // (asserted). A child added to a running node enters at once.
    void addChild(Node* child) { insertChild(child, 0); }
    void addChild(Node* child, int localZ) { insertChild(child, localZ); }
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, std::string_view name);

    // The first direct child with that name / tag, or null. Virtual so that a node that
    // keeps its children elsewhere (a scroll view's inner container) looks there.
    virtual Node* getChildByName(std::string_view name) const;
    virtual Node* getChildByTag(int tag) const;

    // Removes the child (exits it if running) and releases it: the child may be
    // destroyed by this call. A node that is not a child is ignored.
    virtual void removeChild(Node* child);
    // Removes the first direct child with that name; false when there is none.
    bool removeChildByName(std::string_view name);
    bool removeChildByTag(int tag);
    virtual void removeAllChildren();
    // Detaches this node from its parent (no-op without one). The node may be destroyed
    // by this call unless someone else retains it.
    void removeFromParent();

    // ---- geometry ----
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    // Fraction of the content size (0..1 each; other values are allowed).
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    // The anchor point in the node's own points: anchor * content size.
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // scaleX (meaningful when both are equal).
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }

    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    // ---- look ----
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // This node's own opacity, 0..255.
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    // When true (the default) children are drawn with this node's opacity multiplied
    // into theirs, so fading a layer fades its contents.
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadesOpacity(bool on) { cascadeOpacity_ = on; }
    // The tint multiplied into what the node draws (white: unchanged).
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }

    // The opacity the node is drawn with, 0..1: its own, times its ancestors' where
    // they cascade.
    float worldOpacity() const;
    // True when this node and all its ancestors are visible.
    bool isVisibleInTree() const;

    // ---- ordering ----
    // Order among siblings: lower draws first; children with local z < 0 draw before
    // their parent. Equal values keep insertion order.
    int localZOrder() const { return localZ_; }
    void setLocalZOrder(int z) { localZ_ = z; }
    // Order across the whole tree: the renderer sorts every node stably by global z
    // (lower first), so a higher value draws in front of everything with a lower one.
    float globalZOrder() const { return globalZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }

    // ---- transforms ----
    // Local points -> parent points: the anchor (in points) maps to position.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    // Local points -> world (root) points, through every ancestor.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The position (the anchor's place) in world points.
    Vec2 worldPosition() const;
    // The content rectangle (0, 0, content size) through nodeToParentTransform(): the
    // axis-aligned box in the parent's coordinates.
    Rect boundingBox() const;

    // ---- running ----
    // Overrides must call the base version (it marks the node and enters/exits children).
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Pauses this node's actions and timers (not its children's) until resume().
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // ---- actions ----
    // Starts the action on this node (it takes the node's current state as its start)
    // and returns it. The action manager retains it until it ends or is stopped.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // ---- timers ----
    // Timers are keyed by (node, key): scheduling a key again replaces its timer.
    // The callback receives the nominal time since its previous call. Callbacks may
    // schedule and unschedule freely, including their own key.
    using TimerCallback = std::function<void(float)>;
    // One call after `delay` seconds (0: on the next frame).
    void scheduleOnce(TimerCallback fn, float delay, std::string key);
    // repeat + 1 calls, `interval` seconds apart (0: every frame); the first after
    // `delay` when it is positive, else after one interval. kRepeatForever repeats
    // until unscheduled.
    void schedule(TimerCallback fn, float interval, unsigned repeat, float delay, std::string key);
    // Every `interval` seconds until unscheduled.
    void schedule(TimerCallback fn, float interval, std::string key);
    void unschedule(std::string_view key);
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;

    // ---- rendering ----
    // Visits this subtree for drawing. The default, for a visible node: world transform
    // = parentToWorld * nodeToParentTransform(), opacity = parentOpacity * own opacity;
    // children sorted stably by local z; those with local z < 0 visited first, then
    // draw(), then the rest. Invisible nodes skip their whole subtree.
    // parentOpacity is 0..1.
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) override;
    // Emits this node's own drawing. The default draws nothing.
    virtual void draw(RenderQueue& queue, const AffineTransform& world, float opacity);

    // Appends the visible nodes of this subtree (this node included) in the order they
    // are drawn, back to front: the tree order of visit() (negative local z children,
    // the node, the other children), then sorted stably by global z, lower first.
    // With includeHidden, invisible subtrees are walked too, at their place in the order.
    // The walk changes nothing; the nodes come out mutable for the caller's use.
    void collectInDrawOrder(std::vector<Node*>& out, bool includeHidden = false) const;
    // The same nodes, front-most first (the order in which input should reach them).
    void collectFrontToBack(std::vector<Node*>& out, bool includeHidden = false) const;

    // Public for finishCreate(); nodes are destroyed by release(), never deleted directly.
    ~Node() override;

protected:
    Node();

    // Adds and retains the child at that local z. Subclasses that keep their children
    // elsewhere (a scroll view's inner container) override this; all addChild forms
    // come here.
    virtual void insertChild(Node* child, int localZ);

    // The children sorted stably by local z (a copy, safe against changes while used).
    std::vector<Node*> sortedChildren() const;
    // The opacity passed on to children, given the parent's: 0..1.
    float opacityForChildren(float parentOpacity) const;

private:
    void collectTreeOrder(std::vector<Node*>& out, bool includeHidden) const;
    // The services to use from now on (taken from the context at first use).
    ActionManager* actionManager() const;
    Scheduler* scheduler() const;
    // The services used so far, if they still exist.
    ActionManager* liveActions() const;
    Scheduler* liveScheduler() const;

    std::string name_;
    int tag_ = -1;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;

    bool visible_ = true;
    bool cascadeOpacity_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;

    int localZ_ = 0;
    float globalZ_ = 0.0f;

    bool running_ = false;
    bool paused_ = false;

    // The services this node used (taken from the context at first use), so that the
    // destructor cleans up where the actions and timers really are.
    mutable ActionManager* usedActions_ = nullptr;
    mutable Scheduler* usedScheduler_ = nullptr;
};

}  // namespace engine
