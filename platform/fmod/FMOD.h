#pragma once
// The sound library the engine's audio module calls: an event system over a low-level system,
// with projects, groups, categories, events and their parameters, sound banks and the 3-D
// listener. It plays through OpenAL Soft; with no sound device it runs silent, keeping every
// event's state and timing. Every call answers an FMOD_RESULT, 0 on success. Objects are handed
// out as pointers that stay owned by the library; an event pointer is a handle that goes stale
// when its instance is released or stolen (the calls then answer FMOD_ERR_EVENT_STOLEN, a stale
// release FMOD_ERR_EVENT_RELEASED). Main thread only, except for the memory routines.
#include <cstdint>

// Results. The numbers are the ones callers map; the others are failures of no particular kind.
enum FMOD_RESULT : int32_t {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM = 2,
    FMOD_ERR_INITIALIZED = 3,
    FMOD_ERR_BANK_CORRUPT = 4,
    FMOD_ERR_MEMORY = 5,
    FMOD_ERR_UNSUPPORTED = 7,
    // The call was planned to fail by the test seam and has no answer of its own.
    FMOD_ERR_PLANNED = 8,
    // An event system call before init or after release.
    FMOD_ERR_UNINITIALIZED = 21,
    // A stream file that does not exist.
    FMOD_ERR_FILE_NOTFOUND = 23,
    // An event one of whose layers plays from a sound bank that is not preloaded.
    FMOD_ERR_BANK_UNLOADED = 24,
    // Sound data that cannot be used where it lies (not 16-byte aligned): load it by copy.
    FMOD_ERR_MEMORY_CANTPOINT = 44,
    // No output for the speaker mode: init again in stereo.
    FMOD_ERR_OUTPUT_CREATEBUFFER = 56,
    // Every instance of the event is in use and its steal mode is to fail.
    FMOD_ERR_EVENT_FAILED = 83,
    // The handle's instance was stolen or released.
    FMOD_ERR_EVENT_STOLEN = 84,
    // A layer names a wave past the end of its sound bank.
    FMOD_ERR_EVENT_WAVE_RANGE = 87,
    // No event, parameter or preset of that name or index.
    FMOD_ERR_EVENT_NOTFOUND = 89,
    // Release through a handle already released.
    FMOD_ERR_EVENT_RELEASED = 90,
    // An information-only instance cannot play.
    FMOD_ERR_EVENT_INFOONLY = 91,
};

struct FMOD_VECTOR {
    float x;
    float y;
    float z;
};

struct FMOD_GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// The library's version word; callers refuse anything below 0x00044450.
constexpr uint32_t FMOD_VERSION = 0x00044450;

// Memory: every allocation of the library goes through the routines FMOD_Memory_Initialize
// installed; unless both an allocate and a free routine are given, the library uses its own. It
// never reallocates.
using FMOD_MEMORY_TYPE = uint32_t;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_NORMAL = 0x1;
// The stream thread's file readers.
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_STREAM_FILE = 0x2;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xFFFFFFFF;
using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, FMOD_MEMORY_TYPE type,
                                              const char* source);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* block, FMOD_MEMORY_TYPE type, const char* source);

// Output types: auto-detect opens OpenAL's default device; no-sound opens nothing.
enum FMOD_OUTPUTTYPE : int32_t {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
};

enum FMOD_SPEAKERMODE : int32_t {
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
};

