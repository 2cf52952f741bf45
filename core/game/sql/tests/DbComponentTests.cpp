/*
 * Checks how DbComponent links an entity's queries to its logic and to the simulation's count of
 * pending work. Each query raises the count, and its answer lowers it and adds an entry to
 * gQueryLog. When the count reaches zero the log shows postUpdate, followed by initialise if the
 * entity was not initialised yet. An entry such as "loader:0 8" holds the entity's name, the
 * result code and the cells. Answers arrive only through update(), which lets the worker finish
 * before it dispatches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/QueryingEntities.h"

using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Vornak::Game::Testing::gQueryLog;
using Vornak::Game::Testing::QueryingEntity;
using Vornak::Game::Testing::QueryingLogic;

namespace {

struct PathDescriptor : DbDescriptor {
    explicit PathDescriptor(std::string path) : mPath(std::move(path)) {}
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// Entities over a started thread and a database with one table of numbers.
class DbComponentTest : public Testing::QueryingEntitiesTest {
protected:
    void SetUp() override
    {
        QueryingEntitiesTest::SetUp();
        DbConnection setup;
        // The file and its table exist before the thread starts, so no job meets a missing table t
        // by accident.
        ASSERT_EQ(setup.open(mDatabase.mPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(setup.exec("CREATE TABLE t (x INTEGER);"), Plinth::PE_OK);
        ASSERT_EQ(mThread.start(mFolder.path().c_str()), Plinth::PE_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(mThread.stop(), Plinth::PE_OK);
        QueryingEntitiesTest::TearDown();
    }

    void query(QueryingEntity& entity, const char* sql)
    {
        entity.database.query(mDatabase, DbQuery(sql), &QueryingLogic::onAnswer, &entity.logic());
    }
    // One world update once every queued query has run.
    void update()
    {
        ASSERT_EQ(mThread.waitUntilIdle(), Plinth::PE_OK);
        // One dispatch hands over at most five answers. The tests here queue no more than four
        // between updates, so one call is enough.
        ASSERT_EQ(mThread.dispatchFinished(), Plinth::PE_OK);
    }

    Testing::DatabaseFolder mFolder;
    PathDescriptor mDatabase{mFolder / "save.sqlite"};
    DatabaseThread mThread;
};

} // namespace

TEST_F(DbComponentTest, ALogicThatQueriesWhileLoadingInitialisesOnceItsLastAnswerHasRun)
{
    QueryingEntity& entity = makeEntity("loader", mThread);
    query(entity, "INSERT INTO t VALUES (7)");
    // The parameter :1 is bound to 1 and the row inserted just before holds 7, so the answer is 8.
    entity.database.query(mDatabase, "SELECT x + :1 FROM t", DbValue(uint32_t(1)), &QueryingLogic::onAnswer,
                          &entity.logic());
    CallLog workComplete;
    struct Listener {
        CallLog* log;
        void onComplete(bool value) { log->push_back(value ? "complete:true" : "complete:false"); }
    } listener{&workComplete};
    const auto connection = entity.simulation.getWorkCompleteSource()->connect(&Listener::onComplete, &listener);
    // Two queries are still unanswered, so this request does not initialise the entity; that
    // happens after the last answer.
    entity.simulation.tryInitialise();
    EXPECT_EQ(entity.simulation.getPendingWork(), 2);
    EXPECT_FALSE(entity.simulation.isInitialised());

    update();
    // The INSERT answers without cells, then the SELECT brings 8. Only after both do postUpdate
    // and initialise follow, in that order.
    EXPECT_EQ(gQueryLog, (CallLog{"loader:0", "loader:0 8", "loader:postUpdate", "loader:initialise"}));
    EXPECT_EQ(workComplete, CallLog{"complete:true"});
    EXPECT_EQ(entity.simulation.getPendingWork(), 0);
}

TEST_F(DbComponentTest, AnAnswerWhileDeactivatedReachesNobodyAndStaysPendingUntilAllQueriesEnd)
{
    QueryingEntity& entity = makeEntity("sleeper", mThread);
    // With no work pending the entity initialises at once, which is why its entry comes first in
    // the log.
    entity.simulation.tryInitialise();
    query(entity, "SELECT 1");
    // The query is already with the thread, so its answer is dispatched while the component is
    // inactive and is dropped.
    EXPECT_EQ(entity.database.deactivate(), Plinth::PE_OK);
    update();
    EXPECT_EQ(entity.database.activate(), Plinth::PE_OK);
    // This second update shows that the missed answer is not delivered late.
    update();
    EXPECT_EQ(gQueryLog, (CallLog{"sleeper:initialise"}));
    EXPECT_EQ(entity.simulation.getPendingWork(), 1);

    // Activation brings back every connection, not only those live before: a later answer arrives.
    query(entity, "SELECT 2");
    update();
    EXPECT_EQ(gQueryLog, (CallLog{"sleeper:initialise", "sleeper:0 2"}));
    // The second query raised the count to 2 and its answer took it back to 1; the 1 left belongs
    // to the dropped answer.
    EXPECT_EQ(entity.simulation.getPendingWork(), 1);

    // Ending the queries clears the stale count and so brings postUpdate. There is no second
    // initialise, because the entity has been initialised since the start.
    entity.database.endAllQueries();
    EXPECT_EQ(gQueryLog, (CallLog{"sleeper:initialise", "sleeper:0 2", "sleeper:postUpdate"}));
    EXPECT_EQ(entity.simulation.getPendingWork(), 0);
}

TEST_F(DbComponentTest, EndingAllQueriesOrDetachingKeepsUnansweredQueriesFromTheirOwners)
{
    QueryingEntity& ended = makeEntity("ended", mThread);
    QueryingEntity& detached = makeEntity("detached", mThread);
    query(ended, "INSERT INTO t VALUES (1)");
    query(detached, "INSERT INTO t VALUES (2)");
    // This takes the count to zero at once, before any answer is dispatched, so postUpdate and
    // initialise run here and not in update().
    ended.database.endAllQueries();
    EXPECT_EQ(ended.database.detach(), Plinth::PE_OK);
    EXPECT_EQ(detached.database.detach(), Plinth::PE_OK);
    update();

    // The queries still ran; only their answers went nowhere.
    DbConnection reader;
    ASSERT_EQ(reader.open(mDatabase.mPath.c_str()), Plinth::PE_OK);
    EXPECT_EQ(Testing::answerOf(reader, "SELECT x FROM t ORDER BY x"), (Testing::Answer{{"1"}, {"2"}}));
    EXPECT_EQ(gQueryLog, (CallLog{"ended:postUpdate", "ended:initialise"}));
    EXPECT_EQ(ended.simulation.getPendingWork(), 0);
    // A detached component is told nothing more: its entity's work stays counted.
    EXPECT_EQ(detached.simulation.getPendingWork(), 1);
}

// A group's queries are queued when it ends, after a query another entity issued meanwhile; each
// is its own query, so a failing one leaves the others stored, and every one is answered.
TEST_F(DbComponentTest, AGroupIsQueuedWholeAtItsEndAndAFailingQueryLeavesTheOthersStored)
{
    QueryingEntity& grouped = makeEntity("grouped", mThread);
    QueryingEntity& other = makeEntity("other", mThread);
    grouped.simulation.tryInitialise();
    other.simulation.tryInitialise();
    // Both entities initialised at once above; clearing the log leaves just the entries of the two
    // rounds to compare.
    gQueryLog.clear();
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing);
        grouped.database.beginGroup();
        query(grouped, "INSERT INTO t VALUES (1)");
        // Issued inside the group but by another entity, so it is queued straight away and runs
        // before the group's first INSERT.
        query(other, "SELECT count(*) FROM t");
        query(grouped, failing ? "INSERT INTO missing VALUES (2)" : "INSERT INTO t VALUES (2)");
        query(grouped, "INSERT INTO t VALUES (3)");
        // The group's queries count as pending from the moment they are asked, although they are
        // queued only at endGroup.
        EXPECT_EQ(grouped.simulation.getPendingWork(), 3);
        {
            Plinth::Testing::CapturingSink quiet;
            grouped.database.endGroup();
            update();
        }
        // The second round's count sees the two writes stored around the first round's failure.
        const CallLog expected{failing ? "other:0 0" : "other:0 2", "other:postUpdate", "grouped:0",
                               failing ? "grouped:9" : "grouped:0", "grouped:0", "grouped:postUpdate"};
        EXPECT_EQ(gQueryLog, expected);
        EXPECT_EQ(grouped.simulation.getPendingWork(), 0);
        gQueryLog.clear();
    }
    DbConnection reader;
    ASSERT_EQ(reader.open(mDatabase.mPath.c_str()), Plinth::PE_OK);
    // The failing round stored 1 and 3 and the other round stored 1, 2 and 3, which gives 1, 1, 2,
    // 3, 3.
    EXPECT_EQ(Testing::answerOf(reader, "SELECT x FROM t ORDER BY x"), (Testing::Answer{{"1"}, {"1"}, {"2"}, {"3"}, {"3"}}));
}

TEST_F(DbComponentTest, AComponentWithoutADatabaseThreadRefusesQueriesAndCountsNothing)
{
    QueryingEntity& entity = makeEntity("unwired", mThread);
    entity.database.setDatabaseThread(nullptr);
    Plinth::Testing::CapturingSink sink;
    query(entity, "SELECT 1");
    // The refusal is reported once, and the count stays at 0, so the entity does not wait for an
    // answer that cannot come.
    EXPECT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(entity.simulation.getPendingWork(), 0);

    const Plinth::PClassDescriptor& descriptor = Plinth::getClassDescriptorFor<DbComponent>();
    // The two methods must be found by name through the class descriptor, not just called from
    // C++.
    EXPECT_NE(descriptor.findMethod("activate"), nullptr);
    EXPECT_NE(descriptor.findMethod("deactivate"), nullptr);
}

TEST(DbComponentConstruction, BuildsTheSameBytesWhereverItLivesSoItsDefaultObjectIsAConstructedOne)
{
    // As the default object is checked: two objects built over the same filler bytes.
    alignas(DbComponent) unsigned char first[sizeof(DbComponent)];
    alignas(DbComponent) unsigned char second[sizeof(DbComponent)];
    // Bytes the constructor leaves alone, padding included, keep the same filler in both buffers.
    // A difference can then come only from what the constructor writes, for example a pointer into
    // the object itself.
    std::memset(first, 0xA5, sizeof first);
    std::memset(second, 0xA5, sizeof second);
    DbComponent* a = new (first) DbComponent;
    DbComponent* b = new (second) DbComponent;
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
    // Placement new has no matching delete, so the destructors are called by hand and the buffers
    // go with the stack.
    a->~DbComponent();
    b->~DbComponent();
    EXPECT_FALSE(Plinth::getClassDescriptorFor<DbComponent>().hasFlags(Plinth::PClassDescriptor::NoDefaultConstructor));
}
