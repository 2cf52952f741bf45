/*
 * Follows a seen story from the in-memory flags to its row in the save and back. The store hands
 * its query to a writer supplied by the caller, so the test can count the writes while the
 * fixture's database carries them out.
 */
#include <gtest/gtest.h>

#include "game/db/UserSettings.h"
#include "game/screens/help/HelpSeenStore.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov::help;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::Answer;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

TEST_F(FreshSave, ASeenStoryIsWrittenOnceAndReadBack)
{
    HelpSeenStore store;
    int writes = 0;
    const HelpSeenStore::Writer write = [&](const DbQuery& query) {
        ++writes;
        run(query);
    };
    EXPECT_FALSE(store.anySeen());
    EXPECT_TRUE(store.markSeen(7, write));
    EXPECT_FALSE(store.markSeen(7, write));
    // Story 20 is past the last valid number, 19, so it is refused without a write and the count
    // stays at 1.
    EXPECT_FALSE(store.markSeen(20, write));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(store.anySeen());
    EXPECT_EQ(answerOf(connection, "SELECT name, hasSeen, helpStoryID FROM help_system_state"),
              (Answer{{"", "1", "7"}}));

    // Rows above 19 change nothing, and no row clears a flag.
    ASSERT_EQ(connection.exec("INSERT INTO help_system_state (hasSeen, helpStoryID) VALUES (1, 20), (0, 7), (1, 3);"),
              Plinth::PE_OK);
    SeenFlags flags{};
    // Flag 12 has no row, so it survives only if reading adds to the flags already set instead of
    // replacing them.
    flags[12] = true;
    EXPECT_TRUE(Vornak::dov::db::readHelpSystemState(run(DbQuery(Vornak::dov::db::kSelectHelpSystemState)), flags));
    for (uint32_t story = 0; story < kStoryCount; ++story)
        EXPECT_EQ(flags[story], story == 3 || story == 7 || story == 12) << story;
}
