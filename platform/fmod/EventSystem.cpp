// The event system and the low-level system: set-up, the OpenAL output, sounds, projects,
// categories, listeners and reverb.
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PStreamFile.h"
#include "platform/fmod/FMODSystem_local.h"
#include "platform/fmod/FMODTesting.h"
#include "platform/fmod/StreamFeeder_local.h"

namespace FMOD {

using BankFormat::ProjectData;

// The one live event system, or null. FMOD_EventSystem_Create() sets it and EventSystem::release()
// clears it; while it is set, a second create and any change of allocator are refused.
EventSystemImpl* EventSystemImpl::s_current = nullptr;

namespace {

// OpenAL's null device, which plays nothing: no driver.
constexpr const char* kNoOutputDevice = "No Output";

// Monotonic time in seconds. Its starting point is arbitrary, so a single reading means nothing
// until now() takes m_clockOrigin off it.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One row of the preset table. A row's position is the index callers pass and get back, so moving
// a row changes the public numbering, and row 0 is also the state a new system starts in.
struct ReverbPreset {
    const char* name;
    FMOD_REVERB_PROPERTIES properties;
};

// Kept and answered; the output renders no reverb.
constexpr ReverbPreset kReverbPresets[] = {
    {"Off", {0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f,
             250.0f, 0.0f, 0.0f, 0x33F}},
    {"Room", {0, 2, 7.5f, -1000, -454, 0, 0.4f, 0.83f, 1.0f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 5000.0f, 250.0f,
              100.0f, 100.0f, 0x3F}},
    {"Hall", {0, 7, 21.6f, -1000, -476, 0, 4.32f, 0.59f, 1.0f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 5000.0f,
              250.0f, 100.0f, 100.0f, 0x1F}},
    {"Stadium", {0, 10, 36.2f, -1000, -698, 0, 7.24f, 0.33f, 1.0f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 5000.0f,
                 250.0f, 100.0f, 100.0f, 0x1F}},
};

// openOutput() builds the other modes no context, although System::setSpeakerMode() accepts and
// stores them. The refusal therefore comes at init(), and only when there is a device to open.
bool isStereoOrMono(FMOD_SPEAKERMODE mode)
{
    return mode == FMOD_SPEAKERMODE_MONO || mode == FMOD_SPEAKERMODE_STEREO;
}

} // namespace

// The event system

EventSystemImpl::EventSystemImpl()
{
    // The low-level system and the master sound group are members handed out by address. They keep
    // no state of their own here: their methods reach everything through this back pointer, so it
    // has to be set before either is given to a caller.
    m_lowLevel.m_system = this;
    m_masterGroup.m_system = this;
    m_reverb = kReverbPresets[0].properties;
    m_ambientReverb = kReverbPresets[0].properties;
}

// The order matters. Projects go first, ending their events; sounds go while the context still
// exists, so that each can delete its OpenAL buffers; the device goes last, because OpenAL will
// not close a device that still has a context.
EventSystemImpl::~EventSystemImpl()
{
    // Both loops take from the back until the list is empty, because releaseProject() and the
    // sound's destructor each remove the item from the list themselves. An iterator over the list
    // would be left invalid.
    while (!m_projects.empty())
        releaseProject(*m_projects.back());
    while (!m_sounds.empty())
        delete m_sounds.back();
    for (EventCategoryImpl* category : m_categories)
        delete category;
    closeOutput();
    if (m_device)
        alcCloseDevice(m_device);
}

// Seconds since init(), from one of three clocks: the stepped test clock as it stands, the
// device's own clock while a context is open, or else the steady clock. The device clock keeps
// event times in step with what is heard.
double EventSystemImpl::now() const
{
    if (Testing::isClockStepped())
        return Testing::getSteppedClock();
    if (m_device && m_context) {
        // Looked up once, on the first call that has a context. If the extension function is
        // absent, every call falls through to the steady clock, so the origin and later readings
        // still come from the same clock.
        static const auto getInteger64 =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(nullptr, "alcGetInteger64vSOFT"));
        ALCint64SOFT clock = 0;
        if (getInteger64) {
            getInteger64(m_device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
            // The device clock counts nanoseconds: 2,500,000,000 becomes 2.5 seconds, less the
            // origin.
            return double(clock) * 1e-9 - m_clockOrigin;
        }
    }
    return steadySeconds() - m_clockOrigin;
}

// Opens the device at the first call and remembers the outcome, failure included, so later calls
// just report whether a device is held. The low-level queries may call it before init(), which
// then uses the same open device.
bool EventSystemImpl::probeDevice()
{
    if (m_deviceProbed)
        return m_device != nullptr;
    // Set before the attempt, so a failed open is not tried again.
    m_deviceProbed = true;
    m_device = alcOpenDevice(Testing::getDeviceNameSetting());
    if (!m_device)
        return false;
    const char* name = alcGetString(m_device, ALC_ALL_DEVICES_SPECIFIER);
    // A device with no name is treated like the null device: both are closed and reported as no
    // driver, which sends init() down its silent path.
    if (!name || strcmp(name, kNoOutputDevice) == 0) {
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    // The setting replaces the name that System::getDriverInfo() reports. The check for the null
    // device has already been made on the real name.
    const char* driverName = Testing::getDriverNameSetting();
    m_driverName = driverName ? driverName : name;
    return true;
}

// Creates the context, one source per channel and the stream feeder on the device that
// probeDevice() opened. A failure after the first check is undone through closeOutput(), which
// leaves the device open, so init() can be called again.
FMOD_RESULT EventSystemImpl::openOutput(int maxChannels)
{
    if (!isStereoOrMono(m_speakerMode))
        return FMOD_ERR_OUTPUT_CREATEBUFFER;
    // Room for the four pairs that can be written below plus the closing zero. Another attribute
    // needs a larger array.
    ALCint attributes[9];
    int count = 0;
    if (m_softwareRate > 0) {
        attributes[count++] = ALC_FREQUENCY;
        attributes[count++] = m_softwareRate;
    }
    if (m_dspBufferSet) {
        // OpenAL takes a refresh rate rather than a buffer length, so the length is turned into
        // updates per second: 48000 Hz with 1024 samples gives 46. Without a chosen rate the
        // device's own is used, and a buffer longer than one second of samples is held at 1
        // instead of 0.
        ALCint rate = m_softwareRate;
        if (rate <= 0)
            alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &rate);
        attributes[count++] = ALC_REFRESH;
        attributes[count++] = std::max<ALCint>(1, rate / ALCint(m_dspBufferLength));
    }
    // Both kinds are asked for at the full count, since any mix of mono and stereo sounds may be
    // playing on the sources.
    attributes[count++] = ALC_MONO_SOURCES;
    attributes[count++] = maxChannels;
    attributes[count++] = ALC_STEREO_SOURCES;
    attributes[count++] = maxChannels;
    attributes[count] = 0;
    m_context = alcCreateContext(m_device, attributes);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        closeOutput();
        return FMOD_ERR_OUTPUT_CREATEBUFFER;
    }
    // Attenuation by inverse distance within each event's distances; the Doppler shift is worked
    // out here from the velocities given, nearest listener first, so OpenAL's is off.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    m_freeSources.resize(maxChannels);
    // Clears any earlier error, so that the check below reports on alGenSources() alone.
    alGetError();
    alGenSources(maxChannels, m_freeSources.data());
    if (alGetError() != AL_NO_ERROR) {
        // After a failure the array holds no valid source names. It is emptied first so that
        // closeOutput() does not try to delete them.
        m_freeSources.clear();
        closeOutput();
        return FMOD_ERR_OUTPUT_CREATEBUFFER;
    }
    // The banks' waves are mostly at half the output's rate: OpenAL's default linear resampler
    // leaves a mirror image of each sound above the source's Nyquist frequency. Its resamplers are
    // listed from the cheapest to the best filtered; every source takes the last.
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        // Resamplers are numbered from 0, so the last of, say, 5 is number 4.
        const ALint best = alGetInteger(AL_NUM_RESAMPLERS_SOFT) - 1;
        for (ALuint source : m_freeSources)
            alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, best);
        // Drops any error from the resampler setting: a source left on its default still plays, so
        // this does not fail the set-up.
        alGetError();
    }
    m_feeder = new StreamFeeder();
    if (!m_feeder || !m_feeder->start()) {
        closeOutput();
        return FMOD_ERR_MEMORY;
    }
    return FMOD_OK;
}

