// Projects, groups, events and parameters: instance handout, the events through time, and the
// voices that sound them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fmod/FMODSystem_local.h"
#include "platform/fmod/FMODTesting.h"
#include "platform/fmod/StreamFeeder_local.h"

namespace FMOD {

using Kind = Testing::LogEntry::Kind;

namespace {

constexpr uintptr_t kGenerationMask = 0xFF;
constexpr float kSpeedOfSound = 343.3f;
constexpr double kForever = 1e300;

float dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR minus(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
FMOD_VECTOR cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
FMOD_VECTOR normalised(const FMOD_VECTOR& v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? FMOD_VECTOR{v.x / length, v.y / length, v.z / length} : FMOD_VECTOR{0.0f, 0.0f, 0.0f};
}

// Where an event is heard from: the nearest listener.
const Listener& nearestListener(const EventSystemImpl& system, const FMOD_VECTOR& position)
{
    const Listener* nearest = &system.m_listeners[0];
    float best = dot(minus(position, nearest->position), minus(position, nearest->position));
    for (int i = 1; i < system.m_numListeners; ++i) {
        const FMOD_VECTOR d = minus(position, system.m_listeners[i].position);
        if (dot(d, d) < best) {
            best = dot(d, d);
            nearest = &system.m_listeners[i];
        }
    }
    return *nearest;
}

bool isCurrent(Event* handle, EventInstance*& instance)
{
    bool current = false;
    instance = EventInstance::from(handle, &current);
    return instance && current;
}

} // namespace

// Instances

EventInstance::EventInstance(EventEntry& entry, bool description) : m_entry(entry), m_description(description)
{
    const uint32_t count = uint32_t(entry.data->parameters.size());
    m_values.resize(count);
    m_parameters.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        m_parameters[i].m_instance = this;
        m_parameters[i].m_index = i;
    }
    handOut();
    m_entry.project->m_system.m_liveInstances.insert(this);
}

EventInstance::~EventInstance() { m_entry.project->m_system.m_liveInstances.erase(this); }

void* EventInstance::operator new(size_t size) noexcept { return Memory::allocateAligned(size, kGenerationMask + 1); }
void EventInstance::operator delete(void* block) noexcept { Memory::release(block); }

Event* EventInstance::handle() const
{
    return reinterpret_cast<Event*>(reinterpret_cast<uintptr_t>(this) + m_generation);
}

EventInstance* EventInstance::from(Event* handle, bool* current)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    EventInstance* instance = reinterpret_cast<EventInstance*>(value & ~kGenerationMask);
    const EventSystemImpl* system = EventSystemImpl::s_current;
    if (!instance || !system || !system->m_liveInstances.contains(instance)) {
        *current = false;
        return nullptr;
    }
    *current = instance->m_generation == (value & kGenerationMask);
    return instance;
}

