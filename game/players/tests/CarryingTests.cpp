// A fielder with the ball: the plays he weighs against the runners, their scores, and the small
// choices around them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/match/field/BaseBags.h"
#include "game/players/computer/CarryingDecisions.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

// The batter-runner halfway to first, and a runner forced off first halfway to second; both reach
// their next base in `t` seconds.
RunnerRecord batterRunner(float toFirst_s)
{
    // The four times run first, second, third, home, each base 3.5 s after the last: 2.0 s to
    // first gives 2.0, 5.5, 9.0 and 12.5. The start and current base keep the record's defaults.
    RunnerRecord r;
    r.progress = 0.5f;
    r.position = Vector2(13.7f, 0.0f);
    r.velocity = Vector2(8.0f, 0.0f);
    r.timeToBase = {toFirst_s, toFirst_s + 3.5f, toFirst_s + 7.0f, toFirst_s + 10.5f};
    return r;
}

RunnerRecord forcedFromFirst(float toSecond_s)
{
    // Same order of bases, but the first entry is now the way back to first. With 2.0 s to second
    // the times are 5.5, 2.0, 5.5 and 9.0.
    RunnerRecord r;
    r.startBase = BaseId::First;
    r.base = BaseId::First;
    r.progress = 1.5f;
    r.position = Vector2(27.4f, 13.7f);
    r.velocity = Vector2(0.0f, 8.0f);
    r.timeToBase = {toSecond_s + 3.5f, toSecond_s, toSecond_s + 3.5f, toSecond_s + 7.0f};
    return r;
}

std::array<BaseOption, 4> ballTimes(float first, float second, float third, float home)
{
    // Listed in the same base order as a runner's times, so entry by entry the two can be set
    // against each other to get the margin of a play.
    return {BaseOption{1, first, 3, 0.0f}, BaseOption{1, second, 4, 0.0f}, BaseOption{1, third, 5, 0.0f},
            BaseOption{1, home, 2, 0.0f}};
}

const PlayCandidate* find(const std::vector<PlayCandidate>& candidates, PlayKind kind, BaseId base)
{
    // The result points into the vector, so it has to be read before the candidates are collected
    // again. Null means the play was not offered, which several tests check for.
    for (const PlayCandidate& c : candidates)
        if (c.kind == kind && c.base == base)
            return &c;
    return nullptr;
}

