/*
 * Round-trips player options and seen help stories through a fresh save database. Each test writes
 * with the game's save queries, checks the raw rows with SQL, then alters the table by hand before
 * reading it back. The order matters, because the hand edits stand for rows that the save queries
 * would not have written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/db/UserSettings.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov::db;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;
using Vornak::Game::Testing::Answer;

TEST_F(FreshSave, OptionsAreStoredAsWholePercentagesOneRowPerName)
{
    Options options;
    // Each value pins a rule: 0.555 rounds up to 56, 0.994 rounds down to 99, 0.996 rounds to 100
    // where truncation would give 99, and 1.5 is held at 100.
    options.mVolumes01 = {0.555f, 0.994f, 0.996f, 1.5f};
    options.mMouseSensitivities = {7, 100};
    // The second save must replace the first one's rows; if it added to them, the query below
    // would return twelve.
    for (int save = 0; save < 2; ++save)
        run(optionsSaveQuery(options));
    EXPECT_EQ(answerOf(connection, "SELECT name, value, typeof(value) FROM options ORDER BY ID"),
              (Answer{{"EffectsVolume", "56", "text"},
                      {"MusicVolume", "99", "text"},
                      {"UmpireVolume", "100", "text"},
                      {"CrowdVolume", "100", "text"},
                      {"MouseSensitivityReticle", "7", "text"},
                      {"MouseSensitivityGesture", "100", "text"}}));

    // Names are matched without regard to case, and a sensitivity above 100 is held at 100.
    ASSERT_EQ(connection.exec("UPDATE options SET name = 'musicVOLUME' WHERE name = 'MusicVolume';"
                              "UPDATE options SET value = '250' WHERE name = 'MouseSensitivityGesture';"
                              "DELETE FROM options WHERE name = 'CrowdVolume';"),
              Plinth::PE_OK);
    Options read;
    // This preset survives the read because the CrowdVolume row was deleted: a name without a row
    // leaves its field alone.
    read.mVolumes01[3] = 0.25f;
    readOptions(run(DbQuery(kSelectOptions)), read);
    EXPECT_FLOAT_EQ(read.mVolumes01[0], 0.56f);
    EXPECT_FLOAT_EQ(read.mVolumes01[1], 0.99f);
    EXPECT_FLOAT_EQ(read.mVolumes01[2], 1.0f);
    EXPECT_FLOAT_EQ(read.mVolumes01[3], 0.25f);
    EXPECT_EQ(read.mMouseSensitivities, (std::array<int32_t, 2>{7, 100}));
}

TEST_F(FreshSave, AHelpStorySeenTwiceKeepsOneRow)
{
    run(helpStorySeenQuery(7));
    run(helpStorySeenQuery(7));
    run(helpStorySeenQuery(19));
    EXPECT_EQ(answerOf(connection, "SELECT name, hasSeen, helpStoryID FROM help_system_state ORDER BY helpStoryID"),
              (Answer{{"", "1", "7"}, {"", "1", "19"}}));

    // Rows of stories the game does not have are left alone.
    ASSERT_EQ(connection.exec("INSERT INTO help_system_state (hasSeen, helpStoryID) VALUES (1, 20), (1, -1);"),
              Plinth::PE_OK);
    // Zeroed first, so that a flag found set was set by the read.
    HelpSeenFlags seen{};
    readHelpSystemState(run(DbQuery(kSelectHelpSystemState)), seen);
    for (uint32_t story = 0; story < kHelpStoryCount; ++story)
        EXPECT_EQ(seen[story], story == 7 || story == 19) << story;
}
