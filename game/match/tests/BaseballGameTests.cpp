#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/scene/PNameComponent.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/match/umpires/UmpirePositionPresets.h"
#include "game/presentation/MusicFade.h"
#include "game/testsupport/MatchDriver.h"

using namespace Vornak;
using namespace Vornak::dov;
using Lines = std::vector<std::string>;

namespace {

// Long enough for any scripted game; a game that stalls fails by the time it runs out.
constexpr float kGameLimit_s = 3000.0f;

class BaseballGameTest : public Testing::MatchDriver {
protected:
    // The flow's outline: the game, its half-innings and the cinematics that open and close it.
    Lines outline() const
    {
        return entriesStartingWith({"Game", "HalfInning", "CinematicScheduled 0", "CinematicScheduled 10"});
    }
    // The log without the camera's own output: its cuts, its fireworks and the transitions of a
    // cinematic.
    Lines flow() const
    {
        Lines kept;
        bool cinematic = false;
        for (const std::string& entry : mLog.entries()) {
            if (entry.starts_with("CinematicScheduled") || entry.starts_with("CinematicEnding"))
                cinematic = entry.starts_with("CinematicScheduled");
            if (entry == "CameraAngleChanged" || entry.starts_with("Fireworks") ||
                (cinematic && entry.starts_with("ShowTransition")))
                continue;
            kept.push_back(entry);
        }
        return kept;
    }
    // The flow from the first `from` up to and including the first `to` after it.
    Lines between(const std::string& from, const std::string& to) const
    {
        const Lines entries = flow();
        const auto start = std::find(entries.begin(), entries.end(), from);
        const auto end = std::find(start, entries.end(), to);
        return end == entries.end() ? Lines{} : Lines(start, end + 1);
    }
    // The logic of the newest entity of that name, as code outside the match finds it after the game.
    template <class Logic>
    static const Logic* namedLogic(const char* name)
    {
        const Plinth::PNameComponent* named = Plinth::PNameComponent::FindFirstWithName(name);
        Game::SimulationComponent* simulation = nullptr;
        if (!named || !named->getEntity() ||
            Game::SimulationComponent::findSimulationComponent(simulation, *named->getEntity()) != Plinth::PE_OK)
            return nullptr;
        return dynamic_cast<const Logic*>(simulation->getLogic());
    }
    int32_t playerInBattingOrder(const MatchTeam& side, int32_t order) const
    {
        const LineupEntry* entry = const_cast<MatchTeam&>(side).mLineup.battingTableEntry(order);
        return entry ? entry->mPlayerID : -1;
    }
};

TEST_F(BaseballGameTest, NineInningsArePlayedInTheFlowsOrderWithTheScoreAsScripted)
{
    const std::vector<Testing::HalfInningScript> game = {
        {"sss", "bF", "ccc"},          {"G", "1", "F", "sbss"},
        {"bbbb", "2+1", "F", "G", "sss"}, {"F", "F", "F"},
        {"G", "G", "G"},               {"H+1", "sss", "ccc", "F"},
        {"ssfs", "F", "G"},            {"sss", "sss", "sss"},
        {"1", "H+2", "F", "F", "F"},   {"G", "G", "G"},
        {"F", "F", "F"},               {"3", "1+1", "sss", "F", "G"},
        {"G", "G", "G"},               {"F", "F", "F"},
        {"bbbb", "bbbb", "F", "1+1", "G", "G"}, {"sss", "sss", "sss"},
        {"F", "F", "F"},               {"G", "G", "G"},
    };
    startMatch(game);
    ASSERT_TRUE(runUntil("CinematicEnding 10", kGameLimit_s));
    // Nothing follows the closing cinematic.
    runUntil("", 5.0f);

    Lines expected = {"GameStarting", "CinematicScheduled 0"};
    for (int32_t inning = 1; inning <= 9; ++inning) {
        for (const char* half : {" top", " bottom"}) {
            expected.push_back("HalfInningStarting " + std::to_string(inning) + half);
            expected.push_back("HalfInningEnding " + std::to_string(inning) + half);
        }
    }
    expected.insert(expected.end(), {"GameEnding", "CinematicScheduled 10"});
    EXPECT_EQ(outline(), expected);
    EXPECT_EQ(flow().back(), "CinematicEnding 10");
    EXPECT_EQ(lineScore(), (std::array<std::string, 2>{"0 1 0 0 2 0 0 1 0", "0 0 1 0 0 1 0 0 0"}));
    const GameStateSituation& situation = mRoot->getSituation();
    EXPECT_EQ(situation.mAwayRuns, 4u);
    EXPECT_EQ(situation.mHomeRuns, 2u);
    // Each side's starter went the distance: the winner's gets the win, the loser's the loss. Their
    // lines as counted from the script: the home starter struck out 4 and walked 3, the visitors'
    // struck out 10 and walked nobody; each pitched all nine innings.
    const GameStateStatistics& statistics = mRoot->getStatistics();
    const struct {
        uint32_t team;
        PitchingDecision decision;
        uint32_t strikeouts, walks;
    } starters[] = {{kAwayTeam, PitchingDecision::Win, 10, 0}, {kHomeTeam, PitchingDecision::Loss, 4, 3}};
    for (const auto& starter : starters) {
        SCOPED_TRACE(starter.team);
        ASSERT_EQ(statistics.getBox(starter.team).mPitchers.size(), 1u);
        const PitcherRecord& line = statistics.getBox(starter.team).mPitchers[0];
        EXPECT_EQ(line.mDecision, starter.decision);
        EXPECT_EQ(line.mStrikeouts, starter.strikeouts);
        EXPECT_EQ(line.mWalks, starter.walks);
        EXPECT_EQ(line.mOutsRecorded, 27u);
    }
    EXPECT_EQ(mGameReadyCount, 1u);
    // The flow monitor found every event in its place.
    EXPECT_TRUE(mReports.m_lines.empty()) << mReports.m_lines.front().text;

    // The game's first at-bat, a strikeout swinging: two pitches that end after 0.5 s each, and the
    // third strike's cinematic that ends the play and the at-bat.
    const int32_t leadOff = playerInBattingOrder(*getMatchSetup().mAwayTeam, 1);
    EXPECT_EQ(between("AtBatStarting #" + std::to_string(leadOff), "AtBatEnding advance"),
              (Lines{"AtBatStarting #" + std::to_string(leadOff), "CinematicScheduled 2", "CinematicStarting 2",
                     "CinematicEnding 2",
                     "PlayStarting", "PlayStarted", "StrikeRuled 1 kind 1", "NoActionOnPitch", "PlayEndScheduled",
                     "ShowTransition 0", "PlayEnding",
                     "PlayStarting", "PlayStarted", "StrikeRuled 2 kind 1", "NoActionOnPitch", "PlayEndScheduled",
                     "ShowTransition 0", "PlayEnding",
                     "PlayStarting", "PlayStarted", "StrikeRuled 3 kind 1", "StrikeoutRuled 1", "OutRuled 1 kind 3",
                     "CinematicScheduled 3 play", "CinematicStarting 3 play", "CinematicEnding 3 play",
                     "PlayEndScheduled", "PlayEnding", "AtBatEnding advance"}));

    // The away side's batters: the order runs 1 to 9 and starts again at 1 with the tenth.
    Lines awayBatters;
    bool top = true;
    for (const std::string& entry : flow()) {
        if (entry.starts_with("HalfInningStarting"))
            top = entry.ends_with("top");
        if (top && entry.starts_with("AtBatStarting") && awayBatters.size() < 11)
            awayBatters.push_back(entry);
    }
    Lines expectedBatters;
    for (const int32_t order : {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2})
        expectedBatters.push_back("AtBatStarting #" +
                                  std::to_string(playerInBattingOrder(*getMatchSetup().mAwayTeam, order)));
    EXPECT_EQ(awayBatters, expectedBatters);

    // Two computer sides: the statistics gatherers were made and counted nothing.
    const Game::SimulationComponent& gameComponent = *mGame->getOwner();
    uint32_t gatherers = 0;
    for (uint32_t child = 0; child < gameComponent.getChildCount(); ++child) {
        const Game::SimulationLogic* logic = gameComponent.getChild(child)->getLogic();
        if (const auto* global = dynamic_cast<const GlobalStatsGatherUtility*>(logic)) {
            ++gatherers;
            EXPECT_EQ(global->getUserA(), GlobalStatsGatherUtility::Counters{});
            EXPECT_EQ(global->getUserB(), GlobalStatsGatherUtility::Counters{});
        } else if (const auto* perPlayer = dynamic_cast<const PerPlayerStatsGatherUtility*>(logic)) {
            ++gatherers;
            for (const auto& slot : perPlayer->getSlots().getSlots())
                EXPECT_EQ(slot.mKey, 0u);
        }
    }
    EXPECT_EQ(gatherers, 2u);
}

TEST_F(BaseballGameTest, ASeatedUsersPitchingIsCountedByTheGatherersFoundByName)
{
    // The user pitches for the home side, which fields in the top half.
    constexpr uint32_t kUser = 1;
    getMatchSetup().mHomeTeam->mSlots[0].mUser = kUser;
    startMatch({{"sss", "bbbb", "cF", "G"}, {"F", "F", "F"}}, 1);
    ASSERT_TRUE(runUntil("HalfInningEnding 1 top", kGameLimit_s));

    const auto* perPlayer = namedLogic<PerPlayerStatsGatherUtility>(kPerPlayerStatsGatherUtilityName);
    ASSERT_NE(perPlayer, nullptr);
    const struct {
        PerPlayerStatsGatherUtility::Counter counter;
        uint32_t count;
    } pitched[] = {
        {PerPlayerStatsGatherUtility::kStrikesPitched, 4},
        {PerPlayerStatsGatherUtility::kSwingingStrikes, 3},
        {PerPlayerStatsGatherUtility::kBallsPitched, 4},
        {PerPlayerStatsGatherUtility::kStrikeoutsPitched, 1},
    };
    for (const auto& c : pitched)
        EXPECT_EQ(perPlayer->getCounter(kUser, c.counter), c.count) << c.counter;

    const auto* global = namedLogic<GlobalStatsGatherUtility>(kGlobalStatsGatherUtilityName);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getUserAKey(), kUser);
    EXPECT_EQ(global->getUserA()[4], 1u);
}

