/*
 * Starts, drives and shuts down the one PAudioInterface that GetInstance returns, against an FMOD
 * library whose version, answers and counters are steered through FMOD::Testing. The instance and
 * the world's up axis outlive a test, so the fixture resets the library before each test and puts
 * all three back afterwards. Listener and reverb settings are read back from the event system, not
 * from the interface, so a value that never reached the library fails. The heap routines are
 * tested on their own first, then as the library calls them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/audio/PAudioInterface.h"
#include "engine/scene/PWorldUpAxis.h"
#include "engine/testsupport/CapturingSink.h"
#include "platform/fmod/FMOD.h"
#include "engine/audio/tests/AudioFixtures.h"

namespace Plinth::Testing {
namespace {

using PAudio::PAudioInterface;
using PAudio::PAudioMemoryCallbacks;
using Vectormath::Scalar::Aos::Vector3;

PAudioInterface& audio() { return PAudioInterface::GetInstance(); }

// Dereferences m_eventSystem, so call it only between a successful initialize and shutdown. EXPECT
// is used because a fatal ASSERT cannot stand in a function that returns a value; on failure the
// caller gets null.
FMOD::System* lowLevel()
{
    FMOD::System* system = nullptr;
    EXPECT_EQ(audio().m_eventSystem->getSystemObject(&system), FMOD_OK);
    return system;
}

struct Listener {
    FMOD_VECTOR position, velocity, forward, up;
};

Listener listener(int index)
{
    // Zeroed first, so that a refused read still returns defined values to compare.
    Listener l{};
    EXPECT_EQ(audio().m_eventSystem->get3DListenerAttributes(index, &l.position, &l.velocity, &l.forward, &l.up),
              FMOD_OK);
    return l;
}

void expectVector(const FMOD_VECTOR& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class AudioInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { resetSilentLibrary(); }
    void TearDown() override
    {
        // Shutdown comes before the library's reset, so that the event system is released into the
        // library state that created it. It also answers PE_OK for tests that never started or
        // have already shut down.
        audio().shutdown();
        setWorldZUp(false);
        FMOD::Testing::reset();
    }
};

// The start-up over what the machine offers and what the library answers.
TEST_F(AudioInterfaceTest, StartsUpOverTheDriversAndAnswersOfTheLibrary)
{
    struct Case {
        const char* name;
        uint32_t version;
        // How many EventSystem::init calls in a row are refused; one answer is planned for each.
        int initRefusals;
        PResult result;
    };
    const Case cases[] = {
        {"the current version", FMOD_VERSION, 0, PE_OK},
        {"the oldest version", 0x00044450, 0, PE_OK},
        {"one version older", 0x0004444F, 0, PE_UNKNOWN_ERROR},
        {"no output for the speaker mode", FMOD_VERSION, 1, PE_OK},
        {"no output in stereo either", FMOD_VERSION, 2, PE_UNKNOWN_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the call counts and planned answers of the row before, since the counts below are
        // per row.
        resetSilentLibrary();
        FMOD::Testing::setVersion(c.version);
        for (int i = 0; i < c.initRefusals; ++i)
            FMOD::Testing::planAnswer("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
        EXPECT_EQ(audio().initialize("media/", nullptr), c.result);
        // 0x00044450 is the lowest version accepted, and 0x0004444F, one less, is refused.
        const bool versionRefused = c.version < 0x00044450;
        // A refused version ends the start before the drivers are even counted.
        EXPECT_EQ(FMOD::Testing::countCalls("System::getNumDrivers"), versionRefused ? 0 : 1);
        // A refused init is tried once more and no further: no refusal gives 1 call, one refusal
        // gives 2 with the second succeeding, and two refusals also give 2, after which the start
        // fails.
        EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::init"), versionRefused ? 0 : 1 + (c.initRefusals > 0));
        // The path is kept in the failing rows too, so it is stored before the version can end the
        // start.
        EXPECT_STREQ(audio().m_mediaPath.getText(), "media/");
        // A start that failed keeps the event system for shutdown to release.
        EXPECT_NE(audio().m_eventSystem, nullptr);
        EXPECT_EQ(audio().shutdown(), PE_OK);
    }
}

TEST_F(AudioInterfaceTest, WithoutADriverTheSilentOutputStartsCompletelyAndSaysSoOnce)
{
    // Must exist before initialize, which is where the message is written.
    CapturingSink sink;
    ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
    // Starts from a value other than the expected one, so the check passes only if getOutput wrote
    // NOSOUND.
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    ASSERT_EQ(lowLevel()->getOutput(&output), FMOD_OK);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    int listeners = 0;
    ASSERT_EQ(audio().m_eventSystem->get3DNumListeners(&listeners), FMOD_OK);
    EXPECT_EQ(listeners, 1);
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "[FMOD] No sound device: the game runs silent\n");
}

TEST_F(AudioInterfaceTest, ListenerZeroStartsAtTheOriginFacingTheWorldsForward)
{
    struct Case {
        bool zUp;
        FMOD_VECTOR forward, up;
    };
    // With Y up the listener looks along +Z; with Z up it looks along +Y.
    const Case cases[] = {{false, {0, 0, 1}, {0, 1, 0}}, {true, {0, 1, 0}, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zUp);
        // Set before initialize, since the listener is read straight after the start with no call
        // in between that could turn it.
        setWorldZUp(c.zUp);
        ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
        const Listener l = listener(0);
        expectVector(l.position, 0, 0, 0);
        expectVector(l.velocity, 0, 0, 0);
        expectVector(l.forward, c.forward.x, c.forward.y, c.forward.z);
        expectVector(l.up, c.up.x, c.up.y, c.up.z);
        ASSERT_EQ(audio().shutdown(), PE_OK);
    }
}

TEST_F(AudioInterfaceTest, ShutdownReleasesTheEventSystemOnceAndAStartCanFollow)
{
    ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
    EXPECT_EQ(audio().shutdown(), PE_OK);
    // The second shutdown finds no event system: it still succeeds, and the release count stays at
    // 1.
    EXPECT_EQ(audio().shutdown(), PE_OK);
    EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::release"), 1);
    EXPECT_EQ(audio().m_eventSystem, nullptr);
    EXPECT_EQ(audio().initialize("again/", nullptr), PE_OK);
    EXPECT_STREQ(audio().m_mediaPath.getText(), "again/");
}

// Scripts reach the interface through GetInstance at any time: without an event system every call
// answers that it is not initialised, the getters false and 0.
TEST_F(AudioInterfaceTest, CallsWithoutAnEventSystemAnswerNotInitialised)
{
    const Vector3 here(1.0f, 2.0f, 3.0f);
    // Covers both ways of having no event system: before this test starts one, and after a start
    // and shutdown.
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        if (started) {
            ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
            ASSERT_EQ(audio().shutdown(), PE_OK);
        }
        EXPECT_EQ(audio().update(), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().setNumListeners(2), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().setListener3DAttributes(&here, nullptr, nullptr, nullptr, 0), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().setReverbPreset(1), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().setAmbientReverbPreset(nullptr), PE_NOT_INITIALISED);
        EXPECT_FALSE(audio().getCategoryPaused(0));
        EXPECT_EQ(audio().getCategoryVolume(0), 0.0f);
        EXPECT_EQ(audio().setCategoryPaused(true, 0), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().setCategoryVolume(0.5f, 0), PE_NOT_INITIALISED);
        EXPECT_EQ(audio().stopCategoryEvents(0), PE_NOT_INITIALISED);
        // Stopping everything when nothing can be playing counts as done, so this call answers
        // PE_OK, unlike its neighbours.
        EXPECT_EQ(audio().stopAllEvents(), PE_OK);
    }
}

TEST_F(AudioInterfaceTest, AListenerTakesOnlyTheAttributesGiven)
{
    ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
    // Makes index 1 a valid listener for the last call, so its failure comes from the planned
    // answer and not from the index.
    ASSERT_EQ(audio().setNumListeners(2), PE_OK);
    const Vector3 position(4.0f, 5.0f, 6.0f);
    ASSERT_EQ(audio().setListener3DAttributes(&position, nullptr, nullptr, nullptr, 0), PE_OK);
    const Listener l = listener(0);
    // Only the position was passed; the null velocity, forward and up must leave the starting
    // values of a Y-up world.
    expectVector(l.position, 4, 5, 6);
    expectVector(l.velocity, 0, 0, 0);
    expectVector(l.forward, 0, 0, 1);
    expectVector(l.up, 0, 1, 0);
    // Planned after the first call has gone through, so it meets the call for listener 1. The
    // library's error reaches the caller as PE_UNKNOWN_ERROR.
    FMOD::Testing::planAnswer("EventSystem::set3DListenerAttributes", FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(audio().setListener3DAttributes(&position, nullptr, nullptr, nullptr, 1), PE_UNKNOWN_ERROR);
}

TEST_F(AudioInterfaceTest, ReverbPresetsAreLookedUpAndANullAmbientNameTurnsTheMainReverbOff)
{
    ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
    FMOD::EventSystem& events = *audio().m_eventSystem;
    FMOD_REVERB_PROPERTIES off{}, hall{}, room{}, main{}, ambient{};
    ASSERT_EQ(events.getReverbPreset("Off", &off, nullptr), FMOD_OK);
    ASSERT_EQ(events.getReverbPreset("Hall", &hall, nullptr), FMOD_OK);
    ASSERT_EQ(events.getReverbPreset("Room", &room, nullptr), FMOD_OK);
    // The index is asked for by name, so the test does not depend on the order of the library's
    // presets.
    int hallIndex = -1;
    ASSERT_EQ(events.getReverbPreset("Hall", &hall, &hallIndex), FMOD_OK);

    EXPECT_EQ(audio().setReverbPreset(hallIndex), PE_OK);
    // Changes the ambient reverb alone: the main one, compared next, must still be the Hall set by
    // index.
    EXPECT_EQ(audio().setAmbientReverbPreset("Room"), PE_OK);
    ASSERT_EQ(events.getReverbProperties(&main), FMOD_OK);
    EXPECT_EQ(std::memcmp(&main, &hall, sizeof(main)), 0);
    // Null switches the main reverb to the Off preset but leaves the ambient one at Room, as the
    // two comparisons below show.
    EXPECT_EQ(audio().setAmbientReverbPreset(nullptr), PE_OK);
    ASSERT_EQ(events.getReverbProperties(&main), FMOD_OK);
    ASSERT_EQ(events.getReverbAmbientProperties(&ambient), FMOD_OK);
    EXPECT_EQ(std::memcmp(&main, &off, sizeof(main)), 0);
    EXPECT_EQ(std::memcmp(&ambient, &room, sizeof(ambient)), 0);

    // An index without a preset and an unknown name are told apart from library errors by
    // PE_NOT_FOUND.
    EXPECT_EQ(audio().setReverbPreset(99), PE_NOT_FOUND);
    EXPECT_EQ(audio().setAmbientReverbPreset("Cathedral"), PE_NOT_FOUND);
}

// Needs no fixture, because defaultCallbacks is static and no event system takes part.
TEST(AudioMemory, TheHeapRoutinesKeepTheSizeInFrontOfTheBlock)
{
    const PAudioMemoryCallbacks& heap = PAudioInterface::defaultCallbacks();
    // A null block of size 0 is still a block, aligned and freeable.
    void* empty = heap.m_reallocate(nullptr, 0, FMOD_MEMORY_NORMAL, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(empty) % 16, 0u);
    heap.m_free(empty, FMOD_MEMORY_NORMAL, nullptr);

    auto* block = static_cast<unsigned char*>(heap.m_allocate(24, FMOD_MEMORY_NORMAL, "test"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 24; ++i)
        block[i] = uint8_t(i);
    // Growing keeps the old bytes, shrinking the first ones.
    auto* grown = static_cast<unsigned char*>(heap.m_reallocate(block, 100, FMOD_MEMORY_NORMAL, nullptr));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(grown[i], i);
    // Going from 100 to 8 bytes must copy only 8, the smaller of the two sizes.
    auto* shrunk = static_cast<unsigned char*>(heap.m_reallocate(grown, 8, FMOD_MEMORY_NORMAL, nullptr));
    ASSERT_NE(shrunk, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shrunk[i], i);
    // Size 0 on an existing block frees it and answers null, so shrunk must not be freed again.
    // This differs from the null block of size 0 above, which yields a real block.
    EXPECT_EQ(heap.m_reallocate(shrunk, 0, FMOD_MEMORY_NORMAL, nullptr), nullptr);
    heap.m_free(nullptr, FMOD_MEMORY_NORMAL, nullptr);
}

// The routines in force are called for the library's allocations; without one the library uses its own.
int s_counted = 0;
// Counts, then hands on to the default routine. The block must come from there because the default
// reallocate and free, used beside it, expect the size stored in front.
void* countedAllocate(uint32_t size, uint32_t type, const char* source)
{
    ++s_counted;
    return PAudioInterface::defaultCallbacks().m_allocate(size, type, source);
}

TEST_F(AudioInterfaceTest, TheLibraryAllocatesThroughTheRoutinesInForce)
{
    ASSERT_EQ(audio().initialize("media/", nullptr), PE_OK);
    // Live blocks from the routines and none of the library's own show that nothing went round
    // them.
    EXPECT_GT(FMOD::Testing::getLiveRoutineAllocations(), 0);
    EXPECT_EQ(FMOD::Testing::getOwnAllocations(), 0);
    EXPECT_EQ(audio().m_defaultCallbacks.m_allocate, PAudioInterface::defaultCallbacks().m_allocate);
    ASSERT_EQ(audio().shutdown(), PE_OK);
    // Back to zero: what the library took through the routines was given back during shutdown.
    EXPECT_EQ(FMOD::Testing::getLiveRoutineAllocations(), 0);

    const PAudioMemoryCallbacks mine = {&countedAllocate, PAudioInterface::defaultCallbacks().m_reallocate,
                                        PAudioInterface::defaultCallbacks().m_free};
    // The counter is a global that keeps its value when the test is repeated in one process.
    s_counted = 0;
    ASSERT_EQ(audio().initialize(mine, "media/"), PE_OK);
    EXPECT_GT(s_counted, 0);
    ASSERT_EQ(audio().shutdown(), PE_OK);

    // Refused routines leave the library and the media folder as they were.
    FMOD::Testing::planAnswer("FMOD_Memory_Initialize", FMOD_ERR_INITIALIZED);
    // The routines are handed over before the path is stored or an event system made, so this
    // refusal leaves "media/" from the start before, whereas a refused version already replaces
    // the path.
    EXPECT_EQ(audio().initialize("elsewhere/", nullptr), PE_UNKNOWN_ERROR);
    EXPECT_EQ(audio().m_eventSystem, nullptr);
    EXPECT_STREQ(audio().m_mediaPath.getText(), "media/");
}

} // namespace
} // namespace Plinth::Testing