void EventInstance::handOut()
{
    const BankFormat::EventData& data = *m_entry.data;
    m_volume = 1.0f;
    m_paused = false;
    m_position = {0.0f, 0.0f, 0.0f};
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_orientation = {0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = data.parameters[i].minimum;
}

// The event system through time

float EventSystemImpl::audibility(const EventInstance& instance) const
{
    const BankFormat::EventData& data = dataOf(instance);
    float gain = data.volume * instance.m_volume;
    if (const EventCategoryImpl* category = categoryOf(instance))
        gain *= category->m_volume;
    for (size_t i = 0; i < data.parameters.size(); ++i)
        gain *= data.parameters[i].volumeCurve.factorAt(instance.m_values[i]);
    if (instance.m_state == EventInstance::State::Stopping && data.fadeOut_s > 0.0f)
        gain *= float(std::clamp(1.0 - (now() - instance.m_fadeStart) / data.fadeOut_s, 0.0, 1.0));
    return std::max(gain, 0.0f);
}

float EventSystemImpl::pitchOf(const EventInstance& instance) const
{
    const BankFormat::EventData& data = dataOf(instance);
    float pitch = data.pitch;
    for (size_t i = 0; i < data.parameters.size(); ++i)
        pitch *= data.parameters[i].pitchCurve.factorAt(instance.m_values[i]);
    if (data.mode == FMOD_3D) {
        const Listener& listener = nearestListener(*this, instance.m_position);
        const FMOD_VECTOR toListener = normalised(minus(listener.position, instance.m_position));
        const float limit = kSpeedOfSound * 0.5f;
        const float listenerSpeed = std::clamp(dot(listener.velocity, toListener), -limit, limit);
        const float sourceSpeed = std::clamp(dot(instance.m_velocity, toListener), -limit, limit);
        pitch *= (kSpeedOfSound - listenerSpeed) / (kSpeedOfSound - sourceSpeed);
    }
    return std::clamp(pitch, 0.01f, 8.0f);
}

void EventSystemImpl::beginVoice(const EventInstance& instance, Voice& voice)
{
    const BankFormat::EventData& data = dataOf(instance);
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(voice.source, AL_REFERENCE_DISTANCE, data.minDistance);
    alSourcef(voice.source, AL_MAX_DISTANCE, data.maxDistance);
    alSourcef(voice.source, AL_ROLLOFF_FACTOR, data.mode == FMOD_3D ? 1.0f : 0.0f);
    alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    voice.gain = -1.0f;
    voice.pitch = -1.0f;
    applyVoice(instance, voice);
}

void EventSystemImpl::applyVoice(const EventInstance& instance, Voice& voice)
{
    const float gain = audibility(instance);
    const float pitch = pitchOf(instance);
    if (gain != voice.gain)
        alSourcef(voice.source, AL_GAIN, voice.gain = gain);
    if (pitch != voice.pitch)
        alSourcef(voice.source, AL_PITCH, voice.pitch = pitch);
    if (dataOf(instance).mode == FMOD_3D) {
        // In the listener's frame: x to its right (forward x up), y up, z behind it.
        const Listener& listener = nearestListener(*this, instance.m_position);
        const FMOD_VECTOR forward = normalised(listener.forward);
        const FMOD_VECTOR up = normalised(listener.up);
        const FMOD_VECTOR right = normalised(cross(forward, up));
        const FMOD_VECTOR d = minus(instance.m_position, listener.position);
        alSource3f(voice.source, AL_POSITION, dot(d, right), dot(d, up), -dot(d, forward));
    }
}

void EventSystemImpl::applyVoices(EventInstance& instance)
{
    for (Voice& voice : instance.m_voices) {
        if (voice.source)
            applyVoice(instance, voice);
    }
}

void EventSystemImpl::stopVoice(Voice& voice, bool drain)
{
    if (!voice.source)
        return;
    if (voice.sound && voice.sound->m_streamed) {
        m_feeder->detach(voice.source);
        m_freeSources.push_back(voice.source);
    } else if (drain) {
        // Ended by the clock: OpenAL started it at its next mix, so it may still be playing its tail.
        m_drainingSources.push_back(voice.source);
    } else {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        m_freeSources.push_back(voice.source);
    }
    voice.source = 0;
}

void EventSystemImpl::pauseVoices(EventInstance& instance, bool paused)
{
    for (const Voice& voice : instance.m_voices) {
        if (!voice.source)
            continue;
        if (voice.sound && voice.sound->m_streamed)
            m_feeder->setPaused(voice.source, paused);
        else if (paused)
            alSourcePause(voice.source);
        else
            alSourcePlay(voice.source);
    }
}

void EventSystemImpl::end(EventInstance& instance, int logKind, double time)
{
    for (Voice& voice : instance.m_voices) {
        stopVoice(voice, false);
        if (voice.sound && voice.sound->m_streamed)
            voice.sound->m_inUse = false;
    }
    instance.m_voices.clear();
    instance.m_state = EventInstance::State::Idle;
    instance.m_pausedSince = -1.0;
    instance.m_released = false;
    if (logKind >= 0)
        Testing::log(logKind, time, dataOf(instance).name.c_str(), nullptr, 0.0f);
}

void EventSystemImpl::stop(EventInstance& instance, bool immediate)
{
    if (immediate && instance.m_state != EventInstance::State::Idle) {
        end(instance, int(Kind::Kill));
    } else if (instance.m_state == EventInstance::State::Playing) {
        Testing::log(int(Kind::Stop), now(), dataOf(instance).name.c_str(), nullptr, 0.0f);
        instance.m_state = EventInstance::State::Stopping;
        instance.m_fadeStart = instance.m_pausedSince >= 0.0 ? instance.m_pausedSince : now();
        advance();
    }
}

void EventSystemImpl::start(EventInstance& instance)
{
    if (instance.m_state != EventInstance::State::Idle)
        end(instance, -1);
    const BankFormat::EventData& data = dataOf(instance);
    const double time = now();
    const float pitch = pitchOf(instance);
    for (const BankFormat::Layer& layer : data.layers) {
        if (layer.variantParameter != BankFormat::kNoVariant) {
            const float value = instance.m_values[layer.variantParameter];
            if (value < layer.variantLow || value >= layer.variantHigh)
                continue;
        }
        SoundImpl* sound = soundFor(*instance.m_entry.project, layer.bank, true);
        if (!sound || layer.wave >= sound->m_waves.size())
            continue;
        if (sound->m_streamed)
            sound->m_inUse = true;
        const double length = sound->m_waves[layer.wave].length_s() / pitch;
        instance.m_voices.push_back({sound, layer.wave, time, data.loop ? kForever : time + length, data.loop, 0, 0.0f, 0.0f});
    }
    instance.m_state = EventInstance::State::Playing;
    instance.m_startOrder = ++m_startCounter;
    instance.m_released = false;
    const EventCategoryImpl* category = categoryOf(instance);
    instance.m_pausedSince = instance.m_paused || (category && category->m_paused) ? time : -1.0;
    Testing::log(int(Kind::Start), time, data.name.c_str(), nullptr, 0.0f);
    // Nothing to sound (no layer chosen, no stream instance free): over as soon as begun.
    if (instance.m_voices.empty())
        end(instance, int(Kind::End), time);
    assignVoices();
}

void EventSystemImpl::advance()
{
    const double time = now();
    for (EventProjectImpl* project : m_projects) {
        for (EventEntry& entry : project->m_entries) {
            for (EventInstance* instance : entry.instances) {
                if (instance->m_state == EventInstance::State::Idle)
                    continue;
                const EventCategoryImpl* category = categoryOf(*instance);
                const bool paused = instance->m_paused || (category && category->m_paused);
                if (paused && instance->m_pausedSince < 0.0) {
                    instance->m_pausedSince = time;
                    pauseVoices(*instance, true);
                } else if (!paused && instance->m_pausedSince >= 0.0) {
                    // Time stood still for the event while it was paused.
                    const double shift = time - instance->m_pausedSince;
                    for (Voice& voice : instance->m_voices) {
                        voice.start += shift;
                        voice.end += shift;
                    }
                    instance->m_fadeStart += shift;
                    instance->m_pausedSince = -1.0;
                    pauseVoices(*instance, false);
                }
                if (paused)
                    continue;
                if (instance->m_state == EventInstance::State::Stopping &&
                    time >= instance->m_fadeStart + entry.data->fadeOut_s) {
                    end(*instance, int(Kind::End), instance->m_fadeStart + entry.data->fadeOut_s);
                    continue;
                }
                double lastEnd = instance->m_voices.empty() ? time : 0.0;
                for (Voice& voice : instance->m_voices) {
                    if (!voice.loop && time >= voice.end) {
                        lastEnd = std::max(lastEnd, voice.end);
                        stopVoice(voice, true);
                        if (voice.sound && voice.sound->m_streamed)
                            voice.sound->m_inUse = false;
                        voice.sound = nullptr;
                    }
                }
                std::erase_if(instance->m_voices, [](const Voice& voice) { return voice.sound == nullptr; });
                if (instance->m_voices.empty())
                    end(*instance, int(Kind::End), lastEnd);
            }
        }
    }
    for (size_t i = 0; i < m_drainingSources.size();) {
        ALint state = AL_STOPPED;
        alGetSourcei(m_drainingSources[i], AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            ++i;
            continue;
        }
        alSourcei(m_drainingSources[i], AL_BUFFER, 0);
        m_freeSources.push_back(m_drainingSources[i]);
        m_drainingSources.erase(m_drainingSources.begin() + i);
    }
}

void EventSystemImpl::assignVoices()
{
    if (!hasOutput())
        return;
    struct Ranked {
        EventInstance* instance;
        Voice* voice;
        float audibility;
        uint64_t order;
    };
    Memory::Vector<Ranked> ranked;
    for (EventProjectImpl* project : m_projects) {
        for (EventEntry& entry : project->m_entries) {
            for (EventInstance* instance : entry.instances) {
                if (instance->m_state == EventInstance::State::Idle)
                    continue;
                float heard = instance->m_pausedSince >= 0.0 ? 0.0f : audibility(*instance);
                if (entry.data->mode == FMOD_3D) {
                    const Listener& listener = nearestListener(*this, instance->m_position);
                    const FMOD_VECTOR d = minus(instance->m_position, listener.position);
                    const float distance =
                        std::clamp(std::sqrt(dot(d, d)), entry.data->minDistance, entry.data->maxDistance);
                    heard *= entry.data->minDistance / distance;
                }
                for (Voice& voice : instance->m_voices)
                    ranked.push_back({instance, &voice, heard, instance->m_startOrder});
            }
        }
    }
    // The most audible are real, the newest first among equals.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.audibility != b.audibility ? a.audibility > b.audibility : a.order > b.order;
    });
    const size_t real = std::min(ranked.size(), size_t(m_maxChannels));
    for (size_t i = real; i < ranked.size(); ++i)
        stopVoice(*ranked[i].voice, false);
    const double time = now();
    for (size_t i = 0; i < real; ++i) {
        Voice& voice = *ranked[i].voice;
        EventInstance& instance = *ranked[i].instance;
        if (!voice.source) {
            if (m_freeSources.empty() && !m_drainingSources.empty()) {
                alSourceStop(m_drainingSources.back());
                alSourcei(m_drainingSources.back(), AL_BUFFER, 0);
                m_freeSources.push_back(m_drainingSources.back());
                m_drainingSources.pop_back();
            }
            if (m_freeSources.empty())
                continue;
            voice.source = m_freeSources.back();
            m_freeSources.pop_back();
            const BankFormat::Wave& wave = voice.sound->m_waves[voice.wave];
            const double elapsed = (instance.m_pausedSince >= 0.0 ? instance.m_pausedSince : time) - voice.start;
            const uint64_t frame = uint64_t(std::max(0.0, elapsed) * wave.sampleRate * pitchOf(instance));
            const uint32_t offset = uint32_t(voice.loop ? frame % wave.frameCount : std::min<uint64_t>(frame, wave.frameCount - 1));
            beginVoice(instance, voice);
            if (voice.sound->m_streamed) {
                m_feeder->attach(voice.source, *voice.sound, wave, offset, voice.loop, instance.m_pausedSince >= 0.0);
                continue;
            }
            alSourcei(voice.source, AL_BUFFER, ALint(voice.sound->getBuffer(voice.wave)));
            alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
            if (offset > 0)
                alSourcei(voice.source, AL_SAMPLE_OFFSET, ALint(offset));
            if (instance.m_pausedSince >= 0.0)
                alSourcePause(voice.source);
            else
                alSourcePlay(voice.source);
        } else {
            applyVoice(instance, voice);
        }
    }
}

