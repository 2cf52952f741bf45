// The star points of a match: the awards the rulings earn the human role owners, as event tables
// on a live game state, the delayed catch and half-inning awards on the system's own timer, the
// game bonuses of the human side's box, and the side's total with its bonuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/tests/StatisticsTestMatch.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/teams/SideScore.h"

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

// Each fixture test seats users in the sides' slots, starts a game, posts rulings and compares the
// awards a listener has heard with an expected list. Some awards come at once with the ruling; the
// plain catch and the half-inning's award wait on a timer, which tick moves on. The rules tests
// need no running match: they hand facts to halfInningAwards and gameBonuses and compare the
// choices and their order. Points are kept both raw and weighed by the user's side score, and the
// raw ones decide how the bonuses are shared at the game's end.
constexpr uint32_t kAwayUser = 5;
constexpr uint32_t kHomeUser = 9;

// The awards the HUD hears, by name.
struct ScoreListener {
    void onPlayerScoreUpdated(PlayerScoreUpdated event) { mAwards.push_back(event.award); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const StarPointAward& award : mAwards)
            names.push_back(award.awardName);
        return names;
    }
    std::vector<StarPointAward> mAwards;
};

class StarPointsTest : public StatisticsTestMatch {
public:
    // What the event tables drive.
    using StatisticsTestMatch::post;
    // A timer made since the last tick joins at the next one, which then advances it.
    void tick(float seconds)
    {
        mSystem->getOwner()->tickTimers(0.0f);
        mSystem->getOwner()->tickTimers(seconds);
        // Flushing comes last, so that what the timers posted has been passed on before the caller
        // looks at the listener.
        flush();
    }

protected:
    void SetUp() override
    {
        StatisticsTestMatch::SetUp();
        registerAndInitialise({&Plinth::getClassDescriptorFor<PlayerStarpointSystem>()});
        // The season context outlives a single test, so it is reset both here and in TearDown: no
        // earlier test's season reaches this one, and none set here reaches the next.
        getSeasonGameContext() = SeasonGameContext();
    }
    void TearDown() override
    {
        getSeasonGameContext() = SeasonGameContext();
        StatisticsTestMatch::TearDown();
    }

    // The away side is the human's unless a test seats users itself; the top of the first starts.
    void startGame()
    {
        startRoot();
        mSystem = static_cast<PlayerStarpointSystem*>(startLogic(PlayerStarpointSystem::kEntityName));
        ASSERT_NE(mSystem, nullptr);
        // The listener joins before the first event is posted, so no award of the match can go
        // unheard.
        getGameStateRoot()->getOwner()->subscribe(&ScoreListener::onPlayerScoreUpdated, &mListener);
        post(GameStarting());
        post(HalfInningStarting(1, true));
        post(AtBatStarting(playerOf(kAwaySide, 0)));
        post(PlayStarting());
    }

    // Null until startGame has run, and tick goes through it, so a test must start the game before
    // it lets time pass.
    PlayerStarpointSystem* mSystem = nullptr;
    ScoreListener mListener;
};

// One row of the parameterised test: who is human, what is posted and which award names must
// follow, in order. An empty mAwards demands that nothing is heard at all.
struct EventTable {
    const char* mName;
    // Which sides a user plays: the away side bats in the top half.
    bool mAwayHuman;
    bool mHomeHuman;
    std::function<void(StarPointsTest&)> mEvents;
    std::vector<std::string> mAwards;
};

class StarPointEvents : public StarPointsTest, public ::testing::WithParamInterface<EventTable> {};

// The event carries this object's address, so it must outlive the posting; at namespace scope a
// lambda without captures can also set its quality.
HitPrediction gPrediction;

PlateAppearanceRecord appearance(PlateAppearanceResult result)
{
    PlateAppearanceRecord record;
    record.mResult = result;
    return record;
}

// Feet as the ruling gives them, in metres.
float feet(double distance_ft) { return float(distance_ft / 3.28084); }

