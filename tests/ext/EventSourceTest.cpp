/*
 * Tests the event source. Connections get ids from a slot table whose freed ids are reused in the
 * order they were freed, and a disconnect only counts if the connection belongs to that source.
 * Each listener keeps the set of sources it is connected to. Raise calls handlers in connection
 * order with one shared parameter record, and it must cope with handlers that disconnect others,
 * destroy the source's owner or destroy a later listener. Destroying either side removes it from
 * the other, and Replace leaves a single handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"

using Lumo::Ext::EventConnection;
using Lumo::Ext::EventListener;
using Lumo::Ext::EventParams;
using Lumo::Ext::EventSource;

namespace {

// Two sources with different parameter types; mCounted passes an int that handlers receive by
// reference.
struct Owner {
    EventSource<Owner, EventParams> mChanged;
    EventSource<Owner, int> mCounted;
};

// A listener that writes "<name>" into a shared log each time a handler runs.
class Recorder : public EventListener {
public:
    Recorder(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void OnChanged(Owner*, EventParams&) { mLog->push_back(mName); }
    // Logs its name with the value it received, then increments the shared value so the next
    // handler sees the change.
    void OnCounted(Owner*, int& value) {
        mLog->push_back(mName + " " + std::to_string(value));
        ++value;
    }

    std::vector<std::string>* mLog;
    std::string mName;
};

TEST(EventSourceTest, FreedIdsAreReusedOldestFirstAndTheTableKeepsItsSize) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    auto& source = owner.mChanged;
    // Ids start at 0 and follow the slot index, and each connection records the source that issued
    // it.
    EventConnection c0 = source.Connect(&listener, &Recorder::OnChanged);
    EventConnection c1 = source.Connect(&listener, &Recorder::OnChanged);
    EventConnection c2 = source.Connect(&listener, &Recorder::OnChanged);
    EXPECT_EQ(c0.mId, 0);
    EXPECT_EQ(c1.mId, 1);
    EXPECT_EQ(c2.mId, 2);
    EXPECT_EQ(c0.mSource, &source);

    // Freed in the order 1 then 0, the ids come back in that same order. The table stays at three
    // slots because reused ids fill freed slots instead of adding new ones.
    source.Disconnect(c1);
    source.Disconnect(c0);
    EXPECT_EQ(source.Connect(&listener, &Recorder::OnChanged).mId, 1);
    EXPECT_EQ(source.Connect(&listener, &Recorder::OnChanged).mId, 0);
    EXPECT_EQ(source.GetSlotCount(), 3);
    // c2 and the two new connections all belong to this listener, giving three.
    EXPECT_EQ(source.CountConnections(&listener), 3);
}

TEST(EventSourceTest, DisconnectingTwiceOrThroughAnotherSourceChangesNothing) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    EventConnection first = owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    owner.mChanged.Connect(&listener, &Recorder::OnChanged);

    // Only the source recorded in the connection acts on it, so this other source leaves both
    // connections in place.
    owner.mCounted.Disconnect(first);  // not this source's connection
    EXPECT_EQ(owner.mChanged.CountConnections(&listener), 2);

    // The second disconnect of the same id finds it already free and changes nothing, so id 0 is
    // not queued for reuse twice.
    owner.mChanged.Disconnect(first);
    owner.mChanged.Disconnect(first);
    EXPECT_EQ(owner.mChanged.CountConnections(&listener), 1);
    // The id is free once: the next two connections get 0, then a new slot.
    EXPECT_EQ(owner.mChanged.Connect(&listener, &Recorder::OnChanged).mId, 0);
    EXPECT_EQ(owner.mChanged.Connect(&listener, &Recorder::OnChanged).mId, 2);

    // The three live connections to the same handler each run once.
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log.size(), 3u);
}

TEST(EventSourceTest, ListenerLeavesTheSourceSetWithItsLastSlot) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    EventConnection a = owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    EventConnection b = owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    // After a is disconnected, b still ties the listener to the source; only removing the last
    // slot takes the source out of the listener's set.
    owner.mChanged.Disconnect(a);
    EXPECT_EQ(listener.GetSources().count(&owner.mChanged), 1u);
    owner.mChanged.Disconnect(b);
    EXPECT_EQ(listener.GetSources().count(&owner.mChanged), 0u);
}

TEST(EventSourceTest, DisconnectAllStartsTheIdsAgainAtZero) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    for (int i = 0; i < 3; ++i) {
        owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    }
    // Freeing id 1 first puts it up for reuse. Because the next id after DisconnectAll is 0,
    // DisconnectAll must discard that pending id along with the slots.
    owner.mChanged.Disconnect(EventConnection{1, &owner.mChanged});
    owner.mChanged.DisconnectAll();
    EXPECT_TRUE(listener.GetSources().empty());
    EXPECT_EQ(owner.mChanged.GetSlotCount(), 0);
    EXPECT_EQ(owner.mChanged.Connect(&listener, &Recorder::OnChanged).mId, 0);
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventSourceTest, RaiseCallsHandlersInOrderWithOneSharedRecord) {
    Owner owner;
    std::vector<std::string> log;
    Recorder first(&log, "first");
    Recorder second(&log, "second");
    owner.mCounted.Connect(&first, &Recorder::OnCounted);
    owner.mCounted.Connect(&second, &Recorder::OnCounted);
    // Both handlers get the same int: the first logs 5 and raises it to 6, the second logs 6 and
    // raises it to 7, which the caller then sees.
    int value = 5;
    owner.mCounted.Raise(&owner, value);
    EXPECT_EQ(log, (std::vector<std::string>{"first 5", "second 6"}));
    EXPECT_EQ(value, 7);
}

TEST(EventSourceTest, DisabledSourceCallsNothing) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    // mEnabled is read at raise time; the connection survives being disabled and runs again once
    // the source is re-enabled.
    owner.mChanged.mEnabled = false;
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_TRUE(log.empty());
    owner.mChanged.mEnabled = true;
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventSourceTest, DestroyedListenerIsNeverCalledAgainOnAnyOfItsSources) {
    Owner first;
    Owner second;
    std::vector<std::string> log;
    Recorder stays(&log, "stays");
    auto gone = std::make_unique<Recorder>(&log, "gone");
    first.mChanged.Connect(gone.get(), &Recorder::OnChanged);
    first.mChanged.Connect(&stays, &Recorder::OnChanged);
    first.mCounted.Connect(gone.get(), &Recorder::OnCounted);
    second.mChanged.Connect(gone.get(), &Recorder::OnChanged);
    EXPECT_EQ(gone->GetSources().size(), 3u);

    // Destroying the listener empties its slots in all three sources; the freed slot still counts,
    // as a slot with no listener.
    gone.reset();
    EXPECT_EQ(first.mChanged.CountConnections(nullptr), 1);  // its freed slot
    first.mChanged.Raise(&first, EventParams{});
    int value = 0;
    first.mCounted.Raise(&first, value);
    second.mChanged.Raise(&second, EventParams{});
    EXPECT_EQ(log, (std::vector<std::string>{"stays"}));
    // Its ids were freed: the next connection reuses id 0.
    EXPECT_EQ(first.mChanged.Connect(&stays, &Recorder::OnChanged).mId, 0);
}

TEST(EventSourceTest, SourceDestroyedFirstIsForgottenByTheListener) {
    std::vector<std::string> log;
    Recorder listener(&log, "a");
    {
        Owner owner;
        owner.mChanged.Connect(&listener, &Recorder::OnChanged);
        owner.mCounted.Connect(&listener, &Recorder::OnCounted);
        EXPECT_EQ(listener.GetSources().size(), 2u);
    }
    // Leaving the scope destroyed both sources, and each one removed itself from the listener's
    // set.
    EXPECT_TRUE(listener.GetSources().empty());
}

TEST(EventSourceTest, HandlerDisconnectedDuringTheRaiseIsNotCalledAfterwards) {
    Owner owner;
    std::vector<std::string> log;
    Recorder listener(&log, "late");
    EventConnection late;
    owner.mChanged.Connect(
        [&](Owner*, EventParams&) {
            log.push_back("early");
            // The first handler frees the second handler's slot mid-raise, and the test expects
            // the raise to skip that slot.
            owner.mChanged.Disconnect(late);
        },
        &listener);
    late = owner.mChanged.Connect(&listener, &Recorder::OnChanged);
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log, (std::vector<std::string>{"early"}));
}

TEST(EventSourceTest, OwnerDestroyedByAHandlerStopsTheRaiseSafely) {
    auto owner = std::make_unique<Owner>();
    std::vector<std::string> log;
    Recorder listener(&log, "after");
    owner->mChanged.Connect(
        [&](Owner*, EventParams&) {
            log.push_back("destroyer");
            // Resetting the owner destroys the source in the middle of its own Raise. The raise
            // must stop without reaching the second handler or touching the freed source, and the
            // destroyed source has already left the listener's set.
            owner.reset();
        },
        &listener);
    owner->mChanged.Connect(&listener, &Recorder::OnChanged);
    owner->mChanged.Raise(owner.get(), EventParams{});
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer"}));
    EXPECT_TRUE(listener.GetSources().empty());
}

TEST(EventSourceTest, ListenerDestroyedByAnEarlierHandlerIsSkipped) {
    Owner owner;
    std::vector<std::string> log;
    Recorder killer(&log, "killer");
    auto victim = std::make_unique<Recorder>(&log, "victim");
    // The first handler, registered under killer, destroys victim, whose destructor disconnects
    // it, so the raise finds victim's slot freed and calls nothing more.
    owner.mChanged.Connect([&](Owner*, EventParams&) { victim.reset(); }, &killer);
    owner.mChanged.Connect(victim.get(), &Recorder::OnChanged);
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_TRUE(log.empty());
}

TEST(EventSourceTest, ReplaceKeepsOnlyTheLatestHandlerWhichEndsWithItsListener) {
    Owner owner;
    std::vector<std::string> log;
    Recorder first(&log, "first");
    auto latest = std::make_unique<Recorder>(&log, "latest");
    // Each Replace drops all earlier handlers, so first is disconnected and leaves the source, and
    // only latest runs.
    owner.mChanged.Replace(&first, &Recorder::OnChanged);
    owner.mChanged.Replace(latest.get(), &Recorder::OnChanged);
    EXPECT_TRUE(first.GetSources().empty());
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log, (std::vector<std::string>{"latest"}));

    // Destroying latest removes the only handler, so the next raise logs nothing; the lambda
    // Replace then installs a handler tied to first.
    latest.reset();
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log.size(), 1u);
    owner.mChanged.Replace([&](Owner*, EventParams&) { log.push_back("lambda"); }, &first);
    owner.mChanged.Raise(&owner, EventParams{});
    EXPECT_EQ(log.back(), "lambda");
}

}  // namespace
