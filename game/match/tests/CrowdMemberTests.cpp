/*
 * Checks how crowd members pick and walk between poses, how seats are dealt out, how much room
 * each detail level gets and how crows are cued. Most random results are recomputed here from the
 * same counter hash, so the tests fix which counter is drawn, in what order and how often. Those
 * counters live outside the members, so the fixture resets them and builds the route table before
 * each of its tests. Walks are read back from a queue that only records poses; the last test swaps
 * it for real animation players and steps them through time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/match/crowd/CrowFlightCue.h"
#include "game/match/crowd/CrowdAnimationPlayers.h"
#include "game/match/crowd/CrowdMember.h"
#include "game/match/crowd/CrowdMembers.h"
#include "game/match/crowd/CrowdPoseRoutes.h"
#include "game/match/crowd/CrowdSeating.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {
namespace {

using Poses = std::vector<int32_t>;

// Stands in for a player's clip queue. Recording a pose does not raise the waiting count, so a
// walk of several poses looks the same to the member as an idle queue until a test sets mWaiting
// itself.
class RecordingQueue final : public CrowdClipQueue {
public:
    void queueClip(int32_t pose) override { mPoses.push_back(pose); }
    uint32_t getWaitingCount() const override { return mWaiting; }

    Poses mPoses;
    // Set by hand to imitate clips still to be played: 0 lets a member choose, kChoiceQueueLimit
    // refuses a choice, and 1 is already enough to hold back an idle update.
    uint32_t mWaiting = 0;
};

// Turns a counter value into the fraction a draw at that value yields, so a test can predict a
// hold time or a rate without drawing and moving the counter.
float hashFraction(uint32_t counter) { return crowdFraction(counterHash(counter)); }

class CrowdMemberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // After the reset the shared counter stands at 256 and the choice counter at 1256. The
        // exact counts below depend on it, since draws made by an earlier test would otherwise
        // carry over.
        resetCrowdCounters();
        // Must come before a test body asks for the routes. The default argument of memberAt is
        // evaluated at each call, so it sees the table built here.
        buildCrowdPoseRoutes();
    }

    // A member already at `pose`, with its queue and the shared counter cleared.
    CrowdMember memberAt(int32_t pose, std::span<const CrowdPoseRoute> routes = getCrowdPoseRoutes())
    {
        CrowdMember member(&mQueue, routes, 0.0f);
        // Leaving -1, the state before any pose, goes straight to the pose without needing a
        // route. It still queues that pose and draws a hold time, which is why the queue and the
        // counters are cleared afterwards.
        member.transitionTo(-1, pose, true);
        mQueue.mPoses.clear();
        resetCrowdCounters();
        return member;
    }

    RecordingQueue mQueue;
};

TEST_F(CrowdMemberTest, TheRouteTableHoldsItsNinetySixRoutesOnce)
{
    // SetUp has already built the table. This second call must leave the size as it was, not
    // append the rows again.
    buildCrowdPoseRoutes();
    const auto routes = getCrowdPoseRoutes();
    ASSERT_EQ(routes.size(), kCrowdPoseRouteCount);

    struct Case {
        int32_t from, to;
        Poses via;
    };
    // The poses in between exclude both ends: 40 to 17 passes through 55 and 16, and the walk
    // itself adds 17 as its last clip.
    const Case cases[] = {{40, 17, {55, 16}}, {50, 48, {51, 47}}, {34, 57, {39, 32, 56}}, {8, 34, {38}}, {0, 40, {32}}};
    for (const Case& c : cases) {
        const CrowdPoseRoute* route = findCrowdPoseRoute(routes, c.from, c.to);
        ASSERT_NE(route, nullptr) << c.from << " to " << c.to;
        // Only the first `count` entries belong to the route, so the rest of the fixed array is
        // left out of the comparison.
        EXPECT_EQ(Poses(route->poses, route->poses + route->count), c.via) << c.from << " to " << c.to;
    }
    // A pair without a direct route gives null rather than a walk through the hubs; finding the
    // way round is left to transitionTo.
    EXPECT_EQ(findCrowdPoseRoute(routes, 20, 2), nullptr);
    // The first and the last row of the table.
    EXPECT_EQ(routes.front().to, 57);
    EXPECT_EQ(routes.back().from, 8);
    EXPECT_EQ(routes.back().to, 57);
}

// Reading is all or nothing: one bad record rejects the whole block, even when a good one precedes
// it. An empty block is valid and simply yields no routes.
TEST(CrowdHubRoutesTest, TheAnimationSetsRecordsAreReadOnlyWhenEveryOneLeadsIntoAHub)
{
    struct Case {
        const char* what;
        std::vector<CrowdPoseRoute> records;
        size_t trim;
        Plinth::PResult result;
    };
    // Leads into hub 0 through a single pose. In the second good record pose 61 is accepted, while
    // 62 is refused further down, so 61 is the highest valid pose.
    const CrowdPoseRoute good{25, 0, 1, {25}};
    const Case cases[] = {
        {"good records", {good, {58, 40, 2, {59, 61}}}, 0, Plinth::PE_OK},
        {"no records", {}, 0, Plinth::PE_OK},
        {"a torn record", {good}, 1, Plinth::PE_CORRUPT_DATA},
        {"not into a hub", {good, {25, 2, 1, {1}}}, 0, Plinth::PE_CORRUPT_DATA},
        {"no pose between", {{25, 0, 0, {}}}, 0, Plinth::PE_CORRUPT_DATA},
        {"four poses between", {{25, 0, 4, {1, 2, 3}}}, 0, Plinth::PE_CORRUPT_DATA},
        {"a pose past the set", {{25, 0, 1, {62}}}, 0, Plinth::PE_CORRUPT_DATA},
        {"a negative pose", {{-1, 0, 1, {1}}}, 0, Plinth::PE_CORRUPT_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes(c.records.size() * sizeof(CrowdPoseRoute));
        // An empty vector may hand out a null data pointer, which memcpy must not be given even
        // for zero bytes.
        if (!bytes.empty())
            std::memcpy(bytes.data(), c.records.data(), bytes.size());
        // Cutting off one byte leaves a length that is no whole number of records, which has to be
        // reported as corrupt.
        bytes.resize(bytes.size() - c.trim);
        // Starts with an entry in it so that the size check below shows the output being replaced
        // on success and emptied on failure, not merely left untouched.
        std::vector<CrowdPoseRoute> read{good};
        EXPECT_EQ(readCrowdHubRoutes(bytes, read), c.result);
        EXPECT_EQ(read.size(), c.result == Plinth::PE_OK ? c.records.size() : 0u);
    }
}

TEST_F(CrowdMemberTest, ChoicesTakeTheMoodsRowsFromTheChoiceCounter)
{
    struct Case {
        int32_t mood;
        size_t rowLength;
        int32_t first;
    };
    // Moods 5 and 6 give the same length and first pose, and so do 0, 1 and 9, which shows that a
    // mood outside the known range still gets a usable row.
    const Case cases[] = {{2, 11, 40}, {3, 20, 2}, {4, 16, 2}, {5, 9, 5}, {6, 9, 5}, {1, 7, 0}, {0, 7, 0}, {9, 7, 0}};
    for (const Case& c : cases) {
        const auto row = crowdMoodCandidates(c.mood);
        EXPECT_EQ(row.size(), c.rowLength) << c.mood;
        EXPECT_EQ(row.front(), c.first) << c.mood;
    }

    // The first choice of a run hashes 1256; the first hold time hashes 256.
    for (const int32_t mood : {3, 4}) {
        resetCrowdCounters();
        mQueue.mPoses.clear();
        CrowdMember member(&mQueue, getCrowdPoseRoutes(), 0.0f);
        member.chooseAnimation(mood);
        const uint32_t value = counterHash(1256);
        const auto row = crowdMoodCandidates(mood);
        // Mood 4 reads the low four bits, not the value modulo some other length.
        const int32_t expected = row[mood == 4 ? value & 15 : value % row.size()];
        EXPECT_EQ(member.getCurrent(), expected) << mood;
        EXPECT_EQ(mQueue.mPoses, Poses{expected}) << mood;
        // A hold time is 5 seconds plus up to 3 more, scaled by the fraction. One choice from -1
        // takes no route, so it costs one draw from each counter: 1256 becomes 1257 and 256
        // becomes 257.
        EXPECT_FLOAT_EQ(member.getHoldTime(), 5.0f + 3.0f * hashFraction(256)) << mood;
        EXPECT_EQ(getCrowdChoiceCounter().mValue, 1257u);
        EXPECT_EQ(getCrowdSharedCounter().mValue, 257u);
    }
}

// The choice is drawn before the queue is looked at, so two refused choices still move the choice
// counter from 1256 to 1258. No hold time is drawn, and the shared counter stays at 256. A null
// queue is a permitted state for a member.
TEST_F(CrowdMemberTest, AFullQueueOrNoQueueDrawsButNeverMoves)
{
    mQueue.mWaiting = CrowdMember::kChoiceQueueLimit;
    CrowdMember waiting(&mQueue, getCrowdPoseRoutes(), 0.0f);
    waiting.chooseAnimation(3);
    CrowdMember still(nullptr, getCrowdPoseRoutes(), 0.0f);
    still.chooseAnimation(3);
    EXPECT_EQ(waiting.getCurrent(), -1);
    EXPECT_EQ(still.getCurrent(), -1);
    EXPECT_TRUE(mQueue.mPoses.empty());
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1258u);
    EXPECT_EQ(getCrowdSharedCounter().mValue, 256u);
}

TEST_F(CrowdMemberTest, WalksQueueRoutesAndStopAtTheHubsWithEveryCallDrawingAHoldTime)
{
    struct Case {
        int32_t from, to;
        Poses queued;
        // Where the member ends up, which is the hub and not the target when no direct route
        // exists.
        int32_t current;
        // Hold times drawn: one per call, one more per route taken.
        uint32_t draws;
        // True when the walk stopped at a hub: its hold time is then 0 instead of a drawn one,
        // although the draws were still made.
        bool holdZero;
    };
    const Case cases[] = {
        {40, 17, {55, 16, 17}, 17, 2, false},
        {5, 5, {}, 5, 1, false},
        // No route: to hub 40 without queueing it, then on to hub 0.
        {45, 2, {46, 55, 0}, 0, 5, true},
        // A route wins over the hubs; without one, group D reaches hub 40 first.
        {57, 42, {58, 42}, 42, 2, false},
        {57, 56, {61, 40}, 40, 4, true},
        // Group A to the far side: hub 0 unqueued, then across.
        {20, 42, {21, 32, 40}, 40, 5, true},
        {2, 17, {3, 0}, 0, 3, true},
    };
    for (const Case& c : cases) {
        // A fresh member for each case restores the counter to 256, so `draws` counts this walk
        // alone. For 40 to 17 that is one call plus one route, 2 draws; for 2 to 17 it is two
        // calls plus one route, 3 draws.
        CrowdMember member = memberAt(c.from);
        member.transitionTo(c.from, c.to, true);
        EXPECT_EQ(mQueue.mPoses, c.queued) << c.from << " to " << c.to;
        EXPECT_EQ(member.getCurrent(), c.current) << c.from << " to " << c.to;
        EXPECT_EQ(getCrowdSharedCounter().mValue, 256u + c.draws) << c.from << " to " << c.to;
        if (c.holdZero)
            EXPECT_EQ(member.getHoldTime(), 0.0f) << c.from << " to " << c.to;
        else
            EXPECT_GE(member.getHoldTime(), 5.0f) << c.from << " to " << c.to;
    }
}

TEST_F(CrowdMemberTest, AWalkWithoutItsHubRouteTakesTheTargetAndReportsThePairOnce)
{
    // Everything but the routes into hub 0 and across the hubs.
    std::vector<CrowdPoseRoute> routes;
    for (const CrowdPoseRoute& route : getCrowdPoseRoutes())
        if (route.to != kCrowdHubA && !(route.from == kCrowdHubA && route.to == kCrowdHubC))
            routes.push_back(route);

    // Has to exist before the first walk to catch the reports. Setting a member up from -1 adds no
    // line, so only the walks under test show here.
    Plinth::Testing::CapturingSink sink;
    // The second round repeats the same pairs with a new member and must stay silent, so the
    // record of reported pairs outlasts a member. Two lines come from the first round, none from
    // the second and one from the walk out of hub 0, which makes three.
    for (int round = 0; round < 2; ++round) {
        CrowdMember member = memberAt(2, routes);
        member.transitionTo(2, 17, true);
        EXPECT_EQ(mQueue.mPoses, Poses{17});
        EXPECT_EQ(member.getCurrent(), 17);
        member.transitionTo(17, 42, true);
        EXPECT_EQ(member.getCurrent(), 42);
    }
    CrowdMember fromHub = memberAt(0, routes);
    fromHub.transitionTo(0, 42, true);
    EXPECT_EQ(mQueue.mPoses, Poses{42});

    ASSERT_EQ(sink.m_lines.size(), 3u);
    EXPECT_EQ(sink.m_lines[0].text, "Crowd poses have no route from 2 to 0\n");
    EXPECT_EQ(sink.m_lines[1].text, "Crowd poses have no route from 17 to 0\n");
    EXPECT_EQ(sink.m_lines[2].text, "Crowd poses have no route from 0 to 40\n");
}

TEST_F(CrowdMemberTest, HoldTimesRunDownToANewChoiceOrANewHoldTime)
{
    CrowdMember member(&mQueue, getCrowdPoseRoutes(), 0.5f);
    // The constructor turns its fraction into a hold time without drawing: 5 + 3 * 0.5 = 6.5. The
    // first draw further down therefore still hashes 256.
    EXPECT_FLOAT_EQ(member.getHoldTime(), 6.5f);
    member.updateIdle(6.0f);
    EXPECT_TRUE(mQueue.mPoses.empty());

    // Poses still waiting: only a new hold time.
    mQueue.mWaiting = 1;
    // The 6.0 seconds before left 0.5, so this step brings the time to exactly 0, which already
    // counts as run out.
    member.updateIdle(0.5f);
    EXPECT_TRUE(mQueue.mPoses.empty());
    EXPECT_FLOAT_EQ(member.getHoldTime(), 5.0f + 3.0f * hashFraction(256));
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1256u);

    mQueue.mWaiting = 0;
    // Subtracting the hold time from itself gives exactly 0, and with nothing waiting the member
    // now makes a choice instead of only renewing its time.
    member.updateIdle(member.getHoldTime());
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1257u);
    EXPECT_EQ(mQueue.mPoses.size(), 1u);

    // A mood change chooses at once; the same mood again does nothing.
    member.setMood(4);
    member.setMood(4);
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1258u);
    EXPECT_EQ(member.getMood(), 4);
}

TEST_F(CrowdMemberTest, SeatsFollowTheHashedDrawsFromOneHundred)
{
    const auto seats = assignCrowdSeats(40, 1.0f);
    ASSERT_EQ(seats.size(), 40u);
    // Each seat uses three consecutive counter values: group, body, head. Seat 0 reads 100 to 102
    // and seat 1 reads 103 to 105, so one draw more or less would shift all later seats.
    uint32_t counter = 100;
    for (const CrowdSeatAssignment& seat : seats) {
        // Remainders 51 to 99 fall in the first group, with bodies 0 to 7 and heads 0 to 11. The
        // others take bodies 8 to 15 and heads 12 to 15, so the two groups never mix heads.
        const bool firstGroup = counterHash(counter) % 100 > 50;
        const uint32_t body = counterHash(counter + 1) & 7;
        const uint32_t head = counterHash(counter + 2);
        counter += 3;
        EXPECT_EQ(seat.bodyType, firstGroup ? body : body + 8) << seat.seat;
        EXPECT_EQ(seat.head, firstGroup ? head % 12 : 12 + head % 4) << seat.seat;
        EXPECT_EQ(seat.memberMesh, seat.seat % 4);
    }

    struct Case {
        uint32_t seats;
        float fill;
        size_t seated;
    };
    // A fill of 0 still seats one; a half fill seats up to and including the middle seat.
    const Case cases[] = {{10, 0.0f, 1}, {10, 0.5f, 6}, {10, 1.0f, 10}, {0, 1.0f, 0}, {7, 2.0f, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(assignCrowdSeats(c.seats, c.fill).size(), c.seated) << c.seats << " at " << c.fill;

    // The meshes draw the seats they were given, whatever their seat number modulo 16.
    CrowdMembers members(seats, {}, getCrowdPoseRoutes());
    // Counts the seats over all meshes. Together with the checks on body and mesh, an equal total
    // shows that no seat was dropped while being sorted into its mesh.
    size_t drawn = 0;
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body)
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
            for (const CrowdSeatAssignment& seat : members.getMesh(body, mesh).mSeats) {
                EXPECT_EQ(seat.bodyType, body);
                EXPECT_EQ(seat.memberMesh, mesh);
                ++drawn;
            }
    EXPECT_EQ(drawn, seats.size());
}

TEST_F(CrowdMemberTest, LevelCountsGiveRoomByMemberCount)
{
    using Counts4 = std::array<uint32_t, 4>;
    EXPECT_EQ(crowdBodyLevelCounts(1), (Counts4{1, 1, 1, 1}));
    // Whole-number division plus one for the nearer levels: 32 / 16 + 1 = 3, 32 / 8 + 1 = 5, 32 /
    // 4 + 1 = 9. The last level has room for the full 32, so members that overflow the nearer ones
    // still fit.
    EXPECT_EQ(crowdBodyLevelCounts(32), (Counts4{3, 5, 9, 32}));
    EXPECT_EQ(crowdBodyLevelCounts(0), (Counts4{1, 1, 1, 0}));

    using Counts3 = std::array<uint32_t, 3>;
    EXPECT_EQ(crowdPartLevelCounts(crowdHeadLevels(), 10), (Counts3{11, 11, 11}));
    // Hands get less room than heads at the two nearer levels, but both end with one place more
    // than the 10 members.
    EXPECT_EQ(crowdPartLevelCounts(crowdHandLevels(), 10), (Counts3{3, 6, 11}));
    EXPECT_EQ(crowdHeadLevels().switchValues, (std::array<float, 3>{0.08f, 0.033f, 0.0f}));
    EXPECT_EQ(crowdHandLevels().switchValues, (std::array<float, 3>{0.033f, 0.0f, 0.0f}));

    EXPECT_EQ(crowdBodyModelPath(16, 3), "harvo/media/characters/export/Crowd/Crowd_Body_16_LOD3.DAE#Body_16_LOD3");
    EXPECT_EQ(crowdHeadModelName(0, 2), "CrowdHead_00_LOD2");
    EXPECT_EQ(crowdHandModelPath(true, 1), "harvo/media/characters/export/Crowd/Crowd_HandR_LOD1.DAE#HandR_LOD1");
}

TEST_F(CrowdMemberTest, ACrowCyclesItsFiveFlightsAtRatesFromTheCrowsCounter)
{
    struct Case {
        int32_t crow, flight;
        const char* clip;
        int32_t next;
    };
    // Flights count from 0 while clip names count from 1, so flight 4 plays Fly05 and then wraps
    // round to flight 0.
    const Case cases[] = {{3, 0, "Crow03_Fly01", 1}, {3, 4, "Crow03_Fly05", 0}, {12, 2, "Crow12_Fly03", 3}};
    uint32_t counter = 0;
    for (const Case& c : cases) {
        const CrowFlight flight = cueCrowFlight(c.crow, c.flight);
        EXPECT_EQ(flight.mPathClip, c.clip);
        EXPECT_EQ(flight.mNextFlight, c.next);
        // One draw per cue, starting at counter value 0, sets a rate of 1 plus up to a half.
        EXPECT_FLOAT_EQ(flight.mRateFactor, 1.0f + 0.5f * hashFraction(counter++));
    }
    // The crows never touch the crowd's counters.
    EXPECT_EQ(getCrowdChoiceCounter().mValue, 1256u);
    EXPECT_EQ(getCrowdSharedCounter().mValue, 256u);
}

// A set of every pose, each clip half a second long.
Plinth::PAnimation::PAnimationSet& halfSecondPoses(Plinth::PCluster& cluster)
{
    using namespace Plinth::PAnimation;
    // The null pointer argument only serves to deduce T. Going through PBase first lets the cast
    // down to T apply any offset between the two.
    auto create = [&cluster]<class T>(T*) {
        return static_cast<T*>(static_cast<Plinth::PBase*>(cluster.create(1, Plinth::getClassDescriptorFor<T>())));
    };
    auto* set = create(static_cast<PAnimationSet*>(nullptr));
    // Clips are appended in pose order, so a clip's index in the set equals its pose number. The
    // players test relies on this when it compares mCurrentClip with poses.
    for (uint32_t pose = 0; pose < kCrowdPoseCount; ++pose) {
        auto* times = create(static_cast<PAnimationChannelTimes*>(nullptr));
        auto* channel = create(static_cast<PAnimationChannel*>(nullptr));
        auto* clip = create(static_cast<PAnimationClip*>(nullptr));
        EXPECT_EQ(times->setKeyCount(2), Plinth::PE_OK);
        // The two time keys alone make the clip last 0.5 seconds; no key values are filled in,
        // because the test looks only at which clip is playing.
        times->m_timeKeys[0] = 0.0f;
        times->m_timeKeys[1] = 0.5f;
        EXPECT_EQ(channel->setKeyTypeAndCount(&PAnimationKeyDataType::get(PAnimationKeyType::Translation), 2),
                  Plinth::PE_OK);
        channel->setTimes(times);
        EXPECT_EQ(channel->setDataMemberTarget(&Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>(),
                                               nullptr, "m_currentPose", 0),
                  Plinth::PE_OK);
        EXPECT_EQ(clip->setAnimationChannelCount(1), Plinth::PE_OK);
        clip->setAnimationChannel(0, channel);
        EXPECT_EQ(set->appendAnimation(clip), Plinth::PE_OK);
    }
    return *set;
}

// A member walking the table's first route plays its poses, then the target, one clip after another.
TEST(CrowdAnimationPlayersTest, AMembersWalkPlaysPoseAfterPoseOnItsMeshsPlayer)
{
    buildCrowdPoseRoutes();
    // Declared before the players so that it is destroyed after them: the animation set they are
    // given was created in this cluster.
    Plinth::PCluster cluster;
    CrowdAnimationPlayers players(halfSecondPoses(cluster), 2);
    CrowdMember member(players.getQueues()[1], getCrowdPoseRoutes(), 0.0f);
    const CrowdPoseRoute& route = getCrowdPoseRoutes().front();
    member.transitionTo(-1, route.from, true);
    // The first clip starts as soon as it is queued, before any update, so the loop below begins
    // with pose `from` already playing.
    EXPECT_EQ(players.getMachine(1).mCurrentClip, route.from);
    member.transitionTo(route.from, route.to, true);

    Poses expected(route.poses, route.poses + route.count);
    expected.push_back(route.to);
    Poses played;
    for (size_t step = 0; step < expected.size(); ++step) {
        // Each step is exactly one clip long, so each update ends one clip and starts the next. A
        // route with three poses between its ends would need four steps, the last one reaching the
        // target.
        players.update(0.5f);
        played.push_back(players.getMachine(1).mCurrentClip);
    }
    EXPECT_EQ(played, expected);
    // The other mesh's player heard nothing.
    EXPECT_EQ(players.getMachine(0).mCurrentClip, -1);
}

} // namespace
} // namespace Vornak::dov
