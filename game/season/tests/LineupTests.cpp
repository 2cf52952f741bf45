/*
 * Checks the line-up from loading through skills, fatigue and substitutions to saving. Most tests
 * load configuration 1 of team 1 from the fixture's database and find players by ID, since the
 * roster is sorted by strength and a player's index is not known beforehand. The skill test needs
 * no database and works on hand-filled entries. The save test joins the parts: it clones a
 * configuration, edits and saves it, then loads it into new Lineup objects to see what was stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbQueryResult;
using Vornak::dov::db::Testing::FreshSave;

namespace {

// Null when the player is not on the roster. The result points into the line-up's own entries, so
// it also shows changes made to them later.
const LineupEntry* entryOf(const Lineup& lineup, int32_t playerID)
{
    for (const LineupEntry& entry : lineup.getEntries())
        if (entry.mPlayerID == playerID)
            return &entry;
    return nullptr;
}

} // namespace

TEST_F(FreshSave, LineupReadsPlayersSkillsAndTheDaysStarter)
{
    // Sets ratings that tell the rules apart: pitcher 3 has a low arm beside a higher velocity,
    // and player 14 has equal mojo and power. It must run before load, which reads them.
    ASSERT_EQ(connection.exec("update baseball_players set velocity = 0.5, arm = 0.1 where ID = 3;"
                              "update baseball_players set mojo = 0.7, power = 0.7 where ID = 14;"),
              Plinth::PE_OK);
    Lineup lineup;
    lineup.setConfiguration(0, 1, 1);
    ASSERT_EQ(lineup.load(connection, 2, {}, true), Plinth::PE_OK);
    ASSERT_EQ(lineup.getEntries().size(), 18u);
    EXPECT_EQ(lineup.getPositionAbbreviation(1).empty(), false);
    EXPECT_EQ(lineup.getRotation(), (std::array<int32_t, 3>{1, 2, 3}));
    // Rotation index 2: the third starter takes the pitcher's spot and the ninth place.
    const LineupEntry* starter = lineup.findAtPosition(kPitcherPosition);
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->mPlayerID, 3);
    EXPECT_EQ(starter->mBattingOrder, 9);
    // Player 1 heads the rotation, but with the third starter pitching he sits on the bench.
    EXPECT_EQ(entryOf(lineup, 1)->mGameState, GameState::Bench);
    // A pitcher's arm comes from his velocity; mojo stays as rated, the rest is 0.6 of it.
    EXPECT_FLOAT_EQ(starter->mSkills.mGameSkills[uint32_t(Skill::Arm)], 0.6f * 0.9f);
    const LineupEntry* leadOff = entryOf(lineup, 14);
    // Both ratings are 0.7: mojo comes through unchanged, power becomes 0.7 * 0.6 = 0.42.
    EXPECT_FLOAT_EQ(leadOff->skill(Skill::Mojo), 0.7f);
    EXPECT_FLOAT_EQ(leadOff->skill(Skill::Power), 0.42f);
    EXPECT_EQ(leadOff->mBattingOrder, 1);
    // The first letter of the first name, a full stop and a space, then the last name.
    EXPECT_EQ(shortPlayerName(*leadOff), std::string(1, leadOff->mFirstName[0]) + ". " + leadOff->mLastName);
    // Listed strongest batter first, each entry knowing its place.
    const auto& entries = lineup.getEntries();
    for (uint32_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].mRosterIndex, i);
        if (i > 0) {
            const auto strength = [](const LineupEntry& e) {
                return e.mSkills.mBaseSkills[0] + e.mSkills.mBaseSkills[1] + e.mSkills.mBaseSkills[2];
            };
            // Strength is the sum of the first three base skills. The small allowance keeps
            // rounding in that sum from failing two players who are equally strong.
            EXPECT_GE(strength(entries[i - 1]) + 1e-6f, strength(entries[i]));
        }
    }
}

TEST_F(FreshSave, ComputerTeamsPlayTheirBuiltInLineupWhateverTheConfigurationSays)
{
    // A configuration of team 2 whose stored line-up puts another player at short stop.
    ASSERT_EQ(connection.exec("insert into team_configurations (ID, teamID, name) values (20, 2, 'mine');"
                              "insert into team_configuration_character_attribute_joins (teamConfigurationID, "
                              "baseballPlayerID, characterAttributesID) select 20, baseballPlayerID, "
                              "characterAttributesID from team_configuration_character_attribute_joins where "
                              "teamConfigurationID = 2;"
                              "insert into lineup_team_configuration_baseballplayer_join (teamConfigurationID, "
                              "baseballPlayerID, baseballPlayerPositionID, battingOrder) select 20, case when "
                              "baseballPlayerPositionID = 6 then 36 else baseballPlayerID end, "
                              "baseballPlayerPositionID, battingOrder from lineup_team_configuration_baseballplayer_join "
                              "where teamConfigurationID = 2;"),
              Plinth::PE_OK);
    // The same configuration 20 is loaded both ways. The computer's team gets player 30 at
    // position 6 from the built-in line-up; the user's team gets 36, as stored.
    for (const bool isCpuTeam : {true, false}) {
        Lineup lineup;
        lineup.setConfiguration(0, 20, 2);
        ASSERT_EQ(lineup.load(connection, 0, {}, isCpuTeam), Plinth::PE_OK);
        EXPECT_EQ(lineup.findAtPosition(6)->mPlayerID, isCpuTeam ? 30 : 36) << isCpuTeam;
    }
}

TEST(Lineup, SkillsForPlaceFatigueAndPressure)
{
    // Fit 0 is a player in his place, 1 his second choice, 2 anywhere else. For a pitcher the
    // secondary ID is his role instead: 1 starter, 2 reliever, 3 closer, 0 none. So the same man
    // at position 1 fits differently depending on whether he starts the game, and one without a
    // role counts as a starter.
    const struct {
        const char* what;
        int32_t primary, secondary, position;
        bool starting;
        uint32_t fit;
    } fits[] = {
        {"natural position", 6, 4, 6, true, 0},      {"secondary position", 6, 4, 4, true, 1},
        {"any other position", 6, 4, 8, true, 2},    {"a starter resting", 1, 1, 1, false, 1},
        {"a reliever starting", 1, 2, 1, true, 2},   {"a starter starting", 1, 1, 1, true, 0},
        {"a closer starting", 1, 3, 1, true, 2},     {"a reliever in relief", 1, 2, 1, false, 0},
        {"a pitcher without a role starting", 1, 0, 1, true, 0},
    };
    for (const auto& c : fits) {
        LineupEntry entry;
        entry.mPrimaryPositionID = c.primary;
        entry.mSecondaryPositionID = c.secondary;
        EXPECT_EQ(positionFit(entry, c.position, c.starting), c.fit) << c.what;
    }

    SkillState skills;
    skills.mGameSkills.fill(0.5f);
    // Position 4, fit 1, pressure 0.5. From game skills of 0.5 this gives 0.5 - 0.2 = 0.3 fielding
    // and 0.5 - 0.1 = 0.4 mojo, with power left alone.
    skills.recomputeSkills(4, 1, 0.5f);
    // At his secondary position a fielder loses 0.2 fielding and 0.1 mojo; pressure 0.5 adds nothing.
    EXPECT_FLOAT_EQ(skills.mCurrentSkills[uint32_t(Skill::Fielding)], 0.3f);
    EXPECT_FLOAT_EQ(skills.mCurrentSkills[uint32_t(Skill::Mojo)], 0.4f);
    EXPECT_FLOAT_EQ(skills.mCurrentSkills[uint32_t(Skill::Power)], 0.5f);
    // The position's penalty lands on the current skills only; the base skill stays at 0.5.
    EXPECT_FLOAT_EQ(skills.mBaseSkills[uint32_t(Skill::Fielding)], 0.5f);

    // Full fatigue takes a pitcher's three pitching skills from 0.5 to exactly 0, even in his
    // natural position and without pressure.
    skills.mFatigue = 1.0f;
    skills.recomputeSkills(kPitcherPosition, 0, 0.0f);
    EXPECT_EQ(skills.mCurrentSkills[uint32_t(Skill::Velocity)], 0.0f);
    EXPECT_EQ(skills.mCurrentSkills[uint32_t(Skill::Junk)], 0.0f);
    EXPECT_EQ(skills.mCurrentSkills[uint32_t(Skill::Accuracy)], 0.0f);

    // The rating reach grants its share of the gap between game skill and rating.
    SkillState reaching;
    // Game skill 0.6 stands for a rating of 0.6 / 0.6 = 1.0. Half of the 0.4 gap is granted, so
    // power becomes 0.6 + 0.2 = 0.8. Mojo is not scaled down from its rating, so it has no gap to
    // close and stays at 0.6.
    reaching.mGameSkills.fill(0.6f);
    reaching.mRatingReach = 0.5f;
    reaching.recomputeSkills(5, 0, 0.0f);
    EXPECT_FLOAT_EQ(reaching.mCurrentSkills[uint32_t(Skill::Power)], 0.8f);
    EXPECT_FLOAT_EQ(reaching.mCurrentSkills[uint32_t(Skill::Mojo)], 0.6f);
}

// The line-up is loaded first because fatigue is stored in the roster's entries. The counts are
// then built by a literal select with the column names the loader reads, so no games have to be
// played into the save.
TEST_F(FreshSave, RecentPitchCountsTireThePitchers)
{
    Lineup lineup;
    lineup.setConfiguration(0, 1, 1);
    ASSERT_EQ(lineup.load(connection, 0, {}, true), Plinth::PE_OK);
    // Newest game first: starter 1 threw 84 last game; starter 2 and reliever 4 threw 100 the game
    // before; a third game back is not read.
    DbQueryResult counts;
    ASSERT_EQ(connection.executeSql("select 9 as gameResultID, 1 as pitcherID, 84 as pitchCount union all select 9, 4, 0 "
                                    "union all select 8, 2, 100 union all select 8, 4, 100 union all select 7, 5, 90",
                                    {}, counts.mRows, counts.mColumnNames),
              Plinth::PE_OK);
    lineup.onPitchCountsLoaded(counts);
    EXPECT_FLOAT_EQ(entryOf(lineup, 1)->mSkills.mFatigue, 1.0f);
    // Pitchers 2 and 4 both threw 100 in game 8, yet the starter is left with 0.6 and the reliever
    // with 0.35.
    EXPECT_FLOAT_EQ(entryOf(lineup, 2)->mSkills.mFatigue, 0.6f);
    EXPECT_FLOAT_EQ(entryOf(lineup, 4)->mSkills.mFatigue, 0.35f);
    EXPECT_FLOAT_EQ(entryOf(lineup, 5)->mSkills.mFatigue, 0.0f);
}

TEST_F(FreshSave, SubstitutionsSwapPlacesUnderTheirRules)
{
    Lineup lineup;
    lineup.setConfiguration(0, 1, 1);
    ASSERT_EQ(lineup.load(connection, 0, {}, true), Plinth::PE_OK);
    // Looks the index up anew for every call, as substitute takes roster indices, not player IDs.
    // The player must be on the roster, since the entry is used without a null check.
    const auto indexOf = [&](int32_t playerID) { return entryOf(lineup, playerID)->mRosterIndex; };
    // A line-up edit between two starters also swaps their rotation places.
    ASSERT_TRUE(lineup.substitute(indexOf(2), indexOf(1), false));
    EXPECT_EQ(lineup.findAtPosition(kPitcherPosition)->mPlayerID, 2);
    // Players 1 and 2 have traded places; the third starter was not involved and keeps his.
    EXPECT_EQ(lineup.getRotation(), (std::array<int32_t, 3>{2, 1, 3}));
    // In a game: the incoming player enters, the outgoing one is gone for good.
    ASSERT_TRUE(lineup.substitute(indexOf(4), indexOf(2), true));
    EXPECT_EQ(entryOf(lineup, 4)->mGameState, GameState::Substitute);
    // The reliever inherits the ninth place in the batting order from the pitcher he replaces.
    EXPECT_EQ(entryOf(lineup, 4)->mBattingOrder, 9);
    EXPECT_EQ(entryOf(lineup, 2)->mGameState, GameState::Removed);
    // Each pair breaks one rule, given the two swaps above: 2 has already been removed, 5 cannot
    // replace himself, 1 is on the bench and so has no place to give up, and 14 is already playing
    // as lead-off batter.
    const struct {
        int32_t incoming, outgoing;
    } refused[] = {{2, 4}, {5, 5}, {5, 1}, {14, 4}};
    for (const auto& c : refused)
        EXPECT_FALSE(lineup.substitute(indexOf(c.incoming), indexOf(c.outgoing), true)) << c.incoming << ">" << c.outgoing;
    // The roster has 18 entries, so index 99 is refused instead of being read.
    EXPECT_FALSE(lineup.substitute(99, 0, true));
}

TEST_F(FreshSave, TheBattingTableTakesTheLastEntryOfEachOrder)
{
    Lineup lineup;
    lineup.setConfiguration(0, 1, 1);
    ASSERT_EQ(lineup.load(connection, 0, {}, true), Plinth::PE_OK);
    std::vector<LineupEntry>& entries = lineup.getEntries();
    // Gives the roster's size when nothing matches, which is why both results are checked against
    // it before use.
    const auto indexOf = [&](auto matches) {
        return size_t(std::find_if(entries.begin(), entries.end(), matches) - entries.begin());
    };
    const size_t third = indexOf([](const LineupEntry& entry) { return entry.mBattingOrder == 3; });
    const size_t bench = indexOf([](const LineupEntry& entry) { return entry.mGameState == GameState::Bench; });
    ASSERT_LT(third, entries.size());
    ASSERT_LT(bench, entries.size());
    // Compares addresses: the table refers to the roster's own entries, not to copies of them.
    ASSERT_EQ(lineup.battingTableEntry(3), &entries[third]);
    // Two entries share the order: the later one in the roster bats there.
    entries[bench].mBattingOrder = 3;
    // The order was changed directly in the entry, so the table has to be rebuilt before it
    // reflects that.
    lineup.rebuildBattingTable();
    // Whichever of the two comes later in the roster wins; their order depends on the sorting by
    // strength, hence the max.
    EXPECT_EQ(lineup.battingTableEntry(3), &entries[std::max(third, bench)]);
    // Orders run from 1 to 9, and the values just outside on both sides give null.
    EXPECT_EQ(lineup.battingTableEntry(0), nullptr);
    EXPECT_EQ(lineup.battingTableEntry(10), nullptr);
}

TEST_F(FreshSave, AnEditedLineupIsSavedAndReadBack)
{
    // The edits go to a clone, so that the built-in configuration 1 can be compared at the end of
    // the test.
    const CloneResult clone = readCloneResult(runQuery(connection, cloneConfigurationQuery(1, "mine")));
    ASSERT_TRUE(clone.mSuccess);
    Lineup lineup;
    lineup.setConfiguration(0, clone.mNewTeamConfigurationID, 1);
    // Loaded as a user's team; a computer's team would get the built-in line-up and never show
    // what was saved.
    ASSERT_EQ(lineup.load(connection, 0, {}, false), Plinth::PE_OK);
    const auto indexOf = [&](int32_t playerID) { return entryOf(lineup, playerID)->mRosterIndex; };
    // The bench catcher takes over behind the plate; the second starter heads the rotation.
    ASSERT_TRUE(lineup.substitute(indexOf(16), indexOf(8), false));
    ASSERT_TRUE(lineup.substitute(indexOf(2), indexOf(1), false));
    // Saving without the rotation has to come first: the stored rotation is then still 1, 2, 3.
    // After the second pass has written 2, 1, 3, a save that skipped it could no longer be told
    // from one that wrote it.
    for (const bool includeRotation : {false, true}) {
        ASSERT_EQ(connection.exec(lineup.save(includeRotation).getText()), Plinth::PE_OK);
        // A new object, so that what is checked comes from the database and not from the edited
        // line-up in memory.
        Lineup again;
        again.setConfiguration(0, clone.mNewTeamConfigurationID, 1);
        ASSERT_EQ(again.load(connection, 0, {}, false), Plinth::PE_OK);
        EXPECT_EQ(again.findAtPosition(2)->mPlayerID, 16);
        EXPECT_EQ(again.findAtPosition(2)->mBattingOrder, 7);
        EXPECT_EQ(again.getRotation(), includeRotation ? (std::array<int32_t, 3>{2, 1, 3})
                                                       : (std::array<int32_t, 3>{1, 2, 3}));
    }
    // A script that fails part-way (a player the save does not know bats ninth) leaves the stored
    // line-up and rotation as they were.
    Lineup broken = lineup;
    // Works on a copy, leaving the edited line-up intact. The ninth batter is the pitcher, and his
    // ID becomes one that no player has.
    for (LineupEntry& entry : broken.getEntries())
        if (entry.mBattingOrder == 9)
            entry.mPlayerID = 9999;
    ASSERT_NE(connection.exec(broken.save(true).getText()), Plinth::PE_OK);
    Lineup stored;
    stored.setConfiguration(0, clone.mNewTeamConfigurationID, 1);
    // Loads what the failed script left: catcher 16 and rotation 2, 1, 3, as the last good save
    // stored them.
    ASSERT_EQ(stored.load(connection, 0, {}, false), Plinth::PE_OK);
    EXPECT_EQ(stored.findAtPosition(2)->mPlayerID, 16);
    EXPECT_EQ(stored.getRotation(), (std::array<int32_t, 3>{2, 1, 3}));
    // Nine players still in the line-up show that the failed save neither removed stored places
    // nor added to them.
    EXPECT_EQ(std::count_if(stored.getEntries().begin(), stored.getEntries().end(),
                            [](const LineupEntry& entry) { return entry.mInLineup; }),
              9);

    // The built-in line-up is untouched.
    Lineup builtIn;
    builtIn.setConfiguration(0, 1, 1);
    ASSERT_EQ(builtIn.load(connection, 0, {}, true), Plinth::PE_OK);
    // Player 8 still catches here, so the clone's edits went to rows of its own.
    EXPECT_EQ(builtIn.findAtPosition(2)->mPlayerID, 8);
}
