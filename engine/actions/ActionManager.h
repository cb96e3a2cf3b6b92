// ActionManager: runs the actions of every node, once per frame.
//
// Node::runAction() hands actions here. The manager retains each action while it runs,
// starts it on its target at once, and steps it in update() while the target is running
// and not paused. An action that is done is stopped and released. Targets are not
// retained between frames: a node's destructor drops its actions (targetDestroyed()).
// During update() a target is retained while its actions step, so an action may remove
// its own node from the tree.
//
// Frame order: the stage calls Scheduler::update(dt) first, then ActionManager::update(dt).
// Within a frame, targets step in the order in which they first got an action, and each
// target's actions in the order they were run.
//
// Re-entrancy: actions and their callbacks may run new actions (they take their first
// step in the next update) and stop any actions, their own included (a stopped action is
// not stepped again, even later in the same update).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. Neither may be null; an action
    // runs on one target at a time (asserted).
    void addAction(Action* action, Node* target);
    // Stops and releases every action of the target.
    void removeAllActionsFromTarget(const Node* target);
    // Stops and releases that action (ignored if it is not running here).
    void removeAction(Action* action);
    // Stops the first action of the target with that tag.
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActions(const Node* target) const;
    // Every running action on every target (for tests and diagnostics).
    std::size_t totalRunningActions() const;

    // Called by Node's destructor: stops the target's actions and forgets the target.
    void targetDestroyed(const Node* target);
    // True while a manager lives at that address (nodes may outlive the manager they used).
    static bool isAlive(const ActionManager* manager);

    // Steps every running action by dt seconds.
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // null slots are removed actions
    };
    Entry* find(const Node* target) const;
    void stopSlot(RefPtr<Action>& slot);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    int updating_ = 0;
};

}  // namespace engine