const EventTable kEventTables[] = {
    {"GoodEyeAfterTheSecondBallNoneOnBallFour", true, false,
     [](auto& t) {
         // Four balls in a row earn one award in all, not one for each pair.
         for (int32_t ball = 1; ball <= 4; ++ball)
             t.post(BallRuled(ball));
     },
     {"Good Eye"}},
    {"AStrikeRestartsTheBallCount", true, false,
     [](auto& t) {
         // The strike after the first ball breaks the run, so balls 2 and 3 are the first two in a
         // row and bring the single award.
         t.post(BallRuled(1));
         t.post(StrikeRuled(1, 0));
         t.post(BallRuled(2));
         t.post(BallRuled(3));
     },
     {"Good Eye"}},
    {"ABallCountOnAComputerBatterEarnsNothing", false, true,
     [](auto& t) {
         t.post(BallRuled(1));
         t.post(BallRuled(2));
     },
     {}},
    {"ContactByQuality", true, false,
     [](auto& t) {
         for (const float quality : {0.48f, 0.49f, 0.63f, 0.77f, 0.91f}) {
             // All five events point at the same object, so each must be handled before the next
             // quality is written. Of the five qualities 0.48 earns nothing, and 0.49, 0.63, 0.77
             // and 0.91 each reach the next higher award.
             gPrediction.quality = quality;
             t.post(HitPredictionAvailable(&gPrediction));
         }
     },
     {"Decent Contact", "Good Contact", "Great Contact", "Epic Contact"}},
    {"TheFirstHitRulingOfAPlayOnly", true, false,
     [](auto& t) {
         // The last argument marks the first ruling on the hit: the double below carries false and
         // earns nothing, while the single and the triple carry true.
         t.post(HitRuled(1, false, true));
         t.post(HitRuled(2, false, false));
         t.post(HitRuled(3, false, true));
         // A value of 5 earns nothing even as a first ruling, since no hit award belongs to it.
         t.post(HitRuled(5, false, true));
     },
     {"Single", "Triple"}},
    {"HomerunsByDistance", true, false,
     [](auto& t) {
         // The bound belongs to the lower award: exactly 350 ft is still "under 350ft", and 350.1
         // is the first here to count as over. The other values stay half a foot clear of their
         // steps, away from rounding in the conversion to metres.
         for (const double distance : {349.0, 350.0, 350.1, 400.5, 600.5})
             t.post(HomerunRuled(1, feet(distance)));
     },
     {"Homerun under 350ft", "Homerun under 350ft", "Homerun over 350ft", "Homerun over 400ft",
      "Homerun over 600ft"}},
    {"WalksHitBatsmenRunsAndSteals", true, false,
     [](auto& t) {
         t.post(BaseOnBallsRuled());
         t.post(HitByPitchRuled());
         t.post(RunScoredRuled(playerOf(kAwaySide, 0), 1, 1));
         t.post(StolenBaseRuled(playerOf(kAwaySide, 0)));
     },
     {"Patience", "Takin' One for The Team", "Cashing One In", "Base Thievery"}},
    {"AWalkWhenOnlyTheFieldingSideIsHumanEarnsNothing", false, true,
     [](auto& t) { t.post(BaseOnBallsRuled()); }, {}},
    {"StrikeoutsByKindForTheHumanPitcher", false, true,
     [](auto& t) {
         // The kind alone picks the award: 0 is Frozen, 1 is Whiff and 2 is Busted. The home side
         // is the human one because it pitches in the top half.
         for (const int32_t kind : {0, 1, 2})
             t.post(StrikeoutRuled(kind));
     },
     {"Strikeout: Frozen", "Strikeout: Whiff", "Strikeout: Busted"}},
    {"AStrikeoutWithNoHumanFieldingEarnsNothing", true, false, [](auto& t) { t.post(StrikeoutRuled(1)); }, {}},
    {"ADivingCatchOnAFoulEarnsNothing", false, true,
     [](auto& t) {
         // The foul comes first, so the play is already known as a foul when the diving catch
         // arrives.
         t.post(FoulBallRuled());
         t.post(DivingCatchMade(8, 3));
     },
     {}},
    {"ADivingCatchTakesThePlaysGoodCatch", false, true,
     [](auto& t) {
         // This starts the wait for a plain "Good Catch". The diving catch arrives before the wait
         // is over and takes its place.
         t.post(BallCaughtForOut());
         t.post(DivingCatchMade(8, 3));
         // Letting the whole delay pass shows that the plain catch was dropped and not merely
         // late: no "Good Catch" may stand between the two expected names.
         t.tick(PlayerStarpointSystem::kDelayedAward_s);
         t.post(PlayStarting());
         // The last argument grades the catch: 3 brought "Epic Catch" above, and 1 brings "Great
         // Catch".
         t.post(DivingCatchMade(8, 1));
     },
     {"Epic Catch", "Great Catch"}},
    {"AGoodCatchWaitsItsDelay", false, true,
     [](auto& t) {
         t.post(BallCaughtForOut());
         t.tick(0.04f);
         // The next play starts while the award is still waiting and must not cancel it. The two
         // ticks add up to 0.06 s, which is past the delay.
         t.post(PlayStarting());
         t.tick(0.02f);
     },
     {"Good Catch"}},
    {"DoubleAndTriplePlays", false, true,
     [](auto& t) {
         // The third argument, the outs made on the play, decides: 1 earns nothing, 2 is a double
         // play and 3 a triple play.
         t.post(OutRuled(playerOf(kAwaySide, 0), 1, 1, 0));
         t.post(OutRuled(playerOf(kAwaySide, 1), 2, 2, 0));
         t.post(OutRuled(playerOf(kAwaySide, 2), 2, 3, 0));
     },
     {"Double Play", "Triple Play"}},
};

} // namespace