// Projects and groups

EventProjectImpl::~EventProjectImpl()
{
    for (EventEntry& entry : m_entries) {
        for (EventInstance* instance : entry.instances)
            delete instance;
        delete entry.description;
    }
}

EventEntry* EventProjectImpl::findEntry(const char* name)
{
    for (EventEntry& entry : m_entries) {
        if (name && entry.data->name == name)
            return &entry;
    }
    return nullptr;
}

FMOD_RESULT EventProjectImpl::lookUp(EventEntry* entry, FMOD_EVENT_MODE mode, Event** event)
{
    if (!event)
        return FMOD_ERR_INVALID_PARAM;
    if (!entry)
        return FMOD_ERR_EVENT_NOTFOUND;
    if (mode & FMOD_EVENT_INFOONLY) {
        if (!entry->description && !(entry->description = new EventInstance(*entry, true)))
            return FMOD_ERR_MEMORY;
        *event = entry->description->handle();
        return FMOD_OK;
    }
    for (const BankFormat::Layer& layer : entry->data->layers) {
        const SoundImpl* sound = m_system.soundFor(*this, layer.bank, false);
        if (!sound)
            return FMOD_ERR_BANK_UNLOADED;
        if (layer.wave >= sound->m_waves.size())
            return FMOD_ERR_EVENT_WAVE_RANGE;
    }
    EventInstance* chosen = nullptr;
    for (EventInstance* instance : entry->instances) {
        if (instance->m_state == EventInstance::State::Idle && !instance->m_paused) {
            chosen = instance;
            break;
        }
    }
    if (!chosen && entry->instances.size() < entry->data->playbacks) {
        chosen = new EventInstance(*entry, false);
        if (!chosen)
            return FMOD_ERR_MEMORY;
        entry->instances.push_back(chosen);
    }
    if (!chosen) {
        if (entry->data->stealMode == BankFormat::StealMode::Fail)
            return FMOD_ERR_EVENT_FAILED;
        chosen = *std::min_element(entry->instances.begin(), entry->instances.end(),
                                   [](const EventInstance* a, const EventInstance* b) {
                                       return a->m_startOrder < b->m_startOrder;
                                   });
        m_system.end(*chosen, int(Kind::Kill));
        ++chosen->m_generation;
    }
    chosen->handOut();
    *event = chosen->handle();
    return FMOD_OK;
}

