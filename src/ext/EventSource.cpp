/*
 * Connections between event sources and listeners, where neither side owns the other. A source's
 * table, made on first connect, holds a shared signal, a slot per connection id and the ids freed
 * for reuse. Connecting puts the handler on the signal, stores the connection at a reused or new
 * index and records the source in the listener's set. Disconnecting frees the index and removes
 * the source from that set once the listener holds no slot there. A dying listener asks each
 * recorded source to drop it.
 */
#include "ext/EventSource.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <list>
#include <vector>

namespace Lumo::Ext {

namespace {

using Signal = boost::signals2::signal<void(void*, void*)>;

// One entry of a source's slot table; the listener is null while the slot is free.
struct ConnectionSlot {
    EventListener* mListener = nullptr;
    boost::signals2::connection mConnection;
};

}  // namespace

struct BaseEventSource::Connections {
    // Shared with every raise in progress, which keeps it alive past the source.
    std::shared_ptr<Signal> mSignal = std::make_shared<Signal>();
    std::list<int> mFreeConnectionIds;
    std::vector<ConnectionSlot> mSlots;
};

BaseEventSource::BaseEventSource() = default;

BaseEventSource::~BaseEventSource() = default;

// The only place the table is made; the queries below answer 0 or false while it is absent.
BaseEventSource::Connections& BaseEventSource::Tables() {
    if (mConnections == nullptr) {
        mConnections = std::make_unique<Connections>();
    }
    return *mConnections;
}

int BaseEventSource::GetSlotCount() const {
    return mConnections != nullptr ? static_cast<int>(mConnections->mSlots.size()) : 0;
}

bool BaseEventSource::HasConnections() const {
    // Freed slots stay in the table, so a source whose 3 slots are all freed has no connections.
    return mConnections != nullptr &&
           mConnections->mSlots.size() > mConnections->mFreeConnectionIds.size();
}

int BaseEventSource::AllocConnectionId() {
    if (mConnections == nullptr) {
        return 0;
    }
    std::list<int>& freeIds = mConnections->mFreeConnectionIds;
    if (freeIds.empty()) {
        // With no freed id, the next id is one past the last slot.
        return static_cast<int>(mConnections->mSlots.size());
    }
    int id = freeIds.front();
    freeIds.pop_front();
    return id;
}

int BaseEventSource::CountConnections(const EventListener* listener) const {
    if (mConnections == nullptr) {
        return 0;
    }
    const std::vector<ConnectionSlot>& slots = mConnections->mSlots;
    return static_cast<int>(std::count_if(
        slots.begin(), slots.end(),
        [listener](const ConnectionSlot& slot) { return slot.mListener == listener; }));
}

EventConnection BaseEventSource::ConnectUntyped(UntypedHandler handler, EventListener* listener) {
    // Tables must run before mConnections is read on the next line.
    boost::signals2::connection connection = Tables().mSignal->connect(std::move(handler));
    std::vector<ConnectionSlot>& slots = mConnections->mSlots;
    int id = AllocConnectionId();
    if (id < static_cast<int>(slots.size())) {
        // A reused id overwrites a slot whose connection was already disconnected.
        slots[id] = ConnectionSlot{listener, connection};
    } else {
        slots.push_back(ConnectionSlot{listener, connection});
    }
    if (listener != nullptr) {
        // A set, so a listener connected several times records the source once.
        listener->mSources.insert(this);
    }
    return EventConnection{id, this};
}

void BaseEventSource::RaiseUntyped(void* sender, void* params) {
    if (!mEnabled || mConnections == nullptr) {
        return;
    }
    std::shared_ptr<Signal> keepAlive = mConnections->mSignal;
    (*keepAlive)(sender, params);
}

void BaseEventSource::DisconnectSlot(const EventConnection& connection) {
    if (mConnections == nullptr) {
        return;
    }
    std::vector<ConnectionSlot>& slots = mConnections->mSlots;
    std::list<int>& freeIds = mConnections->mFreeConnectionIds;
    if (connection.mSource != this || connection.mId < 0 ||
        connection.mId >= static_cast<int>(slots.size())) {
        return;
    }
    // A freed id is refused, so a second disconnect cannot queue the id twice and hand one slot to
    // two later connections.
    if (std::find(freeIds.begin(), freeIds.end(), connection.mId) != freeIds.end()) {
        return;
    }
    ConnectionSlot& slot = slots[connection.mId];
    slot.mConnection.disconnect();
    EventListener* listener = slot.mListener;
    slot.mListener = nullptr;
    freeIds.push_back(connection.mId);
    // The source stays recorded while the listener still holds another slot here.
    if (listener != nullptr && CountConnections(listener) == 0) {
        listener->mSources.erase(this);
    }
}

void BaseEventSource::DisconnectListener(EventListener* listener) {
    if (mConnections == nullptr) {
        return;
    }
    std::vector<ConnectionSlot>& slots = mConnections->mSlots;
    for (size_t id = 0; id < slots.size(); ++id) {
        ConnectionSlot& slot = slots[id];
        // Slots connected without a listener are never dropped here.
        if (slot.mListener == listener && listener != nullptr) {
            slot.mConnection.disconnect();
            slot.mListener = nullptr;
            mConnections->mFreeConnectionIds.push_back(static_cast<int>(id));
        }
    }
    if (listener != nullptr) {
        listener->mSources.erase(this);
    }
}

void BaseEventSource::DisconnectEverything() {
    if (mConnections == nullptr) {
        return;
    }
    for (ConnectionSlot& slot : mConnections->mSlots) {
        slot.mConnection.disconnect();
        if (slot.mListener != nullptr) {
            slot.mListener->mSources.erase(this);
        }
    }
    // With both cleared, the next connection gets id 0.
    mConnections->mSlots.clear();
    mConnections->mFreeConnectionIds.clear();
}

EventListener::~EventListener() {
    // Drops handlers bound to this listener before its members go, so no source calls it
    // afterwards.
    DisconnectAll();
}

void EventListener::DisconnectAll() {
    while (!mSources.empty()) {
        BaseEventSource* source = *mSources.begin();
        source->RemoveListener(this);
        // RemoveListener erases the source; make sure the loop ends regardless.
        mSources.erase(source);
    }
}

}  // namespace Lumo::Ext