enum FMOD_SOUND_FORMAT : int32_t {
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_DSP_RESAMPLER : int32_t {
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

// Driver capabilities: bit 0x2 says the driver's acceleration is emulated.
using FMOD_CAPS = uint32_t;
constexpr FMOD_CAPS FMOD_CAPS_NONE = 0;
constexpr FMOD_CAPS FMOD_CAPS_HARDWARE_EMULATED = 0x2;

// Initialisation flags: the library accepts any value and keeps its fixed behaviour (right-handed
// metres, inverse-distance attenuation).
using FMOD_INITFLAGS = uint32_t;
using FMOD_EVENT_INITFLAGS = uint32_t;

// Sound modes of createSound; the 2-D and 3-D bits are also the answer of the mode property.
using FMOD_MODE = uint32_t;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
constexpr FMOD_MODE FMOD_OPENMEMORY_POINT = 0x10000000;

enum FMOD_SOUND_TYPE : int32_t {
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    // The library's sound bank (SoundBankFormat.h, file type 1).
    FMOD_SOUND_TYPE_FSB = 7,
};

// What createSound is told besides the data: `size` must be sizeof the record; `length` is the
// byte count of data in memory; the sound type must be FMOD_SOUND_TYPE_FSB or unknown.
struct FMOD_CREATESOUNDEXINFO {
    int32_t size;
    uint32_t length;
    uint32_t fileOffset;
    FMOD_SOUND_TYPE suggestedSoundType;
};

// How an event lookup may go about it.
using FMOD_EVENT_MODE = uint32_t;
constexpr FMOD_EVENT_MODE FMOD_EVENT_DEFAULT = 0x0;
constexpr FMOD_EVENT_MODE FMOD_EVENT_NONBLOCKING = 0x1;
// Fail rather than read from disk.
constexpr FMOD_EVENT_MODE FMOD_EVENT_ERROR_ON_DISKACCESS = 0x2;
// The event's description only: the instance answers questions and never plays.
constexpr FMOD_EVENT_MODE FMOD_EVENT_INFOONLY = 0x4;

enum FMOD_EVENT_RESOURCE : int32_t {
    FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES = 0,
    FMOD_EVENT_RESOURCE_SAMPLES = 1,
};

// Event state bits of Event::getState.
using FMOD_EVENT_STATE = uint32_t;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_READY = 0x1;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_PLAYING = 0x8;
// At least one layer sounds through a real voice.
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_CHANNELSACTIVE = 0x10;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_INFOONLY = 0x20;
// Playing, but every layer is virtual (beyond the real voices, or no sound device).
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_VIRTUAL = 0x40;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_PAUSED = 0x80;

// Event properties readable by index.
enum FMOD_EVENT_PROPERTY : int32_t {
    FMOD_EVENTPROPERTY_VOLUME = 3,
    FMOD_EVENTPROPERTY_PITCH = 4,
    FMOD_EVENTPROPERTY_MAX_PLAYBACKS = 9,
    FMOD_EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR = 10,
    FMOD_EVENTPROPERTY_3D_MINDISTANCE = 12,
    FMOD_EVENTPROPERTY_3D_MAXDISTANCE = 13,
    // int: FMOD_2D or FMOD_3D.
    FMOD_EVENTPROPERTY_MODE = 14,
    FMOD_EVENTPROPERTY_FADEOUT = 16,
};

// One sound bank an event's layers play from (Event::getInfo fills `maxWaveBanks` of them when
// `waveBankInfo` is set).
struct FMOD_EVENT_WAVEBANKINFO {
    char name[256];
    int32_t streamRefCount;
    int32_t sampleRefCount;
    int32_t numStreams;
    // The stream instances the bank wants (SoundBankFormat.h's bank reference).
    int32_t maxStreams;
    int32_t streamsInUse;
    uint32_t streamMemory;
    uint32_t sampleMemory;
    int32_t type;
};

struct FMOD_EVENT_INFO {
    int32_t memoryUsed;
    int32_t positionMs;
    int32_t lengthMs;
    int32_t channelsPlaying;
    int32_t instancesActive;
    // In: how many records `waveBankInfo` has room for (0 with none). Out: the banks the event
    // plays from.
    int32_t maxWaveBanks;
    FMOD_EVENT_WAVEBANKINFO* waveBankInfo;
    int32_t projectId;
    float audibility;
};

// Load information of EventSystem::load: `size` must be sizeof the record; a non-zero
// `loadFromMemoryLength` makes the name argument the project's bytes in memory.
struct FMOD_EVENT_LOADINFO {
    uint32_t size;
    const char* encryptionKey;
    float soundDefEntryLimit;
    uint32_t loadFromMemoryLength;
};

// Reverb properties: kept and answered, never rendered.
struct FMOD_REVERB_PROPERTIES {
    int32_t instance;
    int32_t environment;
    float environmentSize;
    int32_t room;
    int32_t roomHF;
    int32_t roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay;
    float modulationTime;
    float modulationDepth;
    float hfReference;
    float lfReference;
    float diffusion;
    float density;
    uint32_t flags;
};

namespace FMOD {

class Sound;
class SoundGroup;
class EventProject;
class EventGroup;
class EventCategory;
class Event;
class EventParameter;

// The low-level system under the event system: drivers, output set-up and sounds.
class System {
public:
    FMOD_RESULT getVersion(unsigned int* version);
    // 1 when OpenAL's default playback device opens and is not its "No Output" device, else 0.
    FMOD_RESULT getNumDrivers(int* numDrivers);
    // Driver 0 reports no emulation and stereo; `outputRate` is the device's frequency.
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* outputRate, FMOD_SPEAKERMODE* speakerMode);
    // The device's name, cut to namelen - 1 bytes and terminated.
    FMOD_RESULT getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid);
    // Before init only (FMOD_ERR_INITIALIZED after).
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    // Before init only; init answers FMOD_ERR_OUTPUT_CREATEBUFFER for a mode other than mono and
    // stereo, for which no output can be made.
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* speakerMode);
    // Before init only: the output mixes every bufferLength frames (the context's refresh).
    FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferLength, int* numBuffers);
    // Before init only: a rate other than 0 becomes the context's frequency.
    FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int numOutputChannels,
                                  int maxInputChannels, FMOD_DSP_RESAMPLER resampleMethod);
    FMOD_RESULT getSoftwareFormat(int* sampleRate, FMOD_SOUND_FORMAT* format, int* numOutputChannels,
                                  int* maxInputChannels, FMOD_DSP_RESAMPLER* resampleMethod);
    // The group that holds every sound created and not yet released.
    FMOD_RESULT getMasterSoundGroup(SoundGroup** soundGroup);
    // A sound bank (SoundBankFormat.h) from memory (FMOD_OPENMEMORY copies, FMOD_OPENMEMORY_POINT
    // reads the caller's bytes in place, which must then outlive the sound and be 16-byte aligned,
    // else FMOD_ERR_MEMORY_CANTPOINT) or a stream from a file (FMOD_CREATESTREAM; a missing file
    // answers FMOD_ERR_FILE_NOTFOUND). Bad bytes answer FMOD_ERR_BANK_CORRUPT.
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // Voices sounding now (real ones: at most the channel count init was given).
    FMOD_RESULT getChannelsPlaying(int* channels);