// Takes down whatever openOutput() got as far as making, so it may be called on a half-open output
// or on none. The feeder goes before the sources and buffers it works with. The device is left
// open for the caller to keep or close.
void EventSystemImpl::closeOutput()
{
    delete m_feeder;
    m_feeder = nullptr;
    if (!m_context)
        return;
    for (SoundImpl* sound : m_sounds) {
        if (!sound->m_buffers.empty())
            alDeleteBuffers(ALsizei(sound->m_buffers.size()), sound->m_buffers.data());
        // Emptied so that the sound's destructor does not delete the same names again, and
        // getBuffer() would make new ones.
        sound->m_buffers.clear();
    }
    if (!m_freeSources.empty())
        alDeleteSources(ALsizei(m_freeSources.size()), m_freeSources.data());
    if (!m_drainingSources.empty())
        alDeleteSources(ALsizei(m_drainingSources.size()), m_drainingSources.data());
    m_freeSources.clear();
    m_drainingSources.clear();
    // Every OpenAL call above needs the context to be current, so it is detached only now; a
    // context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    m_context = nullptr;
}

// The event's category number is a position in the system-wide list, whichever project the event
// came from. The list is filled by one project, so a number beyond its end is possible and gives
// null, which callers must allow for.
EventCategoryImpl* EventSystemImpl::categoryOf(const EventInstance& instance) const
{
    const uint32_t index = dataOf(instance).category;
    return index < m_categories.size() ? m_categories[index] : nullptr;
}