TEST_P(StarPointEvents, AwardsAsTheHudHearsThem)
{
    const EventTable& table = GetParam();
    // Slots are filled before startGame, because that call already posts the first events of the
    // match. A side whose slots get no user counts as the computer's.
    if (table.mAwayHuman)
        away().mSlots[0].mUser = kAwayUser;
    if (table.mHomeHuman)
        home().mSlots[0].mUser = kHomeUser;
    startGame();
    table.mEvents(*this);
    EXPECT_EQ(mListener.names(), table.mAwards);
}

// The row names become part of the test names, so GoogleTest needs them unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(StarPoints, StarPointEvents, ::testing::ValuesIn(kEventTables),
                         [](const ::testing::TestParamInfo<EventTable>& info) { return info.param.mName; });

// The award weighs the row's points by the user's side score, rounded, and keeps both totals on
// his record; the HUD hears the weighed points, the new total and the multiplier.
TEST_F(StarPointsTest, AnAwardWeighsItsPointsByTheSideScoreOfTheUsersSlot)
{
    away().mSlots[0].mUser = kAwayUser;
    away().mSlots[0].mEgos = {60, 60, 60, 60};
    startGame();
    // The side score is rounded before it multiplies the points, so the weighed totals are exact
    // multiples of the raw ones.
    const int32_t multiplier = int32_t(std::round(computeSideScore(away(), 0, uint32_t(EgoCategory::Batting))));
    // With a multiplier of 1 the weighed and raw points would be equal, and the checks below could
    // not tell them apart.
    ASSERT_GT(multiplier, 1);
    post(HitRuled(1, false, true));
    post(BaseOnBallsRuled());
    ASSERT_EQ(mListener.mAwards.size(), 2u);
    EXPECT_EQ(mListener.mAwards[0].points, 100 * multiplier);
    EXPECT_EQ(mListener.mAwards[0].multiplier, multiplier);
    EXPECT_EQ(mListener.mAwards[1].totalPoints, 200 * multiplier);
    ASSERT_EQ(mSystem->getParticipants().size(), 1u);
    // The single and the walk are worth 100 each, so the record holds 200 raw points, while the
    // side's total holds them weighed.
    EXPECT_EQ(mSystem->getParticipants()[0].mPoints, 200u);
    EXPECT_EQ(mSystem->getSideStarPoints(away()), 200 * multiplier);
}

TEST_F(StarPointsTest, EmptyParticipantsUnknownTypesAndBonusRowsAreNotAwarded)
{
    away().mSlots[0].mUser = kAwayUser;
    startGame();
    UserSlot nobody;
    mSystem->awardPlayerScore(uint32_t(StarPoint::Single), nobody);
    UserSlot user;
    user.mUser = kAwayUser;
    // The count is one past the last valid type, the smallest index the table does not hold.
    mSystem->awardPlayerScore(kStarPointTypeCount, user);
    // Victory is a real row of the table, but a game bonus: it is reckoned at the game's end and
    // cannot be awarded during play.
    mSystem->awardPlayerScore(uint32_t(StarPoint::Victory), user);
    EXPECT_TRUE(mListener.mAwards.empty());
    // A refused award must not even open a record for the user, or he would appear among the
    // participants with no points.
    EXPECT_TRUE(mSystem->getParticipants().empty());
}

