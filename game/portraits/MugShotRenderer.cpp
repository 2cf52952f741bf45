/*
 * Shares two portrait atlases among the screens that show them and feeds the drawing. A request
 * binds a key to a slot through chooseSlot and queues a task for the slot's atlas; acquire does
 * the same and adds a reference, which keeps the slot from being rebound until release takes it
 * off. Each step advances just the front task, so a task still waiting for its line-up or a
 * dressing holds up those behind it. Without a studio, keys are still bound and sheets built, but
 * nothing is queued.
 */
#include "game/portraits/MugShotRenderer.h"

#include <algorithm>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/MugShotSheet.h"
#include "game/portraits/PortraitStudio.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

// Defined here, where MugShotSheet is complete, as the unique_ptr member needs to destroy it.
MugShotRenderer::Slot::Slot() = default;
MugShotRenderer::Slot::~Slot() = default;

MugShotRenderer& MugShotRenderer::getInstance()
{
    static MugShotRenderer instance;
    return instance;
}

MugShotRenderer::MugShotRenderer()
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
        mSlots[i].mAtlas = i;
}

MugShotRenderer::~MugShotRenderer() = default;

void MugShotRenderer::reset()
{
    // A task caught mid-dressing still calls the studio from its destructor, so the studio must be
    // alive here.
    mQueue.clear();
    mDiscarded.clear();
    for (Slot& slot : mSlots) {
        slot.mSheet.reset();
        slot.mSide = 0;
        slot.mReferences = 0;
        slot.mKey = MugShotKey();
    }
    mLastBound = 0;
}

MugShotRenderer::Slot* MugShotRenderer::findBindingEntry(const MugShotKey& key)
{
    for (Slot& slot : mSlots) {
        if (slot.mKey == key)
            return &slot;
    }
    return nullptr;
}

const MugShotSheet* MugShotRenderer::findSheet(const MugShotKey& key) const
{
    for (const Slot& slot : mSlots) {
        if (slot.mKey == key)
            return slot.mSheet.get();
    }
    return nullptr;
}

int32_t MugShotRenderer::chooseSlot(uint32_t side) const
{
    // At start both slots carry side 0: a side 0 request takes slot 0, and a side 1 request,
    // finding no slot of its side, then takes slot 1 because slot 0 was bound last.
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (mSlots[i].mSide == side && mSlots[i].mReferences == 0)
            return int32_t(i);
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (mSlots[i].mReferences == 0 && i != mLastBound)
            return int32_t(i);
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (mSlots[i].mReferences == 0)
            return int32_t(i);
    }
    return -1;
}

bool MugShotRenderer::requestMugShots(const MugShotKey& key, const Lineup& lineup) { return bind(key, &lineup); }

bool MugShotRenderer::requestCardImages(const MugShotKey& key) { return bind(key, nullptr); }

bool MugShotRenderer::bind(const MugShotKey& key, const Lineup* lineup)
{
    if (findBindingEntry(key))
        return true;
    const int32_t chosen = chooseSlot(key.mSide);
    if (chosen < 0) {
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "Mug shots for %s refused: both mug shot slots are held\n", key.describe().c_str());
        return false;
    }
    mLastBound = uint32_t(chosen);
    Slot& slot = mSlots[chosen];
    // The old key's render would draw over the new team's atlas.
    for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
        if ((*it)->getKey() == slot.mKey) {
            // Moved, not destroyed: the task goes at the next step with a ready studio. The loop
            // must stop here, since after the splice the iterator walks mDiscarded.
            mDiscarded.splice(mDiscarded.end(), mQueue, it);
            break;
        }
    }
    // chooseSlot returned a slot without references, so no handle still points at this sheet.
    slot.mSheet.reset();
    slot.mSide = key.mSide;
    slot.mReferences = 0;
    slot.mKey = key;
    startRender(key, lineup, slot.mAtlas);
    return true;
}

void MugShotRenderer::startRender(const MugShotKey& key, const Lineup* lineup, uint32_t atlas)
{
    if (!mStudio)
        return;
    const auto queued = [&key](const std::unique_ptr<MugShotRenderTask>& task) { return task->getKey() == key; };
    if (std::any_of(mQueue.begin(), mQueue.end(), queued))
        return;
    if (!lineup) {
        mQueue.push_back(std::make_unique<MugShotRenderTask>(key, atlas, std::vector<LineupEntry>(), *mStudio));
        // The task is queued before the read starts, so it keeps its place and answers Nothing
        // until the line-up arrives.
        mQueue.back()->waitForLineup(mStudio->readLineup(key));
        return;
    }
    const std::vector<LineupEntry>& players = lineup->getEntries();
    if (players.size() > kMugShotTileCount)
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "Mug shots for %s: the atlas holds %u players, %u of the roster's %u are left out\n",
                               key.describe().c_str(), kMugShotTileCount, unsigned(players.size() - kMugShotTileCount),
                               unsigned(players.size()));
    mQueue.push_back(std::make_unique<MugShotRenderTask>(key, atlas, players, *mStudio));
    // The line-up comes with the request.
    mQueue.back()->onLineupLoaded();
}

MugShotHandle MugShotRenderer::acquire(const MatchTeam& team, uint32_t side)
{
    return acquire(MugShotKey::forSide(team, side), team.mLineup);
}

MugShotHandle MugShotRenderer::acquire(const MugShotKey& key, const Lineup& lineup)
{
    if (!requestMugShots(key, lineup))
        return {};
    Slot& slot = *findBindingEntry(key);
    // Later acquires under the same key share this sheet, with the line-up it was first built
    // from.
    if (!slot.mSheet) {
        Plinth::PRendering::PTexture2D* atlas = mStudio ? mStudio->getAtlasTexture(slot.mAtlas) : nullptr;
        slot.mSheet = std::make_unique<MugShotSheet>(
            mugShotImagesetName(key.getUserIndex(), int32_t(key.mTeam[1]), key.mSide), lineup.getEntries(), atlas);
    }
    ++slot.mReferences;
    return {slot.mSheet.get(), key};
}

void MugShotRenderer::release(MugShotHandle& handle)
{
    // An empty key equals that of an unbound slot, so the handle itself is checked as well.
    if (Slot* slot = findBindingEntry(handle.mKey); slot && !handle.isEmpty() && slot->mReferences > 0)
        --slot->mReferences;
    handle = MugShotHandle();
}

void MugShotRenderer::step()
{
    if (!mStudio || !mStudio->isReady())
        return;
    // Done before the front task acts, as destroying a task in mid-dressing makes the studio
    // finish that load.
    mDiscarded.clear();
    if (mQueue.empty())
        return;
    switch (mQueue.front()->step()) {
    case MugShotRenderTask::StepResult::Finished:
        // Popped before raising, so a listener finds the queue without the finished task.
        mQueue.pop_front();
        mStepSource.raise(true);
        break;
    case MugShotRenderTask::StepResult::PlayerDone:
        mStepSource.raise(true);
        break;
    case MugShotRenderTask::StepResult::Nothing:
        break;
    }
}

} // namespace Vornak::dov
