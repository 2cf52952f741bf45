// The rulings of a fielder carrying the ball: force and due-at-base outs at the base he stands
// on, tags of runners between bases, and safe calls for runners who beat him to a base.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "events/GameEventCodes.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flow/CarrierRulings.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;
using Vectormath::Scalar::Aos::Vector2;

namespace {

// In these tests a line with start and base both N belongs to the batter-runner, who has not
// reached a base yet.
constexpr BaseId F = BaseId::First, S = BaseId::Second, T = BaseId::Third, H = BaseId::Home, N = BaseId::None;

// A runner's line as the runner would have written it.
struct Line {
    BaseId start = N;
    BaseId base = N;
    // His time to every base.
    float timeToBase = 0.0f;
    BaseId retouch = N;
    bool onBase = false;
    float arrival = -1.0f;
};

class CarrierRulingsTest : public GameStateTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because open() stops and starts the root straight
        // away.
        GameStateTest::SetUp();
        open();
    }
    // A fresh root with the play open, and a fresh carrier.
    void open()
    {
        stopRoot();
        startRoot();
        // Runs again for each case. Without this handler no SafeSignaled line would reach the log.
        mComponent.subscribe(&CarrierRulingsTest::onSafeSignaled, this);
        time().mPlayOpen = true;
        // The rulings remember the last safe call, a pending check and the canTag switch, so a
        // carrier kept from the case before would change the next result.
        mRulings = CarrierRulings();
    }
    // Looked up through mRoot on each call, so a case gets the state of the root that open() has
    // just started.
    GameStateTime& time() { return mRoot->getTime(); }
    RunnerTable& table() { return mRoot->getRunnerTable(); }
    // Lines from the batter's end, or from the lead runner's; the runner of `lines[i]` has player
    // id 10 + i.
    void fill(const std::vector<Line>& lines, bool leadFirst = false)
    {
        const uint32_t count = uint32_t(lines.size());
        for (uint32_t n = 0; n < count; ++n) {
            // add() puts the new line at index 0. Going from the last line to the first therefore
            // leaves lines[0] at table()[0]; with leadFirst the table holds them in the reverse
            // order. The ids stay 10 + i either way.
            const uint32_t i = leadFirst ? n : count - 1 - n;
            table().add({1, int32_t(10 + i), false}, runner(i));
            RunnerRecord& line = table()[0];
            line.startBase = lines[i].start;
            line.base = lines[i].base;
            // The same time goes to each base, so a test need not care which of them the ruling
            // looks up.
            line.timeToBase.fill(lines[i].timeToBase);
            line.retouchBase = lines[i].retouch;
            line.onBase = lines[i].onBase;
            line.arrivalTime = lines[i].arrival;
            line.progress = float(baseProgress(lines[i].base));
        }
        // Whatever filling the table has posted is delivered and dropped here, so the tests
        // compare only posts that come from the rulings.
        deliver();
        mLog.mPosts.clear();
    }
    // One check with the carrier standing at `at`, its posts delivered.
    bool check(const Vector2& at, bool moving = false)
    {
        CarrierPose pose;
        pose.mPosition = at;
        // Feet and ball hand share one point, so distances to a runner are the same from both.
        // Tests that need them apart build a pose for checkPose().
        pose.mBallHand = at;
        pose.mMoving = moving;
        return checkPose(pose);
    }
    // Delivers before returning, so takePosts() can be read at once. The result is true for an out
    // ruled at a base; tags and safe calls leave it false.
    bool checkPose(const CarrierPose& pose)
    {
        const bool ruled = mRulings.checkOutsByCarrier(*mRoot, pose);
        deliver();
        return ruled;
    }
    // Empties the log as it hands the posts over, so a second call shows only what came after the
    // first.
    CallLog takePosts()
    {
        CallLog posts = mLog.mPosts;
        mLog.mPosts.clear();
        return posts;
    }
    // Two decimals are enough to tell the strengths apart: a lead of 0.1 s gives 1 - 0.1 / 1.5 =
    // 0.933 and is logged as 0.93.
    void onSafeSignaled(SafeSignaled e) { mLog.mPosts.push_back(format("SafeSignaled %d %.2f", e.umpireSlot, e.strength)); }

    CarrierRulings mRulings;
};

