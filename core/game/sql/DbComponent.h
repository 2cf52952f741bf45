#pragma once
// The component of an entity that issues queries. It hands each query to the world's database
// thread, keeps the connection to the owner's answer until that answer has run, and counts every
// unanswered query as pending work of the entity's SimulationComponent, so a logic that queries
// while it loads is initialised only once all its answers are in.
#include <vector>

#include "base/SingularConnectionManager.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PComponent.h"
#include "game/sql/DatabaseThread.h"

namespace Vornak::Game {

class DbComponent : public Plinth::PComponent, public Event::SingularConnectionManager::EventNotification {
public:
    PLINTH_REFLECTED_CLASS(DbComponent);

    DbComponent();
    ~DbComponent();
    DbComponent(const DbComponent&) = delete;
    DbComponent& operator=(const DbComponent&) = delete;

    // Given by the world when it wires the entity, which also links the component to its query
    // connections' deliveries; queries issued before that are refused.
    void setDatabaseThread(DatabaseThread* thread);
    DatabaseThread* getDatabaseThread() const { return mDatabaseThread; }

    // Runs the query on the database thread and calls `answer` on `owner` on the main thread, in
    // issue order across every owner. A query that cannot be queued is reported and counts nothing.
    template <class Owner, class Declarer>
    void query(const DbDescriptor& database, const DbQuery& query, void (Declarer::*answer)(const DbQueryResult*),
               Owner* owner);
    // The same for a statement text with one parameter value.
    template <class Owner, class Declarer>
    void query(const DbDescriptor& database, const char* sql, const DbValue& value,
               void (Declarer::*answer)(const DbQueryResult*), Owner* owner);

    // The queries issued from beginGroup on are queued together by endGroup
    // (DatabaseThread::submitAll), so that they run in one batch; answers and counts are as for
    // single queries.
    void beginGroup();
    void endGroup();

    // One more unanswered query on the entity.
    void beginQuery();
    // For an owner going away with queries unanswered: each one ends as if answered, and none
    // reaches its owner afterwards.
    void endAllQueries();
    // No answer reaches an owner or counts as delivered from now on; the connections go.
    Plinth::PResult detach();
    // A query answered while deactivated reaches nobody and stays pending until endAllQueries.
    Plinth::PResult activate();
    Plinth::PResult deactivate();

    static void reflectRegister();

private:
    // Told by the connection manager right after one of its query connections delivered.
    void notify(Event::Connection* connection) override;
    void onQueryDelivered();
    // Keeps a queued query's connection and counts it; a null one is reported.
    void adopt(Event::ConnectionHandle connection);

    DatabaseThread* mDatabaseThread = nullptr;
    Event::SingularConnectionManager mQueryConnections;
    bool mGrouping = false;
    // Made and connected since beginGroup, not queued yet.
    std::vector<DbQueryJob*> mGroup;
};

template <class Owner, class Declarer>
void DbComponent::query(const DbDescriptor& database, const DbQuery& query,
                        void (Declarer::*answer)(const DbQueryResult*), Owner* owner)
{
    DbQueryJob* job = nullptr;
    Event::ConnectionHandle connection;
    if (mDatabaseThread)
        connection = DatabaseThread::makeJob(database, query, answer, owner, job);
    if (job && mGrouping)
        mGroup.push_back(job);
    else if (job)
        mDatabaseThread->submit(job);
    // The answer runs only in a later dispatch on this thread, so counting after the submit is safe.
    adopt(std::move(connection));
}

template <class Owner, class Declarer>
void DbComponent::query(const DbDescriptor& database, const char* sql, const DbValue& value,
                        void (Declarer::*answer)(const DbQueryResult*), Owner* owner)
{
    DbQuery description(sql);
    if (description.addValue(value) != Plinth::PE_OK)
        adopt({});
    else
        query(database, description, answer, owner);
}

} // namespace Vornak::Game
