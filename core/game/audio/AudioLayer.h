#pragma once
// The studio's audio layer over the engine's one audio interface: its start with the studio's
// allocation routines and the audio root folder, its frame update and shutdown, reverb, listeners,
// categories, and the event-handle operations game code calls. Each answers the engine's result
// unless its comment says otherwise. Main thread only; the allocation routines may run on any
// thread the sound library starts.
#include <cstdint>

#include "engine/audio/PAudioMemoryCallbacks.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth::PAudio {
class PAudioEvent;
}

namespace Vornak::Audio {

using Plinth::PAudio::PAudioEvent;
using Vector3 = Vectormath::Scalar::Aos::Vector3;

// The folder the stream files are read from: the program's root folder (the current folder when
// none is set), normalised, then "/harvo/media/audio/"; "harvo/media/audio/" when that folder
// reads as empty.
Plinth::PString audioRootFolder();
// Blocks of the engine allocator with their size in the 16 bytes before the address handed out.
// Reallocation copies the smaller of the two sizes; size 0 still gives a block.
const Plinth::PAudio::PAudioMemoryCallbacks& allocationRoutines();
// Starts the audio interface with the root folder and the routines above.
Plinth::PResult initialise();
Plinth::PResult update();
// PE_OK also when the interface never started.
Plinth::PResult shutdown();

Plinth::PResult setReverbPreset(int32_t presetIndex);
// Null turns the main reverb off.
Plinth::PResult setAmbientReverb(const char* presetName);
Plinth::PResult setListenerCount(int32_t count);
// Null vectors keep that attribute of the listener.
Plinth::PResult setListenerAttributes(const Vector3* position, const Vector3* velocity, const Vector3* forward,
                                      const Vector3* up, int32_t listener);

// Categories of the event system by index. The getters answer false and 0 for a missing one; the
// setters PE_UNKNOWN_ERROR.
Plinth::PResult stopCategory(int32_t categoryIndex);
bool getCategoryPaused(int32_t categoryIndex);
float getCategoryVolume(int32_t categoryIndex);
Plinth::PResult setCategoryPaused(bool paused, int32_t categoryIndex);
Plinth::PResult setCategoryVolume(float volume, int32_t categoryIndex);

Plinth::PResult playEvent(PAudioEvent& event);
// Lets the event end its own way (fading out).
Plinth::PResult stopEvent(PAudioEvent& event);
Plinth::PResult pauseEvent(PAudioEvent& event);
Plinth::PResult resumeEvent(PAudioEvent& event);
Plinth::PResult releaseEvent(PAudioEvent& event);
Plinth::PResult setEventVolume(PAudioEvent& event, float volume);
Plinth::PResult setEvent3DAttributes(PAudioEvent& event, const Vector3* position, const Vector3* velocity,
                                     const Vector3* orientation);
Plinth::PResult setEventParameter(PAudioEvent& event, int32_t parameterIndex, float value);
// A name the event lacks is reported.
Plinth::PResult setEventParameter(PAudioEvent& event, const char* parameterName, float value);
// Whether the event is positioned in 3-D: the shortcuts stop such an event instead of starting it.
bool isEventRunning(const PAudioEvent& event);
int32_t getParameterCount(const PAudioEvent& event);
bool hasParameter(const PAudioEvent& event, const char* parameterName);

} // namespace Vornak::Audio
