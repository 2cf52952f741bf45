// The quick debug game played with the modifiers of the home side's staff.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/GameEvents.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/testsupport/WholeGame.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/PlayerRatings.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Testing::WholeGame;

// Team 1's built-in configuration employs a Gear Broker with the three Featherweight Spikes ranks
// in the first three batters' gear slots and a Trainer with Bullpen Sessions III in the day's
// starter's training slot. The fixture knows the players from the line-up read before the staff
// was written.
class StaffedGame : public WholeGame {
protected:
    void SetUp() override
    {
        WholeGame::SetUp();
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(mSave.mPath.c_str()), Plinth::PE_OK);
        mPlain.setConfiguration(0, kHomeTeamID, kHomeTeamID);
        ASSERT_EQ(mPlain.load(connection, 0, {}, true), Plinth::PE_OK);
        for (int32_t order = 1; order <= 3; ++order)
            mBatters.push_back(mPlain.battingTableEntry(order)->mPlayerID);
        mStarter = mPlain.findAtPosition(kPitcherPosition)->mPlayerID;
        std::string sql = "insert into modifiers_unlocked_slot_baseball_player_join (ID, baseballPlayerID, "
                          "modifiersCategoryID) values ";
        for (size_t i = 0; i < mBatters.size(); ++i)
            sql += "(" + std::to_string(i + 1) + ", " + std::to_string(mBatters[i]) + ", 1), ";
        sql += "(4, " + std::to_string(mStarter) + ", 2);"
               "insert into modifiers_staff (ID, FirstName, LastName, teamConfigurationID, hiredAtSeed, "
               "contractLength) values (1, 'Gia', 'Broker', 1, 0, 5), (2, 'Tom', 'Trainer', 1, 0, 5);"
               "insert into modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID, "
               "modifiersUnlockedSlotBaseballPlayerJoinID) values (1, 7, 1), (1, 8, 2), (1, 9, 3), (2, 15, 4);";
        ASSERT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK);
    }

    // Before place, pressure and fatigue, which the match changes as it goes.
    float homeBase(int32_t playerID, Skill skill) const
    {
        return getMatchSetup().mHomeTeam->mLineup.findPlayer(playerID)->mSkills.mBaseSkills[uint32_t(skill)];
    }
    float plainBase(int32_t playerID, Skill skill) { return mPlain.findPlayer(playerID)->mSkills.mBaseSkills[uint32_t(skill)]; }

    // The starter's pitches as they leave his hand: the speed and what his velocity rating at that
    // moment and the pitch type's speed factor make of it.
    struct StarterPitch {
        float mSpeed;
        float mExpectedSpeed;
    };
    void watchStarterPitches() { mRoot->getComponent().subscribe(&StaffedGame::onBallPitched, this); }
    void onBallPitched(BallPitched event)
    {
        const BaseballPlayerSim* pitcher = mRoot->getDefense().mFielders[kPitcherPosition].mPlayer;
        if (!pitcher || pitcher->rosterEntry().mPlayerID != mStarter)
            return;
        const GameStateControls& controls = mRoot->getControls();
        const float factor = computePitchParameters(pitcher->throwsLeftHanded(), 0.0f, 0.0f,
                                                    controls.mPitchDirection[0], controls.mPitchDirection[1])
                                 .mSpeedFactor;
        const float velocity = currentRatings(pitcher->rosterEntry()).mVelocity;
        const Vectormath::Scalar::Aos::Vector4& v = event.velocity;
        mStarterPitches.push_back({std::sqrt(v.getX() * v.getX() + v.getY() * v.getY() + v.getZ() * v.getZ()),
                                   (41.0f + 4.5f * velocity - 4.5f * (1.0f - velocity)) * factor});
    }

    Lineup mPlain;
    std::vector<int32_t> mBatters;
    int32_t mStarter = 0;
    std::vector<StarterPitch> mStarterPitches;
};

TEST_F(StaffedGame, TheHomeSidePlaysWithItsStaffsModifiersAndTheGameRepeats)
{
    startGame(0, 2);
    for (size_t i = 0; i < mBatters.size(); ++i)
        EXPECT_NEAR(homeBase(mBatters[i], Skill::Speed) - plainBase(mBatters[i], Skill::Speed), 0.034f * float(i + 1),
                    1e-5f)
            << mBatters[i];
    EXPECT_NEAR(homeBase(mStarter, Skill::Velocity) - plainBase(mStarter, Skill::Velocity), 0.102f, 1e-5f);
    watchStarterPitches();
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    // Each of his pitches leaves at the speed of his raised velocity, 9 x 0.102 x the type's factor
    // faster than his unstaffed rating would throw it.
    ASSERT_FALSE(mStarterPitches.empty());
    for (size_t i = 0; i < mStarterPitches.size(); ++i)
        EXPECT_NEAR(mStarterPitches[i].mSpeed, mStarterPitches[i].mExpectedSpeed, 1e-3f) << "pitch " << i;
    // Not the template's game ("away 0 2 / home 0 1"), and the same one every time.
    EXPECT_EQ(lineScoreText(), "away 0 1 0 0 0 / home 1 0 0 0 1");
    EXPECT_EQ(decisionsText(), "L away #19, W home #1");
    EXPECT_TRUE(runsMatchLineScore());
    EXPECT_TRUE(halfInningsHadThreeOuts());
}

} // namespace
} // namespace Vornak::dov
