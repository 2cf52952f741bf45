/*
 * Checks bank registration, the allocation routines, the media folder, silent running, the sound
 * shortcuts and the camera listener. The registration cases build clusters of hand-made banks and
 * need no running interface. The event tests share a fixture that starts audio with a four-event
 * project and then compare the text log of what was played. Taking that log also empties it, so
 * each comparison covers just what happened since the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/serialization/PPath.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/ObjectIterators.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/AudioBank.h"
#include "game/audio/testsupport/AudioTestSupport.h"

namespace Vornak::Audio {
namespace {

using Plinth::PE_OK;
using Plinth::PAudio::PAudioBank;
using Plinth::PAudio::PAudioEvent;
using Testing::soundEvent;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Banks of the given file types in one cluster, named "bank0", "bank1", ... in cluster order.
struct BankCluster {
    explicit BankCluster(const std::vector<uint32_t>& types)
    {
        // No instance list is made for an empty cluster, which leaves nothing for registerBanks to
        // iterate over.
        if (types.empty())
            return;
        Plinth::PInstanceList* list =
            mCluster.allocateInstanceList(uint32_t(types.size()), Plinth::getClassDescriptorFor<PAudioBank>(), 0);
        auto* first = static_cast<PAudioBank*>(list->m_firstObject);
        for (size_t i = 0; i < types.size(); ++i) {
            // The list supplies storage only, so each bank is constructed in place at its own
            // index; that index is also its position in mBanks and in the case's types.
            PAudioBank* bank = new (&first[i]) PAudioBank();
            bank->m_fileType = types[i];
            bank->m_name.set(("bank" + std::to_string(i)).c_str());
            // What a registered project would share with its streams.
            if (types[i] == 0)
                bank->m_project = reinterpret_cast<FMOD::EventProject*>(&mProjectStandIn[i]);
            mBanks.push_back(bank);
        }
    }
    ~BankCluster()
    {
        // Clears the made-up project addresses, the streamed banks' shared copies included, before
        // the cluster destroys the banks, so that none of them still holds one when it goes.
        for (PAudioBank* bank : mBanks)
            bank->m_project = nullptr;
        mCluster.deleteAllInstancesInChain();
    }
    uint32_t wrapperCount() const
    {
        // Counts the wrappers in the cluster itself and not in the system's list, so a wrapper
        // that was made but never joined the list would show up as a difference.
        uint32_t count = 0;
        for (Game::ClusterObjectIterator<AudioBank> it(mCluster); it; it.next())
            ++count;
        return count;
    }

    Plinth::PCluster mCluster;
    std::vector<PAudioBank*> mBanks;
    // Only the addresses are used, one for each bank position, so a project has to sit among the
    // first eight banks. The longest case has six.
    int mProjectStandIn[8] = {};
};

// Each case: the banks' types in cluster order, the result, and which bank (if any) becomes the
// system's first project, shared by every streamed bank.
struct RegisterCase {
    const char* name;
    std::vector<uint32_t> types;
    Plinth::PResult result;
    // Index into types, or -1 when no project may be registered.
    int32_t project;
    // The exact report texts expected, in order; an empty list means that nothing may be reported.
    std::vector<std::string> reports;
};

TEST(AudioSystemBanks, RegisterBanksWrapsTheClustersOneProjectAndSharesItWithItsStreams)
{
    // In the first case the project is bank 2 and the streamed banks are 1, 4 and 5. Bank 1 comes
    // before the project, so the case passes only if streams are wired after the whole cluster has
    // been scanned. In the last case bank 0 has the unknown type and is reported by name, and bank
    // 1 still becomes the project.
    const RegisterCase cases[] = {
        {"a project with sample and streamed banks", {1, 2, 0, 1, 2, 2}, PE_OK, 2, {}},
        {"two projects", {0, 2, 0}, Plinth::PE_ALREADY_SET, -1, {}},
        {"streamed banks only", {2, 2}, Plinth::PE_CORRUPT_DATA, -1, {}},
        {"sample banks only", {1}, Plinth::PE_CORRUPT_DATA, -1, {}},
        {"no banks", {}, PE_OK, -1, {}},
        {"an unknown type beside a project", {7, 0}, PE_OK, 1, {"[AUDIO] Found unknown bank of name: bank0\n"}},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.name);
        BankCluster banks(c.types);
        // Declared after the cluster and so destroyed before it: the system's list never outlives
        // the wrappers it points to.
        AudioSystem system;
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(system.registerBanks(banks.mCluster), c.result);
        std::vector<std::string> reports;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, Plinth::PChannel::Error);
            reports.push_back(line.text);
        }
        EXPECT_EQ(reports, c.reports);
        const bool wrapped = c.project >= 0;
        EXPECT_EQ(system.getBankCount(), wrapped ? 1u : 0u);
        EXPECT_EQ(banks.wrapperCount(), wrapped ? 1u : 0u);
        if (wrapped) {
            EXPECT_EQ(system.getBank(0)->getProject(), banks.mBanks[size_t(c.project)]);
        }
        for (size_t i = 0; i < c.types.size(); ++i) {
            if (c.types[i] != 2)
                continue;
            // A failed registration must leave the streams unwired, so the expected project is
            // then null. With types {0, 2, 0}, bank 1 has to stay null although a project stood
            // before it.
            const FMOD::EventProject* shared = wrapped ? banks.mBanks[size_t(c.project)]->m_project : nullptr;
            EXPECT_EQ(banks.mBanks[i]->m_project, shared) << "streamed bank " << i;
        }
    }
}

// Follows one block through the sizes 8, 3 and 64. Each reallocation frees the block it was given,
// so only the newest pointer may be used or freed afterwards.
TEST(AudioLayer, TheAllocationRoutinesKeepTheSizeBeforeTheBlockAndCopyTheSmallerSize)
{
    const Plinth::PAudio::PAudioMemoryCallbacks& routines = allocationRoutines();
    auto* block = static_cast<unsigned char*>(routines.m_allocate(8, 0, nullptr));
    ASSERT_NE(block, nullptr);
    // The 16-byte header keeps the alignment of the engine's block; a header of another size, such
    // as 4, would shift the caller's address off it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    std::memcpy(block, "abcdefgh", 8);
    auto* smaller = static_cast<unsigned char*>(routines.m_reallocate(block, 3, 0, nullptr));
    ASSERT_NE(smaller, nullptr);
    uint32_t size = 0;
    // Reads the size word straight from the start of the header, 16 bytes before the caller's
    // address.
    std::memcpy(&size, smaller - 16, sizeof size);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(smaller), 3), "abc");
    auto* larger = static_cast<unsigned char*>(routines.m_reallocate(smaller, 64, 0, nullptr));
    ASSERT_NE(larger, nullptr);
    // Just the first 3 bytes are compared, because the smaller of 3 and 64 is all that was copied.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(larger), 3), "abc");
    // A null address makes this an allocation, and size 0 still yields a block since the header
    // alone takes 16 bytes.
    void* fresh = routines.m_reallocate(nullptr, 0, 0, nullptr);
    EXPECT_NE(fresh, nullptr);
    routines.m_free(fresh, 0, nullptr);
    routines.m_free(larger, 0, nullptr);
    routines.m_free(nullptr, 0, nullptr);
}

TEST(AudioLayer, TheAudioRootFolderIsTheProgramsRootWithTheAudioMedia)
{
    Plinth::PSerialization::setRootPath("Z:\\work\\build\\");
    // Backslashes become slashes, and the trailing one does not lead to a double slash before the
    // media folder.
    EXPECT_STREQ(audioRootFolder().getText(), "Z:/work/build/harvo/media/audio/");
    // With no root set the current folder is used. It depends on where the tests run, so only the
    // end of the path can be checked.
    Plinth::PSerialization::setRootPath(nullptr);
    // Copied into a string because the temporary PString, and its text with it, is gone after this
    // statement.
    const std::string fromCurrentFolder = audioRootFolder().getText();
    EXPECT_TRUE(fromCurrentFolder.ends_with("/harvo/media/audio/")) << fromCurrentFolder;
}

TEST(AudioLayer, AFailedStartIsReportedOnceAndTheSystemStaysSilent)
{
    FMOD::Testing::reset();
    // Makes the event system's init call fail, which is what sends AudioSystem::initialise down
    // its silent path.
    FMOD::Testing::planAnswer("EventSystem::init", FMOD_ERR_INITIALIZED);
    AudioSystem system;
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(system.initialise(), PE_OK);
    EXPECT_TRUE(system.isSilent());
    Plinth::PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    // A camera is passed so that only the silent flag, and not a missing camera, keeps the frames
    // from doing audio work.
    Plinth::PCameraPerspective camera;
    // Several frames, to show that the failure is neither reported again nor followed by an update
    // call.
    for (int frame = 0; frame < 3; ++frame)
        system.updateFrame(world, &camera);
    EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::update"), 0);
    // Counts only lines with the audio prefix, so reports from elsewhere do not disturb the
    // result.
    size_t audioReports = 0;
    for (const Plinth::Testing::ReportedLine& line : sink.m_lines)
        audioReports += line.text.starts_with("[AUDIO]") ? 1 : 0;
    EXPECT_EQ(audioReports, 1u);
    system.shutdown();
}

// Events 0 and 1 a click in 2-D and in 3-D; 2 and 3 a hit in 2-D and in 3-D with "Intensity".
class AudioSystemEvents : public ::testing::Test {
protected:
    // Ends by emptying the log, so that lines written while starting up do not appear in a test's
    // first comparison.
    void SetUp() override
    {
        ASSERT_EQ(mAudio.start(Testing::projectOf({soundEvent("click2d", false), soundEvent("click3d", true),
                                                    soundEvent("hit2d", false, {"Intensity"}),
                                                    soundEvent("hit3d", true, {"Intensity"})})),
                  PE_OK);
        Testing::takeLogText();
    }

    // The log's starts and parameter values.
    static std::vector<std::string> startsAndParameters()
    {
        // Drops stops, ends and kills and keeps everything else, so a line of an unexpected kind
        // still makes a comparison fail.
        std::vector<std::string> kept;
        for (const std::string& line : Testing::takeLogText()) {
            if (!line.starts_with("stop ") && !line.starts_with("end ") && !line.starts_with("kill "))
                kept.push_back(line);
        }
        return kept;
    }

    Testing::AudioWorld mAudio;
};

TEST_F(AudioSystemEvents, LookupsPastTheBankListAnswerInsufficientData)
{
    AudioSystem& system = mAudio.mSystem;
    // One bank means that position 1 is the first one past the list, which the next lookups use.
    ASSERT_EQ(system.getBankCount(), 1u);
    PAudioEvent event;
    EXPECT_EQ(system.getEventFromBank(0, 1, event), Plinth::PE_INSUFFICIENT_DATA);
    EXPECT_EQ(system.getEventByIndexAlt(0, 1, event), Plinth::PE_INSUFFICIENT_DATA);
    EXPECT_TRUE(event.isEmpty());
    // Here the bank exists but its events are 0 to 3, so the answer is the bank's own PE_NOT_FOUND
    // and not the system's PE_INSUFFICIENT_DATA.
    EXPECT_EQ(system.getEventFromBank(4, 0, event), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(system.getEventByIndexAlt(3, event), PE_OK);
    EXPECT_STREQ(event.getName(), "hit3d");
    // The instance goes back before the same handle is used for the next lookup.
    EXPECT_EQ(event.release(), PE_OK);

    // An audible component finds events through its attached system, so the same lookup is tried
    // before and after attach.
    Game::AudibleComponent audible;
    EXPECT_EQ(audible.getEvent(0, event), Plinth::PE_INSUFFICIENT_DATA);
    system.attach(audible);
    EXPECT_EQ(audible.getAudioSystem(), &system);
    EXPECT_EQ(audible.getEventFromBank(0, 1, event), Plinth::PE_INSUFFICIENT_DATA);
    EXPECT_EQ(audible.getEvent(1, event), PE_OK);
    EXPECT_STREQ(event.getName(), "click3d");
    EXPECT_EQ(event.release(), PE_OK);
    system.detach(audible);
    EXPECT_EQ(audible.getAudioSystem(), nullptr);
    // A system that never registered a bank has no position 0 either.
    EXPECT_EQ(AudioSystem().getEventByIndex(0, event), Plinth::PE_INSUFFICIENT_DATA);
}

// Each shortcut on a 2-D and a 3-D event: a 3-D event toggled is stopped, never started; a
// parameter that the event lacks starts nothing.
TEST_F(AudioSystemEvents, TheShortcutsStartTwoDimensionalEventsAndPlaceThreeDimensionalOnes)
{
    struct Case {
        const char* name;
        bool (*play)(AudioSystem& system);
        // The expected answer covers the lookup alone: toggling event 2 with "Speed", which it
        // lacks, answers true although the log stays empty.
        bool fetched;
        std::vector<std::string> log;
    };
    // Static because the lambdas below have to stay captureless to convert to plain function
    // pointers, and such a lambda cannot use an automatic local.
    static const Vector3 sAt(10.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"toggle 2-D", [](AudioSystem& s) { return s.toggleEventByIndex(0); }, true, {"start click2d"}},
        {"toggle 3-D", [](AudioSystem& s) { return s.toggleEventByIndex(1); }, true, {}},
        {"toggle 2-D with its parameter", [](AudioSystem& s) { return s.toggleEventByIndex(2, "Intensity", 0.5f); },
         true, {"hit2d Intensity 0.50", "start hit2d"}},
        {"toggle 2-D with a parameter it lacks", [](AudioSystem& s) { return s.toggleEventByIndex(2, "Speed", 0.5f); },
         true, {}},
        {"toggle 3-D with its parameter", [](AudioSystem& s) { return s.toggleEventByIndex(3, "Intensity", 0.5f); },
         true, {}},
        {"play 3-D at a place", [](AudioSystem& s) { return s.playEventAt(1, sAt); }, true, {"start click3d"}},
        {"play 2-D at a place", [](AudioSystem& s) { return s.playEventAt(0, sAt); }, true, {"start click2d"}},
        {"play 3-D at a place with its parameter",
         [](AudioSystem& s) { return s.playEventAt(3, sAt, "Intensity", 0.25f); }, true,
         {"hit3d Intensity 0.25", "start hit3d"}},
        {"play 3-D at a place with a parameter it lacks",
         [](AudioSystem& s) { return s.playEventAt(3, sAt, "Speed", 0.25f); }, true, {}},
        {"toggle past the project", [](AudioSystem& s) { return s.toggleEventByIndex(4); }, false, {}},
        {"play past the project", [](AudioSystem& s) { return s.playEventAt(9, sAt); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.play(mAudio.mSystem), c.fetched);
        // Also empties the log for the next case. Values are logged with two decimals, so 0.5
        // reads as "0.50".
        EXPECT_EQ(startsAndParameters(), c.log);
    }
}

TEST_F(AudioSystemEvents, AStartedShortcutGivesItsInstanceBackAndPlaysToItsEnd)
{
    // Four playbacks each: a handle kept by a shortcut would use them up.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(mAudio.mSystem.toggleEventByIndex(0));
    // All six starts are logged, and taking the log here leaves only later lines for the check of
    // the ends.
    EXPECT_EQ(startsAndParameters(), std::vector<std::string>(6, "start click2d"));
    FMOD::Testing::advanceClock(1.0);
    // The clock has to move before this update, which lets the interface notice the playbacks that
    // are over.
    EXPECT_EQ(update(), PE_OK);
    const std::vector<std::string> log = Testing::takeLogText();
    // Six starts but four ends: no more than four playbacks exist at once, so only four are left
    // to run out.
    EXPECT_EQ(std::count(log.begin(), log.end(), "end click2d"), 4);
}

TEST_F(AudioSystemEvents, ListenerZeroFollowsTheCameraFacingItsNegatedZAxis)
{
    Plinth::PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    // Turned a quarter about Z: its X axis along world Y, its Z axis straight up.
    const Matrix4 placement(Vectormath::Scalar::Aos::Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                            Vectormath::Scalar::Aos::Vector4(-1.0f, 0.0f, 0.0f, 0.0f),
                            Vectormath::Scalar::Aos::Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                            Vectormath::Scalar::Aos::Vector4(4.0f, 5.0f, 6.0f, 1.0f));
    Plinth::PWorldMatrix matrix(placement);
    Plinth::PCameraPerspective camera;
    // With a world matrix attached the placement is read from it directly, and the inverse of the
    // view matrix is not used.
    camera.m_localToWorldMatrix = &matrix;
    // Taken as a starting value, so that updates from before this frame do not count.
    const int updates = FMOD::Testing::countCalls("EventSystem::update");
    mAudio.mSystem.updateFrame(world, &camera);
    EXPECT_EQ(FMOD::Testing::countCalls("EventSystem::update"), updates + 1);
    FMOD_VECTOR position{}, velocity{}, forward{}, up{};
    ASSERT_EQ(Plinth::PAudio::PAudioInterface::GetInstance().m_eventSystem->get3DListenerAttributes(
                  0, &position, &velocity, &forward, &up),
              FMOD_OK);
    // The expected vectors are columns of the placement: the fourth, (4, 5, 6), is the position,
    // the third, (0, 0, 1), negated is the forward, and the second, (-1, 0, 0), is the up.
    // Negating a zero gives -0.0, which compares equal to 0.0.
    EXPECT_EQ((std::vector<float>{position.x, position.y, position.z}), (std::vector<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ((std::vector<float>{forward.x, forward.y, forward.z}), (std::vector<float>{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ((std::vector<float>{up.x, up.y, up.z}), (std::vector<float>{-1.0f, 0.0f, 0.0f}));
}

} // namespace
} // namespace Vornak::Audio
