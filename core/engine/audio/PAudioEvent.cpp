/*
 * Wraps one FMOD event instance and turns FMOD's answers into engine results. A bank lookup fills
 * the handle through assignEvent; the controls then work on m_event until release or playOneShot
 * gives the instance back and sets it to null. The name and placement are kept in the handle
 * itself and outlast the instance. Most calls on an empty handle answer PE_NOT_INITIALISED, while
 * set3DAttributes still stores its values and the queries answer false, 0 or null.
 */
#include "engine/audio/PAudioEvent.h"

#include "engine/audio/PAudioFmod_local.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth::PAudio {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_eventBaseDescriptor, PCompiledClassDescriptor<PAudioEventBase>("PAudioEventBase"));
PLINTH_CLASS_DESCRIPTOR(s_eventFmodDescriptor,
                        PCompiledClassDescriptor<PAudioEventFMOD, PAudioEventBase>("PAudioEventFMOD"));
PLINTH_CLASS_DESCRIPTOR(s_eventDescriptor, PCompiledClassDescriptor<PAudioEvent, PAudioEventFMOD>("PAudioEvent"));

namespace {


// A stolen instance is the wrong handle's; everything else is a plain refusal.
PResult toEventResult(FMOD_RESULT result)
{
    return result == FMOD_ERR_EVENT_STOLEN ? PE_WRONG_TYPE : toResult(result);
}

// The instance is given back (or already was); a playing one plays to its end.
bool releaseInstance(FMOD::Event* event)
{
    const FMOD_RESULT result = event->release(false, true);
    return result == FMOD_OK || result == FMOD_ERR_EVENT_RELEASED;
}

} // namespace

PResult PAudioEvent::assignEvent(FMOD::Event* event)
{
    // Replaces the pointer without giving back an instance already held, so the handle should be
    // empty, as the emitter's new handles are. The event must not be null; lookupResult calls this
    // only after FMOD_OK.
    m_event = event;
    event->getParentGroup(&m_parentGroup);
    char* name = nullptr;
    // If the information cannot be read, the handle keeps the name it had and the assignment still
    // succeeds.
    if (event->getInfo(nullptr, &name, nullptr) == FMOD_OK)
        m_eventName.set(name);
    return PE_OK;
}

PResult PAudioEvent::play()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    return toEventResult(m_event->start());
}

PResult PAudioEvent::stop()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    // The false lets the event fade out as designed; kill passes true to cut it off at once.
    return toEventResult(m_event->stop(false));
}

PResult PAudioEvent::kill()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    return toEventResult(m_event->stop(true));
}

PResult PAudioEvent::pause()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    return toEventResult(m_event->setPaused(true));
}

PResult PAudioEvent::resume()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    return toEventResult(m_event->setPaused(false));
}

PResult PAudioEvent::release()
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    // On failure m_event is kept, so the instance is not lost and the release can be tried again.
    if (!releaseInstance(m_event))
        return PE_UNKNOWN_ERROR;
    m_event = nullptr;
    return PE_OK;
}

PResult PAudioEvent::setVolume(float volume)
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    return toResult(m_event->setVolume(volume));
}

PResult PAudioEvent::set3DAttributes(const Vector3* position, const Vector3* velocity, const Vector3* orientation)
{
    // A null argument means that value stays as it is, both in the handle and in FMOD. The emitter
    // passes position and velocity but no orientation, so given[0] and given[1] point into values
    // and given[2] stays null.
    FMOD_VECTOR values[3] = {};
    const FMOD_VECTOR* given[3] = {};
    Vector3* stored[3] = {&m_position, &m_velocity, &m_orientation};
    const Vector3* arguments[3] = {position, velocity, orientation};
    for (int i = 0; i < 3; ++i) {
        if (!arguments[i])
            continue;
        *stored[i] = *arguments[i];
        values[i] = {arguments[i]->getX(), arguments[i]->getY(), arguments[i]->getZ()};
        given[i] = &values[i];
    }
    // The values are already stored at this point, so placing an empty handle counts as success.
    // assignEvent does not send them on, so an instance taken later is placed by the next call.
    if (!m_event)
        return PE_OK;
    // A refusal is only reported, so a caller that places its event every frame does not have to
    // handle it.
    if (const FMOD_RESULT result = m_event->set3DAttributes(given[0], given[1], given[2]))
        PError::report(PChannel::Warning, "Error %d calling set3DAttributes on audio event\n", int(result));
    return PE_OK;
}