private:
    System() = default;
    friend class SystemImpl;
};

class SoundGroup {
public:
    FMOD_RESULT getNumSounds(int* numSounds);
    FMOD_RESULT getSound(int index, Sound** sound);

private:
    SoundGroup() = default;
    friend class SoundGroupImpl;
};

// A sound bank in memory, or one stream instance of a streamed bank.
class Sound {
public:
    // Also unloads it from the event system where it was preloaded.
    FMOD_RESULT release();
    FMOD_RESULT getNumSubSounds(int* numSubSounds);

private:
    Sound() = default;
    friend class SoundImpl;
};

class EventSystem {
public:
    // Opens the output (the no-sound output when setOutput chose it or there is no driver, and
    // then reports "[FMOD] No sound device: the game runs silent\n" once on channel 1) with
    // maxChannels real voices; beyond them events play virtual.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData, FMOD_EVENT_INITFLAGS eventFlags);
    // Releases every project, sound and the output; the pointer is dangling afterwards.
    FMOD_RESULT release();
    // Advances every event by the output's clock: ends, fades, voices made real or virtual.
    FMOD_RESULT update();
    // The folder stream files are found in; kept as given.
    FMOD_RESULT setMediaPath(const char* path);
    FMOD_RESULT getSystemObject(System** system);

    // A project from memory (SoundBankFormat.h, file type 0; `loadInfo->loadFromMemoryLength` bytes
    // at `nameOrData`; the bytes are copied). Bad bytes answer FMOD_ERR_BANK_CORRUPT.
    FMOD_RESULT load(const char* nameOrData, FMOD_EVENT_LOADINFO* loadInfo, EventProject** project);
    // Makes `sound` the sound bank of that name, for that stream instance.
    FMOD_RESULT preloadFSB(const char* name, int streamInstance, Sound* sound, bool unloadPrevious);
    FMOD_RESULT unloadFSB(const char* name, int streamInstance);
    FMOD_RESULT getNumProjects(int* numProjects);
    FMOD_RESULT getProjectByIndex(int index, EventProject** project);
    // Categories in the order of the first project loaded; 11 of them in our banks.
    FMOD_RESULT getCategoryByIndex(int index, EventCategory** category);
    FMOD_RESULT getNumCategories(int* numCategories);

    FMOD_RESULT set3DNumListeners(int numListeners);
    FMOD_RESULT get3DNumListeners(int* numListeners);
    // Null vectors keep that attribute. A listener facing `forward` with `up` hears forward x up on
    // its right; events are heard from the nearest listener, from the next update on.
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                        FMOD_VECTOR* forward, FMOD_VECTOR* up);

    // The preset table; `name` (may be null) receives a pointer to the library's text.
    FMOD_RESULT getReverbPresetByIndex(int index, FMOD_REVERB_PROPERTIES* properties, char** name);
    FMOD_RESULT getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* properties, int* index);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties);