// Three outs: 0.05 s later the half-inning's awards from its line, its runners and the batting
// side's last three plate appearances.
TEST_F(StarPointsTest, TheThirdOutAwardsTheHalfInningAfterItsDelay)
{
    home().mSlots[0].mUser = kHomeUser;
    startGame();
    for (uint32_t batter = 0; batter < 3; ++batter) {
        post(AtBatStarting(playerOf(kAwaySide, batter)));
        post(StrikeoutRuled(1));
        // The second argument is the out's number in the half, so the third batter's 3 is what
        // sets the half-inning's award waiting. His at-bat ends only after that, still within the
        // delay.
        post(OutRuled(playerOf(kAwaySide, batter), int32_t(batter + 1), 1, int32_t(OutKind::Strikeout)));
        post(AtBatEnding(playerOf(kAwaySide, batter), true));
    }
    // The three strikeout awards come at once. Later checks count from here, so they see just what
    // the timer adds.
    const size_t strikeouts = mListener.mAwards.size();
    EXPECT_EQ(strikeouts, 3u);
    tick(0.04f);
    EXPECT_EQ(mListener.mAwards.size(), strikeouts);
    // Together with the 0.04 s before, this makes 0.06 s and passes the 0.05 s delay, which the
    // first tick alone did not.
    tick(0.02f);
    ASSERT_EQ(mListener.mAwards.size(), strikeouts + 1);
    EXPECT_STREQ(mListener.mAwards.back().awardName, "Struck Out the Side");
}

TEST(StarPointRules, HalfInningAwardsByItsLine)
{
    using R = PlateAppearanceResult;
    const auto appearances = [](std::initializer_list<R> results) {
        std::vector<PlateAppearanceRecord> records;
        for (const R result : results)
            records.push_back(appearance(result));
        return records;
    };
    const struct {
        const char* name;
        bool battingHuman;
        bool fieldingHuman;
        // The fielding awards need zero runs and the batters' award needs five, so no half-inning
        // earns both. Four runs with both sides human earn nothing.
        uint32_t runs;
        // A single runner left on spoils the better awards: three strikeouts with one runner give
        // only ScorelessInning.
        uint32_t runners;
        // Only the last three count, so the single ahead of three strikeouts in the first row does
        // no harm. With fewer than three the fielders get no more than ScorelessInning.
        std::vector<PlateAppearanceRecord> appearances;
        std::vector<StarPoint> awards;
    } cases[] = {
        {"three strikeouts", false, true, 0, 0, appearances({R::Single, R::Strikeout, R::Strikeout, R::Strikeout}),
         {StarPoint::StruckOutTheSide}},
        {"three outs in play", false, true, 0, 0, appearances({R::Strikeout, R::OutInPlay, R::SacrificeFly}),
         {StarPoint::ThreeUpThreeDown}},
        {"a runner left on", false, true, 0, 1, appearances({R::Strikeout, R::Strikeout, R::Strikeout}),
         {StarPoint::ScorelessInning}},
        {"a walk among the three", false, true, 0, 0, appearances({R::Walk, R::OutInPlay, R::OutInPlay}),
         {StarPoint::ScorelessInning}},
        {"fewer than three batters", false, true, 0, 0, appearances({R::OutInPlay, R::OutInPlay}),
         {StarPoint::ScorelessInning}},
        {"a run", false, true, 1, 0, appearances({R::HomeRun, R::OutInPlay, R::OutInPlay, R::OutInPlay}), {}},
        {"five runs for the human batters", true, false, 5, 0, appearances({R::HomeRun}), {StarPoint::BigInning}},
        {"four runs", true, true, 4, 0, appearances({R::HomeRun}), {}},
    };
    for (const auto& c : cases) {
        std::vector<StarPoint> awards;
        for (const ChosenAward& chosen :
             halfInningAwards({c.battingHuman, c.fieldingHuman, c.runs, c.runners, c.appearances})) {
            awards.push_back(chosen.mAward);
            // BigInning is the batters' award and goes to the batter; the other half-inning awards
            // go to the pitcher.
            EXPECT_EQ(chosen.mRecipient, chosen.mAward == StarPoint::BigInning ? StarPointRecipient::Batter
                                                                                 : StarPointRecipient::Pitcher);
        }
        EXPECT_EQ(awards, c.awards) << c.name;
    }
}