PResult PAudioEvent::playOneShot()
{
    // An emitter that let its event go leaves the allocated empty name; a handle never filled has none.
    if (m_eventName.getText() && m_eventName == "")
        return PE_NOT_INITIALISED;
    if (!m_event)
        return PE_OK;
    // Started before it is given back, and not stopped, so the sound plays to its end on its own.
    // Once the handle is empty, stop and setVolume can no longer reach that sound.
    m_event->start();
    if (releaseInstance(m_event))
        m_event = nullptr;
    return PE_OK;
}

bool PAudioEvent::isPlaying() const
{
    FMOD_EVENT_STATE state = 0;
    // The state is a set of flags, so the playing bit is tested by itself and not by comparing the
    // whole value.
    return m_event && m_event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING);
}

PResult PAudioEvent::setParameter(const char* name, float value)
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    FMOD::EventParameter* parameter = nullptr;
    // An unknown name is reported as a warning here. hasParameter makes the same lookup silently
    // and can be asked first.
    if (const FMOD_RESULT result = m_event->getParameter(name, &parameter)) {
        PError::report(PChannel::Warning, "[FMOD] Failed to set parameter because %d\n", int(result));
        return PE_UNKNOWN_ERROR;
    }
    parameter->setValue(value);
    return PE_OK;
}

PResult PAudioEvent::setParameterByIndex(int32_t index, float value)
{
    if (!m_event)
        return PE_NOT_INITIALISED;
    FMOD::EventParameter* parameter = nullptr;
    if (m_event->getParameterByIndex(index, &parameter) != FMOD_OK)
        return PE_UNKNOWN_ERROR;
    parameter->setValue(value);
    return PE_OK;
}

bool PAudioEvent::hasParameter(const char* name) const
{
    FMOD::EventParameter* parameter = nullptr;
    return m_event && m_event->getParameter(name, &parameter) == FMOD_OK;
}

int32_t PAudioEvent::getNumParameters() const
{
    int count = 0;
    // A failed query also answers 0, just like an event without parameters.
    if (!m_event || m_event->getNumParameters(&count) != FMOD_OK)
        return 0;
    return count;
}

bool PAudioEvent::is3D() const
{
    int mode = 0;
    // A missing instance or a failed query answers false, the same as for a 2D event.
    return m_event && m_event->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode, false) == FMOD_OK && mode == int(FMOD_3D);
}

const char* PAudioEvent::getName()
{
    char* name = nullptr;
    if (!m_event || m_event->getInfo(nullptr, &name, nullptr) != FMOD_OK)
        return nullptr;
    // Refreshes the stored name from the instance and returns the handle's own text, so the
    // pointer should not be kept beyond the next change of m_eventName. An empty handle answers
    // null even if it still stores a name.
    m_eventName.set(name);
    return m_eventName.getText();
}

// resume and playOneShot are not bound here; scripts reach them through the emitter component,
// which binds both.
void PAudioEvent::reflectRegister()
{
    PClassDescriptor& descriptor = s_eventDescriptor;
    bindMethod<"release", &PAudioEvent::release>(descriptor);
    bindMethod<"play", &PAudioEvent::play>(descriptor);
    bindMethod<"stop", &PAudioEvent::stop>(descriptor);
    bindMethod<"kill", &PAudioEvent::kill>(descriptor);
    bindMethod<"pause", &PAudioEvent::pause>(descriptor);
    bindMethod<"setVolume", &PAudioEvent::setVolume>(descriptor);
    bindMethod<"set3DAttributes", &PAudioEvent::set3DAttributes>(descriptor);
}

} // namespace Plinth::PAudio