// Finds the sound preloaded under the bank's name, taking the first match in preload order. A
// stream can serve one player at a time, so for playing a busy one is passed over: with instances
// 0 and 1 preloaded and 0 in use, the answer is 1, and with both in use it is null. Sounds held in
// memory are shared freely. The bank reference is not range-checked here.
SoundImpl* EventSystemImpl::soundFor(const EventProjectImpl& project, uint32_t bankReference, bool forPlay) const
{
    const Memory::String& name = project.m_data.banks[bankReference].name;
    for (const Preload& preload : m_preloads) {
        if (preload.name == name && (!forPlay || !preload.sound->m_streamed || !preload.sound->m_inUse))
            return preload.sound;
    }
    return nullptr;
}

// Removes every reference the system holds to a sound about to be destroyed: voices, draining
// sources, preloads and the sound list. The sound's destructor calls this before it deletes its
// buffers, which OpenAL refuses to do while a source still has one attached.
void EventSystemImpl::forgetSound(SoundImpl& sound)
{
    // Events still playing from it fall silent: their voices end now.
    for (EventProjectImpl* project : m_projects) {
        for (EventEntry& entry : project->m_entries) {
            for (EventInstance* instance : entry.instances) {
                for (Voice& voice : instance->m_voices) {
                    if (voice.sound == &sound) {
                        stopVoice(voice, false);
                        // The voice stays in its instance's list, since erasing it would upset the
                        // loop around it. An end time of now and no looping mark it as over, and
                        // the null pointer keeps later code off the destroyed sound.
                        voice.end = now();
                        voice.loop = false;
                        voice.sound = nullptr;
                    }
                }
            }
        }
    }
    // A source still playing out a tail may hold one of the sound's buffers, which OpenAL would
    // then refuse to delete.
    for (ALuint source : m_drainingSources) {
        // All draining sources are cut short, not just those that played this sound, because the
        // list does not say which buffer each holds. A source has to be stopped before its buffer
        // can be detached; then it is free for reuse.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        m_freeSources.push_back(source);
    }
    m_drainingSources.clear();
    std::erase_if(m_preloads, [&sound](const Preload& preload) { return preload.sound == &sound; });
    std::erase(m_sounds, &sound);
}

// Ends the events that are still active while their entries and data exist, then unlists and
// deletes the project. Projects after it move down one place, so an index from getProjectByIndex()
// does not survive this.
void EventSystemImpl::releaseProject(EventProjectImpl& project)
{
    for (EventEntry& entry : project.m_entries) {
        for (EventInstance* instance : entry.instances) {
            if (instance->m_state != EventInstance::State::Idle)
                end(*instance, -1);
        }
    }
    std::erase(m_projects, &project);
    delete &project;
}

// Having no device is not an error: the system then runs without a context and still returns
// FMOD_OK. Both flag arguments and the driver data are ignored. If openOutput() fails, the system
// stays uninitialised and its settings can still be changed.
FMOD_RESULT EventSystem::init(int maxChannels, FMOD_INITFLAGS, void*, FMOD_EVENT_INITFLAGS)
{
    FMOD_ENTRY("EventSystem::init");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (self->m_initialised)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 0 || maxChannels > 4096)
        return FMOD_ERR_INVALID_PARAM;
    // Choosing no sound skips the probe altogether, so no device is opened for it here.
    if (self->m_outputType == FMOD_OUTPUTTYPE_NOSOUND || !self->probeDevice()) {
        // Nothing stays open: a device found before the no-sound output was chosen goes.
        if (self->m_device) {
            alcCloseDevice(self->m_device);
            self->m_device = nullptr;
        }
        Plinth::PError::report(1, "[FMOD] No sound device: the game runs silent\n");
    } else {
        const FMOD_RESULT result = self->openOutput(maxChannels);
        if (result != FMOD_OK)
            return result;
    }
    self->m_maxChannels = maxChannels;
    self->m_initialised = true;
    // now() subtracts the origin, so it is zeroed to get a raw reading, which then becomes the
    // origin: raw 120.0 here makes a later 120.5 read as 0.5. This has to follow openOutput(),
    // because an open context changes which clock now() reads.
    self->m_clockOrigin = 0.0;
    self->m_clockOrigin = self->now();
    return FMOD_OK;
}

