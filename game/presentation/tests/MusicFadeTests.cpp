// The background music's cross-fade: its steps, the match's two writes, and the events it plays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/presentation/MusicFade.h"

namespace Vornak::dov {
namespace {

// One row of a fade script: the time to advance, then what the fade must report after that
// advance.
struct FadeStep {
    float timeStep_s;
    MusicFade::State state;
    int32_t currentKind;
    int32_t nextKind;
    float volume01;
};

// Plays the rows in order on one fade without resetting it, so a row's expected values build on
// the rows above it. Failed expectations do not stop the loop; one wrong step can therefore make
// later rows fail too.
void runFade(MusicFade& fade, const std::vector<FadeStep>& steps, const char* name)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        fade.advance(steps[i].timeStep_s);
        EXPECT_EQ(fade.getState(), steps[i].state) << name << " step " << i;
        EXPECT_EQ(fade.getCurrentKind(), steps[i].currentKind) << name << " step " << i;
        EXPECT_EQ(fade.getNextKind(), steps[i].nextKind) << name << " step " << i;
        EXPECT_FLOAT_EQ(fade.getVolume01(), steps[i].volume01) << name << " step " << i;
    }
}

TEST(MusicFade, TheCurrentMusicFadesOutThenTheNextFadesInFromSilence)
{
    MusicFade fade;
    runFade(fade, {{0.5f, MusicFade::kSteady, MusicFade::kNoMusic, MusicFade::kNoMusic, 1.0f}}, "steady");

    // The duration counts for each half, so this change takes two seconds in total: one down from
    // full volume, one up from silence. The current kind switches between the halves, and the next
    // kind is cleared when the second one ends. For example, 0.25 s into the first half the volume
    // is 1 - 0.25 = 0.75.
    fade.startChange(3, 1.0f);
    runFade(fade,
            {
                {0.25f, MusicFade::kFadingOut, MusicFade::kNoMusic, 3, 0.75f},
                {0.5f, MusicFade::kFadingOut, MusicFade::kNoMusic, 3, 0.25f},
                // Within 0.0001 of the end counts as the end.
                {0.24995f, MusicFade::kFadingIn, 3, 3, 0.0f},
                {0.5f, MusicFade::kFadingIn, 3, 3, 0.5f},
                {0.5f, MusicFade::kSteady, 3, MusicFade::kNoMusic, 1.0f},
                {0.5f, MusicFade::kSteady, 3, MusicFade::kNoMusic, 1.0f},
            },
            "one second");
    // The elapsed time is back at zero once the fade is steady, and the extra steady step did not
    // add to it.
    EXPECT_EQ(fade.getElapsed(), 0.0f);
}

TEST(MusicFade, WithoutADurationEachStepEndsOneHalfOfTheFade)
{
    MusicFade fade;
    // Even a zero duration does not skip the fade-in state: the first step switches the kind at
    // volume 0, the second brings the volume to 1. Code that wants the music steady has to advance
    // twice.
    fade.startChange(6, 0.0f);
    runFade(fade,
            {
                {1.0f / 60.0f, MusicFade::kFadingIn, 6, 6, 0.0f},
                {1.0f / 60.0f, MusicFade::kSteady, 6, MusicFade::kNoMusic, 1.0f},
            },
            "no duration");
}

// A starting situation and the values expected after the call under test. The home run test and
// the screen request test share it; `before` brings a new fade into the situation.
struct HomerunCase {
    const char* name;
    std::function<void(MusicFade&)> before;
    MusicFade::State state;
    int32_t currentKind;
    int32_t nextKind;
    float duration_s;
    float elapsed_s;
};

TEST(MusicFade, AHomeRunFadesOutTowardsItsKindUnlessThatFadeIsUnderWayOrDone)
{
    const HomerunCase cases[] = {
        {"no music", [](MusicFade&) {}, MusicFade::kFadingOut, MusicFade::kNoMusic, 6, 0.5f, 0.0f},
        // Half the fade-in's progress becomes the fade-out's elapsed time.
        {"fading in",
         [](MusicFade& fade) {
             // One second ends the fade-out, the next half second is half of the fade-in. That
             // share of 0.5, applied to the new duration of 0.5 s, gives the elapsed 0.25 s.
             fade.startChange(3, 1.0f);
             fade.advance(1.0f);
             fade.advance(0.5f);
         },
         MusicFade::kFadingOut, 3, 6, 0.5f, 0.25f},
        {"fading out",
         [](MusicFade& fade) {
             // A fade-out under way is left as it is: the next kind stays 3 and does not become 6,
             // and the duration stays 1 s. A screen's request differs here, as it does replace the
             // next kind.
             fade.startChange(3, 1.0f);
             fade.advance(0.25f);
         },
         MusicFade::kFadingOut, MusicFade::kNoMusic, 3, 1.0f, 0.25f},
        {"steady at its kind",
         [](MusicFade& fade) {
             // Two advances, because a change without a duration still needs one step for each
             // half.
             fade.startChange(6, 0.0f);
             fade.advance(0.1f);
             fade.advance(0.1f);
         },
         MusicFade::kSteady, 6, MusicFade::kNoMusic, 0.0f, 0.0f},
        // A stop keeps the next kind.
        {"stopped on the way to its kind",
         [](MusicFade& fade) {
             // Stopping leaves the duration and the elapsed time as they were too. As the next
             // kind is already 6, the home run cue starts nothing, although no music is playing.
             fade.startChange(6, 1.0f);
             fade.advance(0.25f);
             fade.stop();
         },
         MusicFade::kSteady, MusicFade::kNoMusic, 6, 1.0f, 0.25f},
    };
    for (const HomerunCase& test : cases) {
        MusicFade fade;
        test.before(fade);
        fade.fadeToHomerunCue();
        EXPECT_EQ(fade.getState(), test.state) << test.name;
        EXPECT_EQ(fade.getCurrentKind(), test.currentKind) << test.name;
        EXPECT_EQ(fade.getNextKind(), test.nextKind) << test.name;
        EXPECT_FLOAT_EQ(fade.getDuration(), test.duration_s) << test.name;
        EXPECT_FLOAT_EQ(fade.getElapsed(), test.elapsed_s) << test.name;
    }
}

