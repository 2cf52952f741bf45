// Start-up and the no-sound output: this program runs with OpenAL's null output, whose device is
// its "No Output" one.
#include <functional>

#include "engine/testsupport/CapturingSink.h"
#include "platform/fmod/tests/FMODTestFixtures.h"

namespace FMOD::TestFixtures {
namespace {

using Kind = Testing::LogEntry::Kind;

// Holds no system of its own: the tests make theirs after SetUp, so the stepped clock, the log and
// any planned answers are in place before a system is created.
class SilentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Testing::reset();
        Testing::useSteppedClock(true);
        Testing::keepLog(true);
    }
    void TearDown() override { Testing::reset(); }
};

TEST_F(SilentTest, OpenALsNoOutputDeviceIsNoDriverAndTheSystemStartsSilentWithOneReport)
{
    // Made before the system, so that it catches what start-up reports.
    Plinth::Testing::CapturingSink sink;
    OpenSystem system;
    // Starts at -1 so that the expected 0 must have been written by the call.
    int drivers = -1;
    EXPECT_EQ(system.lowLevel->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 0);
    EXPECT_EQ(system.initResult, FMOD_OK);
    // Counting drivers and initialising both meet the missing device, but it is reported once.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "[FMOD] No sound device: the game runs silent\n");
    FMOD_CAPS caps = 0;
    // With no drivers, even index 0 is out of range.
    EXPECT_EQ(system.lowLevel->getDriverCaps(0, &caps, nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SilentTest, EventsOfTheSilentOutputKeepTheirStateAndEndOnTime)
{
    OpenSystem system;
    EventDescription loop = eventOf("loop", 1);
    loop.loop = true;
    EventProject* project = system.load(bytesOf(projectOf({eventOf("half", 0), loop})));
    system.preload("sfx", bytesOf({tone(0.5, 440.0, 0.5), tone(0.2, 440.0, 0.5)}));
    // Moves the clock off zero first, so that the logged start of 1.0 must come from the clock.
    Testing::advanceClock(1.0);
    Event* half = system.event(project, 0);
    Event* looping = system.event(project, 1);
    ASSERT_EQ(half->start(), FMOD_OK);
    ASSERT_EQ(looping->start(), FMOD_OK);
    FMOD_EVENT_STATE state = 0;
    ASSERT_EQ(half->getState(&state), FMOD_OK);
    // VIRTUAL says that the event keeps its time without holding a voice.
    EXPECT_EQ(state, FMOD_EVENT_STATE_READY | FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_VIRTUAL);
    // The 0.5 s event started at 1.0, so it still plays at 1.49 and has ended at 1.51.
    Testing::advanceClock(0.49);
    system.events->update();
    EXPECT_TRUE(isPlaying(half));
    Testing::advanceClock(0.02);
    system.events->update();
    EXPECT_FALSE(isPlaying(half));
    // A single jump over 25 rounds of the 0.2 s loop must neither end it nor leave it behind.
    Testing::advanceClock(5.0);
    system.events->update();
    EXPECT_TRUE(isPlaying(looping));
    const std::vector<Testing::LogEntry> log = Testing::takeLog();
    // Two starts and one end: the rounds of a loop aren't logged.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, Kind::Start);
    EXPECT_EQ(log[0].event, "half");
    EXPECT_DOUBLE_EQ(log[0].time, 1.0);
    EXPECT_EQ(log[2].kind, Kind::End);
    EXPECT_EQ(log[2].event, "half");
    EXPECT_NEAR(log[2].time, 1.5, 1e-6);
}

// Each call answers what the plan holds for it once, then answers as it would have.
struct PlannedCall {
    // Handed to both planAnswer and countCalls, so it must match the name the library uses for
    // that entry exactly.
    const char* name;
    FMOD_RESULT planned;
    // Runs twice for each row and must answer FMOD_OK when nothing is planned, so it has to be
    // repeatable on the same system.
    std::function<FMOD_RESULT(OpenSystem&)> call;
};

TEST_F(SilentTest, TheFaultPlanAnswersTheNextCallOfTheNamedEntryOnce)
{
    const PlannedCall calls[] = {
        {"System::getVersion", FMOD_ERR_PLANNED,
         [](OpenSystem& s) { unsigned version = 0; return s.lowLevel->getVersion(&version); }},
        {"System::getNumDrivers", FMOD_ERR_PLANNED,
         [](OpenSystem& s) { int count = 0; return s.lowLevel->getNumDrivers(&count); }},
        {"EventSystem::update", FMOD_ERR_PLANNED, [](OpenSystem& s) { return s.events->update(); }},
        {"EventSystem::set3DListenerAttributes", FMOD_ERR_INVALID_PARAM,
         [](OpenSystem& s) {
             const FMOD_VECTOR at{1.0f, 2.0f, 3.0f};
             return s.events->set3DListenerAttributes(0, &at, nullptr, nullptr, nullptr);
         }},
        {"System::createSound", FMOD_ERR_MEMORY_CANTPOINT,
         [](OpenSystem& s) {
             // The bank's bytes are a temporary that dies when this lambda returns.
             // FMOD_OPENMEMORY copies them, so the sound can outlive them until the system is
             // released.
             Sound* sound = nullptr;
             return s.createBank(bytesOf({tone(0.1, 440.0, 0.5)}), FMOD_OPENMEMORY, &sound);
         }},
    };
    // One system serves the whole table, so an answer that wasn't used up would show in a later
    // call of the same entry.
    OpenSystem system;
    for (const PlannedCall& row : calls) {
        SCOPED_TRACE(row.name);
        const int before = Testing::countCalls(row.name);
        Testing::planAnswer(row.name, row.planned);
        EXPECT_EQ(row.call(system), row.planned);
        EXPECT_EQ(row.call(system), FMOD_OK);
        // The planned call is counted like the real one: two calls, two more on the counter.
        EXPECT_EQ(Testing::countCalls(row.name), before + 2);
    }
}

TEST_F(SilentTest, AnOutputBufferFailurePlannedOnceOrTwiceIsAnsweredByInitThatMany)
{
    for (int failures = 1; failures <= 2; ++failures) {
        SCOPED_TRACE(failures);
        EventSystem* events = nullptr;
        ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
        // Plans for the same entry queue up. With two planned, the first two calls of init fail
        // and the third one succeeds.
        for (int i = 0; i < failures; ++i)
            Testing::planAnswer("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
        for (int i = 0; i < failures; ++i)
            EXPECT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_ERR_OUTPUT_CREATEBUFFER);
        // A failed init leaves the system uninitialised but usable, so the same object can be
        // initialised again without being recreated.
        EXPECT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_OK);
        EXPECT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_ERR_INITIALIZED);
        // Only one event system can exist at a time, so the next round's create depends on this
        // release.
        EXPECT_EQ(events->release(), FMOD_OK);
    }
}

