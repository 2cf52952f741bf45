// Stories played over a layout on a stepped clock, over CEGUI's null renderer: start times and
// time scale, total times, completion events at the next dispatch, pause, sounds and initial
// keyframes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <CEGUI/AnimationInstance.h>
#include <CEGUI/Window.h>

#include "base/PendingDispatchQueue.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/tests/AnimationFixture.h"
#include "game/world/WorldServices.h"

namespace Vornak::Gui {
namespace {

// The negative default duration stands for none set: the entry then lasts as long as its
// animation's own definition, such as 0.5 s for Mixed.
struct EntryData {
    const char* window;
    const char* animation;
    float start;
    float duration = -1.0f;
};

// Keeps the instances in the order their completions are delivered, which shows both when an event
// arrives and how often.
struct CompletionLog {
    void onCompleted(AnimationStoryInstance* instance) { completed.push_back(instance); }
    std::vector<AnimationStoryInstance*> completed;
};

// Records the event indices in place of playing anything.
struct FakeSoundTarget : Game::WorldAudio {
    void playSoundEvent(int32_t eventIndex) override { played.push_back(eventIndex); }
    std::vector<int32_t> played;
};

class AnimationStoryTest : public Testing::AnimationFixture {
protected:
    // Runs before the fixture unloads the layout and while the queue, sounds and stories are still
    // alive. A test may have released its instance already, so release() has to bear a second
    // call.
    ~AnimationStoryTest() override
    {
        for (auto& instance : mInstances)
            instance->release();
    }

    AnimationStoryEntry& add(AnimationStory& story, const EntryData& data)
    {
        // The test owns the entry; the story links it through m_next. Holding it by pointer keeps
        // its address fixed while the vector grows.
        AnimationStoryEntry& entry = *mEntries.emplace_back(std::make_unique<AnimationStoryEntry>());
        entry.setTargetWindow(data.window);
        entry.setTargetAnimation(data.animation);
        entry.setStartTimeS(data.start);
        entry.setDurationTimeS(data.duration);
        // Added only once it is filled in, because the story sorts by start time and works out the
        // first-keyframe flags from window and start as entries come in.
        story.addEntry(&entry);
        return entry;
    }

    AnimationStory& story(std::initializer_list<EntryData> entries)
    {
        AnimationStory& made = *mStories.emplace_back(std::make_unique<AnimationStory>());
        for (const EntryData& data : entries)
            add(made, data);
        return made;
    }

    // Bound to the test's queue and sound target, over the fixture's layout, its completions logged.
    AnimationStoryInstance& instance(AnimationStory& played)
    {
        AnimationStoryInstance& made = *mInstances.emplace_back(std::make_unique<AnimationStoryInstance>(&played));
        made.bind(mQueue, &mSounds);
        made.setLayout(&mLayout);
        mConnections.push_back(made.getCompletedSource().connect(&CompletionLog::onCompleted, &mLog));
        return made;
    }

    // One frame: the stories, then CEGUI's clock.
    static void step(float seconds)
    {
        // The order matters: an animation that a story starts in this frame is also moved by the
        // same frame's time, which the expected positions below count on.
        AnimationStoryInstance::updateActiveInstances(seconds);
        pulse(seconds);
    }

    Animation& animationOf(const char* window, const char* name) { return *mLayout.findWindow(window)->getAnimation(name); }