// Destroys the system with all its projects, sounds and categories, so every pointer obtained from
// it becomes invalid. Another system may be created afterwards.
FMOD_RESULT EventSystem::release()
{
    FMOD_ENTRY("EventSystem::release");
    EventSystemImpl* self = EventSystemImpl::from(this);
    EventSystemImpl::s_current = nullptr;
    delete self;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::update()
{
    FMOD_ENTRY("EventSystem::update");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!self->m_initialised)
        return FMOD_ERR_UNINITIALIZED;
    // advance() goes first, so that voices are assigned from the state it leaves.
    // EventCategory::setPaused() keeps the same order.
    self->advance();
    self->assignVoices();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::setMediaPath(const char* path)
{
    FMOD_ENTRY("EventSystem::setMediaPath");
    if (!path)
        return FMOD_ERR_INVALID_PARAM;
    EventSystemImpl::from(this)->m_mediaPath = path;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getSystemObject(System** system)
{
    FMOD_ENTRY("EventSystem::getSystemObject");
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = &EventSystemImpl::from(this)->m_lowLevel;
    return FMOD_OK;
}

// Parses a project from the caller's bytes; nameOrData is the data itself, not a path. The
// structure's size must match exactly. On success the system owns the project, and on failure
// nothing is added to it.
FMOD_RESULT EventSystem::load(const char* nameOrData, FMOD_EVENT_LOADINFO* loadInfo, EventProject** project)
{
    FMOD_ENTRY("EventSystem::load");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!self->m_initialised)
        return FMOD_ERR_UNINITIALIZED;
    // Projects come from memory only.
    if (!nameOrData || !project || !loadInfo || loadInfo->size != sizeof(FMOD_EVENT_LOADINFO) ||
        loadInfo->loadFromMemoryLength == 0)
        return FMOD_ERR_INVALID_PARAM;
    EventProjectImpl* loaded = new EventProjectImpl(*self);
    if (!loaded)
        return FMOD_ERR_MEMORY;
    if (!BankFormat::readProject(reinterpret_cast<const uint8_t*>(nameOrData), loadInfo->loadFromMemoryLength,
                                 loaded->m_data)) {
        delete loaded;
        return FMOD_ERR_BANK_CORRUPT;
    }
    // Sized once, after parsing, because each entry keeps a pointer into the project's event list.
    // That list must not grow or be reordered from here on.
    loaded->m_entries.resize(loaded->m_data.events.size());
    for (size_t i = 0; i < loaded->m_entries.size(); ++i) {
        loaded->m_entries[i].data = &loaded->m_data.events[i];
        loaded->m_entries[i].project = loaded;
        loaded->m_entries[i].index = int(i);
    }
    // The first project names the categories.
    if (self->m_categories.empty()) {
        // A category's index is its position in this list, which is what categoryOf() and
        // stopAllEvents() rely on. Categories belong to the system and outlive the project that
        // named them. A project without any leaves the list empty for the next one to fill.
        for (const BankFormat::Category& source : loaded->m_data.categories) {
            EventCategoryImpl* category = new EventCategoryImpl();
            if (!category)
                break;
            category->m_system = self;
            category->m_index = int(self->m_categories.size());
            category->m_name = source.name;
            category->m_volume = source.volume;
            self->m_categories.push_back(category);
        }
    }
    self->m_projects.push_back(loaded);
    *project = loaded;
    return FMOD_OK;
}

// Ties a sound to a bank name and instance number, the pair forming the key. soundFor() matches
// the name against the one in the project's data, so the two must be equal. The system does not
// take the sound over: the caller still releases it.
FMOD_RESULT EventSystem::preloadFSB(const char* name, int streamInstance, Sound* sound, bool unloadPrevious)
{
    FMOD_ENTRY("EventSystem::preloadFSB");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!name || !sound || streamInstance < 0)
        return FMOD_ERR_INVALID_PARAM;
    auto same = [&](const Preload& p) { return p.name == name && p.instance == streamInstance; };
    auto existing = std::find_if(self->m_preloads.begin(), self->m_preloads.end(), same);
    if (existing != self->m_preloads.end()) {
        if (!unloadPrevious)
            return FMOD_ERR_INITIALIZED;
        // Only the listing goes; the earlier sound itself lives on until released. The new entry
        // is added at the back, so it comes last when soundFor() looks through several instances.
        self->m_preloads.erase(existing);
    }
    self->m_preloads.push_back({Memory::String(name), streamInstance, SoundImpl::from(sound)});
    return FMOD_OK;
}

