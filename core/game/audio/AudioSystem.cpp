/*
 * Connects loaded clusters, the game's sound shortcuts and the frame loop to the audio layer.
 * registerBanks adds one wrapper to mBanks for a cluster with a project, and the lookups read that
 * list by position, so they find nothing until a project is registered. The shortcuts build on
 * those lookups with a temporary handle. A failed initialise sets mSilent, which makes updateFrame
 * return at once but does not stop registration or lookups.
 */
#include "game/audio/AudioSystem.h"

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEmitterComponent.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioListenerComponent.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "game/ObjectIterators.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/AudioBank.h"
#include "game/audio/AudioLayer.h"

using Plinth::PResult;
using Plinth::PAudio::PAudioBank;
using Plinth::PAudio::PAudioBankFileType;
using Vectormath::Scalar::Aos::Matrix4;

namespace Vornak::Audio {

namespace {

// The casts are unchecked, so the object has to be an AudibleComponent.
Game::AudibleComponent& audibleOf(Plinth::PBase& object)
{
    return static_cast<Game::AudibleComponent&>(static_cast<Plinth::PComponent&>(object));
}

// A handle of the shortcut's own: whatever it holds goes back when the shortcut ends.
struct ScopedEvent {
    ~ScopedEvent() { event.release(); }
    Plinth::PAudio::PAudioEvent event;
};

// Starts the event unless it is positioned in 3-D, which is stopped instead.
void toggle(Plinth::PAudio::PAudioEvent& event)
{
    // Tests the event's 3-D mode and not whether it plays, so toggling a 2-D event twice starts it
    // twice.
    if (isEventRunning(event))
        event.stop();
    else
        event.play();
}

} // namespace

PResult AudioSystem::initialise()
{
    // The qualifier matters: a bare initialise() here would name this member and recurse.
    if (const PResult result = Audio::initialise(); result != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "[AUDIO] Audio failed to start with error %s: the game runs silent\n",
                               Plinth::PError::getErrorString(result));
        mSilent = true;
    }
    return Plinth::PE_OK;
}

void AudioSystem::attach(Plinth::PBase& audible) { audibleOf(audible).setAudioSystem(this); }

void AudioSystem::detach(Plinth::PBase& audible) { audibleOf(audible).setAudioSystem(nullptr); }

PResult AudioSystem::registerBanks(Plinth::PCluster& cluster)
{
    PAudioBank* project = nullptr;
    // Streamed banks are collected first because one can precede the project in the cluster; they
    // are wired after the scan.
    Plinth::PArray<PAudioBank*> streamed;
    bool soundBanks = false;
    for (Plinth::PCluster::ObjectIteratorBase it(cluster, Plinth::getClassDescriptorFor<PAudioBank>()); it.getObject();
         it.next()) {
        auto& bank = *static_cast<PAudioBank*>(static_cast<Plinth::PBase*>(it.getObject()));
        switch (PAudioBankFileType(bank.getFileType())) {
        case PAudioBankFileType::EventProject:
            // A second project ends the scan before anything is allocated or wired, so mBanks is
            // unchanged.
            if (project)
                return Plinth::PE_ALREADY_SET;
            project = &bank;
            break;
        case PAudioBankFileType::SoundBank:
            soundBanks = true;
            break;
        case PAudioBankFileType::StreamedSoundBank:
            if (const PResult result = streamed.append(&bank); result != Plinth::PE_OK)
                return result;
            break;
        default:
            Plinth::PError::report(Plinth::PChannel::Error, "[AUDIO] Found unknown bank of name: %s\n",
                                   bank.getName() ? bank.getName() : "");
            break;
        }
    }
    // The condition covers the whole || expression: two streamed banks alone give PE_CORRUPT_DATA,
    // while a cluster with only unknown banks gives PE_OK.
    if (!project)
        return soundBanks || streamed.getCount() ? Plinth::PE_CORRUPT_DATA : Plinth::PE_OK;

    Plinth::PInstanceList* list = cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<AudioBank>(), 0);
    if (!list)
        return Plinth::PE_OUT_OF_MEMORY;
    // Built in place in the cluster's storage, so mBanks holds a pointer it must not delete.
    auto* wrapper = new (list->m_firstObject) AudioBank(project);
    if (const PResult result = mBanks.append(wrapper); result != Plinth::PE_OK)
        return result;
    for (uint32_t i = 0; i < streamed.getCount(); ++i) {
        if (const PResult result = streamed[i]->setEventBank(project); result != Plinth::PE_OK)
            Plinth::PError::report(Plinth::PChannel::Error, "Error %d setting event bank\n", int32_t(result));
    }
    return Plinth::PE_OK;
}