FMOD_RESULT EventProject::release()
{
    FMOD_ENTRY("EventProject::release");
    EventProjectImpl* self = EventProjectImpl::from(this);
    self->m_system.releaseProject(*self);
    return FMOD_OK;
}

FMOD_RESULT EventProject::getNumGroups(int* numGroups)
{
    FMOD_ENTRY("EventProject::getNumGroups");
    if (!numGroups)
        return FMOD_ERR_INVALID_PARAM;
    *numGroups = 1;
    return FMOD_OK;
}

FMOD_RESULT EventProject::getGroupByIndex(int index, bool, EventGroup** group)
{
    FMOD_ENTRY("EventProject::getGroupByIndex");
    if (!group || index != 0)
        return FMOD_ERR_INVALID_PARAM;
    *group = &EventProjectImpl::from(this)->m_group;
    return FMOD_OK;
}

FMOD_RESULT EventProject::getNumEvents(int* numEvents)
{
    FMOD_ENTRY("EventProject::getNumEvents");
    if (!numEvents)
        return FMOD_ERR_INVALID_PARAM;
    *numEvents = int(EventProjectImpl::from(this)->m_entries.size());
    return FMOD_OK;
}

FMOD_RESULT EventProject::getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event)
{
    FMOD_ENTRY("EventProject::getEvent");
    EventProjectImpl* self = EventProjectImpl::from(this);
    return self->lookUp(self->findEntry(name), mode, event);
}

