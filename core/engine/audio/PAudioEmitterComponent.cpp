/*
 * Gives an entity a voice by holding one event handle and passing play, stop and placement calls
 * on to it. A selection turns a name or index into a fresh handle, which the bank then fills. Two
 * things are kept apart throughout: the FMOD instance, given back by releaseHeldInstance, and the
 * handle object, freed by dropHandle only if m_ownsAudioEvent is set. Wherever both happen the
 * instance goes first, as it can be reached only through the handle. Selecting by name relies on
 * the bank's m_eventNames, so the bank should be registered before.
 */
#include "engine/audio/PAudioEmitterComponent.h"

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PComponentClassDescriptor.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PAudio {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_emitterDescriptor,
                        PComponentClassDescriptor<PAudioEmitterComponent, PComponent>("PAudioEmitterComponent"));

namespace {

// The name an emitter gives the only event of its bank when its own name is not in the bank.
constexpr const char* kOnlyEventName = "event";

// The index of the first entry equal to the name; -1 when none is.
int32_t findName(const PArray<PString>& names, const PString& name)
{
    // With duplicate names the first one wins. The position found is also the event's project
    // index.
    for (uint32_t i = 0; i < names.getCount(); ++i) {
        if (names[i] == name.getText())
            return int32_t(i);
    }
    return -1;
}

} // namespace

PAudioEmitterComponent::PAudioEmitterComponent() { initialiseBase(s_emitterDescriptor); }

PAudioEmitterComponent::~PAudioEmitterComponent()
{
    // A handle of its own is freed here, so its instance goes back first; a cluster's stays as it is.
    if (m_ownsAudioEvent)
        releaseHeldInstance();
    dropHandle();
}

// m_ownsAudioEvent is left at its default of false, so the handle is not deleted twice. The copy
// may use the shared handle only as long as the original keeps it.
PAudioEmitterComponent::PAudioEmitterComponent(const PAudioEmitterComponent& other)
    : PComponent(other), m_audioBank(other.m_audioBank), m_audioEvent(other.m_audioEvent),
      m_audioEventName(other.m_audioEventName), m_audioEventNameList(other.m_audioEventNameList)
{
}

PAudioEmitterComponent& PAudioEmitterComponent::operator=(const PAudioEmitterComponent& other)
{
    if (this == &other)
        return *this;
    // A handle that both sides share must survive the assignment. If this emitter owns handle A
    // and the other is a copy that also holds A, nothing is released and the ownership stays. If
    // the other holds B, A is given back and freed, and B is held without being owned.
    if (m_ownsAudioEvent && m_audioEvent != other.m_audioEvent) {
        releaseHeldInstance();
        dropHandle();
    }
    PComponent::operator=(other);
    m_audioBank = other.m_audioBank;
    // Has to run before m_audioEvent is overwritten, since it compares the old handle with the
    // incoming one.
    m_ownsAudioEvent = m_ownsAudioEvent && m_audioEvent == other.m_audioEvent;
    m_audioEvent = other.m_audioEvent;
    m_audioEventName = other.m_audioEventName;
    m_audioEventNameList = other.m_audioEventNameList;
    return *this;
}

// Common guard for the operations without arguments: the handle must exist and hold an instance
// before the member function is called on it.
PResult PAudioEmitterComponent::onHeldEvent(PResult (PAudioEvent::*operation)())
{
    if (!m_audioEvent || m_audioEvent->isEmpty())
        return PE_NOT_INITIALISED;
    return (m_audioEvent->*operation)();
}

PResult PAudioEmitterComponent::play() { return onHeldEvent(&PAudioEvent::play); }
PResult PAudioEmitterComponent::stop() { return onHeldEvent(&PAudioEvent::stop); }
PResult PAudioEmitterComponent::pause() { return onHeldEvent(&PAudioEvent::pause); }
PResult PAudioEmitterComponent::resume() { return onHeldEvent(&PAudioEvent::resume); }

PResult PAudioEmitterComponent::setVolume(float volume)
{
    if (!m_audioEvent || m_audioEvent->isEmpty())
        return PE_NOT_INITIALISED;
    return m_audioEvent->setVolume(volume);
}

bool PAudioEmitterComponent::isPlaying() const { return m_audioEvent && m_audioEvent->isPlaying(); }

PResult PAudioEmitterComponent::playOneShot()
{
    // An empty handle is let through here, unlike in play, because PAudioEvent::playOneShot has
    // its own answers for it.
    if (!m_audioEvent)
        return PE_NOT_INITIALISED;
    return m_audioEvent->playOneShot();
}

PResult PAudioEmitterComponent::update()
{
    // An empty handle is accepted, as it stores the position even without an instance.
    if (!m_audioEvent || !m_entity || !m_entity->getWorldMatrix())
        return PE_NOT_INITIALISED;
    const Vector3 position = m_entity->getWorldMatrix()->getMatrix().getTranslation();
    const Vector3 still(0.0f, 0.0f, 0.0f);
    // The handle keeps the placement and reports a refusal; the orientation stays.
    return m_audioEvent->set3DAttributes(&position, &still, nullptr);
}