TEST_F(BaseballGameTest, AnInfieldFlyIsTheBattersOutAndARunnersThirdOutAfterThePitchKeepsHimUp)
{
    startMatch({{"I", "F", "bx"}, {"H+1", "F", "F", "F"}, {"F", "F", "F"}}, 2);
    ASSERT_TRUE(runUntil("CinematicScheduled 10", kGameLimit_s));
    // No umpire signals an infield fly.
    EXPECT_EQ(between("FairBallRuled", "OutRuled 1 kind 5"), (Lines{"FairBallRuled", "OutRuled 1 kind 5"}));
    // The runner's out ends the half through the third out, and the batter leads off the next.
    EXPECT_EQ(between("BallRuled 2", "HalfInningEnding 1 top"),
              (Lines{"BallRuled 2", "OutSignaled", "OutRuled 3 kind 2", "PlayAfterPitch", "PlayEndScheduled",
                     "ShowTransition 0", "PlayEnding", "AtBatEnding", "HalfInningEnding 1 top"}));
    const std::string third = "AtBatStarting #" + std::to_string(playerInBattingOrder(*getMatchSetup().mAwayTeam, 3));
    EXPECT_EQ(between("HalfInningStarting 2 top", third).size(), 5u);
    EXPECT_TRUE(mReports.m_lines.empty()) << mReports.m_lines.front().text;
}