// Undoes the listing made by preloadFSB() without releasing the sound or stopping voices that
// already play it. An unknown name and instance pair gives FMOD_ERR_EVENT_NOTFOUND.
FMOD_RESULT EventSystem::unloadFSB(const char* name, int streamInstance)
{
    FMOD_ENTRY("EventSystem::unloadFSB");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    const auto removed = std::erase_if(self->m_preloads, [&](const Preload& p) {
        return p.name == name && p.instance == streamInstance;
    });
    return removed ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventSystem::getNumProjects(int* numProjects)
{
    FMOD_ENTRY("EventSystem::getNumProjects");
    if (!numProjects)
        return FMOD_ERR_INVALID_PARAM;
    *numProjects = int(EventSystemImpl::from(this)->m_projects.size());
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getProjectByIndex(int index, EventProject** project)
{
    FMOD_ENTRY("EventSystem::getProjectByIndex");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!project || index < 0 || size_t(index) >= self->m_projects.size())
        return FMOD_ERR_INVALID_PARAM;
    *project = self->m_projects[index];
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategoryByIndex(int index, EventCategory** category)
{
    FMOD_ENTRY("EventSystem::getCategoryByIndex");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (!category || index < 0 || size_t(index) >= self->m_categories.size())
        return FMOD_ERR_INVALID_PARAM;
    *category = self->m_categories[index];
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getNumCategories(int* numCategories)
{
    FMOD_ENTRY("EventSystem::getNumCategories");
    if (!numCategories)
        return FMOD_ERR_INVALID_PARAM;
    *numCategories = int(EventSystemImpl::from(this)->m_categories.size());
    return FMOD_OK;
}

// Lowering the count keeps the stored attributes of the listeners beyond it; they are merely
// refused by the calls below until the count is raised again.
FMOD_RESULT EventSystem::set3DNumListeners(int numListeners)
{
    FMOD_ENTRY("EventSystem::set3DNumListeners");
    if (numListeners < 1 || numListeners > EventSystemImpl::kMaxListeners)
        return FMOD_ERR_INVALID_PARAM;
    EventSystemImpl::from(this)->m_numListeners = numListeners;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::get3DNumListeners(int* numListeners)
{
    FMOD_ENTRY("EventSystem::get3DNumListeners");
    if (!numListeners)
        return FMOD_ERR_INVALID_PARAM;
    *numListeners = EventSystemImpl::from(this)->m_numListeners;
    return FMOD_OK;
}

// A null argument leaves that part of the listener as it was, so position alone can be updated.
// The listener must be below the current count, not just below the maximum.
FMOD_RESULT EventSystem::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                                 const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    FMOD_ENTRY("EventSystem::set3DListenerAttributes");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (listener < 0 || listener >= self->m_numListeners)
        return FMOD_ERR_INVALID_PARAM;
    Listener& target = self->m_listeners[listener];
    if (position)
        target.position = *position;
    if (velocity)
        target.velocity = *velocity;
    if (forward)
        target.forward = *forward;
    if (up)
        target.up = *up;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                                 FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    FMOD_ENTRY("EventSystem::get3DListenerAttributes");
    EventSystemImpl* self = EventSystemImpl::from(this);
    if (listener < 0 || listener >= self->m_numListeners)
        return FMOD_ERR_INVALID_PARAM;
    const Listener& source = self->m_listeners[listener];
    if (position)
        *position = source.position;
    if (velocity)
        *velocity = source.velocity;
    if (forward)
        *forward = source.forward;
    if (up)
        *up = source.up;
    return FMOD_OK;
}

// An index past the table gives FMOD_ERR_EVENT_NOTFOUND, so a caller can list the presets by
// counting up from 0 until that result. Either output may be null.
FMOD_RESULT EventSystem::getReverbPresetByIndex(int index, FMOD_REVERB_PROPERTIES* properties, char** name)
{
    FMOD_ENTRY("EventSystem::getReverbPresetByIndex");
    if (index < 0 || size_t(index) >= std::size(kReverbPresets))
        return FMOD_ERR_EVENT_NOTFOUND;
    if (properties)
        *properties = kReverbPresets[index].properties;
    // Points straight at the table's string constant in spite of the non-const type: callers must
    // not write to it or free it.
    if (name)
        *name = const_cast<char*>(kReverbPresets[index].name);
    return FMOD_OK;
}

// Compares the whole name with case: "Hall" gives index 2, "hall" is not found. A null name skips
// the loop and is likewise not found.
FMOD_RESULT EventSystem::getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* properties, int* index)
{
    FMOD_ENTRY("EventSystem::getReverbPreset");
    for (size_t i = 0; name && i < std::size(kReverbPresets); ++i) {
        if (strcmp(kReverbPresets[i].name, name) == 0) {
            if (properties)
                *properties = kReverbPresets[i].properties;
            if (index)
                *index = int(i);
            return FMOD_OK;
        }
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventSystem::setReverbProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_ENTRY("EventSystem::setReverbProperties");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    EventSystemImpl::from(this)->m_reverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getReverbProperties(FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_ENTRY("EventSystem::getReverbProperties");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = EventSystemImpl::from(this)->m_reverb;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::setReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_ENTRY("EventSystem::setReverbAmbientProperties");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    EventSystemImpl::from(this)->m_ambientReverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_ENTRY("EventSystem::getReverbAmbientProperties");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = EventSystemImpl::from(this)->m_ambientReverb;
    return FMOD_OK;
}

// The low-level system

FMOD_RESULT System::getVersion(unsigned int* version)
{
    FMOD_ENTRY("System::getVersion");
    if (!version)
        return FMOD_ERR_INVALID_PARAM;
    *version = Testing::getVersionSetting();
    return FMOD_OK;
}

// Reports at most one driver, so 0 is the only id the two calls below accept. Asking opens the
// device if it has not been probed yet.
FMOD_RESULT System::getNumDrivers(int* numDrivers)
{
    FMOD_ENTRY("System::getNumDrivers");
    if (!numDrivers)
        return FMOD_ERR_INVALID_PARAM;
    *numDrivers = static_cast<SystemImpl*>(this)->m_system->probeDevice() ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* outputRate, FMOD_SPEAKERMODE* speakerMode)
{
    FMOD_ENTRY("System::getDriverCaps");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (id != 0 || !system->probeDevice())
        return FMOD_ERR_INVALID_PARAM;
    if (caps)
        *caps = Testing::hasDriverSetting() ? Testing::getDriverCapsSetting() : FMOD_CAPS_NONE;
    if (outputRate) {
        ALCint rate = 0;
        // Asks the open device for its rate, which may differ from the one given to
        // setSoftwareFormat().
        alcGetIntegerv(system->m_device, ALC_FREQUENCY, 1, &rate);
        *outputRate = rate;
    }
    if (speakerMode)
        *speakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid)
{
    FMOD_ENTRY("System::getDriverInfo");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (id != 0 || !system->probeDevice())
        return FMOD_ERR_INVALID_PARAM;
    if (name && nameLength > 0) {
        // Cuts a long name to fit and leaves room for the terminator: "Speakers" with a length of
        // 5 gives "Spea". The test above for a positive length keeps the subtraction from going
        // below zero.
        const size_t count = std::min(system->m_driverName.size(), size_t(nameLength - 1));
        memcpy(name, system->m_driverName.data(), count);
        name[count] = '\0';
    }
    if (guid)
        *guid = FMOD_GUID{};
    return FMOD_OK;
}

// Must come before init(), which decides from this whether to use a device. Specific output types
// are refused, as the choice is between OpenAL and silence.
FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    FMOD_ENTRY("System::setOutput");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (system->m_initialised)
        return FMOD_ERR_INITIALIZED;
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND)
        return FMOD_ERR_UNSUPPORTED;
    system->m_outputType = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    FMOD_ENTRY("System::getOutput");
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = static_cast<SystemImpl*>(this)->m_system->m_outputType;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakerMode)
{
    FMOD_ENTRY("System::setSpeakerMode");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (system->m_initialised)
        return FMOD_ERR_INITIALIZED;
    if (speakerMode < FMOD_SPEAKERMODE_RAW || speakerMode > FMOD_SPEAKERMODE_7POINT1)
        return FMOD_ERR_INVALID_PARAM;
    system->m_speakerMode = speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakerMode)
{
    FMOD_ENTRY("System::getSpeakerMode");
    if (!speakerMode)
        return FMOD_ERR_INVALID_PARAM;
    *speakerMode = static_cast<SystemImpl*>(this)->m_system->m_speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferLength, int numBuffers)
{
    FMOD_ENTRY("System::setDSPBufferSize");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (system->m_initialised)
        return FMOD_ERR_INITIALIZED;
    // A zero length is refused because openOutput() divides by it. The buffer count is stored for
    // getDSPBufferSize() but does not shape the OpenAL context.
    if (bufferLength == 0 || numBuffers < 2)
        return FMOD_ERR_INVALID_PARAM;
    system->m_dspBufferLength = bufferLength;
    system->m_dspBufferCount = numBuffers;
    // Tells openOutput() that the length was asked for. Without it the context is created with
    // OpenAL's own refresh rate.
    system->m_dspBufferSet = true;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferLength, int* numBuffers)
{
    FMOD_ENTRY("System::getDSPBufferSize");
    const EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (bufferLength)
        *bufferLength = system->m_dspBufferLength;
    if (numBuffers)
        *numBuffers = system->m_dspBufferCount;
    return FMOD_OK;
}

// Of the arguments only the sample rate is kept; it becomes the context's requested frequency at
// init().
FMOD_RESULT System::setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT, int, int, FMOD_DSP_RESAMPLER)
{
    FMOD_ENTRY("System::setSoftwareFormat");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (system->m_initialised)
        return FMOD_ERR_INITIALIZED;
    if (sampleRate < 8000 || sampleRate > 192000)
        return FMOD_ERR_INVALID_PARAM;
    system->m_softwareRate = sampleRate;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* sampleRate, FMOD_SOUND_FORMAT* format, int* numOutputChannels,
                                      int* maxInputChannels, FMOD_DSP_RESAMPLER* resampleMethod)
{
    FMOD_ENTRY("System::getSoftwareFormat");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (sampleRate) {
        // Before there is a context this is the requested rate; afterwards the device is asked,
        // since OpenAL may have settled on another.
        ALCint rate = system->m_softwareRate;
        if (system->m_context)
            alcGetIntegerv(system->m_device, ALC_FREQUENCY, 1, &rate);
        *sampleRate = rate;
    }
    if (format)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (numOutputChannels)
        *numOutputChannels = 0;
    if (maxInputChannels)
        *maxInputChannels = 0;
    if (resampleMethod)
        *resampleMethod = FMOD_DSP_RESAMPLER_LINEAR;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterSoundGroup(SoundGroup** soundGroup)
{
    FMOD_ENTRY("System::getMasterSoundGroup");
    if (!soundGroup)
        return FMOD_ERR_INVALID_PARAM;
    *soundGroup = &static_cast<SystemImpl*>(this)->m_system->m_masterGroup;
    return FMOD_OK;
}

// Makes a sound either from a bank in memory or, with FMOD_CREATESTREAM, from a named file. The
// memory flags are tested first and win if both are given; neither gives FMOD_ERR_UNSUPPORTED.
FMOD_RESULT System::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    FMOD_ENTRY("System::createSound");
    EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    if (!system->m_initialised)
        return FMOD_ERR_UNINITIALIZED;
    if (!nameOrData || !sound || (exinfo && exinfo->size != sizeof(FMOD_CREATESOUNDEXINFO)) ||
        (exinfo && exinfo->suggestedSoundType != FMOD_SOUND_TYPE_UNKNOWN &&
         exinfo->suggestedSoundType != FMOD_SOUND_TYPE_FSB))
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl* made = new SoundImpl(*system);
    if (!made)
        return FMOD_ERR_MEMORY;
    // Listed before anything is loaded. If loading fails, deleting the sound takes it off the list
    // again along with whatever it had gathered.
    system->m_sounds.push_back(made);
    FMOD_RESULT result = FMOD_OK;
    // The tests run in order and the first failure decides the result. Data to be used in place
    // must be 16-byte aligned: an address ending in hex 8 is refused. Such data is not copied, so
    // the caller must keep it in place, as getBuffer() may read it long after this call. Otherwise
    // the bytes are copied into memory the sound owns.
    if (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) {
        const uint32_t length = exinfo ? exinfo->length : 0;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(nameOrData);
        if (length == 0)
            result = FMOD_ERR_INVALID_PARAM;
        else if ((mode & FMOD_OPENMEMORY_POINT) && reinterpret_cast<uintptr_t>(bytes) % 16 != 0)
            result = FMOD_ERR_MEMORY_CANTPOINT;
        else if (!BankFormat::readWaveTable(bytes, length, length, made->m_waves))
            result = FMOD_ERR_BANK_CORRUPT;
        else if (mode & FMOD_OPENMEMORY_POINT)
            made->m_bytes = bytes;
        else if (!(made->m_ownedBytes = static_cast<uint8_t*>(Memory::allocate(length))))
            result = FMOD_ERR_MEMORY;
        else
            made->m_bytes = static_cast<const uint8_t*>(memcpy(made->m_ownedBytes, bytes, length));
        made->m_size = length;
    } else if (mode & FMOD_CREATESTREAM) {
        made->m_streamed = true;
        result = openStream(*made, nameOrData);
    } else {
        result = FMOD_ERR_UNSUPPORTED;
    }
    if (result != FMOD_OK) {
        delete made;
        return result;
    }
    *sound = made;
    return FMOD_OK;
}

// Counts voices that hold a source. A voice without one has source 0 and adds nothing, so events
// that are active but unheard for lack of a source are left out.
FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    FMOD_ENTRY("System::getChannelsPlaying");
    if (!channels)
        return FMOD_ERR_INVALID_PARAM;
    const EventSystemImpl* system = static_cast<SystemImpl*>(this)->m_system;
    int count = 0;
    for (const EventProjectImpl* project : system->m_projects) {
        for (const EventEntry& entry : project->m_entries) {
            for (const EventInstance* instance : entry.instances) {
                for (const Voice& voice : instance->m_voices)
                    count += voice.source != 0;
            }
        }
    }
    *channels = count;
    return FMOD_OK;
}

