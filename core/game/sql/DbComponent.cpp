#include "game/sql/DbComponent.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "game/ComponentClassDescriptor.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {

PLINTH_CLASS_DESCRIPTOR(sDbComponentClass, ComponentClassDescriptor<DbComponent, Plinth::PComponent>("DbComponent"));

void DbComponent::reflectRegister()
{
    Plinth::PClassDescriptor& descriptor = sDbComponentClass;
    Plinth::bindMethod<"activate", &DbComponent::activate>(descriptor);
    Plinth::bindMethod<"deactivate", &DbComponent::deactivate>(descriptor);
}

// Nothing here may depend on where the object lives: the class's default object is made by
// construction, and that is checked by building two and comparing them.
DbComponent::DbComponent() { initialiseBase(sDbComponentClass); }

DbComponent::~DbComponent()
{
    detach();
    // Never queued: their connections are gone with the manager's.
    for (DbQueryJob* job : mGroup)
        delete job;
}

void DbComponent::setDatabaseThread(DatabaseThread* thread)
{
    mDatabaseThread = thread;
    mQueryConnections.setNotificationSink(this);
}

void DbComponent::adopt(Event::ConnectionHandle connection)
{
    // A connection the manager cannot keep is released here and leaves its job: nothing to count.
    if (connection && mQueryConnections.add(std::move(connection)))
        beginQuery();
    else
        Plinth::PError::report(Plinth::PChannel::Error, "DbComponent: query could not be queued\n");
}

void DbComponent::beginGroup() { mGrouping = true; }

void DbComponent::endGroup()
{
    mGrouping = false;
    if (mGroup.empty())
        return;
    mDatabaseThread->submitAll(mGroup);
    mGroup.clear();
}

void DbComponent::beginQuery() { SimulationComponent::beginPendingWork(*this); }

void DbComponent::notify(Event::Connection*) { onQueryDelivered(); }

void DbComponent::onQueryDelivered() { SimulationComponent::endPendingWork(*this); }

void DbComponent::endAllQueries()
{
    // Disconnected first: a query that the last end's postUpdate issues is a new one and stays.
    const uint32_t unanswered = mQueryConnections.getCount();
    mQueryConnections.disconnectAll();
    for (uint32_t remaining = unanswered; remaining > 0; --remaining)
        onQueryDelivered();
}

Plinth::PResult DbComponent::detach()
{
    mQueryConnections.setNotificationSink(nullptr);
    mQueryConnections.release();
    return Plinth::PE_OK;
}

Plinth::PResult DbComponent::activate()
{
    mQueryConnections.resumeAll(false);
    return Plinth::PE_OK;
}

Plinth::PResult DbComponent::deactivate()
{
    mQueryConnections.suspendAll();
    return Plinth::PE_OK;
}

} // namespace Vornak::Game
