/*
 * Each call that plays or ends an effect asks for the match's effect manager afresh and keeps no
 * state here, so the caller's handle is the one record of a held effect.
 */
#include "game/match/setup/MatchEffects.h"

#include "game/graphics/vfx/VfxManager.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

const Graphics::VfxTemplate* findMatchEffect(const char* name) { return Graphics::VfxManager::findTemplate(name); }

Graphics::VfxInstance* spawnMatchEffect(const Graphics::VfxTemplate* effect, const Plinth::PMatrix4x3& follow)
{
    Graphics::VfxManager* manager = getMatchEffects();
    return manager && effect ? manager->spawn(effect, &follow) : nullptr;
}

// The limit applies to the squared length, so a direction shorter than 0.0001 counts as none.
void spawnMatchEffectAt(const Graphics::VfxTemplate* effect, const Vectormath::Scalar::Aos::Vector3& position,
                        const Vectormath::Scalar::Aos::Vector3& direction)
{
    // A direction too short to turn along stands the effect upright.
    const bool upright = Vectormath::Scalar::Aos::lengthSqr(direction) < 1e-8f;
    if (Graphics::VfxManager* manager = getMatchEffects(); manager && effect)
        manager->spawnAt(effect, position, upright ? Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 1.0f) : direction);
}

void releaseMatchEffect(Graphics::VfxInstance*& effect)
{
    if (Graphics::VfxManager* manager = getMatchEffects(); manager && effect)
        manager->release(effect);
    // The handle is cleared even when there is no manager, so a second release or kill through it
    // does nothing.
    effect = nullptr;
}

void killMatchEffect(Graphics::VfxInstance*& effect)
{
    if (Graphics::VfxManager* manager = getMatchEffects(); manager && effect)
        manager->kill(effect);
    effect = nullptr;
}

} // namespace Vornak::dov