// 13.716 is half of 27.432, so this point lies midway along a side and off the bags. Tests send
// the carrier here to make his next step onto a base a new arrival.
const Vector2 kOffSecond(27.432f, 13.716f);

TEST_F(CarrierRulingsTest, AForcedOrDueRunnerIsOutWhenTheCarrierStandsOnHisBaseFirst)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        Vector2 carrier;
        uint32_t outs;
        bool playOpen;
        // Kept apart from the posts because the two can differ: with three outs already made the
        // check still answers true but posts nothing.
        bool ruled;
        CallLog posts;
    };
    const Vector2 second = touchPoint(S);
    // The two times differ so that the strength shows whose time was used. At second the runner
    // from first counts, 2.0 s giving 0.0; the batter-runner's 0.5 s would give 0.7.
    const std::vector<Line> firstAndBatter = {{N, N, 0.5f}, {F, F, 2.0f}};
    // The strength of an out call is 1 - timeToBase / 1.5, not below 0: 0.3 s gives 0.8 and 0.75 s
    // gives 0.5. In OutRuled the runner's id comes first, then the outs including this one, and
    // the kind of out comes last.
    const Case cases[] = {
        {"the batter-runner beaten to first", {{N, N, 0.3f}}, touchPoint(F), 0, true, true,
         {"OutSignaled 1 0.8", "OutRuled 10 1 1 0"}},
        {"the runner from first at second, no contest", firstAndBatter, second, 1, true, true,
         {"OutSignaled 2 0.0", "OutRuled 11 2 1 0"}},
        {"0.9 m from the bag is on it", firstAndBatter, second + Vector2(0.9f, 0.0f), 0, true, true,
         {"OutSignaled 2 0.0", "OutRuled 11 1 1 0"}},
        {"1.0 m from the bag is not", firstAndBatter, second + Vector2(1.0f, 0.0f), 0, true, false, {}},
        {"the runner from third at home with the bases loaded",
         {{N, N, 0.2f}, {F, F, 0.2f}, {S, S, 0.2f}, {T, T, 0.75f}}, touchPoint(H), 0, true, true,
         {"OutSignaled 0 0.5", "OutRuled 13 1 1 0"}},
        {"a batter already on first is not forced there", {{N, F}}, touchPoint(F), 0, true, false, {}},
        {"a lone runner on second is not forced to third", {{N, N}, {S, S}}, touchPoint(T), 0, true, false, {}},
        {"a runner due back at second after a catch", {{S, S, 0.6f, S}}, second, 0, true, true,
         {"OutSignaled 2 0.6", "OutRuled 10 1 1 1"}},
        {"after the third out the ruling posts nothing", {{N, N, 0.3f}}, touchPoint(F), 3, true, true, {}},
        {"a closed play rules nothing", {{N, N, 0.3f}}, touchPoint(F), 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        fill(c.lines);
        // Set after open() and fill(), since open() starts a fresh root and opens the play again.
        situation().mOuts = c.outs;
        time().mPlayOpen = c.playOpen;
        EXPECT_EQ(check(c.carrier), c.ruled);
        EXPECT_EQ(takePosts(), c.posts);
    }
}

