/*
 * Draws one line-up into one atlas as a small state machine that the renderer steps. Once the
 * line-up is there, step clears the atlas and loadNextPlayer asks the studio to dress the first
 * player; onPlayerLoaded then poses him, the next step lets the pose stand, and the one after
 * draws him and starts the next. While a dressing is under way, steps do nothing. The studio is
 * held by reference and must outlive the task.
 */
#include "game/portraits/MugShotRenderTask.h"

#include <algorithm>
#include <utility>

#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/PortraitStudio.h"

namespace Vornak::dov {

MugShotRenderTask::MugShotRenderTask(const MugShotKey& key, uint32_t atlas, std::vector<LineupEntry> players,
                                     PortraitStudio& studio)
    : mKey(key), mAtlas(atlas), mPlayers(std::move(players)), mStudio(studio)
{
    if (mPlayers.size() > kMugShotTileCount)
        mPlayers.resize(kMugShotTileCount);
}

MugShotRenderTask::~MugShotRenderTask()
{
    // The dressing's hook must not reach a destroyed task: it ends while the task still stands.
    if (mReady && mState == State::Loading)
        mStudio.finishPendingLoads();
    mPlayerLoad.reset();
}

void MugShotRenderTask::waitForLineup(Event::ImmediateSource<const Lineup*>* read)
{
    if (!read) {
        onLineupRead(nullptr);
        return;
    }
    mLineupRead = read->connect(&MugShotRenderTask::onLineupRead, this);
}

void MugShotRenderTask::onLineupRead(const Lineup* lineup)
{
    mLineupRead.reset();
    mPlayers.clear();
    if (lineup) {
        const std::vector<LineupEntry>& entries = lineup->getEntries();
        // A line-up of 25 is cut to its first 20, one for each tile.
        mPlayers.assign(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), kMugShotTileCount));
    }
    onLineupLoaded();
}

void MugShotRenderTask::onLineupLoaded()
{
    mReady = true;
    mState = State::ClearAtlas;
}

MugShotRenderTask::StepResult MugShotRenderTask::step()
{
    if (!mReady)
        return StepResult::Nothing;
    switch (mState) {
    case State::ClearAtlas:
        mStudio.clearAtlas(mAtlas);
        if (mPlayers.empty())
            return StepResult::Finished;
        loadNextPlayer();
        return StepResult::Nothing;
    case State::Loaded:
        mState = State::Posed;
        return StepResult::Nothing;
    case State::Posed: {
        const uint32_t tile = mRenderedCount;
        // Without a set view the tile chooses it: tiles 0, 1, 2, 3 take views 0, 1, 2, 0.
        const uint32_t view = mStudio.getViewSetting().value_or(tile);
        mStudio.renderMugshot(mAtlas, tile, mPose, view);
        ++mRenderedCount;
        // The last player yields Finished instead of PlayerDone, so nobody is loaded past the end
        // of the list.
        if (mRenderedCount == mPlayers.size())
            return StepResult::Finished;
        loadNextPlayer();
        return StepResult::PlayerDone;
    }
    default:
        return StepResult::Nothing;
    }
}

void MugShotRenderTask::loadNextPlayer()
{
    // Set before dressing, because onPlayerLoaded ignores an answer in any other state.
    mState = State::Loading;
    Event::ImmediateSource<bool>* loaded = mStudio.dressAs(mPlayers[mRenderedCount], mKey);
    if (!loaded) {
        // Nothing will tell when he is dressed: he is drawn as the character stands, and the
        // queue goes on.
        onPlayerLoaded(true);
        return;
    }
    mPlayerLoad = loaded->connect(&MugShotRenderTask::onPlayerLoaded, this);
}

void MugShotRenderTask::onPlayerLoaded(bool)
{
    mPlayerLoad.reset();
    if (mState != State::Loading)
        return;
    // mRenderedCount rises only after the draw, so here it still names the player being dressed.
    const LineupEntry& player = mPlayers[mRenderedCount];
    const int32_t role = player.isPitcher() ? kPitcherRole : 0;
    mPose = chooseCardPose(player.mPlayerID, role);
    mStudio.strikePose(mPose, cardPoseOutfit(mPose));
    mState = State::Loaded;
}

} // namespace Vornak::dov