TEST_F(SilentTest, TheVersionReportedIsTheOneSetAndAReleasedSystemCanBeMadeAgain)
{
    for (uint32_t version : {FMOD_VERSION - 1, FMOD_VERSION}) {
        // Set before the system is created. The OpenSystem of each round is destroyed at the end
        // of the loop body, which lets the next round create another.
        Testing::setVersion(version);
        OpenSystem system;
        unsigned reported = 0;
        EXPECT_EQ(system.lowLevel->getVersion(&reported), FMOD_OK);
        EXPECT_EQ(reported, version);
        EventSystem* second = nullptr;
        // A second system is refused while the first lives.
        EXPECT_EQ(FMOD_EventSystem_Create(&second), FMOD_ERR_INITIALIZED);
    }
}

TEST_F(SilentTest, SettingsOfTheOutputAreRefusedOnceTheSystemRuns)
{
    EventSystem* events = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
    System* system = nullptr;
    ASSERT_EQ(events->getSystemObject(&system), FMOD_OK);
    // Between create and init the system object can be configured, but update has nothing to run
    // on yet.
    EXPECT_EQ(events->update(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), FMOD_OK);
    EXPECT_EQ(system->setDSPBufferSize(1024, 10), FMOD_OK);
    EXPECT_EQ(system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR), FMOD_OK);
    ASSERT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_OK);
    // These three calls pass values other than the ones set above, so each would be a real change
    // to a running output.
    EXPECT_EQ(system->setOutput(FMOD_OUTPUTTYPE_AUTODETECT), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_MONO), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(system->setDSPBufferSize(512, 4), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(events->update(), FMOD_OK);
    EXPECT_EQ(events->release(), FMOD_OK);
}

