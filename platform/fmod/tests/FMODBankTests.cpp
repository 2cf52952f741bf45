// Banks: the writer's bytes read back, and bad bytes refused with their codes.
#include <functional>

#include "engine/testsupport/FileTestHelpers.h"
#include "engine/serialization/PStreamFile.h"
#include "platform/fmod/tests/FMODTestFixtures.h"

namespace FMOD::TestFixtures {
namespace {

// The library's test state is reset before and after each test, so neither the stepped clock nor
// anything else that reset covers passes from one test to the next.
class BankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Testing::reset();
        Testing::useSteppedClock(true);
    }
    void TearDown() override { Testing::reset(); }
};

// Most of the first event's fields differ from their defaults, so a field that is dropped or read
// from the wrong place shows up as a wrong value. The second event adds a variant selector with
// empty curves.
ProjectDescription richProject()
{
    EventDescription crowd = eventOf("crowd", 0, true);
    crowd.category = 1;
    crowd.volume = 0.8f;
    crowd.minDistance = 5.0f;
    crowd.maxDistance = 200.0f;
    crowd.playbacks = 4;
    crowd.stealMode = StealMode::Fail;
    crowd.loop = true;
    crowd.fadeOut_s = 1.5f;
    crowd.parameters.push_back({"Intensity", 0.0f, 10.0f, {{0.0f, 0.25f}, {10.0f, 1.0f}}, {{0.0f, 1.0f}}});
    EventDescription umpire = eventOf("umpire", 1);
    // Both layers choose by parameter 0, over [0, 1) and [1, 2). A value of 0.5 plays wave 0 and
    // 1.0 plays wave 1; 2.0, though within the parameter's range, plays neither, as the upper
    // bound is open.
    umpire.layers = {{0, 0, 0, 0.0f, 1.0f}, {0, 1, 0, 1.0f, 2.0f}};
    umpire.parameters.push_back({"UmpireID", 0.0f, 2.0f, {}, {}});
    return projectOf({crowd, umpire});
}

TEST_F(BankTest, AProjectReadsBackAsWrittenAndTheSameDescriptionGivesTheSameBytes)
{
    OpenSystem system;
    const PByteArray bytes = bytesOf(richProject());
    EXPECT_EQ(bytes.getCount(), measureProject(richProject()));
    const PByteArray again = bytesOf(richProject());
    // This has to stop the test on a mismatch, because memcmp below reads bytes.getCount() bytes
    // from both arrays.
    ASSERT_EQ(again.getCount(), bytes.getCount());
    EXPECT_EQ(memcmp(again.getElements(), bytes.getElements(), bytes.getCount()), 0);
    EventProject* project = system.load(bytes);
    // Two waves are needed: the umpire's second layer names wave 1, and looking up an event whose
    // layer lies past its bank fails.
    system.preload("sfx", bytesOf({tone(0.1, 440.0, 0.5), tone(0.1, 660.0, 0.5)}));
    int count = 0;
    EXPECT_EQ(project->getNumEvents(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(system.events->getNumCategories(&count), FMOD_OK);
    EXPECT_EQ(count, 11);
    Event* crowd = nullptr;
    ASSERT_EQ(project->getEvent("crowd", FMOD_EVENT_INFOONLY, &crowd), FMOD_OK);
    int mode = 0, playbacks = 0, index = -1;
    float minDistance = 0.0f, fadeOut = 0.0f;
    crowd->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode, false);
    crowd->getPropertyByIndex(FMOD_EVENTPROPERTY_MAX_PLAYBACKS, &playbacks, false);
    crowd->getPropertyByIndex(FMOD_EVENTPROPERTY_3D_MINDISTANCE, &minDistance, false);
    crowd->getPropertyByIndex(FMOD_EVENTPROPERTY_FADEOUT, &fadeOut, false);
    EXPECT_EQ(mode, 16);
    EXPECT_EQ(playbacks, 4);
    EXPECT_EQ(minDistance, 5.0f);
    EXPECT_EQ(fadeOut, 1.5f);
    char* name = nullptr;
    EXPECT_EQ(crowd->getInfo(&index, &name, nullptr), FMOD_OK);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(name, "crowd");
    EventCategory* category = nullptr;
    ASSERT_EQ(crowd->getCategory(&category), FMOD_OK);
    EXPECT_EQ(category->getInfo(&index, &name), FMOD_OK);
    // The event's category is an index into the project's list, so the value 1 set in richProject
    // must come back as both the index and the name of that entry.
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(name, "category1");
    // Events are numbered in the order of the description, so index 1 is the umpire.
    Event* umpire = system.event(project, 1);
    umpire->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode, false);
    EXPECT_EQ(mode, 8);
    EventParameter* parameter = nullptr;
    ASSERT_EQ(umpire->getParameterByIndex(0, &parameter), FMOD_OK);
    EXPECT_EQ(parameter->getInfo(&index, &name), FMOD_OK);
    EXPECT_STREQ(name, "UmpireID");
    // The umpire has one parameter, so index 1 is the first that must be refused.
    EXPECT_EQ(umpire->getParameterByIndex(1, &parameter), FMOD_ERR_EVENT_NOTFOUND);
}

