/*
 * Takes audio banks through set-up, registration, event lookups, unregistration, copying and
 * loading from a cluster. The tests stand on the AudioTest fixture, whose registerEventBank leaves
 * m_soundBank and m_eventBank registered, so that lookups give playable events. Library failures
 * are provoked by planning its next answers, and outcomes are read from result codes, the bank's
 * fields, counts of library calls and captured output lines. The cluster test adds class
 * registration, saves two banks to bytes and loads them back, once with the fix-up running at once
 * and once with it deferred.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PMainThreadFixups.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/audio/PUtilityAudio.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/audio/tests/AudioFixtures.h"

namespace Plinth::Testing {
namespace {

using PAudio::PAudioBank;
using PAudio::PAudioEvent;

// Compared whole with the captured text, so the space before the line end counts as well.
constexpr const char* kUncompressing = "FMOD(R) - Uncompressing bank \"sfx\" into memory! \n";

// A sound bank set up as a cluster leaves it: its bytes borrowed where they lie.
void setUpBorrowed(PAudioBank& bank, uint8_t* bytes, uint32_t count)
{
    // Fills the fields directly instead of calling setupFromMemory. The bank only borrows the
    // bytes, so the caller must keep them alive and unchanged for as long as the bank may use
    // them.
    bank.m_fileType = 1;
    bank.m_name.set(kSoundBankName);
    // A failed ASSERT leaves only this helper, not the test that called it, which would go on with
    // a bank that has no bytes.
    ASSERT_EQ(bank.m_data.setBorrowedStorage(bytes, int32_t(count)), PE_OK);
}

TEST_F(AudioTest, SetUpIsRefusedTwiceAndForTypesThatAreNotHeldInMemory)
{
    // One bank goes through every step, so the order matters: the refused calls come first and
    // must leave it fit for the set-up that succeeds.
    PAudioBank bank;
    const PSerialization::PByteArray bytes = audioFixtureProjectBytes();
    EXPECT_EQ(bank.setupFromMemory("project", bytes, 2), PE_INVALID_ARGUMENT);
    EXPECT_EQ(bank.setupStream(nullptr, "music"), PE_NULL_POINTER);
    // 0xFFFFFFFF is the file type of a bank that was not set up. Reading it after both refusals
    // shows that neither left a type behind.
    EXPECT_EQ(bank.getFileType(), 0xFFFFFFFFu);
    EXPECT_EQ(bank.setupFromMemory("project", bytes, 0), PE_OK);
    EXPECT_EQ(bank.m_data.getCount(), bytes.getCount());
    // A bank takes one set-up only. The same arguments are refused again, and so is a change to a
    // stream, which would otherwise have replaced the name checked below.
    EXPECT_EQ(bank.setupFromMemory("project", bytes, 0), PE_RESOURCE_UNAVAILABLE);
    EXPECT_EQ(bank.setupStream("media/music.bank", "music"), PE_RESOURCE_UNAVAILABLE);
    EXPECT_STREQ(bank.getName(), "project");
}

TEST_F(AudioTest, AnEventBankListsItsEventNamesAndUnregistersOnce)
{
    // Set up but not registered, so there is nothing to undo. The answer is the same PE_WRONG_TYPE
    // that a second unregisterBank gets further down.
    PAudioBank never;
    ASSERT_EQ(never.setupFromMemory("fixture", audioFixtureProjectBytes(), 0), PE_OK);
    EXPECT_EQ(never.unregisterBank(), PE_WRONG_TYPE);

    registerEventBank();
    ASSERT_EQ(m_eventBank.getNumEvents(), kEventCount);
    ASSERT_EQ(m_eventBank.m_eventNames.getCount(), uint32_t(kEventCount));
    EXPECT_TRUE(m_eventBank.m_eventNames[kClick] == "click");
    EXPECT_TRUE(m_eventBank.m_eventNames[kSilent] == "silent");
    // Stopping events needs a project, so the sound bank refuses the call with PE_WRONG_TYPE
    // although it is registered.
    EXPECT_EQ(m_eventBank.stopAllEvents(), PE_OK);
    EXPECT_EQ(m_soundBank.stopAllEvents(), PE_WRONG_TYPE);

    EXPECT_EQ(m_eventBank.unregisterBank(), PE_OK);
    EXPECT_EQ(m_eventBank.unregisterBank(), PE_WRONG_TYPE);
    EXPECT_EQ(m_eventBank.getNumEvents(), 0);
    // The bytes stay: the bank registers again.
    EXPECT_EQ(m_eventBank.registerBank(nullptr), PE_OK);
    EXPECT_EQ(m_eventBank.getNumEvents(), kEventCount);
}

TEST_F(AudioTest, BadProjectBytesAndUnknownTypesAreRefused)
{
    PSerialization::PByteArray truncated = audioFixtureProjectBytes();
    // Half a project still passes setupFromMemory, which does not judge the bytes. The damage
    // shows only when registerBank hands them to the library, and the same goes for the empty
    // array below.
    ASSERT_EQ(truncated.resize(truncated.getCount() / 2), PE_OK);
    PAudioBank project;
    ASSERT_EQ(project.setupFromMemory("fixture", truncated, 0), PE_OK);
    EXPECT_EQ(project.registerBank(nullptr), PE_UNKNOWN_ERROR);

    PAudioBank empty;
    ASSERT_EQ(empty.setupFromMemory("fixture", PSerialization::PByteArray(), 0), PE_OK);
    EXPECT_EQ(empty.registerBank(nullptr), PE_UNKNOWN_ERROR);

    PAudioBank unknown;
    // Written straight into the field, past the check of the type in setupFromMemory, to reach the
    // checks in registerBank and unregisterBank themselves.
    unknown.m_fileType = 7;
    EXPECT_EQ(unknown.registerBank(nullptr), PE_WRONG_TYPE);
    EXPECT_EQ(unknown.unregisterBank(), PE_WRONG_TYPE);

    PAudioBank notSetUp;
    EXPECT_EQ(notSetUp.registerBank(nullptr), PE_WRONG_TYPE);
}

// A sound bank in memory is opened in place when it can be, else copied, and decoded as the last resort.
TEST_F(AudioTest, ASoundBankIsOpenedInPlaceCopiedOrDecodedAndDecodingIsReportedOnce)
{
    const PSerialization::PByteArray source = audioFixtureSoundBankBytes();
    const uint32_t count = source.getCount();
    // With the buffer aligned to 16, offset 0 gives aligned bytes and offset 1 unaligned ones.
    // Being static, its 64 KiB stay off the stack.
    alignas(16) static uint8_t aligned[1 << 16];
    // The extra byte is for the cases that start at offset 1.
    ASSERT_LE(count + 1, sizeof(aligned));

    // The answers are used up in order, one for each createSound call, and calls beyond them get
    // the library's own answer. keepsData says whether the bank still has its bytes after
    // registering, reported whether the uncompressing line is printed.
    struct Case {
        const char* name;
        uint32_t offset;
        std::vector<FMOD_RESULT> answers; // the library's next answers to createSound
        PResult result;
        bool keepsData;
        bool reported;
    };
    // FMOD_ERR_MEMORY_CANTPOINT is what leads from opening in place to copying. With
    // FMOD_ERR_MEMORY as the first answer the copy is skipped: the next createSound would have
    // succeeded as a copy without a report, yet the case expects the report that goes with
    // decoding.
    const Case cases[] = {
        {"aligned: in place", 0, {}, PE_OK, true, false},
        {"unaligned: copied", 1, {}, PE_OK, false, false},
        {"in place refused: copied", 0, {FMOD_ERR_MEMORY_CANTPOINT}, PE_OK, false, false},
        {"copy refused: decoded", 1, {FMOD_ERR_MEMORY_CANTPOINT, FMOD_ERR_MEMORY}, PE_OK, false, true},
        {"in place failing otherwise: decoded", 0, {FMOD_ERR_MEMORY}, PE_OK, false, true},
        {"nothing works", 0, {FMOD_ERR_MEMORY_CANTPOINT, FMOD_ERR_MEMORY, FMOD_ERR_MEMORY}, PE_UNKNOWN_ERROR, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied afresh for each case, because the previous one may have left the bytes at the
        // other offset.
        std::memcpy(aligned + c.offset, source.getElements(), count);
        PAudioBank bank;
        setUpBorrowed(bank, aligned + c.offset, count);
        // Planned before registerBank makes its calls. For "copy refused: decoded" the first
        // answer turns down opening in place, the second the copy, and the third call, with
        // nothing planned, decodes.
        for (const FMOD_RESULT answer : c.answers)
            FMOD::Testing::planAnswer("System::createSound", answer);
        CapturingSink sink;
        EXPECT_EQ(bank.registerBank(nullptr), c.result);
        // The bank lets its bytes go once the library has its own copy or a decoded sound. They
        // stay when the sound lies in them, and also when registering failed.
        EXPECT_EQ(bank.m_data.getCount() != 0, c.keepsData);
        // An ASSERT, because the first line is read next and must exist.
        ASSERT_EQ(sink.m_lines.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(sink.m_lines[0].channel, 1);
            EXPECT_EQ(sink.m_lines[0].text, kUncompressing);
        }
        if (c.result == PE_OK) {
            // Registered under its name: the project's events play from it.
            registerProjectOnly();
            PAudioEvent click;
            EXPECT_EQ(m_eventBank.getEventByIndex(kClick, click), PE_OK);
            EXPECT_EQ(click.play(), PE_OK);
            // Both banks are unregistered before the next round, which registers m_eventBank again
            // and a new sound bank under the same name.
            m_eventBank.unregisterBank();
            EXPECT_EQ(bank.unregisterBank(), PE_OK);
        }
    }
}

TEST_F(AudioTest, AStreamBankOpensTheStreamsItsEventWants)
{
    registerEventBank();
    // streams is the expected length of m_sounds and, where registering succeeds, also the number
    // of createSound calls.
    struct Case {
        const char* name;
        const char* streamPath;
        bool shareProject;
        const char* eventName;
        PResult result;
        int streams;
    };
    // Four streams are the default; a shared project and an event name together can replace it, as
    // "music" does with kMusicStreams. An unknown event fails before m_sounds gets a length, a
    // missing file only after it has become four. The paths to music.bank differ in folders and
    // slashes, and each is expected to lead to the stream file.
    const Case cases[] = {
        {"no event name", "Build/audio/music.bank", true, nullptr, PE_OK, 4},
        {"no shared project", "Build\\audio\\music.bank", false, "music", PE_OK, 4},
        {"the event's bank", "a/b\\music.bank", true, "music", PE_OK, int(kMusicStreams)},
        // An event that plays from no sound bank says nothing about streams.
        {"an event without sound banks", "music.bank", true, "silent", PE_OK, 4},
        {"an unknown event", "music.bank", true, "nothing", PE_UNKNOWN_ERROR, 0},
        {"a missing file", "elsewhere/missing.bank", true, nullptr, PE_FILE_NOT_FOUND, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAudioBank stream;
        ASSERT_EQ(stream.setupStream(c.streamPath, kStreamBankName), PE_OK);
        if (c.shareProject) {
            ASSERT_EQ(stream.setEventBank(&m_eventBank), PE_OK);
        }
        // The library's count runs on from registerEventBank and from earlier rounds, so only the
        // difference belongs to this case.
        const int createdBefore = FMOD::Testing::countCalls("System::createSound");
        EXPECT_EQ(stream.registerBank(c.eventName), c.result);
        EXPECT_EQ(stream.m_sounds.getCount(), uint32_t(c.streams));
        if (c.result == PE_OK) {
            EXPECT_EQ(FMOD::Testing::countCalls("System::createSound") - createdBefore, c.streams);
            EXPECT_EQ(stream.unregisterBank(), PE_OK);
        }
    }
    EXPECT_EQ(m_eventBank.setEventBank(nullptr), PE_NULL_POINTER);
}

// Lookups, each from the case the library meets.
TEST_F(AudioTest, EventLookupsMapWhatTheLibraryAnswers)
{
    registerEventBank();
    PAudioEvent held[2];
    // The loop has a single playback. held[0] takes it and keeps it playing to the end of the
    // test, which is what leaves the later kLoop lookup without one.
    ASSERT_EQ(m_eventBank.getEventByIndex(kLoop, held[0]), PE_OK);
    ASSERT_EQ(held[0].play(), PE_OK);
    // result and filled are kept apart because a lookup can succeed and still give nothing: with
    // its playback in use, kLoop answers PE_OK and an empty handle. Callers have to ask isEmpty as
    // well.
    struct Case {
        const char* name;
        int32_t index;
        PResult result;
        bool filled;
    };
    const Case cases[] = {
        {"an event", kCrack, PE_OK, true},
        {"past the project", kEventCount, PE_NOT_FOUND, false},
        {"its playbacks used up", kLoop, PE_OK, false},
        {"its sound bank not loaded", kOrphan, PE_FILE_NOT_FOUND, false},
        {"a layer past its bank", kBroken, PE_CORRUPT_DATA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAudioEvent event;
        EXPECT_EQ(m_eventBank.getEventByIndex(c.index, event), c.result);
        EXPECT_EQ(!event.isEmpty(), c.filled);
    }
    PAudioEvent byName;
    EXPECT_EQ(m_eventBank.getEventByName("crack", byName), PE_OK);
    EXPECT_STREQ(byName.getName(), "crack");
    EXPECT_EQ(m_eventBank.getEventByName("nothing", byName), PE_NOT_FOUND);

    PAudioEvent untouched;
    // A lookup in a bank that is not set up and in one that is not registered gives the same
    // PE_NOT_INITIALISED. PE_WRONG_TYPE is kept for a bank of another kind, here the sound bank.
    PAudioBank notSetUp, notRegistered;
    ASSERT_EQ(notRegistered.setupFromMemory("fixture", audioFixtureProjectBytes(), 0), PE_OK);
    EXPECT_EQ(notSetUp.getEventByIndex(0, untouched), PE_NOT_INITIALISED);
    EXPECT_EQ(m_soundBank.getEventByIndex(0, untouched), PE_WRONG_TYPE);
    EXPECT_EQ(notRegistered.getEventByIndex(0, untouched), PE_NOT_INITIALISED);
    EXPECT_TRUE(untouched.isEmpty());
}

// A copy takes the set-up only, so the two banks never release the same sound.
TEST_F(AudioTest, ACopiedBankIsUnregisteredAndReleasesNothingOfItsOriginal)
{
    registerEventBank();
    {
        // The inner scope destroys both copies before the checks that follow it, so those would
        // notice a destructor that released the original's sound or project.
        PAudioBank copy(m_soundBank);
        EXPECT_EQ(copy.m_sounds.getCount(), 0u);
        EXPECT_STREQ(copy.getName(), kSoundBankName);
        EXPECT_EQ(copy.getFileType(), 1u);
        PAudioBank assigned;
        assigned = m_eventBank;
        // The assigned bank has the bytes but no loaded project, so it counts no events until it
        // is registered itself.
        EXPECT_EQ(assigned.m_project, nullptr);
        EXPECT_EQ(assigned.getNumEvents(), 0);
        EXPECT_EQ(assigned.m_data.getCount(), m_eventBank.m_data.getCount());
    }
    // The original's sound is still preloaded and its project still loaded.
    PAudioEvent event;
    EXPECT_EQ(m_eventBank.getEventByIndex(kClick, event), PE_OK);
    EXPECT_FALSE(event.isEmpty());
    // PE_OK here also shows that the original was still registered after its copy had gone.
    EXPECT_EQ(m_soundBank.unregisterBank(), PE_OK);
}

TEST_F(AudioTest, BanksWithoutAnEventSystemAnswerNotInitialised)
{
    ASSERT_EQ(audio().shutdown(), PE_OK);
    PAudioBank bank;
    // Set-up works without an event system, as it only stores the name, type and bytes.
    // Registering is the first step that needs the library.
    ASSERT_EQ(bank.setupFromMemory(kSoundBankName, audioFixtureSoundBankBytes(), 1), PE_OK);
    EXPECT_EQ(bank.registerBank(nullptr), PE_NOT_INITIALISED);
    // The missing event system decides the answer, not the bank's state: with the system running,
    // an event bank that was not registered gets PE_WRONG_TYPE.
    EXPECT_EQ(bank.unregisterBank(), PE_NOT_INITIALISED);
    // Starts the shared interface again, so that the fixture's tear-down finds it running as its
    // set-up left it.
    ASSERT_EQ(audio().initialize(m_media.path().c_str(), nullptr), PE_OK);
}

// Banks in a cluster register when it is fixed up, on the main thread: a loader running elsewhere
// has the fix-up deferred.
class AudioClusterTest : public AudioTest {
protected:
    // The classes are taken down first, then the cluster and audio classes are registered, and
    // only then is everything initialised together.
    void SetUp() override
    {
        AudioTest::SetUp();
        PNamespace::terminateClasses();
        registerClusterReflection();
        ASSERT_EQ(PAudio::PUtilityAudio::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        // The deferral hook is global and its context points at a local of the test. Clearing it
        // first matters when an ASSERT ended the test early, with the hook still set and that
        // local gone.
        setMainThreadFixupDeferral(nullptr, nullptr);
        PSerialization::PUtilitySerialization::instance().terminate();
        PNamespace::terminateClasses();
        AudioTest::TearDown();
    }
    // A member, so it is made before SetUp touches the registry and destroyed after TearDown has
    // finished.
    ClassRegistrySnapshot m_registry;
};

TEST_F(AudioClusterTest, LoadedBanksRegisterAtFixUpOrWhenTheDeferredFixUpRuns)
{
    std::string bytes;
    {
        PCluster saved;
        // Created before the sound bank, since the loading half takes the first bank the iterator
        // gives as the project.
        auto* project = static_cast<PAudioBank*>(
            static_cast<PBase*>(saved.create(1, getClassDescriptorFor<PAudioBank>())));
        auto* sounds = static_cast<PAudioBank*>(
            static_cast<PBase*>(saved.create(1, getClassDescriptorFor<PAudioBank>())));
        ASSERT_EQ(project->setupFromMemory("fixture", audioFixtureProjectBytes(), 0), PE_OK);
        ASSERT_EQ(sounds->setupFromMemory(kSoundBankName, audioFixtureSoundBankBytes(), 1), PE_OK);
        // Saved while neither bank is registered; only the bytes outlive this scope, so what
        // registers later comes from them alone.
        bytes = saveToBytes(saved);
    }
    // Keeps what the hook was called with. The pointers refer to objects of the cluster being
    // loaded and are of use only while it lives.
    struct Deferred {
        PInstanceList* objects = nullptr;
        const PClassDescriptor* classDescriptor = nullptr;
    } deferred;
    for (const bool defer : {false, true}) {
        SCOPED_TRACE(defer);
        if (defer) {
            // Returning true takes the fix-up over, so loading finishes without registering the
            // banks. The lambda captures nothing, as it is passed as a plain function, and
            // therefore reaches the local through its context argument.
            setMainThreadFixupDeferral(
                [](void* context, PInstanceList& objects, const PClassDescriptor& classDescriptor) {
                    *static_cast<Deferred*>(context) = {&objects, &classDescriptor};
                    return true;
                },
                &deferred);
        }
        // Local to the round, so the first round's banks are gone before the second loads banks of
        // the same names.
        PCluster loaded;
        ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
        ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
        ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
        PCluster::ObjectIteratorBase banks(loaded, getClassDescriptorFor<PAudioBank>());
        auto* project = static_cast<PAudioBank*>(static_cast<PBase*>(banks.getObject()));
        ASSERT_NE(project, nullptr);
        if (defer) {
            // The bank is loaded but not registered yet: its registration waits for the stored
            // arguments to be used.
            EXPECT_EQ(project->getNumEvents(), 0);
            ASSERT_NE(deferred.objects, nullptr);
            // On the main thread nothing is deferred any more.
            setMainThreadFixupDeferral(nullptr, nullptr);
            EXPECT_EQ(deferred.classDescriptor->fixupInstance(*deferred.objects), PE_OK);
        }
        EXPECT_EQ(project->getNumEvents(), kEventCount);
        PAudioEvent click;
        // The click plays from the sound bank, so a filled handle shows that both loaded banks
        // were registered, not just the project.
        EXPECT_EQ(project->getEventByIndex(kClick, click), PE_OK);
        EXPECT_FALSE(click.isEmpty());
    }
}

} // namespace
} // namespace Plinth::Testing