TEST_F(SilentTest, ListenersKeepTheAttributesNotGivenAndRefuseIndicesPastTheirCount)
{
    OpenSystem system;
    const FMOD_VECTOR position{1.0f, 2.0f, 3.0f}, forward{0.0f, 1.0f, 0.0f}, up{0.0f, 0.0f, 1.0f};
    // Orientation and position are given in separate calls. A null argument means "keep", so the
    // second call must not clear the forward and up vectors set by the first.
    ASSERT_EQ(system.events->set3DListenerAttributes(0, nullptr, nullptr, &forward, &up), FMOD_OK);
    ASSERT_EQ(system.events->set3DListenerAttributes(0, &position, nullptr, nullptr, nullptr), FMOD_OK);
    FMOD_VECTOR p{}, v{}, f{}, u{};
    ASSERT_EQ(system.events->get3DListenerAttributes(0, &p, &v, &f, &u), FMOD_OK);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(f.y, 1.0f);
    EXPECT_EQ(u.z, 1.0f);
    // There is one listener at first, so index 1 is refused; after the count is raised to 2 the
    // identical call succeeds.
    EXPECT_EQ(system.events->set3DListenerAttributes(1, &position, nullptr, nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system.events->set3DNumListeners(2), FMOD_OK);
    EXPECT_EQ(system.events->set3DListenerAttributes(1, &position, nullptr, nullptr, nullptr), FMOD_OK);
    // The count has an upper limit below 5.
    EXPECT_EQ(system.events->set3DNumListeners(5), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SilentTest, ReverbPresetsAreAnsweredByIndexAndNameAndKept)
{
    OpenSystem system;
    FMOD_REVERB_PROPERTIES off{}, found{};
    char* name = nullptr;
    ASSERT_EQ(system.events->getReverbPresetByIndex(0, &off, &name), FMOD_OK);
    EXPECT_STREQ(name, "Off");
    EXPECT_EQ(off.room, -10000);
    EXPECT_EQ(off.flags, 0x33Fu);
    // Looks the preset up by name and then by the index that came back, so the two lookups must
    // agree on their numbering. The properties may be null when just the name is wanted.
    int index = -1;
    ASSERT_EQ(system.events->getReverbPreset("Stadium", &found, &index), FMOD_OK);
    EXPECT_EQ(system.events->getReverbPresetByIndex(index, nullptr, &name), FMOD_OK);
    EXPECT_STREQ(name, "Stadium");
    EXPECT_EQ(system.events->getReverbPreset("Cathedral", &found, nullptr), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(system.events->getReverbPresetByIndex(99, &found, nullptr), FMOD_ERR_EVENT_NOTFOUND);
    // The ambient and the main reverb are kept apart: after this the main one must still have the
    // room value of the "Off" preset.
    ASSERT_EQ(system.events->setReverbAmbientProperties(&found), FMOD_OK);
    FMOD_REVERB_PROPERTIES main{}, ambient{};
    system.events->getReverbProperties(&main);
    system.events->getReverbAmbientProperties(&ambient);
    EXPECT_EQ(main.room, off.room);
    EXPECT_EQ(ambient.environment, found.environment);
}

// Counting routines: what the library allocates and frees through them.
int64_t s_routineBlocks = 0;
void* countingAllocate(unsigned size, FMOD_MEMORY_TYPE, const char*)
{
    // Balanced by countingFree, so the counter is the number of blocks the library holds.
    ++s_routineBlocks;
    return malloc(size);
}
// A resized block is still one block, even if it moves, so the counter stays as it is.
void* countingReallocate(void* block, unsigned size, FMOD_MEMORY_TYPE, const char*) { return realloc(block, size); }
void countingFree(void* block, FMOD_MEMORY_TYPE, const char*)
{
    --s_routineBlocks;
    free(block);
}

TEST_F(SilentTest, EveryAllocationGoesThroughTheInstalledRoutinesAndIsGivenBack)
{
    // Installed before the system exists, because the routines are refused while one runs, as the
    // same call inside the block shows.
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, countingAllocate, countingReallocate, countingFree, FMOD_MEMORY_ALL),
              FMOD_OK);
    int64_t mostBlocks = 0;
    {
        // The block ends the system's life before the counters are read; inside it they can't be
        // zero.
        OpenSystem system;
        EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_ERR_INITIALIZED);
        EventDescription withParameter = eventOf("one", 0, true);
        withParameter.playbacks = 3;
        withParameter.parameters.push_back({"Intensity", 0.0f, 1.0f, {{0.0f, 0.5f}, {1.0f, 1.0f}}, {}});
        EventProject* project = system.load(bytesOf(projectOf({withParameter})));
        system.preload("sfx", bytesOf({tone(0.2, 440.0, 0.5)}));
        // Each started instance is taken, so the three rounds use all three playbacks, each with a
        // parameter of its own.
        for (int i = 0; i < 3; ++i) {
            Event* event = system.event(project, 0);
            EventParameter* parameter = nullptr;
            ASSERT_EQ(event->getParameter("Intensity", &parameter), FMOD_OK);
            parameter->setValue(0.5f);
            event->start();
        }
        system.events->update();
        // Read while everything is still allocated; it shows that the routines were really used
        // and that the final zero isn't an empty result.
        mostBlocks = s_routineBlocks;
    }
    EXPECT_GT(mostBlocks, 10);
    EXPECT_EQ(s_routineBlocks, 0);
    EXPECT_EQ(Testing::getLiveRoutineAllocations(), 0);
    EXPECT_EQ(Testing::getOwnAllocations(), 0);
    // With the system gone the call that was refused above is accepted.
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
    // A fixed memory pool isn't supported. The variable merely lends an address and its 8 bytes.
    EXPECT_EQ(FMOD_Memory_Initialize(&mostBlocks, 8, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_ERR_UNSUPPORTED);
}

} // namespace
} // namespace FMOD::TestFixtures
