// Event instances: handout, stealing, stale handles, release while playing, descriptions, stops,
// pauses and parameters, on the stepped clock of the no-sound output.
#include <memory>

#include "platform/fmod/tests/FMODTestFixtures.h"

namespace FMOD::TestFixtures {
namespace {

using Kind = Testing::LogEntry::Kind;

// One running event system per test, driven by step() instead of real time, so that logged times
// can be compared to within a nanosecond.
class InstanceTest : public ::testing::Test {
protected:
    // The member initialiser below has already created and initialised m_system when this runs, so
    // the reset, the stepped clock and the log are applied to a running system.
    void SetUp() override
    {
        Testing::reset();
        Testing::useSteppedClock(true);
        Testing::keepLog(true);
    }
    void TearDown() override
    {
        // The system is released before the reset, so that its destructor still runs under the
        // settings the test made.
        m_system.reset();
        Testing::reset();
    }

    // A one-second event with two playbacks and the given steal mode, a 0.4 s loop with a 0.25 s
    // fade-out, and a 2-D event in category 3.
    EventProject* load(StealMode steal)
    {
        // The order in projectOf further down fixes the indices the tests use: 0 is "second", 1 is
        // "loop", 2 is "categorised".
        EventDescription second = eventOf("second", 0);
        second.playbacks = 2;
        second.stealMode = steal;
        EventDescription loop = eventOf("loop", 1);
        loop.loop = true;
        loop.fadeOut_s = 0.25f;
        EventDescription categorised = eventOf("categorised", 1);
        categorised.category = 3;
        // The curve runs from (0, 0) to (2, 1), so a value of 1 halves the volume.
        categorised.parameters.push_back({"Intensity", 0.0f, 2.0f, {{0.0f, 0.0f}, {2.0f, 1.0f}}, {}});
        EventProject* project = m_system->load(bytesOf(projectOf({second, loop, categorised})));
        // "sfx" must match the bank name projectOf writes. The order of the tones gives the wave
        // indices: wave 0 lasts 1.0 s, wave 1 lasts 0.4 s.
        m_system->preload("sfx", bytesOf({tone(1.0, 440.0, 0.5), tone(0.4, 440.0, 0.5)}));
        return project;
    }
    void step(double seconds)
    {
        // The update after the advance is what notices ends and fades. The log holds the moment an
        // event ended, not that of the update: an end at 0.8 found by an update at 0.95 is logged
        // as 0.8.
        Testing::advanceClock(seconds);
        m_system->events->update();
    }

