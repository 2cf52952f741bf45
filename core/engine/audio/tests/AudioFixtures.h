#pragma once
// The audio tests' world: the sound library on OpenAL's null output with a stepped clock and its
// event log kept, the audio interface started on it, a project and a sound bank written by the library's own writer, and a media
// folder holding the streamed bank's file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/serialization/PByteArray.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "platform/fmod/FMODTesting.h"
#include "platform/fmod/SoundBankWriter.h"

namespace Plinth::Testing {

// Project indices of the test project's events.
enum AudioFixtureEvent : int32_t {
    kClick,  // 2-D, two playbacks, taken from the oldest
    kCrack,  // 3-D, one playback, an "Intensity" parameter
    kLoop,   // 2-D loop, one playback that cannot be taken
    kMusic,  // plays from the streamed bank
    kOrphan, // plays from a sound bank nobody loads
    kBroken, // a layer past the end of its sound bank
    kSilent, // no layers: uses no sound bank
    kEventCount,
};

// The sound bank names the project knows, and the stream instances the streamed one wants.
constexpr const char* kSoundBankName = "sfx";
constexpr const char* kStreamBankName = "music";
constexpr uint32_t kMusicStreams = 2;
constexpr const char* kStreamFileName = "music.bank";

// An event of the test project: its name and the layers it plays.
inline FMOD::BankFormat::EventDescription audioFixtureEvent(const char* name,
                                                            std::vector<FMOD::BankFormat::LayerDescription> layers)
{
    FMOD::BankFormat::EventDescription event;
    event.name = name;
    event.layers = std::move(layers);
    return event;
}

inline FMOD::BankFormat::ProjectDescription audioFixtureProject()
{
    using namespace FMOD::BankFormat;
    ProjectDescription project;
    project.name = "fixture";
    project.groupName = "all";
    project.categories = {{"music", 1.0f}, {"crowd", 1.0f}};
    project.banks = {{kSoundBankName, 0}, {kStreamBankName, kMusicStreams}, {"nobody", 0}};
    LayerDescription sfx, stream, unloaded, pastTheEnd;
    stream.bank = 1;
    unloaded.bank = 2;
    pastTheEnd.wave = 5;
    EventDescription click = audioFixtureEvent("click", {sfx});
    click.playbacks = 2;
    EventDescription crack = audioFixtureEvent("crack", {sfx});
    crack.is3D = true;
    crack.parameters.resize(1);
    crack.parameters[0].name = "Intensity";
    EventDescription loop = audioFixtureEvent("loop", {sfx});
    loop.stealMode = StealMode::Fail;
    loop.loop = true;
    project.events = {click,
                      crack,
                      loop,
                      audioFixtureEvent("music", {stream}),
                      audioFixtureEvent("orphan", {unloaded}),
                      audioFixtureEvent("broken", {pastTheEnd}),
                      audioFixtureEvent("silent", {})};
    return project;
}

inline std::vector<FMOD::BankFormat::WaveDescription> audioFixtureWaves()
{
    std::vector<FMOD::BankFormat::WaveDescription> waves(1);
    waves[0].samples.assign(4410, 1000);
    return waves;
}

inline PSerialization::PByteArray audioFixtureProjectBytes()
{
    PSerialization::PByteArray bytes;
    EXPECT_EQ(FMOD::BankFormat::writeProject(audioFixtureProject(), bytes), PE_OK);
    return bytes;
}

inline PSerialization::PByteArray audioFixtureSoundBankBytes()
{
    PSerialization::PByteArray bytes;
    EXPECT_EQ(FMOD::BankFormat::writeSoundBank(audioFixtureWaves(), bytes), PE_OK);
    return bytes;
}

// The library's settings put back; the program's OpenAL output is the one that plays nothing.
inline void resetSilentLibrary()
{
    FMOD::Testing::reset();
    FMOD::Testing::useSteppedClock(true);
    FMOD::Testing::keepLog(true);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSilentLibrary();
        const PSerialization::PByteArray stream = audioFixtureSoundBankBytes();
        writeWholeFile(m_media / kStreamFileName,
                       std::string(reinterpret_cast<const char*>(stream.getElements()), stream.getCount()));
        ASSERT_EQ(audio().initialize(m_media.path().c_str(), nullptr), PE_OK);
    }
    void TearDown() override
    {
        m_soundBank.unregisterBank();
        m_eventBank.unregisterBank();
        EXPECT_EQ(audio().shutdown(), PE_OK);
        FMOD::Testing::reset();
    }

    static PAudio::PAudioInterface& audio() { return PAudio::PAudioInterface::GetInstance(); }

    void registerProjectOnly()
    {
        if (m_eventBank.getFileType() == 0xFFFFFFFF) {
            ASSERT_EQ(m_eventBank.setupFromMemory("fixture", audioFixtureProjectBytes(), 0), PE_OK);
        }
        ASSERT_EQ(m_eventBank.registerBank(nullptr), PE_OK);
    }

    // The project registered, with the in-memory sound bank its events play from.
    void registerEventBank()
    {
        registerProjectOnly();
        ASSERT_EQ(m_soundBank.setupFromMemory(kSoundBankName, audioFixtureSoundBankBytes(), 1), PE_OK);
        ASSERT_EQ(m_soundBank.registerBank(nullptr), PE_OK);
    }

    // A handle on the event of that index; empty when the lookup fails.
    PAudio::PAudioEvent take(int32_t index)
    {
        PAudio::PAudioEvent event;
        EXPECT_EQ(m_eventBank.getEventByIndex(index, event), PE_OK) << index;
        return event;
    }

    TemporaryFolder m_media;
    PAudio::PAudioBank m_eventBank;
    PAudio::PAudioBank m_soundBank;
};

} // namespace Plinth::Testing
