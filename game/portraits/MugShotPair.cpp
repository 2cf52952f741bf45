/*
 * Keeps one atlas handle for each side and turns a team and player into the image names a window
 * shows. getForPlayer takes both handles together from the match set-up, while imageFor checks one
 * side's handle against the team passed in and swaps it when the key differs. Handles count as
 * references on the renderer's slots, so release must run before another team can take a slot this
 * pair holds.
 */
#include "game/portraits/MugShotPair.h"

#include <algorithm>

#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/MugShotSheet.h"

namespace Vornak::dov {

bool showMugShot(Gui::Window* window, const MugShotImage& image)
{
    if (window)
        window->setProperty("Image", image.mImage.c_str());
    return !image.mImage.empty();
}

const MugShotHandle& MugShotPair::getForPlayer(const PlayerKey& player)
{
    MatchSetup& setup = getMatchSetup();
    if (!mAcquired) {
        MugShotRenderer& renderer = MugShotRenderer::getInstance();
        for (uint32_t side = 0; side < 2; ++side) {
            if (const MatchTeam* team = setup.side(side))
                mHandles[side] = renderer.acquire(*team, side);
        }
        mAcquired = true;
    }
    const MatchTeam* home = setup.side(0);
    const auto holdsPlayer = [&player](const LineupEntry& entry) { return entry.mPlayerID == player.playerId; };
    const bool onHome = home && std::any_of(home->mLineup.getEntries().begin(), home->mLineup.getEntries().end(),
                                            holdsPlayer);
    // A player found on neither side gets side 1's handle, which may be empty.
    return onHome ? mHandles[0] : mHandles[1];
}

MugShotImage MugShotPair::imageFor(const MatchTeam& team, uint32_t side, int32_t playerID)
{
    MugShotHandle& handle = mHandles[side & 1];
    const MugShotKey key = MugShotKey::forSide(team, side & 1);
    if (handle.mKey != key || !handle.mAtlas) {
        MugShotRenderer& renderer = MugShotRenderer::getInstance();
        // Given back first: with both slots held, acquire would find none free and refuse.
        renderer.release(handle);
        handle = renderer.acquire(team, side & 1);
        mAcquired = true;
    }
    // A window may only name images the GUI knows.
    const std::string imageset = handle.mAtlas && handle.mAtlas->isDefined() ? handle.imagesetName() : std::string();
    return {imageset, mugShotImageName(imageset, playerID)};
}

MugShotPair& MugShotPair::release()
{
    // Cleared even when no handle is held, so the next getForPlayer acquires again.
    mAcquired = false;
    // A pair that holds nothing leaves the service alone (a pair that outlives it at exit).
    if (mHandles[0].isEmpty() && mHandles[1].isEmpty())
        return *this;
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    for (MugShotHandle& handle : mHandles)
        renderer.release(handle);
    return *this;
}

} // namespace Vornak::dov
