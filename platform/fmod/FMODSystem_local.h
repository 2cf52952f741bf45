#pragma once
// The objects behind the library's handles. One event system at a time owns everything: its
// low-level system and master sound group, the sounds, projects, categories, the OpenAL output and
// the stream thread. Event handles are instance addresses with the instance's generation in their
// low byte, so a stolen or released handle is told apart from the current one.
#include <cstdint>
#include <unordered_set>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/fmod/FMOD.h"
#include "platform/fmod/FMODMemory_local.h"
#include "platform/fmod/SoundBankReader_local.h"

namespace Plinth::PSerialization {
class PStreamReaderFile;
}

namespace FMOD {

class EventSystemImpl;
class EventProjectImpl;
class EventInstance;
class StreamFeeder;

// Counts the calls of one entry point and answers what the fault plan holds for it.
class CallSite {
public:
    explicit CallSite(const char* name);
    // FMOD_OK, or the planned answer.
    FMOD_RESULT enter();
    const char* getName() const { return m_name; }
    int m_count = 0;
    CallSite* m_next;

private:
    const char* m_name;
};

// Every entry point starts here: counted, and answered by the fault plan when it holds an answer.
#define FMOD_ENTRY(name)                                                                                               \
    do {                                                                                                               \
        static ::FMOD::CallSite site(name);                                                                            \
        if (const FMOD_RESULT planned = site.enter())                                                                  \
            return planned;                                                                                            \
    } while (0)

namespace Testing {
// Entries of the event log while it is kept.
void log(int kind, double time, const char* event, const char* parameter, float value);
bool isClockStepped();
double getSteppedClock();
uint32_t getVersionSetting();
const char* getDeviceNameSetting();
bool hasDriverSetting();
const char* getDriverNameSetting();
FMOD_CAPS getDriverCapsSetting();
} // namespace Testing

class SoundImpl : public Sound, public Memory::Allocated {
public:
    explicit SoundImpl(EventSystemImpl& system) : m_system(system) {}
    ~SoundImpl();

    static SoundImpl* from(Sound* sound) { return static_cast<SoundImpl*>(sound); }
    // One OpenAL buffer per wave once there is an output; 0 when it cannot be made.
    ALuint getBuffer(uint32_t wave);

    EventSystemImpl& m_system;
    bool m_streamed = false;
    // A bank in memory: its bytes, owned when copied.
    uint8_t* m_ownedBytes = nullptr;
    const uint8_t* m_bytes = nullptr;
    uint32_t m_size = 0;
    Memory::Vector<BankFormat::Wave> m_waves;
    Memory::Vector<ALuint> m_buffers;
    // A stream: its file, read only by the stream thread while a voice streams from it.
    Plinth::PSerialization::PStreamReaderFile* m_file = nullptr;
    bool m_inUse = false;
};

class SoundGroupImpl : public SoundGroup {
public:
    EventSystemImpl* m_system = nullptr;
};

class SystemImpl : public System {
public:
    EventSystemImpl* m_system = nullptr;
};

class EventGroupImpl : public EventGroup {
public:
    EventProjectImpl* m_project = nullptr;
};

class EventCategoryImpl : public EventCategory, public Memory::Allocated {
public:
    EventSystemImpl* m_system = nullptr;
    int m_index = 0;
    Memory::String m_name;
    float m_volume = 1.0f;
    bool m_paused = false;
};

class EventParameterImpl : public EventParameter {
public:
    EventInstance* m_instance = nullptr;
    uint32_t m_index = 0;
};

// One layer sounding: timed by the event system's clock; real while it holds an OpenAL source.
struct Voice {
    SoundImpl* sound;
    uint32_t wave;
    // Clock time of the wave's first frame (moved on by pauses) and of its end (a loop: never).
    double start;
    double end;
    bool loop;
    ALuint source;
    // What the source was last given, so that an update sets only what changed.
    float gain;
    float pitch;
};

// An event of a project with its instances and the description that information-only lookups
// hand out.
struct EventEntry {
    const BankFormat::EventData* data = nullptr;
    EventProjectImpl* project = nullptr;
    int index = 0;
    Memory::Vector<EventInstance*> instances;
    EventInstance* description = nullptr;
};

class EventInstance : public Event {
public:
    enum class State { Idle, Playing, Stopping };

    EventInstance(EventEntry& entry, bool description);
    ~EventInstance();
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    Event* handle() const;
    // The instance behind a handle, and whether the handle is its current one.
    static EventInstance* from(Event* handle, bool* current);
    // Ready for a new holder: settings back to the description's, older handles stale.
    void handOut();