TEST(PlayScores, WeighTheSituation)
{
    PlayScoreContext none;
    PlayScoreContext twoOuts;
    twoOuts.outs = 2;
    // A 30-40-50 triangle puts the ball exactly 50 m from second, which makes the distance term of
    // the two-out scores 0.001 * 50 = 0.05.
    twoOuts.ball = bagCentre(BaseId::Second) + Vector2(30.0f, 40.0f);
    PlayScoreContext outMade;
    outMade.outsThisPlay = 1;
    PlayScoreContext closeLate;
    closeLate.close = true;
    closeLate.urgency = 0.8f;
    // Copied so that the two late-game contexts differ in nothing but the outs.
    PlayScoreContext closeLateOneOut = closeLate;
    closeLateOneOut.outs = 1;
    struct Case {
        const char* what;
        PlayKind kind;
        BaseId base;
        float margin;
        // Held by reference, so the contexts above must outlive the table.
        const PlayScoreContext& context;
        float score;
    };
    // The sums keep the parts of a score apart. Margins of 0.5 s and 1.5 s both earn 0.25, one on
    // the way up to 1 s and one on the way down. With two outs the margin part is a tenth of the
    // margin and stops at 0.1: 0.4 s gives 0.04, 3 s gives 0.1. The throw home late in a close
    // game scores 7.65 with the default outs and 6.15 with one.
    const Case cases[] = {
        {"force at second, ball 0.5 s early", PlayKind::ForceOut, BaseId::Second, 0.5f, none, 0.2f + 2.8f + 0.25f},
        {"a margin past 1 s counts down again", PlayKind::RetouchOut, BaseId::First, 1.5f, none, 0.1f + 2.8f + 0.25f},
        {"two outs: any sure force, nearest bag first", PlayKind::ForceOut, BaseId::Second, 3.0f, twoOuts,
         0.1f + 5.0f - 0.001f * 50.0f},
        {"two outs retouch", PlayKind::RetouchOut, BaseId::Second, 0.4f, twoOuts, 0.04f + 5.0f - 0.05f},
        {"double play", PlayKind::DoublePlay, BaseId::Second, 2.0f, none, 7.1f},
        {"no double play with two outs", PlayKind::DoublePlay, BaseId::Second, 2.0f, twoOuts, 0.0f},
        {"no double play after an out on the play", PlayKind::DoublePlay, BaseId::Second, 2.0f, outMade, 0.0f},
        {"throw ahead to third", PlayKind::ThrowAhead, BaseId::Third, 0.5f, none, 0.3f + 2.0f + 0.75f},
        {"throw home late in a close game", PlayKind::ThrowAhead, BaseId::Home, 0.5f, closeLate,
         0.4f + 2.0f + 0.75f + 0.75f * 6.0f},
        {"the same with one out", PlayKind::ThrowAhead, BaseId::Home, 0.5f, closeLateOneOut,
         0.4f + 2.0f + 0.75f + 0.75f * 4.0f},
        {"run-down", PlayKind::RunDownToBase, BaseId::First, 0.0f, none, 1.1f},
        {"chase", PlayKind::ChaseRunner, BaseId::Second, 0.0f, none, 3.71f},
        {"block", PlayKind::BlockPath, BaseId::Third, 0.0f, none, 4.0f},
        {"hold at home", PlayKind::HoldRunner, BaseId::Home, 0.0f, none, 0.4f},
        {"approach", PlayKind::ApproachRunner, BaseId::First, 0.0f, none, -0.9f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(scorePlay(c.kind, c.base, c.margin, c.context), c.score, 1e-4f) << c.what;
}

TEST(PlayCandidates, AForceOnTheBatterRunnerAtFirstIsAnInfieldersPlay)
{
    // The ball reaches first in 1.0 s and the runner in 2.0 s in all four cases, so time never
    // rules the force out; the difference comes from the fielder.
    const std::array<RunnerRecord, 1> runners{batterRunner(2.0f)};
    const std::array<BaseOption, 4> options = ballTimes(1.0f, 2.0f, 3.0f, 4.0f);
    struct Case {
        int32_t position;
        Vector2 fielder;
        bool forceAtFirst;
    };
    const Case cases[] = {
        {6, Vector2(20.0f, 30.0f), true},
        {3, Vector2(25.0f, 3.0f), true},
        {8, Vector2(60.0f, 60.0f), false},
        {9, Vector2(70.0f, 20.0f), false},
    };
    // Shared by all cases, so the test needs each collection to replace the previous one: a force
    // left over from position 3 would fail the check for position 8.
    std::vector<PlayCandidate> candidates;
    for (const Case& c : cases) {
        PlayInputs in{c.fielder, c.position, runners, options};
        collectPlayCandidates(in, PlayScoreContext(), candidates);
        EXPECT_EQ(find(candidates, PlayKind::ForceOut, BaseId::First) != nullptr, c.forceAtFirst) << c.position;
    }
}

TEST(PlayCandidates, TheDoublePlayWinsUnlessTheSituationRulesItOut)
{
    // The shortstop near second: the ball is there in 1 s, at first 1 s after that.
    const std::array<RunnerRecord, 2> runners{batterRunner(4.2f), forcedFromFirst(2.5f)};
    // At second the ball is 1.5 s ahead of the forced runner (1.0 against 2.5), at first 2.2 s
    // ahead of the batter-runner (2.0 against 4.2).
    const std::array<BaseOption, 4> options = ballTimes(2.0f, 1.0f, 2.5f, 3.0f);
    PlayInputs in{Vector2(26.0f, 26.0f), 6, runners, options};
    std::vector<PlayCandidate> candidates;

    collectPlayCandidates(in, PlayScoreContext(), candidates);
    const PlayCandidate* best = bestPlay(candidates);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->kind, PlayKind::DoublePlay);
    EXPECT_EQ(best->base, BaseId::Second);
    // Index in the runner array: the man forced off first, not the batter-runner at 0.
    EXPECT_EQ(best->runner, 1);

    PlayScoreContext twoOuts;
    twoOuts.outs = 2;
    // With the ball at the fielder, second is about 2 m away and first about 26 m. Both margins
    // are past 1 s, so the distance alone separates the two forces.
    twoOuts.ball = in.fielder;
    collectPlayCandidates(in, twoOuts, candidates);
    // The earlier pointer referred to the list that has just been refilled, so the best play must
    // be looked up again.
    best = bestPlay(candidates);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->kind, PlayKind::ForceOut);
    // The nearer bag wins between two sure forces.
    EXPECT_EQ(best->base, BaseId::Second);
    // Above 5 shows that the two-out scoring was used; a force with none out and 0.5 s to spare is
    // worth only 3.25.
    EXPECT_GT(best->score, 5.0f);
}

