/*
 * Builds sounds and projects as plain descriptions, turns them into bytes in memory and feeds
 * those to a running event system, so that the tests need few files. The usual path is tone and
 * eventOf, then projectOf and bytesOf, then OpenSystem: load the project, preload the bank under
 * the name the project gives it, request an event and start it. Most helpers check with EXPECT,
 * which reports a failure but goes on, so a returned pointer may be null after one. Only one
 * OpenSystem can live at a time.
 */
#pragma once
// What the sound library's tests share: waves, projects and sound banks made with the bank
// writer, and an event system started for one test and released after it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/serialization/PByteArray.h"
#include "platform/fmod/FMOD.h"
#include "platform/fmod/FMODTesting.h"
#include "platform/fmod/SoundBankWriter.h"

namespace FMOD::TestFixtures {

using namespace FMOD::BankFormat;
using Plinth::PSerialization::PByteArray;

constexpr uint32_t kRate = 44100;

// A sine of `seconds` at `frequency` Hz and peak `amplitude` (0..1), mono.
inline WaveDescription tone(double seconds, double frequency, double amplitude)
{
    WaveDescription wave;
    wave.sampleRate = kRate;
    // The count is cut to whole samples: 0.5 s gives 22050.
    wave.samples.resize(size_t(seconds * kRate));
    // Scaling by 32767 keeps amplitude 1.0 within 16 bits, and 0.5 peaks near 16384. An amplitude
    // above 1 would not fit the cast.
    for (size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * frequency * i / kRate)));
    return wave;
}

inline std::vector<CategoryDescription> elevenCategories()
{
    // Indices 0 to 10, each at full volume, so a level changes only where a test sets a category's
    // volume.
    std::vector<CategoryDescription> categories;
    for (int i = 0; i < 11; ++i)
        categories.push_back({"category" + std::to_string(i), 1.0f});
    return categories;
}

// An event playing wave `wave` of bank reference 0.
inline EventDescription eventOf(const std::string& name, uint32_t wave, bool is3D = false)
{
    EventDescription event;
    event.name = name;
    event.is3D = is3D;
    // Bank 0 is the one projectOf writes; the layer's other fields keep their defaults.
    event.layers.push_back({0, wave});
    return event;
}

inline ProjectDescription projectOf(std::vector<EventDescription> events)
{
    ProjectDescription project;
    project.name = "test";
    project.groupName = "all";
    project.categories = elevenCategories();
    // Tests must preload their bank as "sfx", or replace this entry.
    project.banks.push_back({"sfx", 0});
    // The position in this list is the index that OpenSystem::event takes.
    project.events = std::move(events);
    return project;
}

inline PByteArray bytesOf(const ProjectDescription& project)
{
    PByteArray bytes;
    EXPECT_EQ(writeProject(project, bytes), Plinth::PE_OK);
    return bytes;
}

inline PByteArray bytesOf(const std::vector<WaveDescription>& waves)
{
    // The order of the waves gives the indices that event layers refer to.
    PByteArray bytes;
    EXPECT_EQ(writeSoundBank(waves, bytes), Plinth::PE_OK);
    return bytes;
}

template <class Record>
void patch(PByteArray& bytes, uint32_t offset, const Record& record)
{
    // A record that would pass the end fails the test and nothing is written. ASSERT returns from
    // the function, which is why this returns void.
    ASSERT_LE(offset + sizeof(Record), bytes.getCount());
    memcpy(bytes.getElements() + offset, &record, sizeof(Record));
}

template <class Record>
Record peek(const PByteArray& bytes, uint32_t offset)
{
    Record record{};
    // Copied, so the offset needs no alignment. The caller keeps offset + sizeof(Record) within
    // the bytes.
    memcpy(&record, bytes.getElements() + offset, sizeof(Record));
    return record;
}

// An event system created and started for one test, released when it ends.
class OpenSystem {
public:
    explicit OpenSystem(int channels = 64)
    {
        EXPECT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
        EXPECT_EQ(events->getSystemObject(&lowLevel), FMOD_OK);
        // Kept instead of checked, so that a test can judge the answer itself.
        initResult = events->init(channels, 0x3000009A, nullptr, 0);
    }
    ~OpenSystem()
    {
        // The low-level system belongs to the event system and isn't released on its own.
        if (events) {
            EXPECT_EQ(events->release(), FMOD_OK);
        }
    }
    OpenSystem(const OpenSystem&) = delete;
    OpenSystem& operator=(const OpenSystem&) = delete;

    EventProject* load(const PByteArray& bytes, FMOD_RESULT expected = FMOD_OK)
    {
        FMOD_EVENT_LOADINFO info{};
        info.size = sizeof info;
        // With a length given, the first argument of load is the data itself and not a file name.
        info.loadFromMemoryLength = bytes.getCount();
        EventProject* project = nullptr;
        EXPECT_EQ(events->load(reinterpret_cast<const char*>(bytes.getElements()), &info, &project), expected);
        return project;
    }
    FMOD_RESULT createBank(const PByteArray& bytes, FMOD_MODE mode, Sound** sound)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.size = sizeof info;
        info.length = bytes.getCount();
        info.suggestedSoundType = FMOD_SOUND_TYPE_FSB;
        return lowLevel->createSound(reinterpret_cast<const char*>(bytes.getElements()), mode, &info, sound);
    }
    // A sound bank copied into the library and preloaded under `name`.
    Sound* preload(const char* name, const PByteArray& bytes)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(createBank(bytes, FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_SOFTWARE, &sound), FMOD_OK);
        EXPECT_EQ(events->preloadFSB(name, 0, sound, false), FMOD_OK);
        return sound;
    }
    Event* event(EventProject* project, int index, FMOD_RESULT expected = FMOD_OK)
    {
        // Stays null when the lookup fails without writing to it.
        Event* found = nullptr;
        EXPECT_EQ(project->getEventByProjectID(index, FMOD_EVENT_ERROR_ON_DISKACCESS, &found), expected);
        return found;
    }

    EventSystem* events = nullptr;
    System* lowLevel = nullptr;
    FMOD_RESULT initResult = FMOD_OK;
};

inline bool isPlaying(Event* event)
{
    // A handle whose state can't be read counts as not playing, so false covers stale handles as
    // well as ended events.
    FMOD_EVENT_STATE state = 0;
    return event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING);
}

} // namespace FMOD::TestFixtures