TEST_F(CarrierRulingsTest, EachBaseForcesOutTheRunnerForcedThereWhereverHisLineStands)
{
    // The carrier steps on the bases in turn; a runner ruled out leaves the table, as he leaves the
    // field. Runner 10 is the batter-runner; -1 rules nobody out.
    struct Step {
        BaseId base;
        int32_t out;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<Step> steps;
    };
    // The ids follow the position in the list: with the bases loaded 10 is the batter-runner and
    // 13 the runner from third.
    const std::vector<Line> loaded = {{N, N}, {F, F}, {S, S}, {T, T}};
    const std::vector<Line> firstAndSecond = {{N, N}, {F, F}, {S, S}};
    const std::vector<Line> firstAndThird = {{N, N}, {F, F}, {T, T}};
    const Case cases[] = {
        {"bases loaded, from home down to first", loaded, {{H, 13}, {T, 12}, {S, 11}, {F, 10}}},
        {"bases loaded, the batter-runner out first lifts every force", loaded, {{F, 10}, {S, -1}, {T, -1}, {H, -1}}},
        {"first and second, the lead runner at third first", firstAndSecond, {{T, 12}, {S, 11}, {F, 10}}},
        {"first and second, the out at second lifts the force at third", firstAndSecond,
         {{S, 11}, {T, -1}, {H, -1}, {F, 10}}},
        {"first and third, the runner on third is not forced", firstAndThird, {{H, -1}, {T, -1}, {S, 11}, {F, 10}}},
    };
    for (const Case& c : cases) {
        // A force depends on which bases are taken, not on the order of the table, so both orders
        // must give the same outs.
        for (const bool leadFirst : {false, true}) {
            SCOPED_TRACE(format("%s, lines from the %s", c.name, leadFirst ? "lead runner" : "batter-runner"));
            open();
            fill(c.lines, leadFirst);
            // The lines place nobody anywhere: no tags.
            mRulings.canTag = false;
            for (const Step& step : c.steps) {
                SCOPED_TRACE(format("stepping on base %d", int32_t(step.base)));
                // The loaded case makes four outs in a row, and after the third a ruling posts
                // nothing. Resetting the count before each step keeps the later outs visible.
                situation().mOuts = 0;
                EXPECT_EQ(check(touchPoint(step.base)), step.out >= 0);
                // Stays -1 when no OutRuled was posted, which is the value a step without an out
                // expects.
                int32_t out = -1;
                int32_t kind = -1;
                // An OutSignaled line fails to match at the letter after "Out", so sscanf leaves
                // both numbers as they were.
                for (const std::string& post : takePosts())
                    std::sscanf(post.c_str(), "OutRuled %d %*d %*d %d", &out, &kind);
                EXPECT_EQ(out, step.out);
                if (out < 0)
                    continue;
                EXPECT_EQ(kind, int32_t(OutKind::ForceOut));
                // Taking the runner off the table is what lifts the force ahead of him: with 11
                // gone after the out at second, 12 is no longer forced to third.
                table().remove({1, out, false}, runner(uint32_t(out - 10)));
                deliver();
            }
        }
    }
}