TEST(PlayCandidates, AnOutfielderHoldsTheRunnerAtTheFirstBaseHeReachesInTime)
{
    const std::array<RunnerRecord, 1> runners{forcedFromFirst(2.0f)};
    // From deep right field the ball is late at second and third; at home it is 1 s late, which
    // a lone runner's 1.5 s allowance still holds.
    const std::array<BaseOption, 4> options = ballTimes(2.0f, 4.0f, 7.0f, 10.0f);
    // The runner needs 2.0, 5.5 and 9.0 s to second, third and home, so the ball is 2 s, 1.5 s and
    // 1 s late. Third sits right at the allowance and is not held.
    PlayInputs in{Vector2(80.0f, 20.0f), 9, runners, options};
    std::vector<PlayCandidate> candidates;
    collectPlayCandidates(in, PlayScoreContext(), candidates);
    const PlayCandidate* hold = find(candidates, PlayKind::HoldRunner, BaseId::Home);
    ASSERT_NE(hold, nullptr);
    EXPECT_FLOAT_EQ(hold->score, 0.4f);
    EXPECT_EQ(find(candidates, PlayKind::HoldRunner, BaseId::Third), nullptr);

    // A second runner takes the allowance away: 1 s late at home is too late.
    const std::array<RunnerRecord, 2> two{batterRunner(9.0f), forcedFromFirst(2.0f)};
    // The runner from first still needs 9.0 s to get home against the ball's 10.0, but he is now
    // at index 1 of two.
    in.runners = two;
    collectPlayCandidates(in, PlayScoreContext(), candidates);
    EXPECT_EQ(find(candidates, PlayKind::HoldRunner, BaseId::Home), nullptr);
}

TEST(PlayCandidates, OfEqualScoresTheLaterIsChosen)
{
    // The low score in between shows that position in the list counts only among equals. The
    // runner numbers serve to tell the two blocks apart.
    const std::vector<PlayCandidate> candidates{{PlayKind::BlockPath, 0, BaseId::Second, 4.0f},
                                                {PlayKind::HoldRunner, 1, BaseId::Home, 0.4f},
                                                {PlayKind::BlockPath, 2, BaseId::Third, 4.0f}};
    // A search that replaced its best only on a strictly higher score would return runner 0 here.
    EXPECT_EQ(bestPlay(candidates)->runner, 2);
    // An empty list gives null, so callers have to check before they read the play.
    EXPECT_EQ(bestPlay({}), nullptr);
}

