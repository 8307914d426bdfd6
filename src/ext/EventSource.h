#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace Lumo::Ext {

class BaseEventSource;
class EventListener;

// The parameter record of plain notifications: nothing to tell but the event.
struct EventParams {};

// The handle of one connection: the slot index in the source and the source.
// Disconnecting with it twice, or through another source, does nothing.
struct EventConnection {
    int mId = -1;
    BaseEventSource* mSource = nullptr;
};

// The untyped half of every event source: the signal its handlers hang on,
// numbered connection slots, the ids freed by disconnection (reused oldest
// first) and the enabled switch. The signal and the slot table live in
// EventSource.cpp, so that the hundreds of files that reach this header do not
// parse the signal library, and are made by the first connection: most
// sources (the events of a composite's part animations) are never connected
// and then cost a pointer. Neither side of a connection owns the other; the
// source and the listener each clean the other's records when they go, in
// whichever order they die.
class BaseEventSource {
public:
    BaseEventSource();
    BaseEventSource(const BaseEventSource&) = delete;
    BaseEventSource& operator=(const BaseEventSource&) = delete;

    // Drops every connection of the listener.
    virtual void RemoveListener(EventListener* listener) = 0;
    // Drops one connection; a connection of another source, or one already
    // dropped, is ignored.
    virtual void Disconnect(const EventConnection& connection) = 0;
    // Drops every connection; the next connection gets id 0.
    virtual void DisconnectAll() = 0;

    // The id for the next connection: the oldest freed id, else a new slot.
    int AllocConnectionId();
    // The number of slots held by the listener.
    int CountConnections(const EventListener* listener) const;
    // The size of the slot table, free slots included.
    int GetSlotCount() const;
    // Whether any handler is connected.
    bool HasConnections() const;

    // While false, raising the event calls no handler.
    bool mEnabled = true;

protected:
    // A handler with its sender and parameter record's types erased; the typed
    // source casts them back.
    using UntypedHandler = std::function<void(void* sender, void* params)>;

    // Frees the signal and the slot table only; the typed source disconnects first.
    ~BaseEventSource();

    // Connects the handler behind every handler connected before it, stores the
    // connection under a new id and records this source with the listener.
    EventConnection ConnectUntyped(UntypedHandler handler, EventListener* listener);
    // Calls the connected handlers in connection order when enabled. A handler
    // may disconnect connections here, or destroy the source's owner: the
    // signal stays alive until the raise ends, and the handlers disconnected
    // meanwhile (all of them, when the source is gone) are not called.
    void RaiseUntyped(void* sender, void* params);
    // The shared implementations of the three virtual operations.
    void DisconnectSlot(const EventConnection& connection);
    void DisconnectListener(EventListener* listener);
    void DisconnectEverything();

private:
    struct Connections;
    // The signal and slot table, made on first use.
    Connections& Tables();
    std::unique_ptr<Connections> mConnections;
};

// Every object that connects handlers derives from this, so that its
// destruction disconnects it from every source it is connected to.
class EventListener {
public:
    EventListener() = default;
    // A copy holds no connections of its own: connections name one listener.
    EventListener(const EventListener&) {}
    EventListener& operator=(const EventListener&) { return *this; }
    virtual ~EventListener();

    // Drops every connection of this listener from every source.
    void DisconnectAll();
    // The sources in which this listener holds at least one slot.
    const std::set<BaseEventSource*>& GetSources() const { return mSources; }

private:
    friend class BaseEventSource;
    std::set<BaseEventSource*> mSources;
};

// A typed event: handlers take the sender and a reference to one parameter
// record, and are called in connection order, synchronously, by Raise.
template <typename Sender, typename Params>
class EventSource final : public BaseEventSource {
public:
    using Handler = std::function<void(Sender*, Params&)>;

    EventSource() = default;
    virtual ~EventSource() { DisconnectAll(); }

    // Connects the handler behind every handler connected before it.
    EventConnection Connect(Handler handler, EventListener* listener) {
        return ConnectUntyped(
            [handler = std::move(handler)](void* sender, void* params) {
                handler(static_cast<Sender*>(sender), *static_cast<Params*>(params));
            },
            listener);
    }

    // Connects a member function of the listener object.
    template <typename Listener>
    EventConnection Connect(Listener* listener, void (Listener::*method)(Sender*, Params&)) {
        return Connect([listener, method](Sender* sender,
                                          Params& params) { (listener->*method)(sender, params); },
                       listener);
    }

    // A source that holds one handler at a time, the latest owner's: every
    // connection is dropped and the handler connected in their place. The
    // handler still ends with its listener.
    EventConnection Replace(Handler handler, EventListener* listener) {
        DisconnectAll();
        return Connect(std::move(handler), listener);
    }
    template <typename Listener>
    EventConnection Replace(Listener* listener, void (Listener::*method)(Sender*, Params&)) {
        DisconnectAll();
        return Connect(listener, method);
    }

    // Calls the connected handlers when enabled (see RaiseUntyped).
    void Raise(Sender* sender, Params& params) {
        RaiseUntyped(const_cast<void*>(static_cast<const void*>(sender)),
                     const_cast<void*>(static_cast<const void*>(&params)));
    }
    void Raise(Sender* sender, Params&& params) { Raise(sender, params); }

    void RemoveListener(EventListener* listener) override { DisconnectListener(listener); }
    void Disconnect(const EventConnection& connection) override { DisconnectSlot(connection); }
    void DisconnectAll() override { DisconnectEverything(); }
};

}  // namespace Lumo::Ext