    std::unique_ptr<OpenSystem> m_system = std::make_unique<OpenSystem>();
};

TEST_F(InstanceTest, AFreeInstanceIsHandedOutAgainUntilItPlays)
{
    EventProject* project = load(StealMode::Fail);
    Event* first = m_system->event(project, 0);
    // Asking takes nothing: until the instance starts, the next request gets the same pointer.
    EXPECT_EQ(m_system->event(project, 0), first);
    first->start();
    Event* second = m_system->event(project, 0);
    EXPECT_NE(second, first);
    // Pausing the second instance, which never started, is enough to take it. With the first one
    // playing, both playbacks are used up and StealMode::Fail has to refuse a third request.
    second->setPaused(true);
    // The variable's own address is a marker that is neither null nor an event, so a failed lookup
    // that writes to its output is noticed.
    Event* untouched = reinterpret_cast<Event*>(&untouched);
    EXPECT_EQ(project->getEventByProjectID(0, FMOD_EVENT_ERROR_ON_DISKACCESS, &untouched), FMOD_ERR_EVENT_FAILED)
        << "a paused instance is not free either";
    EXPECT_EQ(untouched, reinterpret_cast<Event*>(&untouched));
    // The project has events 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(project->getEventByProjectID(3, FMOD_EVENT_ERROR_ON_DISKACCESS, &untouched), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(project->getEvent("none", FMOD_EVENT_ERROR_ON_DISKACCESS, &untouched), FMOD_ERR_EVENT_NOTFOUND);
}

TEST_F(InstanceTest, StealingTakesTheOldestAndItsOlderHandlesGoStale)
{
    EventProject* project = load(StealMode::Oldest);
    Event* oldest = m_system->event(project, 0);
    oldest->start();
    // The step separates the two starts, at 0.0 and 0.1 s, so that there is one oldest instance.
    step(0.1);
    Event* newer = m_system->event(project, 0);
    newer->start();
    Event* stolen = m_system->event(project, 0);
    ASSERT_NE(stolen, nullptr);
    // A steal hands out a different pointer, which lets the old handle be told from the new one.
    EXPECT_NE(stolen, oldest);
    EXPECT_EQ(oldest->start(), FMOD_ERR_EVENT_STOLEN);
    EXPECT_EQ(oldest->stop(false), FMOD_ERR_EVENT_STOLEN);
    EXPECT_EQ(oldest->setPaused(true), FMOD_ERR_EVENT_STOLEN);
    // On a stale handle release answers differently from the other calls: RELEASED, not STOLEN.
    EXPECT_EQ(oldest->release(false, true), FMOD_ERR_EVENT_RELEASED);
    EXPECT_TRUE(isPlaying(newer));
    // Stealing ends the old playback but doesn't start the new one; that still takes a start().
    EXPECT_FALSE(isPlaying(stolen));
    const std::vector<Testing::LogEntry> log = Testing::takeLog();
    // Two starts and the kill at 0.1 s, when the instance was requested. The refused calls on the
    // stale handle leave no entry.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].kind, Kind::Kill);
    EXPECT_NEAR(log[2].time, 0.1, 1e-9);
}

// A holder may keep a handle past its project's release (an emitter outliving its bank): the
// handle answers as a stale one and nothing of the freed instance is read.
TEST_F(InstanceTest, AHandleOutlivingItsProjectAnswersStaleAndReadsNothing)
{
    EventProject* project = load(StealMode::Fail);
    Event* kept = m_system->event(project, 1);
    ASSERT_EQ(kept->start(), FMOD_OK);
    // The loop is still playing here, so the project is torn down with a live instance in it.
    ASSERT_EQ(project->release(), FMOD_OK);
    EXPECT_EQ(kept->stop(true), FMOD_ERR_EVENT_STOLEN);
    EXPECT_EQ(kept->start(), FMOD_ERR_EVENT_STOLEN);
    EXPECT_EQ(kept->release(false, true), FMOD_ERR_EVENT_RELEASED);
}

TEST_F(InstanceTest, AReleasedInstancePlaysToItsEndAndALoopToItsRoundsEnd)
{
    EventProject* project = load(StealMode::Fail);
    Event* once = m_system->event(project, 0);
    Event* loop = m_system->event(project, 1);
    once->start();
    loop->start();
    // At 0.5 s the one-shot is half way and the loop is in its second round, which runs from 0.4
    // to 0.8 s.
    step(0.5);
    EXPECT_EQ(once->release(false, true), FMOD_OK);
    EXPECT_EQ(loop->release(false, true), FMOD_OK);
    // The handles go stale at the release itself, although both sounds are still playing.
    EXPECT_EQ(once->release(false, true), FMOD_ERR_EVENT_RELEASED);
    EXPECT_EQ(loop->start(), FMOD_ERR_EVENT_STOLEN);
    // The clock reaches 0.95 s, past the loop's end at 0.8, and then 1.05 s, past the one-shot's
    // end at 1.0.
    step(0.45);
    step(0.1);
    const std::vector<Testing::LogEntry> log = Testing::takeLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].event, "loop");
    EXPECT_EQ(log[2].kind, Kind::End);
    EXPECT_NEAR(log[2].time, 0.8, 1e-9) << "the loop ends its second round";
    EXPECT_EQ(log[3].event, "second");
    EXPECT_NEAR(log[3].time, 1.0, 1e-9);
    Event* again = m_system->event(project, 0);
    EXPECT_EQ(again->start(), FMOD_OK) << "the instance is free once it ended";
}

TEST_F(InstanceTest, ADescriptionAnswersQuestionsTakesNoPlaybackAndCannotStart)
{
    EventProject* project = load(StealMode::Fail);
    Event* description = nullptr;
    ASSERT_EQ(project->getEventByProjectID(0, FMOD_EVENT_INFOONLY, &description), FMOD_OK);
    // An information handle is refused by start, yet getState, getInfo and release below work on
    // it.
    EXPECT_EQ(description->start(), FMOD_ERR_EVENT_INFOONLY);
    FMOD_EVENT_STATE state = 0;
    EXPECT_EQ(description->getState(&state), FMOD_OK);
    EXPECT_EQ(state, FMOD_EVENT_STATE_INFOONLY);
    FMOD_EVENT_INFO info{};
    EXPECT_EQ(description->getInfo(nullptr, nullptr, &info), FMOD_OK);
    EXPECT_EQ(info.lengthMs, 1000);
    EXPECT_EQ(description->release(false, true), FMOD_OK);
    // Both requests must succeed with two playbacks and StealMode::Fail, so a description that
    // took a playback would make the second one fail.
    m_system->event(project, 0)->start();
    m_system->event(project, 0)->start();
}

