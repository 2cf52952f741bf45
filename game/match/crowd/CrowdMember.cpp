/*
 * Picks the poses of one crowd member and queues the clips that lead there. setMood and updateIdle
 * call chooseAnimation, which draws a target from the mood's row and hands it to transitionTo;
 * that walks a direct route, or goes by way of a hub when there is none. The queue's waiting count
 * holds back new choices, and the hold time spaces them out.
 */
#include "game/match/crowd/CrowdMember.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

namespace {

// Rows: mood 3 (0-19), mood 4 (20-35), mood 2 (36-46), moods 5 and 6 (47-55), any other (56-62).
constexpr int32_t kCandidates[63] = {
    2,  2,  5,  5,  5,  8,  8,  11, 11, 11, 14, 14, 17, 17, 17, 17, 20, 20, 42, 45, 2,
    5,  5,  5,  8,  11, 11, 11, 14, 14, 17, 17, 17, 17, 20, 20, 40, 50, 42, 42, 42, 42,
    42, 42, 42, 45, 45, 5,  8,  8,  8,  8,  17, 14, 14, 45, 0,  40, 40, 40, 50, 57, 57,
};

constexpr int32_t kMoodFour = 4;
constexpr float kHoldBase_s = 5.0f;
constexpr float kHoldSpread_s = 3.0f;

bool inGroupB(int32_t pose) { return pose >= 34 && pose < kCrowdHubC; }
bool inGroupD(int32_t pose) { return pose >= 57; }

// A table without its hub routes is reported once per missing pair.
void reportMissingRoute(int32_t from, int32_t to)
{
    static std::vector<std::pair<int32_t, int32_t>> reported;
    const std::pair<int32_t, int32_t> pair{from, to};
    if (std::find(reported.begin(), reported.end(), pair) != reported.end())
        return;
    reported.push_back(pair);
    Plinth::PError::report(Plinth::PChannel::Error, "Crowd poses have no route from %d to %d\n", from, to);
}

} // namespace

std::span<const int32_t> crowdMoodCandidates(int32_t mood)
{
    // Repeats weight the draw: pose 42 fills 7 of mood 2's 11 entries. A value of 25 gives 25 % 11
    // = 3, entry 39 of the table, pose 42.
    const std::span<const int32_t> all(kCandidates);
    switch (mood) {
    case 2:
        return all.subspan(36, 11);
    case 3:
        return all.subspan(0, 20);
    case 4:
        return all.subspan(20, 16);
    case 5:
    case 6:
        return all.subspan(47, 9);
    default:
        return all.subspan(56, 7);
    }
}

float drawCrowdHoldTime() { return kHoldBase_s + kHoldSpread_s * getCrowdSharedCounter().nextFraction(); }

CrowdMember::CrowdMember(CrowdClipQueue* clipQueue, std::span<const CrowdPoseRoute> routes, float random01)
    : mClipQueue(clipQueue), mRoutes(routes), mHoldTime_s(kHoldBase_s + kHoldSpread_s * random01)
{
}

void CrowdMember::chooseAnimation(int32_t mood)
{
    // Drawn before the queue is looked at, so the choice counter advances by one per call even
    // when the choice is dropped.
    const uint32_t value = getCrowdChoiceCounter().next();
    const std::span<const int32_t> row = crowdMoodCandidates(mood);
    // Mood 4's row has sixteen entries: its low four bits.
    const int32_t target = row[mood == kMoodFour ? value & 15 : value % row.size()];
    if (mClipQueue && mClipQueue->getWaitingCount() < kChoiceQueueLimit)
        transitionTo(mCurrent, target, true);
}

void CrowdMember::transitionTo(int32_t from, int32_t to, bool queueTarget)
{
    mHoldTime_s = drawCrowdHoldTime();
    if (from == to)
        return;
    if (from == -1) {
        queue(to);
        mCurrent = to;
        return;
    }
    if (const CrowdPoseRoute* route = findCrowdPoseRoute(mRoutes, from, to)) {
        for (int32_t i = 0; i < route->count; ++i)
            queue(route->poses[i]);
        mHoldTime_s = drawCrowdHoldTime();
        if (queueTarget)
            queue(to);
        mCurrent = to;
        return;
    }

    const bool lowSide = from < kCrowdHubC;
    const int32_t hub = lowSide ? kCrowdHubA : kCrowdHubC;
    const int32_t otherHub = lowSide ? kCrowdHubC : kCrowdHubA;
    const bool crossing = lowSide ? to >= kCrowdHubC : to < kCrowdHubC;
    const bool reachesHub = from == hub || hasRoute(from, hub);
    // Both legs are checked before any is walked, so the recursive calls below either find their
    // route or have equal ends, and the recursion goes one level deep. Without the legs the target
    // is queued directly.
    if (!reachesHub || (crossing && !hasRoute(hub, otherHub))) {
        if (reachesHub)
            reportMissingRoute(hub, otherHub);
        else
            reportMissingRoute(from, hub);
        queue(to);
        mCurrent = to;
        return;
    }

    // From these groups the walk ends on the hub pose itself; with `from` then equal to the hub,
    // the later call for that leg queues nothing.
    if (inGroupB(from) || inGroupD(from)) {
        transitionTo(from, hub, true);
        mCurrent = hub;
        from = hub;
    }
    if (crossing) {
        // With false the near hub is passed through: only the route's poses are queued, not the
        // hub itself.
        transitionTo(from, hub, false);
        transitionTo(hub, otherHub, true);
        mCurrent = otherHub;
    } else {
        transitionTo(from, hub, true);
        mCurrent = hub;
    }
    // The member now stands at a hub, not at `to`, so no hold is kept: the next updateIdle picks a
    // fresh target, or draws a new hold while clips still wait.
    mHoldTime_s = 0.0f;
}

void CrowdMember::setMood(int32_t mood)
{
    if (mood == mMood)
        return;
    chooseAnimation(mood);
    mMood = mood;
}

void CrowdMember::updateIdle(float dt)
{
    mHoldTime_s -= dt;
    if (mHoldTime_s > 0.0f)
        return;
    if (mClipQueue && mClipQueue->getWaitingCount() > 0)
        mHoldTime_s = drawCrowdHoldTime();
    else
        chooseAnimation(mMood);
}

void CrowdMember::queue(int32_t pose)
{
    if (mClipQueue)
        mClipQueue->queueClip(pose);
}

bool CrowdMember::hasRoute(int32_t from, int32_t to) const { return findCrowdPoseRoute(mRoutes, from, to) != nullptr; }

} // namespace Vornak::dov
