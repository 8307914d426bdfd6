#pragma once

#include <list>
#include <string>

// Timed sequences of the game run as queues of commands. A queue runs its
// front command only; a command that ends lets the next one start and run in
// the same update, so short steps cost no frame. A command may own a child
// queue of its own, which makes sequences nest.
//
// Phase codes told to AbstractCommand::OnPhase: kPhaseAdded (answer
// kRefuse to stay out of the queue), kPhaseStart (answer kRun to be updated;
// anything else ends the command at once, also when its start has put other
// commands in front of it) and kPhaseEnd (answer ignored; may come without a
// start).

class AbstractCmdQueue;

class AbstractCommand {
public:
    static constexpr int kPhaseAdded = 0;
    static constexpr int kPhaseEnd = 1;
    static constexpr int kPhaseStart = 2;
    static constexpr int kRun = 3;
    static constexpr int kRefuse = 4;

    AbstractCommand() = default;
    AbstractCommand(const AbstractCommand&) = delete;
    AbstractCommand& operator=(const AbstractCommand&) = delete;
    // Deletes the child queue, which ends and deletes its commands.
    virtual ~AbstractCommand();

    // The base accepts every phase.
    virtual int OnPhase(int phase);
    // The base runs the child queue and is done when it has run empty; a
    // command without a child queue has nothing to run and is done.
    virtual bool Update(float dt);
    virtual const char* GetName() const = 0;
    virtual void AppendName(std::string& text) const { text += GetName(); }
    // Creates the child queue first when there is none and create or the
    // auto-create flag is set.
    virtual AbstractCmdQueue* GetChildQueue(bool create);
    virtual void CreateChildQueue();

    AbstractCmdQueue* GetQueue() const { return mQueue; }
    void* GetOwnerObject() const { return mOwnerObject; }
    bool KeepsOnClear() const { return mKeepOnClear; }

protected:
    void SetKeepOnClear(bool keep) { mKeepOnClear = keep; }
    void SetAutoCreateChildQueue(bool autoCreate) { mAutoCreate = autoCreate; }
    void SetChildQueue(AbstractCmdQueue* queue) { mChildQueue = queue; }

private:
    friend class AbstractCmdQueue;

    AbstractCmdQueue* mQueue = nullptr;
    AbstractCmdQueue* mChildQueue = nullptr;
    bool mKeepOnClear = false;
    void* mOwnerObject = nullptr;
    bool mAutoCreate = false;
};

class AbstractCmdQueue {
public:
    AbstractCmdQueue(AbstractCommand* ownerCommand = nullptr, void* ownerObject = nullptr)
        : mOwnerCommand(ownerCommand), mOwnerObject(ownerObject) {}
    AbstractCmdQueue(const AbstractCmdQueue&) = delete;
    AbstractCmdQueue& operator=(const AbstractCmdQueue&) = delete;
    // Ends and deletes every command, the running one included.
    virtual ~AbstractCmdQueue();

    // Queues the command right behind the anchor when the anchor is queued,
    // else at the end. The queue owns the command from here on, also when it
    // is refused.
    virtual void Add(AbstractCommand* command, AbstractCommand* anchor = nullptr);
    // Queues the command at the very front; it starts at the next update and
    // the command it displaced is started again when it is the front again.
    virtual void AddFront(AbstractCommand* command);
    // Runs the queue for dt seconds; true while a command still runs.
    virtual bool Update(float dt);
    virtual AbstractCommand* Front() const;
    virtual AbstractCommand* GetOwner() const { return mOwnerCommand; }

    // Ends (phase 1) and deletes the queued commands, front to back; with
    // keepRunning, a front command carrying the keep-on-clear flag stays and
    // keeps running. Safe from inside a hook of a command of this queue.
    void Clear(bool keepRunning);
    // Deletes every command without ending it: no command hears phase 1. For
    // owners that are going away or reset their plan and must not let the
    // commands' end hooks act on them.
    void DiscardAll();
    // The first command, from the front, whose name equals the text exactly.
    AbstractCommand* FindByName(const std::string& name) const;
    // The first command, from the front, for which the predicate holds; the
    // running command is still queued and is met too.
    template <typename Predicate>
    AbstractCommand* FindIf(Predicate predicate) const {
        for (AbstractCommand* command : mCommands) {
            if (predicate(*command)) {
                return command;
            }
        }
        return nullptr;
    }

    // Calls the visitor with every queued command, front to back; the
    // visitor must leave the queue as it is.
    template <typename Visitor>
    void ForEach(Visitor visit) const {
        for (AbstractCommand* command : mCommands) {
            visit(*command);
        }
    }

    // Deletes, without ending them, the queued commands for which the
    // predicate holds; the others keep their order. Removing the front
    // command lets the next one start afresh.
    template <typename Predicate>
    void DiscardIf(Predicate predicate) {
        for (auto at = mCommands.begin(); at != mCommands.end();) {
            if (predicate(**at)) {
                at = DiscardEntry(at);
            } else {
                ++at;
            }
        }
    }

    bool IsEmpty() const { return mCommands.empty(); }
    bool IsStarted() const { return mStarted; }
    void* GetOwnerObject() const { return mOwnerObject; }

private:
    // Steps shared by Add and AddFront; false when the command was refused
    // (and is deleted).
    bool Admit(AbstractCommand* command);
    void EndAndDelete(AbstractCommand* command);
    // A command may clear its own queue from its hooks: the queue then
    // leaves the running command's deletion until the hook has returned.
    bool TakeOverRunning(AbstractCommand* command);
    void DeleteRemovedRunning();
    // Takes one entry out silently; answers the entry after it.
    std::list<AbstractCommand*>::iterator DiscardEntry(std::list<AbstractCommand*>::iterator at);

    std::list<AbstractCommand*> mCommands;
    AbstractCommand* mOwnerCommand;
    bool mStarted = false;
    void* mOwnerObject;
    AbstractCommand* mRunning = nullptr;
    bool mRunningRemoved = false;
};

// A command working for an object of type T (a pest, a device); its child
// queue works for the same object.
template <typename T>
class ObjectCmdQueue : public AbstractCmdQueue {
public:
    explicit ObjectCmdQueue(T* ownerObject, AbstractCommand* ownerCommand = nullptr)
        : AbstractCmdQueue(ownerCommand, ownerObject) {}
    ~ObjectCmdQueue() override = default;

    T* GetObject() const { return static_cast<T*>(GetOwnerObject()); }
};

template <typename T>
class ObjectCommand : public AbstractCommand {
public:
    T* GetObject() const { return static_cast<T*>(GetOwnerObject()); }

    void CreateChildQueue() override { SetChildQueue(new ObjectCmdQueue<T>(GetObject(), this)); }
};

namespace Lumo {

// Waits the given seconds; done on the first update after which the remaining
// time is below 0 (a remainder of exactly 0 waits one more update).
class DelayCmd : public AbstractCommand {
public:
    explicit DelayCmd(float seconds) : mRemaining(seconds) {}

    bool Update(float dt) override { return StepDelay(mRemaining, dt); }
    const char* GetName() const override { return "DelayCmd"; }

    float GetRemaining() const { return mRemaining; }

    // The one wait step, shared by the delay commands of pests and devices.
    static bool StepDelay(float& remaining, float dt) {
        remaining -= dt;
        return remaining < 0.0f;
    }

private:
    float mRemaining;
};

}  // namespace Lumo
