// The one table of mood words, the kind a pressure and a mojo give, and the label that shows it
// with its sound and pulse.
#include <gtest/gtest.h>

#include "game/gui/Animation.h"
#include "game/hud/panels/HudMoods.h"
#include "game/hud/panels/tests/HudPanelsFixture.h"

namespace Vornak::dov {
namespace {

TEST(MoodTable, EveryKindHasItsWordAndOthersNone)
{
    // The kind is the index into this array, so the order of the words is part of the test: kind 3
    // must read "panicked". The empty first entry is the kind that has no word.
    const char* expected[] = {"", "worried", "confident", "panicked", "nervous", "psyched", "in the zone"};
    for (int32_t kind = 0; kind < 7; ++kind)
        EXPECT_STREQ(moodName(kind), expected[kind]) << kind;
    // The nearest values outside the table on either side must give an empty string, not a null
    // pointer, which would fail the comparison with "".
    EXPECT_STREQ(moodName(-1), "");
    EXPECT_STREQ(moodName(7), "");
}

TEST(MoodTable, PressureAndMojoChooseTheKindAndItsSound)
{
    // The rows sit on the edges of the ranges: 0.59 against 0.6 pins where moods begin, 0.79
    // against 0.8 where they turn loud. With s = (mojo - 0.5) / 0.5, a mojo of 0.5 gives 0 and
    // 0.75 gives 0.5. A sound of -1 stands for silence.
    const struct {
        float pressure;
        float mojo;
        MoodKind kind;
        int32_t sound;
    } cases[] = {
        {0.59f, 0.0f, MoodKind::None, -1},
        {0.6f, 0.1f, MoodKind::Worried, -1},
        {0.7f, 0.5f, MoodKind::None, -1},
        {0.79f, 0.9f, MoodKind::Confident, -1},
        {0.8f, 0.1f, MoodKind::Panicked, 178},
        {0.9f, 0.4f, MoodKind::Nervous, 178},
        // s = 0 is no longer nervous, s = 0.5 no longer psyched.
        {1.0f, 0.5f, MoodKind::Psyched, 177},
        {1.0f, 0.75f, MoodKind::InTheZone, 177},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressure << " / " << c.mojo);
        EXPECT_EQ(moodKind(c.pressure, c.mojo), c.kind);
        EXPECT_EQ(moodSound(c.kind), c.sound);
    }
}

class MoodLabelTest : public Testing::HudPanelsTest {};

TEST_F(MoodLabelTest, ALoudMoodSoundsAndPulsesItsLabelACalmOneOnlyShowsItsWord)
{
    Gui::Window& label = windowOf("InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state");
    showMood(&label, MoodKind::Worried);
    EXPECT_EQ(textOf("InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state"), "worried");
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(label.getAnimation("RedColorTextPulse")->isRunning());

    showMood(&label, MoodKind::Panicked);
    EXPECT_EQ(textOf("InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state"), "panicked");
    // Asking for the sounds also empties the record, so this list holds what was played since the
    // check after the worried mood.
    EXPECT_EQ(sounds(), std::vector<int32_t>{178});
    Gui::Animation* pulse = label.getAnimation("RedColorTextPulse");
    EXPECT_TRUE(pulse->isRunning());
    EXPECT_NEAR(pulse->getSpeed(), 1.0f / 0.4f, 1e-4f);
}

} // namespace
} // namespace Vornak::dov
