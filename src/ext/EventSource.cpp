#include "ext/EventSource.h"

#include <algorithm>

namespace Lumo::Ext {

int BaseEventSource::AllocConnectionId() {
    if (mFreeConnectionIds.empty()) {
        return static_cast<int>(mSlots.size());
    }
    int id = mFreeConnectionIds.front();
    mFreeConnectionIds.pop_front();
    return id;
}

int BaseEventSource::CountConnections(const EventListener* listener) const {
    return static_cast<int>(std::count_if(
        mSlots.begin(), mSlots.end(),
        [listener](const ConnectionSlot& slot) { return slot.mListener == listener; }));
}

EventConnection BaseEventSource::AddSlot(EventListener* listener,
                                         boost::signals2::connection connection) {
    int id = AllocConnectionId();
    if (id < static_cast<int>(mSlots.size())) {
        mSlots[id] = ConnectionSlot{listener, connection};
    } else {
        mSlots.push_back(ConnectionSlot{listener, connection});
    }
    if (listener != nullptr) {
        listener->mSources.insert(this);
    }
    return EventConnection{id, this};
}

void BaseEventSource::DisconnectSlot(const EventConnection& connection) {
    if (connection.mSource != this || connection.mId < 0 ||
        connection.mId >= static_cast<int>(mSlots.size())) {
        return;
    }
    if (std::find(mFreeConnectionIds.begin(), mFreeConnectionIds.end(), connection.mId) !=
        mFreeConnectionIds.end()) {
        return;
    }
    ConnectionSlot& slot = mSlots[connection.mId];
    slot.mConnection.disconnect();
    EventListener* listener = slot.mListener;
    slot.mListener = nullptr;
    mFreeConnectionIds.push_back(connection.mId);
    if (listener != nullptr && CountConnections(listener) == 0) {
        listener->mSources.erase(this);
    }
}

void BaseEventSource::DisconnectListener(EventListener* listener) {
    for (size_t id = 0; id < mSlots.size(); ++id) {
        ConnectionSlot& slot = mSlots[id];
        if (slot.mListener == listener && listener != nullptr) {
            slot.mConnection.disconnect();
            slot.mListener = nullptr;
            mFreeConnectionIds.push_back(static_cast<int>(id));
        }
    }
    if (listener != nullptr) {
        listener->mSources.erase(this);
    }
}

void BaseEventSource::DisconnectEverything() {
    for (ConnectionSlot& slot : mSlots) {
        slot.mConnection.disconnect();
        if (slot.mListener != nullptr) {
            slot.mListener->mSources.erase(this);
        }
    }
    mSlots.clear();
    mFreeConnectionIds.clear();
}

EventListener::~EventListener() {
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