// Sounds

SoundImpl::~SoundImpl()
{
    // First, while the sound is still whole: this stops its voices and detaches its buffers from
    // draining sources, without which the deletion below could be refused.
    m_system.forgetSound(*this);
    if (!m_buffers.empty() && m_system.hasOutput())
        alDeleteBuffers(ALsizei(m_buffers.size()), m_buffers.data());
    if (m_file) {
        // The reader lives in memory from the library's own allocator, so its destructor is called
        // by hand and the memory handed back there instead of through delete.
        m_file->~PStreamReaderFile();
        Memory::release(m_file);
    }
    // Holds only bytes that createSound() copied. Data used in place remains the caller's to free.
    Memory::release(m_ownedBytes);
}

// Returns the OpenAL buffer for one wave, or 0 if there is no output, the sound is a stream or the
// index is out of range. The first call uploads every wave of the bank, so it costs more than
// later ones.
ALuint SoundImpl::getBuffer(uint32_t wave)
{
    if (!m_system.hasOutput() || m_streamed || wave >= m_waves.size())
        return 0;
    if (m_buffers.empty()) {
        m_buffers.resize(m_waves.size());
        alGenBuffers(ALsizei(m_buffers.size()), m_buffers.data());
        for (size_t i = 0; i < m_waves.size(); ++i) {
            const BankFormat::Wave& w = m_waves[i];
            // Samples are 16-bit, hence the 2: 1000 stereo frames take 4000 bytes. OpenAL copies
            // the data during the call.
            alBufferData(m_buffers[i], w.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_bytes + w.byteOffset,
                         ALsizei(w.frameCount * w.channels * 2), ALsizei(w.sampleRate));
        }
    }
    return m_buffers[wave];
}

