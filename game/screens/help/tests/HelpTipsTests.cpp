/*
 * Checks which lessons a moment of play asks for and how the requests then wait their turn. The
 * tip functions take a plain situation and the seen flags and fill a list of requests, each with a
 * story, the user it is for and a delay, so no live match is needed. The pitch ring and the tip
 * queue do keep state between calls, so the order of the calls in their tests matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/screens/help/HelpTips.h"

using namespace Vornak::dov::help;

namespace {

SeenFlags seen(std::initializer_list<uint32_t> stories)
{
    SeenFlags flags{};
    for (uint32_t story : stories)
        flags[story] = true;
    return flags;
}

std::vector<uint32_t> storiesOf(const std::vector<TipRequest>& tips)
{
    std::vector<uint32_t> stories;
    for (const TipRequest& tip : tips)
        stories.push_back(tip.mStory);
    return stories;
}

} // namespace

TEST(HelpTips, APlayStartAsksThePitcherAndTheBatterForTheirNextLessons)
{
    struct Case {
        const char* mWhat;
        PlayStartSituation mSituation;
        SeenFlags mSeen;
        std::vector<uint32_t> mStories;
    };
    // Only the pitcher is set here and only the batter further down; a role left unset asks for
    // nothing. Each later situation copies an earlier one and changes just the fields that its
    // case is about.
    PlayStartSituation single;
    single.mPitcher = 2;
    single.mHumanCount = 1;
    PlayStartSituation versus = single;
    versus.mHumanCount = 2;
    PlayStartSituation together = versus;
    together.mTwoHumansAgainstComputer = true;
    PlayStartSituation lateAndTired = single;
    lateAndTired.mInning = 6;
    lateAndTired.mPitcherFatigue = 0.7f;
    lateAndTired.mSeasonMode = true;
    lateAndTired.mPitchingLead = 10;
    PlayStartSituation batter;
    batter.mBatter = 3;
    batter.mInning = 2;
    batter.mRunnerCount = 1;
    // The batter's lessons come strictly in the order 3, 10, 5, 4, and an unseen one holds back
    // those after it. With only 3 seen, 10 lacks a runner and nothing is asked. With 10 seen as
    // well, two outs rule out 5, and 4 still waits. Once 5 is seen, the fifth inning brings 4.
    PlayStartSituation batterLate = batter;
    batterLate.mInning = 5;
    batterLate.mOuts = 2;
    batterLate.mRunnerCount = 0;
    const Case cases[] = {
        {"the first pitch of a single player", single, {}, {0}},
        {"two humans on the two sides", versus, {}, {2}},
        {"two humans together against the computer", together, {}, {0}},
        {"late, tired and far ahead in a season", lateAndTired, seen({0}), {1, 18, 17}},
        {"nothing more once seen", lateAndTired, seen({0, 1, 17, 18}), {}},
        {"the first swing", batter, {}, {3}},
        {"stealing with one runner", batter, seen({3}), {10}},
        {"nothing else while stealing is unseen", batterLate, seen({3}), {}},
        {"bunting needs fewer than two outs", batterLate, seen({3, 10}), {}},
        {"the power swing from the fifth", batterLate, seen({3, 10, 5}), {4}},
    };
    for (const Case& c : cases) {
        std::vector<TipRequest> tips;
        playStartingTips(c.mSituation, c.mSeen, tips);
        EXPECT_EQ(storiesOf(tips), c.mStories) << c.mWhat;
        for (const TipRequest& tip : tips)
            EXPECT_FLOAT_EQ(tip.mDelay_s, 0.4f) << c.mWhat;
    }
}

TEST(HelpTips, HitsAndFieldedBallsAskTheRunnerAndTheFielder)
{
    HitSituation fair;
    fair.mRunner = 2;
    fair.mFielder = 3;
    fair.mFirstContact[0] = 20.0f;
    fair.mFirstContact[1] = 10.0f;
    std::vector<TipRequest> tips;
    hitPredictionTips(fair, {}, tips);
    // One hit can address two users: story 9 goes to runner 2 after 0.2 seconds and story 6 to
    // fielder 3 at once, with the runner's request first.
    EXPECT_EQ(tips, (std::vector<TipRequest>{{9, 2, 0.2f}, {6, 3, 0.0f}}));

    HitSituation foul = fair;
    foul.mFirstContact[0] = -5.0f;
    foul.mFirstFlag = true;
    tips.clear();
    hitPredictionTips(foul, {}, tips);
    EXPECT_TRUE(tips.empty());

    HitSituation later = fair;
    later.mInning = 4;
    later.mRunnerCount = 1;
    tips.clear();
    hitPredictionTips(later, seen({9, 6}), tips);
    EXPECT_EQ(storiesOf(tips), std::vector<uint32_t>{8});

    FieldedSituation fielded;
    fielded.mFielder = 3;
    fielded.mPosition = 6;
    fielded.mRunnerListEntries = 1;
    tips.clear();
    ballFieldedTips(fielded, {}, tips);
    EXPECT_EQ(tips, (std::vector<TipRequest>{{7, 3, 0.0f}}));
    // The ball lies about 94 from the origin at (80, 50), which counts as deep. With story 7 seen
    // and the fourth inning reached, the relays lesson follows.
    FieldedSituation deep = fielded;
    deep.mInning = 4;
    deep.mBallPosition[0] = 80.0f;
    deep.mBallPosition[1] = 50.0f;
    tips.clear();
    ballFieldedTips(deep, seen({7}), tips);
    EXPECT_EQ(storiesOf(tips), std::vector<uint32_t>{12});
    // The catcher's ball, a third out and a play with no runner left over ask for nothing.
    FieldedSituation catcher = fielded;
    catcher.mPosition = 2;
    FieldedSituation thirdOut = fielded;
    thirdOut.mOuts = 3;
    // The play began with one runner entry and one out was made during it, so 1 - 1 leaves nobody
    // to throw at.
    FieldedSituation allOut = fielded;
    allOut.mOutsThisPlay = 1;
    for (const FieldedSituation& quiet : {catcher, thirdOut, allOut}) {
        tips.clear();
        ballFieldedTips(quiet, {}, tips);
        EXPECT_TRUE(tips.empty());
    }
}

TEST(HelpTips, JumpingAndDivingFollowsFieldingForAShortFlightThrownFarAndLow)
{
    struct Case {
        const char* mWhat;
        uint32_t mInning;
        float mFirstContact[2];
        float mBallTarget[3];
        SeenFlags mSeen;
        std::vector<uint32_t> mStories;
    };
    // Each case after the first changes one field of it. The far target (35, 20) is about 40.3
    // out, while (30, 20) is about 36.1 and falls short. A first contact at (80, 60) is exactly
    // 100 away and already too long a flight, against about 22.4 for (20, 10).
    const Case cases[] = {
        {"a far, low target from the third", 3, {20.0f, 10.0f}, {35.0f, 20.0f, 1.5f}, seen({6}), {11}},
        {"fielding comes first", 3, {20.0f, 10.0f}, {35.0f, 20.0f, 1.5f}, {}, {6}},
        {"before the third", 2, {20.0f, 10.0f}, {35.0f, 20.0f, 1.5f}, seen({6}), {}},
        {"a flight of a hundred metres", 3, {80.0f, 60.0f}, {35.0f, 20.0f, 1.5f}, seen({6}), {}},
        {"a target in the infield", 3, {20.0f, 10.0f}, {30.0f, 20.0f, 1.5f}, seen({6}), {}},
        {"a target high above its distance", 3, {20.0f, 10.0f}, {40.0f, 0.0f, 20.0f}, seen({6}), {}},
        {"no target", 3, {20.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, seen({6}), {}},
        {"nothing once seen", 3, {20.0f, 10.0f}, {35.0f, 20.0f, 1.5f}, seen({6, 11}), {}},
    };
    for (const Case& c : cases) {
        HitSituation hit;
        hit.mFielder = 3;
        hit.mInning = c.mInning;
        // Built-in arrays cannot be assigned, so the coordinates are copied element by element.
        std::copy(std::begin(c.mFirstContact), std::end(c.mFirstContact), hit.mFirstContact);
        std::copy(std::begin(c.mBallTarget), std::end(c.mBallTarget), hit.mBallTarget);
        std::vector<TipRequest> tips;
        hitPredictionTips(hit, c.mSeen, tips);
        EXPECT_EQ(storiesOf(tips), c.mStories) << c.mWhat;
    }
}

TEST(HelpTips, MoreThanSixOfTheLastTenPitchesDownTheMiddleCount)
{
    PitchDistanceRing ring;
    for (int pitch = 0; pitch < 6; ++pitch)
        EXPECT_FALSE(ring.add(0.1f));
    // The seventh middle pitch is enough by itself; the ring need not hold ten pitches first.
    EXPECT_TRUE(ring.add(0.2f));
    // Four wide pitches push the middle ones below seven of the ten.
    ring.add(0.9f);
    ring.add(0.9f);
    ring.add(0.9f);
    // Three wide pitches fill the ring to ten with seven still in the middle. The fourth pushes
    // out the oldest 0.1, leaving six, which is no longer more than six.
    EXPECT_FALSE(ring.add(0.9f));
}

TEST(HelpTips, TheQueueShowsTipsInTurnAndDropsThemUnderAMenu)
{
    TipQueue queue;
    EXPECT_FALSE(queue.request({0, 2, 0.4f}, true, false, false));
    EXPECT_FALSE(queue.request({0, 2, 0.4f}, false, true, false));
    EXPECT_EQ(queue.size(), 0u);

    // True tells the caller to schedule a start. False has two meanings: the tip was refused, as
    // above, or it was queued behind a start already pending, as with story 3 below, which
    // takeQueued still delivers.
    EXPECT_TRUE(queue.request({0, 2, 0.4f}, false, false, false));
    // A start is pending: the next joins the queue without another.
    EXPECT_FALSE(queue.request({3, 4, 0.4f}, false, false, false));
    TipRequest tip{};
    ASSERT_TRUE(queue.takeNext(false, tip));
    EXPECT_EQ(tip, (TipRequest{0, 2, 0.4f}));
    ASSERT_TRUE(queue.takeQueued(tip));
    EXPECT_EQ(tip.mStory, 3u);
    EXPECT_FALSE(queue.takeQueued(tip));

    // The earlier start has been used up, so a new request asks for one again.
    EXPECT_TRUE(queue.request({6, 2, 0.0f}, false, false, false));
    EXPECT_FALSE(queue.request({7, 2, 0.0f}, false, false, true));
    // When the start comes due under a menu, the waiting tips are dropped, not kept for later, and
    // the pending mark is cleared so that the next request can start afresh.
    EXPECT_FALSE(queue.takeNext(true, tip));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.isStartPending());
}