FMOD_RESULT EventProject::getEventByProjectID(int projectId, FMOD_EVENT_MODE mode, Event** event)
{
    FMOD_ENTRY("EventProject::getEventByProjectID");
    EventProjectImpl* self = EventProjectImpl::from(this);
    const bool inRange = projectId >= 0 && size_t(projectId) < self->m_entries.size();
    return self->lookUp(inRange ? &self->m_entries[projectId] : nullptr, mode, event);
}

FMOD_RESULT EventProject::stopAllEvents(bool immediate)
{
    FMOD_ENTRY("EventProject::stopAllEvents");
    EventProjectImpl* self = EventProjectImpl::from(this);
    for (EventEntry& entry : self->m_entries) {
        for (EventInstance* instance : entry.instances) {
            self->m_system.stop(*instance, immediate);
        }
    }
    return FMOD_OK;
}

FMOD_RESULT EventProject::getInfo(int* index, char** name)
{
    FMOD_ENTRY("EventProject::getInfo");
    EventProjectImpl* self = EventProjectImpl::from(this);
    if (index) {
        const auto& projects = self->m_system.m_projects;
        *index = int(std::find(projects.begin(), projects.end(), self) - projects.begin());
    }
    if (name)
        *name = self->m_data.name.data();
    return FMOD_OK;
}

FMOD_RESULT EventGroup::loadEventData(FMOD_EVENT_RESOURCE, FMOD_EVENT_MODE)
{
    FMOD_ENTRY("EventGroup::loadEventData");
    return FMOD_OK;
}

FMOD_RESULT EventGroup::freeEventData(Event* event, bool)
{
    FMOD_ENTRY("EventGroup::freeEventData");
    EventProjectImpl* project = static_cast<EventGroupImpl*>(this)->m_project;
    bool current = false;
    EventInstance* only = event ? EventInstance::from(event, &current) : nullptr;
    if (event && !only)
        return FMOD_OK;
    for (EventEntry& entry : project->m_entries) {
        for (EventInstance* instance : entry.instances) {
            if ((!only || only == instance) && instance->m_state != EventInstance::State::Idle)
                project->m_system.end(*instance, int(Kind::Kill));
        }
    }
    return FMOD_OK;
}

FMOD_RESULT EventGroup::getNumEvents(int* numEvents)
{
    FMOD_ENTRY("EventGroup::getNumEvents");
    if (!numEvents)
        return FMOD_ERR_INVALID_PARAM;
    *numEvents = int(static_cast<EventGroupImpl*>(this)->m_project->m_entries.size());
    return FMOD_OK;
}