TEST_F(InstanceTest, StopFadesOverTheFadeOutAndKillCutsAtOnce)
{
    EventProject* project = load(StealMode::Fail);
    Event* faded = m_system->event(project, 1);
    faded->start();
    // Well into the loop's third round (0.8 to 1.2 s), so the full audibility shows that it
    // repeats without fading.
    step(1.0);
    FMOD_EVENT_INFO info{};
    faded->getInfo(nullptr, nullptr, &info);
    EXPECT_FLOAT_EQ(info.audibility, 1.0f);
    EXPECT_EQ(faded->stop(false), FMOD_OK);
    // Half of the 0.25 s fade has passed, so the audibility is 0.5 and the event still counts as
    // playing.
    step(0.125);
    faded->getInfo(nullptr, nullptr, &info);
    EXPECT_NEAR(info.audibility, 0.5f, 1e-4);
    EXPECT_TRUE(isPlaying(faded));
    // The clock is now at 1.325 s, past the fade's end at 1.25 s.
    step(0.2);
    EXPECT_FALSE(isPlaying(faded));
    Event* killed = m_system->event(project, 1);
    killed->start();
    EXPECT_EQ(killed->stop(true), FMOD_OK);
    EXPECT_FALSE(isPlaying(killed));
    const std::vector<Testing::LogEntry> log = Testing::takeLog();
    // Start, Stop, End for the faded event, then Start, Kill for the other. A fading stop logs its
    // request and its end apart; an immediate one logs a single Kill.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].kind, Kind::Stop);
    EXPECT_EQ(log[2].kind, Kind::End);
    EXPECT_NEAR(log[2].time - log[1].time, 0.25, 1e-9);
    EXPECT_EQ(log[4].kind, Kind::Kill);
}

TEST_F(InstanceTest, APausedCategoryHoldsItsEventsTimeAndItsVolumeScalesTheirs)
{
    EventProject* project = load(StealMode::Fail);
    EventCategory* category = nullptr;
    ASSERT_EQ(m_system->events->getCategoryByIndex(3, &category), FMOD_OK);
    Event* event = m_system->event(project, 2);
    EventParameter* intensity = nullptr;
    ASSERT_EQ(event->getParameter("Intensity", &intensity), FMOD_OK);
    // The failed lookup is given the pointer used next, so it must leave that pointer as it was.
    EXPECT_EQ(event->getParameter("Speed", &intensity), FMOD_ERR_EVENT_NOTFOUND);
    intensity->setValue(5.0f);
    float value = 0.0f;
    intensity->getValue(&value);
    EXPECT_EQ(value, 2.0f) << "clamped to the range";
    intensity->setValue(1.0f);
    category->setVolume(0.25f);
    event->start();
    FMOD_EVENT_INFO info{};
    event->getInfo(nullptr, nullptr, &info);
    // The curve gives 0.5 at value 1 and the category 0.25, and 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(info.audibility, 0.125f);
    step(0.2);
    // 0.2 s of the 0.4 s wave has played. The second that follows doesn't count, so after the
    // category resumes at 1.2 s the event has until 1.4 s: it plays at 1.39 and has ended at 1.41.
    category->setPaused(true);
    step(1.0);
    EXPECT_TRUE(isPlaying(event));
    category->setPaused(false);
    step(0.19);
    EXPECT_TRUE(isPlaying(event));
    step(0.02);
    EXPECT_FALSE(isPlaying(event));
    const std::vector<Testing::LogEntry> log = Testing::takeLog();
    // Two parameter changes, the start and the end. The first change is logged with its clamped
    // value, 2 and not 5.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, Kind::Parameter);
    EXPECT_EQ(log[0].parameter, "Intensity");
    EXPECT_EQ(log[0].value, 2.0f);
    EXPECT_EQ(log[3].kind, Kind::End);
    EXPECT_NEAR(log[3].time, 1.4, 1e-9);
}

TEST_F(InstanceTest, AVariantLayerPlaysOnlyWhenItsParameterIsInItsRange)
{
    EventDescription umpire = eventOf("umpire", 0);
    // Replaces the layer eventOf made. The last two numbers of each layer are its range: wave 0
    // plays from 0 to 1, wave 1 from 1 to 2.
    umpire.layers = {{0, 0, 0, 0.0f, 1.0f}, {0, 1, 0, 1.0f, 2.0f}};
    umpire.parameters.push_back({"UmpireID", 0.0f, 2.0f, {}, {}});
    EventProject* project = m_system->load(bytesOf(projectOf({umpire})));
    m_system->preload("sfx", bytesOf({tone(0.3, 440.0, 0.5), tone(0.6, 440.0, 0.5)}));
    Event* event = m_system->event(project, 0);
    EventParameter* id = nullptr;
    ASSERT_EQ(event->getParameter("UmpireID", &id), FMOD_OK);
    // 1.5 lies in the second range alone. The 0.3 s variant would be over at the 0.5 s check, and
    // the 0.6 s one is over at 0.7 s.
    id->setValue(1.5f);
    event->start();
    step(0.5);
    EXPECT_TRUE(isPlaying(event)) << "the 0.6 s variant plays";
    step(0.2);
    EXPECT_FALSE(isPlaying(event));
}

} // namespace
} // namespace FMOD::TestFixtures
