#pragma once
// A connection manager whose connections fire once: after its first delivery each one is
// told to the optional sink, then detached and uncounted.
#include "base/ConnectionManager.h"

namespace Vornak::Event {

class SingularConnectionManager : public ConnectionManager, public Connection::EventNotification {
public:
    // Told when one of the manager's connections fires, before it is removed.
    class EventNotification {
    public:
        virtual void notify(Connection* connection) = 0;

    protected:
        ~EventNotification() = default;
    };

    SingularConnectionManager() = default;
    // Connections still held elsewhere must not report to a manager that is gone.
    ~SingularConnectionManager() override;

    void setNotificationSink(EventNotification* sink) { mSink = sink; }
    // Detaches and uncounts the first counted entry holding `connection`; nothing if none.
    void removeConnection(Connection* connection);

protected:
    void onConnectionAdded(Connection* connection) override;

private:
    void notify(Connection* connection) override;

    EventNotification* mSink = nullptr;
};

} // namespace Vornak::Event