FMOD_RESULT EventGroup::getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event)
{
    FMOD_ENTRY("EventGroup::getEvent");
    EventProjectImpl* project = static_cast<EventGroupImpl*>(this)->m_project;
    return project->lookUp(project->findEntry(name), mode, event);
}

FMOD_RESULT EventGroup::getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event)
{
    FMOD_ENTRY("EventGroup::getEventByIndex");
    EventProjectImpl* project = static_cast<EventGroupImpl*>(this)->m_project;
    const bool inRange = index >= 0 && size_t(index) < project->m_entries.size();
    return project->lookUp(inRange ? &project->m_entries[index] : nullptr, mode, event);
}

FMOD_RESULT EventGroup::getInfo(int* index, char** name)
{
    FMOD_ENTRY("EventGroup::getInfo");
    EventProjectImpl* project = static_cast<EventGroupImpl*>(this)->m_project;
    if (index)
        *index = 0;
    if (name)
        *name = project->m_data.groupName.data();
    return FMOD_OK;
}

// Events

FMOD_RESULT Event::start()
{
    FMOD_ENTRY("Event::start");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (instance->m_description)
        return FMOD_ERR_EVENT_INFOONLY;
    instance->m_entry.project->m_system.start(*instance);
    return FMOD_OK;
}

FMOD_RESULT Event::stop(bool immediate)
{
    FMOD_ENTRY("Event::stop");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    instance->m_entry.project->m_system.stop(*instance, immediate);
    return FMOD_OK;
}

FMOD_RESULT Event::release(bool, bool)
{
    FMOD_ENTRY("Event::release");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_RELEASED;
    if (instance->m_description)
        return FMOD_OK;
    ++instance->m_generation;
    if (instance->m_state == EventInstance::State::Idle) {
        instance->m_paused = false;
        return FMOD_OK;
    }
    // Plays to its end: a loop finishes the round it is in.
    EventSystemImpl& system = instance->m_entry.project->m_system;
    instance->m_released = true;
    instance->m_paused = false;
    system.advance();
    const double time = system.now();
    const float pitch = system.pitchOf(*instance);
    for (Voice& voice : instance->m_voices) {
        if (!voice.loop)
            continue;
        const double round = voice.sound->m_waves[voice.wave].length_s() / pitch;
        voice.loop = false;
        voice.end = voice.start + std::ceil(std::max(time - voice.start, 1e-9) / round) * round;
        if (voice.source && voice.sound->m_streamed)
            system.m_feeder->setLooping(voice.source, false);
        else if (voice.source)
            alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    }
    return FMOD_OK;
}

FMOD_RESULT Event::setPaused(bool paused)
{
    FMOD_ENTRY("Event::setPaused");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    instance->m_paused = paused;
    if (!instance->m_description) {
        instance->m_entry.project->m_system.advance();
        instance->m_entry.project->m_system.assignVoices();
    }
    return FMOD_OK;
}

FMOD_RESULT Event::getPaused(bool* paused)
{
    FMOD_ENTRY("Event::getPaused");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = instance->m_paused;
    return FMOD_OK;
}

FMOD_RESULT Event::setVolume(float volume)
{
    FMOD_ENTRY("Event::setVolume");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!(volume >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    instance->m_volume = std::min(volume, 1.0f);
    instance->m_entry.project->m_system.applyVoices(*instance);
    return FMOD_OK;
}

FMOD_RESULT Event::getVolume(float* volume)
{
    FMOD_ENTRY("Event::getVolume");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = instance->m_volume;
    return FMOD_OK;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                   const FMOD_VECTOR* orientation)
{
    FMOD_ENTRY("Event::set3DAttributes");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (position)
        instance->m_position = *position;
    if (velocity)
        instance->m_velocity = *velocity;
    if (orientation)
        instance->m_orientation = *orientation;
    // Placed by the next update, as the listeners are.
    return FMOD_OK;
}

FMOD_RESULT Event::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation)
{
    FMOD_ENTRY("Event::get3DAttributes");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (position)
        *position = instance->m_position;
    if (velocity)
        *velocity = instance->m_velocity;
    if (orientation)
        *orientation = instance->m_orientation;
    return FMOD_OK;
}

