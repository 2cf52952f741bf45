/*
 * Starts an entity's sound once and, for a dynamic emitter, keeps it at the entity by a tick
 * connection. initialise fetches and places the event before playing it, update moves it, and
 * release takes the tick away before the event goes. mLastPosition links them: it is the start of
 * the next distance measured and the position used when the entity has none.
 */
#include "game/presentation/AudioEmitter.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/EntityMembers.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/AudioSystem.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAudioEmitterClass,
                        Plinth::PCompiledClassDescriptor<AudioEmitter, Game::SimulationLogic>("AudioEmitter"));

namespace {

constexpr const char* kVelocityParameter = "Velocity";

} // namespace

AudioEmitter::Vector3 AudioEmitter::entityPosition() const
{
    const Plinth::PEntity* entity = getOwner()->getEntity();
    const Plinth::PWorldMatrix* matrix = entity ? entity->getWorldMatrix() : nullptr;
    // Without a matrix the last position stands in, so the sound stays put and its speed comes out
    // as 0.
    return matrix ? matrix->getMatrix4().getTranslation() : mLastPosition;
}

void AudioEmitter::initialise()
{
    Game::SimulationComponent& owner = *getOwner();
    const Plinth::PEntity* entity = owner.getEntity();
    Plinth::PString name;
    bool dynamic = false;
    if (!entity || !owner.getCluster() || !Game::readEntityMember(*owner.getCluster(), *entity, "Event", name))
        return;
    Game::readEntityMember(*owner.getCluster(), *entity, "Dynamic", dynamic);

    const Game::AudibleComponent* audible = Game::findComponent<Game::AudibleComponent>(*entity);
    Audio::AudioSystem* audio = audible ? audible->getAudioSystem() : nullptr;
    // A failure is only reported: the calls below still run on mEvent. The empty text keeps a null
    // pointer out of the %s.
    if (!audio || audio->getEventByName(name.getText(), mEvent) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "[AUDIO] Failed to create event for : %s\n",
                               name.getText() ? name.getText() : "");
    mHasVelocityParameter = mEvent.hasParameter(kVelocityParameter);
    // Set before the first update, which would otherwise measure its distance from the origin.
    mLastPosition = entityPosition();
    mEvent.set3DAttributes(&mLastPosition, nullptr, nullptr);
    mEvent.play();
    if (dynamic)
        owner.connectEveryTick(&AudioEmitter::update, this);
}

void AudioEmitter::update(float dt)
{
    const Vector3 position = entityPosition();
    mEvent.set3DAttributes(&position, nullptr, nullptr);
    // Moving 0.5 units in 0.02 s gives 25. A dt of 0 would divide by zero, so the parameter then
    // keeps its value while the position is still passed on.
    if (dt > 0.0f && mHasVelocityParameter)
        mEvent.setParameter(kVelocityParameter, length(position - mLastPosition) / dt);
    mLastPosition = position;
}

void AudioEmitter::release()
{
    getOwner()->disconnectTick(&AudioEmitter::update, this);
    mEvent.stop();
    mEvent.release();
}

} // namespace Vornak::dov