void PAudioEmitterComponent::releaseHeldInstance()
{
    if (!m_audioEvent || m_audioEvent->isEmpty())
        return;
    // The stop has to come first: release lets a playing instance run to its end and empties the
    // handle, after which stop could no longer reach it.
    m_audioEvent->stop();
    m_audioEvent->release();
}

void PAudioEmitterComponent::dropHandle()
{
    // A handle from a cluster or from another emitter is only forgotten, not deleted.
    if (m_ownsAudioEvent)
        delete m_audioEvent;
    m_audioEvent = nullptr;
    m_ownsAudioEvent = false;
}

void PAudioEmitterComponent::releaseEvent()
{
    if (m_audioEvent) {
        releaseHeldInstance();
        // Matters for a handle that is not deleted below: with the name "", its playOneShot
        // answers PE_NOT_INITIALISED to whoever still holds it.
        m_audioEvent->m_eventName.set("");
    }
    dropHandle();
    m_audioEventName.set("");
}

PAudioEvent* PAudioEmitterComponent::takeNewHandle()
{
    // The old instance is given back even when the handle belongs to a cluster; only the deletion
    // depends on ownership.
    releaseHeldInstance();
    dropHandle();
    m_audioEvent = new PAudioEvent;
    m_ownsAudioEvent = m_audioEvent != nullptr;
    // Without a bank the emitter still ends up with the new empty handle, and the null only tells
    // the caller to skip the lookup.
    return m_audioBank ? m_audioEvent : nullptr;
}

// A failed lookup leaves the new handle empty.
void PAudioEmitterComponent::selectEventByIndex(int32_t index)
{
    if (PAudioEvent* handle = takeNewHandle())
        m_audioBank->getEventByIndex(index, *handle);
}

void PAudioEmitterComponent::selectEventByName(const char* name)
{
    if (PAudioEvent* handle = takeNewHandle())
        m_audioBank->getEventByName(name, *handle);
}

void PAudioEmitterComponent::selectEvent()
{
    if (!m_audioBank)
        return;
    // With the names "door" and "bell", the name "bell" gives index 1. An unknown name in a bank
    // with the single event "door" becomes "event" and gives index 0. An unknown name among
    // several events releases the held event and clears the name.
    int32_t index = findName(m_audioBank->m_eventNames, m_audioEventName);
    if (index < 0) {
        if (m_audioBank->getNumEvents() != 1) {
            releaseEvent();
            return;
        }
        m_audioEventName.set(kOnlyEventName);
        index = 0;
    }
    selectEventByIndex(index);
}

void PAudioEmitterComponent::rebuildEventNameList()
{
    m_audioEventNameList.destroy();
    if (!m_audioBank) {
        m_audioEventName.set("");
        return;
    }
    const PArray<PString>& names = m_audioBank->m_eventNames;
    // One entry more than the bank has names, for the empty choice at the front. Event index i is
    // therefore found at i + 1: two events make three entries.
    if (m_audioEventNameList.resize(names.getCount() + 1) != PE_OK)
        return;
    m_audioEventNameList[0].set("");
    for (uint32_t i = 0; i < names.getCount(); ++i)
        m_audioEventNameList[i + 1] = names[i];
}

void PAudioEmitterComponent::refresh()
{
    rebuildEventNameList();
    if (m_audioEvent)
        releaseEvent();
    selectEvent();
}

// m_ownsAudioEvent is deliberately not among the bound members: a handle that arrives through the
// reflected m_audioEvent leaves the flag false, so the emitter does not delete it.
void PAudioEmitterComponent::reflectRegister()
{
    using E = PAudioEmitterComponent;
    PClassDescriptor& descriptor = s_emitterDescriptor;
    constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
    getClassDescriptorFor<PComponent>().registerClass();
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_audioBank", &E::m_audioBank>(descriptor, kReadOnly);
    bindMember<"m_audioEvent", &E::m_audioEvent>(descriptor, kReadOnly);
    bindMember<"m_audioEventName", &E::m_audioEventName>(descriptor, kReadOnly);
    bindMember<"m_audioEventNameList", &E::m_audioEventNameList>(descriptor, kReadOnly);
    bindMethod<"setAudioBank", &E::setAudioBank>(descriptor);
    bindMethod<"getAudioBank", &E::getAudioBank>(descriptor);
    bindMethod<"getEvent", &E::getEvent>(descriptor);
    bindMethod<"play", &E::play>(descriptor);
    bindMethod<"playOneShot", &E::playOneShot>(descriptor);
    bindMethod<"stop", &E::stop>(descriptor);
    bindMethod<"pause", &E::pause>(descriptor);
    bindMethod<"resume", &E::resume>(descriptor);
    bindMethod<"isPlaying", &E::isPlaying>(descriptor);
}

} // namespace Plinth::PAudio
