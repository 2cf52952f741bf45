// Whole at-bats played by the computer in a match built by the game object.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "events/GameEventCodes.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/input/InputComponent.h"
#include "game/match/Controller.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/testsupport/PlayedMatch.h"
#include "game/season/teams/Lineup.h"
#include "game/testsupport/EventWords.h"

namespace Vornak::dov {
namespace {

using Testing::PlayedMatch;
using Testing::wordsOf;

// The player of the team at the line-up entry that passes the test.
template <class Test>
const BaseballPlayerSim* playerOf(const GameStateTeamRecord& team, Test test)
{
    for (const LineupEntry& entry : team.mTeam->mLineup.getEntries()) {
        if (entry.mPlayerID != 0 && test(entry))
            return BaseballPlayerSim::findPlayer(entry.getKey());
    }
    return nullptr;
}

PlayerStateId stateAtPosition(const GameStateTeamRecord& team, int32_t position)
{
    const BaseballPlayerSim* player = playerOf(team, [position](const LineupEntry& e) { return e.mPosition == position; });
    return player ? player->currentStateId() : PlayerStateId(-1);
}

PlayerStateId stateInOrder(const GameStateTeamRecord& team, int32_t order)
{
    const BaseballPlayerSim* player = playerOf(team, [order](const LineupEntry& e) { return e.mBattingOrder == order; });
    return player ? player->currentStateId() : PlayerStateId(-1);
}

TEST_F(PlayedMatch, AtTheFirstPlayTheDefenceIsOnItsSpotsAndTheBattersInTheirStates)
{
    start(1234);
    ASSERT_TRUE(playUntil("PlayStarting", 30.0f));
    const GameStateTeams& teams = mRoot->getTeams();
    // The away side bats first.
    EXPECT_EQ(stateAtPosition(teams.getHome(), 1), PlayerStateId::Pitching);
    EXPECT_EQ(stateAtPosition(teams.getHome(), 2), PlayerStateId::Catching);
    for (int32_t position = 3; position <= 9; ++position)
        EXPECT_EQ(stateAtPosition(teams.getHome(), position), PlayerStateId::IdleFielder) << position;
    EXPECT_EQ(stateInOrder(teams.getAway(), 1), PlayerStateId::Batting);
    EXPECT_EQ(stateInOrder(teams.getAway(), 2), PlayerStateId::OnDeck);
    EXPECT_EQ(stateInOrder(teams.getAway(), 3), PlayerStateId::Inactive);
    // Below the game: one strike zone and the eight controllers, the computer's and the human's for
    // each role, each with its input and its switch; with no user seated only the computer's
    // batting and pitching ones are on.
    uint32_t zones = 0;
    std::vector<std::string> controllers;
    const Game::SimulationComponent& game = *mGame->getOwner();
    for (uint32_t i = 0; i < game.getChildCount(); ++i) {
        Game::SimulationLogic* logic = game.getChild(i)->getLogic();
        zones += dynamic_cast<Strikezone*>(logic) ? 1 : 0;
        if (!dynamic_cast<Controller*>(logic))
            continue;
        const Plinth::PEntity& entity = *game.getChild(i)->getEntity();
        const auto* activateable = Game::findComponent<Game::ActivateableComponent>(entity);
        ASSERT_NE(activateable, nullptr);
        EXPECT_NE(Game::findComponent<Game::InputComponent>(entity), nullptr);
        controllers.push_back(std::string(game.getChild(i)->mLogicClassDescName.getText()) +
                              (activateable->isActive() ? " on" : " off"));
    }
    EXPECT_EQ(zones, 1u);
    EXPECT_EQ(controllers, (std::vector<std::string>{"AIBatting on", "AIPitching on", "AIFielding off",
                                                     "AIBaserunning off", "HumanBatting off", "HumanPitching off",
                                                     "HumanFielding off", "HumanBaserunning off"}));
    // The computer pitches without being asked.
    EXPECT_TRUE(playUntil("PitchStarted", 10.0f));
}

// Each row a fresh match from its counter, played until the first ball is put in play: the
// umpire's calls on the computer's real pitches, in order. A counter repeated gives the same calls.
struct CounterCase {
    uint32_t counter;
    std::vector<std::string> calls;
};

class PlayedMatchFromCounter : public PlayedMatch, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(PlayedMatchFromCounter, TheCounterDecidesThePitchesAndTheSwings)
{
    start(GetParam().counter);
    ASSERT_TRUE(playUntil("BallHit", 60.0f));
    EXPECT_EQ(entriesStartingWith({"BallRuled", "StrikeRuled", "BallHit"}), GetParam().calls);
}

const CounterCase kCounterCases[] = {
    {68, {"BallRuled 1", "BallRuled 2", "BallHit"}},
    {68, {"BallRuled 1", "BallRuled 2", "BallHit"}},
    {0, {"BallHit"}},
    {385, {"StrikeRuled 1 kind 0", "StrikeRuled 2 kind 0", "BallRuled 1", "BallHit"}},
};
INSTANTIATE_TEST_SUITE_P(Counters, PlayedMatchFromCounter, ::testing::ValuesIn(kCounterCases));

// Each row a fresh match from its counter whose first at-bat ends by itself before any contact:
// the pitches through the strike zone are called strikes, and the at-bat closes with the
// cinematic of its kind.
struct AtBatEndCase {
    uint32_t counter;
    std::vector<std::string> calls;
    CinematicKind ending;
};

void PrintTo(const AtBatEndCase& c, std::ostream* out) { *out << "counter " << c.counter; }

class FirstAtBatEnd : public PlayedMatch, public ::testing::WithParamInterface<AtBatEndCase> {};

TEST_P(FirstAtBatEnd, EndsWithoutContactThroughItsCinematicWhileTheFlowMonitorIsSilent)
{
    const AtBatEndCase& c = GetParam();
    start(c.counter);
    ASSERT_TRUE(playUntil("AtBatEnding", 45.0f));
    std::vector<std::string> expected = {"CinematicStarting 0", "CinematicStarting 1", "CinematicStarting 2"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.push_back("CinematicStarting " + std::to_string(int32_t(c.ending)) + " play");
    expected.push_back("AtBatEnding advance");
    EXPECT_EQ(entriesStartingWith({"CinematicStarting", "BallRuled", "StrikeRuled", "StrikeoutRuled", "BallHit",
                                   "AtBatEnding"}),
              expected);
    EXPECT_EQ(flowReports(), std::vector<std::string>{});
}

const AtBatEndCase kAtBatEndCases[] = {
    {21, {"BallRuled 1", "BallRuled 2", "BallRuled 3", "BallRuled 4"}, CinematicKind::BaseOnBalls},
    // Swings that miss are strikes whichever way the pitch went.
    {116, {"StrikeRuled 1 kind 0", "BallRuled 1", "StrikeRuled 2 kind 1", "StrikeRuled 3 kind 1", "StrikeoutRuled 1"},
     CinematicKind::StrikeoutSwinging},
    {200,
     {"StrikeRuled 1 kind 1", "BallRuled 1", "StrikeRuled 2 kind 1", "BallRuled 2", "StrikeRuled 3 kind 0",
      "StrikeoutRuled 0"},
     CinematicKind::StrikeoutLooking},
};
INSTANTIATE_TEST_SUITE_P(Counters, FirstAtBatEnd, ::testing::ValuesIn(kAtBatEndCases));

// The computer pitcher throws what the override queue holds, each a real pitch with his aim error.
// Far inside it hits the batter, who takes first base through the cinematic of its kind.
TEST_F(PlayedMatch, APitchFarInsideHitsTheBatterWhoTakesFirstBase)
{
    start(30);
    ASSERT_TRUE(playUntil("PlayStarting", 30.0f));
    const float inside = mRoot->getTeams().mBattingHandFlag ? 1.7f : -1.7f;
    mRoot->post(OverridePitchingAI(wordsOf(inside, 0.0f), wordsOf(0.0f, 0.0f)));
    ASSERT_TRUE(playUntil("AtBatEnding", 30.0f));
    EXPECT_EQ(entriesStartingWith({"PitchHitBatter", "HitByPitchRuled", "BallRuled", "StrikeRuled", "CinematicStarting 6",
                                   "AtBatEnding"}),
              (std::vector<std::string>{"PitchHitBatter", "HitByPitchRuled",
                                        "CinematicStarting " + std::to_string(int32_t(CinematicKind::HitByPitch)) +
                                            " play",
                                        "AtBatEnding advance"}));
    EXPECT_EQ(flowReports(), std::vector<std::string>{});
}

// Pitches far over the zone walk two batters (the computer batter may still chase one, so more are
// queued); the runner on first is forced to second.
TEST_F(PlayedMatch, ASecondWalkForcesTheRunnerOnFirstToSecond)
{
    start(30);
    ASSERT_TRUE(playUntil("PlayStarting", 30.0f));
    for (int32_t pitch = 0; pitch < 12; ++pitch)
        mRoot->post(OverridePitchingAI(wordsOf(0.0f, 2.0f), wordsOf(0.0f, 0.0f)));
    const BaseballPlayerSim* first = playerOf(mRoot->getTeams().getAway(),
                                              [](const LineupEntry& e) { return e.mBattingOrder == 1; });
    const BaseballPlayerSim* second = playerOf(mRoot->getTeams().getAway(),
                                               [](const LineupEntry& e) { return e.mBattingOrder == 2; });
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(playUntil("AtBatEnding", 45.0f));
    mLog.take();
    ASSERT_TRUE(playUntil("AtBatEnding", 45.0f));
    ASSERT_TRUE(playUntil("PlayStarting", 30.0f));
    EXPECT_EQ(entriesStartingWith({"BallRuled 4", "BallHit", "CinematicStarting 5", "AtBatEnding"}),
              (std::vector<std::string>{"BallRuled 4", "CinematicStarting 5 play", "AtBatEnding advance"}));
    const RunnerTable& runners = mRoot->getRunnerTable();
    ASSERT_NE(runners.find(first), nullptr);
    ASSERT_NE(runners.find(second), nullptr);
    EXPECT_EQ(runners.find(first)->base, BaseId::Second);
    EXPECT_EQ(runners.find(second)->base, BaseId::First);
    EXPECT_EQ(flowReports(), std::vector<std::string>{});
}

} // namespace
} // namespace Vornak::dov
