/*
 * Implements the command queue. Add and AddFront admit a command by giving it this queue, its
 * owner object and phase 0, and Update runs the front command through its start and its updates,
 * ending and deleting it once done and moving on in the same call. mRunning and mRunningRemoved
 * let a command clear or discard its own queue from inside one of its hooks: the queue only marks
 * the command, and Update deletes it after the hook has returned. Clear ends commands with phase 1
 * before deleting them, while DiscardAll and DiscardEntry delete them silently, child queues
 * included.
 */
#include "world/toolkit/CmdQueue.h"

#include <algorithm>

AbstractCommand::~AbstractCommand() {
    delete mChildQueue;
}

int AbstractCommand::OnPhase(int) {
    return kRun;
}

// The child queue answers true while one of its commands still runs, so the negation makes this
// command done once the child has run empty; with the auto-create flag an empty child queue is
// made here, and it is done at once.
bool AbstractCommand::Update(float dt) {
    AbstractCmdQueue* child = GetChildQueue(false);
    if (child == nullptr) {
        return true;
    }
    return !child->Update(dt);
}

AbstractCmdQueue* AbstractCommand::GetChildQueue(bool create) {
    if (mChildQueue == nullptr && (create || mAutoCreate)) {
        CreateChildQueue();
    }
    return mChildQueue;
}

void AbstractCommand::CreateChildQueue() {
    mChildQueue = new AbstractCmdQueue(this, mOwnerObject);
}

// Clear(false) ignores the keep-on-clear flag, so every command, the running one included, hears
// phase 1 and is deleted.
AbstractCmdQueue::~AbstractCmdQueue() {
    Clear(false);
}

bool AbstractCmdQueue::Admit(AbstractCommand* command) {
    command->mQueue = this;
    command->mOwnerObject = mOwnerObject;
    // A child queue that exists before admission is pointed back at this command and takes the
    // owner object just set.
    if (AbstractCmdQueue* child = command->GetChildQueue(false)) {
        child->mOwnerCommand = command;
        child->mOwnerObject = command->mOwnerObject;
    }
    // A refused command still hears phase 1, without ever having started, and is deleted here; the
    // caller's pointer is dangling afterwards.
    if (command->OnPhase(AbstractCommand::kPhaseAdded) == AbstractCommand::kRefuse) {
        EndAndDelete(command);
        return false;
    }
    return true;
}

void AbstractCmdQueue::EndAndDelete(AbstractCommand* command) {
    command->OnPhase(AbstractCommand::kPhaseEnd);
    delete command;
}

void AbstractCmdQueue::Add(AbstractCommand* command, AbstractCommand* anchor) {
    if (command == nullptr || !Admit(command)) {
        return;
    }
    // The anchor is searched linearly; queue A, B with anchor A and command C gives A, C, B, and
    // an anchor not queued appends C after B.
    auto at =
        anchor == nullptr ? mCommands.end() : std::find(mCommands.begin(), mCommands.end(), anchor);
    if (at != mCommands.end()) {
        ++at;
    }
    mCommands.insert(at, command);
}

void AbstractCmdQueue::AddFront(AbstractCommand* command) {
    if (command == nullptr || !Admit(command)) {
        return;
    }
    mCommands.push_front(command);
    // The new front starts at the next update; the displaced command, when it is the front again,
    // hears phase 2 a second time.
    mStarted = false;
}