FMOD_RESULT Event::getState(FMOD_EVENT_STATE* state)
{
    FMOD_ENTRY("Event::getState");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    if (instance->m_description) {
        *state = FMOD_EVENT_STATE_INFOONLY;
        return FMOD_OK;
    }
    FMOD_EVENT_STATE bits = FMOD_EVENT_STATE_READY;
    if (instance->m_state != EventInstance::State::Idle) {
        bits |= FMOD_EVENT_STATE_PLAYING;
        const bool real = std::any_of(instance->m_voices.begin(), instance->m_voices.end(),
                                      [](const Voice& voice) { return voice.source != 0; });
        bits |= real ? FMOD_EVENT_STATE_CHANNELSACTIVE : FMOD_EVENT_STATE_VIRTUAL;
    }
    if (instance->m_paused)
        bits |= FMOD_EVENT_STATE_PAUSED;
    *state = bits;
    return FMOD_OK;
}

FMOD_RESULT Event::getInfo(int* index, char** name, FMOD_EVENT_INFO* info)
{
    FMOD_ENTRY("Event::getInfo");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    const EventEntry& entry = instance->m_entry;
    const EventProjectImpl& project = *entry.project;
    if (index)
        *index = entry.index;
    if (name)
        *name = const_cast<char*>(entry.data->name.c_str());
    if (!info)
        return FMOD_OK;
    const EventSystemImpl& system = project.m_system;
    double length = 0.0;
    Memory::Vector<uint32_t> banks;
    for (const BankFormat::Layer& layer : entry.data->layers) {
        if (const SoundImpl* sound = system.soundFor(project, layer.bank, false)) {
            if (layer.wave < sound->m_waves.size())
                length = std::max(length, sound->m_waves[layer.wave].length_s());
        }
        if (std::find(banks.begin(), banks.end(), layer.bank) == banks.end())
            banks.push_back(layer.bank);
    }
    info->lengthMs = entry.data->loop ? -1 : int32_t(length * 1000.0);
    info->positionMs = 0;
    info->channelsPlaying = 0;
    if (instance->m_state != EventInstance::State::Idle && !instance->m_voices.empty()) {
        const double at = instance->m_pausedSince >= 0.0 ? instance->m_pausedSince : system.now();
        info->positionMs = int32_t((at - instance->m_voices.front().start) * 1000.0);
        for (const Voice& voice : instance->m_voices)
            info->channelsPlaying += voice.source != 0;
    }
    info->instancesActive = int32_t(std::count_if(entry.instances.begin(), entry.instances.end(),
                                                  [](const EventInstance* other) {
                                                      return other->m_state != EventInstance::State::Idle;
                                                  }));
    info->projectId = entry.index;
    info->audibility = system.audibility(*instance);
    if (info->waveBankInfo) {
        const size_t room = std::min(banks.size(), size_t(std::max(info->maxWaveBanks, 0)));
        for (size_t i = 0; i < room; ++i) {
            const BankFormat::BankReference& bank = project.m_data.banks[banks[i]];
            FMOD_EVENT_WAVEBANKINFO& out = info->waveBankInfo[i];
            out = FMOD_EVENT_WAVEBANKINFO{};
            const size_t nameLength = std::min(bank.name.size(), sizeof out.name - 1);
            memcpy(out.name, bank.name.data(), nameLength);
            out.maxStreams = int32_t(bank.maxStreams);
            for (const Preload& preload : system.m_preloads) {
                if (preload.name == bank.name) {
                    out.numStreams += preload.sound->m_streamed;
                    out.streamsInUse += preload.sound->m_streamed && preload.sound->m_inUse;
                    out.type = preload.sound->m_streamed ? 1 : 0;
                }
            }
        }
    }
    info->maxWaveBanks = int32_t(banks.size());
    return FMOD_OK;
}

FMOD_RESULT Event::getParentGroup(EventGroup** group)
{
    FMOD_ENTRY("Event::getParentGroup");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = &instance->m_entry.project->m_group;
    return FMOD_OK;
}

FMOD_RESULT Event::getCategory(EventCategory** category)
{
    FMOD_ENTRY("Event::getCategory");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    EventCategoryImpl* found = instance->m_entry.project->m_system.categoryOf(*instance);
    if (!category || !found)
        return FMOD_ERR_INVALID_PARAM;
    *category = found;
    return FMOD_OK;
}