    Event::PendingDispatchQueue mQueue;
    FakeSoundTarget mSounds;
    CompletionLog mLog;
    std::vector<Event::ConnectionHandle> mConnections;
    // Entries, stories and instances are declared in this order so that they are destroyed in
    // reverse: an instance goes before its story, and a story before the entries it links.
    std::vector<std::unique_ptr<AnimationStoryEntry>> mEntries;
    std::vector<std::unique_ptr<AnimationStory>> mStories;
    std::vector<std::unique_ptr<AnimationStoryInstance>> mInstances;
};

// The flag belongs to every entry that shares its window's earliest start, not to one entry alone.
// The panel has starts of 1, 1 and 2 s, so two entries carry it and the late one does not; the
// hidden window's only entry carries it at 1.5 s.
TEST_F(AnimationStoryTest, EntriesAreOrderedByStartAndOnlyEachWindowsEarliestAppliesItsFirstKeyframe)
{
    AnimationStory& built = story({});
    AnimationStoryEntry& late = add(built, {"Screen/Panel", "Fade", 2.0f});
    AnimationStoryEntry& first = add(built, {"Screen/Panel", "Fade", 1.0f});
    AnimationStoryEntry& other = add(built, {"Screen/Hidden", "Fade", 1.5f});
    // Equal start times go before the entries already there.
    AnimationStoryEntry& twin = add(built, {"Screen/Panel", "Spin", 1.0f});
    // An entry without a window name is still sorted in by its start time.
    AnimationStoryEntry& unnamed = add(built, {"", "Fade", 0.0f});
    std::vector<AnimationStoryEntry*> order;
    for (AnimationStoryEntry* entry = built.mStoryEntries; entry; entry = entry->m_next)
        order.push_back(entry);
    EXPECT_EQ(order, (std::vector<AnimationStoryEntry*>{&unnamed, &twin, &first, &other, &late}));
    EXPECT_TRUE(twin.mApplyInitalKeyframe);
    EXPECT_TRUE(first.mApplyInitalKeyframe);
    EXPECT_TRUE(other.mApplyInitalKeyframe);
    EXPECT_FALSE(late.mApplyInitalKeyframe);

    // An entry added in the middle moves the panel's earliest time, and the flags follow.
    AnimationStoryEntry& earliest = add(built, {"Screen/Panel", "Slide", 0.5f});
    // At 0.5 s this is now the panel's only earliest entry, so both entries at 1 s lose the flag
    // they had.
    EXPECT_TRUE(earliest.mApplyInitalKeyframe);
    EXPECT_FALSE(twin.mApplyInitalKeyframe);
    EXPECT_FALSE(first.mApplyInitalKeyframe);

    // Taken from the middle of the list: its neighbours, first and late, are joined and its own
    // link is cleared. The last call checks that a null entry is accepted.
    built.removeEntry(&other);
    EXPECT_EQ(other.m_next, nullptr);
    EXPECT_EQ(earliest.m_next, &twin);
    EXPECT_EQ(first.m_next, &late);
    built.removeEntry(nullptr);
}

// With no entries there is nothing to wait for, so play() ends the story before it returns and the
// instance does not stay in the active list. The event is only queued at that point, so listeners
// are not called from inside play().
TEST_F(AnimationStoryTest, AnEmptyStoryCompletesInsidePlayAndIsDeliveredAtTheNextDispatch)
{
    AnimationStoryInstance& empty = instance(story({}));
    empty.play(true, true);
    EXPECT_FALSE(empty.isActive());
    EXPECT_EQ(AnimationStoryInstance::getFirstActive(), nullptr);
    EXPECT_TRUE(mLog.completed.empty());
    mQueue.dispatchAll();
    EXPECT_EQ(mLog.completed, std::vector<AnimationStoryInstance*>{&empty});

    // Stopping an inactive instance posts nothing.
    empty.stop();
    EXPECT_TRUE(mQueue.isEmpty());
}

// The natural total is 1.5 + 1 = 2.5 s, so asking for 5 s gives a scale of 5 / 2.5 = 2. The start
// moves to 3 s, and the 1-second slide runs at speed 1 / 2.
TEST_F(AnimationStoryTest, TimeScaleTwoStartsAnEntryAtTwiceItsStartAndStretchesItsDuration)
{
    AnimationStoryInstance& played = instance(story({{"Screen/Panel", "Slide", 1.5f, 1.0f}}));
    // The natural total is 2.5 s.
    played.setEffectiveTotalTime(5.0f);
    EXPECT_EQ(played.getTimeScale(), 2.0f);
    played.play(false, false);
    Animation& slide = animationOf("Screen/Panel", "Slide");
    // Five frames reach 2.5 s, past the unscaled start of 1.5 s but short of the scaled 3 s, so
    // the slide must still be waiting.
    for (int frame = 0; frame < 5; ++frame)
        step(0.5f);
    EXPECT_FLOAT_EQ(played.getStoryTime(), 2.5f);
    EXPECT_FALSE(slide.isRunning());
    step(0.5f);
    // Started at 3.0 s; CEGUI's clock of the same frame moves it by half the frame: the 1-second
    // definition lasts 2 seconds.
    EXPECT_TRUE(slide.isRunning());
    EXPECT_EQ(slide.getSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(slide.getPosition(), 0.25f);
    // One second at half speed adds 0.5 to the position of 0.25.
    step(1.0f);
    EXPECT_TRUE(slide.isRunning());
    EXPECT_FLOAT_EQ(slide.getPosition(), 0.75f);
    // Another 0.25 brings the slide to its end at 1.0, with the story at 4.5 of its 5 seconds.
    step(0.5f);
    EXPECT_FALSE(slide.isRunning());
    // The story lasts its effective 5 seconds.
    EXPECT_TRUE(played.isActive());
    step(0.5f);
    EXPECT_FALSE(played.isActive());
    mQueue.dispatchAll();
    EXPECT_EQ(mLog.completed.size(), 1u);
}

// Fade ends at 1 s and the looping Spin at 3 s, so the total is 1 or 3 depending on whether loops
// count. Without a layout the windows' animations cannot be looked up, and the total is 0.
TEST_F(AnimationStoryTest, LoopingEntriesCountInTheTotalOnlyWhenIncluded)
{
    const std::initializer_list<EntryData> entries = {{"Screen/Panel", "Fade", 0.0f, 1.0f},
                                                      {"Screen/Hidden", "Spin", 0.0f, 3.0f}};
    AnimationStory& looping = story(entries);
    EXPECT_EQ(looping.getTotalTime(&mLayout, false), 1.0f);
    EXPECT_EQ(looping.getTotalTime(&mLayout, true), 3.0f);
    EXPECT_EQ(looping.getTotalTime(nullptr, true), 0.0f);

    // The update counts them; a total asked for without them first is the one kept.
    const struct {
        bool askWithoutLoopingFirst;
        float completesAfter;
    } cases[] = {{false, 3.0f}, {true, 1.0f}};
    for (const auto& c : cases) {
        // A new instance for each case, because the total that was asked for first is kept in the
        // instance while the story is shared.
        AnimationStoryInstance& played = instance(looping);
        if (c.askWithoutLoopingFirst) {
            EXPECT_EQ(played.getEffectiveTotalTime(false), 1.0f);
        }
        played.play(false, false);
        // Stops a quarter second short of the expected end, at 2.75 or 0.75 s, so that the next
        // step shows the story ends at that time and not earlier.
        step(c.completesAfter - 0.25f);
        EXPECT_TRUE(played.isActive()) << c.completesAfter;
        step(0.25f);
        EXPECT_FALSE(played.isActive()) << c.completesAfter;
        EXPECT_EQ(played.getEffectiveTotalTime(!c.askWithoutLoopingFirst), c.completesAfter);
        // A natural end leaves the looping animation running until a stop, which posts nothing more.
        Animation& spin = animationOf("Screen/Hidden", "Spin");
        EXPECT_TRUE(spin.isRunning());
        mQueue.dispatchAll();
        played.stop();
        EXPECT_FALSE(spin.isRunning());
        EXPECT_TRUE(mQueue.isEmpty());
    }
    // One completion for each case, from its natural end; the stops added none.
    EXPECT_EQ(mLog.completed.size(), 2u);
}

// The first two stories both end at 1 s, as 0 + 1 and 0.5 + 0.5, while the third lasts 4 s. The
// third is played first and so sits last in the active list, behind two instances that leave the
// list during the same update.
TEST_F(AnimationStoryTest, CompletionsOfOneFrameAreDeliveredTogetherAtTheNextDispatch)
{
    AnimationStoryInstance& first = instance(story({{"Screen/Panel", "Fade", 0.0f, 1.0f}}));
    AnimationStoryInstance& second = instance(story({{"Screen/Hidden", "Fade", 0.5f, 0.5f}}));
    AnimationStoryInstance& longer = instance(story({{"Screen/Panel", "Spin", 0.0f, 4.0f}}));
    longer.play(false, false);
    first.play(false, false);
    second.play(false, false);
    // Newest first.
    EXPECT_EQ(AnimationStoryInstance::getFirstActive(), &second);
    step(0.5f);
    step(0.5f);
    EXPECT_FALSE(first.isActive());
    EXPECT_FALSE(second.isActive());
    EXPECT_TRUE(mLog.completed.empty());
    // The instance behind the two that completed was still advanced.
    EXPECT_FLOAT_EQ(longer.getStoryTime(), 1.0f);
    EXPECT_EQ(AnimationStoryInstance::getFirstActive(), &longer);
    EXPECT_EQ(longer.m_next, nullptr);
    mQueue.dispatchAll();
    ASSERT_EQ(mLog.completed.size(), 2u);
    // Only that both were delivered is checked; their order is left open.
    EXPECT_NE(mLog.completed[0], mLog.completed[1]);

    // Playing an active instance does not restart it; a stop ends it with its event.
    longer.play(false, false);
    EXPECT_FLOAT_EQ(longer.getStoryTime(), 1.0f);
    longer.stop();
    EXPECT_FALSE(animationOf("Screen/Panel", "Spin").isRunning());
    mQueue.dispatchAll();
    EXPECT_EQ(mLog.completed.back(), &longer);
}

// The 5 seconds spent paused would have carried the story past both its second start at 1 s and
// its end at 2 s. After resuming, 0.75 + 0.25 reaches exactly 1 s, which is enough to start the
// second entry.
TEST_F(AnimationStoryTest, PausedStoriesKeepTheirTimeAndResumeFromIt)
{
    AnimationStoryInstance& played = instance(
        story({{"Screen/Panel", "Fade", 0.0f, 1.0f}, {"Screen/Hidden", "Fade", 1.0f, 1.0f}}));
    played.play(false, false);
    step(0.75f);
    played.pause();
    step(5.0f);
    EXPECT_FLOAT_EQ(played.getStoryTime(), 0.75f);
    EXPECT_TRUE(played.isActive());
    EXPECT_FALSE(animationOf("Screen/Hidden", "Fade").isRunning());
    played.resume();
    step(0.25f);
    EXPECT_FLOAT_EQ(played.getStoryTime(), 1.0f);
    EXPECT_TRUE(animationOf("Screen/Hidden", "Fade").isRunning());
    step(1.0f);
    EXPECT_FALSE(played.isActive());
}

// The block is looked at when play() is called, not during updates: the running story goes on to
// 0.5 s and then to 1.25 s, past its end at 1 s.
TEST_F(AnimationStoryTest, ABlockedStoryDoesNotStartWhileOnePlayingRunsOn)
{
    AnimationStoryInstance& played = instance(story({{"Screen/Panel", "Fade", 0.0f, 1.0f}}));
    played.setBlocked(true);
    played.play(false, false);
    EXPECT_FALSE(played.isActive());
    EXPECT_FALSE(animationOf("Screen/Panel", "Fade").isRunning());
    played.setBlocked(false);
    played.play(false, false);
    ASSERT_TRUE(played.isActive());
    played.setBlocked(true);
    step(0.5f);
    EXPECT_FLOAT_EQ(played.getStoryTime(), 0.5f);
    step(0.75f);
    EXPECT_FALSE(played.isActive());
}

// All entries start at 0 s, so their sounds come from play() itself, without a step. Event 8 is
// held back because its window is hidden and its entry forbids it; event 9 shows that hidden
// windows sound by default, and the last entry has no sound to play.
TEST_F(AnimationStoryTest, HiddenWindowsPlayTheirSoundsOnlyWhenAllowed)
{
    AnimationStory& sounding = story({});
    add(sounding, {"Screen/Panel", "Fade", 0.0f}).setSoundEventToPlay(7);
    AnimationStoryEntry& hiddenQuiet = add(sounding, {"Screen/Hidden", "Fade", 0.0f});
    hiddenQuiet.setSoundEventToPlay(8);
    hiddenQuiet.setPlaySoundForHiddenWindow(false);
    add(sounding, {"Screen/Hidden", "Spin", 0.0f}).setSoundEventToPlay(9);
    add(sounding, {"Screen/Panel", "Spin", 0.0f});
    AnimationStoryInstance& played = instance(sounding);
    played.play(false, false);
    // Entries with equal starts are linked newest first, so sorting keeps the check free of that
    // order.
    std::sort(mSounds.played.begin(), mSounds.played.end());
    EXPECT_EQ(mSounds.played, (std::vector<int32_t>{7, 9}));

    // Without a sound target no sound plays.
    mSounds.played.clear();
    // Stopped first, since play() does nothing on an instance that is still active.
    played.stop();
    played.bind(mQueue, nullptr);
    played.play(false, false);
    EXPECT_TRUE(mSounds.played.empty());
}

// All entries start at 1 s or later and no step is made, so the values seen here come from the
// initial keyframes alone and not from running animations.
TEST_F(AnimationStoryTest, InitialKeyframesApplyOnlyAbsoluteAffectorsOfEachWindowsEarliestEntries)
{
    Window& panelWindow = panel();
    const CEGUI::UVector2 basePosition = panelWindow.getWindow()->getPosition();
    AnimationStoryInstance& played =
        instance(story({{"Screen/Panel", "Mixed", 1.0f}, {"Screen/Hidden", "Fade", 1.0f}, {"Screen/Hidden", "Spin", 2.0f}}));
    // Set to a value that neither animation begins with: 0 afterwards means that Fade was applied,
    // 1 would mean Spin, and 0.75 would mean neither.
    mLayout.findWindow("Screen/Hidden")->setAlpha(0.75f);
    played.play(true, false);
    // Mixed's absolute alpha at its first keyframe; its relative position is left alone.
    EXPECT_FLOAT_EQ(panelWindow.alpha(), 0.25f);
    EXPECT_EQ(panelWindow.getWindow()->getPosition(), basePosition);
    // Fade's first keyframe applies to the hidden window, Spin's (alpha 1) does not.
    EXPECT_FLOAT_EQ(mLayout.findWindow("Screen/Hidden")->alpha(), 0.0f);
    EXPECT_FALSE(animationOf("Screen/Panel", "Mixed").isRunning());
}

// The position is a fraction of the story's total, here 4 s, the later of 0 + 4 and 1 + 0.5. At
// 0.2 the time is 0.8 s: Fade is a fifth through and Mixed has not started. At 0.5 it is 2 s: Fade
// is halfway, and Mixed, over since 1.5 s, holds its last alpha of 1.
TEST_F(AnimationStoryTest, ApplyAtSetsEachStartedEntrysAbsoluteValuesWithoutPlaying)
{
    Window& panelWindow = panel();
    Window& hiddenWindow = *mLayout.findWindow("Screen/Hidden");
    const CEGUI::UVector2 basePosition = panelWindow.getWindow()->getPosition();
    // Fade on the panel from 0 s, stretched to 4 s; Mixed on the hidden window from 1 s, its 0.5 s.
    AnimationStoryInstance& applied =
        instance(story({{"Screen/Panel", "Fade", 0.0f, 4.0f}, {"Screen/Hidden", "Mixed", 1.0f}}));
    const struct {
        float position;
        float panelAlpha;
        float hiddenAlpha;
    } cases[] = {
        // The hidden window's entry has not started at 0.8 s: its alpha stays.
        {0.2f, 0.2f, 0.75f},
        {0.5f, 0.5f, 1.0f},
        {1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Put back before each case, so that a result cannot be left over from the case before.
        panelWindow.setAlpha(0.9f);
        hiddenWindow.setAlpha(0.75f);
        EXPECT_EQ(applied.applyAt(mLayout, c.position), Plinth::PE_OK);
        EXPECT_NEAR(panelWindow.alpha(), c.panelAlpha, 1e-5f);
        EXPECT_NEAR(hiddenWindow.alpha(), c.hiddenAlpha, 1e-5f);
    }
    // Mixed's relative position is left alone, and nothing plays.
    EXPECT_EQ(panelWindow.getWindow()->getPosition(), basePosition);
    EXPECT_FALSE(applied.isActive());
    EXPECT_FALSE(animationOf("Screen/Panel", "Fade").isRunning());
}

TEST_F(AnimationStoryTest, ResetWindowsPutsEveryEntrysWindowBackToItsBaseArea)
{
    Window& panelWindow = panel();
    const CEGUI::URect base = panelWindow.getBaseArea();
    AnimationStoryInstance& played = instance(story({{"Screen/Panel", "Slide", 0.0f}, {"Screen/Missing", "Fade", 0.0f}}));
    panelWindow.move(-30.0f, 12.0f);
    // The second argument is the alpha the windows are given along with their base area.
    played.resetWindows(mLayout, 0.5f);
    EXPECT_EQ(panelWindow.getWindow()->getArea(), base);
    EXPECT_FLOAT_EQ(panelWindow.alpha(), 0.5f);
    // A missing window is reported by the layout and its entry skipped.
    EXPECT_EQ(errorCount("Screen/Missing"), 1u);

    // The slide starts off screen to the left and ends at the base area, its own length without a
    // duration set.
    panelWindow.move(-30.0f, 12.0f);
    // The second argument puts the windows back before playing. The slide is relative and ends at
    // an offset of zero from where the panel stood, so it can only finish at the base area if the
    // move above was undone first.
    played.play(false, true);
    // A step of no length shows the first keyframe without moving the slide on.
    step(0.0f);
    EXPECT_LT(CEGUI::CoordConverter::asAbsolute(panelWindow.getWindow()->getPosition().d_x, 1280.0f), 0.0f);
    step(0.5f);
    EXPECT_TRUE(played.isActive());
    // The story ends after the slide's 1 second: the entry for the missing window adds nothing,
    // although Fade's own length is 2 s.
    step(0.5f);
    EXPECT_FALSE(played.isActive());
    EXPECT_EQ(panelWindow.getWindow()->getArea(), base);
}

// The named animation does not exist, so its entry counts for nothing even with a duration of 2 s,
// and the story's total is 0. There is then no length to divide the requested 4 s by, and the
// scale stays at 1.
TEST_F(AnimationStoryTest, PlayWithoutALayoutIsReportedAndALengthlessStoryKeepsItsScale)
{
    AnimationStoryInstance& played = instance(story({{"Screen/Panel", "Missing", 0.0f, 2.0f}}));
    played.setLayout(nullptr);
    played.play(false, false);
    EXPECT_EQ(errorCount("Can not start UI AnimationStoryInstance, provided, no layout was set\n"), 1u);
    EXPECT_FALSE(played.isActive());

    played.setLayout(&mLayout);
    played.setEffectiveTotalTime(4.0f);
    EXPECT_EQ(played.getTimeScale(), 1.0f);
    EXPECT_EQ(played.getEffectiveTotalTime(true), 0.0f);
}

// The dropped instance is the head of the active list when it goes out of scope, so its destructor
// has to unlink it or the next update would walk into a dead object. It was never bound to a queue
// or a sound target. Both instances share one story, and the kept one still runs to its end.
TEST_F(AnimationStoryTest, DestroyingAnActiveInstanceLeavesTheActiveList)
{
    AnimationStory& running = story({{"Screen/Panel", "Fade", 0.0f, 2.0f}});
    AnimationStoryInstance& kept = instance(running);
    kept.play(false, false);
    {
        AnimationStoryInstance dropped(&running);
        dropped.setLayout(&mLayout);
        dropped.play(false, false);
        EXPECT_EQ(AnimationStoryInstance::getFirstActive(), &dropped);
    }
    EXPECT_EQ(AnimationStoryInstance::getFirstActive(), &kept);
    EXPECT_EQ(kept.m_next, nullptr);
    step(2.0f);
    EXPECT_FALSE(kept.isActive());
}

// Releasing stops the story and its animation and lets go of the sound target. The queue is
// dispatched afterwards to show that no listener hears of an instance that has been released.
TEST_F(AnimationStoryTest, ReleaseStopsAndLeavesTheQueue)
{
    AnimationStoryInstance& played = instance(story({{"Screen/Panel", "Fade", 0.0f, 2.0f}}));
    played.play(false, false);
    played.release();
    EXPECT_FALSE(played.isActive());
    EXPECT_FALSE(animationOf("Screen/Panel", "Fade").isRunning());
    EXPECT_EQ(played.getSoundTarget(), nullptr);
    // The completion the release posted is never delivered.
    mQueue.dispatchAll();
    EXPECT_TRUE(mLog.completed.empty());
}

class AnimationStoryScriptTest : public Plinth::Testing::ScriptTestOn<AnimationStoryTest> {
protected:
    // The base set-up runs first, then the GUI classes are registered. A failed assertion here
    // keeps the test body from running against unregistered classes.
    void SetUp() override
    {
        ScriptTestOn::SetUp();
        ASSERT_TRUE(registerGuiClasses());
    }
};

TEST_F(AnimationStoryScriptTest, ScriptsCreateAStorysInstancesInAClusterAndGetThemTyped)
{
    using Plinth::getClassDescriptorFor;
    const Plinth::PClassDescriptor& instanceClass = getClassDescriptorFor<AnimationStoryInstance>();
    Plinth::PCluster cluster;
    AnimationStory& fade = story({{"Screen/Panel", "Fade", 0.0f, 1.0f}});
    setGlobal("story", &fade, getClassDescriptorFor<AnimationStory>());
    setGlobal("cluster", &cluster, getClassDescriptorFor<Plinth::PCluster>());
    // run() gives back the script's error text, or nothing when it succeeded.
    ASSERT_EQ(run("made = story:createInstance(cluster, 'FadeIn')"), std::nullopt);

    // The script holds it as a story instance, and the cluster owns it.
    lua_getglobal(m_state, "made");
    const Plinth::PClassDescriptor* madeClass = nullptr;
    AnimationStoryInstance* made = nullptr;
    // The accessor can raise a script error on a wrong type; the protected call turns that into a
    // result the test can compare.
    ASSERT_EQ(protectedCall([&](lua_State* state) {
                  made = Plinth::PScripting::PScriptAccessors::PObjectAccessor<AnimationStoryInstance*>::GetWithClass(
                      state, &madeClass);
              }),
              std::nullopt);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(madeClass, &instanceClass);
    EXPECT_EQ(Plinth::PCluster::ObjectIteratorBase(cluster, instanceClass).getObject(), static_cast<Plinth::PBase*>(made));
    EXPECT_EQ(made->mAnimationStory, &fade);

    // It plays its story like any other instance.
    made->bind(mQueue, &mSounds);
    made->setLayout(&mLayout);
    mConnections.push_back(made->getCompletedSource().connect(&CompletionLog::onCompleted, &mLog));
    made->play(false, false);
    step(1.0f);
    mQueue.dispatchAll();
    EXPECT_EQ(mLog.completed, std::vector<AnimationStoryInstance*>{made});
    // The cluster owns this instance, so the fixture's destructor does not know it. It is released
    // by hand while the cluster still holds it.
    made->release();

    // A story passed where the cluster belongs is refused with a script error that names both
    // types.
    EXPECT_EQ(run("story:createInstance(story, 'FadeIn')"),
              "test:1: Object obtained from script was of type \"AnimationStory\" when an object of type "
              "\"PCluster\" was required.\n");
}

} // namespace
} // namespace Vornak::Gui
