#pragma once
// One queued query: made and submitted on the main thread, run on the database thread, raised
// and freed on the main thread. Handlers connect to its finished source before submission.
#include "base/ImmediateSource.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::Game {

class DbQueryJob : public Plinth::PMemoryBase {
public:
    DbQueryJob(const DbDescriptor& database, const DbQuery& query)
        : mDatabase(database), mQuery(query), mResult(&database)
    {
    }
    DbQueryJob(const DbQueryJob&) = delete;
    DbQueryJob& operator=(const DbQueryJob&) = delete;

    const DbDescriptor& getDatabase() const { return mDatabase; }
    const DbQuery& getQuery() const { return mQuery; }
    DbQueryResult& getResult() { return mResult; }
    Event::ImmediateSource<const DbQueryResult*>& getFinishedSource() { return mFinishedSource; }

private:
    const DbDescriptor& mDatabase;
    DbQuery mQuery;
    DbQueryResult mResult;
    // Last member, so it goes first: its connections lose their source before the result goes.
    Event::ImmediateSource<const DbQueryResult*> mFinishedSource;
};

} // namespace Vornak::Game
