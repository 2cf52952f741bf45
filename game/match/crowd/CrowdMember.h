#pragma once
// One member mesh of the crowd: one skeleton and one clip queue, drawn at every seat given to it.
// When the crowd's mood changes, or the current pose has been held long enough, it chooses a new
// target pose for the mood and walks the pose graph to it, queueing every pose on the way. Poses
// 0 to 33 route through hub 0, 34 to 39 reach it first, 40 to 56 route through hub 40, and 57 on
// reach that first. Choices draw from the crowd's choice counter, hold times from its shared one.
#include <cstdint>
#include <span>

#include "game/match/crowd/CrowdPoseRoutes.h"

namespace Vornak::dov {

// Where a member's poses go: its animation player's queue, whose clip i is pose i.
class CrowdClipQueue {
public:
    virtual void queueClip(int32_t pose) = 0;
    // The poses waiting behind the one that plays.
    virtual uint32_t getWaitingCount() const = 0;

protected:
    ~CrowdClipQueue() = default;
};

class CrowdMember {
public:
    // The chooser adds nothing while this many poses wait.
    static constexpr uint32_t kChoiceQueueLimit = 24;

    // Without a queue the member never moves. The idle timer starts at 5 + 3 x `random01`.
    CrowdMember(CrowdClipQueue* clipQueue, std::span<const CrowdPoseRoute> routes, float random01);

    // A candidate of the mood's row, and the walk to it when fewer than 24 poses wait.
    void chooseAnimation(int32_t mood);
    // Every call draws a hold time first. A pair with a route queues its poses (and `to` when
    // `queueTarget`); any other goes by the hubs, one recursive step each, and leaves the hold time
    // at 0 so the next choice starts from the hub at once. A table without the hub routes cannot
    // end that walk: the member then takes `to` directly, and the missing pair is reported once.
    void transitionTo(int32_t from, int32_t to, bool queueTarget);
    // A new mood picks a pose for it at once.
    void setMood(int32_t mood);
    // The hold time runs down; at its end a waiting queue earns a new hold time, an empty one a
    // new choice.
    void updateIdle(float dt);

    int32_t getMood() const { return mMood; }
    int32_t getCurrent() const { return mCurrent; }
    float getHoldTime() const { return mHoldTime_s; }

private:
    void queue(int32_t pose);
    bool hasRoute(int32_t from, int32_t to) const;

    CrowdClipQueue* mClipQueue;
    std::span<const CrowdPoseRoute> mRoutes;
    int32_t mMood = 0;
    // -1 before the first choice.
    int32_t mCurrent = -1;
    float mHoldTime_s;
};

// The candidate targets of a mood, each equally likely.
std::span<const int32_t> crowdMoodCandidates(int32_t mood);
// 5 to 8 seconds from the crowd's shared counter.
float drawCrowdHoldTime();

} // namespace Vornak::dov
