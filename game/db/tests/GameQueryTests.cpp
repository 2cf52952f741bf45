#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/QueryingEntities.h"

using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Vornak::Game::Testing::gQueryLog;
using Vornak::Game::Testing::QueryingEntity;
using Vornak::Game::Testing::QueryingLogic;

using GameQueries = Vornak::Game::Testing::QueryingEntitiesTest;

namespace {

struct Issue {
    int entity;
    const char* sql;
    std::vector<uint32_t> values;
};

} // namespace

// Two logics of different entities issue interleaved queries against a new save: every query
// sees the writes of all queries before it, whoever issued them, and the answers come back on
// the main thread in issue order, five per world update at most.
TEST_F(GameQueries, QueriesOfSeveralOwnersAreAnsweredInIssueOrderFivePerUpdate)
{
    Testing::DatabaseFolder folder;
    const Testing::DatabaseAt save(folder / "save.sqlite");
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.getDatabasePath());
    DatabaseThread thread;
    ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    QueryingEntity* entities[] = {&makeEntity("help", thread), &makeEntity("menu", thread)};

    const Issue issues[] = {
        // One name in two statements takes two values.
        {0,
         " DELETE FROM help_system_state WHERE helpStoryID = :1; insert into help_system_state (name, hasSeen, "
         "helpStoryID) VALUES (\"\", 1, :2);",
         {4, 4}},
        // One name twice in one statement takes one value; a top bit set stays a positive value.
        {1, "SELECT :1 + :2 * 10 + :1 * 100, :3", {1, 2, 0x80000000u}},
        {0, "select hasSeen, helpStoryID from help_system_state", {}},
        // A failing statement inside the script's transaction leaves nothing of it.
        {1,
         " BEGIN TRANSACTION; UPDATE teams SET name = 'Renamed' WHERE ID = 1; INSERT INTO teams (ID) VALUES (2);"
         " COMMIT TRANSACTION;",
         {}},
        {0, "SELECT name FROM teams WHERE ID = :1", {1}},
        {1, "SELECT 0", {}},
    };
    for (const Issue& issue : issues) {
        DbQuery query(issue.sql);
        for (const uint32_t value : issue.values)
            ASSERT_EQ(query.addValue(value), Plinth::PE_OK);
        QueryingEntity& entity = *entities[issue.entity];
        entity.database.query(save, query, &QueryingLogic::onAnswer, &entity.logic());
    }
    for (QueryingEntity* entity : entities)
        entity->simulation.tryInitialise();
    EXPECT_EQ(entities[0]->simulation.getPendingWork(), 3);
    EXPECT_EQ(entities[1]->simulation.getPendingWork(), 3);

    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    {
        Plinth::Testing::CapturingSink failedScript;
        ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    }
    EXPECT_EQ(gQueryLog, (CallLog{"help:0", "menu:0 121|2147483648", "help:0 1|4", "menu:9",
                                  "help:0 Harbor City Gulls", "help:postUpdate", "help:initialise"}));
    EXPECT_EQ(entities[0]->simulation.getPendingWork(), 0);
    EXPECT_EQ(entities[1]->simulation.getPendingWork(), 1);

    // The barrier's answer comes last, in the next update, and ends the menu's outstanding work.
    gQueryLog.clear();
    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    EXPECT_EQ(gQueryLog, (CallLog{"menu:0 0", "menu:postUpdate", "menu:initialise"}));
    EXPECT_EQ(entities[1]->simulation.getPendingWork(), 0);
    EXPECT_EQ(thread.stop(), Plinth::PE_OK);
}