private:
    EventSystem() = default;
    friend class EventSystemImpl;
};

class EventProject {
public:
    // Stops its events, frees its instances and removes it from the event system.
    FMOD_RESULT release();
    FMOD_RESULT getNumGroups(int* numGroups);
    FMOD_RESULT getGroupByIndex(int index, bool cacheEvents, EventGroup** group);
    FMOD_RESULT getNumEvents(int* numEvents);
    // Lookups hand out a free instance (neither playing nor paused); with none the event's steal
    // mode takes the oldest playing one (older handles to it answer FMOD_ERR_EVENT_STOLEN) or
    // answers FMOD_ERR_EVENT_FAILED. FMOD_EVENT_INFOONLY hands out the event's description.
    // FMOD_ERR_EVENT_NOTFOUND for no such event, FMOD_ERR_BANK_UNLOADED when a layer's sound bank is
    // not preloaded, FMOD_ERR_EVENT_WAVE_RANGE when a layer's wave is past its bank.
    FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT getEventByProjectID(int projectId, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT stopAllEvents(bool immediate);
    FMOD_RESULT getInfo(int* index, char** name);

private:
    EventProject() = default;
    friend class EventProjectImpl;
};

// Our projects have one group holding every event in project-index order.
class EventGroup {
public:
    FMOD_RESULT loadEventData(FMOD_EVENT_RESOURCE resource, FMOD_EVENT_MODE mode);
    // Stops the group's events (or the one given) at once; the instances stay the project's.
    FMOD_RESULT freeEventData(Event* event, bool waitUntilReady);
    FMOD_RESULT getNumEvents(int* numEvents);
    // As the project's lookups; the index is the project index.
    FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT getInfo(int* index, char** name);

private:
    EventGroup() = default;
    friend class EventGroupImpl;
};

// A volume and pause control over the events of one category; both multiply with the event's own.
class EventCategory {
public:
    FMOD_RESULT stopAllEvents();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT getInfo(int* index, char** name);

private:
    EventCategory() = default;
    friend class EventCategoryImpl;
};

class Event {
public:
    // Plays from the start (an instance already playing restarts). FMOD_ERR_EVENT_INFOONLY for a
    // description.
    FMOD_RESULT start();
    // Not immediate: the event fades over its fade-out and ends; immediate: it ends at once.
    FMOD_RESULT stop(bool immediate);
    // Gives the instance back: a playing one plays to its end (a loop to its loop's end) and is
    // then free. The handle goes stale; releasing it again answers FMOD_ERR_EVENT_RELEASED.
    FMOD_RESULT release(bool freeEventData, bool waitUntilReady);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Null vectors keep that attribute; velocities (metres per second) give the Doppler shift.
    // Heard from the next update on.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                const FMOD_VECTOR* orientation);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation);
    FMOD_RESULT getState(FMOD_EVENT_STATE* state);
    // `name` (may be null) receives a pointer to the library's text; `index` the project index.
    FMOD_RESULT getInfo(int* index, char** name, FMOD_EVENT_INFO* info);
    FMOD_RESULT getParentGroup(EventGroup** group);
    FMOD_RESULT getCategory(EventCategory** category);
    FMOD_RESULT getParameter(const char* name, EventParameter** parameter);
    FMOD_RESULT getParameterByIndex(int index, EventParameter** parameter);
    FMOD_RESULT getNumParameters(int* numParameters);
    // `value` points to an int or a float as the property is (FMOD_EVENT_PROPERTY); instance
    // values and descriptions agree here, so `thisInstance` changes nothing.
    FMOD_RESULT getPropertyByIndex(int propertyIndex, void* value, bool thisInstance);

private:
    Event() = default;
    friend class EventInstance;
};

class EventParameter {
public:
    // Clamped to the parameter's range; takes effect at once on volume and pitch, and on which
    // variant plays at the next start.
    FMOD_RESULT setValue(float value);
    FMOD_RESULT getValue(float* value);
    FMOD_RESULT getRange(float* minimum, float* maximum);
    FMOD_RESULT getInfo(int* index, char** name);

private:
    EventParameter() = default;
    friend class EventParameterImpl;
};

} // namespace FMOD

// Installs the routines every later allocation of the library goes through; only before an event
// system exists (FMOD_ERR_INITIALIZED after). A memory pool is not offered (FMOD_ERR_UNSUPPORTED).
FMOD_RESULT FMOD_Memory_Initialize(void* poolMemory, int poolLength, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE memoryTypeFlags);
FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem);
