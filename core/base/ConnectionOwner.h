#pragma once
// An object that keeps its handlers' connections in a manager of its own: callers unsubscribe it
// through the object itself instead of reaching into its manager.
#include "base/ConnectionManager.h"

namespace Vornak::Event {

class ConnectionOwner {
public:
    // The manager's disconnect, with the same arguments: every connection whose dispatcher calls
    // `handler` on `owner` goes.
    template <typename Arg, typename Owner, typename Result, typename Declarer>
    void disconnect(Result (Declarer::*handler)(Arg), Owner* owner)
    {
        mConnections.disconnect(handler, owner);
    }

    ConnectionManager& getConnections() { return mConnections; }
    const ConnectionManager& getConnections() const { return mConnections; }

private:
    ConnectionManager mConnections;
};

} // namespace Vornak::Event
