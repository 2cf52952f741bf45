/*
 * Follows an event handle through playing, stopping, one-shots, parameters, placement and release,
 * then the interface's controls over whole categories and projects. A handle refers to an instance
 * owned by the library, which another lookup can take away, so the tests tell apart empty, filled,
 * stolen and released handles by their result codes. What reached the library is read from its
 * log, its call counts and its getters. Taking the log empties it, so a check sees just the
 * entries since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/PAudioEvent.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/audio/tests/AudioFixtures.h"

namespace Plinth::Testing {
namespace {

using PAudio::PAudioEvent;
using Vectormath::Scalar::Aos::Vector3;
using Kind = FMOD::Testing::LogEntry::Kind;

// The log's entries of one kind, by event name.
std::vector<std::string> logged(Kind kind)
{
    // Entries of other kinds are lost as well, as takeLog hands over the whole log. Two kinds from
    // the same stretch of calls cannot be checked by calling this twice.
    std::vector<std::string> names;
    for (const FMOD::Testing::LogEntry& entry : FMOD::Testing::takeLog()) {
        if (entry.kind == kind)
            names.push_back(entry.event);
    }
    return names;
}

void expectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.getX(), x);
    EXPECT_FLOAT_EQ(v.getY(), y);
    EXPECT_FLOAT_EQ(v.getZ(), z);
}

TEST_F(AudioTest, AnEmptyHandleAnswersNotInitialisedAndCallsNothing)
{
    PAudioEvent empty;
    using Operation = PResult (PAudioEvent::*)();
    // release belongs to this list, but not to the one for a stolen instance, where it succeeds.
    for (const Operation operation : {&PAudioEvent::play, &PAudioEvent::stop, &PAudioEvent::kill, &PAudioEvent::pause,
                                      &PAudioEvent::resume, &PAudioEvent::release})
        EXPECT_EQ((empty.*operation)(), PE_NOT_INITIALISED);
    EXPECT_EQ(empty.setVolume(0.5f), PE_NOT_INITIALISED);
    EXPECT_EQ(empty.setParameter("Intensity", 1.0f), PE_NOT_INITIALISED);
    EXPECT_EQ(empty.setParameterByIndex(0, 1.0f), PE_NOT_INITIALISED);
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(empty.hasParameter("Intensity"));
    EXPECT_EQ(empty.getNumParameters(), 0);
    EXPECT_FALSE(empty.is3D());
    EXPECT_EQ(empty.getName(), nullptr);
    // A handle never filled has no name at all, which is not the emptied name: nothing to play.
    EXPECT_EQ(empty.playOneShot(), PE_OK);

    // The placement is kept for the event the handle gets later.
    const Vector3 position(1.0f, 2.0f, 3.0f);
    // PE_OK although there is no event: the handle's own fields are written first and the library
    // is left out. The orientation that was not given keeps its starting value (0, 0, 1).
    EXPECT_EQ(empty.set3DAttributes(&position, nullptr, nullptr), PE_OK);
    expectVector(empty.m_position, 1, 2, 3);
    expectVector(empty.m_orientation, 0, 0, 1);
    // The operations above return before calling the library; an empty handle is recognised by the
    // handle alone.
    for (const char* call : {"Event::start", "Event::stop", "Event::release", "Event::getState", "Event::getParameter",
                             "Event::getPropertyByIndex", "Event::getInfo", "Event::set3DAttributes"})
        EXPECT_EQ(FMOD::Testing::countCalls(call), 0) << call;
}

TEST_F(AudioTest, AHandlePlaysStopsAndKillsItsEvent)
{
    registerEventBank();
    PAudioEvent crack = take(kCrack);
    EXPECT_STREQ(crack.getName(), "crack");
    EXPECT_TRUE(crack.is3D());
    EXPECT_FALSE(take(kClick).is3D());
    EXPECT_EQ(crack.getNumParameters(), 1);
    EXPECT_TRUE(crack.hasParameter("Intensity"));

    EXPECT_EQ(crack.play(), PE_OK);
    EXPECT_TRUE(crack.isPlaying());
    EXPECT_EQ(crack.pause(), PE_OK);
    EXPECT_EQ(crack.resume(), PE_OK);
    EXPECT_EQ(crack.setVolume(0.5f), PE_OK);
    EXPECT_EQ(crack.kill(), PE_OK);
    EXPECT_FALSE(crack.isPlaying());
    // Reading the starts here also throws away whatever kill logged, so the stop found below can
    // only come from the later call to stop.
    EXPECT_EQ(logged(Kind::Start), (std::vector<std::string>{"crack"}));
    EXPECT_EQ(crack.play(), PE_OK);
    EXPECT_EQ(crack.stop(), PE_OK);
    EXPECT_EQ(logged(Kind::Stop), (std::vector<std::string>{"crack"}));

    EXPECT_EQ(crack.release(), PE_OK);
    EXPECT_TRUE(crack.isEmpty());
    // The first release emptied the handle, so a second one is answered like that of a handle
    // never filled.
    EXPECT_EQ(crack.release(), PE_NOT_INITIALISED);
}

// A handle whose instance another lookup took answers "wrong type" to play and the like; release
// counts an instance already given back as released.
TEST_F(AudioTest, AStolenInstanceIsTheWrongHandlesAndAReleasedOneCountsAsReleased)
{
    registerEventBank();
    PAudioEvent first = take(kCrack);
    ASSERT_EQ(first.play(), PE_OK);
    // The second lookup takes the instance from first although it is playing. This differs from
    // the loop event, whose lookup comes back empty while its playback is in use.
    PAudioEvent second = take(kCrack);
    ASSERT_FALSE(second.isEmpty());
    using Operation = PResult (PAudioEvent::*)();
    for (const Operation operation : {&PAudioEvent::play, &PAudioEvent::stop, &PAudioEvent::kill, &PAudioEvent::pause,
                                      &PAudioEvent::resume})
        EXPECT_EQ((first.*operation)(), PE_WRONG_TYPE);
    // The volume does not share the mapping of the operations above: the same stolen instance
    // gives PE_UNKNOWN_ERROR here.
    EXPECT_EQ(first.setVolume(0.5f), PE_UNKNOWN_ERROR);
    EXPECT_EQ(first.release(), PE_OK);
    EXPECT_TRUE(first.isEmpty());

    // Copying a handle copies the reference, not the instance. Releasing second empties only
    // second, so copy still refers to an instance already given back, and its release counts as
    // done.
    PAudioEvent copy = second;
    EXPECT_EQ(second.release(), PE_OK);
    EXPECT_EQ(copy.release(), PE_OK);
    // A refused release keeps the event for another try.
    PAudioEvent kept = take(kClick);
    // The planned answer serves one call, so the second release reaches the library's normal
    // behaviour and succeeds.
    FMOD::Testing::planAnswer("Event::release", FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(kept.release(), PE_UNKNOWN_ERROR);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_EQ(kept.release(), PE_OK);
}

TEST_F(AudioTest, AOneShotStartsAndLetsGoUnlessItsEmitterLetItGoFirst)
{
    registerEventBank();
    PAudioEvent click = take(kClick);
    EXPECT_EQ(click.playOneShot(), PE_OK);
    // The sound has started but the handle no longer refers to it, so it cannot be stopped through
    // this handle.
    EXPECT_TRUE(click.isEmpty());
    EXPECT_EQ(logged(Kind::Start), (std::vector<std::string>{"click"}));

    PAudioEvent letGo = take(kClick);
    // An emptied name is the mark that the event was let go, and playOneShot checks it even though
    // the handle still holds an instance. That is why the release below still succeeds.
    letGo.m_eventName.set("");
    EXPECT_EQ(letGo.playOneShot(), PE_NOT_INITIALISED);
    EXPECT_TRUE(logged(Kind::Start).empty());
    EXPECT_EQ(letGo.release(), PE_OK);
}

TEST_F(AudioTest, ParametersAreSetByNameOrIndexAndAnUnknownNameIsReported)
{
    registerEventBank();
    PAudioEvent crack = take(kCrack);
    // Drops what was logged so far, leaving only the two parameter changes below to be collected.
    FMOD::Testing::takeLog();
    EXPECT_EQ(crack.setParameter("Intensity", 0.75f), PE_OK);
    EXPECT_EQ(crack.setParameterByIndex(0, 0.25f), PE_OK);
    std::vector<float> values;
    for (const FMOD::Testing::LogEntry& entry : FMOD::Testing::takeLog()) {
        if (entry.kind == Kind::Parameter && entry.parameter == "Intensity")
            values.push_back(entry.value);
    }
    EXPECT_EQ(values, (std::vector<float>{0.75f, 0.25f}));

    CapturingSink sink;
    EXPECT_EQ(crack.setParameter("Speed", 1.0f), PE_UNKNOWN_ERROR);
    EXPECT_EQ(crack.setParameterByIndex(3, 1.0f), PE_UNKNOWN_ERROR);
    // Two calls failed but only one line appears: setting by name reports its failure, setting by
    // index just returns it. The event has a single parameter, so index 3 is out of range.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "[FMOD] Failed to set parameter because " +
                                        std::to_string(int(FMOD_ERR_EVENT_NOTFOUND)) + "\n");
    EXPECT_EQ(crack.release(), PE_OK);
}

TEST_F(AudioTest, ThePlacementPassesOnlyTheVectorsGivenAndARefusalIsReported)
{
    registerEventBank();
    PAudioEvent crack = take(kCrack);
    const Vector3 position(1.0f, 2.0f, 3.0f), velocity(0.0f, 0.0f, 4.0f), orientation(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(crack.set3DAttributes(&position, &velocity, nullptr), PE_OK);
    // A null vector means "leave as it is". After this call, which gives only the orientation, the
    // library must still have the position and velocity of the call before.
    EXPECT_EQ(crack.set3DAttributes(nullptr, nullptr, &orientation), PE_OK);
    expectVector(crack.m_position, 1, 2, 3);
    expectVector(crack.m_velocity, 0, 0, 4);
    expectVector(crack.m_orientation, 1, 0, 0);
    FMOD_VECTOR p{}, v{}, o{};
    ASSERT_EQ(crack.m_event->get3DAttributes(&p, &v, &o), FMOD_OK);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(v.z, 4.0f);
    EXPECT_EQ(o.x, 1.0f);

    CapturingSink sink;
    FMOD::Testing::planAnswer("Event::set3DAttributes", FMOD_ERR_EVENT_STOLEN);
    // A refusal by the library does not reach the caller, who gets PE_OK; only the printed line
    // tells of it. 84 is the number of the planned FMOD_ERR_EVENT_STOLEN.
    EXPECT_EQ(crack.set3DAttributes(&position, nullptr, nullptr), PE_OK);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Error 84 calling set3DAttributes on audio event\n");
    EXPECT_EQ(crack.release(), PE_OK);
}

// The interface's category and project controls reach the events of the loaded project.
TEST_F(AudioTest, CategoriesAndProjectsStopPauseAndTurnDownTheirEvents)
{
    registerEventBank();
    EXPECT_EQ(audio().getCategoryVolume(1), 1.0f);
    EXPECT_EQ(audio().setCategoryVolume(0.25f, 1), PE_OK);
    EXPECT_EQ(audio().getCategoryVolume(1), 0.25f);
    EXPECT_EQ(audio().setCategoryPaused(true, 1), PE_OK);
    EXPECT_TRUE(audio().getCategoryPaused(1));
    // Category 0 stays unpaused, so the pause went to the category named and did not spread.
    EXPECT_FALSE(audio().getCategoryPaused(0));
    // No such category: the setters fail, the getters answer nothing.
    EXPECT_EQ(audio().setCategoryVolume(0.5f, 99), PE_UNKNOWN_ERROR);
    EXPECT_EQ(audio().setCategoryPaused(true, 99), PE_UNKNOWN_ERROR);
    EXPECT_EQ(audio().stopCategoryEvents(99), PE_UNKNOWN_ERROR);
    // These values are also possible for a real category, silent or not paused, so a caller cannot
    // tell from them that the index was wrong.
    EXPECT_EQ(audio().getCategoryVolume(99), 0.0f);
    EXPECT_FALSE(audio().getCategoryPaused(99));

    PAudioEvent click = take(kClick), loop = take(kLoop);
    ASSERT_EQ(click.play(), PE_OK);
    // The click belongs to category 0, so stopping that category ends it without a call through
    // its handle.
    EXPECT_EQ(audio().stopCategoryEvents(0), PE_OK);
    EXPECT_FALSE(click.isPlaying());
    ASSERT_EQ(click.play(), PE_OK);
    ASSERT_EQ(loop.play(), PE_OK);
    EXPECT_EQ(audio().stopAllEvents(), PE_OK);
    EXPECT_FALSE(click.isPlaying());
    EXPECT_FALSE(loop.isPlaying());
    // Stopping from outside ends the playing but leaves both handles filled, so they still have to
    // be released.
    EXPECT_EQ(click.release(), PE_OK);
    EXPECT_EQ(loop.release(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