TEST(StarPointRules, GameBonusesOfTheHumanSide)
{
    // A starter who went the whole way.
    const auto starter = [](uint32_t hits, uint32_t walks, uint32_t runs) {
        TeamBox box;
        PitcherRecord& record = box.mPitchers.emplace_back();
        record.mStarter = true;
        record.mFinishedGame = true;
        record.mRunsAllowed = runs;
        record.mWalks = walks;
        record.mHitsAllowed = hits;
        return box;
    };
    // The reliever's line is added to the starter's: 5 and 1 make six hits, which with three walks
    // is too many for either small-count bonus, while his ten strikeouts still earn theirs.
    TeamBox relieved = starter(5, 3, 2);
    PitcherRecord& reliever = relieved.mPitchers.emplace_back();
    reliever.mHitsAllowed = 1;
    reliever.mStrikeouts = 10;
    // The starter is fetched again through front(), since adding the reliever may have moved the
    // vector's elements.
    relieved.mPitchers.front().mFinishedGame = false;
    TeamBox batters;
    for (int i = 0; i < 5; ++i)
        batters.mPlateAppearances.push_back(appearance(PlateAppearanceResult::HomeRun));
    // Even values of i give a hit batsman and odd ones a walk, three of each.
    for (int i = 0; i < 6; ++i)
        batters.mPlateAppearances.push_back(
            appearance(i % 2 ? PlateAppearanceResult::Walk : PlateAppearanceResult::HitByPitch));
    batters.mRunners.emplace_back().mStolenBases = 4;
    // The arguments are hits, walks and runs allowed. The rows below keep pointers to these boxes,
    // so the boxes must live as long as the table.
    const TeamBox shutout = starter(3, 0, 0);
    const TeamBox perfect = starter(0, 0, 0);
    const TeamBox noHitter = starter(0, 1, 0);
    const TeamBox complete = starter(6, 2, 3);

    using S = StarPoint;
    const struct {
        const char* name;
        // The order is the side, its own runs, the other side's runs and the box, then for
        // playoffs whether it is one, whether it is the final, the wins before this game and the
        // series length. Two wins and this one make three, which clinches a series of five; one
        // win and this one make two and fall short.
        GameBonusFacts facts;
        // The comparison is ordered, so the order in which gameBonuses adds its choices matters.
        // The stronger bonus stands alone: a perfect game brings no Shutout, NoHitter or
        // CompleteGameWin, and a clinched title replaces Victory.
        std::vector<StarPoint> bonuses;
    } cases[] = {
        {"a 1-0 complete game on three hits", {0, 1, 0, &shutout}, {S::Victory, S::Shutout, S::FewHitsAllowed,
                                                                     S::FewWalksAllowed}},
        {"a perfect game by seven", {1, 7, 0, &perfect}, {S::Victory, S::Domination, S::PerfectGame,
                                                           S::FewHitsAllowed, S::FewWalksAllowed}},
        {"a no-hitter lost", {1, 0, 1, &noHitter}, {S::NoHitter, S::FewHitsAllowed, S::FewWalksAllowed}},
        {"a complete-game win", {1, 4, 3, &complete}, {S::Victory, S::CompleteGameWin}},
        {"a tie counts for the first side only", {0, 2, 2, &complete}, {S::Victory, S::CompleteGameWin}},
        {"a tie of the second side", {1, 2, 2, &complete}, {}},
        {"relievers' totals", {1, 2, 3, &relieved}, {S::BigStrikeoutCount}},
        {"the batters' counts", {1, 0, 3, &batters}, {S::FewHitsAllowed, S::FewWalksAllowed, S::ManyWalksDrawn,
                                                      S::HomerunDerby, S::ManyBasesSwiped}},
        {"a first-round clinch of five", {0, 3, 1, &complete, true, false, 2, 5}, {S::DivisionChampionship,
                                                                                   S::CompleteGameWin}},
        {"a final's clinch of seven", {0, 3, 1, &complete, true, true, 3, 7}, {S::LeagueChampionship,
                                                                               S::CompleteGameWin}},
        {"a playoff win short of the clinch", {0, 3, 1, &complete, true, false, 1, 5}, {S::PlayoffVictory,
                                                                                         S::CompleteGameWin}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameBonuses(c.facts), c.bonuses) << c.name;
}

// At the game's end the bonuses are the human side's; each slot takes its share of the raw points
// of every human slot, weighed by its own score and scaled by the innings played.
TEST_F(StarPointsTest, TheSidesStarPointsAddEachSlotsShareOfTheBonuses)
{
    away().mSlots[0].mUser = kAwayUser;
    away().mSlots[1].mUser = kAwayUser + 1;
    startGame();
    // A reference to the live batting slot: copying another seat into it makes the rulings that
    // follow count for that user.
    UserSlot& batter = getGameStateRoot()->getTeams().mSlots[uint32_t(UserRole::Batting)];
    batter = away().mSlots[0];
    post(HitRuled(1, false, true));
    batter = away().mSlots[1];
    post(HitRuled(1, false, true));
    post(RunScoredRuled(playerOf(kAwaySide, 0), 1, 1));
    situation().mAwayRuns = 1;
    // Nine innings make the scale for innings played 1, which is why the expected sums below have
    // no such factor. Runs and inning must be set before GameEnding, when the bonuses are
    // reckoned.
    situation().mInning = 9;
    post(GameEnding());

    // The away starter went the whole way and nobody reached base against him.
    const std::vector<uint32_t> expectedBonuses = {uint32_t(StarPoint::Victory), uint32_t(StarPoint::PerfectGame),
                                                   uint32_t(StarPoint::FewHitsAllowed),
                                                   uint32_t(StarPoint::FewWalksAllowed)};
    EXPECT_EQ(mSystem->getGameBonuses(), expectedBonuses);
    int32_t side = 0;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        // Records stand in the order in which users first earned points. The user of slot 0 hit
        // first, so here the record index and the slot index agree.
        const UserScoreRecord& record = mSystem->getParticipants()[slot];
        // Raw points, not weighed ones, set the shares. The first user has 100 for his single and
        // the second 200 for a single and a run, so they take one third and two thirds.
        const float share = float(record.mPoints) / 300.0f;
        int32_t bonuses = 0;
        for (const uint32_t type : expectedBonuses) {
            const StarPointType& row = kStarPointTypes[type];
            // Each bonus is cut to a whole number by itself, before the adding. At a side score of
            // 1 the 10000 points of a perfect game give the first slot 3333 and the second 6666,
            // so cutting only the final sum could give a different total.
            const int32_t bonus = int32_t(computeSideScore(away(), slot, row.mCategory) * share * float(row.mPoints));
            EXPECT_EQ(mSystem->getBonusStarPoints(type, away(), slot), bonus) << row.mName;
            bonuses += bonus;
        }
        // With these two flags the call returns the bonuses without the points earned in play;
        // getSlotStarPoints below adds both.
        EXPECT_EQ(mSystem->getParticipantStarPoints(false, true, away(), slot), bonuses) << slot;
        EXPECT_EQ(mSystem->getSlotStarPoints(away(), slot), int32_t(record.mScoredPoints) + bonuses) << slot;
        side += int32_t(record.mScoredPoints) + bonuses;
    }
    EXPECT_EQ(mSystem->getSideStarPoints(away()), side);
    EXPECT_EQ(getHumanSideHolder().get(), &away());
}