PResult AudioSystem::getEventFromBank(int32_t index, uint32_t bankPosition, PAudioEvent& event) const
{
    // Null for a position past the list: with one project registered, position 1 is already out of
    // range.
    const AudioBank* bank = getBank(bankPosition);
    return bank ? bank->getEventByIndex(index, event) : Plinth::PE_INSUFFICIENT_DATA;
}

PResult AudioSystem::getEventByName(const char* name, PAudioEvent& event) const
{
    const AudioBank* bank = getBank(0);
    return bank ? bank->getEventByName(name, event) : Plinth::PE_INSUFFICIENT_DATA;
}

bool AudioSystem::toggleEventByIndex(int32_t index)
{
    ScopedEvent scoped;
    // An empty handle counts as a miss even when the lookup answered PE_OK.
    if (getEventByIndex(index, scoped.event) != Plinth::PE_OK || scoped.event.isEmpty())
        return false;
    toggle(scoped.event);
    return true;
}

bool AudioSystem::toggleEventByIndex(int32_t index, const char* parameter, float value)
{
    ScopedEvent scoped;
    if (getEventByIndex(index, scoped.event) != Plinth::PE_OK || scoped.event.isEmpty())
        return false;
    // A 3-D event is stopped with its parameter left alone. For the others a failed setParameter
    // starts nothing, yet the answer is still true, since it speaks only for the lookup.
    if (isEventRunning(scoped.event))
        scoped.event.stop();
    else if (scoped.event.setParameter(parameter, value) == Plinth::PE_OK)
        scoped.event.play();
    return true;
}

bool AudioSystem::playEventAt(int32_t index, const Vector3& position)
{
    ScopedEvent scoped;
    if (getEventByIndex(index, scoped.event) != Plinth::PE_OK || scoped.event.isEmpty())
        return false;
    // Placed before play, so that the sound starts at the position. The result is not checked: the
    // start follows whatever it answers.
    scoped.event.set3DAttributes(&position, nullptr, nullptr);
    scoped.event.play();
    return true;
}

bool AudioSystem::playEventAt(int32_t index, const Vector3& position, const char* parameter, float value)
{
    ScopedEvent scoped;
    if (getEventByIndex(index, scoped.event) != Plinth::PE_OK || scoped.event.isEmpty())
        return false;
    scoped.event.set3DAttributes(&position, nullptr, nullptr);
    if (scoped.event.setParameter(parameter, value) == Plinth::PE_OK)
        scoped.event.play();
    return true;
}

void AudioSystem::updateFrame(const Plinth::PWorld& world, const Plinth::PCameraProjection* camera)
{
    if (mSilent)
        return;
    // Components without an entity or matrix simply stay where they are.
    for (Game::WorldObjectIterator<Plinth::PAudio::PAudioEmitterComponent> emitter(world); emitter; emitter.next())
        emitter->update();
    for (Game::WorldObjectIterator<Plinth::PAudio::PAudioListenerComponent> listener(world); listener; listener.next())
        listener->update();
    // Comes after the listener components, so the camera has the last word on listener 0's
    // position and facing.
    if (camera)
        placeListenerAtCamera(*camera);
    // Runs last, so that the interface works on this frame's placements.
    update();
}

void placeListenerAtCamera(const Plinth::PCameraProjection& camera)
{
    // The view matrix maps world to camera, so its inverse gives the camera's placement when no
    // world matrix is attached.
    const Matrix4 placement = camera.m_localToWorldMatrix ? camera.m_localToWorldMatrix->getMatrix4()
                                                          : inverse(camera.m_viewMatrix.toMatrix4());
    const Vector3 position = placement.getTranslation();
    // A Z axis of (0, 0, 1) gives a forward of (0, 0, -1).
    const Vector3 forward = -placement.getCol(2).getXYZ();
    const Vector3 up = placement.getCol(1).getXYZ();
    setListenerAttributes(&position, nullptr, &forward, &up, 0);
}

void AudioSystem::shutdown()
{
    Audio::shutdown();
    // Drops the pointers only; the wrappers live in their clusters.
    mBanks.resize(0);
}

} // namespace Vornak::Audio
