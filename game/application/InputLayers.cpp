/*
 * Keeps a stack of open layers and works out what depends on it afresh after each change. Pushing
 * and removing edit the stack first, then hold or release the world's input components, then bring
 * the sound in line. The update repeats the input half alone, because components can join the
 * world while the stack stays as it is.
 */
#include "game/application/InputLayers.h"

#include <algorithm>

#include "engine/core/world/PEntity.h"
#include "game/ObjectIterators.h"
#include "game/audio/AudioLayer.h"
#include "game/input/InputComponent.h"
#include "game/input/InputService.h"
#include "game/presentation/VolumeTable.h"

namespace Vornak::dov {

Game::InputLayerHandle InputLayers::pushLayer(const Plinth::PEntity* owner, int32_t kind)
{
    // Steps over the value that stands for no layer when the counter comes round to it.
    if (++mLastHandle == Game::kNoInputLayer)
        ++mLastHandle;
    pushInputLayer({mLastHandle, owner, kind});
    handOver();
    applyAudioRules();
    return mLastHandle;
}

void InputLayers::removeLayer(Game::InputLayerHandle handle)
{
    // The layer may lie anywhere in the stack, not just on top; an unknown handle changes nothing.
    const auto layer =
        std::find_if(mLayers.begin(), mLayers.end(), [handle](const Layer& each) { return each.mHandle == handle; });
    if (layer == mLayers.end())
        return;
    mLayers.erase(layer);
    handOver();
    applyAudioRules();
}

void InputLayers::pushCursorMode(uint32_t mode) { mInput.pushCursorMode(mode); }

void InputLayers::popCursorMode() { mInput.popCursorMode(); }

void InputLayers::update()
{
    if (!mLayers.empty())
        handOver();
}

uint32_t InputLayers::getOpenLayerCount(int32_t kind) const
{
    return uint32_t(std::count_if(mLayers.begin(), mLayers.end(), [kind](const Layer& layer) { return layer.mKind == kind; }));
}

void InputLayers::handOver()
{
    const bool open = !mLayers.empty();
    const Plinth::PEntity* top = open ? mLayers.back().mOwner : nullptr;
    // A top layer with a null owner holds every component. With no layer open, the same loop
    // releases them all.
    for (Game::WorldObjectIterator<Game::InputComponent> input(mWorld); input; input.next())
        input->setHeldByLayer(open && (!top || input->getEntity() != top));
}

void InputLayers::applyAudioRules()
{
    // Kind 0 is never counted.
    for (uint32_t kind = 1; kind < VolumeTable::kLayerKindCount; ++kind)
        mVolumes.setOpenLayerCount(kind, int32_t(getOpenLayerCount(int32_t(kind))));
    for (uint32_t category = 0; category < VolumeTable::kCategoryCount; ++category) {
        bool paused = false;
        // One pausing kind is enough: if open kinds 1 and 2 both pause a category, closing kind 1
        // leaves it paused.
        for (uint32_t kind = 1; kind < VolumeTable::kLayerKindCount; ++kind)
            paused |= getOpenLayerCount(int32_t(kind)) > 0 &&
                      VolumeTable::getRule(kind, category) == VolumeTable::kRulePause;
        const int32_t id = mVolumes.getCategory(category).mId;
        if (Audio::getCategoryPaused(id) != paused)
            Audio::setCategoryPaused(paused, id);
    }
    mVolumes.applyAll();
}

} // namespace Vornak::dov
