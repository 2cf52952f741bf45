#pragma once
// An audio system over the sound library stand-in for tests: the interface started (on OpenAL's null
// output, which the program's registration picks) with a stepped clock and the stand-in's event log,
// or for benchmarks on the device's clock without a log; one event project of the test's events
// (every event plays a short blip of sound bank "sfx", in memory) registered in a cluster of its own,
// and the event log as text. Everything goes again at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/PAudioBank.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PByteArray.h"
#include "game/audio/AudioLayer.h"
#include "game/audio/AudioSystem.h"
#include "platform/fmod/FMODTesting.h"
#include "platform/fmod/SoundBankWriter.h"

namespace Vornak::Audio::Testing {

using FMOD::BankFormat::EventDescription;
using FMOD::BankFormat::ProjectDescription;

constexpr uint32_t kCategoryCount = 11;

// An event of the blip, in category 0 unless given, with parameters of those names (0..1, no
// effect on the sound).
inline EventDescription soundEvent(const std::string& name, bool is3D, const std::vector<std::string>& parameters = {},
                                   uint32_t category = 0)
{
    EventDescription event;
    event.name = name;
    event.is3D = is3D;
    event.category = category;
    event.playbacks = 4;
    event.layers.push_back({0, 0});
    for (const std::string& parameter : parameters)
        event.parameters.push_back({parameter, 0.0f, 1.0f, {}, {}});
    return event;
}

inline ProjectDescription projectOf(std::vector<EventDescription> events)
{
    ProjectDescription project;
    project.name = "test";
    project.groupName = "all";
    for (uint32_t i = 0; i < kCategoryCount; ++i)
        project.categories.push_back({"category" + std::to_string(i), 1.0f});
    project.banks.push_back({"sfx", 0});
    project.events = std::move(events);
    return project;
}

// One text per log entry: "start NAME", "stop NAME", "kill NAME", "end NAME" or
// "NAME PARAMETER VALUE" (the value with two decimals).
inline std::vector<std::string> takeLogText()
{
    std::vector<std::string> lines;
    for (const FMOD::Testing::LogEntry& entry : FMOD::Testing::takeLog()) {
        using Kind = FMOD::Testing::LogEntry::Kind;
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", double(entry.value));
        switch (entry.kind) {
        case Kind::Start: lines.push_back("start " + entry.event); break;
        case Kind::Stop: lines.push_back("stop " + entry.event); break;
        case Kind::Kill: lines.push_back("kill " + entry.event); break;
        case Kind::End: lines.push_back("end " + entry.event); break;
        case Kind::Parameter: lines.push_back(entry.event + " " + entry.parameter + " " + value); break;
        }
    }
    return lines;
}

// The stand-in's clock: stepped by the test, with its event log kept, or the output device's.
enum class AudioClock { Stepped, Device };

class AudioWorld {
public:
    ~AudioWorld() { stop(); }

    // PE_OK, or the first failing step's result.
    Plinth::PResult start(const ProjectDescription& project, AudioClock clock = AudioClock::Stepped)
    {
        FMOD::Testing::reset();
        FMOD::Testing::useSteppedClock(clock == AudioClock::Stepped);
        FMOD::Testing::keepLog(clock == AudioClock::Stepped);
        if (const Plinth::PResult result = initialise())
            return result;
        mStarted = true;
        Plinth::PSerialization::PByteArray projectBytes, soundBytes;
        const FMOD::BankFormat::WaveDescription blip{44100, 1, std::vector<int16_t>(2205, 1000)};
        if (const Plinth::PResult result = FMOD::BankFormat::writeProject(project, projectBytes))
            return result;
        if (const Plinth::PResult result = FMOD::BankFormat::writeSoundBank({&blip, 1}, soundBytes))
            return result;
        Plinth::PInstanceList* list =
            mCluster.allocateInstanceList(2, Plinth::getClassDescriptorFor<Plinth::PAudio::PAudioBank>(), 0);
        if (!list)
            return Plinth::PE_OUT_OF_MEMORY;
        auto* banks = static_cast<Plinth::PAudio::PAudioBank*>(list->m_firstObject);
        new (&banks[0]) Plinth::PAudio::PAudioBank();
        new (&banks[1]) Plinth::PAudio::PAudioBank();
        if (const Plinth::PResult result = setUp(banks[1], "sfx", soundBytes, 1))
            return result;
        if (const Plinth::PResult result = setUp(banks[0], "test", projectBytes, 0))
            return result;
        return mSystem.registerBanks(mCluster);
    }
    void stop()
    {
        if (!mStarted)
            return;
        mCluster.deleteAllInstancesInChain();
        mSystem.shutdown();
        mStarted = false;
    }

    AudioSystem mSystem;
    Plinth::PCluster mCluster;

private:
    static Plinth::PResult setUp(Plinth::PAudio::PAudioBank& bank, const char* name,
                                 const Plinth::PSerialization::PByteArray& bytes, uint32_t fileType)
    {
        Plinth::PArray<uint8_t, 1> data;
        if (const Plinth::PResult result = data.resize(bytes.getCount()))
            return result;
        std::memcpy(data.getElements(), bytes.getElements(), bytes.getCount());
        if (const Plinth::PResult result = bank.setupFromMemory(name, data, fileType))
            return result;
        return bank.registerBank(nullptr);
    }

    bool mStarted = false;
};

} // namespace Vornak::Audio::Testing
