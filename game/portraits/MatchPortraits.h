#pragma once
// A match's portraits drawn before its first step, so that its cards show faces from the first
// pitch: the studio is set up on the first frame without a pending cluster load (when no screen
// has set it up before), both sides of the match set-up are requested, and the match waits until
// the queue has worked them off. The studio's character draws from the shared counter as he is
// dressed: the counter is given back as the first frame found it, so a match plays the same with
// portraits as without them.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "game/portraits/PortraitSetUp.h"

namespace Vornak::dov {

struct MatchSetup;

class MatchPortraits {
public:
    // The most frames waited: a dressing whose answer never comes does not hold the match back.
    static constexpr uint32_t kMostFrames = 1200;

    explicit MatchPortraits(PortraitSetUpTrigger::SetUp setUp = &setUpPortraits) : mSetUp(setUp) {}

    // One frame of the wait; true once the match may start (at once when the studio could not be
    // set up).
    bool onFrame(const MatchSetup& setup, bool clusterLoadPending);
    // The next match waits again (its portraits are drawn only when its sides changed).
    void restart();

private:
    // Ends the wait with the counter as it was.
    bool finish();

    PortraitSetUpTrigger mSetUp;
    RandomState mKept;
    uint32_t mFrames = 0;
    bool mRequested = false;
    bool mDone = false;
};

} // namespace Vornak::dov
