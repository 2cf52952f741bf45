/*
 * Keeps one process-wide manager pointer, not owned here, through which the slots spawn and
 * release; while it is null, spawns leave slots empty and releases merely forget the effect.
 */
#include "game/characters/face/EffectTriple.h"

namespace Vornak::dov {

namespace {
EffectManager* sManager = nullptr;
}

void EffectManager::install(EffectManager* manager) { sManager = manager; }

EffectManager* EffectManager::installed() { return sManager; }

namespace {
void giveBack(EffectInstance*& effect)
{
    if (effect && sManager)
        sManager->release(*effect);
    effect = nullptr;
}
} // namespace

void EffectTriple::release()
{
    for (EffectInstance*& effect : mSlots)
        giveBack(effect);
}

void EffectTriple::spawn(size_t slot, std::string_view asset, Plinth::PWorldMatrix& attachment)
{
    // The old effect goes back first, so a failed spawn leaves the slot empty.
    giveBack(mSlots[slot]);
    mSlots[slot] = sManager ? sManager->spawn(asset, attachment) : nullptr;
}

} // namespace Vornak::dov