FMOD_RESULT Event::getParameter(const char* name, EventParameter** parameter)
{
    FMOD_ENTRY("Event::getParameter");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!name || !parameter)
        return FMOD_ERR_INVALID_PARAM;
    const auto& parameters = instance->m_entry.data->parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            *parameter = &instance->m_parameters[i];
            return FMOD_OK;
        }
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT Event::getParameterByIndex(int index, EventParameter** parameter)
{
    FMOD_ENTRY("Event::getParameterByIndex");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!parameter)
        return FMOD_ERR_INVALID_PARAM;
    if (index < 0 || size_t(index) >= instance->m_parameters.size())
        return FMOD_ERR_EVENT_NOTFOUND;
    *parameter = &instance->m_parameters[index];
    return FMOD_OK;
}

FMOD_RESULT Event::getNumParameters(int* numParameters)
{
    FMOD_ENTRY("Event::getNumParameters");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!numParameters)
        return FMOD_ERR_INVALID_PARAM;
    *numParameters = int(instance->m_parameters.size());
    return FMOD_OK;
}

FMOD_RESULT Event::getPropertyByIndex(int propertyIndex, void* value, bool)
{
    FMOD_ENTRY("Event::getPropertyByIndex");
    EventInstance* instance;
    if (!isCurrent(this, instance))
        return FMOD_ERR_EVENT_STOLEN;
    if (!value)
        return FMOD_ERR_INVALID_PARAM;
    const BankFormat::EventData& data = *instance->m_entry.data;
    const auto setInt = [value](int32_t v) { memcpy(value, &v, sizeof v); };
    const auto setFloat = [value](float v) { memcpy(value, &v, sizeof v); };
    switch (propertyIndex) {
    case FMOD_EVENTPROPERTY_VOLUME: setFloat(data.volume); break;
    case FMOD_EVENTPROPERTY_PITCH: setFloat(data.pitch); break;
    case FMOD_EVENTPROPERTY_MAX_PLAYBACKS: setInt(int32_t(data.playbacks)); break;
    case FMOD_EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR: setInt(int32_t(data.stealMode)); break;
    case FMOD_EVENTPROPERTY_3D_MINDISTANCE: setFloat(data.minDistance); break;
    case FMOD_EVENTPROPERTY_3D_MAXDISTANCE: setFloat(data.maxDistance); break;
    case FMOD_EVENTPROPERTY_MODE: setInt(int32_t(data.mode)); break;
    case FMOD_EVENTPROPERTY_FADEOUT: setFloat(data.fadeOut_s); break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    return FMOD_OK;
}

// Parameters

FMOD_RESULT EventParameter::setValue(float value)
{
    FMOD_ENTRY("EventParameter::setValue");
    EventParameterImpl* self = static_cast<EventParameterImpl*>(this);
    EventInstance& instance = *self->m_instance;
    const BankFormat::Parameter& parameter = instance.m_entry.data->parameters[self->m_index];
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    instance.m_values[self->m_index] = std::clamp(value, parameter.minimum, parameter.maximum);
    EventSystemImpl& system = instance.m_entry.project->m_system;
    Testing::log(int(Kind::Parameter), system.now(), instance.m_entry.data->name.c_str(), parameter.name.c_str(),
                 instance.m_values[self->m_index]);
    system.applyVoices(instance);
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* value)
{
    FMOD_ENTRY("EventParameter::getValue");
    if (!value)
        return FMOD_ERR_INVALID_PARAM;
    const EventParameterImpl* self = static_cast<EventParameterImpl*>(this);
    *value = self->m_instance->m_values[self->m_index];
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getRange(float* minimum, float* maximum)
{
    FMOD_ENTRY("EventParameter::getRange");
    const EventParameterImpl* self = static_cast<EventParameterImpl*>(this);
    const BankFormat::Parameter& parameter = self->m_instance->m_entry.data->parameters[self->m_index];
    if (minimum)
        *minimum = parameter.minimum;
    if (maximum)
        *maximum = parameter.maximum;
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getInfo(int* index, char** name)
{
    FMOD_ENTRY("EventParameter::getInfo");
    const EventParameterImpl* self = static_cast<EventParameterImpl*>(this);
    if (index)
        *index = int(self->m_index);
    if (name)
        *name = const_cast<char*>(self->m_instance->m_entry.data->parameters[self->m_index].name.c_str());
    return FMOD_OK;
}

} // namespace FMOD
