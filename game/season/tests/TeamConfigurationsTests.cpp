/*
 * Checks how team configurations are listed, cloned, deleted and named, by running the real
 * statements on a season save. The listing gives each team a default configuration if it has none,
 * and reports the clones that failed through a separate list. Clones made directly go through a
 * query whose answer is read into a result, and that result's new ID feeds the later name and
 * delete queries. Direct SQL checks what the statements left in the tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/records/QueryRunner.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/season/teams/TeamNames.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::Testing::SeasonSave;
using Vornak::Game::Testing::Answer;

TEST_F(SeasonSave, EveryTeamGetsItsDefaultConfigurationOnceAndListsOnlyUserOnes)
{
    TeamConfigurationListing listing;
    std::vector<CloneResult> failures;
    const auto teams = listing.run(connection, failures);
    ASSERT_EQ(teams.size(), 12u);
    EXPECT_TRUE(failures.empty());
    for (const auto& team : teams) {
        ASSERT_EQ(team.mConfigurations.size(), 1u) << team.mID;
        EXPECT_EQ(team.mConfigurations[0].mName, "default");
        // Built-in configurations share their team's ID, so a different ID shows that the listed
        // one is a clone.
        EXPECT_NE(team.mConfigurations[0].mID, team.mID);
    }
    // A second configuration of team 3 is listed after the first, in select order; no new clones.
    const CloneResult clone = readCloneResult(runQuery(connection, cloneConfigurationQuery(3, "Night Owls")));
    ASSERT_TRUE(clone.mSuccess);
    EXPECT_EQ(clone.mTeamID, 3);
    EXPECT_EQ(clone.mName, "Night Owls");
    const auto again = listing.run(connection, failures);
    ASSERT_EQ(again.size(), 12u);
    // Teams come in ID order from 1, so index 2 is team 3.
    ASSERT_EQ(again[2].mConfigurations.size(), 2u);
    EXPECT_EQ(again[2].mConfigurations[1].mID, clone.mNewTeamConfigurationID);
    // Twelve built-in ones, twelve defaults from the first listing and "Night Owls" make 25. A
    // second round of defaults would raise the count.
    EXPECT_EQ(answerOf(connection, "select count(*) from team_configurations"), (Answer{{"25"}}));
}

TEST_F(SeasonSave, CloneCopiesLooksLineupAndRotationAndDeleteRulesHold)
{
    const CloneResult clone = readCloneResult(runQuery(connection, cloneConfigurationQuery(5, "copy")));
    ASSERT_TRUE(clone.mSuccess);
    const std::string id = std::to_string(clone.mNewTeamConfigurationID);
    // The clone of team 5 must have 9 lineup rows, 3 rotation rows and 18 looks of its own. The
    // save starts with 228 looks, so IDs above 228 are new ones and not shared with the source.
    // The final 0 means that no cloneID mark stays behind.
    EXPECT_EQ(answerOf(connection, ("select (select count(*) from lineup_team_configuration_baseballplayer_join where "
                                    "teamConfigurationID = " + id + "), (select count(*) from "
                                    "lineup_team_configuration_pitcher_rotation_join where teamConfigurationID = " + id +
                                    "), (select count(distinct characterAttributesID) from "
                                    "team_configuration_character_attribute_joins where teamConfigurationID = " + id +
                                    " and characterAttributesID > 228), (select count(*) from character_attributes "
                                    "where cloneID is not null)").c_str()),
              (Answer{{"9", "3", "18", "0"}}));

    // Built-in configurations stay; a season's configuration is refused; a free copy goes with its looks.
    EXPECT_EQ(runQuery(connection, deleteConfigurationQuery(5)).mResult, Plinth::PE_OK);
    EXPECT_EQ(answerOf(connection, "select count(*) from team_configurations where ID = 5"), (Answer{{"1"}}));
    writeSeason(5, 1);
    // The new season uses built-in configuration 5; pointing its row at the clone puts the clone
    // in use.
    ASSERT_EQ(connection.exec(("update season_team_configuration_joins set teamConfigurationID = " + id +
                               " where teamConfigurationID = 5").c_str()),
              Plinth::PE_OK);
    EXPECT_NE(runQuery(connection, deleteConfigurationQuery(clone.mNewTeamConfigurationID)).mResult, Plinth::PE_OK);
    // Without the season nothing holds the clone any more, so the same delete now works.
    ASSERT_EQ(connection.exec("delete from seasons"), Plinth::PE_OK);
    EXPECT_EQ(runQuery(connection, deleteConfigurationQuery(clone.mNewTeamConfigurationID)).mResult, Plinth::PE_OK);
    // Back to 228: the 18 copied looks went with the configuration.
    EXPECT_EQ(answerOf(connection, "select count(*) from character_attributes"), (Answer{{"228"}}));
}

TEST_F(SeasonSave, AFailingCloneIsAnsweredOnceAndTheListingStillCompletes)
{
    // An edited save that refuses new configurations of team 4.
    ASSERT_EQ(connection.exec("create trigger no_more before insert on team_configurations when new.teamID = 4 "
                              "begin select raise(abort, 'refused'); end;"),
              Plinth::PE_OK);
    TeamConfigurationListing listing;
    std::vector<CloneResult> failures;
    const auto teams = listing.run(connection, failures);
    ASSERT_EQ(teams.size(), 12u);
    // One entry means that the refused clone is not tried again within the run. Team 4, at index
    // 3, stays empty, while team 5 after it still gets its default.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].mSuccess);
    EXPECT_TRUE(teams[3].mConfigurations.empty());
    EXPECT_EQ(teams[4].mConfigurations.size(), 1u);

    // A listing whose configuration selects all fail is still answered, every team empty.
    ASSERT_EQ(connection.exec("alter table team_configurations rename to renamed_configurations"), Plinth::PE_OK);
    failures.clear();
    const auto empty = listing.run(connection, failures);
    ASSERT_EQ(empty.size(), 12u);
    EXPECT_TRUE(empty[0].mConfigurations.empty());
}

TEST_F(SeasonSave, ATeamsAndAConfigurationsNameAreSelectedByID)
{
    const CloneResult clone = readCloneResult(runQuery(connection, cloneConfigurationQuery(5, "Late Shift")));
    ASSERT_TRUE(clone.mSuccess);
    // The expected name is read from the save, so the test doesn't depend on what team 5 is
    // called.
    const std::string teamFive = answerOf(connection, "select name from teams where ID = 5").at(0).at(0);
    const struct {
        Vornak::Game::DbQuery query;
        bool found;
        std::string name;
    } cases[] = {
        {teamByIdQuery(5), true, teamFive},
        {configurationNameQuery(clone.mNewTeamConfigurationID), true, "Late Shift"},
        {teamByIdQuery(99), false, "shown"},
        {configurationNameQuery(999), false, "shown"},
    };
    for (const auto& c : cases) {
        // The preset text shows whether a read wrote to the name: for the unknown IDs 99 and 999
        // the read returns false and "shown" must survive.
        std::string name = "shown";
        EXPECT_EQ(readName(runQuery(connection, c.query), name), c.found) << c.query.getSql();
        EXPECT_EQ(name, c.name);
    }
    EXPECT_EQ(runQuery(connection, teamByIdQuery(5)).getValue(0, "ID").getInt64(), 5);
}