// Voices still playing the sound are ended by its destructor, and any preload entries for it
// disappear, so unloadFSB() need not be called first.
FMOD_RESULT Sound::release()
{
    FMOD_ENTRY("Sound::release");
    delete SoundImpl::from(this);
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* numSubSounds)
{
    FMOD_ENTRY("Sound::getNumSubSounds");
    if (!numSubSounds)
        return FMOD_ERR_INVALID_PARAM;
    *numSubSounds = int(SoundImpl::from(this)->m_waves.size());
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::getNumSounds(int* numSounds)
{
    FMOD_ENTRY("SoundGroup::getNumSounds");
    if (!numSounds)
        return FMOD_ERR_INVALID_PARAM;
    *numSounds = int(static_cast<SoundGroupImpl*>(this)->m_system->m_sounds.size());
    return FMOD_OK;
}

// The group covers every sound in the system, in order of creation. Releasing one moves those
// after it down, so a caller releasing them all should not step the index forward.
FMOD_RESULT SoundGroup::getSound(int index, Sound** sound)
{
    FMOD_ENTRY("SoundGroup::getSound");
    const EventSystemImpl* system = static_cast<SoundGroupImpl*>(this)->m_system;
    if (!sound || index < 0 || size_t(index) >= system->m_sounds.size())
        return FMOD_ERR_INVALID_PARAM;
    *sound = system->m_sounds[index];
    return FMOD_OK;
}

// Categories

FMOD_RESULT EventCategory::stopAllEvents()
{
    FMOD_ENTRY("EventCategory::stopAllEvents");
    EventCategoryImpl* self = static_cast<EventCategoryImpl*>(this);
    for (EventProjectImpl* project : self->m_system->m_projects) {
        for (EventEntry& entry : project->m_entries) {
            for (EventInstance* instance : entry.instances) {
                if (entry.data->category == uint32_t(self->m_index) && instance->m_state != EventInstance::State::Idle)
                    self->m_system->end(*instance, int(Testing::LogEntry::Kind::Kill));
            }
        }
    }
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setVolume(float volume)
{
    FMOD_ENTRY("EventCategory::setVolume");
    // Written as a negated comparison so that NaN is refused along with negative values. Volumes
    // above 1 are accepted and held at 1, so 1.5 is stored as 1.0.
    if (!(volume >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    EventCategoryImpl* self = static_cast<EventCategoryImpl*>(this);
    self->m_volume = std::min(volume, 1.0f);
    // Applies the new volume at once instead of at the next update().
    self->m_system->assignVoices();
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getVolume(float* volume)
{
    FMOD_ENTRY("EventCategory::getVolume");
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = static_cast<EventCategoryImpl*>(this)->m_volume;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setPaused(bool paused)
{
    FMOD_ENTRY("EventCategory::setPaused");
    EventCategoryImpl* self = static_cast<EventCategoryImpl*>(this);
    // Stored before the two calls below, so they already see the new state and the pause or resume
    // takes hold now, without waiting for update().
    self->m_paused = paused;
    self->m_system->advance();
    self->m_system->assignVoices();
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getPaused(bool* paused)
{
    FMOD_ENTRY("EventCategory::getPaused");
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = static_cast<EventCategoryImpl*>(this)->m_paused;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getInfo(int* index, char** name)
{
    FMOD_ENTRY("EventCategory::getInfo");
    EventCategoryImpl* self = static_cast<EventCategoryImpl*>(this);
    if (index)
        *index = self->m_index;
    // Points into the category's own string, which lasts as long as the system; the caller must
    // not free it.
    if (name)
        *name = self->m_name.data();
    return FMOD_OK;
}

} // namespace FMOD

using namespace FMOD;

// Installs the caller's allocation functions. It is refused while a system exists, because memory
// obtained from one allocator would then be released through another. A fixed memory pool is not
// supported.
FMOD_RESULT FMOD_Memory_Initialize(void* poolMemory, int poolLength, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE)
{
    FMOD_ENTRY("FMOD_Memory_Initialize");
    if (EventSystemImpl::s_current)
        return FMOD_ERR_INITIALIZED;
    if (poolMemory || poolLength)
        return FMOD_ERR_UNSUPPORTED;
    Memory::install(allocate, reallocate, free);
    return FMOD_OK;
}

// Creates the single event system, still uninitialised: output, speaker mode and buffer settings
// can be changed until init(). The caller ends it with EventSystem::release().
FMOD_RESULT FMOD_EventSystem_Create(EventSystem** eventSystem)
{
    FMOD_ENTRY("FMOD_EventSystem_Create");
    if (!eventSystem)
        return FMOD_ERR_INVALID_PARAM;
    if (EventSystemImpl::s_current)
        return FMOD_ERR_INITIALIZED;
    EventSystemImpl* made = new EventSystemImpl();
    if (!made)
        return FMOD_ERR_MEMORY;
    EventSystemImpl::s_current = made;
    *eventSystem = made;
    return FMOD_OK;
}
