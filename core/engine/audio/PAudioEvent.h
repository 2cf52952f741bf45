#pragma once
// A handle on one instance of an event of a registered event bank: play, stop, kill, pause and
// resume, volume, 3-D placement, parameters and release. The handle remembers the 3-D attributes
// it was last given, also while it holds no event. Destroying or refilling a handle does not give
// its instance back: release (or playOneShot) does. Main thread only.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace FMOD {
class Event;
class EventGroup;
} // namespace FMOD

namespace Plinth::PAudio {

class PAudioEventBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioEventBase);
};

class PAudioEventFMOD : public PAudioEventBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioEventFMOD);

    // Null: the handle holds no event.
    FMOD::Event* m_event = nullptr;
    FMOD::EventGroup* m_parentGroup = nullptr;
    // Read from the library when the handle is filled; "" once an emitter has let the event go.
    PString m_eventName;
    Vectormath::Scalar::Aos::Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_velocity{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_orientation{0.0f, 0.0f, 1.0f};
};

class PAudioEvent : public PAudioEventFMOD {
public:
    PLINTH_REFLECTED_CLASS(PAudioEvent);

    // Takes the event (the previous one is not released), its group and its name.
    PResult assignEvent(FMOD::Event* event);

    // Without an event PE_NOT_INITIALISED; an instance the library has handed to another handle
    // gives PE_WRONG_TYPE, any other refusal PE_UNKNOWN_ERROR.
    PResult play();
    // Ends the event its normal way (fading out).
    PResult stop();
    // Cuts the event off at once.
    PResult kill();
    PResult pause();
    PResult resume();
    // Gives the instance back (a playing one plays to its end); the handle becomes empty. A refusal
    // (PE_UNKNOWN_ERROR) keeps the event for a later try.
    PResult release();
    // PE_UNKNOWN_ERROR for any refusal. The volume is not stored.
    PResult setVolume(float volume);
    // Stores each non-null vector and hands them to the event (null ones keep theirs); a refusal is
    // reported. Always PE_OK.
    PResult set3DAttributes(const Vectormath::Scalar::Aos::Vector3* position,
                            const Vectormath::Scalar::Aos::Vector3* velocity,
                            const Vectormath::Scalar::Aos::Vector3* orientation);
    // Starts the event and gives the instance back at once, to play to its end. PE_NOT_INITIALISED
    // for a handle whose event an emitter let go (name ""); PE_OK, nothing started, without an event.
    PResult playOneShot();

    bool isPlaying() const;
    bool isEmpty() const { return m_event == nullptr; }
    // PE_UNKNOWN_ERROR, reported, for a name the event lacks.
    PResult setParameter(const char* name, float value);
    PResult setParameterByIndex(int32_t index, float value);
    bool hasParameter(const char* name) const;
    // 0 without an event.
    int32_t getNumParameters() const;
    // Whether the event is positioned in 3-D; false without an event.
    bool is3D() const;
    // The name the library reports, kept in m_eventName; null without an event.
    const char* getName();

    static void reflectRegister();
};

} // namespace Plinth::PAudio