TEST_F(BaseballGameTest, TheRefereeFollowsItsEventsInItsOrder)
{
    startMatch({}, 1);
    const Game::EventRouter& router = mGame->getOwner()->getRouter();
    Lines names;
    for (uint32_t index = 0; index < router.getCount(); ++index)
        names.push_back(router.getName(index));
    EXPECT_EQ(names,
              (Lines{"dov::GameStarting", "dov::GameEnding", "dov::HalfInningStarting", "dov::HalfInningEnding",
                     "dov::AtBatStarting", "dov::AtBatEnding", "dov::PlayStarting", "dov::PlayEnding",
                     "dov::CinematicStarting", "dov::CinematicEnding", "dov::BallRuled", "dov::StrikeRuled",
                     "dov::FoulBallRuled", "dov::BallCaughtForOut", "dov::FairBallRuled", "dov::HitRuled",
                     "dov::ReachedOnErrorRuled", "dov::ReachedOnFieldersChoiceRuled", "dov::OutRuled",
                     "dov::StrikeoutRuled", "dov::BaseOnBallsRuled", "dov::HitByPitchRuled",
                     "dov::GroundRuleDoubleRuled", "dov::HomerunRuled", "dov::OutOfPlayRuled"}));
}

TEST(UmpirePosts, AnOutIsSignalledByTheNearestUmpire)
{
    struct Case {
        float x, y;
        int32_t post;
    };
    const Case cases[] = {{0.0f, 0.0f, 0}, {30.0f, 2.0f, 1}, {30.0f, 30.0f, 2}, {2.0f, 30.0f, 3},
                          {0.0f, 70.0f, 4}, {70.0f, 0.0f, 5}, {-500.0f, -500.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(findNearestUmpirePost(c.x, c.y), c.post) << c.x << ", " << c.y;
}

struct GameOverCase {
    const char* name;
    uint32_t innings;
    std::vector<Testing::HalfInningScript> halves;
    // The outline with the runs and walk-offs, from the last half-inning's start on.
    Lines ending;
};

void PrintTo(const GameOverCase& c, std::ostream* out) { *out << c.name; }

const GameOverCase kGameOverCases[] = {
    // The run that puts the home team ahead in the last half ends the game through the walk-off.
    {"walk-off hit",
     1,
     {{"1+1", "F", "F", "F"}, {"2+2"}},
     {"HalfInningStarting 1 bottom", "RunScoredRuled 1 home", "RunScoredRuled 2 home", "WalkOffRunRuled",
      "HalfInningEnding 1 bottom", "GameEnding", "CinematicScheduled 10"}},
    // From one run behind, a three-run home run: the tying run is no walk-off, the go-ahead run
    // is, the run that makes it 5-3 is not. (The runs of one play reach their listeners first one
    // first, then the others from the newest back.)
    {"home run from behind",
     1,
     {{"1+3", "F", "F", "F"}, {"1+2", "H+3"}},
     {"HalfInningStarting 1 bottom", "RunScoredRuled 1 home", "RunScoredRuled 2 home", "RunScoredRuled 3 home",
      "RunScoredRuled 5 home", "WalkOffRunRuled", "RunScoredRuled 4 home", "HalfInningEnding 1 bottom",
      "GameEnding", "CinematicScheduled 10"}},
    // A tie after the last scheduled inning goes on to another.
    {"tie",
     1,
     {{"1+1", "F", "F", "F"}, {"1+1", "F", "F", "F"}, {"F", "F", "F"}, {"H+1"}},
     {"HalfInningStarting 2 bottom", "RunScoredRuled 2 home", "WalkOffRunRuled", "HalfInningEnding 2 bottom",
      "GameEnding", "CinematicScheduled 10"}},
    // A home team ahead after the top of the last inning does not bat in it.
    {"home team ahead",
     2,
     {{"F", "F", "F"}, {"H+1", "F", "F", "F"}, {"F", "F", "F"}},
     {"HalfInningStarting 2 top", "HalfInningEnding 2 top", "GameEnding", "CinematicScheduled 10"}},
};

class GameOverTest : public BaseballGameTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverTest, TheGameEndsExactlyWhenTheGameOverTestHolds)
{
    startMatch(GetParam().halves, GetParam().innings);
    ASSERT_TRUE(runUntil("CinematicScheduled 10", kGameLimit_s));
    const Lines outline = entriesStartingWith(
        {"Game", "HalfInning", "RunScoredRuled", "WalkOffRunRuled", "CinematicScheduled 0", "CinematicScheduled 10"});
    const Lines& ending = GetParam().ending;
    ASSERT_GE(outline.size(), ending.size());
    EXPECT_EQ(Lines(outline.end() - ptrdiff_t(ending.size()), outline.end()), ending);
    EXPECT_TRUE(mReports.m_lines.empty()) << mReports.m_lines.front().text;
}

INSTANTIATE_TEST_SUITE_P(Endings, GameOverTest, ::testing::ValuesIn(kGameOverCases));

TEST_F(BaseballGameTest, AWalkOffRunEndsThePlayAfterTwoSecondsWithoutMovingTheBattingOrder)
{
    startMatch({{"1+1", "F", "F", "F"}, {"2+2"}}, 1);
    ASSERT_TRUE(runUntil("CinematicScheduled 10", kGameLimit_s));
    EXPECT_EQ(between("WalkOffRunRuled", "GameEnding"),
              (Lines{"WalkOffRunRuled", "PlayEndScheduled", "ShowTransition 0", "PlayEnding", "AtBatEnding advance",
                     "HalfInningEnding 1 bottom", "GameEnding"}));
    const float delay_s = secondsBetween("PlayEndScheduled", "ShowTransition 0", "WalkOffRunRuled");
    EXPECT_GE(delay_s, 2.0f - 0.001f);
    EXPECT_LE(delay_s, 2.0f + 2 * kFrame_s);
    // Nobody bats after the last out of the game: the lead-off man of the bottom half keeps his
    // place.
    EXPECT_EQ(getMatchSetup().mHomeTeam->mLineup.getCurrentBattingSlot(), 1u);
}

TEST_F(BaseballGameTest, TheAtBatStartStopsTheHostsMusicAndAHomeRunFadesItToItsKind)
{
    // The host's music fading in kind 3 when the match starts.
    MusicFade& music = mHost->getMusicFade();
    music.startChange(3, 1.0f);
    music.advance(1.0f);
    music.advance(0.5f);
    ASSERT_EQ(music.getState(), MusicFade::kFadingIn);

    startMatch({{"F", "F", "F"}, {"H+1"}}, 1);
    while (entriesStartingWith({"AtBatStarting"}).empty() && mTime_s < kGameLimit_s)
        frame();
    EXPECT_EQ(music.getState(), MusicFade::kSteady);
    EXPECT_EQ(music.getCurrentKind(), MusicFade::kNoMusic);

    ASSERT_TRUE(runUntil("CinematicScheduled 10", kGameLimit_s));
    EXPECT_EQ(music.getState(), MusicFade::kFadingOut);
    EXPECT_EQ(music.getCurrentKind(), MusicFade::kNoMusic);
    EXPECT_EQ(music.getNextKind(), MusicFade::kHomerunKind);
    EXPECT_EQ(music.getDuration(), 0.5f);
    EXPECT_EQ(music.getElapsed(), 0.0f);
}

TEST_F(BaseballGameTest, AFoulWithTwoStrikesIsNoStrikeUnlessItIsABunt)
{
    startMatch({{"ssfs", "ssu", "F"}, {"F", "F", "F"}, {"F", "F", "F"}}, 1);
    ASSERT_TRUE(runUntil("HalfInningEnding 1 top", kGameLimit_s));
    const Lines top = between("HalfInningStarting 1 top", "HalfInningEnding 1 top");
    const Lines fouls = [&] {
        Lines kept;
        for (auto entry = top.begin(); entry != top.end(); ++entry) {
            if (*entry == "FoulBallRuled")
                kept.insert(kept.end(), entry, std::find(entry, top.end(), "PlayEnding") + 1);
        }
        return kept;
    }();
    EXPECT_EQ(fouls, (Lines{// The count stays at two strikes; the foul ends the play.
                            "FoulBallRuled", "PlayEndScheduled", "ShowTransition 0", "PlayEnding",
                            // A bunt fouled off with two strikes is strike three.
                            "FoulBallRuled", "StrikeRuled 3 kind 2", "PlayEndScheduled", "StrikeoutRuled 2",
                            "OutRuled 2 kind 3", "ShowTransition 1", "PlayEnding"}));
    const float delay_s = secondsBetween("PlayEndScheduled", "ShowTransition 0", "FoulBallRuled");
    EXPECT_GE(delay_s, 1.0f - 0.001f);
    EXPECT_LE(delay_s, 1.0f + 2 * kFrame_s);
}

struct UnreadTeamCase {
    const char* name;
    // Breaks the save or a side before the game is created.
    void (*spoil)(Testing::MatchDriver&);
    const char* report;
};

void PrintTo(const UnreadTeamCase& c, std::ostream* out) { *out << c.name; }

const UnreadTeamCase kUnreadTeamCases[] = {
    {"a side without players", [](Testing::MatchDriver&) { getMatchSetup().mAwayTeam->setTeam(0, 99, 99); },
     "The match cannot start: the away team has no players ("},
    {"a save that cannot be read", [](Testing::MatchDriver& driver) { driver.mSave.mPath = driver.mFolder / "gone"; },
     "The match cannot start: the home team's players could not be read"},
};

class UnreadTeamTest : public BaseballGameTest, public ::testing::WithParamInterface<UnreadTeamCase> {};

TEST_P(UnreadTeamTest, AMatchWhoseSideCannotBeReadNeverStarts)
{
    GetParam().spoil(*this);
    startMatch({{"F", "F", "F"}}, 1);
    EXPECT_FALSE(runUntil("GameStarting", 5.0f));
    EXPECT_TRUE(mLog.entries().empty());
    EXPECT_TRUE(mGame->hasFailed());
    // Reported once, as an error, whatever the database reported before.
    std::vector<std::string> reports;
    for (const Plinth::Testing::ReportedLine& line : mReports.m_lines) {
        if (line.text.starts_with("The match cannot start")) {
            EXPECT_EQ(line.channel, Plinth::PChannel::Error);
            reports.push_back(line.text);
        }
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with(GetParam().report)) << reports[0];
}

INSTANTIATE_TEST_SUITE_P(Sides, UnreadTeamTest, ::testing::ValuesIn(kUnreadTeamCases));

} // namespace