TEST_F(StarPointsTest, DebugStarPointsWithoutInputDevicesAreReportedAndNotAwarded)
{
    away().mSlots[0].mUser = kAwayUser;
    startGame();
    // The sink is made after the game has started, so the one line it must hold can only come from
    // the debug event.
    Plinth::Testing::CapturingSink sink;
    post(DebugStarPointEvent(int32_t(StarPoint::Single)));
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, std::string(PlayerStarpointSystem::kNoDebugDevice) + "\n");
    EXPECT_TRUE(mSystem->getDebugAwards().empty());
    EXPECT_TRUE(mListener.mAwards.empty());
}

TEST(StarPointRules, TheTableAndTheBoardTitles)
{
    // Code reads a row by using its type as the index, so the table must stay in the order of the
    // types with no gaps.
    for (uint32_t type = 0; type < kStarPointTypeCount; ++type)
        EXPECT_EQ(kStarPointTypes[type].mType, type);
    EXPECT_STREQ(kStarPointTypes[uint32_t(StarPoint::LeagueChampionship)].mName, "League Championship");
    EXPECT_EQ(kStarPointTypes[uint32_t(StarPoint::PerfectGame)].mPoints, 10000u);
    EXPECT_EQ(findStarPointType(kStarPointTypeCount), nullptr);
    // The titles are compared exactly, double spaces included. The closing null stands for the
    // first index past the last board, which has no title.
    const char* titles[] = {"Season - Single game - Starpoints", "Season -  short - Starpoints",
                            "Season -  medium - Starpoints", "Season -  long - Starpoints", nullptr};
    for (uint32_t index = 0; index < std::size(titles); ++index) {
        // The null entry is checked on its own, since it asks for a null pointer and not for a
        // matching text.
        if (titles[index])
            EXPECT_STREQ(getStarPointBoardTitle(index), titles[index]);
        else
            EXPECT_EQ(getStarPointBoardTitle(index), nullptr);
    }
}
