#pragma once
// The component of an entity that issues queries. It hands each query to the world's database
// thread, keeps the connection to the owner's answer until that answer has run, and counts every
// unanswered query as pending work of the entity's SimulationComponent, so a logic that queries
// while it loads is initialised only once all its answers are in.
#include <span>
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
    // Queries as the parts of one transaction, queued together (DatabaseThread::submitTransaction);
    // each answer reaches `answer` as a single query's does.
    template <class Owner, class Declarer>
    void queryTransaction(const DbDescriptor& database, std::span<const DbQuery> queries,
                          void (Declarer::*answer)(const DbQueryResult*), Owner* owner);
    // The same for a statement text with one parameter value.
    template <class Owner, class Declarer>
    void query(const DbDescriptor& database, const char* sql, const DbValue& value,
               void (Declarer::*answer)(const DbQueryResult*), Owner* owner);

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
};

template <class Owner, class Declarer>
void DbComponent::query(const DbDescriptor& database, const DbQuery& query,
                        void (Declarer::*answer)(const DbQueryResult*), Owner* owner)
{
    // The answer runs only in a later dispatch on this thread, so counting after the submit is safe.
    adopt(mDatabaseThread ? mDatabaseThread->submit(database, query, answer, owner) : Event::ConnectionHandle());
}

template <class Owner, class Declarer>
void DbComponent::queryTransaction(const DbDescriptor& database, std::span<const DbQuery> queries,
                                   void (Declarer::*answer)(const DbQueryResult*), Owner* owner)
{
    std::vector<Event::ConnectionHandle> connections;
    if (mDatabaseThread)
        connections = mDatabaseThread->submitTransaction(database, queries, answer, owner);
    if (connections.empty()) {
        for (size_t i = 0; i < queries.size(); ++i)
            adopt({});
    }
    for (Event::ConnectionHandle& connection : connections)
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