TEST_F(CarrierRulingsTest, ARunnerOffHisBaseIsTaggedWithinReachOfTheCarrierHisHandOrTheRunnersSlide)
{
    struct Case {
        const char* name;
        Vector2 runner;
        float progress;
        bool onBase;
        std::optional<Vector2> slide;
        Vector2 carrier;
        Vector2 hand;
        bool extendedReach;
        bool canTag;
        CallLog posts;
    };
    // The feet are at 13.0 and the hand at 13.7. A runner at 14.9 is then 1.2 m from the hand but
    // 1.9 m from the feet, which shows that the hand's distance can make the tag.
    const Vector2 f(27.432f, 13.0f);
    const Vector2 g(27.432f, 13.7f);
    // The strength of a tag grows with the distance from the middle of the base path: progress 1.9
    // gives 2 * (0.9 - 0.5) = 0.8, and 1.5 gives 0.0. In the slide row the runner himself is 2.3 m
    // from the hand, so only his foot at 0.9 m brings the out.
    const Case cases[] = {
        {"1.2 m from the ball hand", {27.432f, 14.9f}, 1.9f, false, {}, f, g, false, true,
         {"OutSignaled 1 0.8", "OutRuled 10 1 1 2"}},
        {"2.0 m from the hand is out of reach", {27.432f, 15.7f}, 1.5f, false, {}, f, g, false, true, {}},
        {"2.0 m from the hand while reaching out", {27.432f, 15.7f}, 1.5f, false, {}, f, g, true, true,
         {"OutSignaled 1 0.0", "OutRuled 10 1 1 2"}},
        {"on his base", {27.432f, 14.9f}, 1.0f, true, {}, f, g, false, true, {}},
        {"a carrier who may not tag", {27.432f, 14.9f}, 1.5f, false, {}, f, g, false, false, {}},
        {"a slide's lead foot 0.9 m from the hand", {27.432f, 16.0f}, 1.6f, false, Vector2(27.432f, 14.6f), f, g,
         false, true, {"OutSignaled 1 0.2", "OutRuled 10 1 1 2"}},
        // A runner with no slide under way has no second point, not one at the plate.
        {"5 m from a catcher at the plate", {0.0f, 5.0f}, 3.8f, false, {}, touchPoint(H), Vector2(0.6f, 0.6f), false,
         true, {}},
        {"a runner coming home within reach of the catcher's hand", {0.0f, 1.6f}, 3.95f, false, {}, touchPoint(H),
         Vector2(0.3f, 0.6f), false, true, {"OutSignaled 0 0.9", "OutRuled 10 1 1 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        fill({{F, F}});
        // This reference is read again after the check. That works because a tag marks the line
        // and does not take it out of the table.
        RunnerRecord& line = table()[0];
        line.position = c.runner;
        line.progress = c.progress;
        line.onBase = c.onBase;
        line.reachPoint = c.slide;
        mRulings.canTag = c.canTag;
        CarrierPose pose;
        pose.mPosition = c.carrier;
        pose.mBallHand = c.hand;
        pose.mExtendedReach = c.extendedReach;
        // A tag never stops the carrier's frame.
        EXPECT_FALSE(checkPose(pose));
        EXPECT_EQ(takePosts(), c.posts);
        EXPECT_EQ(line.outRuled, !c.posts.empty());
    }
}

TEST_F(CarrierRulingsTest, ATaggedRunnerIsMarkedOnceAndStaysMarkedWhenTheInningWasAlreadyOver)
{
    fill({{N, N}, {F, F}});
    // The batter-runner is 3.0 m from the carrier and his hand, out of reach; the other runner is
    // 1.0 m away. Progress 1.5 below makes the strength 0.0.
    table()[0].position = kOffSecond + Vector2(0.0f, -3.0f);
    table()[1].position = kOffSecond + Vector2(0.0f, 1.0f);
    table()[1].progress = 1.5f;
    // Only the one within reach; and only once while his out is on its way.
    EXPECT_FALSE(check(kOffSecond));
    EXPECT_FALSE(check(kOffSecond));
    EXPECT_EQ(takePosts(), (CallLog{"OutSignaled 1 0.0", "OutRuled 11 1 1 2"}));
    EXPECT_FALSE(table()[0].outRuled);

    // With three outs made, the tag posts nothing, yet the runner now 1.0 m away must still be
    // marked.
    situation().mOuts = 3;
    table()[0].position = kOffSecond + Vector2(0.0f, -1.0f);
    EXPECT_FALSE(check(kOffSecond));
    EXPECT_TRUE(takePosts().empty());
    EXPECT_TRUE(table()[0].outRuled);
}

TEST_F(CarrierRulingsTest, ARunnerWhoBeatTheCarrierToTheBagByLessThanACloseCallIsSafe)
{
    struct Case {
        const char* name;
        Line line;
        CallLog posts;
    };
    // The strength is 1 - lead / 1.5, the lead being play time minus arrival time. At play time
    // 1.0 an arrival at 0.7 gives 0.8, one at -0.49 gives 0.007, logged as 0.01, and a lead of
    // exactly 1.5 s is no longer called.
    const Case cases[] = {
        {"by 0.3 s", {S, S, 0.0f, N, true, 0.7f}, {"SafeSignaled 2 0.80"}},
        {"by just under 1.5 s", {S, S, 0.0f, N, true, -0.49f}, {"SafeSignaled 2 0.01"}},
        {"by 1.5 s nobody calls it", {S, S, 0.0f, N, true, -0.5f}, {}},
        {"a runner past the base", {S, S, 0.0f, N, false, 0.7f}, {}},
        {"a runner on another base", {T, T, 0.0f, N, true, 0.7f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        fill({c.line});
        time().mPlayTime_s = 1.0f;
        EXPECT_FALSE(check(touchPoint(S)));
        EXPECT_EQ(takePosts(), c.posts);
    }
}

TEST_F(CarrierRulingsTest, ASafeCallComesAsTheCarrierArrivesAndAtLeastASpacingAfterHisLast)
{
    // Each runner has already reached the base ahead of his start, so neither is forced and only
    // safe calls can come.
    fill({{F, S, 0.0f, N, true, 0.9f}, {S, T, 0.0f, N, true, 1.6f}});
    time().mPlayTime_s = 1.0f;
    check(touchPoint(S));
    // Staying on the bag is no new arrival.
    time().mPlayTime_s = 1.2f;
    check(touchPoint(S));
    EXPECT_EQ(takePosts(), (CallLog{"SafeSignaled 2 0.93"}));

    // The carrier has to leave the bag before he can arrive again. At 1.7 only 0.7 s have passed
    // since the call at 1.0, so none comes; at 1.85 the gap is long enough, and the lead of 0.25 s
    // gives 0.83.
    check(kOffSecond);
    time().mPlayTime_s = 1.7f;
    check(touchPoint(T));
    EXPECT_TRUE(takePosts().empty());
    check(kOffSecond);
    time().mPlayTime_s = 1.85f;
    check(touchPoint(T));
    EXPECT_EQ(takePosts(), (CallLog{"SafeSignaled 3 0.83"}));
    EXPECT_FLOAT_EQ(mRulings.lastSafeSignalTime, 1.85f);

    // A call from an earlier play, later on its clock, holds back nothing.
    mRulings.startCarrying();
    // 20.0 lies ahead of the present 1.85, so the gap is negative. The carrier was also on third
    // already, so this call shows that startCarrying() makes him arrive anew.
    mRulings.lastSafeSignalTime = 20.0f;
    check(touchPoint(T));
    EXPECT_EQ(takePosts(), (CallLog{"SafeSignaled 3 0.83"}));
}

TEST_F(CarrierRulingsTest, AnArrivalDuringAMoveWaitsForThePendingCheck)
{
    fill({{F, S, 0.0f, N, true, 0.9f}});
    time().mPlayTime_s = 1.0f;
    check(touchPoint(S), true);
    check(touchPoint(S), true);
    EXPECT_TRUE(takePosts().empty());
    // Set by hand here. It lets a carrier who came to the bag while moving get his call once he is
    // no longer moving, and the check clears it afterwards.
    mRulings.pendingSafeCheck = true;
    check(touchPoint(S));
    EXPECT_EQ(takePosts(), (CallLog{"SafeSignaled 2 0.93"}));
    EXPECT_FALSE(mRulings.pendingSafeCheck);
}

TEST_F(CarrierRulingsTest, ThePlateUmpireCallsTheLastRunSafeOnlyWhenARunScored)
{
    // The runner table is left empty, so a call at the plate can come only from the time of the
    // last run.
    time().mPlayTime_s = 0.5f;
    check(touchPoint(H));
    EXPECT_TRUE(takePosts().empty());

    check(kOffSecond);
    time().mLastRunTime_s = 2.0f;
    // 0.45 s after the run gives 1 - 0.45 / 1.5 = 0.70, called by umpire slot 0.
    time().mPlayTime_s = 2.45f;
    check(touchPoint(H));
    EXPECT_EQ(takePosts(), (CallLog{"SafeSignaled 0 0.70"}));
}

} // namespace