TEST(CarryingChoices, LobsGoToAnInfielderOrThePitcher)
{
    struct Case {
        Vector2 position;
        int32_t own, receiver;
    };
    // The receiver depends on both the spot and the thrower: from (30, 10) position 4 lobs to 5
    // but position 5 to 1, and position 4 himself turns to 1 when he stands at (60, 10).
    const Case cases[] = {
        {Vector2(60.0f, 10.0f), 9, 4}, {Vector2(10.0f, 60.0f), 7, 6}, {Vector2(30.0f, 10.0f), 4, 5},
        {Vector2(10.0f, 30.0f), 6, 3}, {Vector2(30.0f, 10.0f), 5, 1}, {Vector2(60.0f, 10.0f), 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lobReceiver(c.position, c.own), c.receiver) << c.own;
}

TEST(CarryingChoices, LongThrowsGoThroughTheCutoffAndAimShortOfTheBag)
{
    EXPECT_FLOAT_EQ(cutoffDistanceLimit(0.0f), 65.0f);
    EXPECT_FLOAT_EQ(cutoffDistanceLimit(1.0f), 100.0f);
    // Halfway between the two ends: 65 + 0.5 * 35 = 82.5.
    EXPECT_FLOAT_EQ(cutoffDistanceLimit(0.5f), 82.5f);

    const Vector2 bag = bagCentre(BaseId::Home);
    const Vector2 near = bag + Vector2(20.0f, 0.0f);
    const auto direct = bagThrowTarget(bag, near, false);
    // The aim point lies 1 m from the bag on the thrower's side, here along x.
    EXPECT_NEAR(direct.getX(), bag.getX() + 1.0f, 1e-5f);
    EXPECT_NEAR(direct.getY(), bag.getY(), 1e-5f);
    EXPECT_FLOAT_EQ(direct.getZ(), 1.35f);
    // Through the cutoff man: chest height up to 30 m, on the ground (-1.5 m) from 80 m.
    EXPECT_FLOAT_EQ(bagThrowTarget(bag, near, true).getZ(), 1.35f);
    // 55 m is midway between 30 and 80, so the height is half of 1.35 plus half of -1.5, or -0.075
    // m.
    EXPECT_FLOAT_EQ(bagThrowTarget(bag, bag + Vector2(0.0f, 55.0f), true).getZ(), 1.35f * 0.5f - 0.75f);
    // Beyond 80 m the height stays at its lowest value and does not go on falling.
    EXPECT_FLOAT_EQ(bagThrowTarget(bag, bag + Vector2(0.0f, 90.0f), true).getZ(), -1.5f);
}

TEST(CarryingChoices, ATagGoesToTheFirstRunnerOffHisBaseWhoComesWithinReachInTime)
{
    const Vector2 fielder(27.0f, 27.0f);
    const Vector2 still(0.0f, 0.0f);
    // Positions are given relative to the fielder, so the length of an offset is the runner's
    // distance from him.
    auto runner = [&](Vector2 offset, Vector2 velocity, bool onBase) {
        RunnerRecord r;
        r.position = fielder + offset;
        r.velocity = velocity;
        r.onBase = onBase;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<RunnerRecord> runners;
        int32_t tagged;
    };
    // The expected value is an index into the runners, or -1 for no tag. At 8 m/s, 5 m take 0.625
    // s and 6 m 0.75 s, and the time limit falls between these cases. In the last case the runner
    // on his base is passed over, and of the two standing 1 m away the lower index wins.
    const Case cases[] = {
        {"standing 1.2 m away", {runner(Vector2(1.2f, 0.0f), still, false)}, 0},
        {"safe on his base 1.2 m away", {runner(Vector2(1.2f, 0.0f), still, true)}, -1},
        {"running in from 5 m at 8 m/s", {runner(Vector2(-5.0f, 0.0f), Vector2(8.0f, 0.0f), false)}, 0},
        {"running in from 6 m at 8 m/s: too late", {runner(Vector2(-6.0f, 0.0f), Vector2(8.0f, 0.0f), false)}, -1},
        {"running away from 1.6 m", {runner(Vector2(1.6f, 0.0f), Vector2(8.0f, 0.0f), false)}, -1},
        {"the first in the table of two",
         {runner(Vector2(0.0f, 3.0f), still, true), runner(Vector2(0.0f, 1.0f), still, false),
          runner(Vector2(1.0f, 0.0f), still, false)},
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findTagRunner(fielder, still, c.runners), c.tagged) << c.what;
}

} // namespace
} // namespace Vornak::dov
