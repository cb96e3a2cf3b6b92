/*
 * Keeps the running actions grouped by target node and steps them once per update(). Steps and
 * stops can call back into the manager, so removing an action only empties its slot, and compact()
 * later erases empty slots and dead entries. While an update runs, compaction waits for its end,
 * which keeps the loop's indices and entry pointers valid. Actions added meanwhile go at the back
 * and get their first step in the next update.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Created on first use, so a manager built during static initialization finds it ready.
std::vector<const ActionManager*>& liveManagers() {
    static std::vector<const ActionManager*> live;
    return live;
}
}  // namespace

ActionManager::ActionManager() { liveManagers().push_back(this); }

ActionManager::~ActionManager() { std::erase(liveManagers(), this); }

// Compares addresses only and never follows the pointer, so it may be asked about a manager
// already destroyed.
bool ActionManager::isAlive(const ActionManager* manager) {
    const auto& live = liveManagers();
    return std::find(live.begin(), live.end(), manager) != live.end();
}

// An entry whose target was destroyed holds null and so matches no node.
ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& e : entries_) {
        if (e->target == target) return e.get();
    }
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target) {
    assert(action && target && "addAction needs an action and a target");
    if (!action || !target) return;
    assert(!action->target() && "the action is already running; clone it");
    // Repeats the assert's check for builds where asserts are compiled out.
    if (action->target()) {
        DL_LOGW("actions", "an action already running was run again; ignored");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
    }
    // Stored before it starts, so the action is already held and can be found by tag if its start
    // calls back into the manager.
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopSlot(RefPtr<Action>& slot) {
    // Empty the slot before stop(): stop() may re-enter the manager.
    RefPtr<Action> action = std::move(slot);
    // The local reference keeps the action alive through stop(). `slot` must not be touched
    // afterwards: stop() may add actions and so move the vector it lives in.
    if (action && action->target()) action->stop();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Actions run from inside a stop() are new and stay.
    const std::size_t count = e->actions.size();
    for (std::size_t i = 0; i < count; ++i) stopSlot(e->actions[i]);
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The target isn't given, so every entry is searched; an action sits in one slot at most.
    for (const auto& e : entries_) {
        for (std::size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i].get() == action) {
                stopSlot(e->actions[i]);
                if (!updating_) compact();
                return;
            }
        }
    }
}

// Stops only the first action with this tag; others sharing it keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->tag() == tag) {
            stopSlot(e->actions[i]);
            break;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions) {
        if (a && a->tag() == tag) return a.get();
    }
    return nullptr;
}

// Counts filled slots, since stopped actions leave empty ones behind until compact() runs.
std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return bool(a); }));
}

std::size_t ActionManager::totalRunningActions() const {
    std::size_t n = 0;
    for (const auto& e : entries_) {
        if (e->target) n += numberOfRunningActions(e->target);
    }
    return n;
}

void ActionManager::targetDestroyed(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Actions run from inside a stop() are new and stay.
    const std::size_t count = e->actions.size();
    for (std::size_t i = 0; i < count; ++i) stopSlot(e->actions[i]);
    // The node's address may be reused by a new node, which must not find this entry. A running
    // update() also sees the null and skips it.
    e->target = nullptr;
    if (!updating_) compact();
}

// Slots go first, because an entry is dropped once its list has become empty.
void ActionManager::compact() {
    for (auto& e : entries_) {
        std::erase_if(e->actions, [](const auto& a) { return !a; });
    }
    std::erase_if(entries_, [](const auto& e) { return !e->target || e->actions.empty(); });
}

void ActionManager::update(float dt) {
    // A counter and not a flag, so that an update() called from inside a step leaves the
    // compaction to the outermost one.
    ++updating_;
    // Both counts are taken up front, which leaves out whatever the steps add during this pass.
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        // Entries are allocated one by one, so this pointer holds even when a step adds an entry
        // and the list moves.
        Entry* e = entries_[i].get();
        Node* target = e->target;
        if (!target || !target->isRunning() || target->isPaused()) continue;
        // A step may drop the last other reference to the node; this one keeps it alive until its
        // actions are done.
        RefPtr<Node> keep(target);
        const std::size_t actionCount = e->actions.size();
        for (std::size_t j = 0; j < actionCount && e->target; ++j) {
            // Holds the action through its own step, which may empty the slot. The slot is indexed
            // afresh below because the vector may have moved.
            RefPtr<Action> action = e->actions[j];
            if (!action) continue;
            action->step(dt);
            // The step may have stopped this action (or all of them) already.
            if (e->actions[j] == action && action->isDone()) stopSlot(e->actions[j]);
        }
        // Releasing the target may destroy it, which clears its entry.
    }
    if (--updating_ == 0) compact();
}

}  // namespace engine