    EventEntry& m_entry;
    const bool m_description;
    uint8_t m_generation = 0;
    State m_state = State::Idle;
    bool m_paused = false;
    // Paused by itself or its category, since this clock time (negative: sounding).
    double m_pausedSince = -1.0;
    // Given back while playing: free once it ends.
    bool m_released = false;
    double m_fadeStart = 0.0;
    uint64_t m_startOrder = 0;
    float m_volume = 1.0f;
    FMOD_VECTOR m_position{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR m_velocity{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR m_orientation{0.0f, 0.0f, 1.0f};
    Memory::Vector<float> m_values;
    Memory::Vector<EventParameterImpl> m_parameters;
    Memory::Vector<Voice> m_voices;
};

class EventProjectImpl : public EventProject, public Memory::Allocated {
public:
    explicit EventProjectImpl(EventSystemImpl& system) : m_system(system) { m_group.m_project = this; }
    ~EventProjectImpl();

    static EventProjectImpl* from(EventProject* project) { return static_cast<EventProjectImpl*>(project); }
    FMOD_RESULT lookUp(EventEntry* entry, FMOD_EVENT_MODE mode, Event** event);
    EventEntry* findEntry(const char* name);

    EventSystemImpl& m_system;
    BankFormat::ProjectData m_data;
    Memory::Vector<EventEntry> m_entries;
    EventGroupImpl m_group;
};

struct Listener {
    FMOD_VECTOR position{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR forward{0.0f, 0.0f, 1.0f};
    FMOD_VECTOR up{0.0f, 1.0f, 0.0f};
};

// The sound banks preloaded under a name, one per stream instance.
struct Preload {
    Memory::String name;
    int instance;
    SoundImpl* sound;
};

class EventSystemImpl : public EventSystem, public Memory::Allocated {
public:
    static constexpr int kMaxListeners = 4;

    EventSystemImpl();
    ~EventSystemImpl();
    static EventSystemImpl* from(EventSystem* system) { return static_cast<EventSystemImpl*>(system); }
    // The one event system alive, or null.
    static EventSystemImpl* s_current;
    // Every instance of its projects: a handle may outlive its instance (its project released),
    // and only a live instance is read through one.
    std::unordered_set<const EventInstance*, std::hash<const EventInstance*>, std::equal_to<const EventInstance*>,
                       Memory::Allocator<const EventInstance*>>
        m_liveInstances;

    double now() const;
    bool hasOutput() const { return m_context != nullptr; }
    // The device getNumDrivers and init use; false when none opens or it is OpenAL's "No Output".
    bool probeDevice();
    FMOD_RESULT openOutput(int maxChannels);
    void closeOutput();

    // Events through time: ends, fades, pauses, then which voices are real.
    void advance();
    void assignVoices();
    // A voice made real: the source's settings that stay for its life, then the changing ones.
    void beginVoice(const EventInstance& instance, Voice& voice);
    void applyVoice(const EventInstance& instance, Voice& voice);
    void applyVoices(EventInstance& instance);
    float audibility(const EventInstance& instance) const;
    float pitchOf(const EventInstance& instance) const;
    void start(EventInstance& instance);
    // Not immediate: the fade-out begins; immediate: the event ends now.
    void stop(EventInstance& instance, bool immediate);
    // Logs `logKind` (none when negative) at `time`: when the event stopped sounding.
    void end(EventInstance& instance, int logKind, double time);
    void end(EventInstance& instance, int logKind) { end(instance, logKind, now()); }
    void stopVoice(Voice& voice, bool drain);
    void pauseVoices(EventInstance& instance, bool paused);
    const BankFormat::EventData& dataOf(const EventInstance& instance) const { return *instance.m_entry.data; }
    EventCategoryImpl* categoryOf(const EventInstance& instance) const;
    // The sound a layer plays from: the bank's, or a free stream instance; null when none.
    SoundImpl* soundFor(const EventProjectImpl& project, uint32_t bankReference, bool forPlay) const;
    void forgetSound(SoundImpl& sound);
    void releaseProject(EventProjectImpl& project);

    SystemImpl m_lowLevel;
    SoundGroupImpl m_masterGroup;
    bool m_initialised = false;
    FMOD_OUTPUTTYPE m_outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE m_speakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned int m_dspBufferLength = 1024;
    int m_dspBufferCount = 4;
    bool m_dspBufferSet = false;
    int m_softwareRate = 0;
    Memory::String m_mediaPath;
    Memory::String m_driverName;
    bool m_deviceProbed = false;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    Memory::Vector<ALuint> m_freeSources;
    // Sources of voices that ended by the clock, kept until OpenAL has played them out.
    Memory::Vector<ALuint> m_drainingSources;
    int m_maxChannels = 0;
    double m_clockOrigin = 0.0;
    uint64_t m_startCounter = 0;

    Memory::Vector<SoundImpl*> m_sounds;
    Memory::Vector<Preload> m_preloads;
    Memory::Vector<EventProjectImpl*> m_projects;
    Memory::Vector<EventCategoryImpl*> m_categories;
    Listener m_listeners[kMaxListeners];
    int m_numListeners = 1;
    FMOD_REVERB_PROPERTIES m_reverb{};
    FMOD_REVERB_PROPERTIES m_ambientReverb{};
    StreamFeeder* m_feeder = nullptr;
};

} // namespace FMOD