// A screen's request for kind 0 over half a second: a fade-out under way only changes its next kind,
// a fade-in turns round at the same share of its way, steady music changes unless the kind is the
// current or the next one.
TEST(MusicFade, AScreensRequestKeepsAFadeOutTurnsAFadeInRoundAndLeavesItsOwnKindAlone)
{
    const HomerunCase cases[] = {
        {"no music", [](MusicFade&) {}, MusicFade::kFadingOut, MusicFade::kNoMusic, 0, 0.5f, 0.0f},
        {"fading out",
         [](MusicFade& fade) {
             fade.startChange(3, 1.0f);
             fade.advance(0.25f);
         },
         MusicFade::kFadingOut, MusicFade::kNoMusic, 0, 1.0f, 0.25f},
        // A quarter of the way in becomes a quarter of the way out.
        {"fading in",
         [](MusicFade& fade) {
             // A quarter of the fade-in is done, and 0.25 of the requested 0.5 s is the 0.125 s
             // expected.
             fade.startChange(3, 1.0f);
             fade.advance(1.0f);
             fade.advance(0.25f);
         },
         MusicFade::kFadingOut, 3, 0, 0.5f, 0.125f},
        {"steady at another kind",
         [](MusicFade& fade) {
             fade.startChange(3, 0.0f);
             fade.advance(0.1f);
             fade.advance(0.1f);
         },
         MusicFade::kFadingOut, 3, 0, 0.5f, 0.0f},
        {"steady at its kind",
         [](MusicFade& fade) {
             fade.startChange(0, 0.0f);
             fade.advance(0.1f);
             fade.advance(0.1f);
         },
         MusicFade::kSteady, 0, MusicFade::kNoMusic, 0.0f, 0.0f},
        {"stopped on the way to its kind",
         [](MusicFade& fade) {
             // The kept next kind equals the requested one, so the request changes nothing and the
             // fade stays steady without music.
             fade.startChange(0, 1.0f);
             fade.advance(0.25f);
             fade.stop();
         },
         MusicFade::kSteady, MusicFade::kNoMusic, 0, 1.0f, 0.25f},
    };
    for (const HomerunCase& test : cases) {
        MusicFade fade;
        test.before(fade);
        fade.request(0, 0.5f);
        EXPECT_EQ(fade.getState(), test.state) << test.name;
        EXPECT_EQ(fade.getCurrentKind(), test.currentKind) << test.name;
        EXPECT_EQ(fade.getNextKind(), test.nextKind) << test.name;
        EXPECT_FLOAT_EQ(fade.getDuration(), test.duration_s) << test.name;
        EXPECT_FLOAT_EQ(fade.getElapsed(), test.elapsed_s) << test.name;
    }
}

// Events 0 to 324 of the first project, each named by its index; without a fade-out a stopped one
// ends at once.
FMOD::BankFormat::ProjectDescription musicProject()
{
    std::vector<FMOD::BankFormat::EventDescription> events;
    // The upper bound is included, which makes 325 events. Naming them by index lets the log show
    // directly which index a kind was mapped to.
    for (int32_t index = 0; index <= 324; ++index)
        events.push_back(Audio::Testing::soundEvent(std::to_string(index), false));
    return Audio::Testing::projectOf(std::move(events));
}

// Follows the audio log through a start, a change and a stop. Kind 2 plays event 307 and kind 7
// event 313, so the mapping is not one fixed offset added to the kind.
TEST(MusicFade, EachKindPlaysItsEventOnceTheFadeOutEndsAndAStopStopsIt)
{
    Audio::Testing::AudioWorld audio;
    ASSERT_EQ(audio.start(musicProject()), Plinth::PE_OK);
    MusicFade fade;
    fade.setAudioSystem(&audio.mSystem);

    fade.startChange(2, 0.5f);
    // Halfway through the fade-out nothing has started, even though there was no earlier music to
    // fade.
    fade.advance(0.25f);
    EXPECT_EQ(Audio::Testing::takeLogText(), std::vector<std::string>{});
    fade.advance(0.25f);
    EXPECT_EQ(Audio::Testing::takeLogText(), std::vector<std::string>{"start 307"});
    // Completes the fade-in, so the next change starts from steady music.
    fade.advance(0.5f);
    fade.startChange(7, 0.0f);
    // With no duration this single step ends the fade-out: the old event stops and ends before the
    // new one starts.
    fade.advance(0.1f);
    EXPECT_EQ(Audio::Testing::takeLogText(), (std::vector<std::string>{"stop 307", "end 307", "start 313"}));
    // The fade is still in its fade-in here; the stop takes effect at once, without a further
    // advance.
    fade.stop();
    EXPECT_EQ(Audio::Testing::takeLogText(), (std::vector<std::string>{"stop 313", "end 313"}));
    // Detaches the fade while the system is still alive. `audio` is declared first and so is
    // destroyed after `fade`.
    fade.setAudioSystem(nullptr);
}

} // namespace
} // namespace Vornak::dov
