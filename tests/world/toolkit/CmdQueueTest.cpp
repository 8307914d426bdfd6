/*
 * Checks how AbstractCmdQueue orders a command's phases, updates and deletion, using LoggingCmd to
 * write each event into a shared log that every test compares after Update, Clear, DiscardAll or
 * DiscardIf. The expected logs show phase 0 when a command is added, phase 2 when it starts and
 * phase 1 when it ends. Update returns true while the queue is busy. A command that finishes hands
 * over at once, so the next one starts and updates within the same Update call. Each test builds
 * its own queue, so nothing is shared between tests.
 */
#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "world/toolkit/CmdCallFunctions.h"

namespace {

using Lumo::DelayCmd;
using WorldTest::LoggingCmd;
using Log = std::vector<std::string>;

TEST(CmdQueueTest, AnEmptyQueueIsNotBusy) {
    AbstractCmdQueue queue;
    // With nothing to run, Update answers false, which the later tests read as "not busy".
    EXPECT_FALSE(queue.Update(0.01f));
}

TEST(CmdQueueTest, ZeroDelaysPassWithinOneUpdate) {
    // Each zero delay finishes on its first update and hands over at once, so the single 0.01 step
    // reaches the fourth delay, which then uses the whole step: 1.0 - 0.01 = 0.99 left.
    AbstractCmdQueue queue;
    for (int i = 0; i < 3; ++i) {
        queue.Add(new DelayCmd(0.0f));
    }
    auto* last = new DelayCmd(1.0f);
    queue.Add(last);
    EXPECT_TRUE(queue.Update(0.01f));
    ASSERT_EQ(queue.Front(), last);
    EXPECT_FLOAT_EQ(last->GetRemaining(), 0.99f);
}

TEST(CmdQueueTest, ADelayEndsOnTheUpdateThatTakesItBelowZero) {
    AbstractCmdQueue queue;
    // Steps of 0.25 leave 0.25, then exactly 0, then -0.25; only that third step ends the delay.
    queue.Add(new DelayCmd(0.5f));
    EXPECT_TRUE(queue.Update(0.25f));
    EXPECT_TRUE(queue.Update(0.25f));  // exactly 0 left: waits once more
    EXPECT_FALSE(queue.Update(0.25f));
}

TEST(CmdQueueTest, ACommandRefusedWhenAddedOnlyHearsAddedAndEnd) {
    Log log;
    AbstractCmdQueue queue;
    auto* refused = new LoggingCmd("r", log);
    // The refused command logs phase 0 and then phase 1, never starts or updates, and is gone
    // before Add returns, so the queue stays empty.
    refused->mAddedAnswer = AbstractCommand::kRefuse;
    queue.Add(refused);
    EXPECT_EQ(log, (Log{"r phase 0", "r phase 1", "r deleted"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// How a command's answer to its start decides what runs in that update.
struct StartAnswerCase {
    // The value the first command returns from its start phase, through mStartAnswer.
    int answer;
    // The whole log of one Update, with the lines from adding cleared away.
    Log expected;
};

class CmdQueueStartAnswerTest : public ::testing::TestWithParam<StartAnswerCase> {};

TEST_P(CmdQueueStartAnswerTest, TheNextCommandRunsInTheSameUpdate) {
    Log log;
    AbstractCmdQueue queue;
    auto* first = new LoggingCmd("a", log);
    first->mStartAnswer = GetParam().answer;
    queue.Add(first);
    // b needs 5 more updates, so every case's log stops at b's first update.
    queue.Add(new LoggingCmd("b", log, 5));
    // Drops the phase 0 lines written by Add, so only the Update's own lines are compared.
    log.clear();
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CmdQueueStartAnswerTest,
    ::testing::Values(
        // 3 runs the command; it is done at once and b starts.
        StartAnswerCase{
            3, {"a phase 2", "a update", "a phase 1", "a deleted", "b phase 2", "b update"}},
        // 4 ends it without an update.
        StartAnswerCase{4, {"a phase 2", "a phase 1", "a deleted", "b phase 2", "b update"}},
        // Any other answer ends it the same way.
        StartAnswerCase{5, {"a phase 2", "a phase 1", "a deleted", "b phase 2", "b update"}}));

TEST(CmdQueueTest, AStartThatPutsAnotherInFrontAndDoesNotRunEndsAndTheNewOneRuns) {
    Log log;
    AbstractCmdQueue queue;
    // old has one update left to give, but its answer of 5 ends it before any update.
    auto* old = new LoggingCmd("old", log, 1);
    bool pushed = false;
    // The flag limits the insertion to a single new command. new hears phase 0 while old is still
    // in its start, then starts and finishes in the same Update once old has ended.
    old->mOnStart = [&](LoggingCmd& self) {
        if (!pushed) {
            pushed = true;
            self.GetQueue()->AddFront(new LoggingCmd("new", log));
        }
        self.mStartAnswer = 5;
    };
    queue.Add(old);
    queue.Add(new LoggingCmd("last", log, 5));
    log.clear();
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_EQ(log, (Log{"old phase 2", "new phase 0", "old phase 1", "old deleted", "new phase 2",
                        "new update", "new phase 1", "new deleted", "last phase 2",
                        "last update"}));
}

TEST(CmdQueueTest, AddFrontWhileRunningStartsTheNewOneNextAndRestartsTheOldOne) {
    Log log;
    AbstractCmdQueue queue;
    // After the first Update, old is running with updates still to give.
    queue.Add(new LoggingCmd("old", log, 5));
    queue.Update(0.01f);
    queue.AddFront(new LoggingCmd("new", log));
    log.clear();
    queue.Update(0.01f);
    // new starts ahead of old and finishes at once. Then old hears phase 2 a second time, which is
    // a restart, before its next update.
    EXPECT_EQ(log, (Log{"new phase 2", "new update", "new phase 1", "new deleted", "old phase 2",
                        "old update"}));
}

TEST(CmdQueueTest, AddBehindAnAnchorOrAtTheEnd) {
    Log log;
    AbstractCmdQueue queue;
    auto* a = new LoggingCmd("a", log);
    auto* c = new LoggingCmd("c", log);
    queue.Add(a);
    queue.Add(c);
    // b goes right behind the anchor a.
    queue.Add(new LoggingCmd("b", log), a);
    // stranger is never added, so an anchor that is not in the queue puts d at the end.
    LoggingCmd stranger("x", log);
    queue.Add(new LoggingCmd("d", log), &stranger);
    log.clear();
    queue.Update(0.01f);
    Log started;
    // Every command here finishes on its first update, so all four start within one Update. The
    // first letter of each "phase 2" line gives the order in which they started.
    for (const std::string& line : log) {
        if (line.find("phase 2") != std::string::npos) {
            started.push_back(line.substr(0, 1));
        }
    }
    EXPECT_EQ(started, (Log{"a", "b", "c", "d"}));
}

TEST(CmdQueueTest, AKeepFrontClearSparesAFlaggedRunningFrontWithoutANewStart) {
    Log log;
    AbstractCmdQueue queue;
    auto* front = new LoggingCmd("f", log, 5);
    // f is still running after the first Update, with updates left to give.
    front->SetKeepOnClear(true);
    queue.Add(front);
    queue.Add(new LoggingCmd("w", log));
    queue.Update(0.01f);
    log.clear();
    // A keep-running clear ends and deletes w, which never started. The flagged running front
    // survives, and the next Update only continues it.
    queue.Clear(true);
    queue.Update(0.01f);
    EXPECT_EQ(log, (Log{"w phase 1", "w deleted", "f update"}));
}

// Every other clear ends all commands in queue order, unstarted ones too.
TEST(CmdQueueTest, OtherClearsEndEveryCommandInOrder) {
    for (bool flagged : {false, true}) {
        for (bool keepRunning : {false, true}) {
            // Skips the one combination that the test above covers, which leaves three runs:
            // unflagged with and without keepRunning, and flagged without it.
            if (flagged && keepRunning) {
                continue;
            }
            Log log;
            AbstractCmdQueue queue;
            auto* front = new LoggingCmd("a", log, 5);
            front->SetKeepOnClear(flagged);
            queue.Add(front);
            queue.Add(new LoggingCmd("b", log));
            queue.Add(new LoggingCmd("c", log));
            queue.Update(0.01f);
            log.clear();
            queue.Clear(keepRunning);
            EXPECT_EQ(log, (Log{"a phase 1", "a deleted", "b phase 1", "b deleted", "c phase 1",
                                "c deleted"}));
            EXPECT_TRUE(queue.IsEmpty());
            // After the clear, no started command remains.
            EXPECT_FALSE(queue.IsStarted());
        }
    }
}

TEST(CmdQueueTest, DiscardingDeletesWithoutEndingNestedCommandsToo) {
    Log log;
    AbstractCmdQueue queue;
    auto* parent = new LoggingCmd("p", log, 5);
    queue.Add(parent);
    // The child queue is fetched with true so there is a queue to add to.
    parent->GetChildQueue(true)->Add(new LoggingCmd("child", log));
    queue.Add(new LoggingCmd("q", log));
    log.clear();
    queue.DiscardAll();
    // No phase 1 appears anywhere. The child is deleted inside p's deletion, so its line comes
    // first.
    EXPECT_EQ(log, (Log{"child deleted", "p deleted", "q deleted"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// A running front taken out silently lets the next command start afresh in
// the same queue; the commands left keep their order.
TEST(CmdQueueTest, DiscardingSomeCommandsDeletesThemWithoutEndingAndKeepsTheRest) {
    Log log;
    AbstractCmdQueue queue;
    queue.Add(new LoggingCmd("x", log, 5));
    // a's one extra update: 1 <= 0 is false on its first update, 0 <= 0 is true on its second, so
    // a ends in the second Update.
    queue.Add(new LoggingCmd("a", log, 1));
    queue.Add(new LoggingCmd("x", log));
    queue.Add(new LoggingCmd("b", log));
    queue.Update(0.01f);
    log.clear();
    // Removes both commands named x, including the running front, with no phase 1 for either.
    queue.DiscardIf(
        [](const AbstractCommand& command) { return std::string(command.GetName()) == "x"; });
    EXPECT_EQ(log, (Log{"x deleted", "x deleted"}));
    log.clear();
    queue.Update(0.01f);
    queue.Update(0.01f);
    EXPECT_EQ(log, (Log{"a phase 2", "a update", "a update", "a phase 1", "a deleted", "b phase 2",
                        "b update", "b phase 1", "b deleted"}));
}

TEST(CmdQueueTest, DeletingACommandEndsTheCommandsOfItsChildQueue) {
    Log log;
    {
        AbstractCmdQueue queue;
        auto* parent = new LoggingCmd("p", log, 5);
        queue.Add(parent);
        parent->GetChildQueue(true)->Add(new LoggingCmd("child", log));
        // Leaving the scope destroys the queue. p is ended and deleted, and then its unstarted
        // child is ended and deleted.
        log.clear();
    }
    EXPECT_EQ(log, (Log{"p phase 1", "p deleted", "child phase 1", "child deleted"}));
}

TEST(CmdQueueTest, AnAutoCreatedChildQueueWorksForTheQueuesOwnerObject) {
    Log log;
    int owner = 0;
    // The queue has no owner command but carries &owner as its owner object.
    AbstractCmdQueue queue(nullptr, &owner);
    auto* command = new LoggingCmd("a", log);
    command->SetAutoCreateChildQueue(true);
    queue.Add(command);
    // Asked with false, this only returns an existing queue, so Add must already have made one.
    AbstractCmdQueue* child = command->GetChildQueue(false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetOwner(), command);
    // The owner object is passed down from the queue to both the command and its child queue.
    EXPECT_EQ(child->GetOwnerObject(), &owner);
    EXPECT_EQ(command->GetOwnerObject(), &owner);
}

// The base command runs its child queue; without one it has nothing to do.
class SequenceCmd : public AbstractCommand {
public:
    // Only names itself, so it runs on the base command's behaviour.
    const char* GetName() const override { return "SequenceCmd"; }
};

TEST(CmdQueueTest, ABaseCommandEndsWithItsSequenceOrAtOnceWithoutOne) {
    AbstractCmdQueue queue;
    auto* sequence = new SequenceCmd();
    queue.Add(sequence);
    // 0.015 of delay: the first 0.01 step leaves 0.005 and keeps the queue busy, and the second
    // step ends the delay, the sequence and the queue's work.
    sequence->GetChildQueue(true)->Add(new DelayCmd(0.015f));
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_FALSE(queue.Update(0.01f));

    queue.Add(new SequenceCmd());
    // With no child queue, the sequence ends on its first update.
    EXPECT_FALSE(queue.Update(0.01f));
}

// A command that empties its own queue from its update, as a pest's death
// does from inside its plan.
class ClearingCmd : public LoggingCmd {
public:
    ClearingCmd(std::vector<std::string>& log, bool discard)
        : LoggingCmd("c", log, 5), mDiscard(discard) {}
    bool Update(float dt) override {
        LoggingCmd::Update(dt);
        if (mDiscard) {
            GetQueue()->DiscardAll();
        } else {
            GetQueue()->Clear(false);
        }
        // Returns "not done", so the queue must cope with having been emptied during this update.
        return false;
    }

private:
    bool mDiscard;
};

TEST(CmdQueueTest, ACommandMayEmptyItsOwnQueueFromItsUpdate) {
    for (bool discard : {false, true}) {
        Log log;
        AbstractCmdQueue queue;
        queue.Add(new ClearingCmd(log, discard));
        queue.Add(new LoggingCmd("w", log));
        log.clear();
        EXPECT_FALSE(queue.Update(0.01f));
        // In both branches "c deleted" comes last, so the command being updated outlives the call
        // that emptied its own queue. Only Clear sends phase 1 lines, c's before w's.
        const Log expected = discard ? Log{"c phase 2", "c update", "w deleted", "c deleted"}
                                     : Log{"c phase 2", "c update",  "c phase 1",
                                           "w phase 1", "w deleted", "c deleted"};
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(CmdQueueTest, FindByNameMatchesWholeNamesInQueueOrder) {
    Log log;
    AbstractCmdQueue queue;
    auto* first = new DelayCmd(1.0f);
    queue.Add(new LoggingCmd("Delay", log));
    queue.Add(first);
    queue.Add(new DelayCmd(2.0f));
    // The LoggingCmd named "Delay" comes first but is no whole match, so the earlier of the two
    // DelayCmds is found.
    EXPECT_EQ(queue.FindByName("DelayCmd"), first);
    // A prefix does not match, and neither does a name with different case.
    EXPECT_EQ(queue.FindByName("DelayCm"), nullptr);
    EXPECT_EQ(queue.FindByName("delaycmd"), nullptr);
}

struct Counter {
    int calls = 0;
    // Succeeds on the third call.
    bool Tick() { return ++calls >= 3; }
    // Gives back value from the second call on, and null before that.
    int* Make(int* value, float, float, float, float) { return ++calls >= 2 ? value : nullptr; }
};

TEST(CmdQueueTest, CallCommandsRepeatTheirCallUntilItSucceeds) {
    Counter counter;
    AbstractCmdQueue queue;
    queue.Add(new CmdCallFunction0<Counter, bool>(&counter, &Counter::Tick));
    // Tick is called once per Update and fails twice, so the queue stays busy. The third call
    // succeeds and ends the command.
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_FALSE(queue.Update(0.01f));
    EXPECT_EQ(counter.calls, 3);

    Counter maker;
    int value = 7;
    // The first call returns null, which counts as a failure. The second returns &value and ends
    // the command.
    queue.Add(new CmdCallFunction5<Counter, int*, int*, float, float, float, float>(
        &maker, &Counter::Make, &value, 0.0f, 1.0f, 0.2f, 1.0f));
    EXPECT_TRUE(queue.Update(0.01f));
    EXPECT_FALSE(queue.Update(0.01f));
}

TEST(CmdQueueTest, ACallCommandWithoutAnObjectStaysOutOfTheQueue) {
    AbstractCmdQueue queue;
    // With a null object the command is not kept after Add.
    queue.Add(new CmdCallFunction0<Counter, bool>(nullptr, &Counter::Tick));
    EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace
