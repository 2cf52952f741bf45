#pragma once
// The one audio interface of the process: owns the sound library's event system, installs the
// memory routines it allocates with, runs its start-up, is updated once a frame, places the 3-D
// listeners and offers reverb and category control. Banks, events and components reach the library
// only through GetInstance. Main thread only. Every call but initialize and shutdown answers
// PE_NOT_INITIALISED (getters false or 0) while no event system exists.
#include "engine/audio/PAudioMemoryCallbacks.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace FMOD {
class EventSystem;
}

namespace Plinth::PAudio {

// The platform-neutral root.
class PAudioInterfaceBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioInterfaceBase);
};

class PAudioInterfaceFMOD : public PAudioInterfaceBase {
public:
    PLINTH_REFLECTED_CLASS(PAudioInterfaceFMOD);

    // Null until the start-up creates it and again after shutdown.
    FMOD::EventSystem* m_eventSystem = nullptr;
    // The folder handed to initialize; stream files are found inside it, so it ends with a separator.
    PString m_mediaPath;
};

class PAudioInterface : public PAudioInterfaceFMOD {
public:
    PLINTH_REFLECTED_CLASS(PAudioInterface);

    PAudioInterface() = default;
    // Shuts the library down.
    ~PAudioInterface();
    // A copy would shut the one event system down when it goes.
    PAudioInterface(const PAudioInterface&) = delete;
    PAudioInterface& operator=(const PAudioInterface&) = delete;

    static PAudioInterface& GetInstance();

    // Null callbacks use the engine-heap routines of defaultCallbacks(). PE_UNKNOWN_ERROR when the
    // library refuses the routines (nothing else changes) or any start-up step fails; a start that
    // failed after the event system was made keeps it, for shutdown to release.
    PResult initialize(const char* mediaPath, const PAudioMemoryCallbacks* callbacks);
    PResult initialize(const PAudioMemoryCallbacks& callbacks, const char* mediaPath);
    // Releases every sound the banks made, then the event system; PE_OK at once without one.
    // PE_UNKNOWN_ERROR keeps the event system.
    PResult shutdown();
    bool isInitialised() const { return m_eventSystem != nullptr; }

    PResult update();
    PResult setNumListeners(int32_t count);
    // A null vector keeps that attribute of the listener.
    PResult setListener3DAttributes(const Vectormath::Scalar::Aos::Vector3* position,
                                    const Vectormath::Scalar::Aos::Vector3* velocity,
                                    const Vectormath::Scalar::Aos::Vector3* forward,
                                    const Vectormath::Scalar::Aos::Vector3* up, int32_t listener);
    // PE_NOT_FOUND for a preset the library lacks.
    PResult setReverbPreset(int32_t presetIndex);
    // A null name turns the main reverb off (the ambient one stays).
    PResult setAmbientReverbPreset(const char* presetName);
    // False or 0 when the category cannot be found.
    bool getCategoryPaused(int32_t categoryIndex) const;
    float getCategoryVolume(int32_t categoryIndex) const;
    // PE_UNKNOWN_ERROR when the category cannot be found; what the category answers is not examined.
    PResult setCategoryPaused(bool paused, int32_t categoryIndex);
    PResult setCategoryVolume(float volume, int32_t categoryIndex);
    PResult stopCategoryEvents(int32_t categoryIndex);
    // Every project stops its events at once; PE_OK even without an event system.
    PResult stopAllEvents();

    // The engine-heap routines: each block carries its size 16 bytes before the address handed out.
    static const PAudioMemoryCallbacks& defaultCallbacks();

    static void reflectRegister();

    // Filled by initialize when no callbacks are given.
    PAudioMemoryCallbacks m_defaultCallbacks;

private:
    PResult startUp();
};

} // namespace Plinth::PAudio
