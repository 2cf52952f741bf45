// The interface's start-up on a machine with a sound driver: OpenAL's wave writer, whose reports the
// library's test seam dresses up as other drivers.
#include <gtest/gtest.h>

#include "engine/audio/PAudioInterface.h"
#include "platform/fmod/FMOD.h"
#include "platform/fmod/FMODTesting.h"

namespace Plinth::Testing {
namespace {

using PAudio::PAudioInterface;

PAudioInterface& audio() { return PAudioInterface::GetInstance(); }

class AudioDriverTest : public ::testing::Test {
protected:
    // Planned answers, the pretended driver and the call counts are global to the library's test
    // seam, so they are cleared before and after.
    void SetUp() override { FMOD::Testing::reset(); }
    void TearDown() override
    {
        // The result is ignored: the interface is normally down already, and is still up only when
        // an ASSERT left a case early.
        audio().shutdown();
        FMOD::Testing::reset();
    }
};

// The driver's name and capabilities decide the software format and the mixing period; a speaker
// mode without an output is tried once more in stereo.
TEST_F(AudioDriverTest, TheDriverShapesTheOutput)
{
    // A null driver together with FMOD_CAPS_NONE leaves the real driver's report as it is.
    // initRefusals is the number of start attempts that fail in a row.
    struct Case {
        const char* name;
        const char* driver;
        FMOD_CAPS caps;
        int initRefusals;
        PResult result;
        bool floatMix;
        bool longBuffers;
        int speakerModeCalls;
    };
    // "SigmaTel" is found within a longer name, but only in that spelling. One refusal is made
    // good by the second attempt, while two use up both, so the last case fails after two speaker
    // mode calls.
    const Case cases[] = {
        {"the wave writer", nullptr, FMOD_CAPS_NONE, 0, PE_OK, false, false, 1},
        {"SigmaTel inside a longer name", "Speakers (SigmaTel High Definition Audio)", FMOD_CAPS_NONE, 0, PE_OK, true,
         false, 1},
        {"sigmatel in lower case", "speakers (sigmatel)", FMOD_CAPS_NONE, 0, PE_OK, false, false, 1},
        {"emulated", nullptr, FMOD_CAPS_HARDWARE_EMULATED, 0, PE_OK, false, true, 1},
        {"no output for the speaker mode", nullptr, FMOD_CAPS_NONE, 1, PE_OK, false, false, 2},
        {"none in stereo either", nullptr, FMOD_CAPS_NONE, 2, PE_UNKNOWN_ERROR, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call counts below are compared as totals, so each case has to start from zero.
        FMOD::Testing::reset();
        if (c.driver || c.caps)
            FMOD::Testing::setDriver(c.driver, c.caps);
        for (int i = 0; i < c.initRefusals; ++i)
            FMOD::Testing::planAnswer("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
        EXPECT_EQ(audio().initialize("media/", nullptr), c.result);
        FMOD::System* system = nullptr;
        // The event system can still be queried after a failed start, which lets the last case run
        // through the same checks.
        ASSERT_EQ(audio().m_eventSystem->getSystemObject(&system), FMOD_OK);
        EXPECT_EQ(FMOD::Testing::countCalls("System::setSoftwareFormat"), c.floatMix ? 1 : 0);
        if (c.floatMix) {
            // The values checked start out different from those expected, so a getter that wrote
            // nothing would be noticed.
            int rate = 0, outputs = -1, inputs = -1;
            FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
            FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP;
            ASSERT_EQ(system->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler), FMOD_OK);
            EXPECT_EQ(rate, 48000);
            EXPECT_EQ(format, FMOD_SOUND_FORMAT_PCMFLOAT);
            EXPECT_EQ(resampler, FMOD_DSP_RESAMPLER_LINEAR);
        }
        EXPECT_EQ(FMOD::Testing::countCalls("System::setDSPBufferSize"), c.longBuffers ? 1 : 0);
        if (c.longBuffers) {
            unsigned int bufferLength = 0;
            int buffers = 0;
            ASSERT_EQ(system->getDSPBufferSize(&bufferLength, &buffers), FMOD_OK);
            // Ten buffers of 1024 samples, 10240 in all.
            EXPECT_EQ(bufferLength, 1024u);
            EXPECT_EQ(buffers, 10);
        }
        // The driver's own mode first, stereo for the retry.
        EXPECT_EQ(FMOD::Testing::countCalls("System::setSpeakerMode"), c.speakerModeCalls);
        FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
        ASSERT_EQ(system->getSpeakerMode(&mode), FMOD_OK);
        // Stereo in every case: the wave writer's own mode is already stereo, so the number of
        // calls, not the mode, tells whether there was a retry.
        EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
        EXPECT_EQ(audio().shutdown(), PE_OK);
    }
}

} // namespace
} // namespace Plinth::Testing