bool AbstractCmdQueue::Update(float dt) {
    while (!mCommands.empty()) {
        const auto entry = mCommands.begin();
        AbstractCommand* command = *entry;
        mRunning = command;
        mRunningRemoved = false;
        // A command already started skips phase 2 and goes straight to its update.
        bool runs = mStarted;
        if (!mStarted) {
            const int answer = command->OnPhase(AbstractCommand::kPhaseStart);
            // Its start hook cleared or discarded this queue: the command is deleted only now, and
            // the loop carries on with whatever is the front at this point.
            if (mRunningRemoved) {
                DeleteRemovedRunning();
                continue;
            }
            // Any answer other than kRun leaves runs false, so the command is erased and ended
            // below without a single update.
            if (answer == AbstractCommand::kRun) {
                mStarted = true;
                runs = true;
            }
        }
        if (runs) {
            const bool done = command->Update(dt);
            if (mRunningRemoved) {
                DeleteRemovedRunning();
                continue;
            }
            // Not done: mStarted stays true, so the next update resumes this command without a new
            // start.
            if (!done) {
                mRunning = nullptr;
                return true;
            }
        }
        // Ends exactly this command's entry, even when others were put in
        // front of it meanwhile.
        mCommands.erase(entry);
        // Reset so the next front hears phase 2; mRunning is cleared before the end hook, so a
        // Clear from that hook deletes the other commands at once.
        mStarted = false;
        mRunning = nullptr;
        EndAndDelete(command);
    }
    mRunning = nullptr;
    return false;
}

void AbstractCmdQueue::DeleteRemovedRunning() {
    AbstractCommand* command = mRunning;
    mRunning = nullptr;
    mRunningRemoved = false;
    delete command;
}

// Only the command currently inside a hook is taken over; Update deletes it after the hook
// returns.
bool AbstractCmdQueue::TakeOverRunning(AbstractCommand* command) {
    if (command != mRunning || mRunning == nullptr) {
        return false;
    }
    mRunningRemoved = true;
    return true;
}

AbstractCommand* AbstractCmdQueue::Front() const {
    return mCommands.empty() ? nullptr : mCommands.front();
}

// The removed commands move to a list of their own before any end hook runs, so commands that
// those hooks add land in mCommands and survive. With keepRunning and queue K, B, C where K keeps
// on clear, B and C are ended and K keeps running with mStarted untouched.
void AbstractCmdQueue::Clear(bool keepRunning) {
    if (mCommands.empty()) {
        return;
    }
    std::list<AbstractCommand*> removed;
    if (keepRunning && mCommands.front()->KeepsOnClear()) {
        removed.splice(removed.end(), mCommands, std::next(mCommands.begin()), mCommands.end());
    } else {
        mStarted = false;
        removed.swap(mCommands);
    }
    for (AbstractCommand* command : removed) {
        if (TakeOverRunning(command)) {
            // Cleared from inside its own hook: ended now, deleted once the
            // hook has returned.
            command->OnPhase(AbstractCommand::kPhaseEnd);
        } else {
            EndAndDelete(command);
        }
    }
}

// Each child queue is emptied first because deleting the command deletes its child queue, whose
// destructor would otherwise end the nested commands with phase 1.
void AbstractCmdQueue::DiscardAll() {
    std::list<AbstractCommand*> removed;
    removed.swap(mCommands);
    mStarted = false;
    for (AbstractCommand* command : removed) {
        // Nested commands go the same silent way.
        if (command->mChildQueue != nullptr) {
            command->mChildQueue->DiscardAll();
        }
        if (!TakeOverRunning(command)) {
            delete command;
        }
    }
}

// Erasing the front resets mStarted, so the next front starts afresh; the erase happens before the
// child queue is emptied and the command is deleted.
std::list<AbstractCommand*>::iterator AbstractCmdQueue::DiscardEntry(
    std::list<AbstractCommand*>::iterator at) {
    AbstractCommand* command = *at;
    if (at == mCommands.begin()) {
        mStarted = false;
    }
    at = mCommands.erase(at);
    if (command->mChildQueue != nullptr) {
        command->mChildQueue->DiscardAll();
    }
    if (!TakeOverRunning(command)) {
        delete command;
    }
    return at;
}

// The name is compared with the command's text exactly, including case.
AbstractCommand* AbstractCmdQueue::FindByName(const std::string& name) const {
    return FindIf([&name](const AbstractCommand& command) { return name == command.GetName(); });
}
