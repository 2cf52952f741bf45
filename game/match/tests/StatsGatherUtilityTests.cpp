/*
 * Plays one scripted half inning as posted events and then reads the counters kept by two
 * gatherers, one keyed by user and one with two fixed users. The match tests differ only in which
 * team slots hold a non-zero user, and they fill those slots before the play starts the root and
 * the gatherers. The last test exercises the slot container on its own, with no match behind it.
 */
#include <gtest/gtest.h>

#include "game/match/tests/StatisticsTestMatch.h"

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

using PerPlayer = PerPlayerStatsGatherUtility;
using Global = GlobalStatsGatherUtility;

class StatsGatherUtilityTest : public StatisticsTestMatch {
protected:
    // The root, then both gatherers below it, then a home run, a strikeout swinging, a double play
    // and a diving catch in the top of the first.
    void playAnInning()
    {
        // The root has to come first: startLogic hangs its component below the first one made, and
        // post goes through the root.
        startRoot();
        mPerPlayer = static_cast<PerPlayer*>(startLogic(kPerPlayerStatsGatherUtilityName));
        mGlobal = static_cast<Global*>(startLogic(kGlobalStatsGatherUtilityName));
        ASSERT_NE(mPerPlayer, nullptr);
        ASSERT_NE(mGlobal, nullptr);
        post(GameStarting());
        post(HalfInningStarting(1, true));
        post(AtBatStarting(playerOf(kAwaySide, 0)));
        post(BallPitched());
        post(BatterSwung());
        post(StrikeRuled(1, 1));
        post(HitRuled(4, false, true));
        post(RunScoredRuled(playerOf(kAwaySide, 0), 1, 1));
        post(AtBatStarting(playerOf(kAwaySide, 1)));
        post(BallPitched());
        post(StrikeoutRuled(1));
        // Written by hand because no out events are posted here. With 2 in place for the last two
        // events, the fielding side gets one double play and no triple play.
        situation().mOutsThisPlay = 2;
        post(DivingCatchMade(8, 1));
        post(PlayEnding());
    }

    PerPlayer* mPerPlayer = nullptr;
    Global* mGlobal = nullptr;
};

} // namespace

TEST_F(StatsGatherUtilityTest, AGameBetweenComputerTeamsCountsNothing)
{
    playAnInning();
    // Key 0 marks a slot nobody has taken, so a match without users must leave each slot as it
    // began.
    for (const PerPlayer::Slots::Slot& slot : mPerPlayer->getSlots().getSlots()) {
        EXPECT_EQ(slot.mKey, 0u);
        EXPECT_EQ(slot.mValue, PerPlayer::Counters{});
    }
    EXPECT_EQ(mGlobal->getUserA(), Global::Counters{});
    EXPECT_EQ(mGlobal->getUserB(), Global::Counters{});
    EXPECT_EQ(mGlobal->getUserAKey(), 0u);
}

TEST_F(StatsGatherUtilityTest, EachSideIsCountedForItsOwnHuman)
{
    constexpr uint32_t kBatter = 5;
    constexpr uint32_t kPitcher = 9;
    away().mSlots[0].mUser = kBatter;
    home().mSlots[0].mUser = kPitcher;
    playAnInning();

    struct Expected {
        uint32_t mUser;
        PerPlayer::Counter mCounter;
        uint32_t mCount;
    };
    // Two BallPitched give the pitcher 2 pitches, and the single BatterSwung counts once for each
    // side: taken for the batter, against for the pitcher. The home run is also a hit. Strikes
    // stay at 1 although both a strike and a strikeout are ruled. The zero rows show that nothing
    // is credited to the wrong side.
    const Expected expected[] = {
        {kBatter, PerPlayer::kHits, 1},           {kBatter, PerPlayer::kHomeRuns, 1},
        {kBatter, PerPlayer::kRunsBattedIn, 1},   {kBatter, PerPlayer::kSwingsTaken, 1},
        {kBatter, PerPlayer::kSwingsAgainst, 0},  {kBatter, PerPlayer::kPitchesThrown, 0},
        {kPitcher, PerPlayer::kPitchesThrown, 2}, {kPitcher, PerPlayer::kSwingsAgainst, 1},
        {kPitcher, PerPlayer::kStrikesPitched, 1}, {kPitcher, PerPlayer::kSwingingStrikes, 1},
        {kPitcher, PerPlayer::kStrikeoutsPitched, 1}, {kPitcher, PerPlayer::kDivingCatches, 1},
        {kPitcher, PerPlayer::kDoublePlays, 1},   {kPitcher, PerPlayer::kTriplePlays, 0},
        {kPitcher, PerPlayer::kHits, 0},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(mPerPlayer->getCounter(e.mUser, e.mCounter), e.mCount)
            << "user " << e.mUser << ", counter " << e.mCounter;

    // Humans on both sides of an exhibition: the global gatherer stays out of it.
    EXPECT_EQ(mGlobal->getUserA(), Global::Counters{});
    EXPECT_EQ(mGlobal->getUserAKey(), 0u);
}

TEST_F(StatsGatherUtilityTest, TheGlobalGathererCountsTheHumanSidesUsers)
{
    constexpr uint32_t kFirst = 5;
    constexpr uint32_t kSecond = 6;
    away().mSlots[0].mUser = kFirst;
    away().mSlots[1].mUser = kSecond;
    playAnInning();
    EXPECT_EQ(mGlobal->getUserAKey(), kFirst);
    EXPECT_EQ(mGlobal->getUserBKey(), kSecond);
    // The first batter of the side's first plate appearance is its first user.
    EXPECT_EQ(mGlobal->getUserA(), (Global::Counters{0, 0, 1, 1, 0, 0}));
    // The second user's key is registered, but the second batter's strikeout adds nothing to that
    // user's counters.
    EXPECT_EQ(mGlobal->getUserB(), Global::Counters{});
}

TEST(SmallKeySlots, AFifthUserFindsNoSlotAndTheFirstFourKeepTheirs)
{
    SmallKeySlots<4, uint32_t> slots;
    for (uint32_t user = 1; user <= 4; ++user)
        ++slots.findOrInsert(user)->mValue;
    // Users 1 to 4 have filled the slots in order, so a new key gets null and evicts nobody. User
    // 3 is still found afterwards and reaches 2 while the others stay at 1.
    EXPECT_EQ(slots.findOrInsert(5), nullptr);
    EXPECT_EQ(slots.findOrInsert(0), nullptr);
    ++slots.findOrInsert(3)->mValue;
    for (uint32_t user = 1; user <= 4; ++user)
        EXPECT_EQ(slots.getSlots()[user - 1].mValue, user == 3 ? 2u : 1u);
}