TEST_F(BankTest, TheWriterRefusesADescriptionThatNamesWhatItDoesNotHave)
{
    ProjectDescription badBank = projectOf({eventOf("one", 0)});
    // The project has a single bank, so index 1 is just past its end. In the same way, variant
    // parameter 0 is past the end for an event without parameters.
    badBank.events[0].layers[0].bank = 1;
    ProjectDescription badVariant = projectOf({eventOf("one", 0)});
    badVariant.events[0].layers[0].variantParameter = 0;
    PByteArray bytes;
    EXPECT_EQ(writeProject(badBank, bytes), Plinth::PE_INVALID_ARGUMENT);
    EXPECT_EQ(writeProject(badVariant, bytes), Plinth::PE_INVALID_ARGUMENT);
    WaveDescription oddStereo = tone(0.01, 440.0, 0.5);
    oddStereo.channels = 2;
    // Checks the premise of the case: only an odd number of samples leaves half a stereo frame.
    // With 441 samples, for example, there would be 220 frames and one sample over.
    ASSERT_EQ(oddStereo.samples.size() % 2, 1u);
    const WaveDescription waves[] = {oddStereo};
    EXPECT_EQ(writeSoundBank(waves, bytes), Plinth::PE_INVALID_ARGUMENT);
    // The same array went through all three refusals, so this also shows that a refused
    // description leaves no bytes behind.
    EXPECT_EQ(bytes.getCount(), 0u);
}

// A sound bank begins with the BankHeader, then the WaveBankHeader, then the wave records. The
// cases below patch fields at these offsets, so they have to follow the format's layout.
constexpr uint32_t kWaveBankHeaderAt = sizeof(BankHeader);
constexpr uint32_t kFirstWaveAt = sizeof(BankHeader) + sizeof(WaveBankHeader);

// Bad data, each refused with its code by the call that meets it.
struct BadBank {
    const char* name;
    // Runs one case on a fresh system and returns the code of the call that should refuse, which
    // may be the load, the sound's creation or the event lookup.
    std::function<FMOD_RESULT(OpenSystem&)> load;
    FMOD_RESULT expected;
};

// Returns the code instead of asserting on it, as the callers expect failures. The project itself
// is dropped and stays with the event system.
FMOD_RESULT loadProject(OpenSystem& system, const PByteArray& bytes)
{
    FMOD_EVENT_LOADINFO info{};
    info.size = sizeof info;
    info.loadFromMemoryLength = bytes.getCount();
    EventProject* project = nullptr;
    return system.events->load(reinterpret_cast<const char*>(bytes.getElements()), &info, &project);
}

