/*
 * Hooks itself into each added connection as its notification target, so the first report from a
 * connection reaches the sink and then drops that connection from the manager.
 */
#include "base/SingularConnectionManager.h"

namespace Vornak::Event {

SingularConnectionManager::~SingularConnectionManager()
{
    // Walks the full capacity, not just the counted entries, and clears only a notification that
    // still names this manager.
    for (uint32_t slot = 0; slot < getCapacity(); ++slot) {
        Connection* connection = getEntry(slot).mConnection.get();
        if (connection && connection->getNotification() == this)
            connection->setNotification(nullptr);
    }
}

void SingularConnectionManager::onConnectionAdded(Connection* connection) { connection->setNotification(this); }

void SingularConnectionManager::notify(Connection* connection)
{
    if (mSink)
        mSink->notify(connection);
    removeConnection(connection);
}

void SingularConnectionManager::removeConnection(Connection* connection)
{
    for (uint32_t slot = 0; slot < getCount(); ++slot) {
        if (getEntry(slot).mConnection.get() == connection) {
            removeAt(slot);
            return;
        }
    }
}

} // namespace Vornak::Event
