/*
 * Holds a match back until its two teams' portraits are drawn. onFrame moves through studio
 * set-up, request and queue drain; each way out goes through finish, after which it answers true
 * until restart.
 */
#include "game/portraits/MatchPortraits.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/setup/MatchSetup.h"
#include "game/portraits/MugShotRenderer.h"

namespace Vornak::dov {

bool MatchPortraits::onFrame(const MatchSetup& setup, bool clusterLoadPending)
{
    if (mDone)
        return true;
    if (mFrames++ == 0)
        mKept = getGlobalRandomState();
    // Frames 1 to 1200 may wait; the 1201st gives up.
    if (mFrames > kMostFrames) {
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "The match starts before its portraits are drawn: %u frames passed\n", kMostFrames);
        return finish();
    }
    if (!mSetUp.onFrame(clusterLoadPending))
        return false;
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    if (!renderer.getStudio())
        return finish();
    if (!mRequested) {
        mRequested = true;
        for (uint32_t side = 0; side < 2; ++side) {
            if (const MatchTeam* team = setup.side(side))
                renderer.requestMugShots(MugShotKey::forSide(*team, side), team->mLineup);
        }
    }
    // The queue is shared, so other callers' requests are waited for too.
    return renderer.getQueue().empty() ? finish() : false;
}

bool MatchPortraits::finish()
{
    getGlobalRandomState() = mKept;
    mDone = true;
    return true;
}

void MatchPortraits::restart()
{
    // Zero also makes the next onFrame keep the counter afresh.
    mFrames = 0;
    mRequested = false;
    mDone = false;
}

} // namespace Vornak::dov