// For descriptions that load well and fail only when an event is fetched. Only "sfx" is preloaded,
// and with one wave, so a layer in another bank or one that names wave 1 cannot be resolved.
FMOD_RESULT lookUpFirst(OpenSystem& system, const ProjectDescription& description)
{
    EventProject* project = system.load(bytesOf(description));
    system.preload("sfx", bytesOf({tone(0.1, 440.0, 0.5)}));
    Event* event = nullptr;
    return project->getEventByProjectID(0, FMOD_EVENT_ERROR_ON_DISKACCESS, &event);
}

// The count must not exceed the size of the array, since that many bytes are copied from it. With
// the full size it gives a separate copy, which the damage loop below uses.
PByteArray truncated(PByteArray bytes, uint32_t count)
{
    PByteArray cut;
    cut.resize(count);
    memcpy(cut.getElements(), bytes.getElements(), count);
    return cut;
}

TEST_F(BankTest, BadBankDataIsRefusedWithItsCode)
{
    Plinth::Testing::TemporaryFolder folder;
    const PByteArray project = bytesOf(projectOf({eventOf("one", 0)}));
    const PByteArray bank = bytesOf({tone(0.1, 440.0, 0.5), tone(0.1, 660.0, 0.5)});
    const BadBank cases[] = {
        {"truncated project", [&](OpenSystem& s) { return loadProject(s, truncated(project, project.getCount() - 1)); },
         FMOD_ERR_BANK_CORRUPT},
        {"project table past the data",
         [&](OpenSystem& s) {
             PByteArray bytes = bytesOf(projectOf({eventOf("one", 0)}));
             ProjectHeader header = peek<ProjectHeader>(bytes, sizeof(BankHeader));
             // The size in the bank header stays right, so the refusal has to come from checking
             // the event table against the data, not from the size check.
             header.eventCount = 1000;
             patch(bytes, sizeof(BankHeader), header);
             return loadProject(s, bytes);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"wave count past the data",
         [&](OpenSystem& s) {
             PByteArray bytes = bytesOf({tone(0.1, 440.0, 0.5)});
             WaveBankHeader header = peek<WaveBankHeader>(bytes, kWaveBankHeaderAt);
             // As with the event count, only the wave count is wrong, and the table it implies
             // would run far past the end.
             header.waveCount = 100000;
             patch(bytes, kWaveBankHeaderAt, header);
             Sound* sound = nullptr;
             return s.createBank(bytes, FMOD_OPENMEMORY, &sound);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"wave samples past the data",
         [&](OpenSystem& s) {
             PByteArray bytes = bytesOf({tone(0.1, 440.0, 0.5)});
             WaveRecord wave = peek<WaveRecord>(bytes, kFirstWaveAt);
             // The smallest possible overrun: the wave claims one frame more than was written, so
             // a check that is off by one would let it through.
             wave.frameCount += 1;
             patch(bytes, kFirstWaveAt, wave);
             Sound* sound = nullptr;
             return s.createBank(bytes, FMOD_OPENMEMORY, &sound);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"a project as a sound bank",
         [&](OpenSystem& s) {
             Sound* sound = nullptr;
             return s.createBank(project, FMOD_OPENMEMORY, &sound);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"a sound bank as a project", [&](OpenSystem& s) { return loadProject(s, bank); }, FMOD_ERR_BANK_CORRUPT},
        {"an unknown file type",
         [&](OpenSystem& s) {
             PByteArray bytes = bytesOf({tone(0.1, 440.0, 0.5)});
             // Magic, version and size are all valid, which leaves the file type as the only
             // reason to refuse.
             patch(bytes, 0, BankHeader{kMagic, kVersion, 5, bytes.getCount()});
             Sound* sound = nullptr;
             return s.createBank(bytes, FMOD_OPENMEMORY, &sound);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"a layer naming a bank never preloaded",
         [&](OpenSystem& s) {
             ProjectDescription description = projectOf({eventOf("one", 0)});
             // The second bank makes index 1 valid for the writer and the loader, so the failure
             // appears only at the lookup, because "music" has no sound.
             description.banks.push_back({"music", 4});
             description.events[0].layers[0].bank = 1;
             return lookUpFirst(s, description);
         },
         FMOD_ERR_BANK_UNLOADED},
        {"a layer past its bank", [&](OpenSystem& s) { return lookUpFirst(s, projectOf({eventOf("one", 1)})); },
         FMOD_ERR_EVENT_WAVE_RANGE},
        {"a missing stream file",
         [&](OpenSystem& s) {
             Sound* sound = nullptr;
             return s.lowLevel->createSound((folder / "missing.fsb").c_str(), FMOD_CREATESTREAM, nullptr, &sound);
         },
         FMOD_ERR_FILE_NOTFOUND},
        {"a stream file that is no sound bank",
         [&](OpenSystem& s) {
             Plinth::Testing::writeWholeFile(folder / "text.fsb", "no sound bank, only text of some length");
             Sound* sound = nullptr;
             return s.lowLevel->createSound((folder / "text.fsb").c_str(), FMOD_CREATESTREAM, nullptr, &sound);
         },
         FMOD_ERR_BANK_CORRUPT},
        {"a bank in place that is not 16-byte aligned",
         [&](OpenSystem& s) {
             PByteArray shifted;
             // The extra byte lets the whole bank sit one byte after the start of the array, which
             // takes it off its alignment while its contents stay intact.
             shifted.resize(bank.getCount() + 1);
             memcpy(shifted.getElements() + 1, bank.getElements(), bank.getCount());
             FMOD_CREATESOUNDEXINFO info{};
             info.size = sizeof info;
             info.length = bank.getCount();
             Sound* sound = nullptr;
             const char* data = reinterpret_cast<const char*>(shifted.getElements() + 1);
             const FMOD_RESULT inPlace = s.lowLevel->createSound(data, FMOD_OPENMEMORY_POINT, &info, &sound);
             // The same unaligned bytes must be accepted when the library copies them, which shows
             // that the refusal is about using them in place and not about the data.
             EXPECT_EQ(s.lowLevel->createSound(data, FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
             return inPlace;
         },
         FMOD_ERR_MEMORY_CANTPOINT},
    };
    for (const BadBank& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets its own system, so banks loaded by one row cannot change the result or
        // the sound count of another.
        OpenSystem system;
        EXPECT_EQ(row.load(system), row.expected);
        int sounds = -1;
        SoundGroup* group = nullptr;
        system.lowLevel->getMasterSoundGroup(&group);
        group->getNumSounds(&sounds);
        // One sound is allowed because some rows create a good one as well: lookUpFirst preloads
        // "sfx", and the alignment row makes a copy that succeeds.
        EXPECT_LE(sounds, 1) << "a refused sound is not kept";
    }
}

// Every prefix of a bank is refused, and no single damaged byte makes the reader read outside
// the bank (the sanitizer run watches that).
TEST_F(BankTest, EveryPrefixIsRefusedAndEveryDamagedByteIsReadSafely)
{
    OpenSystem system;
    const PByteArray project = bytesOf(richProject());
    const PByteArray bank = bytesOf({tone(0.01, 440.0, 0.5), tone(0.01, 660.0, 0.5)});
    // The loop stops one byte short of the full size, so the last prefix lacks a single byte.
    for (uint32_t count = 1; count < project.getCount(); ++count)
        ASSERT_EQ(loadProject(system, truncated(project, count)), FMOD_ERR_BANK_CORRUPT) << count;
    for (uint32_t count = 1; count < bank.getCount(); ++count) {
        Sound* sound = nullptr;
        ASSERT_EQ(system.createBank(truncated(bank, count), FMOD_OPENMEMORY, &sound), FMOD_ERR_BANK_CORRUPT) << count;
    }
    for (uint32_t at = 0; at < project.getCount(); ++at) {
        // XOR with a non-zero value changes the byte whatever it held. 0x01 flips the lowest bit,
        // making a count of 2 into 3; 0x80 flips the highest, which in the top byte of a uint32_t
        // is a change of 2^31; 0xFF inverts all eight.
        for (uint8_t damage : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            PByteArray bytes = truncated(project, project.getCount());
            bytes[at] ^= damage;
            const FMOD_RESULT result = loadProject(system, bytes);
            // Both results are valid, as damage to a volume, for instance, can leave a readable
            // project. Any other code would mean that the damage was met in the wrong place.
            ASSERT_TRUE(result == FMOD_OK || result == FMOD_ERR_BANK_CORRUPT) << at;
        }
    }
    int projects = 0;
    // Projects that loaded stay in the one system, so a count above 0 proves that the loop also
    // reached the path where damaged bytes are accepted.
    system.events->getNumProjects(&projects);
    EXPECT_GT(projects, 0) << "some damage leaves a project that is still whole";
}

TEST_F(BankTest, AStreamedBankOpensFromItsFileAndItsInstancesAreHandedToEvents)
{
    Plinth::Testing::TemporaryFolder folder;
    const std::string path = folder / "music.fsb";
    {
        // The inner block destroys the writer before the file is opened for streaming, so that all
        // its bytes are on disk and its size matches the bank's.
        Plinth::PSerialization::PStreamWriterFile file(path.c_str());
        const WaveDescription waves[] = {tone(0.3, 440.0, 0.5)};
        ASSERT_EQ(writeSoundBank(waves, file), Plinth::PE_OK);
    }
    OpenSystem system;
    ProjectDescription description = projectOf({eventOf("song", 0)});
    // Replacing entry 0 keeps the layer's bank index valid. With two stream instances and three
    // playbacks, the streams run out first, and that is the limit being tested.
    description.banks[0] = {"music", 2};
    description.events[0].playbacks = 3;
    EventProject* project = system.load(bytesOf(description));
    Event* info = nullptr;
    ASSERT_EQ(project->getEvent("song", FMOD_EVENT_INFOONLY, &info), FMOD_OK);
    FMOD_EVENT_INFO details{};
    // The first call has no array to fill and reports how many banks the event uses. The second
    // fills the array; a single element is enough only because the count was just checked to be 1.
    ASSERT_EQ(info->getInfo(nullptr, nullptr, &details), FMOD_OK);
    ASSERT_EQ(details.maxWaveBanks, 1);
    FMOD_EVENT_WAVEBANKINFO bank{};
    details.waveBankInfo = &bank;
    ASSERT_EQ(info->getInfo(nullptr, nullptr, &details), FMOD_OK);
    EXPECT_STREQ(bank.name, "music");
    EXPECT_EQ(bank.maxStreams, 2);
    for (int i = 0; i < bank.maxStreams; ++i) {
        Sound* sound = nullptr;
        // Each instance is a sound of its own with its own open file, because a stream reads from
        // its file's current position and two voices could not share that.
        ASSERT_EQ(system.lowLevel->createSound(path.c_str(), FMOD_CREATESTREAM, nullptr, &sound), FMOD_OK);
        ASSERT_EQ(system.events->preloadFSB("music", i, sound, false), FMOD_OK);
    }
    Event* events[3] = {};
    // All three instances can be fetched, since the event allows three playbacks. The result of
    // start is not checked here, as the third is expected not to play.
    for (Event*& event : events) {
        event = system.event(project, 0);
        event->start();
    }
    FMOD_EVENT_INFO playing{};
    playing.waveBankInfo = &bank;
    playing.maxWaveBanks = 1;
    ASSERT_EQ(events[0]->getInfo(nullptr, nullptr, &playing), FMOD_OK);
    EXPECT_EQ(bank.streamsInUse, 2) << "two streams play; the third event has none left";
    // The third event was fetched and started but found no stream, so it must not count as active.
    EXPECT_EQ(playing.instancesActive, 2);
    EXPECT_FALSE(isPlaying(events[2]));
}

} // namespace
} // namespace FMOD::TestFixtures
