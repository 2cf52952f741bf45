/*
 * Runs a chain of one-shot timers: initialise reads the settings and arms the first wait, and each
 * fire plays its effect and sound and then arms the next. The settings are read once, while the
 * entity's placement is taken anew at each fire. Releasing the emitter breaks the chain.
 */
#include "game/presentation/effects/PeriodicEffectEmitter.h"

#include "engine/audio/PAudioEvent.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/EntityMembers.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/match/setup/MatchHost.h"
#include "game/presentation/CrowdCounters.h"
#include "game/presentation/effects/StadiumEffects.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPeriodicEffectEmitterClass,
                        Plinth::PCompiledClassDescriptor<PeriodicEffectEmitter, Game::SimulationLogic>(
                            "PeriodicEffectEmitter"));

void PeriodicEffectEmitter::initialise()
{
    Game::SimulationComponent& owner = *getOwner();
    Plinth::PString templateName;
    // Without an entity or a cluster the defaults stand, with both delays 0 and no names, and the
    // chain still starts.
    if (const Plinth::PEntity* entity = owner.getEntity(); entity && owner.getCluster()) {
        const Plinth::PCluster& cluster = *owner.getCluster();
        Game::readEntityMember(cluster, *entity, "AudioEvent", mAudioEventName);
        Game::readEntityMember(cluster, *entity, "VfxTemplate", templateName);
        Game::readEntityMember(cluster, *entity, "MinDelay", mMinDelay_s);
        Game::readEntityMember(cluster, *entity, "MaxDelay", mMaxDelay_s);
    }
    // Kept as a bare pointer, so the template must outlive the emitter.
    mVfxTemplate = findStadiumEffect("PeriodicEffectEmitter", templateName);
    // Comes after the reads, because the first wait already uses both delays.
    scheduleFire();
}

void PeriodicEffectEmitter::release()
{
    // The timer lists hold the fire's connection as this handle does: both must let it go.
    getOwner()->disconnectTick(&PeriodicEffectEmitter::fire, this);
    mPendingFire.reset();
}

void PeriodicEffectEmitter::scheduleFire()
{
    // The state word's hash, then the advance.
    RandomState& state = getStadiumEffectsRandomState();
    // A counter at 0 hashes 0 and leaves 1 for the next draw, whichever prop makes it.
    const float r = crowdFraction(counterHash(state.mCounter++));
    // With delays of 5 and 10 s, an r of 0.5 waits 5 + 0.5 * 5 = 7.5 s.
    mPendingFire = getOwner()->connectOnce(mMinDelay_s + r * (mMaxDelay_s - mMinDelay_s),
                                           &PeriodicEffectEmitter::fire, this, true);
}

void PeriodicEffectEmitter::fire(float)
{
    const Plinth::PEntity* entity = getOwner()->getEntity();
    const Plinth::PWorldMatrix* world = entity ? entity->getWorldMatrix() : nullptr;
    // Without a world matrix the effect and sound play at the world's origin.
    const Vectormath::Scalar::Aos::Matrix4 placement =
        world ? world->getMatrix4() : Vectormath::Scalar::Aos::Matrix4::identity();
    const Vectormath::Scalar::Aos::Vector3 position = placement.getTranslation();
    // Standing where the entity is, along its z axis: a one-shot is never held, so it must not
    // follow a matrix that goes with the level.
    if (Graphics::VfxManager* effects = getMatchEffects(); effects && mVfxTemplate)
        effects->spawnAt(mVfxTemplate, position, placement.getCol(2).getXYZ());
    Audio::AudioSystem* audio = getMatchAudio();
    Plinth::PAudio::PAudioEvent sound;
    const char* name = mAudioEventName.getText();
    if (audio && name && *name && audio->getEventByName(name, sound) == Plinth::PE_OK && !sound.isEmpty()) {
        // Placed before it starts, so the sound is never heard from elsewhere.
        sound.set3DAttributes(&position, nullptr, nullptr);
        sound.play();
    }
    sound.release();
    // Outside every condition, so a missing effect or sound cannot end the chain.
    scheduleFire();
}

} // namespace Vornak::dov
